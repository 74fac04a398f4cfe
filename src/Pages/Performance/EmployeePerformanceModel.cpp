/*
 * Gathers what one employee's performance page shows: the period's figures, an activity log cut
 * into days, and the employee record behind two app settings. A change of employee or period
 * reloads all of it, while a change of group reloads the log alone. Replies are kept as raw JSON
 * in perf_, activity_ and employee_, and the functions at the end turn them into lists and maps
 * for the view each time they are called; changed() announces new data. Requests overlap freely,
 * so a result is applied after checking that its token, or the employee id it was asked for, is
 * still the current one.
 */
#include "EmployeePerformanceModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Body.h"
#include "Figures.h"
#include "Fmt.h"
#include "PerfPeriod.h"
#include "PerfScreen.h"
#include "ShellModel.h"
#include "WatchPeriod.h"
#include "Write.h"

#include <algorithm>

namespace {

// Shown in place of a figure that does not exist, and also the day key in days() for events
// without a readable date.
const QString dash = QStringLiteral("—");

// The order of the pairs is kept, and each becomes a two-element list of key and title.
QVariantList pairs(const QList<std::pair<QString, QString>> &list)
{
    QVariantList out;
    // The inner list is wrapped in a QVariant on purpose: appending a bare QVariantList would pick
    // the overload that joins lists and flatten the pairs into one run of strings.
    for (const auto &[key, title] : list)
        out.append(QVariant(QVariantList{key, title}));
    return out;
}

// The keys double as the group parameter of the activity request, except "all", which
// activityPath() leaves out. The list is built on the first call and lives until the program ends,
// so the returned reference stays valid.
const QList<std::pair<QString, QString>> &groups()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("all"), QStringLiteral("الكل")},
        {QStringLiteral("attendance"), QStringLiteral("الحضور")},
        {QStringLiteral("prices"), QStringLiteral("الأسعار")},
        {QStringLiteral("counts"), QStringLiteral("الجرد")},
        {QStringLiteral("requests"), QStringLiteral("الطلبات")},
        {QStringLiteral("security"), QStringLiteral("الأمان")},
    };
    return list;
}

} // namespace

// Takes its arguments over and requests nothing here; the first load comes from start().
EmployeePerformanceModel::EmployeePerformanceModel(ShellModel *shell, QString employeeId, QString period, J::Array team)
    : shell_(shell), employeeId_(std::move(employeeId)), period_(std::move(period)), team_(std::move(team))
{
}

EmployeePerformanceModel::~EmployeePerformanceModel() = default;

QUrl EmployeePerformanceModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Performance/EmployeePerformanceView.qml"));
}

void EmployeePerformanceModel::start()
{
    load();
}

// Null as soon as the shell, its app or the client is missing, so callers must test it. The
// coroutines keep the returned pointer in a local, which holds the client alive while they are
// suspended.
std::shared_ptr<API> EmployeePerformanceModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        return nullptr;
    return shell_->app->api;
}

// Without a client or a user the list is empty, so every permission test built on it answers no.
QStringList EmployeePerformanceModel::permissions() const
{
    auto client = api();
    return client && client->user ? (*client->user)["permissions"].strings() : QStringList();
}

// Gives the icon, tint and background names for an event type, which dayGroups() copies into the
// row.
EmployeePerformanceModel::Look EmployeePerformanceModel::icon(const QString &type)
{
    static const QHash<QString, Look> table{
        {QStringLiteral("check_in"), {QStringLiteral("log-in"), QStringLiteral("ok"), QStringLiteral("okBg")}},
        {QStringLiteral("check_out"), {QStringLiteral("log-out"), QStringLiteral("ink2"), QStringLiteral("idleBg")}},
        {QStringLiteral("check_rejected"), {QStringLiteral("fingerprint"), QStringLiteral("late"), QStringLiteral("lateBg")}},
        {QStringLiteral("left_area"), {QStringLiteral("map-pin-off"), QStringLiteral("part"), QStringLiteral("partBg")}},
        {QStringLiteral("mission"), {QStringLiteral("briefcase"), QStringLiteral("part"), QStringLiteral("partBg")}},
        {QStringLiteral("returned"), {QStringLiteral("corner-down-left"), QStringLiteral("ok"), QStringLiteral("okBg")}},
        {QStringLiteral("price_view"), {QStringLiteral("tag"), QStringLiteral("primary"), QStringLiteral("blue100")}},
        {QStringLiteral("price_denied"), {QStringLiteral("lock"), QStringLiteral("late"), QStringLiteral("lateBg")}},
        {QStringLiteral("count"), {QStringLiteral("clipboard-check"), QStringLiteral("violet"), QStringLiteral("violetBg")}},
        {QStringLiteral("count_report"), {QStringLiteral("clipboard-check"), QStringLiteral("violet"), QStringLiteral("violetBg")}},
        {QStringLiteral("request"), {QStringLiteral("send"), QStringLiteral("due"), QStringLiteral("dueBg")}},
        {QStringLiteral("screenshot"), {QStringLiteral("camera-off"), QStringLiteral("late"), QStringLiteral("lateBg")}},
        {QStringLiteral("mock_location"), {QStringLiteral("shield-alert"), QStringLiteral("late"), QStringLiteral("lateBg")}},
    };
    // A type the table does not know still gets a neutral look, so its event is drawn like the
    // others.
    return table.value(type, Look{QStringLiteral("activity"), QStringLiteral("muted"), QStringLiteral("idleBg")});
}

