// The place form of the location and warehouse tabs with its two saves, the map picker's ends,
// the per-shop sale rule, and the count schedule as the counts tab shows it.
#include "ShopsSetupModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Figures.h"
#include "MapPickerModel.h"
#include "SaleRule.h"
#include "ShellModel.h"
#include "Write.h"

#include <QRegularExpression>

#include <cmath>

#ifndef TERAVO_PREFERRED_SHOP_CODE
// Applies when the build sets no code of its own. A build that does must define it as a quoted
// literal, since preferredCode() hands it to QStringLiteral.
#define TERAVO_PREFERRED_SHOP_CODE ""
#endif

namespace {

bool isWarehouseKey(const QString &key)
{
    // A warehouse's key is "w:" followed by its id, the form savingPlace() and countsContent()
    // also build, so all three must change together.
    return key.startsWith(QLatin1String("w:"));
}

QString five(double x)
{
    // Five decimals are steps of about 1.1 m of latitude. The form keeps its coordinates as these
    // texts and the saves read them back, so 33.3128461 becomes "33.31285" and is sent as
    // 33.31285.
    return QString::asprintf("%.5f", x);
}

qint64 roundHalfAway(double x)
{
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::round(x));
}

// Present and not null: the warehouse has a place of its own.
bool ownPlace(const J &warehouse)
{
    return warehouse.has(QStringLiteral("latitude")) && warehouse["latitude"].kind() != J::Kind::Null;
}

// The object is taken by value, so the caller's own stays as it was and the changed copy is
// returned.
J::Object with(J::Object o, const QString &key, const J &value)
{
    o.insert(key, value);
    return o;
}

// The server holds what a place save sent: each number within a centimetre's worth of degree
// (it may store fewer decimals), each flag and text as sent.
bool holdsPlace(const J &record, const J &body)
{
    // Walks over the sent keys only. Other fields of the record, such as its name, have no say in
    // whether the save took hold.
    for (auto it = body.rawObj().begin(); it != body.rawObj().end(); ++it) {
        const J &sent = it.value();
        const J &held = record[it.key()];
        if (sent.kind() == J::Kind::Null) {
            if (held.kind() != J::Kind::Null)
                return false;
        } else if (sent.kind() == J::Kind::Num) {
            // With 33.31285 sent, a held 33.31285 passes and a held 33.3128 fails, being 0.00005
            // off. A null is ruled out first, so that it cannot pass for a sent 0.
            if (held.kind() == J::Kind::Null || std::abs(held.num() - sent.num()) > 1e-7)
                return false;
        } else if (sent.kind() == J::Kind::Bool) {
            if (held.boolean() != sent.boolean())
                return false;
        } else if (!(held == sent)) {
            return false;
        }
    }
    return true;
}

} // namespace

QString ShopsSetupModel::preferredCode()
{
    return QStringLiteral(TERAVO_PREFERRED_SHOP_CODE);
}

QList<std::pair<J, J>> ShopsSetupModel::allWarehouses() const
{
    // The pairs hold copies of the shop and the warehouse, so the result stays as it was when
    // shops_ is replaced later.
    QList<std::pair<J, J>> out;
    for (const J &s : shops_) {
        for (const J &w : s["warehouses"].arr())
            out.append({s, w});
    }
    return out;
}

QCoro::Task<J> ShopsSetupModel::putSetup(std::shared_ptr<API> client, QString path, J body, QString id, Find find,
                                         Holds holds, J before, Write::Noun noun)
{
    // Shared between the read-back, which fills it, and the last line of this coroutine, which
    // returns it when the change ends without a reply of its own.
    auto stored = std::make_shared<J>();
    // A save refused or lost is read back from the shop list: a record holding what was sent is
    // saved, unless it held all of it before the save.
    auto changing = Write::change(
        [client, path, body, id]() -> QCoro::Task<J> {
            auto putting = client->put(path, Body(body));
            J reply = co_await putting;
            // An answer counts only when it carries the id that was asked for; the record of
            // another row must not end up in this row's place.
            if (!Write::named(reply) || reply.id() != id)
                throw Write::unexpected();
            co_return reply;
        },
        [client, find, holds, body, before, stored]() -> QCoro::Task<Write::Seen> {
            auto listing = client->get(QStringLiteral("api/setup/shops"));
            const J list = co_await listing;
            for (const J &s : list.arr()) {
                if (const auto record = find(s)) {
                    *stored = *record;
                    const Write::Seen seen = holds(*record, body);
                    // A resend of unchanged values proves nothing: if the radius was 80 before and
                    // 80 was sent, finding 80 does not show that this save arrived.
                    if (seen == Write::Seen::Held && holds(before, body) == Write::Seen::Held)
                        co_return Write::Seen::Unseen;
                    co_return seen;
                }
            }
            // The record is no longer in the list, so nothing of what was sent can be found.
            co_return Write::Seen::Lacking;
        },
        noun);
    const std::optional<J> reply = co_await changing;
    // Both ways give a full record: the server's answer to the PUT, or the one found in the shop
    // list.
    co_return reply ? *reply : *stored;
}

