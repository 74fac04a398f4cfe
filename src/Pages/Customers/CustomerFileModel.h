#pragma once

#include "CustomerSeams.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The review decision reported by the documents panel; once present it outranks the file's own.
struct ReviewState
{
    QString review;
    QString label;
    std::optional<QString> note;
};

// One account figure of the file's header. `tone` names the kit colour; the value and its unit
// read left to right whatever the window's direction.
struct FileFigure
{
    QString label;
    QString value;
    QString unit;
    QString tone;
    QString icon;
    QString note;
};

// One tab of the file's two tab strips; both strips select through the one `tab` key.
struct FileTab
{
    QString key;
    QString title;
    QString tag;
};

// One customer's file: loaded once, then replaced only by the reply of a saved payment. It
// chooses the selected invoice, derives what the file screen shows, records payments and prints.
// Every reply is applied when it arrives (no request counter).
class CustomerFileModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(bool paying READ paying WRITE setPaying NOTIFY formChanged)
    Q_PROPERTY(QString payAmount READ payAmount WRITE setPayAmount NOTIFY formChanged)
    Q_PROPERTY(QString paySource READ paySource WRITE setPaySource NOTIFY formChanged)
    Q_PROPERTY(QString payReference READ payReference WRITE setPayReference NOTIFY formChanged)
    Q_PROPERTY(QVariant file READ fileVariant NOTIFY changed)
    Q_PROPERTY(QVariant selectedInvoice READ selectedVariant NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(QVariantList settlements READ settlementList NOTIFY settlementsChanged)
    Q_PROPERTY(QVariantList invoices READ invoiceList NOTIFY changed)
    Q_PROPERTY(QVariantList installments READ installmentList NOTIFY changed)
    Q_PROPERTY(QString review READ review NOTIFY changed)
    Q_PROPERTY(QString reviewNote READ reviewNoteText NOTIFY changed)
    Q_PROPERTY(QString reviewBannerTitle READ reviewBannerTitle NOTIFY changed)
    Q_PROPERTY(QString reviewBannerNote READ reviewBannerNote NOTIFY changed)
    Q_PROPERTY(bool canSell READ canSell NOTIFY changed)
    Q_PROPERTY(bool canAfterSale READ canAfterSale NOTIFY changed)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(bool canFollowUp READ canFollowUp NOTIFY changed)
    Q_PROPERTY(bool canPrint READ canPrint NOTIFY changed)
    Q_PROPERTY(QString docsTabText READ docsTabText NOTIFY changed)
    Q_PROPERTY(QString nextDue READ nextDue NOTIFY changed)
    Q_PROPERTY(QString invoiceHeader READ invoiceHeader NOTIFY changed)
    Q_PROPERTY(double awaiting READ awaiting NOTIFY changed)
    Q_PROPERTY(QString awaitingResult READ awaitingResult NOTIFY changed)
    Q_PROPERTY(QString awaitingTitle READ awaitingTitle NOTIFY changed)
    Q_PROPERTY(QString awaitingText READ awaitingText NOTIFY changed)
    Q_PROPERTY(QString customerId READ id CONSTANT)
    Q_PROPERTY(QObject *shell READ shellObject CONSTANT)
    Q_PROPERTY(QObject *docsModel READ docsObject CONSTANT)
    Q_PROPERTY(QObject *videosModel READ videosObject CONSTANT)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QString scoreGrade READ scoreGrade NOTIFY changed)
    Q_PROPERTY(QVariantList figureList READ figureList NOTIFY changed)
    Q_PROPERTY(QVariantList accountTabItems READ accountTabItems NOTIFY tabsChanged)
    Q_PROPERTY(QVariantMap accountTags READ accountTags NOTIFY tabsChanged)
    Q_PROPERTY(QVariantList followUpTabItems READ followUpTabItems NOTIFY tabsChanged)
    Q_PROPERTY(QVariantList scheduleRows READ scheduleRows NOTIFY changed)
    Q_PROPERTY(bool showLegend READ showLegend NOTIFY changed)
    Q_PROPERTY(QString scheduleTitle READ scheduleTitle NOTIFY changed)
    Q_PROPERTY(QVariantList paymentRows READ paymentRows NOTIFY changed)
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY changed)
    Q_PROPERTY(QVariantList settlementRows READ settlementRows NOTIFY settlementsChanged)
    Q_PROPERTY(QVariantMap scoreCard READ scoreCard NOTIFY changed)
    Q_PROPERTY(QVariantList invoiceCards READ invoiceCards NOTIFY changed)
    Q_PROPERTY(int invoiceCount READ invoiceCount NOTIFY changed)
    Q_PROPERTY(QVariantMap header READ header NOTIFY changed)
    Q_PROPERTY(QObject *deductionsModel READ deductionsObject CONSTANT)

