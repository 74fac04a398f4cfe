#pragma once

// What a table hides. Every column a table row (`Cols`) declares must show whole at rest or,
// where the table scrolls sideways, once scrolled to its far end; and no band wider than 24
// points stands blank inside a row where its columns should be drawn (a column left out, or
// clipped away, beside the ones shown).

#include "controls/Cols.h"
#include "KitTest.h"

#include <QCoreApplication>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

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
};

inline void rows(const QQuickItem *item, Span inner, Span outer, QList<Row> *out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF r = sceneRect(item);
    if (scrollsSideways(item))
        outer = inner.cut(r);
    if (item->clip())
        inner = inner.cut(r);
    if (const auto *cols = qobject_cast<const Cols *>(item)) {
        if (cols->width() > 0 && cols->height() > 0)
            out->append({cols, inner, outer});
    }
    for (const QQuickItem *child : item->childItems())
        rows(child, inner, outer, out);
}

struct Columns
{
    QHash<const Cols *, QList<bool>> whole;   // column by column, whether it has shown whole
    QHash<const Cols *, QStringList> seen;    // where each column stood, for the message
    QStringList blanks;
    QStringList blankKeys;   // one line per table and time: its rows share the column string

    void look(const QQuickItem *root, const QString &when)
    {
        const Span window{0, qreal(root->window()->width())};
        QList<Row> found;
        rows(root, window, window, &found);
        QQuickItem *scene = root->window()->contentItem();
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
        QStringList out = blanks;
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
