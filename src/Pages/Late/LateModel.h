#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QDate>
#include <QDateTime>
#include <QUrl>
#include <QPointer>
#include <QString>
#include <QVariantList>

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
    Q_PROPERTY(QString knownUntil READ knownUntil NOTIFY changed)
    Q_PROPERTY(QString reasonsUntil READ reasonsUntil NOTIFY changed)
    Q_PROPERTY(QString awaitingTitle READ awaitingTitle NOTIFY changed)
    Q_PROPERTY(QString awaitingText READ awaitingText NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)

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
    QString knownUntil() const;
    QString reasonsUntil() const;
    QString awaitingTitle() const;
    QString awaitingText() const;
    // When the deductions were presented and until when the post retries, from the expected
    // date of the next result file; local calendar dates.
    static std::pair<std::optional<QDate>, std::optional<QDate>> cycleDates(const QString &nextResultDate,
                                                                            int deductionDay);
    static QString awaitingTitle(qint64 n, const std::optional<QDate> &presented);
    static QString awaitingText(const std::optional<QDate> &retryUntil, const QString &nextResultDate);
    static QString ruleText(qint64 threshold);
    static QString pageText(int page, int total);

    // Kept for the follow-up cases.
    QString noteKind() const { return noteKind_; }
    bool opensCase() const { return focusOpenCase_; }
    const std::optional<J> &focus() const { return focus_; }

Q_SIGNALS:
    void changed();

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

    QPointer<ShellModel> shell_; // not owned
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
    QString noteKind_;
    std::optional<J> focus_;
    bool focusOpenCase_ = false;
    int deductionDay_ = 30;
    std::optional<QString> toast_;
};
