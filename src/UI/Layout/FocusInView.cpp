#include "FocusInView.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QFocusEvent>
#include <QJSValue>
#include <QMouseEvent>
#include <QPointer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

FocusInView::FocusInView(QObject *app) : QObject(app)
{
    app->installEventFilter(this);
}

qreal FocusInView::shift(qreal low, qreal high, qreal viewLow, qreal viewHigh, qreal margin)
{
    const qreal room = viewHigh - viewLow;
    if (high - low >= room) {
        if (low > viewLow)
            return low - viewLow;
        if (high < viewHigh)
            return high - viewHigh;
        return 0;
    }
    // The margin only where it fits beside the item.
    const qreal m = std::min((room - (high - low)) / 2, margin);
    if (low - m < viewLow)
        return low - m - viewLow;
    if (high + m > viewHigh)
        return high + m - viewHigh;
    return 0;
}

void FocusInView::reveal(QQuickItem *item, Qt::Orientations ways)
{
    if (item)
        reveal(item, QRectF(0, 0, item->width(), item->height()), ways);
}

void FocusInView::reveal(QQuickItem *item, const QRectF &area, Qt::Orientations ways)
{
    if (!item || !item->window())
        return;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable") || !p->isVisible() || !p->property("interactive").toBool())
            continue;
        const QRectF r = item->mapRectToItem(p, area);
        const qreal cw = p->property("contentWidth").toReal(), ch = p->property("contentHeight").toReal();
        const qreal ox = p->property("originX").toReal(), oy = p->property("originY").toReal();
        if ((ways & Qt::Horizontal) && cw > p->width()) {
            const qreal dx = shift(r.left(), r.right(), 0, p->width(), margin);
            if (dx != 0) {
                const qreal x = std::clamp(p->property("contentX").toReal() + dx, ox, ox + cw - p->width());
                p->setProperty("contentX", x);
            }
        }
        if ((ways & Qt::Vertical) && ch > p->height()) {
            const qreal dy = shift(r.top(), r.bottom(), 0, p->height(), margin);
            if (dy != 0) {
                const qreal y = std::clamp(p->property("contentY").toReal() + dy, oy, oy + ch - p->height());
                p->setProperty("contentY", y);
            }
        }
    }
}

namespace {

bool within(const QQuickItem *item, const QQuickItem *outer)
{
    for (; item; item = item->parentItem()) {
        if (item == outer)
            return true;
    }
    return false;
}

// The list view or repeater that made `row`, and the row's place in it; -1 when `row` is no
// row a list made (a part declared inside one included).
int placeIn(const QQuickItem *row, QQuickItem **made)
{
    QQuickItem *parent = row->parentItem();
    if (!parent)
        return -1;
    // A list view's row stands in its content item; its place is its `index`, else it is
    // looked for among the rows the view has made (a row just made may not be placed yet).
    if (QQuickItem *view = parent->parentItem(); view && view->inherits("QQuickItemView")) {
        const auto madeAt = [view, row](int n) {
            QQuickItem *there = nullptr;
            return QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, there), Q_ARG(int, n)) && there == row;
        };
        const QVariant own = row->property("index");
        if (own.isValid() && madeAt(own.toInt())) {
            *made = view;
            return own.toInt();
        }
        const int count = std::min(view->property("count").toInt(), 1000);
        for (int n = 0; n < count; ++n) {
            if (madeAt(n)) {
                *made = view;
                return n;
            }
        }
        return -1;
    }
    // A repeater's rows stand beside it.
    for (QQuickItem *c : parent->childItems()) {
        if (!c->inherits("QQuickRepeater"))
            continue;
        const int count = c->property("count").toInt();
        for (int n = 0; n < count; ++n) {
            QQuickItem *there = nullptr;
            if (QMetaObject::invokeMethod(c, "itemAt", Q_RETURN_ARG(QQuickItem *, there), Q_ARG(int, n)) && there == row) {
                *made = c;
                return n;
            }
        }
    }
    return -1;
}

// A delegate of a list or repeater: the row goes with its data while the list stays. A row
// that names none of its data as properties (an item model's, with required roles) is one too.
bool isRow(const QQuickItem *i)
{
    if (i->property("modelData").isValid() || i->property("index").isValid() || i->property("rowKey").isValid())
        return true;
    QQuickItem *made = nullptr;
    return placeIn(i, &made) >= 0;
}

