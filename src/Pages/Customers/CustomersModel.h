#pragma once

#include "Cancel.h"
#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ShellModel;

// The customer list: the server filters, counts and orders; the page sends the text and the
// page number and shows the reply as it comes. Typing reloads after a pause, from page 1.
class CustomersModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList items READ itemList NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    static constexpr int pageSize = 30;
    static inline int searchDelayMs = 250;

    CustomersModel(ShellModel *shell, std::optional<QString> query);

    QString query() const { return query_; }
    void setQuery(const QString &text);
    int page() const { return page_; }
    int total() const { return total_; }
    const J::Array &items() const { return items_; }
    QVariantList itemList() const;
    // The table's rows as they show: texts read tolerantly, amounts formatted, "—" for no phone.
    QVariantList rows() const;

    QString summary() const;
    QString pageText() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void prev();

    // The signed-in user may start a new customer ("customers.edit").
    bool canCreate() const;
    // A row's customer file, and the new-customer form; both come back to this list.
    Q_INVOKABLE void open(const QString &customerId);
    Q_INVOKABLE void newCustomer();

    QUrl view() const override;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    void load(int target);
    QCoro::Task<> fetch(int target, Cancel cancel);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    QString query_;
    int page_ = 1;
    int asked_ = 1;     // the page of the newest load
    int basePage() const;
    int total_ = 0;
    J::Array items_;
    Cancel request_;
};
