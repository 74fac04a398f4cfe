/*
 * Lists staff requests by status and type, turns them into display texts, and sends the approval
 * or rejection of one of them. A single reply feeds the whole page: fetch() keeps it in data_ for
 * the figures and balances and its items in items_ for the rows, then signals both. Changing a
 * filter loads again, and a decision ends with a fetch so that rows and figures follow the server.
 * Rows are addressed by their place in items_, so rows() must keep that order for decideAt().
 */
#include "LeaveModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Body.h"
#include "Cancel.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "Write.h"

LeaveModel::LeaveModel(ShellModel *shell) : shell_(shell)
{
    // The busy flag reaches the screen's "empty" note.
    connect(this, &PageModel::isBusyChanged, this, &LeaveModel::emptyChanged);
    // Code that alters items_ needs to emit only rowsChanged; the empty note follows from it.
    connect(this, &LeaveModel::rowsChanged, this, &LeaveModel::emptyChanged);
}

LeaveModel::~LeaveModel() = default;

QUrl LeaveModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Leave/LeaveView.qml"));
}

void LeaveModel::start()
{
    load();
}

// --- texts ---

QString LeaveModel::icon(const J &r)
{
    const QString type = r["type"].str();
    if (type == QLatin1String("leave"))
        return QStringLiteral("calendar-days");
    if (type == QLatin1String("manual_attendance"))
        return QStringLiteral("fingerprint");
    if (type == QLatin1String("exit"))
        return QStringLiteral("clock");
    // Any type not named above, including an unknown one, gets the phone icon.
    return QStringLiteral("phone");
}

// Leave reads as a span with its number of days; other types read as a date with an optional time
// and length.
QString LeaveModel::when(const J &r)
{
    if (r["type"].str() == QLatin1String("leave")) {
        // A leave without an end date uses its start date for both ends of the span.
        const QString end = !r["endDate"].str().isEmpty() ? r["endDate"].str() : r["date"].str();
        return Bidi::rtl(Bidi::ltr(Fmt::date(r["date"].opt())) + QStringLiteral(" ← ") + Bidi::ltr(Fmt::date(end))
                         + QStringLiteral(" · ") + Bidi::ltr(r["days"].str()) + QStringLiteral(" أيام"));
    }
    QStringList parts{Bidi::ltr(Fmt::date(r["date"].opt()))};
    if (!r["time"].str().isEmpty())
        parts.append(Bidi::ltr(r["time"].str()));
    // The test is for presence, not for a positive number, so a length of 0 minutes is still
    // shown.
    if (r.has(QStringLiteral("minutes")) && !r["minutes"].isNull())
        parts.append(Bidi::rtl(Bidi::ltr(QString::number(r["minutes"].integer())) + QStringLiteral(" دقيقة")));
    return Bidi::line(parts);
}

QString LeaveModel::meta(const J &r)
{
    return Bidi::line({r["shopName"].str(), r["reason"].str(), r["note"].str()});
}

QString LeaveModel::decided(const J &r)
{
    // A named decider takes precedence. Without one the line tells when the request was sent, or a
    // dash if that time cannot be read.
    if (!r["decidedBy"].str().isEmpty())
        return Bidi::rtl(QStringLiteral("قرّر: ") + Bidi::part(r["decidedBy"].str()));
    const auto at = Fmt::isoDate(r["createdAt"].str());
    return Bidi::rtl(QStringLiteral("أُرسل ") + Bidi::ltr(at ? Fmt::out(*at, QStringLiteral("dd/MM HH:mm")) : QStringLiteral("—")));
}

// --- loading ---

QString LeaveModel::listPath() const
{
    // "All" is a value of the screen only and is sent as an empty status. With "All" and type
    // "leave" the query ends in status=&type=leave.
    return QStringLiteral("api/staff/requests?status=") + API::q(filter_ == QLatin1String("All") ? QString() : filter_)
           + QStringLiteral("&type=") + API::q(type_);
}

// Does not check the busy flag, unlike decide(): a filter changed during a load must start its own
// load at once.
void LeaveModel::load()
{
    run([this] { return fetch(); });
}

QCoro::Task<> LeaveModel::fetch()
{
    // A quick change of filter, or a decision's reload, overlaps loads: only the newest shows.
    const qint64 token = latest->next();
    auto client = shell_ && shell_->app ? shell_->app->api : nullptr;
    if (!client)
        throw Cancelled();
    // Taken before the wait, as filter_ and type_ may change during it. It names the filters this
    // reply belongs to, for example "Pending|leave".
    const QString key = filter_ + u'|' + type_;
    try {
        auto getting = latest->newest(token, client->get(listPath()));
        const std::optional<J> reply = co_await getting;
        // No value means a newer load has taken over, so this one leaves without touching the held
        // reply.
        if (!reply)
            co_return;
        data_ = reply;
        items_ = (*reply)["items"].arr();
        heldKey_ = key;
        Q_EMIT changed();
        Q_EMIT rowsChanged();
    } catch (const APIError &) {
        // Another filter's requests must not stand under the new one.
        if (heldKey_ != key && (data_ || !items_.isEmpty())) {
            // Reached only when the held rows belong to other filters. A failed reload of the same
            // filters keeps its rows on screen.
            data_.reset();
            items_.clear();
            Q_EMIT changed();
            Q_EMIT rowsChanged();
        }
        // Passed on after the clearing, so the failure still reaches the caller.
        throw;
    }
}

