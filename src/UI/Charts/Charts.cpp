/*
 * Paints two charts as QML items: a ring of shares, and paired bars with a rate line above them.
 * The list setters keep the QVariantList for QML to read back, parse it into plain structs and
 * emit changed, which the constructors connect to update(). The repaint runs through paint() into
 * a static draw(), which takes the size and data as arguments and reads no item state, so it works
 * on whatever QPainter it is handed.
 */
#include "Charts.h"

#include "Fmt.h"
#include "ShownText.h"
#include "Theme/Font.h"
#include "Theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;

} // namespace

DonutChart::DonutChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DonutChart::changed, this, [this] { update(); });
}

void DonutChart::setSlices(const QVariantList &slices)
{
    m_slicesVariant = slices;
    m_slices.clear();
    for (const QVariant &v : slices) {
        const QVariantMap m = v.toMap();
        // A missing or non-numeric value reads as 0, and draw() then leaves that slice out.
        m_slices.append(Slice{m.value(QStringLiteral("value")).toDouble(), m.value(QStringLiteral("color")).value<QColor>()});
    }
    Q_EMIT changed();
}

void DonutChart::setThickness(qreal v)
{
    // The comma makes the assignment and the signal one statement, so both depend on the
    // comparison.
    if (!qFuzzyCompare(v, m_thickness))
        m_thickness = v, Q_EMIT changed();
}

void DonutChart::paint(QPainter *painter)
{
    draw(painter, size(), m_slices, m_thickness);
}

void DonutChart::draw(QPainter *p, const QSizeF &size, const QList<Slice> &slices, qreal thickness)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    // The pen straddles its path, so half the thickness comes off the radius to keep the stroke in
    // the frame: 100 x 100 with thickness 20 gives r = 40 and a band from 30 to 50.
    const double r = qMin(size.width(), size.height()) / 2 - thickness / 2;
    if (r <= 0)
        return;
    const QRectF ring(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);

    double total = 0;
    for (const Slice &s : slices)
        total += s.value;
    // Negated so that a NaN total lands here too. An empty list or all zeros gives the plain ring,
    // and the division by total below never meets zero.
    if (!(total > 0)) {
        p->setPen(QPen(Palette::line2(), thickness, Qt::SolidLine, Qt::FlatCap));
        p->drawEllipse(ring);
        return;
    }
    // Angles grow clockwise on screen (y down) from 12 o'clock.
    double angle = -pi / 2;
    for (const Slice &s : slices) {
        if (!(s.value > 0))
            continue;
        const double sweep = s.value / total * 2 * pi;
        // The gap is 0.03 radians, or a quarter of the sweep once that is under 0.12, so a thin
        // slice stays visible: a sweep of 0.04 gives up 0.01 and draws 0.03.
        const double gap = std::min(sweep * 0.25, 0.03);
        QPainterPath arc;
        // Half the gap comes off each end of the arc, while the angle still advances by the full
        // sweep; the gaps therefore do not add up and the ring closes.
        const double from = angle + gap / 2;
        const double span = sweep - gap;
        // QPainterPath angles are in degrees and counter-clockwise: negate.
        arc.arcMoveTo(ring, -from * 180 / pi);
        arc.arcTo(ring, -from * 180 / pi, -span * 180 / pi);
        // Round or square caps would run half the thickness past the arc's ends and cover the
        // gaps.
        p->setPen(QPen(s.color, thickness, Qt::SolidLine, Qt::FlatCap));
        p->drawPath(arc);
        angle += sweep;
    }
}

CollectionChart::CollectionChart(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &CollectionChart::changed, this, [this] { update(); });
}

void CollectionChart::setPoints(const QVariantList &points)
{
    m_pointsVariant = points;
    m_points.clear();
    for (const QVariant &v : points) {
        const QVariantMap m = v.toMap();
        m_points.append(Point{ShownText::bound(m.value(QStringLiteral("label")).toString()),
                              m.value(QStringLiteral("due")).toDouble(),
                              m.value(QStringLiteral("collected")).toDouble()});
    }
    Q_EMIT changed();
}

void CollectionChart::paint(QPainter *painter)
{
    draw(painter, size(), m_points);
}

// Tries 1, 2, 2.5 and 5 times a power of ten until four steps reach the largest amount. For
// 7,300,000 a quarter is 1,825,000, so m = 1,000,000; 4 x 1 m falls short, 4 x 2 m reaches
// 8,000,000, and the step is 2,000,000.
double CollectionChart::step(const QList<Point> &points)
{
    // Starting at 1 keeps log10 finite and the axis above zero for an empty list or amounts of
    // zero.
    double mx = 1;
    for (const Point &pt : points)
        mx = std::max({mx, pt.due, pt.collected});
    const double m = std::pow(10.0, std::floor(std::log10(mx / 4)));
    for (const double f : {1.0, 2.0, 2.5, 5.0}) {
        if (4 * f * m >= mx)
            return f * m;
    }
    // Enough in every remaining case, as a quarter of mx is below 10 m: 24,000,000 is past 4 x
    // 5,000,000 and gets 10,000,000.
    return 10 * m;
}