// The "key" or "id" of a record's map; invalid when it has neither.
QVariant keyIn(QVariant data)
{
    if (data.metaType() == QMetaType::fromType<QJSValue>())
        data = data.value<QJSValue>().toVariant();
    if (data.metaType() != QMetaType::fromType<QVariantMap>())
        return {};
    // An empty key is a record too (the chip of all shops).
    const QVariantMap map = data.toMap();
    for (const char *name : {"key", "id"}) {
        const QVariant v = map.value(QLatin1String(name));
        if (v.isValid() && !v.isNull())
            return v.toString();
    }
    return {};
}

// The Tab stops of `row`, the row itself first when it is one, in the chain's order.
QList<QQuickItem *> stopsIn(QQuickItem *row)
{
    QList<QQuickItem *> out;
    if (row->activeFocusOnTab())
        out << row;
    QQuickItem *next = row->nextItemInFocusChain(true);
    for (int guard = 0; next && next != row && within(next, row) && guard < 200; ++guard) {
        if (next->activeFocusOnTab() && !out.contains(next))
            out << next;
        next = next->nextItemInFocusChain(true);
    }
    return out;
}

// The parts shown whole when a control inside them takes the keyboard (`focusShowsWhole: true`:
// a field's box around its input, a cart line's item cell), the outermost first.
QList<QQuickItem *> wholeParts(QQuickItem *item)
{
    QList<QQuickItem *> parts;
    QQuickItem *p = item->parentItem();
    for (int n = 1; p && n < 8; ++n, p = p->parentItem()) {
        if (p->property("focusShowsWhole").toBool())
            parts.prepend(p);
    }
    return parts;
}

void revealWhole(QQuickItem *item, Qt::Orientations ways)
{
    for (QQuickItem *part : wholeParts(item))
        FocusInView::reveal(part, ways);
    // The control itself last, so a part wider than its view still shows it.
    FocusInView::reveal(item, ways);
}

} // namespace

bool FocusInView::isStop(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->activeFocusOnTab())
            return true;
        if (i != item && (i->flags() & QQuickItem::ItemIsFocusScope))
            return false;
    }
    return false;
}

QVariant FocusInView::rowKey(const QQuickItem *row)
{
    if (!row)
        return {};
    const QVariant own = row->property("rowKey");
    if (own.isValid() && !own.isNull() && !own.toString().isEmpty())
        return own;
    if (const QVariant key = keyIn(row->property("modelData")); key.isValid())
        return key;
    // A row whose data is no property of its own: its record read from the list's model, an
    // item model's "key" or "id" role, else the "key" or "id" of the map a role holds (a
    // list's `row`, an order's `card`).
    QQuickItem *made = nullptr;
    const int place = row->property("modelData").isValid() ? -1 : placeIn(row, &made);
    if (place < 0)
        return {};
    const QVariant model = made->property("model");
    if (auto *items = qobject_cast<QAbstractItemModel *>(model.value<QObject *>())) {
        const QModelIndex at = items->index(place, 0);
        const QHash<int, QByteArray> roles = items->roleNames();
        for (const char *name : {"key", "id"}) {
            const int role = roles.key(QByteArray(name), -1);
            const QVariant v = role >= 0 ? items->data(at, role) : QVariant();
            if (v.isValid() && !v.isNull())
                return v.toString();
        }
        for (auto r = roles.cbegin(); r != roles.cend(); ++r) {
            if (const QVariant key = keyIn(items->data(at, r.key())); key.isValid())
                return key;
        }
        return {};
    }
    QVariant list = model;
    if (list.metaType() == QMetaType::fromType<QJSValue>())
        list = list.value<QJSValue>().toVariant();
    return list.metaType() == QMetaType::fromType<QVariantList>() ? keyIn(list.toList().value(place)) : QVariant();
}

