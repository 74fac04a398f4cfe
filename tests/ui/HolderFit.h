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

// A card, or a component built on one (the customer file's tab card is a `Card` at its root),
// or a panel drawn as one with the card's shadow of its own (a figure card, a cash box).
inline bool isCardLike(const QQuickItem *item)
{
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith("Card_QMLTYPE"))
            return true;
    }
    for (const QQuickItem *child : item->childItems()) {
        if (child->inherits("CardShadow"))
            return true;
    }
    return false;
}

inline bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// What the user can bring into sight, in scene coordinates: the window or the page, narrowed by
// every card, sheet, table cell and clip around an item, and widened along a scrolling area's
// axis to its whole content, which the scroll brings into view. A text, or a control that takes
// the keyboard, must lie wholly inside it: one laid out past its card is drawn across the frame
// (a card does not clip) or, inside a clipping list, hidden, and the keyboard still lands on it.
struct Reach
{
    QRectF area;              // what may be brought into sight
    const QQuickItem *holder; // what narrowed it last, named in the faults
    const char *kind;         // what that is: "card", "sheet", "cell", "clip", "scroll", "page", "window"
};

inline QString holderName(const Reach &r)
{
    QString name = QString::fromLatin1(r.kind);
    if (r.holder && !r.holder->objectName().isEmpty())
        name += QStringLiteral(" (%1)").arg(r.holder->objectName());
    return name;
}

// `area` narrowed by `rect`, and named after `holder` when that made it smaller (`always`: when
// the holder lies wholly inside it; one that runs past it is named by what it runs past).
inline Reach narrowed(Reach r, const QRectF &rect, const QQuickItem *holder, const char *kind, bool always)
{
    const QRectF in = r.area.intersected(rect);
    if (always ? in == rect : in != r.area) {
        r.holder = holder;
        r.kind = kind;
    }
    r.area = in;
    return r;
}

// What a Flickable brings into sight: its own box, and across the axis it scrolls along, all of
// its content.
inline QRectF scrolled(const QQuickItem *flick, const QRectF &outer)
{
    const QRectF own = sceneRect(flick);
    QRectF in = outer.intersected(own);
    const auto *content = flick->property("contentItem").value<QQuickItem *>();
    if (!content)
        return in;
    const QRectF all = content->mapRectToScene(QRectF(flick->property("originX").toReal(), flick->property("originY").toReal(),
                                                      flick->property("contentWidth").toReal(),
                                                      flick->property("contentHeight").toReal()));
    if (flick->property("contentWidth").toReal() > flick->width() + 1 && in.width() > 0) {
        in.setLeft(std::min(in.left(), all.left()));
        in.setRight(std::max(in.right(), all.right()));
    }
    if (flick->property("contentHeight").toReal() > flick->height() + 1 && in.height() > 0) {
        in.setTop(std::min(in.top(), all.top()));
        in.setBottom(std::max(in.bottom(), all.bottom()));
    }
    return in;
}

inline qreal beyond(const QRectF &frame, const QRectF &r)
{
    return std::max({frame.left() - r.left(), r.right() - frame.right(), frame.top() - r.top(), r.bottom() - frame.bottom()});
}

struct Walk
{
    QStringList *out;

    void fault(const QQuickItem *item, const QString &what, const Reach &r, qreal by)
    {
        QString line = what;
        // Named by itself or by the nearest named item around it inside its holder (a kit
        // control's inner label).
        for (const QQuickItem *p = item; p && p != r.holder; p = p->parentItem()) {
            if (!p->objectName().isEmpty()) {
                line += QStringLiteral(" (%1)").arg(p->objectName());
                break;
            }
        }
        out->append(line + QStringLiteral(" past its %1 by %2 px").arg(holderName(r)).arg(std::ceil(by)));
    }

