#pragma once

// What a table hides or breaks. Every column a table row (`Cols`) declares must show whole at rest
// or, where the table scrolls sideways, once scrolled to its far end; no band wider than 24 points
// stands blank inside a row where its columns should be drawn (a column left out, or clipped away,
// beside the ones shown); a sideways table at either end shows no strip of a column at its view's
// edge; a text column is no narrower than its title and no title is elided; a figure keeps to
// one line, also inside a text of words; and a name (a cell's first text) is not elided while
// the other columns of its table leave room for it.

#include "controls/Cols.h"
#include "KitTest.h"

#include <QCoreApplication>
#include <QHash>
#include <QQuickItem>
#include <QFont>
#include <QFontMetricsF>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>

namespace KitTest {

namespace tablefit {

inline bool scrollsSideways(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable") && item->property("contentWidth").toReal() > item->width() + 1;
}

// The first text shown in a cell, to name its column.
inline QString firstText(const QQuickItem *item)
{
    if (!item->isVisible())
        return {};
    if ((item->inherits("QQuickText") || item->inherits("QQuickTextInput")) && !item->property("text").toString().trimmed().isEmpty())
        return item->property("text").toString();
    for (const QQuickItem *child : item->childItems()) {
        const QString t = firstText(child);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

// A stretch across the window: tables are judged along their width only, so a row scrolled
// out of sight up or down (below the page's fold, out of its list) is judged as it would show.
struct Span
{
    qreal left = 0, right = 0;
    Span cut(const QRectF &r) const { return {std::max(left, r.left()), std::min(right, r.right())}; }
};

struct Row
{
    const Cols *cols = nullptr;
    Span inner;   // what every clip around the row leaves in sight
    Span outer;   // the same without the clips inside the nearest sideways scroll
    bool sideways = false;   // inside a table that scrolls sideways
    bool listed = false;     // a row of a list (a delegate), not a header above it
};

inline void rows(const QQuickItem *item, Span inner, Span outer, bool sideways, bool listed, QList<Row> *out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF r = sceneRect(item);
    if (scrollsSideways(item)) {
        outer = inner.cut(r);
        sideways = true;
    }
    if (item->clip())
        inner = inner.cut(r);
    if (item->inherits("QQuickItemView"))
        listed = true;
    if (const auto *cols = qobject_cast<const Cols *>(item)) {
        if (cols->width() > 0 && cols->height() > 0)
            out->append({cols, inner, outer, sideways, listed});
    }
    for (const QQuickItem *child : item->childItems())
        rows(child, inner, outer, sideways, listed, out);
}

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput");
}

// The texts shown under `item`, its own included.
inline void texts(const QQuickItem *item, QList<const QQuickItem *> *out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (isText(item) && !item->property("text").toString().trimmed().isEmpty())
        out->append(item);
    for (const QQuickItem *child : item->childItems())
        texts(child, out);
}

// A field, or the placeholder lying in one.
inline bool editable(const QQuickItem *text)
{
    if (text->inherits("QQuickTextInput") || text->inherits("QQuickTextEdit"))
        return true;
    const QQuickItem *p = text->parentItem();
    if (!p)
        return false;
    const QList<QQuickItem *> siblings = p->childItems();
    return std::any_of(siblings.cbegin(), siblings.cend(), [](const QQuickItem *c) {
        return c->inherits("QQuickTextInput") || c->inherits("QQuickTextEdit");
    });
}

// A header: a row of titles, one text to a cell and no field.
inline bool titles(const Cols *row)
{
    for (const QQuickItem *cell : row->columnCells()) {
        QList<const QQuickItem *> found;
        texts(cell, &found);
        if (found.size() > 1 || (found.size() == 1 && editable(found.first())))
            return false;
    }
    return true;
}

// The figure rule of the page checks: a text with digits, or one a kit cell says is a figure; a
// text that says it is none (a name holding digits) is a name.
inline bool isFigure(const QQuickItem *text)
{
    const QVariant own = text->property("figure");
    if (own.isValid())
        return own.toBool();
    static const QRegularExpression digit(QStringLiteral("\\d"));
    return text->property("text").toString().contains(digit)
        || (text->parentItem() && text->parentItem()->property("figure").toBool());
}

// A figure inside a text of words (an amount, a date) that the text's wrapping breaks in two:
// a word with digits wider than its lines, in a text that wraps anywhere.
inline QString brokenFigure(const QQuickItem *text)
{
    const int mode = text->property("wrapMode").toInt();
    if ((mode != 3 && mode != 4) || text->property("lineCount").toInt() < 2)   // WrapAnywhere, Wrap
        return {};
    const qreal room = text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
    const QFontMetricsF metrics(text->property("font").value<QFont>());
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const QString &word : text->property("text").toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.contains(digit) && metrics.horizontalAdvance(word) > room + 0.5)
            return word;
    }
    return {};
}

// The width a cell needs along its row: from its leading edge to the far end of its widest text
// as that text would read whole on one line. A text set at the cell's trailing side needs the
// whole cell (its room is not measured); a cell with no text needs all of its width.
inline qreal need(const QQuickItem *cell, bool rtl)
{
    QList<const QQuickItem *> found;
    texts(cell, &found);
    // A field's room is its own: it gives none away.
    if (found.isEmpty() || std::any_of(found.cbegin(), found.cend(), [](const QQuickItem *t) { return editable(t); }))
        return cell->width();
    const QRectF c = sceneRect(cell);
    qreal most = 0;
    for (const QQuickItem *t : found) {
        const QRectF r = sceneRect(t);
        const qreal lead = rtl ? c.right() - r.right() : r.left() - c.left();
        const int align = t->property("effectiveHorizontalAlignment").toInt();
        const bool leading = rtl ? (align & Qt::AlignRight) : (align & Qt::AlignLeft);
        const qreal whole = t->implicitWidth();
        most = std::max(most, lead + (leading || whole > t->width() ? whole : t->width()));
    }
    return most;
}

struct Columns
{
    QHash<const Cols *, QList<bool>> whole;   // column by column, whether it has shown whole
    QHash<const Cols *, QStringList> seen;    // where each column stood, for the message
    QStringList blanks;
    QStringList blankKeys;   // one line per table and time: its rows share the column string
    QStringList broken;      // titles cut, figures wrapped, names elided beside room
    QStringList brokenKeys;