void FocusInView::remember(QQuickItem *stop)
{
    waitFor(nullptr);
    last_ = stop;
    around_.clear();
    rowKey_ = QVariant();
    stopName_.clear();
    stopPlace_ = -1;
    for (const QMetaObject::Connection &c : std::as_const(listening_))
        QObject::disconnect(c);
    listening_.clear();
    rebuilt_ = false;
    // Only a control in a row of a list or repeater (a search result, a line) hands the keyboard
    // on when it goes: the row goes with its data while the list stays. A tab or panel that goes
    // as a whole takes its controls with it, and the keyboard stays where Qt puts it. The row is
    // the nearest that names its record, else the nearest (a part of a row's card that takes an
    // `index` of its own is no record).
    QQuickItem *row = nullptr;
    QQuickItem *keyed = nullptr;
    QQuickItem *i = stop;
    for (int n = 0; i && !keyed && n <= rowDepth; ++n, i = i->parentItem()) {
        if (!isRow(i))
            continue;
        if (!row)
            row = i;
        if (rowKey(i).isValid())
            keyed = i;
    }
    if (keyed)
        row = keyed;
    if (!row)
        return;
    rowKey_ = rowKey(row);
    if (rowKey_.isValid()) {
        stopName_ = stop->objectName();
        stopPlace_ = int(stopsIn(row).indexOf(stop));
    }
    // A repeater's rows go only when it makes them again; a list view's also when they scroll
    // out of it, which hands the keyboard on to nothing.
    QQuickItem *made = nullptr;
    placeIn(row, &made);
    if (!made || !made->inherits("QQuickItemView")) {
        rebuilt_ = true;
    } else {
        const QMetaProperty model = QQmlProperty(made, QStringLiteral("model")).property();
        const QMetaMethod rebuilt = staticMetaObject.method(staticMetaObject.indexOfSlot("listRebuilt()"));
        if (model.hasNotifySignal())
            listening_ << connect(made, model.notifySignal(), this, rebuilt);
        if (auto *items = qobject_cast<QAbstractItemModel *>(made->property("model").value<QObject *>())) {
            listening_ << connect(items, &QAbstractItemModel::modelReset, this, &FocusInView::listRebuilt);
            listening_ << connect(items, &QAbstractItemModel::layoutChanged, this, &FocusInView::listRebuilt);
            listening_ << connect(items, &QAbstractItemModel::rowsRemoved, this, &FocusInView::listRebuilt);
            listening_ << connect(items, &QAbstractItemModel::rowsMoved, this, &FocusInView::listRebuilt);
        }
    }
    QQuickItem *p = row->parentItem();
    for (int n = 0; p && n < nearParts; ++n, p = p->parentItem())
        around_.append(p);
}

void FocusInView::resume(QQuickItem *fallen)
{
    if (!fallen->window() || fallen->window()->activeFocusItem() != fallen)
        return;
    // Gone, or taken out of the window on its way to deletion (a list's row given up).
    if (!last_ || !last_->window()) {
        handOn(fallen);
        return;
    }
    // Disabled while it works (a result that loads the customer it picks): the control gets the
    // keyboard back when it is enabled again, or its neighbours get it when it goes. Never
    // another control at once, which a second Return would press. One hidden (a form closed)
    // leaves the keyboard where its closer put it.
    if (last_->isVisible() && !last_->isEnabled())
        waitFor(fallen);
}

void FocusInView::waitFor(QQuickItem *fallen)
{
    for (const QMetaObject::Connection &c : std::as_const(waiting_))
        QObject::disconnect(c);
    waiting_.clear();
    if (!fallen || !last_)
        return;
    const QPointer<QQuickItem> scope(fallen);
    const auto holds = [scope] { return scope && scope->window() && scope->window()->activeFocusItem() == scope; };
    waiting_ << connect(last_, &QQuickItem::enabledChanged, this, [this, holds] {
        if (last_ && last_->isEnabled() && last_->isVisible() && holds())
            last_->forceActiveFocus(Qt::OtherFocusReason);
    });
    waiting_ << connect(last_, &QObject::destroyed, this, [this, scope, holds] {
        QTimer::singleShot(0, this, [this, scope, holds] {
            if (holds() && !last_)
                handOn(scope);
        });
    });
}

