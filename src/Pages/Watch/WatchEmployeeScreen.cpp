// What the case file's screen draws, worded from the file and the model's state: the head, the
// progress row, the viewer, the list rows, the map's inputs and the timeline.
#include "WatchEmployeeModel.h"

#include "Bidi.h"
#include "ClipPlayer.h"
#include "Figures.h"
#include "Fmt.h"
#include "WatchPeriod.h"
#include "WatchScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the loaded page and the model's selection, period and players into maps and lists that the
// screen binds to. Every method here is const and builds its answer anew on each call, so a change
// shows only once the notify signal of its property is emitted. The head needs a loaded page, the
// progress an open case and the viewer a selected look-up; without it each returns an empty map.
// The map's inputs come in two steps, the shop first and then the selected look-up on top.
const QString ink = QStringLiteral("#0E1A2E");
const QString muted = QStringLiteral("#7A8498");
const QString primary = QStringLiteral("#14417E");
const QString ok = QStringLiteral("#15803D");
const QString late = QStringLiteral("#CF3A2C");
const QString idle = QStringLiteral("#97A1B3");

// Tests the kind and not the value, so a distance of 0 still counts as present and gets shown.
bool present(const J &value)
{
    return value.kind() != J::Kind::Null;
}

// Each pair becomes a two-element list wrapped in its own QVariant. Without the wrapping, append
// would take the inner list as elements to add, and the [value, label] pairs would run together
// into one flat list.
QVariantList pairs(std::initializer_list<std::pair<int, const char16_t *>> list)
{
    QVariantList out;
    for (const auto &[value, label] : list)
        out.append(QVariant(QVariantList{value, QString::fromUtf16(label)}));
    return out;
}

} // namespace

QVariantList WatchEmployeeModel::periodOptions() const
{
    QVariantList out;
    // Wrapped in a QVariant for the same reason as in pairs(); here the value is the period's key,
    // the string period_ holds.
    for (const auto &[key, label] : WatchPeriod::items())
        out.append(QVariant(QVariantList{key, QStringLiteral("المدة: ") + label}));
    return out;
}

QVariantList WatchEmployeeModel::beforeOptions() const
{
    // The values are seconds, so 30 is the half minute and 300 the five minutes. The starting
    // before_ of 60 is one of them; keep it so when changing the list, or a fresh page has no
    // matching choice.
    return pairs({{30, u"قبل ½ د"}, {60, u"قبل 1 د"}, {120, u"قبل 2 د"}, {300, u"قبل 5 د"}});
}

QVariantList WatchEmployeeModel::afterOptions() const
{
    // Seconds again, up to 480 for eight minutes; the starting after_ of 120 has its entry here.
    return pairs({{60, u"بعد 1 د"}, {120, u"بعد 2 د"}, {240, u"بعد 4 د"}, {480, u"بعد 8 د"}});
}

QVariantMap WatchEmployeeModel::head() const
{
    if (!page_)
        return {};
    const J &p = *page_;
    const QString job = Fmt::capped(p["jobTitle"].str());
    const QString shop = Fmt::capped(p["shopName"].str());
    const qint64 outside = p["outside"].integer();
    QString closed;
    const J c = p["case"];
    // A closing line needs three things: a case on the page, that case no longer being the open
    // one, and an outcome to word. Otherwise the text stays empty.
    if (present(c) && !openCase() && !c["outcome"].str().isEmpty())
        closed = QStringLiteral("أُغلقت: ") + WatchEmployeeView::outcomeLabel(c["outcome"].str());
    // Missing parts are handled one by one: an empty job title falls back to the general word for
    // an employee, while an empty shop name or an outside count of 0 gives an empty string.
    // Figures and names are wrapped on their own before the whole Arabic line is, since they may
    // run the other way.
    return {
        {QStringLiteral("initials"), Fmt::initials(p["fullName"].str())},
        {QStringLiteral("name"), Bidi::rtl(QStringLiteral("متابعة: ") + Bidi::part(Fmt::capped(p["fullName"].str())))},
        {QStringLiteral("compare"), Bidi::rtl(Bidi::ltr(Fmt::oneOpt(p["perSale"].num())) + QStringLiteral(" اطلاعاً لكل بيع · زملاؤه ")
                                              + Bidi::ltr(Fmt::oneOpt(p["peersPerSale"].num())))},
        {QStringLiteral("job"), job.isEmpty() ? QStringLiteral("موظف") : Bidi::part(job)},
        {QStringLiteral("shop"), shop.isEmpty() ? QString() : Bidi::rtl(QStringLiteral("محل ") + Bidi::part(shop))},
        {QStringLiteral("period"), Bidi::rtl(WatchPeriod::label(period_) + u' '
                                             + WatchPeriod::range(p["from"].str(), p["to"].str()))},
        {QStringLiteral("views"), Fmt::figure(p["views"].integer()) + QStringLiteral(" اطلاعاً")},
        {QStringLiteral("outside"), outside >= 1 ? Fmt::figure(outside) + QStringLiteral(" من خارج المحل") : QString()},
        {QStringLiteral("cameras"), QStringLiteral("كل كاميرات المحل (") + Fmt::figure(p["cameraCount"].integer()) + u')'},
        {QStringLiteral("closed"), closed},
    };
}