    void fault(const QString &key, const QString &message)
    {
        if (brokenKeys.contains(key))
            return;
        brokenKeys << key;
        broken << message;
    }

    // The rows of one table share its column string: their header (the row above the list, or
    // the only row not in one) keeps each title whole, a figure keeps to one line, and a name is
    // elided only where the other columns have no room to give it.
    void read(const QList<Row> &table, const QString &when)
    {
        // A lone row is a page's or a form's layout, not a table.
        if (table.size() < 2)
            return;
        const Cols *first = table.first().cols;
        const QString spec = first->spec();
        const qsizetype n = first->columnCells().size();
        // What each column can give: its width less what its widest cell needs, over all rows.
        QList<qreal> spare(n, -1);
        for (const Row &row : table) {
            const QList<QQuickItem *> cells = row.cols->columnCells();
            const QList<qreal> edges = row.cols->edgesIn(row.cols->window()->contentItem());
            const bool rtl = edges.size() > 1 && edges[0] > edges[1];
            for (qsizetype i = 0; i < cells.size() && i < n; ++i) {
                const qreal room = cells[i]->width() - need(cells[i], rtl) - 12;
                spare[i] = spare[i] < 0 ? std::max<qreal>(0, room) : std::min(spare[i], std::max<qreal>(0, room));
            }
        }
        // The header: the highest row of titles outside a list, with rows of the table below it.
        const Row *head = nullptr;
        for (const Row &row : table) {
            if (!row.listed && (head == nullptr || sceneRect(row.cols).top() < sceneRect(head->cols).top()) && titles(row.cols))
                head = &row;
        }
        if (head && !std::any_of(table.cbegin(), table.cend(), [&](const Row &r) {
                return sceneRect(r.cols).top() > sceneRect(head->cols).bottom() - 1;
            }))
            head = nullptr;
        for (const Row &row : table) {
            const QList<QQuickItem *> cells = row.cols->columnCells();
            for (qsizetype i = 0; i < cells.size() && i < n; ++i) {
                QList<const QQuickItem *> found;
                texts(cells[i], &found);
                for (const QQuickItem *t : found) {
                    if (editable(t))
                        continue;
                    const QString text = t->property("text").toString();
                    const QString key = spec + QLatin1Char('#') + QString::number(i);
                    const qreal short_ = t->implicitWidth() - t->width();
                    // A text column keeps its title whole on one line; a figure's may take a
                    // second line, never an ellipsis.
                    const bool star = i < row.cols->rules().size() && row.cols->rules()[i].kind == Col::Star;
                    if (&row == head && ((star && short_ > 1) || t->property("truncated").toBool())) {
                        fault(key + QLatin1String("#title"),
                              QStringLiteral("%1: column %2 of \"%3\" is narrower than its title \"%4\" (%5 of %6)")
                                  .arg(when).arg(i + 1).arg(spec, text).arg(t->width()).arg(t->implicitWidth()));
                        continue;
                    }
                    // A figure the cell says is one; a sentence holding digits wraps by words.
                    const bool says = t->property("figure").toBool() || (t->parentItem() && t->parentItem()->property("figure").toBool());
                    if (says && t->property("lineCount").toInt() > 1) {
                        fault(key + QLatin1String("#wrap"),
                              QStringLiteral("%1: a figure on %2 lines in column %3 of \"%4\": \"%5\"")
                                  .arg(when).arg(t->property("lineCount").toInt()).arg(i + 1).arg(spec, text));
                        continue;
                    }
                    if (const QString piece = brokenFigure(t); !piece.isEmpty()) {
                        fault(key + QLatin1String("#broken"),
                              QStringLiteral("%1: \"%2\" broken over two lines in column %3 of \"%4\": \"%5\"")
                                  .arg(when, piece).arg(i + 1).arg(spec, text));
                        continue;
                    }
                    // A table that scrolls sideways holds its text columns at their leasts; below
                    // a cell's first text (its name) a note or a sub line may give way.
                    if (row.sideways || t != found.first() || isFigure(t) || !t->property("truncated").toBool() || t->property("lineCount").toInt() > 1)
                        continue;
                    qreal room = 0;
                    for (qsizetype j = 0; j < n; ++j)
                        room += j == i ? 0 : spare[j];
                    if (room >= short_)
                        fault(key + QLatin1String("#room"),
                              QStringLiteral("%1: \"%2\" is elided by %3 in column %4 of \"%5\" while its table has %6 to spare")
                                  .arg(when, text).arg(short_).arg(i + 1).arg(spec).arg(room));
                }
            }
        }
    }