QQuickItem *FocusInView::sameRecord() const
{
    if (!rowKey_.isValid())
        return nullptr;
    for (const QPointer<QQuickItem> &part : around_) {
        if (!part || !part->isVisible() || !part->window())
            continue;
        // The nearest part first: the list the row stood in.
        QList<QQuickItem *> todo{part.data()};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeFirst();
            if (!i->isVisible())
                continue;
            if (isRow(i) && i != last_ && rowKey(i) == rowKey_) {
                // The control of the same name, when the row has one such; else the same place.
                const QList<QQuickItem *> stops = stopsIn(i);
                QList<QQuickItem *> named;
                for (QQuickItem *c : stops) {
                    if (!stopName_.isEmpty() && c->objectName() == stopName_)
                        named << c;
                }
                QQuickItem *pick = named.size() == 1 ? named.first()
                    : (stopPlace_ >= 0 && stopPlace_ < stops.size() ? stops.at(stopPlace_) : nullptr);
                if (pick && pick->isVisible() && pick->isEnabled())
                    return pick;
                continue;
            }
            todo.append(i->childItems());
        }
    }
    return nullptr;
}

void FocusInView::handOn(QQuickItem *fallen)
{
    // The row scrolled out of its list, which stays as it was: the keyboard stays where the
    // list put it rather than taking the user back to the row.
    if (!rebuilt_) {
        around_.clear();
        if (fallen->window() && fallen->window()->activeFocusItem() == fallen && isStop(fallen))
            remember(fallen);
        return;
    }
    // The row of the same record: a list makes its new rows as it lays out, so each part
    // around the row is laid out first.
    if (rowKey_.isValid()) {
        for (const QPointer<QQuickItem> &part : std::as_const(around_)) {
            if (part)
                part->ensurePolished();
        }
        if (QQuickItem *same = sameRecord()) {
            if (same == fallen)
                remember(same);
            else
                same->forceActiveFocus(Qt::OtherFocusReason);
            return;
        }
    }
    const QList<QPointer<QQuickItem>> around = std::exchange(around_, {});
    QQuickWindow *window = fallen->window();
    for (const QPointer<QQuickItem> &part : around) {
        if (!part || !part->isVisible() || part->window() != window)
            continue;
        QQuickItem *next = part->nextItemInFocusChain(true);
        for (int guard = 0; next && next != part && within(next, part) && guard < 500; ++guard) {
            if (next->isVisible() && next->isEnabled() && next->activeFocusOnTab()) {
                if (next == fallen)
                    remember(next);
                else
                    next->forceActiveFocus(Qt::TabFocusReason);
                return;
            }
            next = next->nextItemInFocusChain(true);
        }
    }
    // The keyboard stays where its list put it.
    if (window && window->activeFocusItem() == fallen && isStop(fallen))
        remember(fallen);
}

namespace {

// Whether `item` stands in the current row of a list view around it: the row such a view gives
// the keyboard by itself when the focused one goes. A page that moves the keyboard to a row of
// its choosing (the next card) does so elsewhere, and keeps it there.
bool inCurrentRow(QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->inherits("QQuickItemView")) {
            auto *current = p->property("currentItem").value<QQuickItem *>();
            return current && (current == item || within(item, current));
        }
    }
    return false;
}

// Whether `item` is a control that only the keyboard gives the focus: a stop of the Tab chain
// that is no text input or scrolling list (a button, check, card, switch or drop-down).
bool keyedOnly(const QQuickItem *item)
{
    return item->activeFocusOnTab() && !item->property("cursorPosition").isValid() && !item->inherits("QQuickFlickable");
}

// Whether a press at `at` lands in the dimmed window around the modal pop-up that holds the
// keyboard: on nothing, so the keyboard stays on the pop-up's control it was on.
bool aroundModalPopup(QQuickItem *held, QPointF at)
{
    for (const QQuickItem *i = held; i; i = i->parentItem()) {
        if (i->inherits("QQuickPopupItem") && i->parent() && i->parent()->property("modal").toBool())
            return !i->contains(i->mapFromScene(at));
    }
    return false;
}

} // namespace

void FocusInView::follow(QQuickItem *item)
{
    for (const QMetaObject::Connection &c : std::as_const(watching_))
        QObject::disconnect(c);
    watching_.clear();
    followed_ = nullptr;
    if (!item)
        return;
    // A sideways area resized or given new content puts its view back where it likes (a table
    // narrowed by a panel goes back to its leading edge), after which the control is shown
    // again across. Only across: a page's height changes as its lists load, and the user's own
    // scrolling down the page is left alone.
    followed_ = item;
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        for (const char *signal : {SIGNAL(widthChanged()), SIGNAL(contentWidthChanged())})
            watching_ << connect(p, signal, this, SLOT(layoutMoved()));
    }
}

