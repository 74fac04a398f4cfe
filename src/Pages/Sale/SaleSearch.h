#pragma once

#include "Cancel.h"
#include "JSON.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <optional>

class SaleModel;

// The sale page's two searches: customers by name or number, and the items of the order's shop
// with the highlighted result that the keyboard moves and adds. Owned by the page, whose delayed
// tasks run them; it says what changed through the page's one `changed` signal.
class SaleSearch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString customerQuery READ customerQuery WRITE setCustomerQuery NOTIFY changed)
    Q_PROPERTY(QVariantList customerResults READ customerResultsList NOTIFY changed)
    Q_PROPERTY(QString itemQuery READ itemQuery WRITE setItemQuery NOTIFY changed)
    Q_PROPERTY(QVariantList itemResults READ itemResultsList NOTIFY changed)
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(bool showResults READ showResults NOTIFY changed)
    Q_PROPERTY(QString resultsCount READ resultsCount NOTIFY changed)

public:
    explicit SaleSearch(SaleModel &page);

    QString customerQuery() const { return customerQuery_; }
    void setCustomerQuery(const QString &text);
    const QList<J> &customerResults() const { return customerResults_; }
    void clearCustomerResults();
    QString itemQuery() const { return itemQuery_; }
    void setItemQuery(const QString &text);
    const QList<J> &itemResults() const { return itemResults_; }
    int selected() const { return selected_; }
    bool showResults() const;
    QString resultsCount() const;
    QVariantList customerResultsList() const;
    QVariantList itemResultsList() const;

    Q_INVOKABLE void moveSelection(int step);
    // The result under the pointer becomes the highlighted one; an index outside does nothing.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void addSelected();

    QCoro::Task<> searchCustomers(Cancel cancel);
    QCoro::Task<> searchItems(Cancel cancel);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<std::optional<J>> fetch(QString path, Cancel cancel);

    SaleModel &page_;
    QString customerQuery_;
    QString itemQuery_;
    QList<J> customerResults_;
    QList<J> itemResults_;
    int selected_ = 0;
};
