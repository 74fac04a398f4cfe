/*
 * Paints the tab shape and gives QML its way into the purchase wording. The shape builds one open
 * path and uses it twice, for the fill at full size and for the stroke on an inset rectangle. The
 * wording calls turn QML values into `J` records, pass them to the plain functions and turn
 * returned pairs into maps.
 */
#include "PKit.h"

#include "JSON.h"
#include "PWords.h"

#include <QJSValue>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

TopRounded::TopRounded(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The properties are bare members that just emit `changed`; without this connection a new
    // colour or radius would not repaint.
    connect(this, &TopRounded::changed, this, [this] { update(); });
}

QPainterPath TopRounded::path(const QRectF &r, qreal radius)
{
    QPainterPath p;
    p.moveTo(r.left(), r.bottom());
    p.lineTo(r.left(), r.top() + radius);
    p.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    p.lineTo(r.right() - radius, r.top());
    p.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    p.lineTo(r.right(), r.bottom());
    return p;
}

void TopRounded::paint(QPainter *p)
{
    const QRectF r(0, 0, width(), height());
    p->setRenderHint(QPainter::Antialiasing);
    // Filling closes the open path by itself with a straight bottom edge.
    if (m_fill.alpha() > 0)
        p->fillPath(path(r, m_radius), m_fill);
    if (m_stroke.alpha() > 0 && m_strokeWidth > 0) {
        // The pen straddles its path, so half its width is taken off the sides, top and radius:
        // width 2 and radius 10 draw at inset 1 with radius 9.
        const qreal h = m_strokeWidth / 2;
        QPen pen(m_stroke, m_strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt wants an even number of dash entries, so an odd list is repeated: 4, 2, 1 becomes 4,
        // 2, 1, 4, 2, 1. A zero or negative entry leaves the line solid.
        QList<qreal> dashes = m_dash.size() % 2 ? m_dash + m_dash : m_dash;
        if (!dashes.isEmpty() && std::all_of(dashes.cbegin(), dashes.cend(), [](qreal d) { return d > 0; })) {
            // Qt counts dashes in pen widths, not points: a dash of 6 at width 2 becomes 3.
            for (qreal &d : dashes)
                d /= m_strokeWidth;
            pen.setDashPattern(dashes);
        }
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // The bottom stays open: the sides run down past the edge so no cap shows there.
        p->drawPath(path(r.adjusted(h, h, -h, h), std::max<qreal>(0, m_radius - h)));
    }
}

namespace {
// A JavaScript object can arrive wrapped in a `QJSValue`, which has to be unwrapped to plain
// variants before the conversion.
J record(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return J::convert(v.value<QJSValue>().toVariant());
    return J::convert(v);
}
QVariantMap pair(const std::pair<QString, QString> &p)
{
    return {{QStringLiteral("code"), p.first}, {QStringLiteral("label"), p.second}};
}
} // namespace

QString PWords::items(int n) { return PWordsRules::items(n); }
QString PWords::pieces(int n) { return PWordsRules::pieces(n); }
QString PWords::ordinal(int n) { return PWordsRules::ordinal(n); }
QVariantMap PWords::mark(const QString &text, const QString &query) { return PWordsRules::mark(text, query); }
QVariantMap PWords::badge(const QVariant &purchase) { return pair(PWordsRules::badge(record(purchase))); }
QVariantMap PWords::returnBadge(const QVariant &r) { return pair(PWordsRules::returnBadge(record(r))); }
QString PWords::rowRef(const QVariant &purchase) { return PWordsRules::rowRef(record(purchase)); }
QString PWords::rowSub(const QVariant &purchase) { return PWordsRules::rowSub(record(purchase)); }
QString PWords::returnFrom(const QVariant &r) { return PWordsRules::returnFrom(record(r)); }
QString PWords::returnPieces(const QVariant &r) { return PWordsRules::returnPieces(record(r)); }
