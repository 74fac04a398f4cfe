/*
 * Arranges children in one column and offers the column's ideal size as the implicit size, while
 * the size arithmetic stays in a static function that needs no items.
 */
#include "Stack.h"

Stack::Stack(QQuickItem *parent) : ChildLayout(parent) {}

void Stack::setSpacing(qreal v)
{
    if (qFuzzyCompare(v, m_spacing))
        return;
    m_spacing = v;
    polish();
    Q_EMIT spacingChanged();
}

QSizeF Stack::sizeThatFits(const QList<QSizeF> &sizes, qreal spacing)
{
    QSizeF out(0, 0);
    for (const QSizeF &s : sizes) {
        out.setWidth(std::max(out.width(), s.width()));
        out.setHeight(out.height() + s.height());
    }
    // Gaps lie only between rows: three rows of 20 with spacing 8 give 60 + 16 = 76.
    if (sizes.size() > 1)
        out.setHeight(out.height() + spacing * qreal(sizes.size() - 1));
    return out;
}

void Stack::layOut(const QList<QQuickItem *> &c)
{
    const QList<QSizeF> sizes = idealSizes(c);
    const QSizeF ideal = sizeThatFits(sizes, m_spacing);
    setImplicitSize(ideal.width(), ideal.height());

    qreal y = 0;
    for (qsizetype i = 0; i < c.size(); ++i) {
        c[i]->setPosition({0, y});
        c[i]->setSize({width(), sizes[i].height()});
        y += sizes[i].height() + m_spacing;
    }
}
