/*
 * Runs the requests desk page: it loads the list for the chosen status, type and shop, keeps one
 * request selected, and sends decisions, return confirmations and new assignments. A changed
 * filter goes through load() to fetch(), which fills desk_; items() narrows that by the typed
 * name, and the row and detail getters are computed from it on demand. A completed write is
 * followed by a reload, so the screen shows the server's state. Replies can arrive after the
 * choice has changed or the page has closed, so fetch() uses tokens and the two side loads hold
 * the page weakly.
 */
#include "RequestsDeskModel.h"

#include "API.h"
#include "AppModel.h"
#include "Attachment.h"
#include "Bidi.h"
#include "Body.h"
#include "Cancel.h"
#include "Clock.h"
#include "Fmt.h"
#include "ReqType.h"
#include "RequestDetail.h"
#include "ShellModel.h"

namespace {

// These words form the last segment of the decision path, so they belong to the server's routes
// and are not display text.
const QString approveWord = QStringLiteral("approve");
const QString rejectWord = QStringLiteral("reject");

} // namespace

// The proposed due time is 86,400 seconds, one day, after the model is made; it is sent only when
// the due switch is on.
RequestsDeskModel::RequestsDeskModel(ShellModel *shell) : shell_(shell), assignDue_(Clock::now().addSecs(86'400))
{
    // Passing the base class's busy signal on as changed() makes whatever is bound to changed()
    // read again when work starts or ends.
    connect(this, &PageModel::isBusyChanged, this, &RequestsDeskModel::changed);
}

RequestsDeskModel::~RequestsDeskModel() = default;

QUrl RequestsDeskModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Requests/RequestsDeskView.qml"));
}

void RequestsDeskModel::start()
{
    // The first load starts here, so the page is busy from the moment it exists.
    load();
    // The shop list is loaded outside run(), so the desk does not wait for it. weak_from_this()
    // needs an owning shared pointer, which does not exist yet during construction, so this cannot
    // move to the constructor.
    if (permissions().contains(QStringLiteral("scope.all_shops")))
        loadShops(weak_from_this());
}

// Gives null when the shell or its app is absent, so callers test the result before using it.
std::shared_ptr<API> RequestsDeskModel::api() const
{
    return shell_ && shell_->app ? shell_->app->api : nullptr;
}

// The rights are read from the client's user at each call and not cached. Without a client or user
// the list is empty, and the rules below then refuse.
QStringList RequestsDeskModel::permissions() const
{
    const auto client = api();
    if (!client || !client->user)
        return {};
    return (*client->user)["permissions"].strings();
}

// --- loading ---

QString RequestsDeskModel::deskPath() const
{
    // Status and type are sent even when empty, while shopId is added only for a chosen shop.
    QString path = QStringLiteral("api/requests/desk?status=") + API::q(status_) + QStringLiteral("&type=") + API::q(type_);
    if (!shopId_.isEmpty())
        path += QStringLiteral("&shopId=") + API::q(shopId_);
    return path;
}

// Names the choice a reply belongs to, for instance "mine|leave|" without a shop. The typed name
// is left out because it filters on this side and needs no new reply.
QString RequestsDeskModel::choiceKey() const
{
    return status_ + u'|' + type_ + u'|' + shopId_;
}

void RequestsDeskModel::load()
{
    run([this] { return fetch(); });
}

QCoro::Task<> RequestsDeskModel::fetch()
{
    // A quick change of tab, type or shop overlaps loads: only the newest shows its reply.
    const qint64 token = latest->next();
    auto client = api();
    if (!client)
        throw Cancelled();
    // Taken before the wait: a filter may change while the request is out, and the reply must be
    // filed under the choice it was asked for.
    const QString key = choiceKey();
    try {
        auto getting = latest->newest(token, client->get(deskPath()));
        const std::optional<J> reply = co_await getting;
        // No value means that a newer load has taken over, so this one leaves the desk as it is.
        if (!reply)
            co_return;
        // The order matters: reselect() reads items(), which reads the new desk_, and both must be
        // in place before the signals make the screen read again. The reject box closes because
        // the selection may have moved.
        desk_ = reply;
        heldKey_ = key;
        reselect();
        rejecting_ = false;
        Q_EMIT changed();
        Q_EMIT rowsChanged();
    } catch (const APIError &) {
        // Another tab's requests must not stand under the new one.
        if (desk_ && heldKey_ != key) {
            // A failed reload of the same choice keeps the old list; for a different choice the
            // list goes, together with the selection that pointed into it.
            desk_.reset();
            selectedId_.reset();
            rejecting_ = false;
            Q_EMIT changed();
            Q_EMIT rowsChanged();
        }
        // Rethrown in both cases, so the caller still learns of the failure.
        throw;
    }
}

// Keeps the selection while its request is still among the shown rows, so a reload does not move
// the user. Otherwise the first row takes over, or nothing when there are no rows.
void RequestsDeskModel::reselect()
{
    const J::Array shown = items();
    if (selectedId_) {
        for (const J &r : shown)
            if (r.id() == *selectedId_)
                return;
    }
    selectedId_ = shown.isEmpty() ? std::nullopt : std::optional<QString>(shown.first().id());
}

QCoro::Task<> RequestsDeskModel::loadShops(std::weak_ptr<PageModel> page)
{
    auto self = std::static_pointer_cast<RequestsDeskModel>(page.lock());
    auto client = self ? self->api() : nullptr;
    // The strong pointer must go before the co_await: left in the coroutine frame, it would keep a
    // closed page alive until the reply came.
    self.reset();
    if (!client)
        co_return;
    J::Array shops;
    try {
        auto getting = client->get(QStringLiteral("api/setup"));
        shops = (co_await getting)["shops"].arr();
    } catch (...) {
        // Without the list there is simply no shop to choose.
    }
    // Locked again because the page may have gone during the wait; the result is then dropped. A
    // failed load stores an empty list, for which shopOptions() offers nothing.
    if (auto back = std::static_pointer_cast<RequestsDeskModel>(page.lock())) {
        back->shops_ = shops;
        Q_EMIT back->changed();
    }
}

void RequestsDeskModel::setStatus(const QString &status)
{
    // Choosing the current tab again causes no reload. Otherwise changed() goes out before the
    // load, so the tab moves at once while the old rows stay until the reply.
    if (status_ == status)
        return;
    status_ = status;
    Q_EMIT changed();
    load();
}

// Follows setStatus(); an empty key is the chip for all types.
void RequestsDeskModel::setType(const QString &type)
{
    if (type_ == type)
        return;
    type_ = type;
    Q_EMIT changed();
    load();
}

void RequestsDeskModel::setShopId(const QString &shopId)
{
    if (shopId_ == shopId)
        return;
    shopId_ = shopId;
    Q_EMIT changed();
    load();
}

// The name filters the reply already held, so no load is needed. selectedId_ is left alone, and
// selected() copes when the filter hides it.
void RequestsDeskModel::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    Q_EMIT changed();
    Q_EMIT rowsChanged();
}

