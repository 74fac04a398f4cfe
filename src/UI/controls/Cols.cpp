/*
 * Shares a table row's width among its cells by a column string. Col::parse turns the string into
 * rules and Col::widths turns rules, row width and the cells' ideal widths into one width per
 * cell. Cols keeps the parsed rules next to the string, asks for a polish when either input
 * changes, and places the cells in layOut with the widths from columnWidths. An enclosing sideways
 * table can add room to the last column through its "tail" property. ColSpec offers parsing and
 * text measuring to QML.
 */
#include "Cols.h"

#include "JSON.h"
#include "ShownText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>


namespace {

// The whole piece must be the number, read as the C locale reads it (a point as the
// decimal mark; no white space around it).
std::optional<qreal> readNumber(QStringView s)
{
    return J::readNumber(s);
}

// Spaces and tabs only: a line break stays part of the piece.
QStringView trimmed(QStringView s)
{
    // The Unicode space class also takes in the no-break space.
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (!s.isEmpty() && blank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    return s;
}

} // namespace

QList<Col> Col::parse(const QString &spec)
{
    QList<Col> rules;
    for (const QStringView raw : QStringView(spec).split(u',', Qt::SkipEmptyParts)) {
        const QStringView p = trimmed(raw);
        // The "*>" test must come before the last branch, or "1.3*>120" would be read as a fixed
        // width. "*>120" weighs 1, and a negative least width becomes 0.
        if (p.compare(u"auto", Qt::CaseInsensitive) == 0)
            rules.append(autoWidth());
        else if (const qsizetype at = p.indexOf(u"*>"); at >= 0)
            rules.append(star(at == 0 ? 1 : readNumber(p.left(at)).value_or(1),
                              std::max<qreal>(0, readNumber(p.mid(at + 2)).value_or(0))));
        else if (p == u"*")
            rules.append(star(1));
        else if (p.endsWith(u'*'))
            rules.append(star(readNumber(p.chopped(1)).value_or(1)));
        else
            rules.append(fixed(readNumber(p).value_or(0)));
    }
    return rules;
}

// Fixed and auto columns are settled first and stars divide the rest. For "1*>200,2*,100" in a row
// 500 wide, 400 is free and the stars get 133 and 267; the first is then held at 200, leaving 200
// for the second.
QList<qreal> Col::widths(qreal width, const QList<Col> &rules, qsizetype children,
                         const std::function<qreal(qsizetype)> &ideal)
{
    QList<qreal> w(children, 0);
    qreal used = 0;
    qreal stars = 0;
    for (qsizetype i = 0; i < children; ++i) {
        const Col rule = i < rules.size() ? rules[i] : autoWidth();
        switch (rule.kind) {
        case Fixed:
            w[i] = rule.value;
            used += rule.value;
            break;
        case Star:
            stars += rule.value;
            break;
        case Auto:
            w[i] = ideal(i);
            used += w[i];
            break;
        }
    }
    // A star column whose share falls short of its least width takes that width, and the
    // others share the rest, until every share holds.
    QList<bool> pinned(children, false);
    for (bool again = true; again;) {
        again = false;
        // When fixed, auto and held columns already exceed the row, the free width stays at 0 and
        // the widths add up to more than the row.
        const qreal free = std::max<qreal>(0, width - used);
        for (qsizetype i = 0; i < children && i < rules.size(); ++i) {
            if (rules[i].kind == Star && !pinned[i])
                w[i] = stars > 0 ? rules[i].value * free / stars : 0;
        }
        // A separate pass, so that all shares of a round are judged against the same free width.
        // Each repeat has pinned at least one more column, which bounds the loop.
        for (qsizetype i = 0; i < children && i < rules.size(); ++i) {
            if (rules[i].kind == Star && !pinned[i] && w[i] < rules[i].least) {
                w[i] = rules[i].least;
                pinned[i] = true;
                used += w[i];
                stars -= rules[i].value;
                again = true;
            }
        }
    }
    return w;
}

qreal Col::widthWithEdgeAt(qreal least, qreal at, const QList<Col> &rules, qsizetype children,
                           const std::function<qreal(qsizetype)> &ideal)
{
    // The edges after the first `k` columns at row width `r`; each grows with the row.
    auto edge = [&](qreal r, qsizetype k) {
        const QList<qreal> w = widths(r, rules, children, ideal);
        qreal x = 0;
        for (qsizetype i = 0; i < k; ++i)
            x += w[i];
        return x;
    };
    // For "1*,1*" with least 400 and at 250, the first edge starts at 200 and reaches 250 in a row
    // 500 wide; the second starts at 400, already past, so the answer is 500.
    const qreal most = least + std::max<qreal>(0, at);
    qreal best = -1;
    for (qsizetype k = 1; k <= children; ++k) {
        const qreal start = edge(least, k);
        // Within half a unit counts as being there. This may also happen at a later column after
        // best was set, and least still wins because no allowed row is narrower.
        if (std::abs(start - at) <= 0.5)
            return least;
        // Edges do not move back as the row widens, so one already past `at` cannot return to it.
        if (start > at || edge(most, k) < at - 0.5)
            continue;
        // Halves the range until it is 0.001 wide, moving hi only to widths at which the edge has
        // reached `at`.
        qreal lo = least, hi = most;
        while (hi - lo > 0.001) {
            const qreal mid = (lo + hi) / 2;
            (edge(mid, k) < at ? lo : hi) = mid;
        }
        if (best < 0 || hi < best)
            best = hi;
    }
    return best < 0 ? least : best;
}

QVariantList ColSpec::parse(const QString &spec) const
{
    QVariantList out;
    for (const Col &c : Col::parse(spec)) {
        // Indexed by Col::Kind, so the names must keep the order of that enum.
        static const char *names[] = {"fixed", "star", "auto"};
        out.append(QVariantMap{{u"kind"_qs, QString::fromLatin1(names[c.kind])}, {u"value"_qs, c.value}, {u"least"_qs, c.least}});
    }
    return out;
}

qreal ColSpec::widest(const QStringList &texts, const QFont &font, qreal padding)
{
    const QFontMetricsF metrics(font);
    qreal w = 0;
    // Each as a Text draws it.
    for (const QString &t : texts)
        w = std::max(w, metrics.horizontalAdvance(ShownText::bound(t)));
    // Rounded up so that a fractional text width is not cut short.
    return std::ceil(w + padding);
}

qreal ColSpec::widestOf(const QVariantList &rows, const QString &key, const QString &title, const QFont &font,
                        qreal padding)
{
    const QFontMetricsF metrics(font);
    qreal w = metrics.horizontalAdvance(ShownText::bound(title));
    // A row without the key counts as an empty text, so the title sets the least width.
    for (const QVariant &row : rows)
        w = std::max(w, metrics.horizontalAdvance(ShownText::bound(row.toMap().value(key).toString())));
    return std::ceil(w + padding);
}

QQuickItem *ColSpec::firstIn(QQuickItem *item)
{
    // A hidden item ends the search of its whole subtree.
    if (!item || !item->isVisible())
        return nullptr;
    if (qobject_cast<Cols *>(item))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstIn(child))
            return found;
    }
    return nullptr;
}