    void visit(const QQuickItem *item, Reach r)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const bool text = isText(item);
        const QRectF own = sceneRect(item);
        if (isCardLike(item))
            r = narrowed(r, own, item, "card", true);
        else if (item->parentItem() && item->parentItem()->inherits("Cols"))
            r = narrowed(r, own, item, "cell", true);
        // Nothing under it can be seen: a section folded to nothing.
        if (r.area.width() < 1 || r.area.height() < 1)
            return;
        const QRectF frame = r.area.adjusted(-1, -1, 1, 1);
        const QString t = text ? item->property("text").toString() : QString();
        if (text && !t.trimmed().isEmpty()) {
            QRectF ink = inkRect(item);
            if (item->clip())
                ink = ink.intersected(own);
            // An ink of no width or height draws nothing anywhere (a text elided to nothing).
            if (!ink.isEmpty() && !frame.contains(ink))
                fault(item, QStringLiteral("\"%1\"").arg(t.size() > 40 ? t.left(40) + QChar(0x2026) : t), r, beyond(frame, ink));
        }
        if (item->activeFocusOnTab() && item->isEnabled() && own.width() > 0 && own.height() > 0
            && !frame.contains(own)) {
            fault(item, QStringLiteral("a control (%1)").arg(QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0)),
                  r, beyond(frame, own));
        }
        if (item->inherits("QQuickFlickable")) {
            const QRectF in = scrolled(item, r.area);
            if (in != r.area)
                r = Reach{in, item, "scroll"};
        } else if (item->clip() && !text) {
            r = narrowed(r, own, item, "clip", false);
        }
        // A modal layer holds its sheets: the visible children of its content holder (the
        // backdrop aside), each held by the window.
        const bool layer = item->property("modalLayer").toBool();
        const QRectF window(QPointF(), item->window()->size());
        for (const QQuickItem *child : item->childItems()) {
            if (layer && child->objectName() != QLatin1String("modalBackdrop")) {
                for (const QQuickItem *sheet : child->childItems())
                    visit(sheet, narrowed(Reach{window, nullptr, "window"}, sceneRect(sheet), sheet, "sheet", true));
                continue;
            }
            visit(child, r);
        }
    }
};

} // namespace holderfit

// Texts and controls that take the keyboard under `root` that lie, wholly or in part, where the
// user cannot bring them into sight: past the card, sheet, table cell or clip that holds them, or
// past the window where no scroll reaches. One line each: the text's head or the control, its
// name, the holder and by how much. Popups (the window's overlay) are not under `root` and are
// not looked at.
inline void pastHolders(const QQuickItem *root, QStringList *out)
{
    const QRectF window(QPointF(), root->window()->size());
    holderfit::Walk{out}.visit(root, holderfit::Reach{window.intersected(sceneRect(root)), root, "window"});
}

} // namespace KitTest

namespace KitTest {

// The same under a page, `root`: down it scrolls, across nothing may lie past it unless a
// sideways scroll holds it.
inline QStringList textsPastHolders(const QQuickItem *root)
{
    QStringList out;
    holderfit::Walk{&out}.visit(root, holderfit::Reach{sceneRect(root).adjusted(0, -1e7, 0, 1e7), root, "page"});
    return out;
}

} // namespace KitTest

// Texts drawn over one another, and rows that keep less height than their texts take: what a
// user cannot read even where every text stays inside its card (a title laid out lower than its
// line, over the line under it; a list row whose height fell to nothing under its texts).