// --- choices ---

void EmployeePerformanceModel::setEmployeeId(const QString &id)
{
    // Setting the same id again must not drop the record or start another load.
    if (employeeId_ == id)
        return;
    employeeId_ = id;
    // The page now shows another employee: the shell knows it by that one.
    if (!record().isEmpty())
        setRecord(PageRecord::of(typeid(EmployeePerformanceModel).name(), employeeId_, period_, team_));
    // The record and the last confirmation are the former employee's: a switch must never
    // show them, nor write them, under the new id.
    employee_.reset();
    toast_.reset();
    // The signals go out after the record is cleared, so a view reading the settings now sees both
    // as off until the new record arrives.
    Q_EMIT employeeIdChanged();
    Q_EMIT changed();
    // The paths are built from employeeId_, so the load has to follow the assignment above.
    load();
}

void EmployeePerformanceModel::setPeriod(const QString &key)
{
    if (period_ == key)
        return;
    period_ = key;
    Q_EMIT periodChanged();
    // Both the figures and the log depend on the period, so everything is loaded again.
    load();
}

void EmployeePerformanceModel::setGroup(const QString &key)
{
    if (group_ == key)
        return;
    group_ = key;
    Q_EMIT groupChanged();
    // The group filters the log alone; the figures and the record stay as they are.
    loadActivity();
}

void EmployeePerformanceModel::back()
{
    if (shell_)
        shell_->back();
}

// --- loading ---

QString EmployeePerformanceModel::perfPath() const
{
    // A period with an empty query leaves off the question mark as well, so the path then ends
    // with the employee id.
    const QString q = WatchPeriod::query(period_);
    return QStringLiteral("api/performance/") + API::seg(employeeId_) + (q.isEmpty() ? QString() : u'?' + q);
}

QString EmployeePerformanceModel::activityPath() const
{
    // The log runs from the last Saturday, where the indicators take the server's own week.
    const auto [from, to] = PerfPeriod::range(period_);
    QString path = QStringLiteral("api/activity?employeeId=") + API::q(employeeId_) + QStringLiteral("&from=") + from
                   + QStringLiteral("&to=") + to;
    // "all" is expressed by sending no group at all; with "prices" chosen, the path gains a group
    // parameter of that name.
    if (group_ != QLatin1String("all"))
        path += QStringLiteral("&group=") + API::q(group_);
    return path;
}

void EmployeePerformanceModel::load()
{
    run([this] { return loading(); });
}

void EmployeePerformanceModel::loadActivity()
{
    run([this] { return activityLoading(); });
}

