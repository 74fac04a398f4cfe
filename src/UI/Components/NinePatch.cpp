/*
 * Draws one small image over an item of another size as a 4 x 4 grid of vertices. The indices are
 * fixed at construction; setImage() supplies the texture and place() then moves the vertices, in
 * that order, since place() asks the texture which part of it holds the image.
 */
#include "NinePatch.h"

#include <QHash>
#include <QQuickWindow>
#include <QSGTexture>

#include <algorithm>
#include <iterator>
#include <mutex>

NinePatchNode::NinePatchNode()
    : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 16, 54, QSGGeometry::UnsignedShortType)
{
    m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
    quint16 *index = m_geometry.indexDataAsUShort();
    for (quint16 row = 0; row < 3; ++row) {
        for (quint16 col = 0; col < 3; ++col) {
            // Vertices run row by row, four to a row, so a + 1 is to the right and a + 4 below;
            // the last quad has a = 10 and uses 10, 11, 15 and 14.
            const quint16 a = row * 4 + col;
            const quint16 quad[] = {a, quint16(a + 1), quint16(a + 5), a, quint16(a + 5), quint16(a + 4)};
            index = std::copy(std::begin(quad), std::end(quad), index);
        }
    }
    setGeometry(&m_geometry);
    m_material.setFiltering(QSGTexture::Linear);
    setMaterial(&m_material);
}

NinePatchNode::~NinePatchNode() = default;

void NinePatchNode::setImage(QQuickWindow *window, const QImage &image, const QString &key)
{
    if (key == m_key && m_texture)
        return;
    m_key = key;
    m_texture.reset(window->createTextureFromImage(image));
    m_material.setTexture(m_texture.get());
    markDirty(DirtyMaterial);
}

void NinePatchNode::place(QSizeF size, QSizeF imageSize)
{
    const QRectF sub = m_texture ? m_texture->normalizedTextureSubRect() : QRectF(0, 0, 1, 1);
    const qreal xs[4] = {0, imageSize.width() / 2, size.width() - imageSize.width() / 2, size.width()};
    const qreal ys[4] = {0, imageSize.height() / 2, size.height() - imageSize.height() / 2, size.height()};
    // Both middle coordinates are 0.5, so the centre line alone is stretched: an image 100 wide on
    // an item 300 wide has columns at 0, 50, 250 and 300. The item must be no smaller than the
    // image, or the columns cross.
    const qreal ts[4] = {0, 0.5, 0.5, 1};
    QSGGeometry::TexturedPoint2D *v = m_geometry.vertexDataAsTexturedPoint2D();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            v[row * 4 + col].set(float(xs[col]), float(ys[row]), float(sub.x() + ts[col] * sub.width()),
                                 float(sub.y() + ts[row] * sub.height()));
        }
    }
    markDirty(DirtyGeometry);
}

QImage NinePatchNode::cached(const QString &key, const std::function<QImage()> &make)
{
    static std::mutex lock;
    static QHash<QString, QImage> images;
    // Held while make() runs, so make() must not call cached() itself.
    std::lock_guard guard(lock);
    const auto found = images.constFind(key);
    if (found != images.constEnd())
        return *found;
    if (images.size() > 128) // shapes of many odd small sizes: start again rather than grow
        images.clear();
    return *images.insert(key, make());
}
