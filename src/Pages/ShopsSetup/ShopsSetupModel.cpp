/*
 * Holds the set-up page's shop list, the chosen row and the form fields filled from it. Loading
 * fetches the shops, then the sale rules where permitted and the count schedule, and ends by
 * choosing a row, which refills the forms. The choice is one string, selection_, from which shop()
 * and warehouse() look the record up anew at each call, so a reloaded list needs no other
 * bookkeeping. Storage figures are fetched apart from the rest, with a counter and a shop check
 * that keep late replies out. The remaining functions edit the camera rows and word values for
 * display.
 */
#include "ShopsSetupModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Bidi.h"
#include "CamTestModel.h"
#include "Fmt.h"
#include "Rtsp.h"
#include "ShellModel.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A selection is one of these two-character prefixes followed by the record's id, as in "s:12" for
// a shop and "w:12" for a warehouse, so equal ids of the two kinds do not clash.
const QString shopKey = QStringLiteral("s:");
const QString warehouseKey = QStringLiteral("w:");

bool isWarehouseKey(const QString &key)
{
    return key.startsWith(warehouseKey);
}

// Drops the two-character prefix, so both prefixes must keep that length.
QString idOf(const QString &key)
{
    return key.mid(2);
}

} // namespace

ShopsSetupModel::ShopsSetupModel(ShellModel *shell) : shell_(shell)
{
}

ShopsSetupModel::~ShopsSetupModel() = default;

void ShopsSetupModel::start()
{
    load();
}

QUrl ShopsSetupModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/ShopsSetup/ShopsSetupView.qml"));
}

std::shared_ptr<API> ShopsSetupModel::api() const
{
    return shell_ && shell_->app ? shell_->app->api : nullptr;
}

// --- the list and the chosen row ---

void ShopsSetupModel::load(std::optional<QString> keep)
{
    run([this, keep] { return loading(keep); });
}

QCoro::Task<> ShopsSetupModel::loading(std::optional<QString> keep)
{
    const auto client = api();
    if (!client)
        throw Cancelled();
    auto asking = client->get(QStringLiteral("api/setup/shops"));
    const J reply = co_await asking;
    shops_ = reply.arr();
    // The shops are announced now, before the requests below, so the list does not wait for the
    // rules and the schedule.
    Q_EMIT listChanged();
    Q_EMIT formChanged();
    if (canStatementRule()) {
        try {
            auto rules = client->get(QStringLiteral("api/shops"));
            const J list = co_await rules;
            // Read into a local map first: a request that fails leaves the rules already held
            // untouched.
            QHash<QString, bool> read;
            for (const J &s : list.arr())
                read.insert(s.id(), s["allowOrderWithoutStatement"].boolean());
            statementRule_ = read;
            Q_EMIT rulesChanged();
        } catch (const Cancelled &) {
            // Passed on because the catch-all below would swallow it and the loading would go on.
            throw;
        } catch (...) {
            // The switches keep the rules they showed.
        }
    }
    try {
        auto scheduling = client->get(QStringLiteral("api/counts/schedule"));
        schedule_ = co_await scheduling;
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        schedule_.reset(); // the counts tab then shows the schedule as stopped
    }
    Q_EMIT listChanged();
    // Choosing the row refills the form, which asks for the storage figures on the cameras tab.
    chooseRow(keep);
}

// Picks the row after a load: the wanted key if it still names a record, else a default shop.
// Without a key to keep, the current selection is the wanted one, so a reload stays on the same
// row.
void ShopsSetupModel::chooseRow(const std::optional<QString> &keep)
{
    const QString wanted = keep.value_or(selection_);
    if (!wanted.isEmpty()) {
        const QString before = selection_;
        // shop() and warehouse() read selection_, so the wanted key is put there on trial and
        // taken back below if it finds nothing.
        selection_ = wanted;
        if (shop() || warehouse()) {
            Q_EMIT listChanged();
            // Called directly, since setSelection() returns early for an unchanged key and the
            // reloaded record would not reach the form.
            fillForms();
            return;
        }
        selection_ = before;
    }
    // The user's own shop, else the shop of the preferred code, else the first.
    const QString own = shell_ ? shell_->user()["shopId"].str() : QString();
    std::optional<QString> chosen;
    for (const J &s : std::as_const(shops_)) {
        if (!own.isEmpty() && s.id() == own) {
            chosen = s.id();
            break;
        }
    }
    for (const J &s : std::as_const(shops_)) {
        if (chosen)
            break;
        if (s["code"].str() == preferredCode())
            chosen = s.id();
    }
    if (!chosen && !shops_.isEmpty())
        chosen = shops_.first().id();
    // With no shops at all the selection becomes empty.
    setSelection(chosen ? shopKey + *chosen : QString());
}

