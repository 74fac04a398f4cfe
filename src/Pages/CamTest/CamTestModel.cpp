/*
 * Holds the state of a page where a place, its cameras, time windows and optionally a customer
 * with an invoice are chosen, next to a list of test clips from the server. Choices flow
 * downwards: the kind fills the places and the place fills the cameras, also when a new setup
 * reply arrives. Requests run as coroutines that hold a shared pointer to the model across their
 * waits. Result reloads, customer searches and invoice requests drop a reply that a newer choice
 * has overtaken. Windows are stored as typed text and are read into minutes when a duration or the
 * summary is asked for.
 */
#include "CamTestModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Clock.h"
#include "CustomerSeams.h"
#include "Fmt.h"
#include "Recorder.h"
#include "Rtsp.h"
#include "ShellModel.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Composes a letter and its combining mark into one character where one exists: alef U+0627
// followed by hamza U+0654 becomes U+0623, so both spellings compare equal.
QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// Ordered by Unicode scalar values, not UTF-16 units: no locale collation.
bool before(const QString &a, const QString &b)
{
    // By scalar value U+FE8D comes before U+1F600. By UTF-16 units it would come after, since the
    // surrogate pair of the latter starts with 0xD83D.
    const QList<uint> x = nfc(a).toUcs4();
    const QList<uint> y = nfc(b).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

QDateTime startOfDay(const QDateTime &at)
{
    // The date is taken after conversion to the recorder's zone, because one moment can fall on
    // different dates: 22:30 UTC is already the next day in a zone three hours ahead.
    const QTimeZone &zone = Rtsp::recorderZone();
    return QDateTime(at.toTimeZone(zone).date(), QTime(0, 0), zone);
}

// The minutes of a window whose texts read and whose start is before its end; else none.
std::optional<int> windowMinutes(const CamTestModel::TimeRow &row)
{
    const auto from = CamTestModel::parse(row.from);
    const auto to = CamTestModel::parse(row.to);
    // "10:00" to "10:05" gives 5. "23:58" to "00:02" gives none, because both times belong to one
    // day and a window cannot cross midnight.
    if (!from || !to || *from >= *to)
        return std::nullopt;
    return *to - *from;
}

} // namespace

CamTestModel::CamTestModel(ShellModel *shell, std::optional<QString> shopId)
    : shell_(shell), startShop_(std::move(shopId)), loadedAt_(Clock::now())
{
    // The form opens with one window of two minutes that began twelve minutes ago: at 14:30 it
    // reads 14:18 to 14:20.
    times_ = {row(Clock::now().addSecs(-720), 2)};
    invoices_ = noInvoice();
}

CamTestModel::~CamTestModel() = default;

void CamTestModel::start()
{
    load();
}

QUrl CamTestModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/CamTest/CamTestView.qml"));
}

std::shared_ptr<API> CamTestModel::api() const
{
    // Null when the shell, its app or the client is absent, so each caller tests it before asking
    // for anything.
    return shell_ && shell_->app ? shell_->app->api : nullptr;
}

// ---- loading ----

void CamTestModel::load()
{
    // The coroutine needs a shared pointer to keep the model alive across its waits. Where no
    // shared pointer owns the model, such as during construction, lock() gives null and nothing is
    // loaded.
    auto self = std::static_pointer_cast<CamTestModel>(weak_from_this().lock());
    if (self)
        loading(std::move(self));
}

// Static, with self taken by value: the coroutine's frame then owns a share of the model until it
// ends, even if the page is closed during a request.
QCoro::Task<> CamTestModel::loading(std::shared_ptr<CamTestModel> self)
{
    const auto client = self->api();
    if (!client)
        co_return;
    J reply;
    try {
        auto asking = client->get(QStringLiteral("api/setup/shops"));
        reply = co_await asking;
    } catch (...) {
        co_return; // nothing is shown: the page stays without places
    }
    self->setup_ = reply.arr();
    // The kind stays "shop" unless the starting shop is in the reply and its name marks it as an
    // office.
    QString kind = QStringLiteral("shop");
    std::optional<QString> found;
    if (self->startShop_) {
        for (const J &shop : std::as_const(self->setup_)) {
            if (shop.id() == *self->startShop_) {
                found = shop.id();
                if (isOffice(shop["name"].str()))
                    kind = QStringLiteral("office");
                break;
            }
        }
    }
    // setPlaceKind() returns at once when the kind is unchanged, which would leave the places of
    // the earlier setup in the list. The direct call covers that case.
    if (self->placeKind_ == kind)
        self->fillPlaces();
    else
        self->setPlaceKind(kind);
    // Must follow the filling of the places, which picks the remembered place or the first one;
    // the starting shop then takes over from that choice.
    if (found) {
        for (const Place &p : std::as_const(self->places_)) {
            if (p.id == *found) {
                self->setPlaceId(p.id);
                break;
            }
        }
    }
    // A failure here is swallowed, so the form filled above stays usable without the results.
    try {
        auto reloading = self->loadResults();
        co_await reloading;
    } catch (...) {
    }
}

