#pragma once

#include <QList>
#include <QObject>
#include "Layout/ChildLayout.h"

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QFont>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The width rule of one table column.
struct Col {
    enum Kind { Fixed, Star, Auto };
    Kind kind = Auto;
    qreal value = 0; // the width of a fixed column, the weight of a star column
    qreal least = 0; // a star column's narrowest width

    static Col fixed(qreal w) { return {Fixed, w, 0}; }
    static Col star(qreal s, qreal least = 0) { return {Star, s, least}; }
    static Col autoWidth() { return {Auto, 0, 0}; }
    bool operator==(const Col &) const = default;

    // "2.2*,1.3*>120,Auto,40": empty pieces make no column; a star without a readable weight
    // weighs 1; a width that is not a number is 0. ">120" after a star keeps that column at
    // least 120 wide (the money columns of a table), the other stars sharing what is left.
    static QList<Col> parse(const QString &spec);

    // One width per child for a row `width` wide. A child beyond the rules is an auto
    // column; rules beyond the last child are ignored. `ideal(i)` is child i's ideal width.
    static QList<qreal> widths(qreal width, const QList<Col> &rules, qsizetype children,
                               const std::function<qreal(qsizetype)> &ideal);

    // The narrowest row width, `least` or more, at which one of the columns' edges lies `at` from
    // the row's leading edge: a table wider than its view ends a column exactly at the view's
    // edge, its star columns before that edge taking up the slack. `least` itself when an edge
    // lies there already, or when no edge can reach `at` (no star column before it) within a
    // row `at` wider than `least`.
    static qreal widthWithEdgeAt(qreal least, qreal at, const QList<Col> &rules, qsizetype children,
                                 const std::function<qreal(qsizetype)> &ideal);
};

// Col.parse for QML: a list of {kind: "fixed"|"star"|"auto", value, least}.
class ColSpec : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Col)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QVariantList parse(const QString &spec) const;
    // The width a column needs to show the widest of `texts` in `font` whole, with `padding`
    // beside it: the least width of a money or count column.
    Q_INVOKABLE static qreal widest(const QStringList &texts, const QFont &font, qreal padding);
    // The same for the `key` texts of a model's rows (maps) and `title`. A binding hands the
    // whole list over, read once: walking a list property in QML reads it again at every row.
    Q_INVOKABLE static qreal widestOf(const QVariantList &rows, const QString &key, const QString &title,
                                      const QFont &font, qreal padding);
    // The first shown table row (`Cols`) under `item`, or null: whose columns a table has.
    Q_INVOKABLE static QQuickItem *firstIn(QQuickItem *item);
};

// A table row: shares its width among its visible children by a column spec, first column
// at the leading edge (the right-hand one in a right-to-left window), no gaps.
class Cols : public ChildLayout {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString spec READ spec WRITE setSpec NOTIFY specChanged)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
public:
    explicit Cols(QQuickItem *parent = nullptr);

    QString spec() const { return m_spec; }
    void setSpec(const QString &spec);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);

    // The column widths of the current children at the current width.
    QList<qreal> columnWidths() const;
    const QList<Col> &rules() const { return m_rules; }
    // The cells that take a column, in column order.
    QList<QQuickItem *> columnCells() const { return cells(); }
    // Col::widthWithEdgeAt over this row's rules and cells.
    Q_INVOKABLE qreal widthWithEdgeAt(qreal least, qreal at) const;
    // The places of the columns' edges, in `item`'s coordinates along its width.
    Q_INVOKABLE QList<qreal> edgesIn(QQuickItem *item) const;
    // Where each column ends, from the row's leading edge, in a row `width` wide by the column string
    // alone (without the room a sideways table hands its last column).
    Q_INVOKABLE QList<qreal> endsAt(qreal width) const;

Q_SIGNALS:
    void specChanged();
    void alignmentChanged();
    // The cells have been placed again.
    void laidOut();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void layOut(const QList<QQuickItem *> &cells) override;

private Q_SLOTS:
    void tailMoved() { polish(); }

private:
    // The sideways table (a `SideScroll`) this row sits in, and the extra room it hands the
    // last column so that its far end also begins on a column's edge.
    QQuickItem *sideScroll() const;
    qreal tail() const;

    QPointer<QQuickItem> m_watched;

    QString m_spec;
    QList<Col> m_rules;
    Qt::Alignment m_alignment = Qt::AlignVCenter;
};
