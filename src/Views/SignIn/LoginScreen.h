#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class J;

// What the sign-in screen shows that is a rule rather than layout: the company cards' texts and
// icons, the feature chips and the server field's placeholder.
class LoginScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString defaultServer READ defaultServer CONSTANT)
    Q_PROPERTY(QVariantList chips READ chips CONSTANT)

public:
    using QObject::QObject;

    // One card per company of the sign-in model, in its order: {id, name, sub, icon}.
    Q_INVOKABLE QVariantList cards(QObject *login) const;

    // The card's second line: the head-office label for the code "001" exactly.
    static QString subtitle(const J &company);
    // The first card shows a building, every other one a refrigerator.
    static QString icon(int index);
    static QString defaultServer();
    // The brand pane's three chips: {icon, text}.
    static QVariantList chips();
};

// The brand pane's backdrop: a radial gradient from a lit point near the pane's top towards the
// navy edges, its reach measured from the pane's size each time it is drawn. A scene-graph grid
// coloured at its corners rather than a pane-sized painting.
class LoginArtFill : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LoginArtFill(QQuickItem *parent = nullptr);

    static qreal reach(qreal width, qreal height);
    // The gradient's colour at `p` in a pane of `size`.
    static QColor colourAt(QPointF p, QSizeF size);

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &next, const QRectF &last) override;
};
