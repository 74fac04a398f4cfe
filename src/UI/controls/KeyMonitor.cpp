#include "KeyMonitor.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

KeyMonitor::KeyMonitor(QQuickItem *parent) : QQuickItem(parent) {}

KeyMonitor::~KeyMonitor()
{
    if (m_installed && qApp)
        qApp->removeEventFilter(this);
}

void KeyMonitor::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    update();
    Q_EMIT activeChanged();
}

void KeyMonitor::setHandle(const QJSValue &f)
{
    m_handle = f;
    Q_EMIT handleChanged();
}

void KeyMonitor::componentComplete()
{
    QQuickItem::componentComplete();
    update();
}

void KeyMonitor::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        update();
}

void KeyMonitor::update()
{
    // On screen: in a window and visible; a page that goes away takes its monitor with it.
    const bool want = m_active && isComponentComplete() && window() && isVisible() && qApp;
    if (want == m_installed)
        return;
    if (want)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    m_installed = want;
    Q_EMIT installedChanged();
}

bool KeyMonitor::call(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    if (m_handle.isCallable()) {
        const QJSValue r = m_handle.call({QJSValue(key), QJSValue(int(modifiers)), QJSValue(scanCode)});
        return r.toBool();
    }
    return m_handler && m_handler(key, modifiers, scanCode);
}

namespace {

// Whether `item` has opened a modal pop-up of its own that leaves it the keyboard (a suggestion
// list under its field).
bool opensModal(const QQuickItem *item)
{
    for (const QObject *c : item->children()) {
        if (c->inherits("QQuickPopup") && c->property("modal").toBool() && c->property("visible").toBool())
            return true;
    }
    return false;
}

// The modal that holds the keyboard of `window`: the kit's modal layer, a modal pop-up's item,
// or a control whose modal list is open, around the focused item; null when none does.
QQuickItem *modalAround(QObject *window)
{
    auto *w = qobject_cast<QQuickWindow *>(window);
    for (QQuickItem *i = w ? w->activeFocusItem() : nullptr; i; i = i->parentItem()) {
        if (!i->isVisible())
            continue;
        if (i->property("modalLayer").toBool() || opensModal(i))
            return i;
        if (i->inherits("QQuickPopupItem") && i->parent() && i->parent()->property("modal").toBool())
            return i;
    }
    return nullptr;
}

} // namespace

namespace {

// Whether the window's shortcuts wait while `modal` holds the keyboard: an open list or
// pop-over does hold them, as a sheet does; the program's own menu does not, since its
// commands are what it offers.
bool holdsShortcuts(const QQuickItem *modal)
{
    if (modal->inherits("QQuickPopupItem"))
        return !(modal->parent() && modal->parent()->inherits("QQuickMenu"));
    for (const QObject *c : modal->children()) {
        if (c->inherits("QQuickPopup") && !c->inherits("QQuickMenu") && c->property("modal").toBool()
            && c->property("visible").toBool())
            return true;
    }
    return false;
}

} // namespace

bool KeyMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut is offered to the item with the keyboard before its key is pressed. A text
    // field or a sheet takes the offer itself; an open list must too, or the window's command
    // (the customer search, quitting) would act behind it. Escape is left to the pop-up, which
    // closes on it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *item = qobject_cast<QQuickItem *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (item && item->window() && key->key() != Qt::Key_Escape) {
            if (QQuickItem *modal = modalAround(item->window()); modal && holdsShortcuts(modal)) {
                // Taken here: the item itself would answer the offer by turning it down.
                event->accept();
                return true;
            }
        }
    }
    // A key press reaches the window first and is then passed on to the focused item; only
    // the window's copy is offered, so the handler sees each press once. A monitor behind the
    // open sheet or prompt hears nothing: what lies behind a modal takes no key.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        if (QQuickItem *modal = modalAround(watched); modal && modal != this && !modal->isAncestorOf(this))
            return QQuickItem::eventFilter(watched, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (call(key->key(), key->modifiers(), key->nativeScanCode()))
            return true;
    }
    return QQuickItem::eventFilter(watched, event);
}
