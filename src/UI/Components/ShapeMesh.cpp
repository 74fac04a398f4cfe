/*
 * Turns outlines into triangles with coloured vertices for the Qt Quick scene graph. A painter
 * path becomes a polygon in flatten(); the fill and stroke functions append it to a Mesh, grid()
 * appends a plain rectangle, and node() copies the finished mesh into a geometry node. Appending
 * starts from the current vertex count, so several shapes can share a mesh and are drawn in the
 * order they were added. Fills and strokes get their soft edge from a strip of triangles that
 * fades to clear across the outline.
 */
#include "ShapeMesh.h"

#include <QLineF>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>

namespace ShapeMesh {

namespace {

qreal dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

qreal length(QPointF a)
{
    return std::sqrt(dot(a, a));
}

// A zero vector stays zero instead of being divided by its length; offsets() relies on that to
// notice normals that cancel out.
QPointF unit(QPointF a)
{
    const qreal l = length(a);
    return l > 0 ? a / l : QPointF();
}

// The outward normal of a segment running clockwise on screen (y down): its right-hand side.
QPointF normalOf(QPointF from, QPointF to)
{
    // On a top edge running right, d = (1, 0) gives (0, -1), which is up on screen and out of the
    // shape. An outline running the other way would get normals pointing inwards.
    const QPointF d = unit(to - from);
    return QPointF(d.y(), -d.x());
}

// Per point: the direction to move it by one unit of offset, a mitre (limited) at corners.
QVector<QPointF> offsets(const QPolygonF &pts, bool closed)
{
    const int n = int(pts.size());
    QVector<QPointF> out(n);
    for (int i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i < n - 1;
        const QPointF a = hasPrev ? normalOf(pts[(i - 1 + n) % n], pts[i]) : QPointF();
        const QPointF b = hasNext ? normalOf(pts[i], pts[(i + 1) % n]) : QPointF();
        // The end of an open line has one segment, and takes that segment's normal.
        if (!hasPrev || !hasNext) {
            out[i] = hasPrev ? a : b;
            continue;
        }
        QPointF m = unit(a + b);
        // The two normals cancel when the line turns straight back, which leaves no mitre
        // direction; the incoming normal stands in.
        if (m.isNull()) {
            out[i] = a;
            continue;
        }
        // c is the cosine between the mitre and either normal, and dividing by it keeps both edges
        // one unit away. A square corner with normals (0, -1) and (1, 0) has c = 0.707 and gets
        // (1, -1).
        const qreal c = dot(m, a);
        out[i] = m / std::max<qreal>(c, 0.25); // a mitre up to four times the offset
    }
    return out;
}

// Appends the curve without p0, which the caller already has in the polygon. The control polygon
// is never shorter than the curve, so its length sets the number of pieces, one per 3 units within
// 2 to 48: a length of 20 gives 7.
void cubic(QPolygonF &out, QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    const qreal hull = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
    const int n = std::clamp(int(std::ceil(hull / 3)), 2, 48);
    for (int i = 1; i <= n; ++i) {
        const qreal t = qreal(i) / n, u = 1 - t;
        out << u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
}

// Drops points closer than 1e-4 to the one before, since so short a segment has no usable
// direction for a normal. A closed outline also loses an end that repeats its start, because the
// callers join last to first themselves.
QPolygonF withoutRepeats(const QPolygonF &in, bool closed)
{
    QPolygonF out;
    out.reserve(in.size());
    for (const QPointF &p : in) {
        if (out.isEmpty() || length(p - out.last()) > 1e-4)
            out << p;
    }
    if (closed) {
        while (out.size() > 1 && length(out.first() - out.last()) <= 1e-4)
            out.removeLast();
    }
    return out;
}

// The part of the convex polygon where f(p) >= 0, f linear.
QPolygonF clip(const QPolygonF &poly, const std::function<qreal(QPointF)> &f)
{
    QPolygonF out;
    const int n = int(poly.size());
    for (int i = 0; i < n; ++i) {
        const QPointF a = poly[i], b = poly[(i + 1) % n];
        const qreal fa = f(a), fb = f(b);
        if (fa >= 0)
            out << a;
        // The edge crosses the border, and f being linear puts the crossing at fa / (fa - fb):
        // values 1 and -3 cut a quarter of the way along. The signs differ, so the divisor is not
        // zero. A corner lying on the border may be added twice, which fillConvex() cleans up with
        // withoutRepeats().
        if ((fa >= 0) != (fb >= 0))
            out << a + (b - a) * (fa / (fa - fb));
    }
    return out;
}

} // namespace

// Stores the colour premultiplied by its alpha, as QSGVertexColorMaterial expects: opaque red with
// alpha 0.5 becomes (128, 0, 0, 128). Returns the index to use in triangles.
quint32 Mesh::add(QPointF p, const QColor &colour, qreal alpha)
{
    const float a = float(colour.alphaF() * alpha);
    auto channel = [a](float v) { return uchar(std::lround(std::clamp(v * a, 0.0f, 1.0f) * 255)); };
    QSGGeometry::ColoredPoint2D v;
    v.set(float(p.x()), float(p.y()), channel(colour.redF()), channel(colour.greenF()), channel(colour.blueF()),
          uchar(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)));
    vertices << v;
    return quint32(vertices.size() - 1);
}

QPolygonF flatten(const QPainterPath &path)
{
    QPolygonF out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A curve is three elements in a row, its two control points and its end, so the two after
        // this one are consumed here. Move elements count as ordinary points, so the path should
        // hold a single subpath.
        if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount() && !out.isEmpty()) {
            cubic(out, out.last(), e, path.elementAt(i + 1), path.elementAt(i + 2));
            i += 2;
        } else {
            out << QPointF(e);
        }
    }
    return withoutRepeats(out, true);
}

