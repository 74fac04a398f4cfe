#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// A ring divided into coloured slices, in list order clockwise from 12 o'clock. No text: the
// caller lays its own over the middle. QML gives `slices` as [{value: 1200, color: C.late}, ...].
class DonutChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList slices READ slices WRITE setSlices NOTIFY changed)
    Q_PROPERTY(qreal thickness READ thickness WRITE setThickness NOTIFY changed)

public:
    struct Slice
    {
        double value = 0;
        QColor color;
    };

    explicit DonutChart(QQuickItem *parent = nullptr);
    QVariantList slices() const { return m_slicesVariant; }
    void setSlices(const QVariantList &slices);
    qreal thickness() const { return m_thickness; }
    void setThickness(qreal v);
    void paint(QPainter *painter) override;

    static void draw(QPainter *painter, const QSizeF &size, const QList<Slice> &slices, qreal thickness);

Q_SIGNALS:
    void changed();

private:
    QVariantList m_slicesVariant;
    QList<Slice> m_slices;
    qreal m_thickness = 20;
};

// Paired bars of the amount due and collected per period, first period on the right, with the
// collection rate as a gold line over them. QML gives `points` as [{label, due, collected}, ...].
class CollectionChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY changed)

public:
    struct Point
    {
        QString label;
        double due = 0;
        double collected = 0;
    };

    // The axis: four equal steps up to 4 x step.
    static double step(const QList<Point> &points);
    // The bar: a rectangle with its two top corners rounded (radius up to 6).
    static QPainterPath topRounded(const QRectF &rect);

    explicit CollectionChart(QQuickItem *parent = nullptr);
    QVariantList points() const { return m_pointsVariant; }
    void setPoints(const QVariantList &points);
    void paint(QPainter *painter) override;

    static void draw(QPainter *painter, const QSizeF &size, const QList<Point> &points);

Q_SIGNALS:
    void changed();

private:
    QVariantList m_pointsVariant;
    QList<Point> m_points;
};
