#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A continuous-corner rounded rectangle: a fill and, when `stroke` is set (not transparent),
// a border of `strokeWidth` lying wholly inside the edge, solid or dashed (`dash`: on and off
// lengths in points, empty for solid). The card frame and the `box` look use it. Drawn as
// scene-graph triangles (src/UI/Components/ShapeMesh.h): its cost follows its outline.
class Box : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QColor stroke READ stroke WRITE setStroke NOTIFY changed)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(QList<qreal> dash READ dash WRITE setDash NOTIFY changed)

public:
    explicit Box(QQuickItem *parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor &c);
    qreal radius() const { return m_radius; }
    void setRadius(qreal r);
    QColor stroke() const { return m_stroke; }
    void setStroke(const QColor &c);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal w);
    QList<qreal> dash() const { return m_dash; }
    void setDash(const QList<qreal> &pattern);

Q_SIGNALS:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &next, const QRectF &last) override;

private:
    QColor m_fill = Qt::transparent;
    qreal m_radius = 0;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 1;
    QList<qreal> m_dash;
};

// The two soft shadows under a card, around a `radius` rounded rectangle the size of the item's
// parent. It sits under the card and draws past the card's edges. The shadow of a card large
// enough is blurred once per radius and screen scale, around a small card, and stretched along
// the straight middle of its sides (a nine-patch); a smaller card gets one of its own size.
class CardShadow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CardShadow(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal r);

    // How far the shadows reach past the card on each side.
    static constexpr qreal reach = 24;

    // The two shadows around a `card`-sized rounded rectangle, `reach` past it on every side,
    // at `dpr` image pixels per point.
    static QImage render(QSizeF card, qreal radius, qreal dpr);
    // How much of a card's side, from each corner, differs from its straight middle in the
    // shadow: the nine-patch's corners.
    static qreal corner(qreal radius);

Q_SIGNALS:
    void radiusChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void follow();
    qreal m_radius = 14;
    QPointer<QQuickItem> m_followed;
};