// --- the place form ---

void ShopsSetupModel::fillPlace(const J &row, const std::optional<J> &fallback)
{
    if (fallback) {
        // A warehouse without a place of its own stands at its shop's; each coordinate falls
        // back on its own.
        sameAsShop_ = !ownPlace(row);
        const auto la = row["latitude"].numOpt();
        const auto lo = row["longitude"].numOpt();
        latText_ = five(la ? *la : (*fallback)["latitude"].num());
        lngText_ = five(lo ? *lo : (*fallback)["longitude"].num());
        // The form never starts below 20 m: a stored 0 shows as 20, and a stored 150 stays 150.
        // The next save sends the raised value.
        radius_ = double(std::max<qint64>(20, row["radiusMeters"].integer()));
    } else {
        latText_ = five(row["latitude"].num());
        lngText_ = five(row["longitude"].num());
        radius_ = double(std::max<qint64>(20, row["radiusMeters"].integer()));
        // The network name, the check-in flags and the exit question belong to the shop. The
        // warehouse branch leaves them alone, and warehouseBody() does not send them.
        wifi = row["wifiSsid"].str();
        autoCheckIn = row["autoCheckIn"].boolean();
        manualCheckIn = row["allowManualCheckIn"].boolean();
        pricesInside = row["pricesInsideOnly"].boolean();
        // At least two minutes, whatever is stored: 0 becomes 2.
        exitMinutes = std::max<qint64>(2, row["exitQuestionMinutes"].integer());
    }
    // Sent once, after every field is set, so that a listener never reads the new latitude beside
    // the old longitude.
    Q_EMIT placeChanged();
}

void ShopsSetupModel::setLatText(const QString &text)
{
    // An unchanged text sends no signal, which keeps a field bound both ways from answering its
    // own update.
    if (text == latText_)
        return;
    latText_ = text;
    Q_EMIT placeChanged();
}

void ShopsSetupModel::setLngText(const QString &text)
{
    if (text == lngText_)
        return;
    lngText_ = text;
    Q_EMIT placeChanged();
}

void ShopsSetupModel::setRadius(double metres)
{
    // NaN and infinity are dropped here because the radius is later rounded to a whole number for
    // the save, and neither has one.
    if (metres == radius_ || !std::isfinite(metres))
        return;
    radius_ = metres;
    Q_EMIT placeChanged();
}

double ShopsSetupModel::sliderStep(double value)
{
    // Counts whole steps of 5 and multiplies back: 82 gives 16.4, so 16 steps and 80 m; 82.5 gives
    // 16.5, so 17 steps and 85 m.
    return double(roundHalfAway(value / 5.0) * 5);
}

void ShopsSetupModel::slideRadius(double value)
{
    setRadius(sliderStep(value));
}

QString ShopsSetupModel::radiusText() const
{
    return Fmt::isFigure(radius_) ? QString::number(qint64(std::trunc(radius_))) + QStringLiteral(" م") : QStringLiteral("—");
}

void ShopsSetupModel::setPin(double latitude, double longitude)
{
    // Both numbers are checked before either text changes, so a bad pair leaves the old pin whole.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return;
    latText_ = five(latitude);
    lngText_ = five(longitude);
    // With the flag still on, warehouseBody() would send nulls and the moved pin would be lost at
    // the save. For a shop the flag has no part in the body.
    if (isWarehouseKey(selection_))
        sameAsShop_ = false;
    Q_EMIT placeChanged();
}

