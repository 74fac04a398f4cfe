/*
 * Keeps one page of the customer list in step with the search text and the pager. Typing, next()
 * and prev() end in load(), which cancels the request in flight, notes the page asked for and runs
 * fetch(). Only fetch() changes page_, items_ and total_, all from one reply and before a single
 * changed(), so rows() and pageText() agree with each other. summary() pairs that total with the
 * text as typed now, which may be ahead of the reply.
 */
#include "CustomersModel.h"

#include "API.h"
#include "AppModel.h"
#include "Cancel.h"
#include "CustomerFileModel.h"
#include "Figures.h"
#include "Fmt.h"
#include "NewCustomerModel.h"
#include "controls/PagerRules.h"
#include "ShellModel.h"

#include <algorithm>

CustomersModel::CustomersModel(ShellModel *shell, std::optional<QString> query)
    : shell_(shell), query_(std::move(query).value_or(QString()))
{
}

void CustomersModel::start()
{
    // Loads page_ rather than a fixed 1, so a start after the user has paged on asks for the page
    // still shown.
    load(page_);
}

QVariantList CustomersModel::itemList() const
{
    QVariantList list;
    list.reserve(items_.size());
    for (const J &row : items_)
        list.append(row.toVariant());
    return list;
}

QVariantList CustomersModel::rows() const
{
    QVariantList list;
    list.reserve(items_.size());
    for (const J &c : items_) {
        const QString phone = c["phone"].str();
        list.append(QVariantMap{{QStringLiteral("id"), c.id()},
                                {QStringLiteral("fullName"), c["fullName"].str()},
                                {QStringLiteral("accountNo"), c["accountNo"].str()},
                                {QStringLiteral("phone"), phone.isEmpty() ? QStringLiteral("—") : phone},
                                {QStringLiteral("employerName"), c["employerName"].str()},
                                {QStringLiteral("status"), c["status"].str()},
                                {QStringLiteral("statusLabel"), c["statusLabel"].str()},
                                {QStringLiteral("balance"), Fmt::money(c["balance"])},
                                {QStringLiteral("overdue"), Fmt::money(c["overdue"])}});
    }
    return list;
}

void CustomersModel::setQuery(const QString &text)
{
    if (text == query_)
        return;
    query_ = text;
    // Emitted at once so the field follows the typing; the rows stay those of the last reply until
    // the delayed load answers.
    Q_EMIT changed();
    // Goes back to page 1 because the current page number may lie past the end of the new search's
    // results.
    debounce(searchDelayMs, [this] { load(1); });
}

// Counted from the page asked for last while it loads, so that a second quick click goes one
// page further instead of asking for the same page again.
int CustomersModel::basePage() const
{
    return isBusy() ? asked_ : page_;
}

void CustomersModel::next()
{
    // Stops when the pages so far cover the total: on page 3, 90 >= 90 stops, while a total of 91
    // lets page 4 load. An unknown total of -1 also stops it. The product is 64-bit so that a
    // large page number cannot overflow.
    if (qint64(basePage()) * pageSize >= total_)
        return;
    load(basePage() + 1);
}

void CustomersModel::prev()
{
    if (basePage() <= 1)
        return;
    load(basePage() - 1);
}

// The page number changes only with a reply for it: a failed request leaves the pager on the
// rows it still shows.
// A newer load calls off the one still in flight: only the newest reply could be shown anyway.
void CustomersModel::load(int target)
{
    request_.cancel();
    request_ = Cancel::make();
    asked_ = target;
    // The handle is captured by copy, so this fetch keeps its own even after a later load puts a
    // new one in request_.
    run([this, target, cancel = request_] { return fetch(target, cancel); });
}

QCoro::Task<> CustomersModel::fetch(int target, Cancel cancel)
{
    // Taken before the first co_await, so that tokens follow the order in which the loads began,
    // not the order of their replies.
    const qint64 token = latest->next();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    // A shared copy of the client: it stays alive through the wait even if the shell goes away
    // meanwhile.
    auto client = shell_->app->api;
    const QString path = QStringLiteral("api/customers?page=%1&pageSize=%2&q=%3")
                             .arg(target).arg(pageSize).arg(API::q(query_));
    auto getting = client->get(path, cancel);
    J reply = co_await getting;
    // An overtaken reply is dropped here, before it has touched any member.
    if (!latest->isCurrent(token))
        co_return;
    page_ = target;
    if (reply.kind() == J::Kind::Obj) {
        // Cut to pageSize even if the server sends more, so the rows never exceed the range
        // pageText() states.
        items_ = reply["items"].arr().mid(0, pageSize);
        // A total past any meaning (1e308) is unknown, -1, and reads "—".
        total_ = PagerRules::total(reply["total"].num());
    } else {
        // A reply that is not an object counts as an empty list; page_ has still moved to the
        // target.
        items_.clear();
        total_ = 0;
    }
    Q_EMIT changed();
}

namespace {

QString totalText(int total)
{
    return total < 0 ? QStringLiteral("—") : Fmt::count(total);
}

} // namespace

QString CustomersModel::summary() const
{
    QString text = totalText(total_) + QStringLiteral(" عميل");
    // Trimming only decides whether a search is mentioned, so a query of spaces reads as none; the
    // quoted text is shown as typed.
    if (!query_.trimmed().isEmpty())
        text += QStringLiteral(" يطابق «") + query_ + QStringLiteral("»");
    return text;
}

QString CustomersModel::pageText() const
{
    if (total_ < 0)
        return QStringLiteral("—");
    // Page 2 of 45 customers gives first 31 and last 45, the total capping the last page. An empty
    // list gives 0 – 0 instead of starting at 1.
    const qint64 first = total_ == 0 ? 0 : qint64(page_ - 1) * pageSize + 1;
    const qint64 last = std::min<qint64>(total_, qint64(page_) * pageSize);
    return QStringLiteral("%1 – %2 من ").arg(first).arg(last) + totalText(total_);
}

bool CustomersModel::canCreate() const
{
    return shell_ && shell_->can(QStringLiteral("customers.edit"));
}

void CustomersModel::open(const QString &customerId)
{
    if (shell_)
        shell_->open<CustomerFileModel>(customerId, std::nullopt);
}

void CustomersModel::newCustomer()
{
    if (shell_)
        shell_->open<NewCustomerModel>();
}

QUrl CustomersModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Customers/CustomersView.qml"));
}