void FocusInView::layoutMoved()
{
    // Once, after the turn: the area's own handlers of the change have run by then.
    if (revealing_)
        return;
    revealing_ = true;
    QTimer::singleShot(0, this, [this] {
        revealing_ = false;
        if (followed_ && followed_->window() && followed_->window()->activeFocusItem() == followed_)
            revealWhole(followed_, Qt::Horizontal);
    });
}

bool FocusInView::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere but on the button-like control that holds the keyboard takes the keyboard
    // off it: the user has gone to the mouse, and a Space or Return meant for what they clicked
    // next would press that control (the sidebar's sign-out), far from where they are looking.
    // A press on a modal's backdrop, or on the shell's cover beside it, is on nothing and leaves
    // the keyboard where it is. Which item that is shows only as the window hands the press on:
    // the window's own guess by geometry is wrong where an item lets presses through (the
    // window's overlay, laid over everything, lets them go on to the cover below it).
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) && qobject_cast<QQuickWindow *>(watched))
        ++acts_;
    // A shortcut (F10) is offered before its key press reaches any window.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        lastByKey_ = true;
    else if (event->type() == QEvent::MouseButtonPress)
        lastByKey_ = false;
    // The menu opened from the keyboard takes no hover from a pointer that rests where it draws
    // its rows; the first move of the pointer gives the rows their hover again.
    if (menuResting_) {
        if (event->type() == QEvent::MouseMove && qobject_cast<QQuickWindow *>(watched)
            && static_cast<QMouseEvent *>(event)->globalPosition().toPoint() != menuRest_) {
            menuResting_ = false;
        } else if ((event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove) && watched->isQuickItemType()) {
            auto *item = static_cast<QQuickItem *>(watched);
            if (menuItem_ && (item == menuItem_ || menuItem_->isAncestorOf(item)))
                return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QQuickWindow *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (w && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            QQuickItem *at = w->activeFocusItem();
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (at && !isStop(at) && tabOnFrom(at, forward))
                return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *w = qobject_cast<QQuickWindow *>(watched)) {
            QQuickItem *held = w->activeFocusItem();
            const QPointF at = static_cast<QMouseEvent *>(event)->scenePosition();
            pressHeld_ = nullptr;
            pressHit_ = nullptr;
            pressTaker_ = nullptr;
            pressing_ = true;
            QMetaObject::invokeMethod(this, &FocusInView::pressTaken, Qt::QueuedConnection);
            if (held && keyedOnly(held) && !held->contains(held->mapFromScene(at)) && !aroundModalPopup(held, at)) {
                pressHeld_ = held;
                // Once the window has handed the press on.
                QMetaObject::invokeMethod(this, &FocusInView::pressDelivered, Qt::QueuedConnection);
            }
        } else if (pressing_ && watched->isQuickItemType()) {
            // The items that are offered the press, the topmost first; the last is the one that took it.
            pressTaker_ = static_cast<QQuickItem *>(watched);
            if (pressHeld_)
                pressHit_ = pressTaker_;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && pressHeld_ && qobject_cast<QQuickWindow *>(watched))
        pressDelivered();
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (auto *item = qobject_cast<QQuickItem *>(watched); item && item->window() && item->window()->activeFocusItem() == item) {
            follow(nullptr);
            watchSeen(item);
            // A menu of commands takes the keyboard as it opens.
            for (QQuickItem *i = item; i; i = i->parentItem()) {
                if (i->inherits("QQuickPopupItem")) {
                    if (QObject *menu = i->parent(); menu && menu->inherits("QQuickMenu") && menu != menu_)
                        menuOpened(menu, i);
                    break;
                }
            }
            if (isStop(item)) {
                noteAt(item);
                if (reason == Qt::OtherFocusReason && rowKey_.isValid() && item != last_ && (!last_ || !last_->window())
                    && !around_.isEmpty() && around_.first() && within(item, around_.first()) && inCurrentRow(item)) {
                    // The row went and its list gave the keyboard to the row now current (a
                    // list view's own current row): after the turn, to the record's own row.
                    QTimer::singleShot(0, item, [this, i = QPointer<QQuickItem>(item)] {
                        if (i && i->window() && i->window()->activeFocusItem() == i)
                            handOn(i);
                    });
                } else {
                    remember(item);
                }
            } else if (reason == Qt::OtherFocusReason) {
                // The focus fell back to a scope, maybe from a control being deleted (which is
                // only gone once its destructor has run): after the turn, once what replaces it
                // is laid out.
                QTimer::singleShot(0, item, [this, i = QPointer<QQuickItem>(item)] {
                    if (i)
                        resume(i);
                });
            }
        }
        // A click shows what it clicked; a window coming back keeps the place the user left.
        if (reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // Tab shows wherever it lands; otherwise only a control, a stop of the Tab chain:
            // the focus falling back to a scope when its control goes moves no view.
            if (auto *item = qobject_cast<QQuickItem *>(watched); item && item->window()
                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || isStop(item))
                                                                  && item->window()->activeFocusItem() == item) {
                // After the turn that moved the focus: a form that takes the keyboard as it
                // appears is laid out by then.
                QTimer::singleShot(0, item, [i = QPointer<QQuickItem>(item)] {
                    if (i && i->window() && i->window()->activeFocusItem() == i)
                        revealWhole(i, Qt::Horizontal | Qt::Vertical);
                });
                follow(item);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FocusInView::away(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->property("keysGoTo").value<QQuickItem *>())
            return true;
    }
    return false;
}

namespace {

// Whether `item` or a part around it stands at no opacity.
bool atNoOpacity(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->opacity() <= 0)
            return true;
    }
    return false;
}

