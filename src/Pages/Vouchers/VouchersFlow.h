#pragma once

#include "Layout/ChildLayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The new-voucher card's wrapping row of fields: each field at its ideal size, a new line when
// the next would pass the width; the first field of a line never moves on. Measured without a
// width, the answer counts the spacing after every field, the last one's included.
class VouchersFlow : public ChildLayout
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
public:
    explicit VouchersFlow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal v);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal v);

    static QSizeF sizeThatFits(std::optional<qreal> width, const QList<QSizeF> &sizes, qreal spacing,
                               qreal lineSpacing);
    // The top-left corner of each item, from the start edge of `bounds`.
    static QList<QPointF> placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes, qreal spacing,
                                        qreal lineSpacing);

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();

protected:
    void layOut(const QList<QQuickItem *> &cells) override;

private:
    qreal m_spacing = 0;
    qreal m_lineSpacing = 0;
};
