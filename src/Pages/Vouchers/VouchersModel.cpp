/*
 * Fills the vouchers page from two endpoints: the boxes reply feeds the header summary, the form
 * and the count awaiting approval, while the vouchers reply feeds the list. Filter, search and
 * page steps change the stored state first and then call load(), and fetch() builds its request
 * from that state. Saving a voucher or deciding on one goes through the server and then reads both
 * replies again, so the shown balances and rows come from there and are not worked out here. Steps
 * that need the client throw Cancelled when the shell or its client is gone.
 */
#include "VouchersModel.h"

#include "API.h"
#include "AppModel.h"
#include "Body.h"
#include "Cancel.h"
#include "CustomerFileModel.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "VouchersRowInfo.h"
#include "Write.h"

#include <QUrl>

#include <algorithm>

namespace {

// Must equal the initial value of filter_ in the header, since refresh() compares against it.
const QString All = QStringLiteral("All");
// Serves both as a filter value and as the status string of a voucher, so the two spellings have
// to stay the same.
const QString Pending = QStringLiteral("Pending");

} // namespace

VouchersModel::VouchersModel(ShellModel *shell)
    : form(std::make_shared<VouchersFormModel>(shell)), shell_(shell)
{
    // isEmpty() depends on isBusy() but is announced through listChanged, so a change of the busy
    // state has to raise that signal too.
    connect(this, &PageModel::isBusyChanged, this, &VouchersModel::listChanged);
}

VouchersModel::~VouchersModel() = default;

void VouchersModel::start()
{
    // Set here and not in the constructor, because shared_from_this() works only once a shared_ptr
    // owns the object. The form's link back is weak: this model already holds the form by
    // shared_ptr, and a strong one would make a cycle that keeps both alive.
    form->owner = std::static_pointer_cast<VouchersModel>(shared_from_this());
    run([this] { return firstLoad(); });
}

QUrl VouchersModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Vouchers/VouchersView.qml"));
}

// --- fields ---

void VouchersModel::setFilter(const QString &value)
{
    if (value == filter_)
        return;
    filter_ = value;
    // The old page number may lie past the end of the newly filtered list.
    page_ = 1;
    Q_EMIT filterChanged();
    Q_EMIT listChanged();
    load();
}

void VouchersModel::setQuery(const QString &value)
{
    if (value == query_)
        return;
    query_ = value;
    Q_EMIT queryChanged();
    // The page may be closed before the delay ends, so the callback holds it weakly and does
    // nothing once it is gone.
    std::weak_ptr<PageModel> weak = weak_from_this();
    debounce(300, [weak] {
        if (auto page = weak.lock()) {
            auto &self = static_cast<VouchersModel &>(*page);
            self.page_ = 1;
            Q_EMIT self.listChanged();
            self.load();
        }
    });
}

// Stores the number and announces it without asking for the list; next() and previous() call
// load() themselves.
void VouchersModel::setPage(int value)
{
    if (value == page_)
        return;
    page_ = value;
    Q_EMIT listChanged();
}

void VouchersModel::setToast(std::optional<QString> value)
{
    toast_ = std::move(value);
    Q_EMIT toastChanged();
}

void VouchersModel::setCreating(bool value)
{
    if (value == creating_)
        return;
    creating_ = value;
    Q_EMIT creatingChanged();
}

void VouchersModel::setSummary(J reply)
{
    summary_ = std::move(reply);
    Q_EMIT summaryChanged();
}

void VouchersModel::setReason(const QString &id, const QString &text)
{
    reasons_.insert(id, text);
    // The reasons property shares this signal with the set of open cancel rows.
    Q_EMIT cancellingChanged();
}

void VouchersModel::toggleCancel(const QString &id)
{
    // remove() returns false when the id was not in the set, which is the case where the row has
    // to be opened.
    if (!cancelling_.remove(id))
        cancelling_.insert(id);
    Q_EMIT cancellingChanged();
}