// Whether `item` is shown and in no part on its way out: the place of the keyboard, a part
// still fading in included.
bool standing(const QQuickItem *item)
{
    return item && item->isVisible() && !FocusInView::away(item);
}

} // namespace

bool FocusInView::seen(const QQuickItem *item)
{
    return standing(item) && !atNoOpacity(item);
}

void FocusInView::watchSeen(QQuickItem *item)
{
    for (const QMetaObject::Connection &c : std::as_const(seenWatch_))
        QObject::disconnect(c);
    seenWatch_.clear();
    seenItem_ = item;
    // A part at no opacity as the item takes the keyboard is fading in; one that fades to
    // nothing from now on takes the keyboard with it.
    faded_ = false;
    // Hidden, faded out or sent on its way out along any part around it.
    const QMetaMethod leaving = staticMetaObject.method(staticMetaObject.indexOfSlot("scheduleSeen()"));
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        seenWatch_ << connect(p, &QQuickItem::visibleChanged, this, &FocusInView::scheduleSeen);
        seenWatch_ << connect(p, &QQuickItem::opacityChanged, this, &FocusInView::opacityMoved);
        const int named = p->metaObject()->indexOfProperty("keysGoTo");
        if (const QMetaProperty keysGoTo = p->metaObject()->property(named); named >= 0 && keysGoTo.hasNotifySignal())
            seenWatch_ << connect(p, keysGoTo.notifySignal(), this, leaving);
    }
    scheduleSeen();
}

void FocusInView::opacityMoved()
{
    if (auto *part = qobject_cast<QQuickItem *>(sender()); part && part->opacity() <= 0)
        faded_ = true;
    scheduleSeen();
}

void FocusInView::scheduleSeen()
{
    // After the turn: what hid the control may show or focus another in the same handler.
    if (keeping_)
        return;
    keeping_ = true;
    QTimer::singleShot(0, this, &FocusInView::keepSeen);
}

namespace {

// The part that takes the keyboard when nothing in particular holds it (the window's top
// item): the one that says `keysHome: true` (the shell's page shown).
QQuickItem *homeUnder(QQuickItem *top)
{
    QList<QQuickItem *> todo{top};
    for (int guard = 0; !todo.isEmpty() && guard < 20000; ++guard) {
        QQuickItem *i = todo.takeFirst();
        if (!i->isVisible())
            continue;
        if (i->property("keysHome").toBool() && standing(i))
            return i;
        todo.append(i->childItems());
    }
    return nullptr;
}

} // namespace

