#pragma once

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The outline of a tab: straight sides, a rounded top and no bottom edge, so a tab opens onto
// the strip's base line. Filled, it covers the whole tab; stroked (solid or dashed, like the
// kit's Box: on and off lengths in points, the line inside the edge) it draws the two sides and
// the top only.
class TopRounded : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fill MEMBER m_fill NOTIFY changed)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY changed)
    Q_PROPERTY(QColor stroke MEMBER m_stroke NOTIFY changed)
    Q_PROPERTY(qreal strokeWidth MEMBER m_strokeWidth NOTIFY changed)
    Q_PROPERTY(QList<qreal> dash MEMBER m_dash NOTIFY changed)

public:
    explicit TopRounded(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
    // The open path in `r`: bottom-left, up, quadratic corner, across, quadratic corner, down.
    static QPainterPath path(const QRectF &r, qreal radius);

Q_SIGNALS:
    void changed();

private:
    QColor m_fill = Qt::transparent;
    qreal m_radius = 10;
    QColor m_stroke = Qt::transparent;
    qreal m_strokeWidth = 1;
    QList<qreal> m_dash;
};

// The purchase wording for the screens (PWordsRules in C++).
class PWords : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString items(int n);
    Q_INVOKABLE static QString pieces(int n);
    Q_INVOKABLE static QString ordinal(int n);
    Q_INVOKABLE static QVariantMap mark(const QString &text, const QString &query);
    // {code, label} of the shared status badge for a purchase or a return record.
    Q_INVOKABLE static QVariantMap badge(const QVariant &purchase);
    Q_INVOKABLE static QVariantMap returnBadge(const QVariant &purchaseReturn);
    Q_INVOKABLE static QString rowRef(const QVariant &purchase);
    Q_INVOKABLE static QString rowSub(const QVariant &purchase);
    Q_INVOKABLE static QString returnFrom(const QVariant &purchaseReturn);
    Q_INVOKABLE static QString returnPieces(const QVariant &purchaseReturn);
};
