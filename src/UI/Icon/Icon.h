/*
 * A Qt Quick item whose look rests on four properties: kind, size, color and stroke. Each setter
 * stores its value and asks for a repaint, and paint reads all four when the scene graph calls it.
 * size also drives the implicit size, so a layout that sets no other size follows it.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One named stroke icon in a `size` x `size` square. Painted in item coordinates, so layout
// mirroring never flips it.
class Icon : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal stroke READ stroke WRITE setStroke NOTIFY strokeChanged)

public:
    explicit Icon(QQuickItem *parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal stroke() const { return m_stroke; }
    void setStroke(qreal stroke);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void kindChanged();
    void sizeChanged();
    void colorChanged();
    void strokeChanged();

private:
    QString m_kind;
    qreal m_size = 16;
    QColor m_color;
    // Line width on the 24-unit grid, not in item units.
    qreal m_stroke = 1.8;
};
