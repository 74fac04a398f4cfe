#include "Updater.h"

QString Updater::currentText()
{
    const QString v = QStringLiteral(TERAVO_VERSION);
    return v.isEmpty() ? QStringLiteral("1.0.0") : v;
}
