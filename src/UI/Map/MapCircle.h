#pragma once

#include "MapPlace.h"

#include <QColor>
#include <QList>

// A circle of `metres` around a coordinate on a `TileMap`: a fill, and a stroke `strokeWidth`
// wide centred on the circle's edge, solid or dashed (`dash`: on and off lengths in points).
// Scene-graph triangles, as the kit's boxes.
class MapCircle : public MapPlace
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY lookChanged)
    Q_PROPERTY(QColor stroke READ stroke WRITE setStroke NOTIFY lookChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY lookChanged)
    Q_PROPERTY(QList<qreal> dash READ dash WRITE setDash NOTIFY lookChanged)

public:
    explicit MapCircle(QQuickItem *parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor &c);
    QColor stroke() const { return m_stroke; }
    void setStroke(const QColor &c);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal w);
    QList<qreal> dash() const { return m_dash; }
    void setDash(const QList<qreal> &pattern);

Q_SIGNALS:
    void lookChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &next, const QRectF &last) override;

private:
    QColor m_fill = Qt::transparent;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 2;
    QList<qreal> m_dash;
};