QVariantMap WatchEmployeeModel::progress() const
{
    const std::optional<J> c = openCase();
    if (!c)
        return {};
    const qint64 wanted = (*c)["clipsWanted"].integer();
    const qint64 ready = (*c)["clipsReady"].integer();
    const qint64 failed = (*c)["clipsFailed"].integer();
    // Failed clips count as finished for the icon but not for the bar: with 12 wanted, 9 ready and
    // 3 failed, the icon is the check while the bar stands at 75 percent. The max with 1 keeps a
    // case that wants no clips from dividing by zero; it shows 0 percent.
    return {
        {QStringLiteral("icon"), ready + failed < wanted ? QStringLiteral("loader") : QStringLiteral("circle-check")},
        {QStringLiteral("text"), QStringLiteral("تم جلب ") + QString::number(ready) + QStringLiteral(" من ")
                                     + QString::number(wanted) + QStringLiteral(" مقطعاً")},
        {QStringLiteral("percent"), std::clamp(double(ready) / double(std::max<qint64>(wanted, 1)) * 100.0, 0.0, 100.0)},
        {QStringLiteral("note"), failed < 1 ? QStringLiteral("من جهاز تسجيل المحل")
                                            : QString::number(failed) + QStringLiteral(" تعذّر جلبها")},
    };
}

QVariantMap WatchEmployeeModel::viewer() const
{
    const std::optional<J> l = selected();
    if (!l)
        return {};
    const J::Array clips = (*l)["clips"].arr();
    const bool out = WatchEmployeeView::outside(*l);
    const QString sale = (*l)["followedBySale"].str();
    QString clipLine;
    if (!clips.isEmpty()) {
        // The first clip speaks for all of them: its start, end and audio flag word the line, and
        // only the count covers the whole list.
        const J &first = clips.first();
        clipLine = Bidi::rtl(QStringLiteral("المقطع من ") + Bidi::ltr(WatchEmployeeView::hhmm(first["startAt"].str()))
                             + QStringLiteral(" إلى ") + Bidi::ltr(WatchEmployeeView::hhmm(first["endAt"].str()))
                             + QStringLiteral(" · ") + QString::number(clips.size()) + QStringLiteral(" كاميرات")
                             + (first["audio"].boolean() ? QStringLiteral(" · صوت وصورة") : QString()));
    }
    // Which of the four the cameras area shows.
    QString mode = QStringLiteral("placeholder");
    // The order decides. An outside look-up gets the map even if it has clips or players; players,
    // once installed, replace the status tiles; the placeholder remains when there are no clips
    // either.
    if (out)
        mode = QStringLiteral("map");
    else if (!players_.isEmpty())
        mode = QStringLiteral("players");
    else if (!clips.isEmpty())
        mode = QStringLiteral("tiles");
    // Filled whatever the mode is. Only Failed and Unavailable get the crossed-out camera; every
    // other status shows the loader, and an error text is added after the status label.
    QVariantList tiles;
    for (const J &c : clips) {
        const QString status = c["status"].str();
        const QString error = c["error"].str();
        tiles.append(QVariantMap{
            {QStringLiteral("id"), c.id()},
            {QStringLiteral("icon"), status == QLatin1String("Failed") || status == QLatin1String("Unavailable")
                                         ? QStringLiteral("video-off") : QStringLiteral("loader")},
            {QStringLiteral("camera"), c["cameraName"].str()},
            {QStringLiteral("status"), Bidi::rtl(Bidi::part(c["statusLabel"].str())
                                                 + (error.isEmpty() ? QString() : QStringLiteral(" · ") + Bidi::part(error)))},
        });
    }
    // An open case changes what an empty cameras area says: without one the clips were not fetched
    // yet, with one this look-up simply has none. Marking also depends on it.
    const bool caseNow = openCase().has_value();
    // Worded for every selected look-up, inside ones too, so the mode has to be checked before
    // showing it.
    QString chip = QStringLiteral("اطلاع من خارج المحل — لا كاميرات له");
    if (present((*l)["distanceMeters"]))
        chip += QStringLiteral(" · على بعد ") + Bidi::ltr(WatchPeriod::distance((*l)["distanceMeters"].integer()));
    // The emptiness test is needed because all_of is true for an empty list, which would call a
    // look-up without clips kept. One clip without the flag is enough to offer keeping again.
    const bool kept = !clips.isEmpty() && std::all_of(clips.begin(), clips.end(), [](const J &c) { return c["keep"].boolean(); });
    const QString verdict = (*l)["verdict"].str();
    // The position counts within the filtered list, so the third of eight visible look-ups reads
    // "3 / 8".
    return {
        {QStringLiteral("position"), QString::number(index()) + QStringLiteral(" / ") + QString::number(visible().size())},
        {QStringLiteral("title"), Bidi::rtl(WatchEmployeeView::title(*l))},
        {QStringLiteral("saleStatus"), sale.isEmpty() ? QStringLiteral("grey") : QStringLiteral("present")},
        {QStringLiteral("saleText"), sale.isEmpty() ? QStringLiteral("تلاه: لا بيع") : Bidi::rtl(QStringLiteral("تلاه ") + Bidi::part(sale))},
        {QStringLiteral("clipLine"), clipLine},
        {QStringLiteral("mode"), mode},
        {QStringLiteral("tiles"), tiles},
        {QStringLiteral("placeholderTitle"), caseNow ? QStringLiteral("لا مقاطع لهذا الاطلاع") : QStringLiteral("لم تُجلب تسجيلات هذا الاطلاع بعد")},
        {QStringLiteral("placeholderSub"), caseNow ? QStringLiteral("خارج مدة المتابعة أو لا كاميرات مفعّلة")
                                                   : QStringLiteral("«جلب التسجيلات» يسحب مقاطع كل كاميرات المحل حوله")},
        {QStringLiteral("outsideChip"), Bidi::rtl(chip)},
        {QStringLiteral("markable"), caseNow && (*l)["allowed"].boolean()},
        {QStringLiteral("sound"), verdict == QLatin1String("sound")},
        {QStringLiteral("suspicious"), verdict == QLatin1String("suspicious")},
        {QStringLiteral("hasClips"), !clips.isEmpty()},
        {QStringLiteral("kept"), kept},
        {QStringLiteral("keepTitle"), kept ? QStringLiteral("محفوظ") : QStringLiteral("حفظ المقطع")},
    };
}