QCoro::Task<> CamTestModel::loadResults()
{
    // Not read again: it is held to keep the model alive across both waits.
    const auto self = std::static_pointer_cast<CamTestModel>(weak_from_this().lock());
    const auto client = api();
    if (!client)
        co_return;
    // Each reload takes the next number before its first wait. With reloads 1 and 2 under way,
    // reload 1 finds 2 in reloads_ and gives way.
    const qint64 mine = ++reloads_;
    auto asking = client->get(QStringLiteral("api/videos/test"));
    const J reply = co_await asking;
    // The storage figures are optional: if their request fails, the list is still shown and
    // savedTests() returns an empty text.
    std::optional<J> storage;
    try {
        auto sizing = client->get(QStringLiteral("api/videos/storage"));
        storage = co_await sizing;
    } catch (...) {
    }
    // A reload started later owns the list: an older reply that arrives last is dropped.
    if (mine != reloads_)
        co_return;
    results_ = reply.arr();
    loadedAt_ = Clock::now();
    // rowState() prefers a live state to the server's row, so old ones must go or they would hide
    // the fresh statuses. The state of the active clip is carried over.
    QHash<QString, Live> kept;
    if (activeId_ && live_.contains(*activeId_))
        kept.insert(*activeId_, live_.value(*activeId_));
    live_ = kept;
    storage_ = storage;
    Q_EMIT resultsChanged();
}

// ---- places and cameras ----

void CamTestModel::setPlaceKind(const QString &kind)
{
    if (kind == placeKind_)
        return;
    placeKind_ = kind;
    Q_EMIT formChanged();
    fillPlaces();
}

void CamTestModel::setPlaceId(const QString &id)
{
    if (id == placeId_)
        return;
    // The id is not checked against places_. For an unknown id place() finds nothing, and
    // fillCameras() falls back to its numbered channels.
    placeId_ = id;
    Q_EMIT formChanged();
    fillCameras();
}

void CamTestModel::setSavedRecorder(bool on)
{
    if (on == savedRecorder_)
        return;
    savedRecorder_ = on;
    Q_EMIT formChanged();
    fillCameras();
}

bool CamTestModel::isOffice(const QString &name)
{
    // An office is known by its name alone, and a mark may stand anywhere in it. The spellings
    // with and without hamza are listed apart because contains() compares characters exactly.
    for (const char *mark : {"رئيسي", "الادارة", "الإدارة", "المقر"}) {
        if (name.contains(QString::fromUtf8(mark)))
            return true;
    }
    return false;
}