// --- the reply ---

J::Array RequestsDeskModel::items() const
{
    if (!desk_)
        return {};
    const J::Array all = (*desk_)["items"].arr();
    // Blanks around the query are ignored, and a query of blanks alone shows the full list. The
    // match is a case-sensitive part of the employee's name.
    const QString q = trimBlanks(query_);
    if (q.isEmpty())
        return all;
    J::Array out;
    for (const J &r : all)
        if (r["employeeName"].str().contains(q, Qt::CaseSensitive))
            out.append(r);
    return out;
}

// When the name filter hides the chosen request, the first shown row stands in without changing
// selectedId_. If request 7 is chosen and a query hides it, the panel shows the first match;
// clearing the query brings 7 back, unless a reload has reselected in between.
std::optional<J> RequestsDeskModel::selected() const
{
    const J::Array shown = items();
    if (shown.isEmpty())
        return std::nullopt;
    if (selectedId_)
        for (const J &r : shown)
            if (r.id() == *selectedId_)
                return r;
    return shown.first();
}

// The counts come from the reply, so typing a name does not change them; without a reply they are
// 0.
qint64 RequestsDeskModel::count(const QString &type) const
{
    return desk_ ? (*desk_)["typeCounts"][type].integer() : 0;
}

// Any other status, the empty one included, reads as the full list.
QString RequestsDeskModel::listTitle() const
{
    if (status_ == QLatin1String("mine"))
        return QStringLiteral("بانتظار قرارك");
    if (status_ == QLatin1String("pending"))
        return QStringLiteral("كل المعلّقة");
    if (status_ == QLatin1String("done"))
        return QStringLiteral("المنتهية");
    return QStringLiteral("كل الطلبات");
}

