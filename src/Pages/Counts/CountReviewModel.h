#pragma once

#include "JRows.h"
#include "JSON.h"
#include "PageModel.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The review of one count task: the phones' first and second counts of each item against the
// system's quantity at count time, the quantity decided for each line, lines sent back to the
// phones for a recount, the approval that adjusts the stock, the cancellation, the photo of a
// barcode that matched no item, and the export of the review as a CSV file. Everything shown is
// the review record the server returned last.
class CountReviewModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasReview READ hasReview NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filterItems READ filterItems CONSTANT)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QObject *rows READ rowList CONSTANT)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool confirmApprove READ confirmApprove WRITE setConfirmApprove NOTIFY changed)
    Q_PROPERTY(bool confirmCancel READ confirmCancel WRITE setConfirmCancel NOTIFY changed)
    // The footer.
    Q_PROPERTY(QString blockReason READ blockReason NOTIFY changed)
    Q_PROPERTY(QString closedNote READ closedNote NOTIFY changed)
    Q_PROPERTY(QString recountTitle READ recountTitle NOTIFY changed)
    Q_PROPERTY(int recountCount READ recountCount NOTIFY changed)
    Q_PROPERTY(bool canApproveRole READ canApproveRole NOTIFY changed)
    Q_PROPERTY(bool reviewAllowsApproval READ reviewAllowsApproval NOTIFY changed)

public:
    CountReviewModel(ShellModel *shell, J task);

    const QString taskId;

    const std::optional<J> &review() const { return review_; }
    bool hasReview() const { return review_.has_value(); }
    J task() const;
    bool isOpen() const;
    QString statusKey() const;
    QString statusLabel() const;
    QString filter() const { return filter_; }
    void setFilter(const QString &filter);
    static QVariantList filterItems();
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    const QHash<QString, QString> &typed() const { return typed_; }
    bool confirmApprove() const { return confirmApprove_; }
    void setConfirmApprove(bool on);
    bool confirmCancel() const { return confirmCancel_; }
    void setConfirmCancel(bool on);

    // The lines the table shows, by the filter.
    J::Array lines() const;
    // Every line waiting for a recount decision, whatever the filter.
    QStringList recountIds() const;
    bool canApproveRole() const;
    bool reviewAllowsApproval() const;
    QString title() const;
    QString subtitle() const;
    QVariantList stats() const;
    QString blockReason() const;
    QString closedNote() const;
    QString recountTitle() const;
    int recountCount() const { return int(recountIds().size()); }

    QString approvedText(const J &line) const;
    // Stores what is typed into a line's approved field, numbers only; returns what is kept.
    QString type(const J &line, const QString &text);
    void decide(const J &line, qint64 quantity);
    void commitTyped(const J &line);
    void recount(const QStringList &ids);
    Q_INVOKABLE void approve();
    Q_INVOKABLE void cancelTask();
    void openPhoto(const J &report);
    // Saves the review as a CSV file through the save panel.
    Q_INVOKABLE void exportCsv();

    // The screen's row actions, by the row's place in `rows`; each acts on a copy of the row's
    // line, since acting rebuilds the rows.
    Q_INVOKABLE QString typeAt(int row, const QString &text);
    Q_INVOKABLE void commitAt(int row);
    Q_INVOKABLE void decideAt(int row, qint64 quantity);
    Q_INVOKABLE void recountAt(int row);
    Q_INVOKABLE void recountAll();
    Q_INVOKABLE void openPhotoAt(int row);

    // The CSV file of a review: byte order mark, LF between rows and none after the last.
    static QByteArray csv(const J &review);
    // "جرد-" + the task's number + ".csv".
    static QString csvName(const J &review);
    // The row the screen draws for a line.
    static QVariantMap lineRow(const J &line, bool open, const QString &approved);

    JRows *rowList() const { return rows_.get(); }
    QUrl view() const override;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> decideTask(J body);
    QCoro::Task<> recountTask(QStringList ids);
    QCoro::Task<> closeTask(QString ending, QString toast);
    QCoro::Task<> photoTask(J report);
    static QCoro::Task<> exportTask(std::shared_ptr<CountReviewModel> self);
    std::shared_ptr<API> api() const;
    QString path(const QString &ending) const;
    // A reply of the newest request replaces the review; an overtaken one is dropped.
    void take(qint64 token, const J &review);
    void showRows();
    const J *rowSource(int row) const;

    QPointer<ShellModel> shell_;   // not owned
    std::optional<J> review_;
    QString filter_ = QStringLiteral("all");
    QHash<QString, QString> typed_;
    bool confirmApprove_ = false;
    bool confirmCancel_ = false;
    bool closing_ = false;         // an approval or a cancel is under way
    J::Array shown_;               // what each row of `rows` stands for
    std::unique_ptr<JRows> rows_ = std::make_unique<JRows>();
};