// Projects p on the line from start to end: 0 at start, 1 at end, and beyond that range outside
// them. A gradient of no length gives 0 everywhere.
qreal Linear::at(QPointF p) const
{
    const QPointF d = end - start;
    const qreal l2 = dot(d, d);
    return l2 > 0 ? dot(p - start, d) / l2 : 0;
}

// Needs the stops in ascending order, as it takes the first one at or past t; outside the stops
// the end colours hold. With stops at 0, 0.5 and 1, t = 0.25 is an even mix of the first two.
QColor Linear::colour(qreal t) const
{
    if (stops.isEmpty())
        return Qt::transparent;
    if (t <= stops.first().first)
        return stops.first().second;
    for (int i = 1; i < stops.size(); ++i) {
        const auto &[t1, c1] = stops[i];
        if (t <= t1) {
            const auto &[t0, c0] = stops[i - 1];
            const qreal k = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
            auto mix = [k](float a, float b) { return a + (b - a) * float(k); };
            return QColor::fromRgbF(mix(c0.redF(), c1.redF()), mix(c0.greenF(), c1.greenF()),
                                    mix(c0.blueF(), c1.blueF()), mix(c0.alphaF(), c1.alphaF()));
        }
    }
    return stops.last().second;
}

// Needs a convex outline running clockwise on screen: the offsets must point outwards, and the
// fans below would spill out of a hollow shape.
void fillConvex(Mesh &mesh, const QPolygonF &outline, const QColor &colour, const Linear *linear, qreal pixel)
{
    const QPolygonF pts = withoutRepeats(outline, true);
    const int n = int(pts.size());
    if (n < 3)
        return;
    const QVector<QPointF> off = offsets(pts, true);
    const qreal h = pixel / 2;
    auto colourAt = [&](QPointF p) { return linear ? linear->colour(linear->at(p)) : colour; };
    QPolygonF inner;
    inner.reserve(n);
    for (int i = 0; i < n; ++i)
        inner << pts[i] - off[i] * h;
    // The fringe: from the full colour inside to nothing outside.
    const quint32 ring = quint32(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        mesh.add(inner[i], colourAt(inner[i]));
        const QPointF o = pts[i] + off[i] * h;
        mesh.add(o, colourAt(o), 0);
    }
    for (int i = 0; i < n; ++i) {
        // Each point added two vertices, inner then outer, so point i is at ring + 2 i; the
        // remainder joins the last point to the first.
        const quint32 a = ring + 2 * quint32(i), b = ring + 2 * quint32((i + 1) % n);
        mesh.triangle(a, a + 1, b + 1);
        mesh.triangle(a, b + 1, b);
    }
    // The inside: one fan per band between two stops (one band without them).
    QList<QPolygonF> bands;
    // Colours change linearly across a triangle, so a gradient that bends at a middle stop has to
    // be cut there. Stops at 0, 0.4 and 1 give one cut and two bands, one on each side of 0.4.
    if (linear && linear->stops.size() > 2) {
        QList<qreal> cuts;
        for (int i = 1; i + 1 < linear->stops.size(); ++i)
            cuts << linear->stops[i].first;
        for (int i = 0; i <= cuts.size(); ++i) {
            QPolygonF band = inner;
            if (i > 0)
                band = clip(band, [&](QPointF p) { return linear->at(p) - cuts[i - 1]; });
            if (i < cuts.size())
                band = clip(band, [&](QPointF p) { return cuts[i] - linear->at(p); });
            bands << withoutRepeats(band, true);
        }
    } else {
        bands << inner;
    }
    for (const QPolygonF &band : std::as_const(bands)) {
        // A band that lies outside the shape is clipped down to nothing.
        if (band.size() < 3)
            continue;
        const quint32 first = quint32(mesh.vertices.size());
        for (const QPointF &p : band)
            mesh.add(p, colourAt(p));
        for (quint32 i = 1; i + 1 < quint32(band.size()); ++i)
            mesh.triangle(first, first + i, first + i + 1);
    }
}

