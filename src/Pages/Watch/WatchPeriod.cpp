/*
 * Turns a period key into a server query and a title, and dates and distances into short texts.
 * The queries start from today(), the program's clock written as a date. The shop form of query()
 * builds on the plain one, and range() reads both ends through day() before it picks a wording.
 * Nothing is kept between calls but the fixed list in items().
 */
#include "WatchPeriod.h"

#include "API.h"
#include "Clock.h"
#include "Fmt.h"

#include <QDate>

#include <algorithm>

namespace WatchPeriod {

namespace {

QString today()
{
    return Fmt::out(Clock::now(), QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> day(const QString &text)
{
    // Only the first ten characters are read, so "2024-12-15T08:30" gives 15 December 2024.
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (text.size() < 10 || !d.isValid())
        return std::nullopt;
    return d;
}

QString monthName(int month)
{
    // The clamp keeps the index inside the table: 0 reads the first name and 13 the twelfth.
    return Fmt::monthNames[std::clamp(month, 1, 12) - 1].toString();
}

} // namespace

const QList<std::pair<QString, QString>> &items()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("today"), QStringLiteral("اليوم")},
        {QStringLiteral("week"), QStringLiteral("هذا الأسبوع")},
        {QStringLiteral("month"), QStringLiteral("هذا الشهر")},
    };
    return list;
}

QString query(const QString &key)
{
    const QString to = today();
    if (key == QLatin1String("today"))
        return QStringLiteral("from=") + to + QStringLiteral("&to=") + to;
    // On 5 March 2025 this gives "from=2025-03-01&to=2025-03-05"; the padding keeps year and month
    // at the date's fixed width.
    if (key == QLatin1String("month")) {
        const QDate now = Fmt::local(Clock::now()).date();
        return QStringLiteral("from=%1-%2-01&to=%3")
            .arg(now.year(), 4, 10, QLatin1Char('0'))
            .arg(now.month(), 2, 10, QLatin1Char('0'))
            .arg(to);
    }
    return {};
}

QString query(const QString &key, const QString &shopId)
{
    QString q = query(key);
    if (!shopId.isEmpty()) {
        // The "&" only joins two parts: for "week" the period's query is empty and the text starts
        // with "shopId=".
        if (!q.isEmpty())
            q += u'&';
        q += QStringLiteral("shopId=") + API::q(shopId);
    }
    return q;
}

QString label(const QString &key)
{
    for (const auto &[k, title] : items()) {
        if (k == key)
            return title;
    }
    return {};
}

QString range(const QString &from, const QString &to)
{
    const auto a = day(from);
    const auto b = day(to);
    if (!a || !b)
        return {};
    // Equal dates are tested first, as the same-month form below would write them "15–15".
    if (*a == *b)
        return QString::number(a->day()) + u' ' + monthName(b->month());
    if (a->month() == b->month())
        return QString::number(a->day()) + QChar(0x2013) + QString::number(b->day()) + u' ' + monthName(b->month());
    return QString::number(a->day()) + u' ' + monthName(a->month()) + QStringLiteral(" \u2013 ")
           + QString::number(b->day()) + u' ' + monthName(b->month());
}

QString weekday(const std::optional<QString> &iso)
{
    if (!iso)
        return {};
    const auto when = Fmt::isoDate(*iso);
    if (!when)
        return {};
    // Qt counts Monday as 1 and Sunday as 7; the names start on Sunday.
    return Fmt::days[Fmt::local(*when).date().dayOfWeek() % 7].toString();
}

QString distance(qint64 meters)
{
    if (meters > 999)
        return Fmt::one(double(meters) / 1000.0) + QStringLiteral(" km");
    return QString::number(meters) + QStringLiteral(" m");
}

} // namespace WatchPeriod