    void look(const QQuickItem *root, const QString &when)
    {
        const Span window{0, qreal(root->window()->width())};
        QList<Row> found;
        rows(root, window, window, false, false, &found);
        QQuickItem *scene = root->window()->contentItem();
        {
            QList<QString> specs;
            QHash<QString, QList<Row>> tables;
            for (const Row &row : found) {
                if (!tables.contains(row.cols->spec()))
                    specs << row.cols->spec();
                tables[row.cols->spec()] << row;
            }
            for (const QString &spec : specs)
                read(tables[spec], when);
        }
        for (const Row &row : found) {
            const QList<qreal> edges = row.cols->edgesIn(scene);
            const QList<QQuickItem *> cells = row.cols->columnCells();
            QList<bool> &whole = this->whole[row.cols];
            QStringList &seen = this->seen[row.cols];
            whole.resize(cells.size());
            seen.resize(cells.size());
            QList<std::pair<qreal, qreal>> shown;
            for (qsizetype i = 0; i + 1 < edges.size() && i < cells.size(); ++i) {
                const qreal from = std::min(edges[i], edges[i + 1]), to = std::max(edges[i], edges[i + 1]);
                const bool empty = to - from < 1;
                // A column with nothing to show (a spacer) needs no room.
                if (empty && cells[i]->implicitWidth() < 1)
                    whole[i] = true;
                else if (!empty && from >= row.inner.left - 1 && to <= row.inner.right + 1)
                    whole[i] = true;
                seen[i] += QStringLiteral("%1: %2 to %3 in %4 to %5; ").arg(when).arg(from).arg(to)
                               .arg(row.inner.left).arg(row.inner.right);
                const qreal a = std::max(from, row.inner.left), b = std::min(to, row.inner.right);
                if (b > a)
                    shown.append({a, b});
                // At either end a sideways table ends a column on its view's edge: a strip of one
                // there stands blank or cut.
                if (row.sideways && b - a > 1 && b - a < to - from - 1)
                    fault(QStringLiteral("%1#%2#strip#%3").arg(when, row.cols->spec()).arg(i),
                          QStringLiteral("%1: a strip %2 wide of column %3 of \"%4\" (\"%5\") at the view's edge")
                              .arg(when).arg(b - a).arg(i + 1).arg(row.cols->spec(), firstText(cells[i])));
            }
            // The row's stretch in sight outside its scroll's inner clips, less what its columns draw.
            std::sort(shown.begin(), shown.end());
            const QRectF r = sceneRect(row.cols);
            qreal at = std::max(r.left(), row.outer.left);
            const qreal end = std::min(r.right(), row.outer.right);
            shown.append({end, end});
            for (const auto &[a, b] : shown) {
                const QString key = when + QLatin1Char('#') + row.cols->spec();
                if (std::min(a, end) - at > 24 && !blankKeys.contains(key)) {
                    blankKeys << key;
                    blanks << QStringLiteral("%1: a blank band from %2 to %3 in the row of \"%4\" (%5)")
                                  .arg(when).arg(at).arg(std::min(a, end)).arg(firstText(row.cols), row.cols->spec());
                }
                at = std::max(at, b);
            }
        }
    }