// --- rules ---

bool RequestsDeskModel::canAssign() const
{
    return permissions().contains(QStringLiteral("requests.approve"));
}

bool RequestsDeskModel::canAdvances() const
{
    const QStringList rights = permissions();
    return rights.contains(QStringLiteral("advances.manage")) || rights.contains(QStringLiteral("requests.approve"));
}

bool RequestsDeskModel::isForMe(const J &r) const
{
    if (r["status"].str() != QLatin1String("Pending"))
        return false;
    // An assignment sent from the desk waits for the employee, never for a desk decision.
    if (!r["assignedBy"].str().isEmpty())
        return false;
    const J user = shell_ ? shell_->user() : J();
    // Nobody decides their own request.
    if (r["employeeId"].str() == user["employeeId"].str())
        return false;
    // The party waited for decides which right is needed. Finance also requires a user without a
    // shopId, so someone tied to a shop gets no finance decision even with advances.manage. Any
    // other party ends in false.
    const QString waiting = r["waitingFor"].str();
    const QStringList rights = permissions();
    if (waiting == QLatin1String("shop_manager"))
        return rights.contains(QStringLiteral("requests.approve"));
    if (waiting == QLatin1String("finance"))
        return rights.contains(QStringLiteral("advances.manage")) && user["shopId"].str().isEmpty();
    return false;
}

bool RequestsDeskModel::canConfirmReturn(const J &r) const
{
    // True between the two stamps: the return has been requested and is not yet recorded as done.
    return r["type"].str() == QLatin1String("custody") && !r["returnRequestedAt"].str().isEmpty()
           && r["returnedAt"].str().isEmpty() && canAdvances();
}

// --- selection and the reject box ---

void RequestsDeskModel::select(const J &r)
{
    // A reason typed for one request must not go out with another, so a new selection closes the
    // box and empties it. The rows themselves stay the same, hence no rowsChanged().
    selectedId_ = r.id();
    rejecting_ = false;
    rejectReason_.clear();
    Q_EMIT changed();
}

// Closing the box leaves the typed reason in place, so opening it again on the same request shows
// it.
void RequestsDeskModel::setRejecting(bool on)
{
    if (rejecting_ == on)
        return;
    rejecting_ = on;
    Q_EMIT changed();
}

void RequestsDeskModel::setRejectReason(const QString &text)
{
    if (rejectReason_ == text)
        return;
    rejectReason_ = text;
    Q_EMIT changed();
}

// --- decisions ---

void RequestsDeskModel::decide(const J &r, bool approve)
{
    if (isBusy())
        return;
    std::optional<QString> note;
    if (!approve) {
        // A rejection needs a reason, and the test follows the trimming, so blanks alone are
        // refused before anything is sent. For an approval the note has no value and goes out as
        // null.
        note = trimBlanks(rejectReason_);
        if (note->isEmpty()) {
            setError(QStringLiteral("اكتب سبب الرفض."));
            return;
        }
    }
    // The lambda holds its own request and note, because the selection and the reject box can
    // change while the work runs.
    run([this, r, approve, note] { return deciding(r, approve, note); });
}

