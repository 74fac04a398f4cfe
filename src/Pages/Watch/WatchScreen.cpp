/*
 * Turns look-up records and plain numbers into the colours, texts and map points to show, in
 * functions that keep no state. title() and itemOrQuery() build on itemText(), with the searched
 * words as the fallback when the item has neither code nor name. Times go two ways: title() and
 * hhmm() write them through Fmt::out, while clock() goes through Rtsp::local. An unreadable date
 * ends in a dash or, in clock(), an empty text.
 */
#include "WatchScreen.h"

#include "Fmt.h"
#include "Rtsp.h"
#include "WatchPeriod.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace PriceWatchView {

QString heat(double share)
{
    // The negated test also catches NaN, which fails every comparison and would otherwise fall
    // through to the last colour.
    if (!(share >= 0.01))
        return QStringLiteral("#EEF1F6");   // line2
    if (share < 0.3)
        return QStringLiteral("#E7EDF8");   // blue100
    if (share < 0.55)
        return QStringLiteral("#C9D7EE");   // blue200
    if (share < 0.8)
        return QStringLiteral("#6F8FC4");
    if (share < 0.95)
        return QStringLiteral("#2A5FA8");   // blue500
    return QStringLiteral("#CF3A2C");       // late
}

} // namespace PriceWatchView

namespace WatchEmployeeView {

bool outside(const J &lookup)
{
    return !lookup["inside"].boolean() || lookup["deniedReason"].str() == QLatin1String("outside");
}

QString itemText(const J &lookup)
{
    QStringList parts;
    for (const char *key : {"itemCode", "itemName"}) {
        const QString text = lookup[key].str();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" · "));
}

QString itemOrQuery(const J &lookup)
{
    const QString item = itemText(lookup);
    if (!item.isEmpty())
        return item;
    return QStringLiteral("بحث «") + lookup["query"].str() + QStringLiteral("»");
}

QString title(const J &lookup)
{
    const QString at = lookup["at"].str();
    const std::optional<QDateTime> when = Fmt::isoDate(at);
    const QString stamp = when ? Fmt::out(*when, QStringLiteral("dd/MM · HH:mm:ss")) : QStringLiteral("—");
    return WatchPeriod::weekday(at) + u' ' + stamp + QStringLiteral(" · ") + itemOrQuery(lookup);
}

QString mmss(double seconds)
{
    // The finite check comes first because casting NaN or infinity to an integer is undefined. The
    // remainder loses its sign, so -65 gives "-1:05"; 3725 gives "62:05".
    const qint64 n = std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
    return QString::asprintf("%lld:%02lld", n / 60, std::llabs(n % 60));
}

QString clock(const QString &startAt, double position)
{
    const std::optional<QDateTime> start = Fmt::isoDate(startAt);
    if (!start)
        return {};
    const double at = std::isfinite(position) ? position : 0.0;
    // The position is in seconds: 75.4 after a start of 09:00:00 UTC adds 75400 ms and shows as
    // 10:01:15.
    return Rtsp::local(start->addMSecs(qint64(std::llround(at * 1000))), QStringLiteral("HH:mm:ss"));
}

QString sub(const J &lookup)
{
    // An allowed look-up shows the sale that followed it, or the searched words when there is
    // none; the out-of-shift note goes before either.
    if (lookup["allowed"].boolean()) {
        QString text = lookup["inShift"].boolean() ? QString() : QStringLiteral("خارج الوردية · ");
        const QString sale = lookup["followedBySale"].str();
        return text + (sale.isEmpty() ? QStringLiteral("بحث «") + lookup["query"].str() + QStringLiteral("»") : sale);
    }
    const QString reason = lookup["deniedReason"].str();
    if (reason == QLatin1String("outside"))
        return QStringLiteral("لا كاميرات — كان خارج المحل");
    if (reason == QLatin1String("on_mission"))
        return QStringLiteral("رُفض: كان في مهمة");
    if (reason == QLatin1String("not_checked_in"))
        return QStringLiteral("رُفض: لم يسجّل دخوله");
    if (reason == QLatin1String("mock_location"))
        return QStringLiteral("رُفض: موقع مزيّف");
    return QStringLiteral("رُفض");
}

QString hhmm(const QString &iso)
{
    const std::optional<QDateTime> at = Fmt::isoDate(iso);
    return at ? Fmt::out(*at, QStringLiteral("HH:mm")) : QStringLiteral("—");
}

double circleRadius(double radius)
{
    // Infinity would pass through std::max, so it is sorted out first; zero and negative radii
    // also give 10.
    return std::isfinite(radius) ? std::max(radius, 10.0) : 10.0;
}

QVariantList mapFrame(double shopLat, double shopLon, double radius, const std::optional<std::pair<double, double>> &point)
{
    // A metre is the same share of a degree of latitude everywhere; of longitude it shrinks
    // towards the poles.
    constexpr double metresPerDegree = 111320;
    const double r = circleRadius(radius);
    const double dLat = r / metresPerDegree;
    // At latitude 60 the cosine is 0.5, so a radius of 111.32 metres spans 0.001 degrees of
    // latitude but 0.002 of longitude. The floor of 0.01 keeps the divisor away from zero at the
    // poles.
    const double dLon = r / (metresPerDegree * std::max(std::cos(shopLat * M_PI / 180), 0.01));
    const auto at = [](double lat, double lon) { return QVariant(QVariantMap{{QStringLiteral("lat"), lat}, {QStringLiteral("lon"), lon}}); };
    QVariantList out{at(shopLat + dLat, shopLon), at(shopLat - dLat, shopLon), at(shopLat, shopLon + dLon), at(shopLat, shopLon - dLon)};
    if (point)
        out.append(at(point->first, point->second));
    return out;
}

QString outcomeLabel(const QString &outcome)
{
    if (outcome == QLatin1String("sound"))
        return QStringLiteral("سليم");
    if (outcome == QLatin1String("warning"))
        return QStringLiteral("إنذار");
    // Any other outcome, an empty one included, gets this label.
    return QStringLiteral("إجراء إداري");
}

} // namespace WatchEmployeeView
