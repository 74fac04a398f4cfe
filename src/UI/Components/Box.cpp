#include "Box.h"

#include "NinePatch.h"
#include "ShapeMesh.h"
#include "Theme/Theme.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>
#include <vector>

Box::Box(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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

void Box::geometryChange(const QRectF &next, const QRectF &last)
{
    QQuickItem::geometryChange(next, last);
    if (next.size() != last.size())
        update();
}

QSGNode *Box::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    using namespace ShapeMesh;
    const qreal pixel = 1 / (window() ? window()->effectiveDevicePixelRatio() : 1.0);
    const QRectF r(0, 0, width(), height());
    Mesh mesh;
    if (m_fill.alpha() > 0 && !r.isEmpty())
        fillConvex(mesh, flatten(Shapes::continuousRect(r, m_radius)), m_fill, nullptr, pixel);
    if (m_stroke.alpha() > 0 && m_strokeWidth > 0 && !r.isEmpty()) {
        // Inside the edge: the shape is inset by half the line width before it is stroked.
        const qreal h = m_strokeWidth / 2;
        const QPolygonF line = flatten(Shapes::continuousRect(r.adjusted(h, h, -h, -h), qMax<qreal>(0, m_radius - h)));
        strokeOutline(mesh, line, m_strokeWidth, m_stroke, m_dash, pixel);
    }
    QSGGeometryNode *node = ShapeMesh::node(old, mesh);
    if (old && node != old)
        delete old;
    return node;
}

CardShadow::CardShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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
    QQuickItem::itemChange(change, value);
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

qreal CardShadow::corner(qreal radius)
{
    // The corner's curve (1.28 r), the outer shadow's spread (three passes of a box blur of
    // half its 10-point blur) and its 6-point drop.
    return std::ceil(1.28 * std::max<qreal>(radius, 0)) + 24;
}

QImage CardShadow::render(QSizeF cardSize, qreal radius, qreal dpr)
{
    const QSizeF size(cardSize.width() + 2 * reach, cardSize.height() + 2 * reach);
    QImage out(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (cardSize.width() <= 0 || cardSize.height() <= 0)
        return out;
    const QRectF card(reach, reach, cardSize.width(), cardSize.height());
    struct Layer
    {
        const char *colour;
        qreal blur;
        qreal dy;
    };
    // Inner first, then the outer one around it: ink at 10/255 and 13/255.
    static const Layer layers[] = {{"#0A0E1A2E", 1, 1}, {"#0D0E1A2E", 10, 6}};
    QPainter p(&out);
    for (const Layer &layer : layers) {
        QImage mask(out.size(), QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.scale(dpr, dpr);
            mp.fillPath(Shapes::continuousRect(card.translated(0, layer.dy), radius), Qt::black);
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
        p.drawImage(QPointF(0, 0), shadow);
    }
    p.end();
    out.setDevicePixelRatio(dpr);
    return out;
}

QSGNode *CardShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QSizeF card(width() - 2 * reach, height() - 2 * reach);
    if (card.width() <= 0 || card.height() <= 0 || !window()) {
        delete old;
        return nullptr;
    }
    const qreal dpr = window()->effectiveDevicePixelRatio();
    // A card wider (taller) than the template's two corners and a straight piece is drawn from
    // the template; a narrower one's own size is used in that direction.
    const qreal span = 2 * corner(m_radius) + 2;
    const QSizeF templ(card.width() > span ? span : card.width(), card.height() > span ? span : card.height());
    const qreal radius = m_radius;
    const QString key = QStringLiteral("card:%1:%2:%3:%4").arg(templ.width()).arg(templ.height()).arg(radius).arg(dpr);
    const QImage image = NinePatchNode::cached(key, [&] { return render(templ, radius, dpr); });
    auto *node = old ? static_cast<NinePatchNode *>(old) : new NinePatchNode;
    node->setImage(window(), image, key);
    node->place(size(), QSizeF(templ.width() + 2 * reach, templ.height() + 2 * reach));
    return node;
}
