#pragma once

#include <QColor>
#include <QGradientStops>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSGGeometry>
#include <QVector>

#include <functional>

class QSGGeometryNode;
class QSGNode;

// The kit's plain shapes as scene-graph triangles with a colour at each vertex, so that drawing
// them costs in proportion to their outline rather than their area. Edges are antialiased with
// a one-pixel fringe whose opacity falls from the shape's colour half a pixel inside the edge to
// nothing half a pixel outside, which is how a painter's coverage looks on straight edges.
namespace ShapeMesh {

struct Mesh
{
    QVector<QSGGeometry::ColoredPoint2D> vertices;
    QVector<quint32> indices;

    // A vertex of `colour` (straight alpha) at `alpha` times its opacity.
    quint32 add(QPointF p, const QColor &colour, qreal alpha = 1);
    void triangle(quint32 a, quint32 b, quint32 c) { indices << a << b << c; }
    bool isEmpty() const { return indices.isEmpty(); }
};

// The points of `path` with its curves cut into short lines (a few pixels each), repeated
// points dropped. For one closed subpath, the last point is not the first again.
QPolygonF flatten(const QPainterPath &path);

// A colour that changes along one direction: t = 0 at `start`, 1 at `end`, `stops` between,
// padded beyond them (a painter's linear gradient).
struct Linear
{
    QPointF start;
    QPointF end;
    QGradientStops stops;

    qreal at(QPointF p) const;
    QColor colour(qreal t) const;
};

// Fills the convex `outline` (clockwise on screen), antialiased. With `linear`, the colour comes
// from it at every vertex and the inside is cut along its stops, so a colour between two stops
// is exact; otherwise `colour` everywhere.
void fillConvex(Mesh &mesh, const QPolygonF &outline, const QColor &colour, const Linear *linear = nullptr,
                qreal pixel = 1);

// A line `width` wide centred on `line`, antialiased on both sides and, when open, at both ends
// (flat ends). `pixel` is one device pixel in item units.
void stroke(Mesh &mesh, const QPolygonF &line, bool closed, qreal width, const QColor &colour, qreal pixel = 1);

// The dashes of the closed `outline`: on and off lengths from its first point on, in its order.
QList<QPolygonF> dashes(const QPolygonF &outline, const QList<qreal> &pattern);

// The closed `outline` stroked `width` wide, solid or dashed by `dash` (on and off lengths; an
// odd list is taken twice over, and a list holding a length of zero or less draws solid).
void strokeOutline(Mesh &mesh, const QPolygonF &outline, qreal width, const QColor &colour,
                   const QList<qreal> &dash, qreal pixel = 1);

// A grid of `cell`-sized quads over `rect` coloured by `colour` at each corner: a smooth fill
// (a radial gradient) without painting every pixel.
void grid(Mesh &mesh, const QRectF &rect, qreal cell, const std::function<QColor(QPointF)> &colour);

// The node that draws `mesh`: `old` when it is such a node (its geometry replaced), a new one
// otherwise; null for an empty mesh (the caller deletes `old`).
QSGGeometryNode *node(QSGNode *old, const Mesh &mesh);

} // namespace ShapeMesh
