/*
 * Runs the customer and item searches, which share one request path. Setting a query stores the
 * text and restarts the page's delayed task for that search; the task calls back into the search
 * here, which reads the query as it stands by then. Rows from a reply are cut to a fixed number,
 * and changes are announced through the page's signal, which this object forwards as its own.
 */
#include "SaleSearch.h"

#include "API.h"
#include "APIError.h"
#include "Bidi.h"
#include "SaleModel.h"
#include "SaleQml.h"

// The page is also the QObject parent and deletes this object, which is why a plain reference to
// it is kept.
SaleSearch::SaleSearch(SaleModel &page) : QObject(&page), page_(page)
{
    connect(&page, &SaleModel::changed, this, &SaleSearch::changed);
}

// A search's request: none when it failed (its error shown) or was superseded (nothing said).
QCoro::Task<std::optional<J>> SaleSearch::fetch(QString path, Cancel cancel)
{
    J reply;
    try {
        auto client = page_.api();
        auto fetching = client->get(path, cancel);
        reply = co_await fetching;
    } catch (const APIError &e) {
        if (!cancel.isCancelled())
            page_.setError(e.message);
        co_return std::nullopt;
    } catch (...) {
        // Includes the Cancelled that api() throws once the shell or its client is gone; the
        // search ends without a message.
        co_return std::nullopt;
    }
    // A reply can still arrive after its search was superseded; without this second look, older
    // rows would replace newer ones.
    if (cancel.isCancelled())
        co_return std::nullopt;
    co_return reply;
}

// --- customers ---

void SaleSearch::setCustomerQuery(const QString &text)
{
    if (text == customerQuery_)
        return;
    customerQuery_ = text;
    page_.touch();
    page_.restart(page_.customerTask_, SaleModel::delays.customer, &SaleModel::searchCustomers);
}

QCoro::Task<> SaleSearch::searchCustomers(Cancel cancel)
{
    const QString text = PageModel::trimBlanks(customerQuery_);
    // Counted after trimming, so one letter and a space is still too short. The old rows go, as
    // they no longer match the text.
    if (text.size() < 2) {
        customerResults_.clear();
        page_.touch();
        co_return;
    }
    // The rows asked for, and the most kept whatever the server sends.
    constexpr int rows = 6;
    auto fetching = fetch(QStringLiteral("api/customers?pageSize=%1&q=").arg(rows) + API::q(text), cancel);
    const std::optional<J> reply = co_await fetching;
    // A failed or superseded search leaves the rows already shown in place.
    if (!reply)
        co_return;
    customerResults_ = (*reply)["items"].arr().mid(0, rows);
    page_.touch();
}

void SaleSearch::clearCustomerResults()
{
    customerResults_.clear();
    page_.touch();
}

// --- items ---

void SaleSearch::setItemQuery(const QString &text)
{
    if (text == itemQuery_)
        return;
    itemQuery_ = text;
    selected_ = 0;
    page_.touch();
    page_.restart(page_.itemTask_, SaleModel::delays.item, &SaleModel::searchItems);
}

QCoro::Task<> SaleSearch::searchItems(Cancel cancel)
{
    // Unlike the customer search, the text is sent as typed and may be empty.
    const QString path = QStringLiteral("api/items?shopId=") + API::q(page_.cart_->shop()) + QStringLiteral("&q=") + API::q(itemQuery_);
    auto fetching = fetch(path, cancel);
    const std::optional<J> reply = co_await fetching;
    if (!reply)
        co_return;
    itemResults_ = reply->arr().mid(0, 40);
    // The highlight may have moved over the old rows while the request ran: 7 with 3 new rows
    // becomes 2. The empty list is handled apart because the clamp would give -1.
    selected_ = itemResults_.isEmpty() ? 0 : qMin(selected_, int(itemResults_.size()) - 1);
    page_.touch();
}

void SaleSearch::moveSelection(int step)
{
    if (itemResults_.isEmpty())
        return;
    // Stops at both ends instead of wrapping round.
    selected_ = qBound(0, selected_ + step, int(itemResults_.size()) - 1);
    page_.touch();
}

void SaleSearch::select(int index)
{
    if (index < 0 || index >= itemResults_.size() || index == selected_)
        return;
    selected_ = index;
    page_.touch();
}

void SaleSearch::addSelected()
{
    // Rows can outlast a query that was blanked, so what is not shown cannot be added either.
    if (!showResults() || selected_ < 0 || selected_ >= itemResults_.size())
        return;
    page_.cart_->addItem(itemResults_.at(selected_));
    // Comes after the add, because it sets the highlight back to the first row.
    setItemQuery(QString());
}

bool SaleSearch::showResults() const
{
    return !PageModel::trimBlanks(itemQuery_).isEmpty();
}

// Counts the rows kept, at most 40, with the Arabic forms: words for one and two, the plural up to
// 10, the singular from 11.
QString SaleSearch::resultsCount() const
{
    const qsizetype n = itemResults_.size();
    if (n == 0)
        return QStringLiteral("لا نتائج");
    if (n == 1)
        return QStringLiteral("نتيجة واحدة");
    if (n == 2)
        return QStringLiteral("نتيجتان");
    if (n <= 10)
        return QString::number(n) + QStringLiteral(" نتائج");
    return QString::number(n) + QStringLiteral(" نتيجة");
}

QVariantList SaleSearch::customerResultsList() const
{
    QVariantList out;
    out.reserve(customerResults_.size());
    for (const J &j : customerResults_) {
        QVariantMap row = j.toVariant().toMap();
        // The account number and the employer, each isolated in a right-to-left line.
        row.insert(QStringLiteral("metaLine"),
                   Bidi::line({Bidi::ltr(j["accountNo"].str()), j["employerName"].str()}, QStringLiteral(" · ")));
        out.append(row);
    }
    return out;
}
QVariantList SaleSearch::itemResultsList() const { return SaleQml::variants(itemResults_); }