namespace KitTest {

namespace crowd {

// Where a text's glyphs fall, in scene coordinates: its content placed inside its box by its
// alignment (a wide box holding a short text covers only the text's part of it).
inline QRectF glyphRect(const QQuickItem *text)
{
    const QRectF box = sceneRect(text);
    qreal w = text->property("contentWidth").toReal();
    const qreal h = text->property("contentHeight").toReal();
    if (text->property("truncated").toBool())
        w = std::min(w, box.width());
    const int h_align = text->property("effectiveHorizontalAlignment").toInt();
    const int v_align = text->property("verticalAlignment").toInt();
    const qreal x = h_align & Qt::AlignRight ? box.right() - w : h_align & Qt::AlignHCenter ? box.center().x() - w / 2 : box.left();
    const qreal y = v_align & Qt::AlignBottom ? box.bottom() - h : v_align & Qt::AlignVCenter ? box.center().y() - h / 2 : box.top();
    QRectF r(x, y, w, h);
    if (text->clip())
        r = r.intersected(box);
    return r;
}

// What lays its children out one under another: each child is a row.
inline bool stacksRows(const QQuickItem *item)
{
    if (item->inherits("QQuickColumnLayout") || item->inherits("QQuickColumn") || item->inherits("Stack"))
        return true;
    // A list's rows sit in its content item.
    const QQuickItem *parent = item->parentItem();
    return parent && parent->inherits("QQuickListView") && parent->property("contentItem").value<QQuickItem *>() == item;
}

struct Shown
{
    const QQuickItem *item;
    QRectF glyphs;
    const QQuickItem *layer;   // the modal layer it is drawn in, or none: only texts of one layer meet
};

inline QString named(const QQuickItem *text)
{
    const QString t = text->property("text").toString().simplified();
    QString line = QStringLiteral("\"%1\"").arg(t.size() > 30 ? t.left(30) + QChar(0x2026) : t);
    for (const QQuickItem *p = text; p; p = p->parentItem()) {
        if (!p->objectName().isEmpty())
            return line + QStringLiteral(" (%1)").arg(p->objectName());
    }
    return line;
}

struct Walk
{
    QList<Shown> texts;
    QStringList *out;

    void visit(const QQuickItem *item, QRectF clip, const QQuickItem *row, const QQuickItem *layer)
    {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (item->property("modalLayer").toBool())
            layer = item;
        const QRectF own = sceneRect(item);
        if (holderfit::isText(item) && !item->property("text").toString().trimmed().isEmpty()
            && item->property("color").value<QColor>().alpha() > 0) {
            const QRectF glyphs = glyphRect(item).intersected(clip);
            if (glyphs.width() > 0 && glyphs.height() > 0) {
                texts.append({item, glyphs, layer});
                // Its row as laid out, and nothing between them that cuts the text to it. A row
                // that kept too little height leaves its texts hanging below it, over the next.
                if (row) {
                    const QRectF box = sceneRect(row);
                    const qreal by = glyphs.bottom() - box.bottom();
                    if (by > 2)
                        out->append(QStringLiteral("a row%1 %2 high, its text %3 past it by %4 px")
                                        .arg(row->objectName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(row->objectName()))
                                        .arg(std::round(box.height()))
                                        .arg(named(item))
                                        .arg(std::ceil(by)));
                }
            }
        }
        if (item->clip()) {
            clip = clip.intersected(own);
            row = nullptr;   // what the clip cuts is not drawn past the row
        }
        if (clip.width() < 1 || clip.height() < 1)
            return;
        const bool stack = stacksRows(item);
        for (const QQuickItem *child : item->childItems())
            visit(child, clip, stack && !child->inherits("QQuickRepeater") ? child : row, layer);
    }
};

} // namespace crowd

// Two visible texts under `root` whose glyphs lie over one another by more than 2 points each
// way, and rows (a list's, a column's, a stack's) whose texts reach past their height: one line
// each, naming both texts or the row and the text.
inline QStringList crowdedTexts(const QQuickItem *root)
{
    QStringList out;
    crowd::Walk walk{{}, &out};
    walk.visit(root, QRectF(-1e7, -1e7, 2e7, 2e7), nullptr, nullptr);
    const QList<crowd::Shown> &t = walk.texts;
    for (qsizetype i = 0; i < t.size(); ++i) {
        for (qsizetype j = i + 1; j < t.size(); ++j) {
            if (t[i].layer != t[j].layer)
                continue;
            const QRectF both = t[i].glyphs.intersected(t[j].glyphs);
            if (both.width() > 2 && both.height() > 2)
                out.append(QStringLiteral("%1 over %2 by %3 x %4 px")
                               .arg(crowd::named(t[i].item), crowd::named(t[j].item))
                               .arg(std::ceil(both.width()))
                               .arg(std::ceil(both.height())));
        }
    }
    out.removeDuplicates();
    return out;
}

} // namespace KitTest
