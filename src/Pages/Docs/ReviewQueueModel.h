#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class API;
class ShellModel;

// The management's queue of new customer files awaiting a decision. The decision itself is
// taken in the customer file, which a row opens on its documents tab.
class ReviewQueueModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit ReviewQueueModel(ShellModel *shell);

    bool showAll() const { return showAll_; }
    void setShowAll(bool on);
    bool loaded() const { return loaded_; }
    const J::Array &items() const { return items_; }
    // The empty state: a load succeeded, none runs, and no file waits.
    bool showEmpty() const;
    QString summary() const;

    // One map per row: id, fullName, initials, meta, review, reviewLabel (null for the
    // badge's own), reviewNote, docs, docsValue, high, medium, noFindings, notRead.
    QVariantList rows() const;
    static QVariantMap row(const J &item);
    static QString meta(const J &item);

    Q_INVOKABLE void load();
    Q_INVOKABLE void open(const QString &customerId);
    QUrl view() const override;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    bool showAll_ = false;
    J::Array items_;
    bool loaded_ = false;
};