void CamTestModel::fillPlaces()
{
    // Read before the list is rebuilt, so the earlier choice can be looked for among the new
    // places.
    const QString remembered = placeId_;
    QList<Place> list;
    if (placeKind_ != QLatin1String("warehouse")) {
        const bool office = placeKind_ == QLatin1String("office");
        J::Array shops;
        for (const J &shop : std::as_const(setup_)) {
            if (isOffice(shop["name"].str()) == office)
                shops.append(shop);
        }
        // When no shop is of the chosen kind, all of them are offered instead of an empty list.
        if (shops.isEmpty())
            shops = setup_;
        // Shops with a recorder address come first, then names decide. The stable sort keeps the
        // server's order for shops that tie on both.
        std::stable_sort(shops.begin(), shops.end(), [](const J &a, const J &b) {
            const bool ra = !a["dvrHost"].str().isEmpty();
            const bool rb = !b["dvrHost"].str().isEmpty();
            if (ra != rb)
                return ra;
            return before(a["name"].str(), b["name"].str());
        });
        for (const J &shop : std::as_const(shops))
            list.append(Place{shop.id(), shop["name"].str(), placeKind_, shop.id()});
    } else {
        for (const J &shop : std::as_const(setup_)) {
            const J stores = shop["warehouses"];
            if (stores.kind() != J::Kind::Arr)
                continue;
            for (const J &w : stores.arr()) {
                const QString name = w["name"].str();
                // A warehouse that has no name, or just repeats the name of its shop, is left out.
                // Both names are composed first, so a different encoding of the same letters does
                // not hide the match.
                if (name.isEmpty() || nfc(name) == nfc(shop["name"].str()))
                    continue;
                list.append(Place{w.id(), name, QStringLiteral("warehouse"), shop.id()});
            }
        }
    }
    places_ = list;
    QString chosen;
    // The earlier place survives if its id is still listed; otherwise the first place is taken,
    // and an empty list leaves an empty id.
    if (std::any_of(places_.begin(), places_.end(), [&](const Place &p) { return p.id == remembered; }))
        chosen = remembered;
    else if (!places_.isEmpty())
        chosen = places_.first().id;
    Q_EMIT formChanged();
    // setPlaceId() does nothing for an unchanged id, yet the cameras may differ after a new setup
    // reply, so they are refilled directly.
    if (placeId_ == chosen)
        fillCameras();
    else
        setPlaceId(chosen);
}

void CamTestModel::fillCameras()
{
    QList<Cam> list;
    const std::optional<J> shop = placeShop();
    if (savedRecorder_ && canUseSaved() && shop) {
        // A main channel of 0 or below counts as 1. With main channel 3, camera 3 starts switched
        // on and the others off; if camera 3 is disabled, none starts on.
        const qint64 main = std::max<qint64>(1, (*shop)["mainCameraChannel"].integer());
        for (const J &c : (*shop)["cameras"].arr()) {
            if (!c["enabled"].boolean())
                continue;
            const qint64 channel = c["channel"].integer();
            list.append(Cam{channel, c["name"].str(), channel == main});
        }
    }
    // Reached for a typed recorder, and also when the saved one has no enabled camera. Channels 1
    // to 4 are offered, with the first switched on.
    if (list.isEmpty()) {
        for (qint64 ch = 1; ch <= 4; ++ch)
            list.append(Cam{ch, QStringLiteral("الكاميرا ") + QString::number(ch), ch == 1});
    }
    cameras_ = list;
    Q_EMIT camerasChanged();
}

std::optional<CamTestModel::Place> CamTestModel::place() const
{
    for (const Place &p : places_) {
        if (p.id == placeId_)
            return p;
    }
    return std::nullopt;
}

// Goes through the place's shopId, not its own id, so a warehouse leads to the shop it belongs to.
std::optional<J> CamTestModel::placeShop() const
{
    const auto p = place();
    if (!p || !p->shopId)
        return std::nullopt;
    for (const J &shop : setup_) {
        if (shop.id() == *p->shopId)
            return shop;
    }
    return std::nullopt;
}

bool CamTestModel::canUseSaved() const
{
    // Needed because a warehouse resolves to its shop, whose recorder address would otherwise pass
    // the test below.
    if (placeKind_ == QLatin1String("warehouse"))
        return false;
    const auto shop = placeShop();
    return shop && !(*shop)["dvrHost"].str().isEmpty();
}

// Reads the typed recorder fields. A blank address is the one input refused here: it sets the
// error and returns nothing.
std::optional<DvrConfig> CamTestModel::typed()
{
    const QString h = trimBlanks(host);
    if (h.isEmpty()) {
        setError(QStringLiteral("اكتب عنوان جهاز التسجيل للتجربة."));
        return std::nullopt;
    }
    DvrConfig cfg;
    cfg.brand = brand;
    cfg.host = h;
    // Text that is no whole number falls back to 554, the standard RTSP port.
    cfg.port = wholeNumber(port).value_or(554);
    cfg.user = trimBlanks(user);
    // Taken exactly as typed, unlike the address and user, since blanks may be part of a password.
    cfg.password = password;
    cfg.timeOffsetMinutes = offset;
    return cfg;
}

// ---- windows and cameras ----

CamTestModel::TimeRow CamTestModel::row(const QDateTime &date, qint64 minutes)
{
    // Splits a moment into its day and two clock texts. Seconds are dropped by the format:
    // 14:18:40 with 2 minutes gives "14:18" and "14:20". The fresh id lets later edits find the
    // row whatever its position.
    return TimeRow{QUuid::createUuid(), startOfDay(date), Rtsp::local(date, QStringLiteral("HH:mm"), 0),
                   Rtsp::local(date.addSecs(minutes * 60), QStringLiteral("HH:mm"), 0)};
}

