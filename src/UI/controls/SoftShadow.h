#pragma once

#include <QColor>

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <cmath>

// A blurred rounded-rectangle shadow (Qt 6.4 has no shadow effect of its own). Fill it over
// the shape it belongs to; it draws beyond its edges by `blur` plus the offset.
//
//   SoftShadow { anchors { fill: body; margins: -spread } color: "#4014417E"; radius: 10; blur: 6; dy: 4 }
//
// Blurred once per look for a small shape and stretched along the straight middle of its sides
// on the scene graph (NinePatchNode), so a wide button costs what a narrow one does.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(qreal blur MEMBER m_blur NOTIFY changed)
    Q_PROPERTY(qreal dx MEMBER m_dx NOTIFY changed)
    Q_PROPERTY(qreal dy MEMBER m_dy NOTIFY changed)
    // How far the shadow reaches past the shape: fill the shape with margins of -spread.
    Q_PROPERTY(qreal spread READ spread NOTIFY changed)
public:
    qreal spread() const { return m_blur * 2 + std::max(std::abs(m_dx), std::abs(m_dy)); }
    explicit SoftShadow(QQuickItem *parent = nullptr);

    // The shadow as drawn over an item of `size` (the shape and its spread around it).
    static QImage render(QSize size, const QColor &color, qreal radius, qreal blur, qreal dx, qreal dy);

Q_SIGNALS:
    void changed();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    QColor m_color = Qt::transparent;
    qreal m_radius = 0;
    qreal m_blur = 0;
    qreal m_dx = 0;
    qreal m_dy = 0;
};
