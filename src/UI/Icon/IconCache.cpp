/*
 * Parses each icon on first request and fits the grid path into a rectangle.
 */
#include "IconCache.h"

#include "IconData.h"
#include "SVGPath.h"

#include <QHash>
#include <QTransform>

const QPainterPath &IconCache::path(const QString &name)
{
    static QHash<QString, QPainterPath> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, SVGPath::parse(IconData::paths().value(name)));
    // This refers into the hash: use it before asking for another name, since an insert may move
    // entries.
    return *it;
}

QPainterPath IconCache::placed(const QPainterPath &path, const QRectF &rect)
{
    const qreal s = qMin(rect.width(), rect.height()) / 24;
    QTransform m;
    m.translate(rect.left(), rect.top());
    m.scale(s, s);
    return m.map(path);
}
