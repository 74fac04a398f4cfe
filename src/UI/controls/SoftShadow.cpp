#include "SoftShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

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

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &SoftShadow::changed, this, [this] { update(); });
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    update();
}

void SoftShadow::paint(QPainter *painter)
{
    if (m_color.alpha() == 0 || width() <= 0 || height() <= 0)
        return;
    // The painted texture is the item's own rectangle: the caller's margins give the room
    // the blur spreads into, the shape sits `pad` inside it.
    const qreal pad = spread();
    QRectF shape = boundingRect().adjusted(pad, pad, -pad, -pad).translated(m_dx, m_dy);
    QImage img(boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(shape, m_radius, m_radius);
        p.fillPath(path, m_color);
    }
    boxBlur(img, int(std::round(m_blur / 2)));
    painter->drawImage(QPointF(0, 0), img);
}
