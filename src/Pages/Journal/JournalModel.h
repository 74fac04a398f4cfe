#pragma once

#include "Fmt.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ShellModel;

// One line of the manual entry being typed: amounts stay as typed until the entry is posted.
struct JournalDraftLine
{
    QUuid id = QUuid::createUuid();
    std::optional<QString> account;
    QString debit;
    QString credit;
};

// The journal of one month: its entries by source, 30 a page; the months with their lock state;
// the trial balance; locking and reopening the month; and the draft of a manual entry, which is
// offered for posting only while it balances.
class JournalModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY monthChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(bool adding READ adding WRITE setAdding NOTIFY addingChanged)
    Q_PROPERTY(QString newDescription READ newDescription WRITE setNewDescription NOTIFY newDescriptionChanged)
    Q_PROPERTY(bool reopening READ reopening WRITE setReopening NOTIFY reopeningChanged)
    Q_PROPERTY(QString reopenReason READ reopenReason WRITE setReopenReason NOTIFY reopenReasonChanged)
    // The reply's lists as the screen writes them: one map of texts per entry, month and row.
    Q_PROPERTY(QVariantList entries READ entryList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList periods READ periodList NOTIFY dataChanged)
    Q_PROPERTY(QVariantList trial READ trialList NOTIFY dataChanged)
    // Every amount the entries and the trial balance write, for the width of their columns:
    // gathered here once per reply, since a binding walking `entries` reads them at every row.
    Q_PROPERTY(QStringList lineAmounts READ lineAmounts NOTIFY dataChanged)
    Q_PROPERTY(QStringList trialAmounts READ trialAmounts NOTIFY dataChanged)
    Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY monthChanged)
    Q_PROPERTY(QVariantList accounts READ accountList NOTIFY accountsChanged)
    Q_PROPERTY(QVariant current READ currentVariant NOTIFY currentChanged)
    Q_PROPERTY(bool currentLocked READ currentLocked NOTIFY currentChanged)
    Q_PROPERTY(bool canClose READ canClose CONSTANT)
    Q_PROPERTY(QString lockText READ lockText NOTIFY currentChanged)
    Q_PROPERTY(QString pageText READ pageText NOTIFY dataChanged)
    Q_PROPERTY(QString trialDebit READ trialDebit NOTIFY dataChanged)
    Q_PROPERTY(QString trialCredit READ trialCredit NOTIFY dataChanged)
    // Lines are listed again only when one is added or removed, so typing keeps its field.
    Q_PROPERTY(QVariantList draft READ draftList NOTIFY draftChanged)
    // Each line's account by the line's id: a pick redraws the pickers, not the lines.
    Q_PROPERTY(QVariantMap lineAccounts READ lineAccounts NOTIFY draftSumsChanged)
    Q_PROPERTY(double draftDebit READ draftDebit NOTIFY draftSumsChanged)
    Q_PROPERTY(double draftCredit READ draftCredit NOTIFY draftSumsChanged)
    Q_PROPERTY(QString draftBalance READ draftBalance NOTIFY draftSumsChanged)
    Q_PROPERTY(bool balanced READ balanced NOTIFY draftSumsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftSumsChanged)
    Q_PROPERTY(bool posting READ posting NOTIFY postingChanged)

public:
    static constexpr int PageSize = 30;

    explicit JournalModel(ShellModel *shell);

    QString month() const { return month_; }
    void setMonth(const QString &value);
    QString source() const { return source_; }
    void setSource(const QString &value);
    int page() const { return page_; }
    void setPage(int value);
    const std::optional<QString> &toast() const { return toast_; }
    bool adding() const { return adding_; }
    void setAdding(bool value);
    QString newDescription() const { return newDescription_; }
    void setNewDescription(const QString &value);
    bool reopening() const { return reopening_; }
    void setReopening(bool value);
    QString reopenReason() const { return reopenReason_; }
    void setReopenReason(const QString &value);

    const std::optional<J> &data() const { return data_; }
    // The entries of the page shown: no more than a page, whatever the reply held.
    const J::Array &entries() const;
    J::Array periods() const;
    J::Array trial() const;
    const J::Array &accounts() const { return accounts_; }
    const QList<JournalDraftLine> &draft() const { return draft_; }
    std::optional<J> current() const;
    bool currentLocked() const;
    bool canClose() const;
    QString lockText() const;
    QString monthLabel() const;
    QString pageText() const;
    QString trialDebit() const;
    QString trialCredit() const;
    double draftDebit() const;
    double draftCredit() const;
    QString draftBalance() const;
    // The sums of the lines that will be posted agree to the cent and are above 0.
    bool balanced() const;
    // A line holds an amount past Fmt::maxMoney, or a side's sum passes it: nothing balances.
    bool tooLarge() const;
    // Balanced, and no line carries an amount without an account (such a line is not posted).
    bool canSave() const;
    bool posting() const { return posting_ > 0; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void lock();
    Q_INVOKABLE void reopen();
    Q_INVOKABLE void saveEntry();
    Q_INVOKABLE void startAdd();
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(const QUuid &id);
    Q_INVOKABLE void removeLineAt(const QString &id) { removeLine(QUuid(id)); }
    Q_INVOKABLE void setLineAccount(const QString &id, const QString &code);
    Q_INVOKABLE void setLineDebit(const QString &id, const QString &text);
    Q_INVOKABLE void setLineCredit(const QString &id, const QString &text);

    QUrl view() const override;

    static QString pageTextOf(int page, int total);
    static QString lockTextOf(const std::optional<J> &period);
    static QString moneyText(double sum);
    Fmt::MoneySum draftSum(QString JournalDraftLine::*side) const;
    static QString path(const QString &month, const QString &source, int page);
    static QString currentMonth();
    static QVariantMap entryRow(const J &entry);
    static QString lineAmount(const J &amount);
    static QVariantMap periodRow(const J &period);
    static QVariantMap trialRow(const J &row);

Q_SIGNALS:
    void monthChanged();
    void sourceChanged();
    void pageChanged();
    void toastChanged();
    void addingChanged();
    void newDescriptionChanged();
    void reopeningChanged();
    void reopenReasonChanged();
    void dataChanged();
    void accountsChanged();
    void currentChanged();
    void draftChanged();
    void draftSumsChanged();
    void postingChanged();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();
    QCoro::Task<> locking();
    QCoro::Task<> periodChange(std::shared_ptr<API> client, Body body, QString month, bool lock);
    QCoro::Task<> reopeningTask(QString reason);
    QCoro::Task<> saving(QString description, J::Array lines);
    void setData(J reply);
    void setToast(QString text);
    void linesEdited();
    void beginPosting();
    void endPosting();
    JournalDraftLine *line(const QString &id);

    QString toastText() const { return toast_.value_or(QString()); }
    QVariantList entryList() const;
    QVariantList periodList() const;
    QVariantList trialList() const;
    QStringList lineAmounts() const;
    QStringList trialAmounts() const;
    QVariantList accountList() const;
    QVariant currentVariant() const;
    QVariantList draftList() const;
    QVariantMap lineAccounts() const;

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone
    WriteOnce create_{{QStringLiteral("القيد"), false}}; // its create's key while the outcome is unknown
    std::optional<J> data_;
    J::Array entries_;
    QString month_;
    QString source_;
    int page_ = 1;
    bool adding_ = false;
    QString newDescription_;
    bool reopening_ = false;
    QString reopenReason_;
    J::Array accounts_;
    QList<JournalDraftLine> draft_;
    int posting_ = 0; // lock, reopen and save in flight: their buttons stay disabled
};