// Lays four vertices across the line at each point: clear, solid, solid, clear. The pixel size
// must be above zero, as the width is divided by it.
void stroke(Mesh &mesh, const QPolygonF &line, bool closed, qreal width, const QColor &colour, qreal pixel)
{
    QPolygonF pts = withoutRepeats(line, closed);
    if (pts.size() < 2 || width <= 0)
        return;
    const qreal half = width / 2;
    // With a pixel of 1, a width of 2 is solid to 0.5 from the centre and clear at 1.5. A width of
    // 0.5 has no solid core left, so its two middle vertices meet and its alpha drops to 0.5
    // instead.
    const qreal core = std::max<qreal>(half - pixel / 2, 0);
    const qreal fringe = half + pixel / 2;
    const qreal coreAlpha = std::min<qreal>(width / pixel, 1);
    // Open ends fade over a pixel around the end: the first and last points move half a pixel
    // in and a clear section goes half a pixel out.
    bool capStart = false, capEnd = false;
    QPointF startOut, endOut;
    if (!closed) {
        const QPointF t0 = unit(pts[1] - pts[0]);
        const QPointF t1 = unit(pts.last() - pts[pts.size() - 2]);
        // Measured before either end moves, because on a line of two points both lengths are the
        // same segment. Each end then moves by at most half of it, so the two cannot pass each
        // other.
        const qreal first = length(pts[1] - pts[0]), last = length(pts.last() - pts[pts.size() - 2]);
        startOut = pts[0] - t0 * (pixel / 2);
        endOut = pts.last() + t1 * (pixel / 2);
        pts[0] += t0 * std::min(pixel / 2, first / 2);
        pts.last() -= t1 * std::min(pixel / 2, last / 2);
        pts.prepend(startOut);
        pts.append(endOut);
        capStart = capEnd = true;
    }
    const int n = int(pts.size());
    const QVector<QPointF> off = offsets(pts, closed);
    const quint32 base = quint32(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        const bool clear = (capStart && i == 0) || (capEnd && i == n - 1);
        const qreal a = clear ? 0 : coreAlpha;
        mesh.add(pts[i] + off[i] * fringe, colour, 0);
        mesh.add(pts[i] + off[i] * core, colour, a);
        mesh.add(pts[i] - off[i] * core, colour, a);
        mesh.add(pts[i] - off[i] * fringe, colour, 0);
    }
    const int sections = closed ? n : n - 1;
    for (int i = 0; i < sections; ++i) {
        // Three strips join each pair of points: fade, core, fade. An open line has one section
        // fewer than points, as its ends are not joined.
        const quint32 a = base + 4 * quint32(i), b = base + 4 * quint32((i + 1) % n);
        for (quint32 k = 0; k < 3; ++k) {
            mesh.triangle(a + k, b + k, b + k + 1);
            mesh.triangle(a + k, b + k + 1, a + k + 1);
        }
    }
}

void strokeOutline(Mesh &mesh, const QPolygonF &outline, qreal width, const QColor &colour,
                   const QList<qreal> &dash, qreal pixel)
{
    // An odd pattern is doubled so that its lengths pair up as on and off: 4, 2, 1 runs on 4, off
    // 2, on 1, off 4, on 2, off 1. A pattern with a length of zero or less is drawn as a solid
    // line.
    const QList<qreal> pattern = dash.size() % 2 ? dash + dash : dash;
    const bool dashed = !pattern.isEmpty()
                        && std::all_of(pattern.cbegin(), pattern.cend(), [](qreal d) { return d > 0; });
    if (dashed) {
        for (const QPolygonF &piece : dashes(outline, pattern))
            stroke(mesh, piece, false, width, colour, pixel);
    } else {
        stroke(mesh, outline, true, width, colour, pixel);
    }
}