void ShopsSetupModel::setSelection(const QString &key)
{
    if (key == selection_)
        return;
    selection_ = key;
    Q_EMIT listChanged();
    fillForms();
}

void ShopsSetupModel::setTab(const QString &key)
{
    if (key == tab_)
        return;
    const QString old = tab_;
    tab_ = key;
    Q_EMIT listChanged();
    // The storage figures are asked for on entering the cameras tab; while that tab stays open,
    // fillForms() asks for them at each new shop.
    if (key == QLatin1String("cameras") && old != QLatin1String("cameras") && shop())
        loadStorage();
}

// For a warehouse selection this is the shop that owns the warehouse, so a result here does not
// mean that a shop's own row is chosen. The result is a copy: changes to it do not reach shops_.
std::optional<J> ShopsSetupModel::shop() const
{
    if (selection_.size() < 2)
        return std::nullopt;
    const QString id = idOf(selection_);
    for (const J &s : shops_) {
        if (isWarehouseKey(selection_)) {
            for (const J &w : s["warehouses"].arr()) {
                if (w.id() == id)
                    return s;
            }
        } else if (s.id() == id) {
            return s;
        }
    }
    return std::nullopt;
}

std::optional<J> ShopsSetupModel::warehouse() const
{
    if (!isWarehouseKey(selection_))
        return std::nullopt;
    const QString id = idOf(selection_);
    for (const J &s : shops_) {
        for (const J &w : s["warehouses"].arr()) {
            if (w.id() == id)
                return w;
        }
    }
    return std::nullopt;
}

// Overwrites the form with the chosen record, dropping unsaved edits, and clears the last toast
// and error.
void ShopsSetupModel::fillForms()
{
    setToast(std::nullopt);
    setError(std::nullopt);
    // The sale rule's switch shows the chosen shop's.
    Q_EMIT rulesChanged();
    // Tested before shop(), which also answers for a warehouse and would load the owning shop's
    // recorder settings.
    if (const auto w = warehouse()) {
        // Only the place: the shop's other fields keep what they held.
        fillPlace(*w, shop());
        // A warehouse has the location tab only.
        if (tab_ == QLatin1String("cameras") || tab_ == QLatin1String("counts"))
            setTab(QStringLiteral("location"));
        return;
    }
    const auto s = shop();
    if (!s)
        return;
    const J &r = *s;
    fillPlace(r, std::nullopt);
    brand = r["dvrBrand"].opt().value_or(QString());
    host = r["dvrHost"].opt().value_or(QString());
    const qint64 p = r["dvrPort"].integer();
    // A record without a port shows 554, the same default portNumber() and sameAsSaved() use, so
    // an untouched form matches its record.
    port = p == 0 ? QStringLiteral("554") : QString::number(p);
    user = r["dvrUser"].opt().value_or(QString());
    // An empty field means the stored password is kept: saveBody() then sends null for it.
    password.clear();
    showPassword = false;
    cameras.clear();
    for (const J &c : r["cameras"].arr())
        cameras.append({c["channel"].integer(), c["name"].str(), c["enabled"].boolean()});
    // Raised to at least 1, so a record with no main channel starts on channel 1; the retention
    // days below get the same floor.
    mainChannel = std::max<qint64>(1, r["mainCameraChannel"].integer());
    before = r["clipBeforeSeconds"].integer();
    after = r["clipAfterSeconds"].integer();
    audio = r["clipAudio"].boolean();
    quality = r["clipQuality"].opt().value_or(QStringLiteral("480p"));
    // value_or() covers a missing quality, this an empty one.
    if (quality.isEmpty())
        quality = QStringLiteral("480p");
    retention = std::max<qint64>(1, r["dvrRetentionDays"].integer());
    offset = r["dvrTimeOffsetMinutes"].integer();
    // A check result belongs to one shop: it survives a reload of that shop and goes when another
    // is shown.
    if (check_ && check_->shopId != r.id()) {
        check_.reset();
        Q_EMIT checkChanged();
    }
    editingCameras = false;
    camerasEdited();
    Q_EMIT formChanged();
    if (tab_ == QLatin1String("cameras"))
        loadStorage();
}