// Asks for the figures, then the log, then the employee list, and applies each as it arrives, so
// the figures can show while the rest is still on its way. The token is checked again after each
// wait, since a newer load may have begun while this one was suspended.
QCoro::Task<> EmployeePerformanceModel::loading()
{
    // A quick change of period or employee overlaps loads: only the newest applies its replies.
    const qint64 token = latest->next();
    // Kept because employeeId_ may change during the waits; it is compared again before the record
    // is taken.
    const QString id = employeeId_;
    auto client = api();
    if (!client)
        throw Cancelled();
    try {
        auto getting = client->get(perfPath());
        const J reply = co_await getting;
        if (!latest->isCurrent(token))
            co_return;
        perf_ = reply;
        Q_EMIT changed();
        // The result is ignored on purpose: a change of group can supersede this log request while
        // the load itself is still current, and the employee record must still be fetched.
        co_await fetchActivity();
        if (!latest->isCurrent(token))
            co_return;
        // Without this permission the list is not requested and employee_ keeps its value. While
        // that is empty, setApp() does nothing.
        if (!permissions().contains(QStringLiteral("employees.view")))
            co_return;
        // Declared outside the inner try so that its catch covers the request alone.
        J list;
        try {
            auto listing = client->get(QStringLiteral("api/employees"));
            list = co_await listing;
        } catch (const APIError &) {
            // The record is a help, not the page: its failure shows nothing.
            co_return;
        }
        if (!latest->isCurrent(token) || id != employeeId_)
            co_return;
        // Stays empty when the list does not hold the employee, which then clears employee_
        // instead of keeping an older record.
        std::optional<J> found;
        for (const J &e : list.arr()) {
            if (e.id() == employeeId_) {
                found = e;
                break;
            }
        }
        employee_ = found;
        Q_EMIT changed();
    } catch (const APIError &) {
        // The failure of an outdated load is turned into a cancellation, so its error is not
        // passed on while a newer load is running. A current load passes the original error on.
        if (!latest->isCurrent(token))
            throw Cancelled();
        throw;
    }
}

// Drops the bool of fetchActivity(), giving run() a task of the same type as loading().
QCoro::Task<> EmployeePerformanceModel::activityLoading()
{
    co_await fetchActivity();
}

// Used both by the full load and by a change of group. It counts its tokens in activityLatest_,
// apart from latest, so that picking a group outdates an earlier log request without cancelling
// the load around it. Returns true when the log was replaced.
QCoro::Task<bool> EmployeePerformanceModel::fetchActivity()
{
    const qint64 token = activityLatest_->next();
    auto client = api();
    if (!client)
        throw Cancelled();
    // The path is built before the wait, so the request carries the employee, period and group of
    // this moment.
    auto getting = activityLatest_->newest(token, client->get(activityPath()));
    const std::optional<J> reply = co_await getting;
    // No reply to apply: the log on screen stays untouched.
    if (!reply)
        co_return false;
    setActivity(reply->arr());
    co_return true;
}

// Stores the events and flattens their days into one list of rows for the timeline, a heading row
// followed by its events. Two events on one day and one on another make five rows: day, event,
// event, day, event.
void EmployeePerformanceModel::setActivity(J::Array events)
{
    // Must come first, because dayGroups() below reads activity_ through days().
    activity_ = std::move(events);
    QList<QVariantMap> rows;
    for (const QVariant &day : dayGroups()) {
        const QVariantMap d = day.toMap();
        rows.append({{QStringLiteral("kind"), QStringLiteral("day")}, {QStringLiteral("title"), d.value(QStringLiteral("title"))}});
        for (const QVariant &event : d.value(QStringLiteral("events")).toList()) {
            QVariantMap row = event.toMap();
            row.insert(QStringLiteral("kind"), QStringLiteral("event"));
            rows.append(row);
        }
    }
    timeline_.setRows(std::move(rows));
    Q_EMIT changed();
}

// --- derived ---

QList<std::pair<QString, J::Array>> EmployeePerformanceModel::days() const
{
    // Days stand in the order in which their first event appears, and events keep their order
    // within a day; nothing is sorted. Events dated the 3rd, the 2nd and the 3rd again give two
    // groups: the 3rd with two events, then the 2nd with one.
    QList<std::pair<QString, J::Array>> out;
    for (const J &event : activity_) {
        const QString at = event["at"].str();
        const auto when = at.isEmpty() ? std::nullopt : Fmt::isoDate(at);
        // Events with a missing or unreadable time share the dash as their key, so they form one
        // group instead of being lost.
        const QString key = when ? Fmt::out(*when, QStringLiteral("yyyy-MM-dd")) : dash;
        // A linear search over the groups so far keeps their order of appearance, which a map
        // keyed by date would not.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &day) { return day.first == key; });
        if (it == out.end())
            out.append({key, J::Array{event}});
        else
            it->second.append(event);
    }
    return out;
}

bool EmployeePerformanceModel::canEditApp() const
{
    // Either permission is enough.
    const QStringList p = permissions();
    return p.contains(QStringLiteral("shops.setup")) || p.contains(QStringLiteral("requests.approve"));
}