void CamTestModel::addTime(qint64 secondsBack)
{
    // At 14:30, addTime(3600) appends a window from 13:30 to 13:32.
    times_.append(row(Clock::now().addSecs(-secondsBack), 2));
    Q_EMIT timesChanged();
}

void CamTestModel::setTimes(QList<TimeRow> rows)
{
    times_ = std::move(rows);
    Q_EMIT timesChanged();
}

void CamTestModel::removeTime(const QUuid &id)
{
    // An unknown id removes nothing and sends no signal.
    if (times_.removeIf([&](const TimeRow &r) { return r.id == id; }) > 0)
        Q_EMIT timesChanged();
}

QString CamTestModel::timeText(const QUuid &id, Field field) const
{
    for (const TimeRow &r : times_) {
        if (r.id == id)
            return field == Field::From ? r.from : r.to;
    }
    return {};
}

void CamTestModel::setTimeText(const QUuid &id, Field field, const QString &text)
{
    // The text is stored without a check, so a half-typed time can stay in the field. It is judged
    // when the window is read.
    for (TimeRow &r : times_) {
        if (r.id == id) {
            (field == Field::From ? r.from : r.to) = text;
            Q_EMIT timesChanged();
            return;
        }
    }
}

QDateTime CamTestModel::dayOf(const QUuid &id) const
{
    for (const TimeRow &r : times_) {
        if (r.id == id)
            return r.day;
    }
    return Clock::now();
}

void CamTestModel::setDay(const QUuid &id, const QDateTime &day)
{
    for (TimeRow &r : times_) {
        if (r.id == id) {
            r.day = day;
            Q_EMIT timesChanged();
            return;
        }
    }
}

void CamTestModel::toggleCam(qint64 channel)
{
    for (Cam &c : cameras_) {
        if (c.channel == channel) {
            c.on = !c.on;
            Q_EMIT camerasChanged();
            return;
        }
    }
}

void CamTestModel::addChannel()
{
    const auto n = wholeNumber(trimBlanks(otherChannel));
    // Channels 1 to 128 are accepted. On refusal the typed text stays in the field for correction.
    if (!n || *n < 1 || *n > 128) {
        setError(QStringLiteral("اكتب رقم القناة، مثل 5 أو 33."));
        return;
    }
    // A channel already listed is not added twice and keeps its switch as it was; the field is
    // cleared in both cases.
    const bool listed = std::any_of(cameras_.begin(), cameras_.end(), [&](const Cam &c) { return c.channel == *n; });
    if (!listed)
        cameras_.append(Cam{*n, QStringLiteral("القناة ") + QString::number(*n), true});
    otherChannel.clear();
    Q_EMIT camerasChanged();
    Q_EMIT formChanged();
}

// ---- summary texts and time helpers ----

namespace {

const Fmt::NounForms cameraNoun{QStringLiteral("كاميرا واحدة"), QStringLiteral("كاميرتان"), QStringLiteral("كاميرات"),
                             QStringLiteral("كاميرا")};

} // namespace

QString CamTestModel::savedText() const
{
    const auto shop = placeShop();
    if (placeKind_ != QLatin1String("warehouse") && shop && !(*shop)["dvrHost"].str().isEmpty()) {
        // Any brand other than "dahua" and "rtsp", an empty one included, gets the Hikvision
        // label.
        const QString b = (*shop)["dvrBrand"].str();
        const QString label = b == QLatin1String("dahua") ? QStringLiteral("Dahua")
                              : b == QLatin1String("rtsp") ? QStringLiteral("RTSP عام")
                                                           : QStringLiteral("Hikvision");
        return label + QStringLiteral(" · ") + (*shop)["dvrHost"].str() + QStringLiteral(":")
               + QString::number((*shop)["dvrPort"].integer()) + QStringLiteral(" · ")
               + Fmt::counted((*shop)["cameras"].arr().size(), cameraNoun);
    }
    return placeKind_ == QLatin1String("warehouse") ? QStringLiteral("المخازن ليس لها جهاز تسجيل محفوظ")
                                                    : QStringLiteral("لم يُضبط جهاز تسجيل لهذا المكان");
}

