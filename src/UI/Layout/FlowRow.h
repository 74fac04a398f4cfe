#pragma once

#include <QList>
#include <QPointF>
#include "Layout/ChildLayout.h"

#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// A row that wraps its visible children onto further lines, like words in a paragraph. Every
// child keeps its ideal (implicit) size, but for one wider than the row, which gets the row's
// width; a line breaks only when the next child would pass the width, and the first child of a
// line never breaks. The first child sits at the leading edge:
// the right-hand one in a right-to-left window. With `trailingSpacing`, the unsized width keeps
// the spacing after the last child too (a row of fields that leaves that room at its end).
// With `centred`, each child stands on the vertical middle of its line rather than its top (a
// row of chips beside a taller field).
class FlowRow : public ChildLayout {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)
    Q_PROPERTY(bool trailingSpacing READ trailingSpacing WRITE setTrailingSpacing NOTIFY trailingSpacingChanged)
    Q_PROPERTY(bool centred READ centred WRITE setCentred NOTIFY centredChanged)
public:
    explicit FlowRow(QQuickItem *parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal v);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal v);
    bool trailingSpacing() const { return m_trailingSpacing; }
    void setTrailingSpacing(bool v);
    bool centred() const { return m_centred; }
    void setCentred(bool v);

    // The size the row wants for children of the given ideal sizes. Without a width everything
    // goes on one line, as wide as its children and the spacing between them (and after the last
    // one, with `trailingSpacing`); with one, the answer's width is that width, whatever its value.
    static QSizeF sizeThatFits(std::optional<qreal> width, const QList<QSizeF> &sizes,
                               qreal spacing, qreal lineSpacing, bool trailingSpacing = false);
    // The top-left corner of each child in `bounds`, laid out from its left edge. Breaks
    // fall where sizeThatFits puts them for the same width. `centred` sets each child on the
    // middle of its line, else on its top.
    static QList<QPointF> placeSubviews(const QRectF &bounds, const QList<QSizeF> &sizes,
                                        qreal spacing, qreal lineSpacing, bool centred = false);

Q_SIGNALS:
    void spacingChanged();
    void lineSpacingChanged();
    void trailingSpacingChanged();
    void centredChanged();

protected:
    void layOut(const QList<QQuickItem *> &cells) override;

private:

    qreal m_spacing = 0;
    qreal m_lineSpacing = 0;
    bool m_trailingSpacing = false;
    bool m_centred = false;
};
