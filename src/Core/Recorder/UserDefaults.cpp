#include "UserDefaults.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace UserDefaults {

QString filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/" TERAVO_APP_ID "/defaults.ini");
}

QString recorderShopId(const QString &path)
{
    // QSettings would make nothing for a missing file, but it is not asked at all then.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const QSettings s(path, QSettings::IniFormat);
    return s.value(QStringLiteral("Teravo.recorderShopId")).toString();
}

} // namespace UserDefaults