QCoro::Task<> RequestsDeskModel::deciding(J r, bool approve, std::optional<QString> note)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const QString id = r.id();
    const QString path = QStringLiteral("api/approvals/request/") + API::seg(id) + u'/' + (approve ? approveWord : rejectWord);
    // Remembered before the post, because the read-back recognises an approval by a change of this
    // value. If a shop manager approves and the request moves on to finance, it is still Pending,
    // but "finance" differs from "shop_manager", so the approval counts as made.
    const QString waiting = r["waitingFor"].str();
    // A decision refused or lost is read back: a request that left the state it was decided in
    // (approved, moved on to its next party, or rejected) was decided.
    auto changing = Write::change(
        [client, path, note]() { return client->post(path, Body{{QStringLiteral("note"), note ? Body(*note) : Body(nullptr)}}); },
        [client, id, approve, waiting]() -> QCoro::Task<bool> {
            // Status and type are left empty instead of using the desk's filters, since a decided
            // request may have left the tab it was decided in.
            auto listing = client->get(QStringLiteral("api/requests/desk?status=&type="));
            const J list = co_await listing;
            for (const J &item : list["items"].arr()) {
                if (item.id() != id)
                    continue;
                const QString status = item["status"].str();
                if (!approve)
                    co_return status == QLatin1String("Rejected");
                co_return status == QLatin1String("Approved")
                    || (status == QLatin1String("Pending") && item["waitingFor"].str() != waiting);
            }
            // A request that is not in the list proves nothing, so the decision is not taken as
            // made.
            co_return false;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    // If the change fails, the exception leaves from here: no toast appears and the typed reason
    // is kept.
    co_await changing;
    toast_ = Bidi::rtl((approve ? QStringLiteral("اعتُمد طلب ") : QStringLiteral("رُفض طلب ")) + Bidi::part(r["typeLabel"].str())
                       + QStringLiteral(" لـ") + Bidi::part(r["employeeName"].str()));
    rejecting_ = false;
    rejectReason_.clear();
    Q_EMIT changed();
    // Awaited here, so the shell's review count is refreshed after the desk has been reloaded.
    co_await fetch();
    if (shell_)
        shell_->refreshReviewCount();
}

void RequestsDeskModel::confirmReturn(const J &r)
{
    if (isBusy())
        return;
    run([this, r] { return confirming(r); });
}

QCoro::Task<> RequestsDeskModel::confirming(J r)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const QString id = r.id();
    auto changing = Write::change(
        [client, id]() { return client->post(QStringLiteral("api/requests/") + API::seg(id) + QStringLiteral("/return/confirm")); },
        [client, id]() -> QCoro::Task<bool> {
            // The read-back asks for custody requests without a status filter; a filled returnedAt
            // is the proof that the confirmation was recorded.
            auto listing = client->get(QStringLiteral("api/requests/desk?status=&type=custody"));
            const J list = co_await listing;
            for (const J &item : list["items"].arr())
                if (item.id() == id)
                    co_return !item["returnedAt"].str().isEmpty();
            co_return false;
        },
        Write::Noun{QStringLiteral("التأكيد"), false});
    co_await changing;
    toast_ = Bidi::rtl(QStringLiteral("أُكّد استلام عهدة ") + Bidi::part(r["employeeName"].str()));
    Q_EMIT changed();
    // The reload fetches the item's new state; once returnedAt is filled, canConfirmReturn() no
    // longer offers the action.
    load();
}

void RequestsDeskModel::openAttachment(const J &r)
{
    auto client = api();
    if (!client)
        return;
    const QString path = QStringLiteral("api/requests/") + API::seg(r.id()) + QStringLiteral("/attachment");
    const QString name = QStringLiteral("مرفق-") + r["typeLabel"].str() + u'-' + r["employeeName"].str();
    // The lambda holds the client and both texts by value and does not capture the page.
    run([client, path, name] { return Attachment::open(client, path, name); });
}

// --- assignments ---

void RequestsDeskModel::setAssigning(bool on)
{
    // The early return on an equal value, here and in the setters below, keeps a control bound in
    // both directions from triggering itself again.
    if (assigning_ == on)
        return;
    assigning_ = on;
    Q_EMIT changed();
}

void RequestsDeskModel::setAssignEmployee(const QString &id)
{
    if (assignEmployee_ == id)
        return;
    assignEmployee_ = id;
    Q_EMIT changed();
}

void RequestsDeskModel::setAssignTitle(const QString &text)
{
    if (assignTitle_ == text)
        return;
    assignTitle_ = text;
    Q_EMIT changed();
}

void RequestsDeskModel::setAssignNote(const QString &text)
{
    if (assignNote_ == text)
        return;
    assignNote_ = text;
    Q_EMIT changed();
}

// Switching the due time off keeps assignDue_, so switching it on again brings back the same time;
// sendAssign() sends null while it is off.
void RequestsDeskModel::setAssignHasDue(bool on)
{
    if (assignHasDue_ == on)
        return;
    assignHasDue_ = on;
    Q_EMIT changed();
}