void ShopsSetupModel::setSameAsShop(bool on)
{
    if (on == sameAsShop_)
        return;
    // The coordinate texts stay as they are. While the flag is on the save sends nulls instead of
    // them, and switching it off brings the same texts back into use.
    sameAsShop_ = on;
    Q_EMIT placeChanged();
}

std::optional<double> ShopsSetupModel::typedNumber(const QString &text)
{
    // Accepts "33.3", ".5", "5." and "1e2"; refuses an empty text, "33,3", "nan" and any text with
    // a space in front.
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double x = text.toDouble(&ok);
    // The pattern puts no limit on the exponent, so "1e999" gets this far and is refused here for
    // being too large for a double.
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

double ShopsSetupModel::readCoordinate(const QString &text)
{
    QString t = text;
    while (!t.isEmpty() && (t.front() == QLatin1Char(' ') || t.front() == QLatin1Char('\t')))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t')))
        t.chop(1);
    // An unreadable text and a typed zero both come out as 0. The saves therefore ask validPlace()
    // first and do not judge by this number.
    return typedNumber(t).value_or(0.0);
}

bool ShopsSetupModel::validPlace(const QString &latitude, const QString &longitude)
{
    // A place off the globe would stand every employee outside the zone.
    const auto la = typedNumber(latitude);
    const auto lo = typedNumber(longitude);
    // The bounds themselves are allowed: 90 passes and 90.1 does not. The texts are taken
    // untrimmed, so " 33.3" is refused here although lat() reads it as 33.3.
    return la && lo && std::abs(*la) <= 90.0 && std::abs(*lo) <= 180.0;
}

QString ShopsSetupModel::placeRefused()
{
    return QStringLiteral("أدخل خط العرض وخط الطول بأرقام صحيحة.");
}

J ShopsSetupModel::locationBody() const
{
    // A network name of nothing but blanks is sent as null, not as an empty text.
    const QString ssid = trimBlanks(wifi);
    return J(J::Object{{QStringLiteral("latitude"), J(lat())},
                       {QStringLiteral("longitude"), J(lng())},
                       {QStringLiteral("radiusMeters"), J(roundHalfAway(radius_))},
                       {QStringLiteral("wifiSsid"), ssid.isEmpty() ? J() : J(ssid)},
                       {QStringLiteral("autoCheckIn"), J(autoCheckIn)},
                       {QStringLiteral("allowManualCheckIn"), J(manualCheckIn)},
                       {QStringLiteral("pricesInsideOnly"), J(pricesInside)},
                       {QStringLiteral("exitQuestionMinutes"), J(exitMinutes)}});
}

J ShopsSetupModel::warehouseBody() const
{
    // Both coordinates go as null together. A null latitude is what ownPlace() takes to mean that
    // the warehouse stands at its shop's place.
    return J(J::Object{{QStringLiteral("latitude"), sameAsShop_ ? J() : J(lat())},
                       {QStringLiteral("longitude"), sameAsShop_ ? J() : J(lng())},
                       {QStringLiteral("radiusMeters"), J(roundHalfAway(radius_))}});
}

void ShopsSetupModel::saveLocation()
{
    const auto s = shop();
    // shop() also answers for a warehouse key, with the shop holding it. Without this test the
    // warehouse's coordinates would be saved onto that shop.
    if (!s || isWarehouseKey(selection_))
        return;
    newAction();
    // Checked before setSaving(true): a refused form never reaches savingPlace(), whose end is
    // what takes the saving state back.
    if (!validPlace(latText_, lngText_)) {
        setError(placeRefused());
        return;
    }
    // The body is the form the user saved: a save that waits for another sends it unchanged.
    setSaving(true);
    run([this, shop = *s, body = locationBody()] { return savingPlace(shop, body, false); });
}

void ShopsSetupModel::saveWarehouse()
{
    const auto w = warehouse();
    if (!w)
        return;
    newAction();
    // The texts matter only for a place of its own. A warehouse that follows its shop can be saved
    // whatever they hold, since nulls are sent.
    if (!sameAsShop_ && !validPlace(latText_, lngText_)) {
        setError(placeRefused());
        return;
    }
    setSaving(true);
    run([this, warehouse = *w, body = warehouseBody()] { return savingPlace(warehouse, body, true); });
}

// Row and body are taken by value because they must outlast the waits: the user may choose another
// row or edit the form before this save gets its turn.
QCoro::Task<> ShopsSetupModel::savingPlace(J row, J body, bool isWarehouse)
{
    struct Done
    {
        ShopsSetupModel *page;
        // Runs on every way out, a thrown error or a cancel included. It is set up before the wait
        // for the lock, so a queued save counts as saving too.
        ~Done() { page->setSaving(false); }
    } done{this};
    co_await placeLock_.lock();
    // Gives the lock up when the coroutine ends, also by an exception, so that the next waiting
    // save can go on.
    SaveLock::Hold hold(placeLock_);
    // Asked for after the wait, so a queued save uses the client that is there when its turn
    // comes.
    const auto client = api();
    if (!client)
        throw Cancelled();
    const QString id = row.id();
    const Find find = [id, isWarehouse](const J &s) -> std::optional<J> {
        if (!isWarehouse)
            return s.id() == id ? std::optional<J>(s) : std::nullopt;
        for (const J &w : s["warehouses"].arr()) {
            if (w.id() == id)
                return w;
        }
        return std::nullopt;
    };
    const QString path = (isWarehouse ? QStringLiteral("api/setup/warehouses/") : QStringLiteral("api/setup/shops/")) + API::seg(id)
                       + QStringLiteral("/location");
    // All or nothing: a single field that differs makes the whole save count as not found.
    const Holds holds = [](const J &record, const J &sent) {
        return holdsPlace(record, sent) ? Write::Seen::Held : Write::Seen::Lacking;
    };
    auto changing = putSetup(client, path, body, id, find, holds, row, Write::Noun{QStringLiteral("الموقع"), false});
    const J saved = co_await changing;
    if (!isWarehouse) {
        replace(saved);
        setToast(QStringLiteral("حُفظ موقع محل ") + Bidi::part(row["name"].str()) + QStringLiteral(" ونطاقه"));
        co_return;
    }
    for (J &s : shops_) {
        // The warehouses are changed in a copy of the list, and the shop is then rebuilt around it
        // with its other fields kept. The shops are searched by warehouse id, as the saved row
        // does not say which shop holds it.
        J::Array list = s["warehouses"].arr();
        bool found = false;
        for (J &w : list) {
            if (w.id() == id) {
                w = saved;
                found = true;
                break;
            }
        }
        if (found) {
            s = J(with(s.rawObj(), QStringLiteral("warehouses"), J(list)));
            Q_EMIT listChanged();
            break;
        }
    }
    // The form is refilled only while it is still this warehouse's: another row's edits stay.
    if (selection_ == QStringLiteral("w:") + id)
        fillForms();
    const QString name = Bidi::part(row["name"].str());
    // The wording follows the saved record, not the switch in the form, which may have moved on to
    // another row by now.
    setToast(ownPlace(saved) ? QStringLiteral("حُفظ موقع ") + name : name + QStringLiteral(": يستعمل موقع المحل"));
}

// --- the map picker ---

QString ShopsSetupModel::placeName() const
{
    if (const auto w = warehouse())
        return (*w)["name"].str();
    if (const auto s = shop())
        return QStringLiteral("محل ") + (*s)["name"].str();
    return {};
}

void ShopsSetupModel::pickOnMap()
{
    // One picker at a time, and none without a chosen row to save to.
    if (picker_ || selection_.isEmpty())
        return;
    // The picker starts at the form's place, or at the default centre when the form holds none.
    const Geo::Point typed{lat(), lng()};
    // Unreadable texts read as 0, so the point 0,0 counts as no place: two empty fields open the
    // map at the default centre.
    const bool placed = Geo::valid(typed) && !(typed.lat == 0 && typed.lon == 0);
    QPointer<ShopsSetupModel> self(this);
    picker_ = new MapPickerModel(
        placeName(), placed ? typed : MapPickerModel::defaultCenter(), radius_,
        [self](Geo::Point centre, double metres) {
            if (self)
                self->pickerSaved(centre.lat, centre.lon, metres);
        },
        [self] {
            if (self)
                self->pickerClosed();
        },
        this);
    Q_EMIT pickerChanged();
}

QObject *ShopsSetupModel::picker() const
{
    return picker_;
}

void ShopsSetupModel::setPicker(MapPickerModel *picker)
{
    if (picker == picker_)
        return;
    if (!picker) {
        dropPicker();
        return;
    }
    if (picker_)
        picker_->deleteLater();
    // As a child of the page the picker is destroyed along with it, if it is still open then.
    picker->setParent(this);
    picker_ = picker;
    Q_EMIT pickerChanged();
}

// The picker calls its owner from inside its own slot: it goes once that call has returned.
void ShopsSetupModel::dropPicker()
{
    if (picker_)
        picker_->deleteLater();
    // Cleared at once, so pickerOpen() is false and a new picker may be opened while the old
    // object still waits for its deletion.
    picker_ = nullptr;
    Q_EMIT pickerChanged();
}

void ShopsSetupModel::pickerSaved(double latitude, double longitude, double metres)
{
    latText_ = five(latitude);
    lngText_ = five(longitude);
    radius_ = metres;
    dropPicker();
    if (isWarehouseKey(selection_)) {
        // Set before saveWarehouse() builds its body, which would otherwise carry nulls in place
        // of the picked coordinates.
        sameAsShop_ = false;
        Q_EMIT placeChanged();
        saveWarehouse();
    } else {
        Q_EMIT placeChanged();
        saveLocation();
    }
}

void ShopsSetupModel::pickerClosed()
{
    dropPicker();
}

// --- the sale rule ---

bool ShopsSetupModel::canStatementRule() const
{
    const auto client = api();
    // Without a client or a signed-in user the answer is no.
    return client && client->user && (*client->user)["permissions"].strings().contains(QStringLiteral("settings.manage"));
}

bool ShopsSetupModel::statementOn() const
{
    const auto s = shop();
    // A shop whose rule is not in the table reads as not allowed.
    return s && statementRule(s->id());
}

void ShopsSetupModel::setStatementRule(const QString &shopId, bool allow)
{
    newAction();
    run([this, shopId, allow] { return settingRule(shopId, allow); });
}

QCoro::Task<> ShopsSetupModel::settingRule(QString shopId, bool allow)
{
    const auto client = api();
    if (!client)
        throw Cancelled();
    auto sending = SaleRule::send(client, shopId, allow);
    const J reply = co_await sending;
    // The server's value is stored, not the one asked for. If the request fails, this line is not
    // reached and the switch keeps its former position.
    statementRule_.insert(shopId, reply["allowOrderWithoutStatement"].boolean());
    Q_EMIT rulesChanged();
    setToast(SaleRule::toast(reply));
}

// --- the count schedule ---

const QStringList &ShopsSetupModel::days()
{
    // The order is part of the data: the schedule's day is an index into this list, 0 for Sunday
    // up to 6 for Saturday.
    static const QStringList names{QStringLiteral("الأحد"),    QStringLiteral("الاثنين"), QStringLiteral("الثلاثاء"),
                                   QStringLiteral("الأربعاء"), QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),
                                   QStringLiteral("السبت")};
    return names;
}