void ShopsSetupModel::loadStorage()
{
    const auto s = shop();
    if (!s)
        return;
    // Only the newest of overlapping requests is applied.
    const qint64 token = ++storageAsks_;
    storageLoading_ = true;
    Q_EMIT storageChanged();
    // Started outside run(), so it does not depend on the page's other work. shared_from_this()
    // needs the page to be owned by a shared_ptr.
    fetchStorage(std::static_pointer_cast<ShopsSetupModel>(shared_from_this()), s->id(), token);
}

// Takes its arguments by value, since they must outlive the caller's. The page arrives as a weak
// pointer and is locked for the whole request, so it stays alive until the reply has been handled.
QCoro::Task<> ShopsSetupModel::fetchStorage(std::weak_ptr<ShopsSetupModel> page, QString shopId, qint64 token)
{
    std::optional<J> record;
    {
        const auto self = page.lock();
        if (!self)
            co_return;
        const auto client = self->api();
        if (!client)
            co_return;
        try {
            auto asking = client->get(QStringLiteral("api/videos/storage?shopId=") + API::q(shopId));
            record = co_await asking;
        } catch (...) {
            record.reset(); // nothing is shown: the card shows its header alone
        }
        // With requests 4 and 5 under way, the reply to 4 stops here and leaves the loading flag
        // for 5 to clear.
        if (token != self->storageAsks_)
            co_return;
        // A reply for a shop no longer chosen is not this form's.
        const auto now = self->shop();
        // Moving to a warehouse, or to another shop on a different tab, starts no new request, so
        // the counter alone does not catch this. The figures are dropped, yet the loading flag is
        // still cleared below.
        if (!now || now->id() != shopId || isWarehouseKey(self->selection_))
            record.reset();
        self->storage_ = record;
        self->storageLoading_ = false;
        Q_EMIT self->storageChanged();
    }
}

// Puts a saved record in place of the one with its id and does nothing when the list has none. The
// form fields are not refilled, so what is being typed stays.
void ShopsSetupModel::replace(const J &record)
{
    const QString id = record.id();
    for (J &s : shops_) {
        if (s.id() != id)
            continue;
        // The list's live figures are the list's, whatever a saved record says of them.
        J::Object o = record.kind() == J::Kind::Obj ? record.rawObj() : J::Object();
        // Copied from the old row before it is overwritten: a row with 4 employees keeps 4 even if
        // the saved record says 0 or leaves the figure out.
        for (const char *key : {"employees", "insideNow", "onMissionNow"}) {
            const QString k = QString::fromLatin1(key);
            o.insert(k, J(s[k].integer()));
        }
        s = J(o);
        Q_EMIT listChanged();
        Q_EMIT formChanged();
        return;
    }
}

void ShopsSetupModel::openTestMode()
{
    if (!shell_)
        return;
    // Stays empty for a warehouse; shop() would otherwise supply the owning shop.
    std::optional<QString> shopId;
    if (!isWarehouseKey(selection_)) {
        if (const auto s = shop())
            shopId = s->id();
    }
    shell_->open<CamTestModel>(shopId);
}

void ShopsSetupModel::newAction()
{
    // The last save's outcome must not stand beside this one's: a refusal next to "saved" reads
    // as both.
    setToast(std::nullopt);
    setError(std::nullopt);
}

void ShopsSetupModel::setToast(std::optional<QString> text)
{
    if (toast_ == text)
        return;
    toast_ = std::move(text);
    Q_EMIT formChanged();
}

void ShopsSetupModel::setSaving(bool on)
{
    // A count rather than a flag, so one finished save does not hide another still running; the
    // floor of 0 absorbs an unmatched end.
    saving_ = std::max(0, saving_ + (on ? 1 : -1));
    Q_EMIT formChanged();
}

void ShopsSetupModel::setChecking(bool on)
{
    checking_ = on;
    Q_EMIT checkChanged();
    Q_EMIT formChanged();
}

// --- camera rows ---

void ShopsSetupModel::setCameras(const QList<CamRow> &rows)
{
    cameras = rows;
    camerasEdited();
}

// To be called after rows are added, removed or replaced. camKeys_ holds the channels in row order
// and is announced when that list differs, while camerasChanged goes out each time, so a change of
// name or state alone leaves the keys as they were.
void ShopsSetupModel::camerasEdited()
{
    QVariantList keys;
    for (const CamRow &c : std::as_const(cameras))
        keys.append(c.channel);
    if (keys != camKeys_) {
        camKeys_ = keys;
        Q_EMIT camKeysChanged();
    }
    Q_EMIT camerasChanged();
}

