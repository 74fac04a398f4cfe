#pragma once

#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QUrl>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class API;
class ShellModel;

// The late-instalments page: the customers behind on their instalments, 40 a page, filtered by
// age bucket, follow-up stage, postal-result reason, shop, postal account and a search text; the
// page's figures read from the same reply; the wording of the customers whose postal deduction
// still awaits the post's result. The server does the counting; the model keeps its last reply.
class LateModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString bucket READ bucket WRITE setBucketValue NOTIFY changed)
    Q_PROPERTY(QString stage READ stage WRITE setStageValue NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReasonValue NOTIFY changed)
    Q_PROPERTY(QString shopId READ shopId WRITE setShopId NOTIFY changed)
    Q_PROPERTY(QString postalId READ postalId WRITE setPostalId NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString count READ count NOTIFY changed)
    Q_PROPERTY(QString overdue READ overdue NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed)
    Q_PROPERTY(QString rule READ rule NOTIFY changed)
    Q_PROPERTY(QVariantList stages READ stages NOTIFY changed)
    Q_PROPERTY(int deductionDay READ deductionDay NOTIFY changed)
    Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY changed)
    Q_PROPERTY(QString awaitingAmount READ awaitingAmount NOTIFY changed)
    Q_PROPERTY(QString awaitingNote READ awaitingNote NOTIFY changed)
    Q_PROPERTY(QString knownUntil READ knownUntil NOTIFY changed)
    Q_PROPERTY(QString reasonsUntil READ reasonsUntil NOTIFY changed)
    Q_PROPERTY(QString awaitingTitle READ awaitingTitle NOTIFY changed)
    Q_PROPERTY(QString awaitingText READ awaitingText NOTIFY changed)
    Q_PROPERTY(QString awaitingCountText READ awaitingCountText NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    // What the screen draws, every text made here.
    Q_PROPERTY(bool reasonMode READ reasonMode NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    Q_PROPERTY(QVariantList buckets READ buckets NOTIFY changed)
    Q_PROPERTY(QVariantList reasonGroups READ reasonGroups NOTIFY changed)
    Q_PROPERTY(bool postFileLate READ postFileLate NOTIFY changed)
    Q_PROPERTY(QString openCases READ openCases NOTIFY changed)
    Q_PROPERTY(QString dueActions READ dueActions NOTIFY changed)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY changed)
    Q_PROPERTY(QString summaryNote READ summaryNote NOTIFY changed)
    Q_PROPERTY(QVariantList postalOptions READ postalOptions NOTIFY changed)
    Q_PROPERTY(QVariantList shopOptions READ shopOptions NOTIFY changed)
    Q_PROPERTY(QVariantList bucketOptions READ bucketOptions NOTIFY changed)
    Q_PROPERTY(QVariantList stageOptions READ stageOptions NOTIFY changed)
    // The follow-up case of the selected customer.
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY caseChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY caseChanged)
    Q_PROPERTY(QVariantMap panel READ panel NOTIFY caseChanged)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY caseChanged)
    Q_PROPERTY(QVariantMap caseView READ caseView NOTIFY caseChanged)
    Q_PROPERTY(QString noteKind READ noteKind WRITE setNoteKind NOTIFY formChanged)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY formChanged)
    Q_PROPERTY(QString promiseDate READ promiseDate WRITE setPromiseDate NOTIFY formChanged)
    Q_PROPERTY(QString promiseAmount READ promiseAmount WRITE setPromiseAmount NOTIFY formChanged)