int CamTestModel::checkedCount() const
{
    return int(std::count_if(cameras_.begin(), cameras_.end(), [](const Cam &c) { return c.on; }));
}

QString CamTestModel::summary() const
{
    qint64 minutes = 0;
    // A window that does not read, or that ends before it starts, adds no minutes but is still
    // counted among the windows.
    for (const TimeRow &r : times_)
        minutes += windowMinutes(r).value_or(0);
    const qint64 c = checkedCount();
    const qint64 t = times_.size();
    const qint64 m = c * minutes;
    // Estimates 1.4 MB for each recorded minute. Two cameras with windows of 2 and 3 minutes make
    // 4 clips, 10 minutes and 14 MB. The figure never falls below 1, even with nothing chosen.
    const qint64 s = std::max<qint64>(1, qint64(std::round(double(m) * 1.4)));
    static const Fmt::NounForms clips{QStringLiteral("مقطع واحد"), QStringLiteral("مقطعان"), QStringLiteral("مقاطع"),
                                      QStringLiteral("مقطعاً")};
    static const Fmt::NounForms windows{QStringLiteral("وقت واحد"), QStringLiteral("وقتان"), QStringLiteral("أوقات"),
                                        QStringLiteral("وقتاً")};
    static const Fmt::NounForms recorded{QStringLiteral("دقيقة تسجيل"), QStringLiteral("دقيقتا تسجيل"),
                                         QStringLiteral("دقائق تسجيل"), QStringLiteral("دقيقة تسجيل")};
    // The left-to-right mark before the size keeps the number and its unit in order within the
    // Arabic line.
    return Fmt::counted(c * t, clips) + QStringLiteral(" (") + Fmt::counted(c, cameraNoun) + QStringLiteral(" × ")
           + Fmt::counted(t, windows) + QStringLiteral(") · ") + Fmt::counted(m, recorded) + QStringLiteral(" · ≈ ")
           + QChar(0x200E) + QString::number(s) + QStringLiteral(" MB");
}

QString CamTestModel::resultsBadge() const
{
    const auto ready = std::count_if(results_.begin(), results_.end(),
                                     [](const J &r) { return r["status"].str() == QLatin1String("Ready"); });
    return QString::number(ready) + QStringLiteral(" من ") + QString::number(results_.size()) + QStringLiteral(" جاهز");
}

QString CamTestModel::savedTests() const
{
    if (!storage_)
        return {};
    return QStringLiteral("مقاطع التجربة المحفوظة: ") + QString::number((*storage_)["testClips"].integer())
           + QStringLiteral(" · ") + CustomerVideosModel::mb((*storage_)["testBytes"].integer());
}

std::optional<int> CamTestModel::parse(const QString &text)
{
    const QStringList pieces = trimBlanks(text).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    const auto h = wholeNumber(pieces[0]);
    const auto m = wholeNumber(pieces[1]);
    // Minutes need exactly two characters, while the hour may have one: "9:05" gives 545, but
    // "9:5" and "24:00" give nothing.
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59 || pieces[1].size() != 2)
        return std::nullopt;
    return int(*h * 60 + *m);
}

QList<std::pair<QDateTime, QString>> CamTestModel::days()
{
    const QDateTime today = startOfDay(Clock::now());
    QList<std::pair<QDateTime, QString>> out;
    // Fourteen entries, newest first: on 20 March the list runs from today back to 07/03.
    for (int back = 0; back < 14; ++back) {
        // Calendar days in the fixed zone: every day is 24 hours long there.
        const QDateTime day = QDateTime(today.date().addDays(-back), QTime(0, 0), Rtsp::recorderZone());
        const QString label = back == 0   ? QStringLiteral("اليوم")
                              : back == 1 ? QStringLiteral("أمس")
                                          : Rtsp::local(day, QStringLiteral("dd/MM"), 0);
        out.append({day, label});
    }
    return out;
}

QString CamTestModel::duration(const TimeRow &row)
{
    const auto m = windowMinutes(row);
    if (!m)
        return QStringLiteral("وقت غير صحيح");
    if (*m == 1)
        return QStringLiteral("دقيقة");
    if (*m == 2)
        return QStringLiteral("دقيقتان");
    // Arabic takes the plural for 3 to 10 and the singular from 11 on, while 1 and 2 have forms of
    // their own above. Zero cannot occur, since a valid window lasts at least a minute.
    if (*m <= 10)
        return QString::number(*m) + QStringLiteral(" دقائق");
    return QString::number(*m) + QStringLiteral(" دقيقة");
}