QVariantMap VouchersModel::reasonMap() const
{
    QVariantMap map;
    for (auto it = reasons_.cbegin(); it != reasons_.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariantList VouchersModel::itemList() const
{
    QVariantList list;
    list.reserve(items_.size());
    for (const J &v : items_)
        list.append(v.toVariant());
    return list;
}

// Rows keep the order of items_, so a row's index is valid for decideAt() and openCustomer().
QVariantList VouchersModel::rows() const
{
    QVariantList list;
    list.reserve(items_.size());
    for (const J &v : items_)
        list.append(VouchersRowInfo{v, std::nullopt}.map());
    return list;
}

// --- computed ---

bool VouchersModel::canApprove() const
{
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("vouchers.approve"));
}

QString VouchersModel::pendingText() const
{
    if (!summary_)
        return {};
    return QString::number((*summary_)["pendingApproval"].integer()) + QStringLiteral(" بانتظار الاعتماد");
}

QString VouchersModel::pageText() const
{
    return pageTextOf(page_, total_);
}

QString VouchersModel::pageTextOf(int page, int total)
{
    // An empty list shows 0 as its first row. With 45 vouchers, page 2 gives (2 - 1) * 40 + 1 = 41
    // and min(45, 80) = 45. The qint64 casts keep the products from overflowing int.
    const qint64 first = total == 0 ? 0 : qint64(page - 1) * PageSize + 1;
    const qint64 last = std::min<qint64>(total, qint64(page) * PageSize);
    return QString::number(first) + QStringLiteral(" – ") + QString::number(last) + QStringLiteral(" من ")
           + Fmt::count(total);
}

QString VouchersModel::createdText(const J &v)
{
    const QString head = v["kindLabel"].str() + u' ' + v["no"].str();
    // A voucher still waiting for approval is reported as sent on, without its amount; any other
    // status is reported as recorded, with the amount.
    if (v["status"].str() == Pending)
        return QStringLiteral("حُفظ ") + head + QStringLiteral(" وأُرسل للمدير المالي للاعتماد");
    return QStringLiteral("تم تسجيل ") + head + QStringLiteral(" · ") + Fmt::money(v["amount"], v["currency"].opt());
}

QString VouchersModel::decidedText(const QString &action, const J &reply)
{
    const QString no = reply["no"].str();
    if (action == QLatin1String("approve"))
        return QStringLiteral("اعتُمد ") + no + QStringLiteral(" وسُجّل قيده");
    if (action == QLatin1String("reject"))
        return QStringLiteral("رُفض ") + no;
    // Every action other than approve and reject reads as a cancel, as it does for the expected
    // status in send().
    return QStringLiteral("أُلغي ") + no;
}

// --- loading ---

QCoro::Task<J> VouchersModel::boxes()
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = client->get(QStringLiteral("api/finance/boxes"));
    co_return co_await getting;
}

QCoro::Task<> VouchersModel::firstLoad()
{
    auto getting = boxes();
    const J reply = co_await getting;
    // Comes before the filter choice below; if the boxes request throws, neither the form nor the
    // list is loaded.
    setSummary(reply);
    form->load(reply);
    // A manager who may approve lands on the vouchers waiting for that: the filter is set
    // without its own load, so that the list below is asked for once.
    if (reply["pendingApproval"].integer() > 0 && canApprove() && filter_ != Pending) {
        filter_ = Pending;
        page_ = 1;
        Q_EMIT filterChanged();
        Q_EMIT listChanged();
    }
    auto listing = fetch();
    co_await listing;
}

void VouchersModel::load()
{
    run([this] { return fetch(); });
}

void VouchersModel::next()
{
    // Stops when the current page already reaches the total: with 80 vouchers page 2 is the last,
    // as 2 * 40 = 80, while 81 allow a third.
    if (qint64(page_) * PageSize >= total_)
        return;
    ++page_;
    Q_EMIT listChanged();
    load();
}

void VouchersModel::previous()
{
    if (page_ < 2)
        return;
    --page_;
    Q_EMIT listChanged();
    load();
}

void VouchersModel::openCustomer(int index)
{
    if (!shell_ || index < 0 || index >= items_.size())
        return;
    const QString id = items_.at(index)["customerAccountId"].str();
    if (id.isEmpty())
        return;
    shell_->open<CustomerFileModel>(id, std::nullopt);
}

// Two loads of the list may overlap (the first load's switch to "Pending", quick page changes):
// only the newest request's reply is shown.
QCoro::Task<> VouchersModel::fetch()
{
    // One filter value stands for either a kind or a status. "Receipt" sends kind=Receipt with an
    // empty status, "Pending" sends an empty kind with status=Pending, and "All" leaves both
    // empty.
    const QString kind = (filter_ == QLatin1String("Receipt") || filter_ == QLatin1String("Payment")
                          || filter_ == QLatin1String("Transfer"))
                             ? filter_
                             : QString();
    const QString status = filter_ == Pending ? Pending : QString();
    const qint64 token = latest->next();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    const QString path = QStringLiteral("api/finance/vouchers?kind=") + kind + QStringLiteral("&status=") + status
                         + QStringLiteral("&page=") + QString::number(page_) + QStringLiteral("&q=") + API::q(query_);
    auto getting = latest->newest(token, client->get(path));
    const std::optional<J> reply = co_await getting;
    // A newer request has taken over, so the list and total are left for its reply to set.
    if (!reply)
        co_return;
    items_ = (*reply)["items"].arr().mid(0, PageSize);
    total_ = int((*reply)["total"].integer());
    Q_EMIT listChanged();
}