// Walks once round the outline, carrying the rest of the current length over each corner, so a
// dash can bend. On a square of side 10, the pattern 6, 4 gives four dashes, each starting at a
// corner. The lengths must be positive, because the inner loop advances by them.
QList<QPolygonF> dashes(const QPolygonF &outline, const QList<qreal> &pattern)
{
    QList<QPolygonF> out;
    const QPolygonF pts = withoutRepeats(outline, true);
    if (pts.size() < 2 || pattern.isEmpty())
        return out;
    int index = 0;
    qreal left = pattern[0]; // of the current on or off length
    bool on = true;
    QPolygonF current{pts[0]};
    const int n = int(pts.size());
    for (int i = 0; i < n; ++i) {
        QPointF a = pts[i];
        const QPointF b = pts[(i + 1) % n];
        qreal segment = length(b - a);
        while (segment > 0) {
            if (left >= segment) {
                left -= segment;
                if (on)
                    current << b;
                segment = 0;
            } else {
                const QPointF cut = a + (b - a) * (left / segment);
                segment -= left;
                a = cut;
                if (on) {
                    // When the dash ended exactly on the last corner this repeats that point, and
                    // stroke() drops the repeat.
                    current << cut;
                    out << current;
                    current.clear();
                } else {
                    current = QPolygonF{cut};
                }
                on = !on;
                index = (index + 1) % int(pattern.size());
                left = pattern[index];
            }
        }
    }
    // A dash still running at the end stops at the starting point as a piece of its own, not
    // joined to the first.
    if (on && current.size() > 1)
        out << current;
    return out;
}

void grid(Mesh &mesh, const QRectF &rect, qreal cell, const std::function<QColor(QPointF)> &colour)
{
    if (rect.isEmpty() || cell <= 0)
        return;
    // Rounded up and then fitted to the rectangle, so cells are no larger than asked: 100 wide
    // with a cell of 30 gives 4 columns of 25. The colour is sampled at the corners alone and
    // blended between them.
    const int cols = std::max(1, int(std::ceil(rect.width() / cell)));
    const int rows = std::max(1, int(std::ceil(rect.height() / cell)));
    const quint32 base = quint32(mesh.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            const QPointF p(rect.left() + rect.width() * c / cols, rect.top() + rect.height() * r / rows);
            mesh.add(p, colour(p));
        }
    }
    const quint32 stride = quint32(cols + 1);
    for (quint32 r = 0; r < quint32(rows); ++r) {
        for (quint32 c = 0; c < quint32(cols); ++c) {
            const quint32 a = base + r * stride + c;
            mesh.triangle(a, a + 1, a + stride + 1);
            mesh.triangle(a, a + stride + 1, a + stride);
        }
    }
}

// Reuses old when it is a geometry node, which must be one made here since its material is used
// unchecked. It never deletes old: the caller does that when it gets back a different node or
// null, as for an empty mesh.
QSGGeometryNode *node(QSGNode *old, const Mesh &mesh)
{
    if (mesh.isEmpty())
        return nullptr;
    auto *n = old && old->type() == QSGNode::GeometryNodeType ? static_cast<QSGGeometryNode *>(old) : nullptr;
    if (!n) {
        n = new QSGGeometryNode;
        n->setMaterial(new QSGVertexColorMaterial);
        n->setFlag(QSGNode::OwnsMaterial);
        // With this flag setGeometry() frees the previous geometry, so a reused node does not pile
        // them up.
        n->setFlag(QSGNode::OwnsGeometry);
    }
    auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), int(mesh.vertices.size()),
                              int(mesh.indices.size()), QSGGeometry::UnsignedIntType);
    g->setDrawingMode(QSGGeometry::DrawTriangles);
    std::copy(mesh.vertices.cbegin(), mesh.vertices.cend(), g->vertexDataAsColoredPoint2D());
    std::copy(mesh.indices.cbegin(), mesh.indices.cend(), g->indexDataAsUInt());
    n->setGeometry(g);
    // A mesh without any see-through corner is drawn without blending, in the renderer's opaque
    // pass: a pane-sized fill then costs a software renderer far less.
    const bool opaque = std::all_of(mesh.vertices.cbegin(), mesh.vertices.cend(),
                                    [](const QSGGeometry::ColoredPoint2D &v) { return v.a == 255; });
    QSGNode::DirtyState dirty = QSGNode::DirtyGeometry;
    // True when the flag and the mesh disagree, so the material is marked dirty only on a change.
    // Fills and strokes have clear edge vertices and therefore blend; a grid of solid colours does
    // not.
    if (bool(n->material()->flags() & QSGMaterial::Blending) == opaque) {
        n->material()->setFlag(QSGMaterial::Blending, !opaque);
        dirty |= QSGNode::DirtyMaterial;
    }
    n->markDirty(dirty);
    return n;
}

} // namespace ShapeMesh
