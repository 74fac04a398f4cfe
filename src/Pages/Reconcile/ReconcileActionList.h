/*
 * Declares the model behind one action sheet: the month and action are fixed at construction,
 * while rows, page, total and toast change with replies and are announced by changed. The view
 * calls load, next, prev, exportCsv and open; those that reach the server run as coroutines behind
 * them. The object must be owned by a shared_ptr, since exporting and opening a row take
 * shared_from_this.
 */
#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class API;
class ShellModel;

// One action list of a month: the customers the office must take up with the post for one
// group, 100 rows a page as the server pages it, with the export of every page as CSV.
class ReconcileActionList : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString monthLabel READ monthLabel CONSTANT)
    Q_PROPERTY(QVariantMap look READ look CONSTANT)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)

public:
    // The request path names only the page, not a size, so this must equal the server's own page
    // size; next and pageText reckon with it.
    static constexpr int pageSize = 100;

    ReconcileActionList(ShellModel *shell, QString month, QString monthLabel, J action);

    const QString month;
    QString monthLabel() const { return monthLabel_; }
    const J action;
    QString key() const { return action["key"].str(); }
    QString title() const { return action["title"].str(); }
    QString detail() const { return action["detail"].str(); }
    QVariantMap look() const;

    const J::Array &items() const { return items_; }
    int page() const { return page_; }
    int total() const { return total_; }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    QString pageText() const;
    QString subtitle() const;
    QVariantList rows() const;
    // Off for an empty list and while a task runs, an export included.
    bool canExport() const { return total_ > 0 && !isBusy(); }

    // Page `page` again (the first load, and after a failure).
    Q_INVOKABLE void load();
    Q_INVOKABLE void next();
    Q_INVOKABLE void prev();
    Q_INVOKABLE void exportCsv();
    Q_INVOKABLE void open(int row);
    void open(const J &row);

    static QByteArray csv(const J::Array &rows);
    QString path(int page) const;

Q_SIGNALS:
    void changed();

private:
    void loadPage(int target);
    QCoro::Task<> fetch(int target);
    QCoro::Task<> exporting(QUrl where);
    QCoro::Task<> choosing();
    std::shared_ptr<API> api() const;
    int basePage() const;

    // Weak, so the list does not keep the shell alive; it is tested before use.
    QPointer<ShellModel> shell_;
    QString monthLabel_;
    J::Array items_;
    // The page whose rows are shown; pages count from 1.
    int page_ = 1;
    // The page requested last, which counts only while pending_ is above 0.
    int asked_ = 1;
    // The number of page requests under way; they may overlap.
    int pending_ = 0;
    int total_ = 0;
};
