#include "DayText.h"

#include <QLocale>

namespace {

QString pattern(const QString &localeName)
{
    // The locale's short form, with a four-digit year: a two-digit one is ambiguous on a cheque.
    QString p = QLocale(localeName).dateFormat(QLocale::ShortFormat);
    if (!p.contains(QLatin1String("yyyy")))
        p.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return p;
}

} // namespace

QString DayText::format(const QDate &day, const QString &localeName)
{
    return day.isValid() ? QLocale(localeName).toString(day, pattern(localeName)) : QString();
}

QDate DayText::parse(const QString &text, const QString &localeName)
{
    // A typed day is a few characters; a pasted page is no day and is not read through.
    if (text.size() > 64)
        return {};
    const QString t = text.trimmed();
    const QLocale locale(localeName);
    QString p = pattern(localeName);
    QDate d = locale.toDate(t, p);
    if (d.isValid())
        return d;
    // One digit for the day or the month.
    p.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    return locale.toDate(t, p);
}

QString DayText::formatted(const QDateTime &when, const QString &localeName)
{
    return format(when.toLocalTime().date(), localeName);
}

QVariantMap DayText::read(const QString &text, const QString &localeName)
{
    const QDate d = parse(text, localeName);
    return {{QStringLiteral("ok"), d.isValid()},
            {QStringLiteral("year"), d.year()},
            {QStringLiteral("month"), d.month()},
            {QStringLiteral("day"), d.day()}};
}