bool ShopsSetupModel::covered(const std::optional<J> &schedule, const J &shop)
{
    const QStringList ids = schedule && schedule->kind() == J::Kind::Obj ? (*schedule)["warehouseIds"].strings() : QStringList();
    if (ids.isEmpty())
        return true;
    // One listed warehouse is enough: a shop with warehouses A and B is covered by a list that
    // names only B. A shop without warehouses is not covered once a list exists.
    for (const J &w : shop["warehouses"].arr()) {
        if (ids.contains(w.id()))
            return true;
    }
    return false;
}

QVariantMap ShopsSetupModel::countsContent(const std::optional<J> &schedule, const J &shop)
{
    const bool has = schedule && schedule->kind() == J::Kind::Obj;
    const J sc = has ? *schedule : J();
    const bool enabled = sc["enabled"].boolean();
    // The index is kept within the seven names: a day of 9 reads as Saturday and -1 as Sunday,
    // where at() would otherwise go out of range.
    const QString day = days().at(int(std::clamp<qint64>(sc["day"].integer(), 0, 6)));
    // The title names the schedule's own day; without a schedule it keeps the usual Saturday.
    const QString title = has ? QStringLiteral("جرد ") + day + QStringLiteral(" التلقائي") : QStringLiteral("جرد السبت التلقائي");
    QString line;
    if (has) {
        line = enabled ? Bidi::rtl(QStringLiteral("كل ") + day + QStringLiteral(" من ") + Bidi::ltr(sc["start"].str())
                                   + QStringLiteral(" حتى ") + Bidi::ltr(sc["deadline"].str()) + QStringLiteral(" · ")
                                   + Bidi::ltr(Fmt::figure(sc["branches"].integer())) + QStringLiteral(" فروع"))
                       : QStringLiteral("الجدول متوقف");
    }
    QString badge = QStringLiteral("grey");
    QString badgeText = QStringLiteral("متوقف");
    // Coverage is asked only for a running schedule. covered() says yes when there is no schedule
    // at all, which would show a green badge for a count that never runs.
    if (has && enabled) {
        const bool in = covered(schedule, shop);
        badge = in ? QStringLiteral("ok") : QStringLiteral("grey");
        badgeText = in ? QStringLiteral("هذا المحل مشمول") : QStringLiteral("غير مشمول");
    }
    const QString nextRun = sc["nextRun"].kind() == J::Kind::Str ? sc["nextRun"].str() : QString();
    QVariantList rows;
    for (const J &w : shop["warehouses"].arr()) {
        rows.append(QVariantMap{
            {QStringLiteral("key"), QStringLiteral("w:") + w.id()},
            {QStringLiteral("name"), w["name"].str()},
            {QStringLiteral("line"), ownPlace(w) ? Bidi::rtl(QStringLiteral("موقع خاص · ") + Bidi::ltr(Fmt::figure(w["radiusMeters"].integer()))
                                                             + QStringLiteral(" م"))
                                                 : QStringLiteral("نفس موقع المحل")}});
    }
    return {{QStringLiteral("title"), title},
            {QStringLiteral("line"), line},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("badgeText"), badgeText},
            {QStringLiteral("next"), has && enabled && !nextRun.isEmpty() ? QStringLiteral("الجرد القادم: ") + Bidi::ltr(nextRun) : QString()},
            {QStringLiteral("warehouses"), rows}};
}

