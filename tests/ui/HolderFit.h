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
            if (!frame.contains(ink))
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