QPainterPath CollectionChart::topRounded(const QRectF &r)
{
    QPainterPath path;
    if (r.height() <= 0)
        return path;
    // The radius shrinks with the bar, so the curves neither drop below its base nor overlap: a
    // bar 3 high is rounded by at most 3.
    const qreal rr = std::min({r.height(), r.width() / 2, qreal(6)});
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + rr);
    path.quadTo(r.topLeft(), QPointF(r.left() + rr, r.top()));
    path.lineTo(r.right() - rr, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + rr));
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

void CollectionChart::draw(QPainter *p, const QSizeF &size, const QList<Point> &points)
{
    // Also keeps the slot width below from being divided by zero points.
    if (points.isEmpty())
        return;
    const double W = size.width(), H = size.height();
    const double st = step(points);
    const double top = 4 * st;
    // Leaves 26 under the baseline for the labels and 22 above the top grid line: H = 200 gives P
    // = 152, y0 = 174 and a top line at 22.
    const double P = H - 48;
    const double y0 = H - 26;
    const int n = int(points.size());
    p->setRenderHint(QPainter::Antialiasing);

    // Grid lines with their values in millions, right-aligned to end at x = 26.
    const QFont axisFont = Font::font(11, Font::Regular);
    const QFontMetricsF axisMetrics(axisFont);
    p->setFont(axisFont);
    for (int k = 0; k <= 4; ++k) {
        const double y = y0 - k * P / 4;
        p->setPen(QPen(Palette::line2(), 1));
        p->drawLine(QPointF(34, y), QPointF(W, y));
        const QString text = Fmt::oneOpt(k * st / 1'000'000);
        const double tw = axisMetrics.horizontalAdvance(text);
        p->setPen(Palette::muted());
        p->drawText(QRectF(26 - tw, y - axisMetrics.height() / 2, tw, axisMetrics.height()),
                    Qt::AlignRight | Qt::AlignVCenter, text);
    }

    // Slots are counted from the right edge: W = 334 with three points gives slots of 100, bars of
    // 25 and centres at 284, 184 and 84.
    const double slot = (W - 34) / n;
    const double b = std::min(slot * 0.25, 26.0);
    auto centreX = [&](int i) { return W - i * slot - slot / 2; };
    auto barHeight = [&](double v) { return v / top * P; };

    const QFont labelFont = Font::font(12, Font::Regular);
    const QFontMetricsF labelMetrics(labelFont);
    QList<QPointF> rates;
    QList<double> ratios;
    for (int i = 0; i < n; ++i) {
        const Point &pt = points.at(i);
        const double cx = centreX(i);
        const double hd = barHeight(pt.due);
        p->fillPath(topRounded(QRectF(cx + 3, y0 - hd, b, hd)), Palette::blue200());
        const double hc = barHeight(pt.collected);
        const QRectF collected(cx - 3 - b, y0 - hc, b, hc);
        if (i == n - 1) {
            QLinearGradient g(collected.topLeft(), collected.bottomLeft());
            g.setColorAt(0, Palette::blue500());
            g.setColorAt(1, Palette::primaryHover());
            p->fillPath(topRounded(collected), g);
        } else {
            p->fillPath(topRounded(collected), Palette::primary());
        }
        p->setFont(labelFont);
        p->setPen(Palette::ink2());
        const double lw = labelMetrics.horizontalAdvance(pt.label);
        p->drawText(QRectF(cx - lw / 2, y0 + 6, lw, labelMetrics.height()), Qt::AlignHCenter | Qt::AlignTop, pt.label);

        const double ratio = pt.due != 0 ? pt.collected / pt.due : 0;
        // The rate has a scale of its own, apart from the axis: 0.3 or less sits at the bottom of
        // a band 0.35 P high that starts at y = 28, 1.05 or more at its top. With P = 152, a ratio
        // of 0.9 gives c = 0.8 and y = 38.64.
        const double c = std::clamp((ratio - 0.3) / 0.75, 0.0, 1.0);
        rates.append(QPointF(cx, 28 + 0.35 * P * (1 - c)));
        // Kept unclamped, so the label can show a rate beyond the band's limits.
        ratios.append(ratio);
    }

    // Drawn after the loop over the bars, so that no bar covers the line.
    QPen line(Palette::gold(), 2.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    p->setPen(line);
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(rates.constData(), int(rates.size()));

    const QFont rateFont = Font::font(11, Font::Bold);
    const QFontMetricsF rateMetrics(rateFont);
    p->setFont(rateFont);
    for (int i = 0; i < n; ++i) {
        // Set again for each marker because the label below changes the pen.
        p->setPen(QPen(Palette::gold(), 2.5));
        p->setBrush(Qt::white);
        p->drawEllipse(rates.at(i), 4.5, 4.5);
        // Only the two outermost points get a label; a single point is both and gets one.
        if (i != 0 && i != n - 1)
            continue;
        const QString text = Fmt::one(ratios.at(i) * 100) + QStringLiteral("%");
        const double tw = rateMetrics.horizontalAdvance(text);
        p->setPen(Palette::gold600());
        const QRectF box(rates.at(i).x() - tw / 2, rates.at(i).y() - 4 - rateMetrics.height(), tw, rateMetrics.height());
        p->drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
}
