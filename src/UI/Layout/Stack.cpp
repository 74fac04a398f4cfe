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
    if (sizes.size() > 1)
        out.setHeight(out.height() + spacing * qreal(sizes.size() - 1));
    return out;
}

void Stack::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void Stack::updatePolish()
{
    if (m_laying)
        return;
    m_laying = true;
    const QList<QQuickItem *> c = cells();
    QList<QSizeF> sizes;
    sizes.reserve(c.size());
    for (QQuickItem *cell : c)
        sizes.append({cell->implicitWidth(), cell->implicitHeight()});
    const QSizeF ideal = sizeThatFits(sizes, m_spacing);
    setImplicitSize(ideal.width(), ideal.height());

    qreal y = 0;
    for (qsizetype i = 0; i < c.size(); ++i) {
        c[i]->setPosition({0, y});
        c[i]->setSize({width(), sizes[i].height()});
        y += sizes[i].height() + m_spacing;
    }
    m_laying = false;
}