QVariantMap ShopsSetupModel::countsCard() const
{
    const auto s = shop();
    // An empty map stands for no chosen shop.
    return s ? countsContent(schedule_, *s) : QVariantMap();
}

void ShopsSetupModel::openCounts()
{
    if (shell_)
        shell_->navigate(QStringLiteral("inv"));
}

// --- what the location and warehouse tabs show ---

QVariantList ShopsSetupModel::exitChoices()
{
    QVariantList out;
    // Each pair is wrapped in a QVariant of its own; a bare list given to append() would be joined
    // on, leaving numbers and texts side by side in one flat list.
    for (const qint64 m : {5, 10, 15, 20, 30, 45, 60})
        out.append(QVariant(QVariantList{m, QString::number(m) + QStringLiteral(" دقائق")}));
    return out;
}

QVariantMap ShopsSetupModel::placeCard() const
{
    // For a warehouse this is the shop holding it, so the figures for staff inside, on a mission
    // and employed are the shop's on both tabs.
    const J s = shop().value_or(J());
    QString note = QStringLiteral("اسحب الدبوس أو انقر على الخريطة لتحديد المحل، واسحب الدائرة البيضاء على الحافة لتغيير النطاق");
    if (warehouse()) {
        note = sameAsShop_ ? QStringLiteral("المخزن يستعمل موقع محل ") + Bidi::part(s["name"].str())
                                 + QStringLiteral(". اسحب الدبوس لتحديد موقع خاص به.")
                           : QStringLiteral("اسحب الدبوس أو انقر على الخريطة لتحديد المخزن");
    }
    return {{QStringLiteral("note"), note},
            {QStringLiteral("inside"), QStringLiteral("عمال داخل النطاق الآن ") + Bidi::ltr(Fmt::figure(s["insideNow"].integer()))},
            {QStringLiteral("mission"), QStringLiteral("في مهمة ") + Bidi::ltr(Fmt::figure(s["onMissionNow"].integer()))},
            {QStringLiteral("employees"), Bidi::rtl(Bidi::ltr(Fmt::figure(s["employees"].integer()))
                                                    + QStringLiteral(" موظفاً مربوطاً بهذا المحل"))},
            {QStringLiteral("shopId"), s.id()}};
}
