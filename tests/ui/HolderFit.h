#pragma once

// What runs past the card or sheet that holds it. A card draws its frame and does not clip, so a
// text or a control laid out wider than its card is drawn across the frame and over its
// neighbours; a sheet taller than the window leaves its buttons below the window's edge, where
// nothing reaches them unless the sheet scrolls.

#include "KitTest.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace KitTest {

namespace holderfit {

// A card, or a component built on one (the customer file's tab card is a `Card` at its root).
inline bool isCardLike(const QQuickItem *item)
{
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith("Card_QMLTYPE"))
            return true;
    }
    return false;
}

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// A Flickable whose content is taller than it: what lies below its edge is reached by scrolling.
inline bool scrollsDown(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable") && item->property("contentHeight").toReal() > item->height() + 1;
}

inline QString describe(const QQuickItem *item)
{
    QString what = isText(item) ? QStringLiteral("\"%1\"").arg(item->property("text").toString())
                                : QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
    if (!item->objectName().isEmpty())
        what += QStringLiteral(" (%1)").arg(item->objectName());
    return what;
}

struct Walk
{
    QRectF window;
    QStringList *out;

    // `holder`: the innermost card or sheet, `kind` names it; `view`: what the clips around the
    // item leave in sight; `sheetScroll`: inside a sheet, whether a scrolling area lies between
    // the sheet and the item.
    void visit(const QQuickItem *item, const QQuickItem *holder, const char *kind, QRectF view, bool sheetScroll)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (isCardLike(item)) {
            holder = item;
            kind = "card";
            sheetScroll = false;
        }
        const bool text = isText(item) && !item->property("text").toString().trimmed().isEmpty();
        const bool control = !text && item->activeFocusOnTab() && item->width() > 0 && item->height() > 0;
        if (holder && item != holder && (text || control)) {
            const QRectF drawn = text ? inkRect(item) : sceneRect(item);
            const QRectF shown = drawn.intersected(view);
            const QRectF frame = sceneRect(holder).adjusted(-1, -1, 1, 1);
            if (!shown.isEmpty() && !frame.contains(shown))
                out->append(QStringLiteral("%1 past its %2 by %3 px")
                                .arg(describe(item), QString::fromLatin1(kind))
                                .arg(std::max({frame.left() - shown.left(), shown.right() - frame.right(),
                                               frame.top() - shown.top(), shown.bottom() - frame.bottom()})));
            // A sheet's control that no scroll reaches must stand inside the window.
            if (control && qstrcmp(kind, "sheet") == 0 && !sheetScroll && !window.adjusted(-1, -1, 1, 1).contains(drawn))
                out->append(QStringLiteral("%1 of a sheet outside the window (%2 to %3 of %4)")
                                .arg(describe(item)).arg(drawn.top()).arg(drawn.bottom()).arg(window.bottom()));
        }
        if (item->clip() && !text)
            view = view.intersected(sceneRect(item));
        if (holder && qstrcmp(kind, "sheet") == 0 && scrollsDown(item))
            sheetScroll = true;
        // A modal layer holds its sheets: the visible children of its content holder (the
        // backdrop aside).
        const bool layer = item->property("modalLayer").toBool();
        for (const QQuickItem *child : item->childItems()) {
            if (layer && child->objectName() != QLatin1String("modalBackdrop")) {
                for (const QQuickItem *sheet : child->childItems())
                    visit(sheet, sheet, "sheet", view, false);
                continue;
            }
            visit(child, holder, kind, view, sheetScroll);
        }
    }
};

} // namespace holderfit

// Texts and controls under `root` whose shown part lies past their card or sheet, and sheet
// controls outside the window with no scroll to reach them. Popups (the window's overlay) are
// not under `root` and are not looked at.
inline void pastHolders(const QQuickItem *root, QStringList *out)
{
    const QRectF window(QPointF(), root->window()->size());
    holderfit::Walk{window, out}.visit(root, nullptr, "", window, false);
}

} // namespace KitTest