Cols::Cols(QQuickItem *parent) : ChildLayout(parent) {}

QList<qreal> Cols::edgesIn(QQuickItem *item) const
{
    QList<qreal> out;
    if (!item)
        return out;
    const QList<qreal> w = columnWidths();
    const bool rtl = mirrored();
    qreal x = 0;
    // Gives one more entry than there are columns, starting with the leading edge. Right to left,
    // columns of 100 and 200 in a row 300 wide give 300, 200 and 0 before mapping.
    out << mapToItem(item, QPointF(rtl ? width() : 0, 0)).x();
    for (const qreal each : w) {
        x += each;
        out << mapToItem(item, QPointF(rtl ? width() - x : x, 0)).x();
    }
    return out;
}

void Cols::setSpec(const QString &spec)
{
    if (spec == m_spec)
        return;
    m_spec = spec;
    m_rules = Col::parse(spec);
    polish();
    Q_EMIT specChanged();
}

void Cols::setAlignment(Qt::Alignment a)
{
    if (a == m_alignment)
        return;
    m_alignment = a;
    polish();
    Q_EMIT alignmentChanged();
}

qreal Cols::widthWithEdgeAt(qreal least, qreal at) const
{
    const QList<QQuickItem *> c = cells();
    return Col::widthWithEdgeAt(least, at, m_rules, c.size(), [&](qsizetype i) { return c[i]->implicitWidth(); });
}

