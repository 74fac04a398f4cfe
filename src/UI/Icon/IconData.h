#pragma once

#include <QHash>
#include <QString>

// The icon table: each icon name to its drawing as SVG path data on a 24 x 24 grid.
// IconData.cpp is generated at build time from the pinned Lucide drawings (tools/icons).
namespace IconData {
const QHash<QString, QString> &paths();
}