QVariantList WatchEmployeeModel::listRows() const
{
    QVariantList out;
    for (const J &l : visible()) {
        const bool out_ = WatchEmployeeView::outside(l);
        // The emptiness test keeps a row whose key came out empty from looking selected while
        // nothing is.
        const bool chosen = !selectedId_.isEmpty() && key(l) == selectedId_;
        const QString distance = present(l["distanceMeters"]) ? Bidi::ltr(WatchPeriod::distance(l["distanceMeters"].integer()))
                                                              : QStringLiteral("—");
        const QString verdict = l["verdict"].str();
        QString icon = QStringLiteral("circle-dashed");
        QString iconColor = idle;
        // A verdict comes first, then being outside, then being selected. A selected row that is
        // already marked therefore keeps its verdict icon, and the selection shows only through
        // the "selected" entry. A sound verdict on an outside look-up keeps the check but takes
        // the late colour.
        if (verdict == QLatin1String("sound")) {
            icon = QStringLiteral("circle-check");
            iconColor = out_ ? late : ok;
        } else if (verdict == QLatin1String("suspicious")) {
            icon = QStringLiteral("flag");
            iconColor = late;
        } else if (out_) {
            icon = QStringLiteral("map-pin");
            iconColor = late;
        } else if (chosen) {
            icon = QStringLiteral("play");
            iconColor = primary;
        }
        const QString at = l["at"].str();
        // The pill of an outside row is the distance alone, or a dash when there is none; an
        // inside row puts the word for inside before it.
        out.append(QVariantMap{
            {QStringLiteral("key"), key(l)},
            {QStringLiteral("selected"), chosen},
            {QStringLiteral("time"), WatchEmployeeView::hhmm(at)},
            {QStringLiteral("weekday"), WatchPeriod::weekday(at)},
            {QStringLiteral("text"), Bidi::rtl(WatchEmployeeView::itemOrQuery(l))},
            {QStringLiteral("sub"), Bidi::rtl(WatchEmployeeView::sub(l))},
            {QStringLiteral("subLate"), !l["allowed"].boolean()},
            {QStringLiteral("pill"), out_ ? distance : Bidi::rtl(QStringLiteral("داخل ") + distance)},
            {QStringLiteral("outside"), out_},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("iconColor"), iconColor},
        });
    }
    return out;
}

