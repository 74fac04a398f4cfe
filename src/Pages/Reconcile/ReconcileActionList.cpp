/*
 * Loads one action group's customers page by page, turns the rows into maps for the view, exports
 * them as CSV and opens a customer's file from a row. Paging goes through loadPage and fetch,
 * where a token lets only the newest request change the page, the rows and the total. Export walks
 * the server's pages from the first by itself and leaves the shown page alone. Everything the view
 * reads is announced by the one changed signal.
 */
#include "ReconcileActionList.h"

#include "API.h"
#include "AppModel.h"
#include "Csv.h"
#include "Bidi.h"
#include "CustomerFileModel.h"
#include "Fmt.h"
#include "ReconcileFiles.h"
#include "ReconcileModel.h"
#include "ShellModel.h"

#include <algorithm>

namespace {

// Counts a request for as long as the object lives, so the count also drops when the coroutine
// ends early or throws.
struct Count
{
    int &n;
    explicit Count(int &c) : n(c) { ++n; }
    ~Count() { --n; }
};

} // namespace

ReconcileActionList::ReconcileActionList(ShellModel *shell, QString month, QString monthLabel, J action)
    : month(std::move(month)), action(std::move(action)), shell_(shell), monthLabel_(std::move(monthLabel))
{
    // canExport depends on the busy flag, so a change of that flag must make the view read it
    // again.
    connect(this, &PageModel::isBusyChanged, this, &ReconcileActionList::changed);
}