// The new channel is one above the highest, so it cannot repeat an existing one and gaps stay
// open: channels 1 and 4 give 5, and an empty list gives 1.
void ShopsSetupModel::addCamera()
{
    qint64 n = 0;
    for (const CamRow &c : std::as_const(cameras))
        n = std::max(n, c.channel);
    ++n;
    cameras.append({n, QStringLiteral("كاميرا ") + QString::number(n), true});
    editingCameras = true;
    camerasEdited();
}

// Removing the main camera hands the role to the first enabled row, or sets it to channel 1 when
// no row is enabled. With 1 off, 2 on and 3 as main, removing 3 makes 2 the main one.
void ShopsSetupModel::removeCamera(int channel)
{
    cameras.removeIf([channel](const CamRow &c) { return c.channel == channel; });
    if (mainChannel == channel) {
        mainChannel = 1;
        for (const CamRow &c : std::as_const(cameras)) {
            if (c.enabled) {
                mainChannel = c.channel;
                break;
            }
        }
    }
    camerasEdited();
}

// A disabled camera cannot become the main one; such a request, like one for an unknown channel,
// changes nothing.
void ShopsSetupModel::makeMain(int channel)
{
    for (const CamRow &c : std::as_const(cameras)) {
        if (c.channel != channel)
            continue;
        if (c.enabled) {
            mainChannel = channel;
            camerasEdited();
        }
        return;
    }
}

QString ShopsSetupModel::cameraName(int channel) const
{
    for (const CamRow &c : cameras) {
        if (c.channel == channel)
            return c.name;
    }
    return {};
}

void ShopsSetupModel::setCameraName(int channel, const QString &name)
{
    for (CamRow &c : cameras) {
        if (c.channel == channel) {
            if (c.name != name) {
                c.name = name;
                // The channels are unchanged, so the row keys need no check and the row being
                // typed in is kept.
                Q_EMIT camerasChanged();
            }
            return;
        }
    }
}

bool ShopsSetupModel::cameraOn(int channel) const
{
    for (const CamRow &c : cameras) {
        if (c.channel == channel)
            return c.enabled;
    }
    return false;
}

// Turning the main camera off leaves mainChannel as it is; the recorder check then takes the first
// row.
void ShopsSetupModel::setCameraOn(int channel, bool on)
{
    for (CamRow &c : cameras) {
        if (c.channel == channel) {
            if (c.enabled != on) {
                c.enabled = on;
                Q_EMIT camerasChanged();
            }
            return;
        }
    }
}

// Moves in steps of 30 seconds within 0 to 600: from 590 a step up stops at 600, and from 20 a
// step down stops at 0. A direction of 0 counts as up.
void ShopsSetupModel::stepBefore(int direction)
{
    before = direction < 0 ? std::max<qint64>(before - 30, 0) : std::min<qint64>(before + 30, 600);
    Q_EMIT formChanged();
}

// Same steps as stepBefore(), within 30 to 900, so stepping cannot bring the clip's length down to
// zero.
void ShopsSetupModel::stepAfter(int direction)
{
    after = direction < 0 ? std::max<qint64>(after - 30, 30) : std::min<qint64>(after + 30, 900);
    Q_EMIT formChanged();
}

// --- tables and texts ---

QList<std::pair<qint64, QString>> ShopsSetupModel::offsets()
{
    QList<std::pair<qint64, QString>> out;
    for (const Rtsp::OffsetChoice &o : Rtsp::offsets())
        out.append({o.minutes, o.label});
    return out;
}

QList<std::pair<QString, QString>> ShopsSetupModel::brands()
{
    return {{QString(), QStringLiteral("— اختر —")},
            {QStringLiteral("hikvision"), QStringLiteral("Hikvision")},
            {QStringLiteral("dahua"), QStringLiteral("Dahua")},
            {QStringLiteral("rtsp"), QStringLiteral("RTSP عام")}};
}

QList<qint64> ShopsSetupModel::retentionChoices()
{
    return {3, 7, 14, 21, 30, 60, 90};
}

QString ShopsSetupModel::brandLabel(const QString &value)
{
    for (const auto &[v, label] : brands()) {
        if (v == value)
            return label;
    }
    return {};
}