void RequestsDeskModel::setAssignDue(const QDateTime &due)
{
    if (assignDue_ == due)
        return;
    assignDue_ = due;
    Q_EMIT changed();
}

void RequestsDeskModel::openAssign()
{
    // An emptied sheet is another assignment: a key of its own, and the note when the last one's
    // outcome is unknown, so that it is not sent twice.
    const QString earlier = assignment_.newForm();
    // A text from newForm() is shown as a notice in the fresh sheet; an empty one clears an older
    // error.
    assignError_ = earlier.isEmpty() ? std::nullopt : std::optional<QString>(earlier);
    assignTitle_.clear();
    assignNote_.clear();
    // The due switch is cleared with the title and note, while the chosen employee and the due
    // time stay from the last use.
    assignHasDue_ = false;
    assigning_ = true;
    Q_EMIT changed();
    // The employees are fetched when the sheet first needs them and then kept. A list that is
    // still empty, for instance after a failed load, is asked for again at the next opening.
    if (employees_.isEmpty())
        loadEmployees(weak_from_this());
}

QCoro::Task<> RequestsDeskModel::loadEmployees(std::weak_ptr<PageModel> page)
{
    // As in loadShops(), the strong pointer lives just long enough to get the client, and the page
    // is looked up again after the wait.
    auto self = std::static_pointer_cast<RequestsDeskModel>(page.lock());
    auto client = self ? self->api() : nullptr;
    self.reset();
    if (!client)
        co_return;
    J::Array list;
    try {
        auto getting = client->get(QStringLiteral("api/employees"));
        list = (co_await getting).arr();
    } catch (...) {
        // Without the list the sheet has no one to choose, and says so when sent.
    }
    if (auto back = std::static_pointer_cast<RequestsDeskModel>(page.lock())) {
        back->employees_ = list;
        // The first employee becomes the default only when nobody is chosen, so an earlier choice
        // is not overwritten.
        if (back->assignEmployee_.isEmpty() && !list.isEmpty())
            back->assignEmployee_ = list.first().id();
        Q_EMIT back->changed();
    }
}

namespace {

// Whether the assignment a reply names is the one `sent` asked for. A reply that does not show it
// (only "employeeName" is promised) does not tell: the first try is then the likely one.
// How an assignment shows what the sheet sent: its title, employee and note as sent, its due
// time as the same moment in whatever spelling the server gives it.
QList<Write::Shown> assignmentShows()
{
    // Brings a due time to one spelling, ISO text in UTC, so that equal moments compare equal:
    // 10:00 at +03:00 becomes 07:00Z. A null and an unreadable value both give an empty J.
    const auto due = [](const J &v) {
        const QDateTime at = v.isNull() ? QDateTime() : Fmt::isoDate(v.str()).value_or(QDateTime());
        return at.isValid() ? J(at.toUTC().toString(Qt::ISODate)) : J();
    };
    Write::Shown dueAt = Write::Shown::echo(QStringLiteral("dueAt"));
    dueAt.read = [due](const J &record) -> std::optional<J> {
        // A record without the field gives no value, which differs from a field that is present
        // but null: the first does not tell the due time, the second says that there is none.
        if (!record.has(QStringLiteral("dueAt")))
            return std::nullopt;
        return due(record["dueAt"]);
    };
    // The same function serves read and shape, so both produce the same spelling.
    dueAt.shape = due;
    dueAt.exact = false;
    return {Write::Shown::echo(QStringLiteral("title")), Write::Shown::echo(QStringLiteral("employeeId")),
            Write::Shown::echo(QStringLiteral("note")), dueAt};
}

} // namespace

