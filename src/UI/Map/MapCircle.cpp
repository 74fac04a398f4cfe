/*
 * Draws a map circle as scene-graph triangles. The base class sizes and places the item; changes
 * of look or size ask for a repaint, which flattens an ellipse into an outline and builds fill and
 * stroke into one mesh.
 */
#include "MapCircle.h"

#include "ShapeMesh.h"

#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>

#include <algorithm>

MapCircle::MapCircle(QQuickItem *parent) : MapPlace(parent)
{
    // Qt Quick calls updatePaintNode only for items with this flag.
    setFlag(ItemHasContents, true);
}

void MapCircle::setFill(const QColor &c)
{
    if (c != m_fill)
        m_fill = c, Q_EMIT lookChanged(), update();
}

void MapCircle::setStroke(const QColor &c)
{
    if (c != m_stroke)
        m_stroke = c, Q_EMIT lookChanged(), update();
}

void MapCircle::setStrokeWidth(qreal w)
{
    if (w != m_strokeWidth)
        m_strokeWidth = w, Q_EMIT lookChanged(), update();
}

void MapCircle::setDash(const QList<qreal> &pattern)
{
    if (pattern != m_dash)
        m_dash = pattern, Q_EMIT lookChanged(), update();
}

void MapCircle::geometryChange(const QRectF &next, const QRectF &last)
{
    MapPlace::geometryChange(next, last);
    // The mesh is in the item's own coordinates, so a mere move leaves it valid.
    if (next.size() != last.size())
        update();
}

QSGNode *MapCircle::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    using namespace ShapeMesh;
    // One device pixel in item units: 0.5 at a ratio of 2.
    const qreal pixel = 1 / (window() ? window()->effectiveDevicePixelRatio() : 1.0);
    const QRectF r(0, 0, width(), height());
    Mesh mesh;
    if (!r.isEmpty()) {
        QPainterPath path;
        path.addEllipse(r);
        // An ellipse path runs counter-clockwise on screen; the fill wants it clockwise.
        QPolygonF outline = flatten(path);
        std::reverse(outline.begin(), outline.end());
        if (m_fill.alpha() > 0)
            fillConvex(mesh, outline, m_fill, nullptr, pixel);
        if (m_stroke.alpha() > 0 && m_strokeWidth > 0)
            strokeOutline(mesh, outline, m_strokeWidth, m_stroke, m_dash, pixel);
    }
    QSGGeometryNode *node = ShapeMesh::node(old, mesh);
    // A node that is replaced rather than reused is this method's to delete.
    if (old && node != old)
        delete old;
    return node;
}
