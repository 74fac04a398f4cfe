#include "ScoreRing.h"

#include "Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal lineWidth = 7;
constexpr qreal inset = 3.5; // half the line, so the stroke stays inside the frame

} // namespace

ScoreRing::ScoreRing(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ScoreRing::changed, this, [this] { update(); });
}

void ScoreRing::setValue(double v)
{
    if (v != m_value)
        m_value = v, Q_EMIT changed();
}

void ScoreRing::setColor(const QColor &c)
{
    if (c != m_color)
        m_color = c, Q_EMIT changed();
}

QColor ScoreRing::color(const QString &grade)
{
    if (grade == u"A")
        return Color::fromHex(u"#15803D"_qs);
    if (grade == u"B")
        return Color::fromHex(u"#2A5FA8"_qs);
    if (grade == u"C")
        return Color::fromHex(u"#B8740B"_qs);
    if (grade == u"D")
        return Color::fromHex(u"#D9480F"_qs);
    if (grade == u"E")
        return Color::fromHex(u"#CF3A2C"_qs);
    return Color::fromHex(u"#97A1B3"_qs);
}

double ScoreRing::fraction(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value / 100, 0.0, 1.0);
}

void ScoreRing::paint(QPainter *painter)
{
    draw(painter, size(), m_value, m_color);
}

void ScoreRing::draw(QPainter *p, const QSizeF &size, double value, const QColor &color)
{
    // One circle centred in the frame, as large as its shorter side allows.
    const qreal r = std::min(size.width(), size.height()) / 2 - inset;
    if (r <= 0)
        return;
    const QRectF circle(size.width() / 2 - r, size.height() / 2 - r, 2 * r, 2 * r);
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(Palette::line2(), lineWidth));
    p->drawEllipse(circle);

    const double f = fraction(value);
    if (f <= 0) // a round cap would otherwise leave a dot at the top
        return;
    p->setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
    if (f >= 1) {
        p->drawEllipse(circle);
        return;
    }
    // QPainterPath angles are counter-clockwise from 3 o'clock: start at 90, sweep negative.
    QPainterPath arc;
    arc.arcMoveTo(circle, 90);
    arc.arcTo(circle, 90, -360 * f);
    p->drawPath(arc);
}