void RequestsDeskModel::sendAssign()
{
    // sending_ guards the sheet apart from isBusy(), so a second press is dropped while an
    // assignment is on its way, whatever the desk itself is loading.
    if (sending_)
        return;
    if (assignEmployee_.isEmpty()) {
        assignError_ = QStringLiteral("اختر الموظف.");
        Q_EMIT changed();
        return;
    }
    const QString title = trimBlanks(assignTitle_);
    if (title.isEmpty()) {
        assignError_ = QStringLiteral("اكتب ما المطلوب.");
        Q_EMIT changed();
        return;
    }
    // A due time or note that was not given goes out as an explicit null. The due time is
    // converted to UTC, so its meaning does not depend on the user's time zone.
    const Body due = assignHasDue_ ? Body(assignDue_.toUTC().toString(Qt::ISODate)) : Body(nullptr);
    const Body note = assignNote_.isEmpty() ? Body(nullptr) : Body(assignNote_);
    Body body{{QStringLiteral("employeeId"), assignEmployee_}, {QStringLiteral("title"), title}, {QStringLiteral("note"), note},
              {QStringLiteral("dueAt"), due}};
    // While the last try's outcome is unknown the key stays, whatever was corrected since: the
    // server may hold that try, and no assignment can be looked up or changed afterwards.
    sending_ = true;
    Q_EMIT changed();
    // The coroutine takes over the body, because this function returns while the request may still
    // be out.
    assign(weak_from_this(), std::move(body));
}

QCoro::Task<> RequestsDeskModel::assign(std::weak_ptr<PageModel> page, Body body)
{
    auto self = std::static_pointer_cast<RequestsDeskModel>(page.lock());
    auto client = self ? self->api() : nullptr;
    // When the page is there but the client is not, the flag must be cleared, or sendAssign()
    // would refuse from then on.
    if (!client) {
        if (self) {
            self->sending_ = false;
            Q_EMIT self->changed();
        }
        co_return;
    }
    // The page stays while its assignment is on its way: the record must reach the desk.
    std::optional<J> made;
    std::optional<QString> failure;
    try {
        WriteOnce::Lookup lookup;
        lookup.shown = assignmentShows();
        // The reply is read for the employee's name.
        auto creating = self->assignment_.create(client, QStringLiteral("api/requests/assign"), body, lookup, {},
                                                 [](const J &r) { return r.kind() == J::Kind::Obj && r.has(QStringLiteral("employeeName")); });
        made = co_await creating;
    } catch (const APIError &e) {
        // sendAssign() does not await this coroutine, so failures are caught here and become a
        // text for the sheet; an APIError brings its own message.
        failure = e.message;
    } catch (...) {
        failure = QStringLiteral("تعذّر إرسال التكليف.");
    }
    self->sending_ = false;
    // The sheet stays open with its fields, so the user can correct them and send again.
    if (failure) {
        self->assignError_ = failure;
        Q_EMIT self->changed();
        co_return;
    }
    if (self->assignment_.firstKept() || self->assignment_.unsureKept()) {
        // The server held the try whose reply was lost, or nothing tells which: the sheet stays
        // with the correction, which it may not hold, and the desk shows the assignment.
        const QString to = QStringLiteral("إلى ") + Bidi::part((*made)["employeeName"].str());
        self->assignError_ = Bidi::rtl(self->assignment_.firstKept()
                                           ? Write::firstSentText(self->assignment_.noun(), to)
                                           : Write::unsureText(self->assignment_.noun(), to,
                                                               QStringLiteral("تجده في الطلبات المعلّقة.")));
        Q_EMIT self->changed();
        self->load();
        co_return;
    }
    // Reached only when the assignment went through and is known to be the one just sent. The
    // sheet closes, and the reload brings the assignment to the desk if the current filters
    // include it.
    self->assigning_ = false;
    self->assignError_.reset();
    self->toast_ = Bidi::rtl(QStringLiteral("أُرسل التكليف إلى ") + Bidi::part((*made)["employeeName"].str())
                             + QStringLiteral("، ويصله على هاتفه"));
    Q_EMIT self->changed();
    self->load();
}

// --- the screen's texts ---

QString RequestsDeskModel::mineTitle() const
{
    // The number is the reply's waitingForMe and not a count of rows, so the name filter does not
    // change it. At zero, or without a reply, the title stands bare.
    const qint64 n = desk_ ? (*desk_)["waitingForMe"].integer() : 0;
    return n > 0 ? Bidi::rtl(QStringLiteral("بانتظاري ") + Bidi::ltr(QString::number(n))) : QStringLiteral("بانتظاري");
}