QString CamTestModel::hm(const QString &text)
{
    // A text that is no date gives a dash, so a clip without an end still gets a readable title.
    const auto at = Fmt::isoDate(text);
    return at ? Rtsp::local(*at, QStringLiteral("HH:mm"), 0) : QStringLiteral("—");
}

QString CamTestModel::title(const J &clip) const
{
    const QDateTime now = Clock::now();
    // A start that does not read counts as now, so the title says today while the time beside it
    // shows a dash.
    const QDateTime start = Fmt::isoDate(clip["startAt"].str()).value_or(now);
    // The whole date decides "today": the same day and month of another year is not today.
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    const QString day = Rtsp::local(start, pattern, 0) == Rtsp::local(now, pattern, 0)
                            ? QStringLiteral("اليوم")
                            : Rtsp::local(start, QStringLiteral("dd/MM"), 0);
    return clip["cameraName"].str() + QStringLiteral(" · ") + day + QStringLiteral(" من ") + hm(clip["startAt"].str())
           + QStringLiteral(" إلى ") + hm(clip["endAt"].str());
}

QString CamTestModel::clipDuration(const J &clip)
{
    const auto start = Fmt::isoDate(clip["startAt"].str());
    const auto end = Fmt::isoDate(clip["endAt"].str());
    if (!start || !end)
        return {};
    const qint64 seconds = start->msecsTo(*end) / 1000;
    // 125 seconds read as "2:05". The remainder has the sign of the total, so it is made positive
    // to keep a second minus out: -65 seconds read as "-1:05".
    return QString::asprintf("%lld:%02lld", seconds / 60, std::llabs(seconds % 60));
}

// ---- result rows ----

CamTestModel::Live CamTestModel::rowState(const J &row) const
{
    // A live state, where there is one, replaces everything derived from the server's row below.
    const auto found = live_.constFind(row.id());
    if (found != live_.constEnd())
        return *found;
    const QString status = row["status"].str();
    const QString error = row["error"].str();
    const bool done = status == QLatin1String("Ready");
    const bool failed = status == QLatin1String("Failed") || status == QLatin1String("Unavailable");
    // The cause is recognised by phrases in the server's Arabic message, so a change of that
    // wording moves the mark to another step.
    const bool pass = error.contains(QStringLiteral("كلمة مرور"));
    const bool net = error.contains(QStringLiteral("لا يرد")) || error.contains(QStringLiteral("يرفض"));
    const QString ok = QStringLiteral("ok");
    const QString bad = QStringLiteral("bad");
    Live out;
    // Of the five steps, a failed clip is marked at the one its message points to. A password
    // message alone gives ok, bad and three blanks; a connection message alone gives bad first;
    // neither gives ok, ok, bad. Statuses not named here leave the list empty.
    if (done)
        out.steps = {ok, ok, ok, ok, ok};
    else if (status == QLatin1String("Failed"))
        out.steps = net && !pass ? QStringList{bad, {}, {}, {}, {}}
                    : net        ? QStringList{bad, bad, {}, {}, {}}
                    : pass       ? QStringList{ok, bad, {}, {}, {}}
                                 : QStringList{ok, ok, bad, {}, {}};
    else if (status == QLatin1String("Unavailable"))
        out.steps = net ? QStringList{bad, bad, {}, {}, {}} : QStringList{ok, bad, {}, {}, {}};
    if (failed && !error.isEmpty())
        out.message = error;
    if (done) {
        out.meta = QStringLiteral("محفوظ · ") + CustomerVideosModel::mb(row["sizeBytes"].integer()) + QStringLiteral(" · ")
                   + row["quality"].str();
        // A ready clip without a customer account is noted as being in the test list only.
        if (row["customerAccountId"].str().isEmpty())
            out.meta += QStringLiteral(" · في قائمة التجربة فقط");
    } else if (!row["direct"].boolean() && status == QLatin1String("Waiting")) {
        out.meta = QStringLiteral("محاكاة طباعة · بانتظار انتهاء المدة ثم يسحبه برنامج المحل");
    } else if (!row["direct"].boolean() && status == QLatin1String("Pulling")) {
        out.meta = QStringLiteral("محاكاة طباعة · يُسحب من جهاز التسجيل");
    } else {
        // Takes direct clips and the remaining statuses: failed ones read as not pulled, the rest
        // as waiting their turn.
        out.meta = failed ? QStringLiteral("لم يُسحب") : QStringLiteral("ينتظر دوره");
    }
    return out;
}