// Adds the current offset when the table lacks it, so the form's value is among the choices
// whatever the record or the recorder check supplied.
QList<std::pair<qint64, QString>> ShopsSetupModel::offsetOptions() const
{
    auto out = offsets();
    const bool listed = std::any_of(out.begin(), out.end(), [this](const auto &o) { return o.first == offset; });
    if (!listed)
        out.append({offset, offsetLabel(offset)});
    return out;
}

QString ShopsSetupModel::offsetLabel(qint64 minutes)
{
    for (const auto &[m, label] : offsets()) {
        if (m == minutes)
            return label;
    }
    // The sign is written separately, hence the absolute value: an unlisted 45 reads "+45 دقيقة".
    return (minutes >= 1 ? QStringLiteral("+") : QStringLiteral("\u2212")) + QString::number(std::abs(minutes))
         + QStringLiteral(" دقيقة");
}

// The clip's approximate size in units of 1,048,576 bytes, from an assumed rate per quality. At
// 480p, 60 seconds before and 120 after give 20,000 x 180 = 3,600,000 bytes, about 3.4; any
// quality other than 720p uses the lower rate.
QString ShopsSetupModel::clipEstimate() const
{
    const double perSecond = quality == QLatin1String("720p") ? 50'000.0 : 20'000.0;
    return Fmt::oneOpt(perSecond * double(before + after) / 1'048'576.0);
}

// Words a length in seconds. 65 becomes "1:05 د", with the seconds padded to two digits; whole
// minutes follow the Arabic number forms, with their own wording for 0, 1 and 2, the plural for 3
// to 10 and the singular from 11 on.
QString ShopsSetupModel::minutes(qint64 seconds)
{
    if (seconds % 60 != 0) {
        const qint64 rest = std::abs(seconds % 60);
        return QString::number(seconds / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'))
             + QStringLiteral(" د");
    }
    const qint64 m = seconds / 60;
    if (m == 0)
        return QStringLiteral("بلا");
    if (m == 1)
        return QStringLiteral("1 دقيقة");
    if (m == 2)
        return QStringLiteral("2 دقيقتان");
    if (m >= 3 && m <= 10)
        return QString::number(m) + QStringLiteral(" دقائق");
    return QString::number(m) + QStringLiteral(" دقيقة");
}

// Shortens a recorder error by looking for known phrases in it. The first match wins, so the order
// matters for a text holding two of them; an unknown text gives nothing and the caller supplies
// its own wording.
std::optional<QString> ShopsSetupModel::shortText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString &t = *text;
    if (t.contains(QStringLiteral("كلمة مرور")))
        return QStringLiteral("كلمة مرور الجهاز خاطئة");
    if (t.contains(QStringLiteral("لا يرد")))
        return QStringLiteral("جهاز التسجيل لا يرد");
    if (t.contains(QStringLiteral("ffmpeg")) || t.contains(QStringLiteral("قارئ الفيديو")))
        return QStringLiteral("قارئ الفيديو غير موجود");
    if (t.contains(QStringLiteral("لا يوجد تسجيل")))
        return QStringLiteral("لا تسجيل للكاميرا الأساسية");
    return std::nullopt;
}

// Returns the text and the key of its display state. Any status other than the three tested reads
// as a recorder not yet set up.
std::pair<QString, QString> ShopsSetupModel::dvrLine(const J &shop)
{
    const QString status = shop["dvrStatus"].str();
    if (status == QLatin1String("ok"))
        return {QStringLiteral("الكاميرات متصلة"), QStringLiteral("ok")};
    if (status == QLatin1String("offline"))
        return {shortText(shop["dvrError"].opt()).value_or(QStringLiteral("جهاز التسجيل غير متصل")), QStringLiteral("late")};
    if (status == QLatin1String("unknown"))
        return {QStringLiteral("الكاميرات لم تُختبر"), QStringLiteral("idle")};
    return {QStringLiteral("لم يُضبط جهاز التسجيل"), QStringLiteral("muted")};
}

// Text that gives no whole number counts as 554, the standard RTSP port.
qint64 ShopsSetupModel::portNumber(const QString &text)
{
    return wholeNumber(text).value_or(554);
}

// Uses binary units: 1,610,612,736 bytes are 1.5 GB, and anything under 1024 x 1024 x 1024 bytes
// is shown in whole MB.
QString ShopsSetupModel::sizeText(double bytes)
{
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    if (bytes >= gib)
        return Fmt::oneOpt(bytes / gib) + QStringLiteral(" GB");
    return Fmt::whole(bytes / (1024.0 * 1024.0)) + QStringLiteral(" MB");
}