QVariantList RequestsDeskModel::typeChips() const
{
    // The first chip has an empty key, which stands for no type filter, and carries the reply's
    // pending total. The rest follow the order of ReqType::all().
    QVariantList out{QVariantMap{{QStringLiteral("key"), QString()},
                                 {QStringLiteral("label"), QStringLiteral("الكل")},
                                 {QStringLiteral("icon"), QStringLiteral("layers")},
                                 {QStringLiteral("count"), QString::number(desk_ ? (*desk_)["pending"].integer() : 0)}}};
    for (const ReqType::Row &row : ReqType::all())
        out.append(QVariantMap{{QStringLiteral("key"), row.key},
                               {QStringLiteral("label"), row.label},
                               {QStringLiteral("icon"), row.icon},
                               {QStringLiteral("count"), QString::number(count(row.key))}});
    return out;
}

QVariantList RequestsDeskModel::shopOptions() const
{
    // While no shops are held there are no options at all. Otherwise the first pair has an empty
    // id for all shops, and deskPath() then leaves the parameter out.
    if (shops_.isEmpty())
        return {};
    QVariantList out{QVariantList{QString(), QStringLiteral("كل المحلات")}};
    for (const J &shop : shops_)
        out.append(QVariant(QVariantList{shop.id(), shop["name"].str()}));
    return out;
}

QVariantList RequestsDeskModel::rowList() const
{
    QVariantList out;
    // The rows come from items(), as do rowCount() and selected(), so the three follow the same
    // name filter.
    for (const J &r : items()) {
        const ReqType::Stage stage = ReqType::stage(r);
        const auto at = Fmt::isoDate(r["createdAt"].str());
        out.append(QVariantMap{
            {QStringLiteral("id"), r.id()},
            {QStringLiteral("initials"), Fmt::initials(r["employeeName"].str())},
            {QStringLiteral("name"), r["employeeName"].str()},
            {QStringLiteral("who"), RequestDetail::who(r)},
            {QStringLiteral("type"), r["type"].str()},
            {QStringLiteral("typeLabel"), r["typeLabel"].str()},
            {QStringLiteral("details"), ReqType::details(r)},
            {QStringLiteral("date"), QString(Bidi::RLM) + (at ? Bidi::ltr(Fmt::out(*at, QStringLiteral("dd/MM · HH:mm"))) : QStringLiteral("—"))},
            {QStringLiteral("stage"), stage.text},
            {QStringLiteral("stageColor"), stage.color},
        });
    }
    return out;
}

// Takes the id from selected() and not from selectedId_, so the marked row matches the panel when
// the chosen request is filtered out.
QString RequestsDeskModel::currentId() const
{
    const std::optional<J> chosen = selected();
    return chosen ? chosen->id() : QString();
}

QString RequestsDeskModel::rowCount() const
{
    // The brackets are isolated together with the number, since they would be mirrored in
    // right-to-left text.
    return Bidi::ltr(QStringLiteral("(") + QString::number(items().size()) + QStringLiteral(")"));
}

