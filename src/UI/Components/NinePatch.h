#pragma once

#include <QImage>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QQuickWindow;
class QSGTexture;

// A shadow drawn once and stretched: the image's four corners as they are, its middle row and
// column stretched to the item's size. A blurred shape's sides are the same all along their
// straight middle, so a small image serves a card or a button of any size.
class NinePatchNode : public QSGGeometryNode
{
public:
    NinePatchNode();
    ~NinePatchNode() override;

    // A new texture only when `key` differs from the last one's.
    void setImage(QQuickWindow *window, const QImage &image, const QString &key);
    // The image over (0, 0, size), split at its middle; `imageSize` is the image in item units.
    void place(QSizeF size, QSizeF imageSize);

    // The image of `key`, made by `make` the first time; shared by every window and thread.
    static QImage cached(const QString &key, const std::function<QImage()> &make);

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_texture;
    QString m_key;
};
