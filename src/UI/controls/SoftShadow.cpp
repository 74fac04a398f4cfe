#include "SoftShadow.h"

#include "Components/NinePatch.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three box blurs come close to a Gaussian one.
void boxBlur(QImage &img, int r)
{
    if (r < 1)
        return;
    const int w = img.width();
    const int h = img.height();
    // Raw pointers: checked access per pixel made this blur most of a button's first paint.
    auto *const bits = reinterpret_cast<QRgb *>(img.bits());
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<quint32> buffer(size_t(std::max(w, h)));
    quint32 *const line = buffer.data();
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            const int n = dir == 0 ? w : h;
            const int m = dir == 0 ? h : w;
            // Along a row the pixels are adjacent; down a column they are a line apart.
            const qsizetype step = dir == 0 ? 1 : stride;
            for (int j = 0; j < m; ++j) {
                QRgb *const first = dir == 0 ? bits + j * stride : bits + j;
                auto px = [&](int i) -> QRgb & { return first[i * step]; };
                for (int i = 0; i < n; ++i)
                    line[i] = px(i);
                int sa = 0, sr = 0, sg = 0, sb = 0;
                auto add = [&](int i, int s) {
                    if (i < 0 || i >= n)
                        return;
                    const QRgb c = line[i];
                    sa += s * qAlpha(c);
                    sr += s * qRed(c);
                    sg += s * qGreen(c);
                    sb += s * qBlue(c);
                };
                for (int i = -r; i <= r; ++i)
                    add(i, 1);
                const int d = 2 * r + 1;
                for (int i = 0; i < n; ++i) {
                    px(i) = qRgba(sr / d, sg / d, sb / d, sa / d);
                    add(i - r, -1);
                    add(i + r + 1, 1);
                }
            }
        }
    }
}

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &SoftShadow::changed, this, [this] { update(); });
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QImage SoftShadow::render(QSize size, const QColor &color, qreal radius, qreal blur, qreal dx, qreal dy)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    if (color.alpha() == 0 || size.isEmpty())
        return img;
    // The shape sits `pad` inside the item: the caller's margins give the room the blur
    // spreads into.
    const qreal pad = blur * 2 + std::max(std::abs(dx), std::abs(dy));
    const QRectF shape = QRectF(QPointF(), QSizeF(size)).adjusted(pad, pad, -pad, -pad).translated(dx, dy);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(shape, radius, radius);
        p.fillPath(path, color);
    }
    boxBlur(img, int(std::round(blur / 2)));
    return img;
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QSize whole = boundingRect().size().toSize();
    if (m_color.alpha() == 0 || whole.isEmpty() || !window()) {
        delete old;
        return nullptr;
    }
    // Where the sides stop changing: the spread, the corner, three passes of the blur and the
    // offset, from each edge. A wider item is drawn from a template that wide and stretched.
    const int edge = int(std::ceil(spread() + m_radius + 3 * std::round(m_blur / 2) + std::max(std::abs(m_dx), std::abs(m_dy)))) + 2;
    const int span = 2 * edge + 2;
    const QSize templ(whole.width() > span ? span : whole.width(), whole.height() > span ? span : whole.height());
    const QString key = QStringLiteral("soft:%1:%2:%3:%4:%5:%6:%7")
                            .arg(templ.width()).arg(templ.height()).arg(m_color.name(QColor::HexArgb))
                            .arg(m_radius).arg(m_blur).arg(m_dx).arg(m_dy);
    const QImage image = NinePatchNode::cached(key, [&] { return render(templ, m_color, m_radius, m_blur, m_dx, m_dy); });
    auto *node = old ? static_cast<NinePatchNode *>(old) : new NinePatchNode;
    node->setImage(window(), image, key);
    node->place(size(), QSizeF(templ));
    return node;
}