public:
    static constexpr int pageSize = 40; // the server's; never sent
    static inline int searchDelayMs = 300;

    LateModel(ShellModel *shell, std::optional<J> focus = std::nullopt, bool openCase = false,
              QString noteKind = QStringLiteral("call"));

    QString title() const { return QStringLiteral("الأقساط المتأخرة"); }
    QUrl view() const override;

    // --- filters ---
    QString bucket() const { return bucket_; }
    QString stage() const { return stage_; }
    QString reason() const { return reason_; }
    QString shopId() const { return shopId_; }
    QString postalId() const { return postalId_; }
    QString query() const { return query_; }
    void setBucketValue(const QString &value);
    void setStageValue(const QString &value);
    void setReasonValue(const QString &value);
    void setShopId(const QString &value);
    void setPostalId(const QString &value);
    void setQuery(const QString &value);
    // The chips: choosing the selected one again clears its filter.
    Q_INVOKABLE void setBucket(const QString &key);
    Q_INVOKABLE void setStage(const QString &key);
    Q_INVOKABLE void setReason(const QString &key);
    QString filters() const;
    static QString filters(const QString &bucket, const QString &stage, const QString &reason, const QString &query,
                           const QString &shopId, const QString &postalId);

    // --- listing ---
    int page() const { return page_; }
    void setPage(int page) { page_ = page; Q_EMIT changed(); } // loads nothing
    const std::optional<J> &data() const { return data_; }
    bool hasData() const { return data_.has_value(); }
    const J::Array &items() const { return items_; }
    const J::Array &shops() const { return shops_; }
    Q_INVOKABLE void load();
    Q_INVOKABLE void next();
    Q_INVOKABLE void prev();
    Q_INVOKABLE void printCalls();
    // Save panel, then the server's Excel file of the current filters, written and opened.
    Q_INVOKABLE void exportExcel();
    // The proposed name, dated by the local calendar like every other date of the page.
    static QString exportName(const QDateTime &now);
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }

    // --- figures of the last reply ---
    QString count() const;
    QString overdue() const;
    int total() const;
    QString pageText() const;
    QString rule() const;
    QVariantList stages() const;
    J::Array reasons() const;
    J::Array postals() const;

    // --- the customers awaiting the post's result ---
    int deductionDay() const { return deductionDay_; }
    int awaitingCount() const;
    QString awaitingAmount() const;
    QString awaitingNote() const; // the amount, then "ليسوا متأخرين"
    QString knownUntil() const;
    QString reasonsUntil() const;
    QString awaitingTitle() const;
    QString awaitingText() const;
    QString awaitingCountText() const;
    // The awaiting bar's one text: the title in bold and `titleColor`, then the sentence; escaped.
    Q_INVOKABLE static QString awaitingLine(const QString &title, const QString &text, const QColor &titleColor);
    // When the deductions were presented and until when the post retries, from the expected
    // date of the next result file; local calendar dates.
    static std::pair<std::optional<QDate>, std::optional<QDate>> cycleDates(const QString &nextResultDate,
                                                                            int deductionDay);
    static QString awaitingTitle(qint64 n, const std::optional<QDate> &presented);
    static QString awaitingText(const std::optional<QDate> &retryUntil, const QString &nextResultDate);
    static QString ruleText(qint64 threshold);
    static QString pageText(int page, int total);

    // --- what the screen draws ---
    bool reasonMode() const { return !reasons().isEmpty(); }
    QVariantList rows() const;
    QVariantList buckets() const;
    QVariantList reasonGroups() const;
    bool postFileLate() const;
    QString openCases() const;
    QString dueActions() const;
    QString summaryTitle() const;
    QString summaryNote() const;
    QVariantList postalOptions() const;
    QVariantList shopOptions() const;
    QVariantList bucketOptions() const;
    QVariantList stageOptions() const;
    // One row's texts for either table.
    static QVariantMap rowTexts(const J &row);
    // "شهر", "شهران", else the months text; "—" when the row does not say.
    static QString monthsText(const J &months);

    // --- follow-up cases ---
    const std::optional<J> &current() const { return current_; }
    const std::optional<J> &file() const { return file_; }
    bool hasCurrent() const { return current_.has_value(); }
    QString currentId() const { return current_ ? (*current_)["customerAccountId"].str() : QString(); }
    bool hasFile() const { return file_.has_value(); }
    QVariantMap panel() const;
    QVariantMap caseView() const;
    QString noteKind() const { return noteKind_; }
    QString noteText() const { return noteText_; }
    QString promiseDate() const { return promiseDate_; }
    QString promiseAmount() const { return promiseAmount_; }
    void setNoteKind(const QString &value);
    void setNoteText(const QString &value);
    void setPromiseDate(const QString &value);
    void setPromiseAmount(const QString &value);
    void pick(const J &row);
    void call(const J &row);
    // The screen's rows by their place in the page.
    Q_INVOKABLE void pickAt(int index);
    Q_INVOKABLE void callAt(int index);
    Q_INVOKABLE void openCase();
    Q_INVOKABLE void addNote();
    Q_INVOKABLE void moveStage(const QString &stage);
    Q_INVOKABLE void closeCase();
    Q_INVOKABLE void openCustomer();
    Q_INVOKABLE void closePanel();
    // The note body as sent: the promise only for a promise.
    static J noteBody(const QString &kind, const QString &text, const QString &date, const QString &amount);

    bool opensCase() const { return focusOpenCase_; }
    const std::optional<J> &focus() const { return focus_; }

Q_SIGNALS:
    void changed();
    void caseChanged();
    // The rows of the page: only a listing changes them, so the list keeps its place otherwise.
    void listChanged();
    void formChanged();

protected:
    void start() override;

private:
    void setFilter(QString &field, const QString &value);
    QCoro::Task<> loadTask();
    QCoro::Task<> fetch();
    static QCoro::Task<> setupTask(std::weak_ptr<LateModel> page, std::shared_ptr<API> api);
    static QCoro::Task<> exportTask(std::shared_ptr<LateModel> self);
    QCoro::Task<> exporting(QUrl where);
    static QCoro::Task<> printTask(std::shared_ptr<LateModel> self, QString query);
    std::shared_ptr<API> api() const;
    QCoro::Task<> show(J row);
    QCoro::Task<> loadCase(qint64 selection, QString caseId);
    QCoro::Task<> opening(qint64 selection, QString customerId);
    QCoro::Task<> noting(qint64 selection, QString caseId, J body);
    QCoro::Task<> staging(qint64 selection, QString caseId, QString stage, bool close, QString note);
    void select(std::optional<J> row);
    bool isSelection(qint64 selection, const J &reply) const;
    void setFile(std::optional<J> file);
    void setToast(QString text);

    QPointer<ShellModel> shell_; // not owned
    WriteOnce create_{{QStringLiteral("ملف المتابعة"), false}}; // its create's key while the outcome is unknown
    WriteOnce note_{{QStringLiteral("الملاحظة"), true}};         // the same for a note
    std::optional<J> data_;
    QString bucket_;
    QString stage_;
    QString reason_;
    QString shopId_;
    J::Array shops_;
    QString postalId_;
    QString query_;
    int page_ = 1;
    J::Array items_;
    QVariantList rows_; // the texts of items_, made once per listing: every read of `rows` is a copy
    QString noteKind_;
    QString noteText_;
    QString promiseDate_;
    QString promiseAmount_;
    std::optional<J> current_;
    std::optional<J> file_;
    // Counts the selections: a case reply counts only for the selection that asked for it.
    qint64 selection_ = 0;
    std::optional<J> focus_;
    bool focusOpenCase_ = false;
    int deductionDay_ = 30;
};