void FocusInView::keepSeen()
{
    keeping_ = false;
    const QPointer<QQuickItem> at = seenItem_;
    QQuickWindow *window = at ? at->window() : nullptr;
    if (!window || window->activeFocusItem() != at)
        return;
    // Out of sight: hidden, on its way out, or faded to nothing since it took the keyboard.
    const auto inSight = [this](const QQuickItem *i) { return standing(i) && !(faded_ && atNoOpacity(i)); };
    QPointer<QQuickItem> home;
    if (inSight(at)) {
        // The keyboard fell back to the window's top (a pop-up closed, its control gone), or to
        // one of the window's own scopes around the page shown (the shell's loader, when the
        // control a press took it off was in the sidebar): it goes on in the page shown.
        QQuickItem *top = window->contentItem();
        const bool atTop = at == top || at->parentItem() == top;
        if (atTop || (!isStop(at) && at->flags().testFlag(QQuickItem::ItemIsFocusScope))) {
            home = homeUnder(top);
            if (home && home != at && (atTop || at->isAncestorOf(home)))
                home->forceActiveFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // The part the one on its way out names, else the nearest part in sight around the item
    // that takes the keyboard as a whole.
    for (QQuickItem *p = at; p && !home; p = p->parentItem()) {
        auto *to = p->property("keysGoTo").value<QQuickItem *>();
        if (to && to != p && standing(to))
            home = to;
        else if (p != at && (p->flags().testFlag(QQuickItem::ItemIsFocusScope) || p == window->contentItem()) && inSight(p))
            home = p;
    }
    if (!home)
        return;
    // Off the part that leads from `home` to the unseen item, so that `home` holds the keyboard
    // rather than giving it back to the item it remembers. Only that one: the scopes inside it
    // keep what they hold (a field's own input), for when they show again.
    QPointer<QQuickItem> leading;
    for (QQuickItem *i = at; i && i != home && !i->isAncestorOf(home); i = i->parentItem()) {
        if (i->hasFocus())
            leading = i;
    }
    if (leading)
        leading->setFocus(false);
    if (home)
        home->forceActiveFocus(Qt::OtherFocusReason);
}

void FocusInView::pressDelivered()
{
    const QPointer<QQuickItem> held = std::exchange(pressHeld_, nullptr);
    const QPointer<QQuickItem> hit = std::exchange(pressHit_, nullptr);
    if (!held || !held->window() || held->window()->activeFocusItem() != held)
        return;
    if (hit && hit->property("modalBackdrop").toBool())
        return;
    held->setFocus(false);
}

void FocusInView::pressTaken()
{
    pressing_ = false;
    for (QQuickItem *i = std::exchange(pressTaker_, nullptr); i; i = i->parentItem()) {
        if (i->activeFocusOnTab()) {
            noteAt(i);
            return;
        }
    }
}

void FocusInView::noteAt(QQuickItem *stop)
{
    trail_.removeAll(nullptr);
    trail_.removeAll(stop);
    trail_.append(stop);
    while (trail_.size() > trailLength)
        trail_.removeFirst();
}

bool FocusInView::tabOnFrom(QQuickItem *at, bool forward)
{
    // The latest control inside that the user still sees: the one clicked, or the one that held
    // the keyboard before a press or a close took it off (a closed panel's field is gone from
    // sight, and the button that opened it is next in line).
    for (qsizetype n = trail_.size() - 1; n >= 0; --n) {
        QQuickItem *from = trail_.at(n);
        if (!from || from == at || from->window() != at->window() || !at->isAncestorOf(from) || !seen(from))
            continue;
        QQuickItem *next = from->nextItemInFocusChain(forward);
        // Past the part's last control: the part's own way round.
        if (!next || next == from || !at->isAncestorOf(next))
            return false;
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

void FocusInView::menuOpened(QObject *menu, QQuickItem *shown)
{
    menu_ = menu;
    menuItem_ = shown;
    connect(menu, SIGNAL(closed()), this, SLOT(menuClosed()), Qt::UniqueConnection);
    menuResting_ = false;
    if (!lastByKey_)
        return;
    // Wherever the pointer rests, the first command is current, and the pointer makes another
    // one current only once it moves.
    menuRest_ = QCursor::pos();
    menuResting_ = true;
    const QPointer<QObject> opened(menu);
    QTimer::singleShot(0, this, [opened] {
        if (!opened || !opened->property("visible").toBool())
            return;
        const int count = opened->property("count").toInt();
        for (int n = 0; n < count; ++n) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(opened, "itemAt", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, n));
            if (row && row->inherits("QQuickMenuItem") && row->isEnabled() && row->isVisible()) {
                opened->setProperty("currentIndex", n);
                return;
            }
        }
    });
}

void FocusInView::menuClosed()
{
    if (sender() != menu_)
        return;
    menu_ = nullptr;
    menuItem_ = nullptr;
    menuResting_ = false;
}