QVariantMap RequestsDeskModel::detail() const
{
    // Nothing is selected when there is no reply, when the reply is empty or when the name filter
    // matches nobody; the map is then empty.
    const std::optional<J> chosen = selected();
    if (!chosen)
        return {};
    const J &r = *chosen;
    const ReqType::Look look = ReqType::meta(r["type"].str());
    const ReqType::Stage stage = ReqType::stage(r);
    QVariantList facts;
    for (const RequestDetail::Fact &f : RequestDetail::facts(r))
        facts.append(QVariantMap{{QStringLiteral("label"), f.label}, {QStringLiteral("value"), f.value}, {QStringLiteral("large"), f.large}});
    // The plan starts from the local date: near midnight at a month's end UTC can lie in another
    // month, which would shift the cells by one.
    const RequestDetail::Plan plan = RequestDetail::plan(r, Fmt::local(Clock::now()).date());
    QVariantList cells;
    for (const auto &c : plan.cells)
        cells.append(QVariantMap{{QStringLiteral("amount"), c.amount}, {QStringLiteral("month"), c.month}});
    QVariantList steps;
    for (const J &step : r["steps"].arr()) {
        // A step with a time shows it, or a dash when it cannot be read. Without a time the
        // current step reads as now, and other steps stay blank.
        const QString state = step["state"].str();
        const QString at = step["at"].str();
        const auto when = Fmt::isoDate(at);
        steps.append(QVariantMap{
            {QStringLiteral("state"), state},
            {QStringLiteral("label"), step["label"].str()},
            {QStringLiteral("by"), step["by"].str().isEmpty() ? QString() : Bidi::rtl(QStringLiteral("· ") + Bidi::part(step["by"].str()))},
            {QStringLiteral("at"), !at.isEmpty() ? (when ? Bidi::ltr(Fmt::out(*when, QStringLiteral("dd/MM HH:mm"))) : QStringLiteral("—"))
                                   : state == QLatin1String("current") ? QStringLiteral("الآن") : QString()},
        });
    }
    // One action area: the decision (or its reject box), else the return confirmation, else
    // whom a pending request waits for.
    QString actions;
    // The order sets the priority: rejecting_ matters only for a user who may decide, and a closed
    // request with nothing to confirm leaves actions empty.
    if (isForMe(r))
        actions = rejecting_ ? QStringLiteral("reject") : QStringLiteral("decide");
    else if (canConfirmReturn(r))
        actions = QStringLiteral("confirm");
    else if (r["status"].str() == QLatin1String("Pending"))
        actions = QStringLiteral("waiting");
    // The waiting text is filled whatever the state; actions tells whether it applies. For an
    // advance over 8 months, plan holds 6 cells and beyond reads +2.
    return {
        {QStringLiteral("id"), r.id()},
        {QStringLiteral("icon"), look.icon},
        {QStringLiteral("fg"), look.fg},
        {QStringLiteral("bg"), look.bg},
        {QStringLiteral("title"), RequestDetail::title(r)},
        {QStringLiteral("subtitle"), RequestDetail::subtitle(r)},
        {QStringLiteral("stage"), RequestDetail::stageChip(r)},
        {QStringLiteral("stageColor"), stage.color},
        {QStringLiteral("facts"), facts},
        {QStringLiteral("initials"), Fmt::initials(r["employeeName"].str())},
        {QStringLiteral("name"), r["employeeName"].str()},
        {QStringLiteral("who"), RequestDetail::who(r)},
        {QStringLiteral("plan"), cells},
        {QStringLiteral("beyond"), plan.beyond > 0 ? Bidi::ltr(QStringLiteral("+") + QString::number(plan.beyond)) : QString()},
        {QStringLiteral("evidence"), r["evidence"].str()},
        {QStringLiteral("rejectReason"), r["rejectReason"].str()},
        {QStringLiteral("steps"), steps},
        {QStringLiteral("attachment"), !r["attachmentFileId"].str().isEmpty()},
        {QStringLiteral("actions"), actions},
        {QStringLiteral("waiting"), RequestDetail::waitingLine(r)},
    };
}

QVariantList RequestsDeskModel::employeeOptions() const
{
    QVariantList out;
    for (const J &e : employees_) {
        // The shop after the name helps to tell namesakes apart; an employee without a shop is
        // listed by name alone.
        const QString shop = e["shopName"].str();
        out.append(QVariant(QVariantList{e.id(), shop.isEmpty() ? e["fullName"].str() : Bidi::line({e["fullName"].str(), shop})}));
    }
    return out;
}

// --- the screen's actions ---

void RequestsDeskModel::selectRow(const QString &id)
{
    // The id is looked up among the shown rows, so one that has left the list since it was drawn
    // is ignored.
    for (const J &r : items())
        if (r.id() == id)
            return select(r);
}

void RequestsDeskModel::decideSelected(bool approve)
{
    // Acts on the request the panel shows, even when it stands in for a selection hidden by the
    // name filter.
    if (const auto r = selected())
        decide(*r, approve);
}

void RequestsDeskModel::confirmSelected()
{
    // Follows the panel's request in the same way; with no rows nothing happens.
    if (const auto r = selected())
        confirmReturn(*r);
}

void RequestsDeskModel::openSelectedAttachment()
{
    if (const auto r = selected())
        openAttachment(*r);
}

void RequestsDeskModel::openAdvances()
{
    if (shell_)
        shell_->navigate(QStringLiteral("advances"));
}