bool EmployeePerformanceModel::canScreenshots() const
{
    // Screenshots ask for more than the other setting: watch.prices on top of one of the two
    // editing permissions.
    return canEditApp() && permissions().contains(QStringLiteral("watch.prices"));
}

// --- settings ---

void EmployeePerformanceModel::setApp(std::optional<bool> screenshots, std::optional<bool> prices)
{
    // Only the shown employee's own record is written back, and one change at a time.
    if (!employee_ || employee_->id() != employeeId_ || isBusy())
        return;
    // This reference is good only within this call. What the coroutine needs later is copied
    // below, since employee_ may be replaced or cleared while the request runs.
    const J &e = *employee_;
    const QString warehouse = e["warehouseId"].str();
    // The body carries both settings, and the one not being changed is filled in from the record.
    // Allowing screenshots for someone who may already view prices therefore sends true for both.
    const J body(J::Object{
        {QStringLiteral("allowScreenshots"), J(screenshots.value_or(e["allowScreenshots"].boolean()))},
        {QStringLiteral("canViewPrices"), J(prices.value_or(e["canViewPrices"].boolean()))},
        {QStringLiteral("warehouseId"), warehouse.isEmpty() ? J() : J(warehouse)},
    });
    const QString id = employeeId_;
    const QString fullName = e["fullName"].str();
    run([this, id, body, fullName, screenshots, prices] { return settingApp(id, body, fullName, screenshots, prices); });
}

// Sends the change and, where needed, confirms it from the employee list, then updates the record
// and the confirmation text. The arguments are taken by value so that they live in the coroutine's
// own frame across the waits.
QCoro::Task<> EmployeePerformanceModel::settingApp(QString id, J body, QString fullName, std::optional<bool> screenshots,
                                                   std::optional<bool> prices)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    // Built from the id passed in, not from employeeId_, so the change goes to the employee it was
    // made for even after a switch.
    const QString path = QStringLiteral("api/employees/") + API::seg(id) + QStringLiteral("/app-settings");
    // A change refused or lost is read back from the employee list: when the record holds the
    // asked settings the change was made.
    auto stored = std::make_shared<J>();
    // The first function makes the change and the second looks for it in the list. They share
    // stored with this coroutine, so the record found by the second can be used after it has
    // finished.
    auto changing = Write::change(
        [client, path, body, id]() -> QCoro::Task<J> {
            auto putting = client->put(path, Body(body));
            J reply = co_await putting;
            // The reply is the record: another one, or none, is no change.
            if (!Write::named(reply) || reply["id"].str() != id)
                throw Write::unexpected();
            co_return reply;
        },
        [client, id, body, stored]() -> QCoro::Task<bool> {
            auto listing = client->get(QStringLiteral("api/employees"));
            const J list = co_await listing;
            for (const J &e : list.arr()) {
                if (e.id() == id) {
                    *stored = e;
                    // The two switches alone decide whether the change counts as made; the
                    // warehouse is not compared.
                    co_return e["allowScreenshots"].boolean() == body["allowScreenshots"].boolean()
                              && e["canViewPrices"].boolean() == body["canViewPrices"].boolean();
                }
            }
            // An employee absent from the list gives no proof of the change.
            co_return false;
        },
        Write::Noun{QStringLiteral("الإعداد"), false});
    const std::optional<J> reply = co_await changing;
    // Another employee was opened during the wait. The record and the message belong to the former
    // one, so neither is applied.
    if (id != employeeId_)
        co_return;
    // With no reply in hand, the record is the one the read-back left in stored.
    employee_ = reply ? *reply : *stored;
    // One message per change: if both settings were given, the screenshot text wins, and with
    // neither the last message stays.
    if (screenshots)
        toast_ = *screenshots ? QStringLiteral("سُمح لـ") + fullName + QStringLiteral(" بلقطة الشاشة في التطبيق")
                              : QStringLiteral("مُنعت لقطة الشاشة عن ") + fullName;
    else if (prices)
        toast_ = *prices ? QStringLiteral("يستطيع ") + fullName + QStringLiteral(" عرض الأسعار داخل المحل")
                         : QStringLiteral("أُوقف عرض الأسعار لـ") + fullName;
    Q_EMIT changed();
}

// --- what the screen draws ---

