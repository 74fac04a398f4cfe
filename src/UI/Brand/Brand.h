#pragma once

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The brand's vector marks and the theme's painted gradients. All are painted in item
// coordinates, so layout mirroring never flips them.

// The gold crown in a `size` square, centred in the item.
class CrownMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit CrownMark(QQuickItem *parent = nullptr);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    void paint(QPainter *painter) override;

    // Draws the crown into the square `box` (shared with BrandMark).
    static void draw(QPainter *painter, const QRectF &box);

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 32;
};

// The round navy badge with a gold ring and the crown in it.
class BrandMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY changed)
    Q_PROPERTY(qreal crown READ crown WRITE setCrown NOTIFY changed)
    Q_PROPERTY(qreal ring READ ring WRITE setRing NOTIFY changed)

public:
    explicit BrandMark(QQuickItem *parent = nullptr);
    qreal size() const { return m_size; }
    void setSize(qreal v);
    qreal crown() const { return m_crown; }
    void setCrown(qreal v);
    qreal ring() const { return m_ring; }
    void setRing(qreal v);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    qreal m_size = 42;
    qreal m_crown = 25;
    qreal m_ring = 1.5;
};

// A faint tiling of gold eight-pointed stars and circles, strong on the left and fading to the
// right. Fills whatever it is given; clicks pass through. Drawn as one row of cells, made when the
// width changes and repeated downwards by the texture: tens of thousands of faint stroke
// triangles cost a software renderer far more than one textured rectangle.
class GeoPattern : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit GeoPattern(QQuickItem *parent = nullptr);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &next, const QRectF &last) override;
};

// A rectangle (optionally rounded) filled with one of the theme's gradients by name:
// `GradientRect { gradient: C.heroGradient }`. The hero gradient runs from the top-trailing corner;
// `rtl` says which side that is (the window is right to left, so it defaults to true). Drawn as
// scene-graph triangles coloured at their corners, cut along the gradient's stops.
class GradientRect : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString gradient READ gradient WRITE setGradient NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl WRITE setRtl NOTIFY changed)

public:
    explicit GradientRect(QQuickItem *parent = nullptr);
    QString gradient() const { return m_gradient; }
    void setGradient(const QString &v);
    qreal radius() const { return m_radius; }
    void setRadius(qreal v);
    bool rtl() const { return m_rtl; }
    void setRtl(bool v);

Q_SIGNALS:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &next, const QRectF &last) override;

private:
    QString m_gradient;
    qreal m_radius = 0;
    bool m_rtl = true;
};