public:
    CustomerFileModel(ShellModel *shell, QString id, std::optional<QString> tab);

    const QString customerId;
    // Shared: an upload or decision still running keeps the documents model alive after the
    // file closes. The documents panel shows it.
    std::shared_ptr<CustomerDocsModel> docs;
    // Shared: its tasks (the reload after playback starts, an action) hold it until they end.
    // None for a user who may not see videos.
    std::shared_ptr<CustomerVideosModel> videos;
    // Shared: its one load keeps it alive until the reply.
    std::shared_ptr<CustomerDeductionsModel> deductions;

    const std::optional<J> &file() const { return file_; }
    const std::optional<J> &selectedInvoice() const { return selected_; }
    Q_INVOKABLE void selectInvoice(const QString &invoiceId);
    QString tab() const { return tab_; }
    void setTab(const QString &key);
    bool paying() const { return paying_; }
    void setPaying(bool on);
    QString payAmount() const { return payAmount_; }
    void setPayAmount(const QString &text);
    QString paySource() const { return paySource_; }
    void setPaySource(const QString &code);
    QString payReference() const { return payReference_; }
    void setPayReference(const QString &text);
    const std::optional<QString> &toast() const { return toast_; }
    const J::Array &settlements() const { return settlements_; }
    const std::optional<ReviewState> &reviewState() const { return reviewState_; }

    QUrl view() const override;
    QObject *deductionsObject() const { return deductions.get(); }

    void apply(const J &file);
    Q_INVOKABLE void startPayment();
    Q_INVOKABLE void savePayment();
    Q_INVOKABLE void printDoc(const QString &kind, const QString &id);

    // The header's ways out: a sale for this customer, an after-sale request on the selected
    // invoice (or the customer alone), and the late-instalments page focused on the customer.
    Q_INVOKABLE void newSale();
    Q_INVOKABLE void openAfterSale();
    Q_INVOKABLE void followUp(bool openCase);

    QString review() const;
    std::optional<QString> reviewNote() const;
    QString reviewBannerTitle() const;
    // A pending file always gets the fixed sentence; the others show management's note, if any.
    QString reviewBannerNote() const;
    bool canSell() const;
    bool canAfterSale() const;
    bool canPay() const;
    bool canFollowUp() const;
    bool canPrint() const;
    QList<FileFigure> figures() const;
    QList<FileTab> accountTabs() const;
    QList<FileTab> followUpTabs() const;
    QString docsTabText() const;
    std::optional<J> score() const;
    J::Array invoices() const;
    J::Array installments() const;
    QString nextDue() const;
    QString invoiceHeader() const;
    double awaiting() const;
    QString awaitingResult() const;
    std::optional<J> awaitingInstallment() const;
    QString awaitingTitle() const;
    QString awaitingText() const;
    J asLateRow() const;

    static QString badAmountText();
    // A payment source's code as the payment form names it ("Cash": "نقداً").
    static QString sourceLabel(const QString &source);
    // The deduction-date cell of an instalment awaiting the post: "قُدِّم dd/MM · النتيجة ~dd/MM".
    static QString awaitingCell(const J &installment);

    // What the file screen draws, one map per row or card; texts formatted, colours by kit name.
    QString id() const { return customerId; }
    QObject *shellObject() const;
    QObject *docsObject() const { return docs.get(); }
    QObject *videosObject() const { return videos.get(); }
    QString selectedId() const { return selected_ ? selected_->id() : QString(); }
    QString scoreGrade() const;
    QVariantList figureList() const;
    QVariantList accountTabItems() const;
    QVariantMap accountTags() const;
    QVariantList followUpTabItems() const;
    QString scheduleTitle() const;
    QVariantList scheduleRows() const;
    bool showLegend() const;
    QVariantList paymentRows() const;
    QVariantList historyRows() const;
    QVariantList settlementRows() const;
    QVariantMap scoreCard() const;
    QVariantList invoiceCards() const;
    int invoiceCount() const;
    QVariantMap header() const;
    // The kit colour names (foreground, background) of an instalment status.
    static std::pair<QString, QString> pill(const QString &status);

    // For the screen: JSON as QVariant, optional texts as empty ones.
    QVariant fileVariant() const { return file_ ? file_->toVariant() : QVariant(); }
    QVariant selectedVariant() const { return selected_ ? selected_->toVariant() : QVariant(); }
    QString toastText() const { return toast_.value_or(QString()); }
    QString reviewNoteText() const { return reviewNote().value_or(QString()); }
    QVariantList settlementList() const { return variants(settlements_); }
    QVariantList invoiceList() const { return variants(invoices()); }
    QVariantList installmentList() const { return variants(installments()); }

Q_SIGNALS:
    void changed();
    // The payment form's own values: typing in it leaves the rest of the screen alone.
    void formChanged();
    // The after-sale requests, which arrive after the file: only their tab is drawn again.
    void settlementsChanged();
    // The tab strips: with every change of the file, and when the videos tab's count arrives.
    void tabsChanged();

protected:
    void start() override;

private:
    static QVariantList variants(const J::Array &list);
    static QVariantList tabItems(const QList<FileTab> &tabs);
    bool can(const QString &permission) const;
    std::shared_ptr<API> api() const;
    QCoro::Task<> loadFile();
    QCoro::Task<> sendPayment();
    void openInvoice(const QString &invoiceId);
    void reviewChanged(const J &bundle);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    WriteOnce create_{{QStringLiteral("الدفعة"), true}}; // its create's key while the outcome is unknown
    std::optional<J> file_;
    std::optional<J> selected_;
    QString tab_ = QStringLiteral("schedule");
    bool paying_ = false;
    QString payAmount_;
    QString paySource_ = QStringLiteral("Cash");
    QString payReference_;
    J::Array settlements_;
    std::optional<ReviewState> reviewState_;
};