std::shared_ptr<API> ReconcileActionList::api() const
{
    // The shell is held weakly and may be gone by the time a task asks for the client; the task
    // then ends as cancelled.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

QVariantMap ReconcileActionList::look() const
{
    const auto t = ReconcileModel::tone(action["tone"].str());
    return {{QStringLiteral("fg"), t.fg},
            {QStringLiteral("bg"), t.bg},
            {QStringLiteral("icon"), ReconcileModel::actionIcons(key()).first}};
}

QString ReconcileActionList::path(int page) const
{
    return QStringLiteral("api/deductions/month/") + API::seg(month) + QStringLiteral("/actions/") + API::seg(key())
           + QStringLiteral("?page=%1").arg(page);
}

QString ReconcileActionList::pageText() const
{
    // Page 3 of 250 rows gives first = 300 - 99 = 201 and last = min(250, 300) = 250. An empty
    // list shows 0 to 0 rather than 1 to 0.
    const qint64 first = total_ == 0 ? 0 : qint64(page_) * pageSize - (pageSize - 1);
    const qint64 last = std::min<qint64>(total_, qint64(page_) * pageSize);
    return QStringLiteral("%1 – %2 من ").arg(first).arg(last) + Fmt::count(total_);
}

QString ReconcileActionList::subtitle() const
{
    return Fmt::count(total_) + QStringLiteral(" عميلاً · من ملف ") + monthLabel_;
}

QVariantList ReconcileActionList::rows() const
{
    QVariantList out;
    int index = 0;
    for (const J &r : items_) {
        // The index is the row's place in items_, which the view hands back to open(int).
        out.append(QVariantMap{{QStringLiteral("index"), index++},
                               {QStringLiteral("fullName"), r["fullName"].str()},
                               {QStringLiteral("accountNo"), r["accountNo"].str()},
                               {QStringLiteral("deductionAccountNumber"), r["deductionAccountNumber"].str()},
                               {QStringLiteral("reference"), r["reference"].str()},
                               {QStringLiteral("amount"), Fmt::money(r["amount"])},
                               {QStringLiteral("note"), r["note"].str()}});
    }
    return out;
}

// --- pages -----------------------------------------------------------------------------------

void ReconcileActionList::load()
{
    loadPage(page_);
}

int ReconcileActionList::basePage() const
{
    // While a page loads, steps count from the page asked for last: two quick clicks on next from
    // page 1 ask for 2 and then 3.
    return pending_ > 0 ? asked_ : page_;
}

void ReconcileActionList::next()
{
    const int base = basePage();
    // With 200 rows, page 2 is the last: 2 * 100 >= 200. The product is taken in 64 bits so that
    // it cannot overflow an int.
    if (qint64(base) * pageSize >= total_)
        return;
    loadPage(base + 1);
}

void ReconcileActionList::prev()
{
    const int base = basePage();
    if (base < 2)
        return;
    loadPage(base - 1);
}

void ReconcileActionList::loadPage(int target)
{
    run([this, target] { return fetch(target); });
}

// Only the newest page's reply shows, and the pager moves with it.
QCoro::Task<> ReconcileActionList::fetch(int target)
{
    // Taking the token first makes any request still under way an older one, whose reply then
    // comes back empty and is dropped below.
    const qint64 token = latest->next();
    asked_ = target;
    Count pending(pending_);
    auto client = api();
    auto getting = latest->newest(token, client->get(path(target)));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    // The page number moves only here, together with the rows, so a failed request leaves the
    // pager on the rows still shown.
    page_ = target;
    if (reply->kind() == J::Kind::Obj) {
        items_ = (*reply)["items"].arr().mid(0, pageSize);
        total_ = int((*reply)["total"].integer());
    } else {
        items_.clear();
        total_ = 0;
    }
    Q_EMIT changed();
}

// --- export ----------------------------------------------------------------------------------

QByteArray ReconcileActionList::csv(const J::Array &rows)
{
    QStringList lines{QStringLiteral("الاسم,رقم الحساب,الحساب البريدي,المرجع,المبلغ,ملاحظة")};
    for (const J &r : rows) {
        // A row that is not an object still gives a line, with empty texts and a zero amount, so
        // the column count holds.
        const bool object = r.kind() == J::Kind::Obj;
        const auto field = [&](const char *key) { return Csv::text(object ? r[key].str() : QString()); };
        lines.append(field("fullName") + u',' + field("accountNo") + u',' + field("deductionAccountNumber") + u','
                     + field("reference") + u',' + Fmt::plain(object ? r["amount"].num() : 0.0) + u',' + field("note"));
    }
    return Csv::file(lines, QStringLiteral("\r\n"), true);
}

void ReconcileActionList::exportCsv()
{
    const auto self = std::static_pointer_cast<ReconcileActionList>(shared_from_this());
    // The lambda captures nothing and takes the list as a parameter: parameters are kept in the
    // coroutine's frame, while captures would go with the temporary lambda. The list so lives on
    // while the save panel is open.
    [](std::shared_ptr<ReconcileActionList> list) -> QCoro::Task<> {
        try {
            auto asking = ReconcileFiles::saveAs(QStringLiteral("تصدير القائمة"),
                                                 list->title() + QStringLiteral(" - ") + list->month + QStringLiteral(".csv"),
                                                 {QStringLiteral("CSV (*.csv)")});
            const QUrl where = co_await asking;
            if (where.isEmpty())
                co_return;
            list->run([l = list.get(), where] { return l->exporting(where); });
        } catch (...) {
        }
    }(self);
}

QCoro::Task<> ReconcileActionList::exporting(QUrl where)
{
    J::Array gathered;
    // With 250 rows the gathered size goes 100, 200, 250 and the loop ends after page 3. An empty
    // page also ends it, so a total that shrinks meanwhile cannot keep it asking.
    for (int n = 1;; ++n) {
        auto client = api();
        auto getting = client->get(path(n));
        const J reply = co_await getting;
        const J::Array items = reply.kind() == J::Kind::Obj ? reply["items"].arr() : J::Array{};
        gathered += items;
        if (items.isEmpty() || gathered.size() >= reply["total"].integer())
            break;
    }
    // Written only once all the pages are in; a failed request leaves no partial file, and a
    // failed write throws before the toast is set.
    ReconcileFiles::write(where, csv(gathered));
    toast_ = Bidi::rtl(QStringLiteral("صُدّرت ") + Bidi::ltr(Fmt::count(double(gathered.size()))) + QStringLiteral(" سطراً إلى ")
                       + Bidi::file(ReconcileFiles::fileName(where)));
    Q_EMIT changed();
}

// --- rows ------------------------------------------------------------------------------------

void ReconcileActionList::open(int row)
{
    if (row >= 0 && row < items_.size())
        open(items_.at(row));
}

void ReconcileActionList::open(const J &row)
{
    if (!shell_)
        return;
    // Closing the sheet lets go of this list.
    const auto self = shared_from_this();
    // The id is taken out before the sheet closes, because the row may be a reference into this
    // list's own items.
    const QString id = row["customerAccountId"].str();
    if (auto *page = qobject_cast<ReconcileModel *>(shell_->page().get()))
        page->closeActionList();
    shell_->open<CustomerFileModel>(id, QStringLiteral("deductions"));
}