namespace KitTest {

namespace textfit {

struct Walk
{
    QStringList *out;

    // `holder`: the nearest card, table cell (a child of a `Cols` row), sheet, or clipping item
    // that does not scroll, `kind` names it; the root holds the rest, across only (a page scrolls
    // down). `view`: what every clip around the item leaves in sight; `outer`: the same without
    // the holder's own clip, which is what a text cut without an ellipsis crosses. `sideways`:
    // inside something that scrolls across, where the root's sides do not hold.
    void visit(const QQuickItem *item, const QQuickItem *holder, const char *kind, QRectF view, QRectF outer,
               bool sideways)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const bool text = holderfit::isText(item);
        const bool flick = item->inherits("QQuickFlickable");
        const QRectF own = sceneRect(item);
        const bool cell = item->parentItem() && item->parentItem()->inherits("Cols");
        if (holderfit::isCardLike(item) || cell || (item->clip() && !flick && !text)) {
            holder = item;
            kind = holderfit::isCardLike(item) ? "card" : cell ? "cell" : "clip";
            outer = view;
        }
        if (item->clip() && !text) {
            view = view.intersected(own);
            if (holder != item)
                outer = outer.intersected(own);
        }
        if (flick && item->property("contentWidth").toReal() > item->width() + 1)
            sideways = true;
        if (text && !item->property("text").toString().trimmed().isEmpty()) {
            QRectF ink = inkRect(item);
            if (item->clip())
                ink = ink.intersected(own);
            const QRectF drawn = ink.intersected(outer);
            const QRectF frame = sceneRect(holder).adjusted(-1, -1, 1, 1);
            const bool page = qstrcmp(kind, "page") == 0;
            qreal past = std::max(frame.left() - drawn.left(), drawn.right() - frame.right());
            if (!page)
                past = std::max({past, frame.top() - drawn.top(), drawn.bottom() - frame.bottom()});
            if (!ink.intersected(view).isEmpty() && !(page && sideways) && past > 0) {
                const QString t = item->property("text").toString();
                QString line = QStringLiteral("\"%1\"").arg(t.size() > 40 ? t.left(40) + QChar(0x2026) : t);
                // Named by itself or by the nearest named item around it inside its holder (a
                // kit control's inner label).
                for (const QQuickItem *p = item; p && p != holder; p = p->parentItem()) {
                    if (!p->objectName().isEmpty()) {
                        line += QStringLiteral(" (%1)").arg(p->objectName());
                        break;
                    }
                }
                line += QStringLiteral(" past its %1").arg(QString::fromLatin1(kind));
                if (!holder->objectName().isEmpty())
                    line += QStringLiteral(" (%1)").arg(holder->objectName());
                out->append(line + QStringLiteral(" by %1 px").arg(std::ceil(past)));
            }
        }
        const bool layer = item->property("modalLayer").toBool();
        for (const QQuickItem *child : item->childItems()) {
            if (layer && child->objectName() != QLatin1String("modalBackdrop")) {
                for (const QQuickItem *sheet : child->childItems())
                    visit(sheet, sheet, "sheet", view, view, false);
                continue;
            }
            visit(child, holder, kind, view, outer, sideways);
        }
    }
};

} // namespace textfit

// Every text under `root` drawn past what holds it: its nearest card, table cell (a child of
// `Cols`), sheet, or a clip that does not scroll (a text cut without an ellipsis), and across
// past `root` itself (a page wider than its area) unless a sideways scroll holds it. What is
// measured is what is drawn: the text's glyphs after its elide and its own clip, inside the
// clips around it. One line each: the text's head, its name, the holder and the overflow in
// px. Popups (the window's overlay) are not under `root` and are not looked at.
inline QStringList textsPastHolders(const QQuickItem *root)
{
    QStringList out;
    const QRectF all(-1e7, -1e7, 2e7, 2e7);
    textfit::Walk{&out}.visit(root, root, "page", all, all, false);
    return out;
}

} // namespace KitTest