    QStringList faults() const
    {
        QStringList out = blanks + broken;
        QStringList keys;
        for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
            const QList<QQuickItem *> cells = it.key()->columnCells();
            for (qsizetype i = 0; i < it.value().size(); ++i) {
                if (it.value()[i])
                    continue;
                // One line per column of a table: its rows share the column string.
                const QString key = it.key()->spec() + QLatin1Char('#') + QString::number(i);
                if (keys.contains(key))
                    continue;
                keys << key;
                out << QStringLiteral("column %1 of \"%2\" (\"%3\") never shows whole: %4")
                           .arg(i + 1).arg(it.key()->spec(), i < cells.size() ? firstText(cells[i]) : QString(), seen[it.key()][i]);
            }
        }
        out.removeDuplicates();
        return out;
    }
};

inline void scrollers(QQuickItem *item, QList<QQuickItem *> *out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (scrollsSideways(item))
        out->append(item);
    for (QQuickItem *child : item->childItems())
        scrollers(child, out);
}

} // namespace tablefit

// The tables under `root` as they stand, then with every sideways scroll at its far end (put
// back afterwards): the columns that never show whole and the blank bands.
inline QStringList tableFaults(QQuickItem *root)
{
    tablefit::Columns c;
    c.look(root, QStringLiteral("at rest"));
    QList<QQuickItem *> views;
    tablefit::scrollers(root, &views);
    if (!views.isEmpty()) {
        QList<qreal> rest;
        for (QQuickItem *v : views) {
            rest << v->property("contentX").toReal();
            const qreal most = v->property("contentWidth").toReal() - v->width();
            // The far end is the one the view does not rest at.
            v->setProperty("contentX", rest.last() > most / 2 ? 0.0 : most);
        }
        QCoreApplication::processEvents();
        c.look(root, QStringLiteral("at the far end"));
        for (qsizetype i = 0; i < views.size(); ++i)
            views[i]->setProperty("contentX", rest[i]);
        QCoreApplication::processEvents();
    }
    return c.faults();
}

} // namespace KitTest