// The voucher is saved by now: a failed refresh belongs to the page's error line, not to the
// form card that has just closed.
QCoro::Task<> VouchersModel::created(J voucher, QString note)
{
    setCreating(false);
    setToast(note.isEmpty() ? createdText(voucher) : createdText(voucher) + QStringLiteral(". ") + note);
    auto refreshing = runAsync([this] { return refresh(); });
    co_await refreshing;
}

QCoro::Task<> VouchersModel::refresh()
{
    auto getting = boxes();
    const J reply = co_await getting;
    setSummary(reply);
    // The form's balances follow; its choices stay.
    form->refreshBoxes(reply);
    // setFilter() goes back to page 1 and loads by itself, so returning here avoids a second
    // request. With the filter already at "All" the current page is kept and fetched again.
    if (filter_ != All) {
        setFilter(All);
        co_return;
    }
    auto listing = fetch();
    co_await listing;
}

// --- decisions ---

void VouchersModel::decide(const J &voucher, const QString &action, std::optional<QString> note)
{
    // One decision at a time: the count is raised before the request starts and lowered by send()
    // when it ends.
    if (deciding_ > 0)
        return;
    // A cancel keeps its reason on record: a blank one is refused before anything is sent.
    if (action == QLatin1String("cancel") && trimBlanks(note.value_or(QString())).isEmpty()) {
        setError(QStringLiteral("اكتب سبب الإلغاء."));
        return;
    }
    ++deciding_;
    Q_EMIT decidingChanged();
    run([this, voucher, action, note] { return send(voucher, action, note); });
}

void VouchersModel::decideAt(int index, const QString &action)
{
    if (index < 0 || index >= items_.size())
        return;
    const J voucher = items_.at(index);
    std::optional<QString> note;
    if (action == QLatin1String("cancel"))
        note = reasons_.value(voucher.id());
    decide(voucher, action, note);
}

QCoro::Task<> VouchersModel::send(J voucher, QString action, std::optional<QString> note)
{
    // Lowers the count on every way out, exceptions included. It is declared ahead of the shell
    // check so that the throw there also enables the buttons again.
    struct Done
    {
        VouchersModel &m;
        ~Done()
        {
            --m.deciding_;
            Q_EMIT m.decidingChanged();
        }
    } done{*this};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    const QString path = QStringLiteral("api/finance/vouchers/") + API::seg(voucher.id()) + u'/' + action;
    Body body = Body::object();
    body.set(QStringLiteral("note"), note ? Body(*note) : Body(nullptr));
    // A decision refused as already made, or whose reply was lost, is read back from the list.
    const QString asked = action == QLatin1String("approve")  ? QStringLiteral("Approved")
                          : action == QLatin1String("reject") ? QStringLiteral("Rejected")
                                                              : QStringLiteral("Cancelled");
    // Starts as the voucher the user saw and is replaced by the server's copy if the read-back
    // below finds it. The lambda holds it by reference, so it must outlive the awaited change.
    J stored = voucher;
    auto deciding = Write::change(
        [client, path, body]() { return client->post(path, body); },
        [client, &stored, asked]() -> QCoro::Task<bool> {
            auto listing = client->get(QStringLiteral("api/finance/vouchers?q=") + API::q(stored["no"].str()));
            const J found = co_await listing;
            // The search by number may return other vouchers, so the match is made by id. The
            // decision counts as made only if that voucher now has the status asked for.
            for (const J &v : found["items"].arr())
                if (v.id() == stored.id()) {
                    stored = v;
                    co_return v["status"].str() == asked;
                }
            co_return false;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    const std::optional<J> answer = co_await deciding;
    // Without a direct answer the toast takes the voucher's number from the stored copy.
    const J reply = answer.value_or(stored);
    setToast(decidedText(action, reply));
    if (cancelling_.remove(voucher.id()))
        Q_EMIT cancellingChanged();
    // A decision changes the pending count and possibly the rows, so both are read again; unlike
    // refresh(), the filter and page stay as they are.
    auto getting = boxes();
    setSummary(co_await getting);
    auto listing = fetch();
    co_await listing;
}

// --- printing ---

void VouchersModel::print(const QString &id)
{
    // A QCoro task starts at once and runs on after its handle is dropped, which is why printing()
    // has to hold the page itself.
    printing(id);
}

QCoro::Task<> VouchersModel::printing(QString id)
{
    // The shell reports its own failures; the page only holds itself until the print ends.
    auto self = shared_from_this();
    if (!shell_)
        co_return;
    auto printing = shell_->print(QStringLiteral("voucher"), id);
    co_await printing;
}
