/*
 * Builds a spreadsheet file in two steps: text() quotes one field, and file() joins rows the
 * caller has already put together.
 */
#include "Csv.h"

namespace Csv {

QString text(QString value)
{
    static const QString formula = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formula.contains(value.front()))
        value.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QByteArray file(const QStringList &rows, const QString &lineEnd, bool endLast)
{
    QString out = rows.join(lineEnd);
    // An empty list gives the byte order mark alone.
    if (endLast && !rows.isEmpty())
        out += lineEnd;
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace Csv
