/*
 * Builds the request for customer paperwork, giving each extension a lower- and an upper-case
 * pattern.
 */
#include "FilePick.h"

FilePick FilePicks::documents(const QString &message)
{
    FilePick pick;
    pick.message = message;
    QStringList patterns;
    for (const char *ext : {"jpg", "jpeg", "png", "pdf", "webp", "heic"}) {
        patterns.append(QStringLiteral("*.") + QLatin1String(ext));
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(ext).toUpper());
    }
    // One filter holds all patterns, as in "message (*.jpg *.JPG *.jpeg ...)".
    pick.nameFilters = {message + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
    pick.multiple = true;
    return pick;
}