QQuickItem *Cols::sideScroll() const
{
    for (QQuickItem *p = parentItem(); p; p = p->parentItem()) {
        // The table is recognised by its base class and a declared "tail" property, so renaming
        // that property would leave the row without its extra room.
        if (p->inherits("QQuickFlickable") && p->metaObject()->indexOfProperty("tail") >= 0)
            return p;
    }
    return nullptr;
}

qreal Cols::tail() const
{
    const QQuickItem *side = sideScroll();
    return side ? std::max<qreal>(0, side->property("tail").toReal()) : 0;
}

QList<qreal> Cols::endsAt(qreal width) const
{
    const QList<QQuickItem *> c = cells();
    const QList<qreal> w = Col::widths(width, m_rules, c.size(), [&](qsizetype i) { return c[i]->implicitWidth(); });
    QList<qreal> out;
    qreal x = 0;
    for (const qreal each : w)
        out << (x += each);
    return out;
}

QList<qreal> Cols::columnWidths() const
{
    const QList<QQuickItem *> c = cells();
    const qreal extra = tail();
    // The tail is taken off before sharing so that the stars do not spread it: with width 500,
    // tail 60 and "1*,1*", the columns are 220 and 280.
    QList<qreal> w = Col::widths(width() - extra, m_rules, c.size(), [&](qsizetype i) { return c[i]->implicitWidth(); });
    // The last column takes the extra room in every row of the table, so the rows' columns stay
    // in line whatever their column strings.
    if (extra > 0 && !w.isEmpty())
        w.last() += extra;
    return w;
}

void Cols::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    ChildLayout::geometryChange(newGeometry, oldGeometry);
    // The cells are centred or aligned in the row's height too.
    if (newGeometry.height() != oldGeometry.height())
        polish();
}

void Cols::layOut(const QList<QQuickItem *> &c)
{
    // Looked up at each layout because the row can move to another parent. The old table is
    // disconnected so that it no longer triggers polishes here; the QPointer is null if it was
    // destroyed.
    if (QQuickItem *side = sideScroll(); side != m_watched) {
        if (m_watched)
            disconnect(m_watched, nullptr, this, SLOT(tailMoved()));
        m_watched = side;
        if (side) {
            connect(side, SIGNAL(tailChanged()), this, SLOT(tailMoved()));
        }
    }

    // Measured without a width of its own, the row is as wide as its cells' ideal widths.
    qreal ideal = 0;
    for (QQuickItem *cell : c)
        ideal += cell->implicitWidth();
    qreal tallest = 0;
    for (QQuickItem *cell : c)
        tallest = std::max(tallest, cell->implicitHeight());
    // Must precede columnWidths: without an explicit width, width() follows the implicit one.
    setImplicitSize(ideal, tallest);

    // Computed from cells(), so `c` must be that same list for w[i] to belong to c[i].
    const QList<qreal> w = columnWidths();
    const bool rtl = mirrored();
    qreal x = rtl ? width() : 0;
    for (qsizetype i = 0; i < c.size(); ++i) {
        QQuickItem *cell = c[i];
        // A cell without an implicit height fills the row.
        const qreal h = cell->implicitHeight() > 0 ? cell->implicitHeight() : height();
        qreal y = (height() - h) / 2;
        if (m_alignment & Qt::AlignTop)
            y = 0;
        else if (m_alignment & Qt::AlignBottom)
            y = height() - h;
        // x is a cell's left edge, so right to left it steps back before placing, and left to
        // right it steps on afterwards.
        if (rtl)
            x -= w[i];
        cell->setPosition({x, y});
        cell->setSize({w[i], h});
        if (!rtl)
            x += w[i];
    }
    Q_EMIT laidOut();
}