void LeaveModel::setFilter(const QString &filter)
{
    // Setting the same value again must not cost another request.
    if (filter_ == filter)
        return;
    filter_ = filter;
    Q_EMIT changed();
    load();
}

void LeaveModel::setType(const QString &type)
{
    if (type_ == type)
        return;
    type_ = type;
    Q_EMIT changed();
    load();
}

// --- decisions ---

void LeaveModel::decide(const J &item, bool approve)
{
    // A decision made while the page is busy is dropped, not queued.
    if (isBusy())
        return;
    run([this, item, approve] { return deciding(item, approve); });
}

void LeaveModel::decideAt(int index, bool approve)
{
    // The index comes from the screen; one that no longer fits the list is ignored.
    if (index >= 0 && index < items_.size())
        decide(items_.at(index), approve);
}

// The item is a copy because it is read again after the waits, when another load may have replaced
// items_.
QCoro::Task<> LeaveModel::deciding(J item, bool approve)
{
    auto client = shell_ && shell_->app ? shell_->app->api : nullptr;
    if (!client)
        throw Cancelled();
    const QString id = item.id();
    const QString path = QStringLiteral("api/approvals/request/") + API::seg(id) + u'/'
                         + (approve ? QStringLiteral("approve") : QStringLiteral("reject"));
    const QString asked = approve ? QStringLiteral("Approved") : QStringLiteral("Rejected");
    // A decision refused or lost is read back: when the server holds the asked status it was made.
    auto changing = Write::change(
        [client, path]() { return client->post(path, Body::object()); },
        [client, id, asked]() -> QCoro::Task<bool> {
            // Asks without status or type, since a decided request may no longer match the filter
            // on screen. A request missing from the list counts as not decided.
            auto listing = client->get(QStringLiteral("api/staff/requests?status=&type="));
            const J list = co_await listing;
            for (const J &r : list["items"].arr())
                if (r.id() == id)
                    co_return r["status"].str() == asked;
            co_return false;
        },
        Write::Noun{QStringLiteral("القرار"), false});
    // If this throws, neither the toast nor the reload below takes place.
    co_await changing;
    const QString name = Bidi::part(item["employeeName"].str());
    if (approve) {
        QString text = QStringLiteral("اعتُمد طلب ") + name;
        if (item["type"].str() == QLatin1String("leave"))
            text += QStringLiteral(" وخُصمت ") + Bidi::ltr(item["days"].str()) + QStringLiteral(" أيام من رصيده");
        toast_ = Bidi::rtl(text);
    } else {
        toast_ = Bidi::rtl(QStringLiteral("رُفض طلب ") + name);
    }
    // Signalled before the reload, so the toast does not wait for it or depend on its success.
    Q_EMIT changed();
    co_await fetch();
}

// --- derived ---

bool LeaveModel::canApprove() const
{
    auto client = shell_ && shell_->app ? shell_->app->api : nullptr;
    // Without a client or a signed-in user nobody may approve.
    if (!client || !client->user)
        return false;
    return (*client->user)["permissions"].strings().contains(QStringLiteral("requests.approve"));
}

QString LeaveModel::figure(const char *key) const
{
    return data_ ? (*data_)[key].str() : QString();
}

QString LeaveModel::pending() const { return figure("pending"); }
QString LeaveModel::onLeaveToday() const { return figure("onLeaveToday"); }
QString LeaveModel::approvedMonth() const { return figure("approvedMonth"); }

QVariantList LeaveModel::rows() const
{
    // Asked once for the whole list, as the permission does not vary by row. Only a pending
    // request seen by an approver offers the decision.
    const bool approver = canApprove();
    QVariantList out;
    for (const J &r : items_) {
        out.append(QVariantMap{
            {QStringLiteral("id"), r.id()},
            {QStringLiteral("icon"), icon(r)},
            {QStringLiteral("title"), Bidi::line({r["typeLabel"].str(), r["employeeName"].str()})},
            {QStringLiteral("status"), r["status"].str()},
            {QStringLiteral("when"), when(r)},
            {QStringLiteral("meta"), Bidi::rtl(meta(r) + QStringLiteral("  ·  ") + decided(r))},
            {QStringLiteral("decides"), approver && r["status"].str() == QLatin1String("Pending")},
        });
    }
    return out;
}

QVariantList LeaveModel::balanceRows() const
{
    QVariantList out;
    // The balances come with the listing reply, so there are none before the first one or after a
    // failed change of filter.
    if (!data_)
        return out;
    for (const J &b : (*data_)["balances"].arr()) {
        out.append(QVariantMap{
            {QStringLiteral("fullName"), b["fullName"].str()},
            {QStringLiteral("sub"), Bidi::rtl(Bidi::part(b["shopName"].str()) + QStringLiteral(" · أخذ ")
                                              + Bidi::ltr(b["takenYear"].str()) + QStringLiteral(" يوماً"))},
            {QStringLiteral("balance"), Fmt::whole(b["balance"].num())},
        });
    }
    return out;
}
