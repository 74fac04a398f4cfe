#include "Box.h"

#include "Theme/Theme.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

Box::Box(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &Box::changed, this, [this] { update(); });
}

void Box::setFill(const QColor &c)
{
    if (c != m_fill)
        m_fill = c, Q_EMIT changed();
}

void Box::setRadius(qreal r)
{
    if (!qFuzzyCompare(r, m_radius))
        m_radius = r, Q_EMIT changed();
}

void Box::setStroke(const QColor &c)
{
    if (c != m_stroke)
        m_stroke = c, Q_EMIT changed();
}

void Box::setStrokeWidth(qreal w)
{
    if (!qFuzzyCompare(w, m_strokeWidth))
        m_strokeWidth = w, Q_EMIT changed();
}

void Box::setDash(const QList<qreal> &pattern)
{
    if (pattern != m_dash)
        m_dash = pattern, Q_EMIT changed();
}

void Box::paint(QPainter *p)
{
    const QRectF r(0, 0, width(), height());
    p->setRenderHint(QPainter::Antialiasing);
    if (m_fill.alpha() > 0)
        p->fillPath(Shapes::continuousRect(r, m_radius), m_fill);
    if (m_stroke.alpha() > 0 && m_strokeWidth > 0) {
        // Inside the edge: the shape is inset by half the line width before it is stroked.
        const qreal h = m_strokeWidth / 2;
        QPen pen(m_stroke, m_strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt counts dashes in line widths and wants pairs of positive lengths; an odd list is
        // taken twice over (on, off, on; off, on, off), and anything else draws solid.
        QList<qreal> dashes = m_dash.size() % 2 ? m_dash + m_dash : m_dash;
        if (!dashes.isEmpty() && std::all_of(dashes.cbegin(), dashes.cend(), [](qreal d) { return d > 0; })) {
            for (qreal &d : dashes)
                d /= m_strokeWidth;
            pen.setDashPattern(dashes);
        }
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawPath(Shapes::continuousRect(r.adjusted(h, h, -h, -h), qMax<qreal>(0, m_radius - h)));
    }
}

CardShadow::CardShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setEnabled(false);
}

void CardShadow::setRadius(qreal r)
{
    if (qFuzzyCompare(r, m_radius))
        return;
    m_radius = r;
    update();
    Q_EMIT radiusChanged();
}

void CardShadow::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change != ItemParentHasChanged)
        return;
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = value.item;
    if (m_followed) {
        connect(m_followed, &QQuickItem::widthChanged, this, &CardShadow::follow);
        connect(m_followed, &QQuickItem::heightChanged, this, &CardShadow::follow);
        follow();
    }
}

void CardShadow::follow()
{
    if (!parentItem())
        return;
    setPosition(QPointF(-reach, -reach));
    setSize(QSizeF(parentItem()->width() + 2 * reach, parentItem()->height() + 2 * reach));
    update();
}

namespace {

// Three box blurs of radius r/2-ish approximate a Gaussian with that blur radius.
void blurAlpha(QImage &img, int radius)
{
    if (radius < 1)
        return;
    const int w = img.width(), h = img.height();
    // Raw pointers: every page paints its card shadows, and checked access per pixel made
    // this the bulk of a page's first frame.
    uchar *const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    std::vector<int> buffer(size_t(qMax(w, h)));
    int *const line = buffer.data();
    const int span = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            const int outer = dir == 0 ? h : w;
            const int inner = dir == 0 ? w : h;
            // Along a row the pixels are adjacent; down a column they are a line apart.
            const qsizetype step = dir == 0 ? 1 : stride;
            for (int o = 0; o < outer; ++o) {
                uchar *const first = dir == 0 ? bits + o * stride : bits + o;
                for (int i = 0; i < inner; ++i)
                    line[i] = first[i * step];
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < inner) ? line[i] : 0;
                for (int i = 0; i < inner; ++i) {
                    first[i * step] = uchar(sum / span);
                    const int add = i + radius + 1, drop = i - radius;
                    sum += (add < inner ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
                }
            }
        }
    }
}

} // namespace

void CardShadow::paint(QPainter *p)
{
    const QRectF card(reach, reach, width() - 2 * reach, height() - 2 * reach);
    if (card.width() <= 0 || card.height() <= 0)
        return;
    struct Layer
    {
        const char *colour;
        qreal blur;
        qreal dy;
    };
    // Inner first, then the outer one around it: ink at 10/255 and 13/255.
    static const Layer layers[] = {{"#0A0E1A2E", 1, 1}, {"#0D0E1A2E", 10, 6}};
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    for (const Layer &layer : layers) {
        QImage mask(QSize(qCeil(width() * dpr), qCeil(height() * dpr)), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.scale(dpr, dpr);
            mp.fillPath(Shapes::continuousRect(card.translated(0, layer.dy), m_radius), Qt::black);
        }
        // A blur radius is about two standard deviations; each box pass adds to the spread.
        blurAlpha(mask, qRound(layer.blur * dpr / 2));
        QImage shadow(mask.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Color::fromHex(QString::fromLatin1(layer.colour)));
        {
            QPainter sp(&shadow);
            sp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            sp.drawImage(0, 0, mask);
        }
        shadow.setDevicePixelRatio(dpr);
        p->drawImage(QPointF(0, 0), shadow);
    }
}