QVariantList EmployeePerformanceModel::periodItems() const
{
    return pairs(WatchPeriod::items());
}

QVariantList EmployeePerformanceModel::groupItems() const
{
    return pairs(groups());
}

// Pairs of employee id and shortened name, in the order of the team handed to the constructor.
QVariantList EmployeePerformanceModel::teamOptions() const
{
    QVariantList out;
    for (const J &row : team_)
        out.append(QVariant(QVariantList{row["employeeId"].str(), Fmt::capped(row["fullName"].str())}));
    return out;
}

QVariantMap EmployeePerformanceModel::head() const
{
    // Before the figures arrive an empty value stands in, so the fields below read as empty text
    // instead of needing a test each.
    const J p = perf_.value_or(J());
    const QString name = Fmt::capped(p["fullName"].str());
    const QString initials = p["initials"].str();
    const QString shop = Fmt::capped(p["shopName"].str());
    const QString shift = p["shift"].str();
    // The trail shows its fixed part alone until a name is known. Initials missing from the reply
    // are worked out from the full name, not from the shortened one. An empty shop or shift is
    // passed on empty, so that its label does not appear without a value.
    return {
        {QStringLiteral("trail"), perf_ ? Bidi::rtl(QStringLiteral("النشاط والأداء ‹ ") + Bidi::part(name))
                                        : QStringLiteral("النشاط والأداء ‹ ")},
        {QStringLiteral("name"), name},
        {QStringLiteral("initials"), initials.isEmpty() ? Fmt::initials(p["fullName"].str()) : initials},
        {QStringLiteral("detail"), Bidi::line({Fmt::capped(p["jobTitle"].str()), shop.isEmpty() ? QString() : QStringLiteral("محل ") + Bidi::part(shop),
                                               shift.isEmpty() ? QString() : QStringLiteral("الوردية ") + Bidi::part(shift)})},
    };
}

// Gives five tiles once the figures are there, and an empty list before that.
QVariantList EmployeePerformanceModel::kpis() const
{
    if (!perf_)
        return {};
    const J &p = *perf_;
    // Gives every tile the same set of keys, with an empty lead where none is passed. Tones are
    // passed on as names, not as colours.
    const auto tile = [](const char *icon, const QString &label, const QString &value, const char *tone, const QString &note,
                         const QString &lead = {}, const char *leadTone = "ok") {
        return QVariant(QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                                    {QStringLiteral("label"), label},
                                    {QStringLiteral("value"), value},
                                    {QStringLiteral("valueTone"), QString::fromLatin1(tone)},
                                    {QStringLiteral("note"), note},
                                    {QStringLiteral("lead"), lead},
                                    {QStringLiteral("leadTone"), QString::fromLatin1(leadTone)}});
    };
    const qint64 rate = p["attendanceRate"].integer();
    const qint64 late = p["lateMinutes"].integer();
    const qint64 total = p["tasksTotal"].integer();
    const qint64 tasksLate = p["tasksLate"].integer();
    // A null accuracy is kept apart from 0: null shows a dash in a neutral tone, while 0 is a real
    // result and shows as a percentage.
    const bool noAccuracy = p["countAccuracy"].isNull();
    const qint64 sales = p["sales"].integer();
    const bool watch = p["priceStatus"].str() == QLatin1String("watch");
    // An attendance rate of 90 still gets the good tone and 89 does not. With no tasks at all the
    // second tile shows a dash rather than 0/0. The views per sale are shown only when there are
    // sales to divide by, though the note's lead on price viewing appears either way.
    return {
        tile("fingerprint", QStringLiteral("الحضور"), PerfScreen::percent(rate), rate >= 90 ? "ok" : "part",
             late != 0 ? Bidi::rtl(QStringLiteral("تأخر ") + PerfScreen::digits(late) + QStringLiteral(" د")) : QStringLiteral("دون تأخر")),
        tile("list-checks", QStringLiteral("المهام في وقتها"),
             total == 0 ? dash : Bidi::ltr(Fmt::figure(p["tasksDone"].integer()) + u'/' + Fmt::figure(total)), "ink",
             tasksLate != 0 ? Bidi::rtl(PerfScreen::digits(tasksLate) + QStringLiteral(" مهام متأخرة")) : QStringLiteral("لا مهام متأخرة")),
        tile("clipboard-list", QStringLiteral("الأصناف المجرودة"), Fmt::figure(p["itemsCounted"].integer()), "ink",
             Bidi::rtl(QStringLiteral("في ") + PerfScreen::digits(p["countTasks"].integer()) + QStringLiteral(" مهام جرد"))),
        tile("target", QStringLiteral("دقة الجرد"), noAccuracy ? dash : PerfScreen::percent(p["countAccuracy"].integer()),
             noAccuracy ? "ink" : "ok", QStringLiteral("مطابقة للنتيجة المعتمدة")),
        tile("eye", QStringLiteral("الاطلاع على الأسعار"), Fmt::figure(p["priceViews"].integer()), "ink",
             sales <= 0 ? QStringLiteral("لا مبيعات في الفترة")
                        : Bidi::rtl(Bidi::ltr(Fmt::oneOpt(p["viewsPerSale"].num())) + QStringLiteral(" لكل بيع · ")
                                    + PerfScreen::digits(sales) + QStringLiteral(" مبيعات")),
             watch ? QStringLiteral("يستحق المتابعة") : QStringLiteral("طبيعي"), watch ? "late" : "ok"),
    };
}