// ---- customer and invoice ----

QList<std::pair<QString, QString>> CamTestModel::noInvoice()
{
    // This entry heads the list in each state, so going without an invoice can always be chosen.
    return {{QString(), QStringLiteral("بلا فاتورة")}};
}

void CamTestModel::setCustomerQuery(const QString &text)
{
    if (text == customerQuery_)
        return;
    customerQuery_ = text;
    Q_EMIT customerChanged();
    // search() reads the field when it runs, not now, so after the delay it uses the latest text.
    debounce(searchDelayMs, [this] { search(); });
}

void CamTestModel::search()
{
    const QString text = trimBlanks(customerQuery_);
    // When the field holds the full name of the chosen customer, there is nothing left to look
    // for.
    if (customer_ && text == (*customer_)["fullName"].str())
        return;
    // Fewer than two characters ask nothing of the server, and suggestions for the earlier text
    // are taken away.
    if (text.size() < 2) {
        customerResults_.clear();
        Q_EMIT customerChanged();
        return;
    }
    auto self = std::static_pointer_cast<CamTestModel>(weak_from_this().lock());
    if (self)
        searching(std::move(self), text);
}

QCoro::Task<> CamTestModel::searching(std::shared_ptr<CamTestModel> self, QString text)
{
    const auto client = self->api();
    if (!client)
        co_return;
    try {
        auto asking = client->get(QStringLiteral("api/customers?pageSize=6&q=") + API::q(text));
        const J reply = co_await asking;
        // A reply for a text no longer in the field is dropped.
        if (trimBlanks(self->customerQuery_) != text)
            co_return;
        self->customerResults_ = reply["items"].arr();
        Q_EMIT self->customerChanged();
    } catch (const APIError &e) {
        // An APIError is shown to the user; other exceptions end the search silently. The earlier
        // suggestions stay in both cases.
        self->setError(e.message);
    } catch (...) {
    }
}

// Taken by value: the argument may come from customerResults_, which is cleared below while c is
// still needed for its id.
void CamTestModel::pickCustomer(J c)
{
    customer_ = c;
    customerResults_.clear();
    invoices_ = noInvoice();
    // The chosen invoice belonged to the previous customer, so it goes along with the list.
    invoiceId.clear();
    // Marks this pick as the current one. The request carries the number and compares it with
    // picks_ when the reply arrives.
    const qint64 pick = ++picks_;
    Q_EMIT customerChanged();
    auto self = std::static_pointer_cast<CamTestModel>(weak_from_this().lock());
    if (self)
        fetchInvoices(std::move(self), c.id(), pick);
}

QCoro::Task<> CamTestModel::fetchInvoices(std::shared_ptr<CamTestModel> self, QString id, qint64 pick)
{
    const auto client = self->api();
    if (!client)
        co_return;
    // If the request fails, the list stays at the single entry set by pickCustomer(), and no error
    // is shown.
    try {
        auto asking = client->get(QStringLiteral("api/customers/") + API::seg(id));
        const J reply = co_await asking;
        // The invoices of a customer no longer chosen (another pick, or cleared) are dropped.
        if (pick != self->picks_)
            co_return;
        auto list = noInvoice();
        for (const J &inv : reply["invoices"].arr())
            list.append({inv.id(), QStringLiteral("فاتورة ") + inv["no"].str() + QStringLiteral(" · ")
                                       + inv["description"].str()});
        self->invoices_ = list;
        Q_EMIT self->customerChanged();
    } catch (...) {
    }
}

void CamTestModel::clearCustomer()
{
    // Makes an invoice request still under way out of date, so its reply cannot fill the list
    // again.
    ++picks_;
    // Reset before the query changes, because setCustomerQuery() emits customerChanged and
    // listeners should find no customer by then.
    customer_.reset();
    setCustomerQuery(QString());
    invoices_ = noInvoice();
    invoiceId.clear();
    // Needed although setCustomerQuery() may already have signalled: it stays silent when the
    // field was empty, and the invoices are reset after it.
    Q_EMIT customerChanged();
}
