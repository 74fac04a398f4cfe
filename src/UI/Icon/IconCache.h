#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

// Parsed icon paths, read once per name and kept for the life of the program. Main thread only.
namespace IconCache {

// The path in grid units; an empty path for a name the table lacks.
const QPainterPath &path(const QString &name);

// The path scaled by min(width, height) / 24 and anchored at the rectangle's top-left corner.
QPainterPath placed(const QPainterPath &path, const QRectF &rect);

} // namespace IconCache