// Scales the three counts of each day to heights, all against the busiest day, so that days can be
// compared with each other.
QVariantList EmployeePerformanceModel::chartDays() const
{
    if (!perf_)
        return {};
    const J::Array list = (*perf_)["days"].arr();
    // Starting at 1 keeps the divisions below from dividing by zero when no day has any activity.
    double scale = 1;
    // The sum of the three is what counts, so that one day's parts together fit into chartHeight.
    // With day totals of 4 and 10 the scale is 10, and the first day reaches 40 percent of the
    // height.
    for (const J &d : list)
        scale = std::max(scale, d["prices"].num() + d["counts"].num() + d["requests"].num());
    QVariantList out;
    for (const J &d : list) {
        out.append(QVariantMap{{QStringLiteral("label"), d["label"].str()},
                               {QStringLiteral("prices"), d["prices"].num() * chartHeight / scale},
                               {QStringLiteral("counts"), d["counts"].num() * chartHeight / scale},
                               {QStringLiteral("requests"), d["requests"].num() * chartHeight / scale}});
    }
    return out;
}

// Turns the groups of days() into maps with ready texts; setActivity() builds the timeline from
// the same result. The key stays the plain date, or the dash, beside the title meant for reading.
QVariantList EmployeePerformanceModel::dayGroups() const
{
    QVariantList out;
    for (const auto &[key, events] : days()) {
        QVariantList rows;
        for (const J &e : events) {
            const Look look = icon(e["type"].str());
            rows.append(QVariantMap{{QStringLiteral("icon"), look.icon},
                                    {QStringLiteral("tint"), look.tint},
                                    {QStringLiteral("bg"), look.bg},
                                    {QStringLiteral("time"), PerfScreen::eventTime(e)},
                                    {QStringLiteral("title"), e["title"].str()},
                                    {QStringLiteral("detail"), e["detail"].str()},
                                    {QStringLiteral("alert"), e["alert"].boolean()},
                                    {QStringLiteral("badge"), PerfScreen::badge(e)}});
        }
        out.append(QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("title"), PerfScreen::dayTitle(key)}, {QStringLiteral("events"), rows}});
    }
    return out;
}

// Reads as off while no record is loaded, which is not the same as a stored refusal.
bool EmployeePerformanceModel::allowScreenshots() const
{
    return employee_ && (*employee_)["allowScreenshots"].boolean();
}

bool EmployeePerformanceModel::canViewPrices() const
{
    return employee_ && (*employee_)["canViewPrices"].boolean();
}

QString EmployeePerformanceModel::screenshotSubtitle() const
{
    // The line depends on what the signed-in user may do, not on whether the employee's setting is
    // on.
    return canScreenshots() ? QStringLiteral("ممنوعة في كل التطبيق افتراضياً") : QStringLiteral("تمنحها الإدارة فقط");
}

// Empty when there is no record or the record names no warehouse.
QString EmployeePerformanceModel::warehouseLine() const
{
    const QString name = employee_ ? (*employee_)["warehouseName"].str() : QString();
    if (name.isEmpty())
        return {};
    return Bidi::rtl(QStringLiteral("مخزن ") + Bidi::part(name) + QStringLiteral(": الحضور والأسعار بنطاق المخزن"));
}
