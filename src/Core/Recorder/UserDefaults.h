#pragma once

#include <QString>

// The per-computer values set outside the program (by whoever installs it in a shop): an INI
// file "<data home>/com.teravo.desktop/defaults.ini". The program only reads it.
namespace UserDefaults {

// Where the file is; empty when the system has no data folder.
QString filePath();

// "Teravo.recorderShopId": the shop whose recorder this computer serves; empty when unset.
QString recorderShopId(const QString &path);

} // namespace UserDefaults