QString WatchEmployeeModel::itemCount() const
{
    // Counts all the look-ups of the page, not just those the filter shows; before a page is
    // loaded it reads "(0)".
    const qsizetype n = page_ ? (*page_)["items"].arr().size() : 0;
    return u'(' + QString::number(n) + u')';
}

QVariantMap WatchEmployeeModel::mapInfo() const
{
    if (!page_)
        return {};
    const J &p = *page_;
    const double shopLat = p["shopLatitude"].num();
    const double shopLng = p["shopLongitude"].num();
    const double radius = p["shopRadius"].num();
    // The shop alone, with no point and no legend. This is the whole answer when nothing is
    // selected, and the inserts below replace these entries by key.
    QVariantMap out{{QStringLiteral("shopLat"), shopLat},
                    {QStringLiteral("shopLng"), shopLng},
                    {QStringLiteral("radius"), WatchEmployeeView::circleRadius(radius)},
                    {QStringLiteral("hasPoint"), false},
                    {QStringLiteral("legend"), false},
                    {QStringLiteral("frame"), WatchEmployeeView::mapFrame(shopLat, shopLng, radius, std::nullopt)}};
    const std::optional<J> l = selected();
    if (!l)
        return out;
    const std::optional<double> lat = (*l)["latitude"].numOpt();
    const std::optional<double> lng = (*l)["longitude"].numOpt();
    // Both coordinates are needed, and they are read as optionals so that a missing one isn't
    // taken for 0. The frame is worked out again so that it takes in the point as well as the
    // shop.
    if (lat && lng) {
        out.insert(QStringLiteral("hasPoint"), true);
        out.insert(QStringLiteral("lat"), *lat);
        out.insert(QStringLiteral("lng"), *lng);
        out.insert(QStringLiteral("frame"), WatchEmployeeView::mapFrame(shopLat, shopLng, radius, std::pair{*lat, *lng}));
    }
    // The legend words the look-up as the list and the viewer do: one refused for being
    // outside is outside, whatever its "inside" says.
    const bool inside = !WatchEmployeeView::outside(*l);
    QString status = inside ? QStringLiteral("داخل المحل") : QStringLiteral("خارج المحل");
    if (present((*l)["distanceMeters"]))
        status += QStringLiteral(" · ") + Bidi::ltr(WatchPeriod::distance((*l)["distanceMeters"].integer()));
    // Quotes the shop's radius as the page gives it, not the circleRadius value that the circle is
    // drawn with.
    QString detail = QStringLiteral("نطاق ") + Bidi::ltr(Fmt::figure(p["shopRadius"].integer()) + QStringLiteral(" m"));
    if (present((*l)["accuracyMeters"]))
        detail += QStringLiteral(" · دقة ") + Bidi::ltr(u'±' + Fmt::figure((*l)["accuracyMeters"].integer()) + QStringLiteral(" m"));
    // Set for a selected look-up even when it has no coordinates, so a legend can appear without a
    // point.
    out.insert(QStringLiteral("legend"), true);
    out.insert(QStringLiteral("legendStatus"), Bidi::rtl(status));
    out.insert(QStringLiteral("legendColor"), inside ? ink : late);
    out.insert(QStringLiteral("legendDetail"), Bidi::rtl(detail));
    return out;
}

QVariantList WatchEmployeeModel::playerTiles() const
{
    QVariantList out;
    // Keeps the order of players_. The model goes on owning the players, so a tile must not be
    // used after playersChanged has announced a new set.
    for (const Player &p : players_) {
        out.append(QVariantMap{{QStringLiteral("id"), p.clip.id()},
                               {QStringLiteral("camera"), Bidi::rtl(QStringLiteral("CAM · ") + Bidi::part(p.clip["cameraName"].str()))},
                               {QStringLiteral("player"), QVariant::fromValue(p.player->playerObject())}});
    }
    return out;
}

QVariantMap WatchEmployeeModel::timeline() const
{
    // At least one second, so the divisions below hold when there is no clip length. With a length
    // of 180, a moment of 60 and a position of 90, played is 0.5, moment is a third, and the end
    // labels stand for 60 seconds before and 120 after.
    const double length = std::max(clipLength(), 1.0);
    const double moment = momentOffset();
    return {
        {QStringLiteral("length"), length},
        {QStringLiteral("played"), std::clamp(position_ / length, 0.0, 1.0)},
        {QStringLiteral("moment"), moment / length},
        {QStringLiteral("before"), u'-' + WatchEmployeeView::mmss(moment)},
        {QStringLiteral("after"), u'+' + WatchEmployeeView::mmss(length - moment)},
        {QStringLiteral("clock"), players_.isEmpty() ? QString()
                                                     : WatchEmployeeView::clock(players_.first().clip["startAt"].str(), position_)},
    };
}
