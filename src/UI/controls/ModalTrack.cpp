#include "ModalTrack.h"

#include "FocusInView.h"

#include <QQuickWindow>
#include <QTimer>

namespace {

QList<ModalTrack *> &tracks()
{
    static QList<ModalTrack *> list;
    return list;
}

class Changes : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void changed();
};

Changes &changeNotes()
{
    static Changes notes;
    return notes;
}

} // namespace

ModalTrack::ModalTrack(QQuickItem *parent) : QQuickItem(parent)
{
    tracks().append(this);
}

ModalTrack::~ModalTrack()
{
    tracks().removeAll(this);
    if (open_) {
        open_ = false;
        giveBack();
        Q_EMIT changeNotes().changed();
    }
}

const QList<ModalTrack *> &ModalTrack::all()
{
    return tracks();
}

void ModalTrack::componentComplete()
{
    QQuickItem::componentComplete();
    update();
}

void ModalTrack::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemEnabledHasChanged || change == ItemParentHasChanged)
        update();
}

void ModalTrack::update()
{
    const bool now = isComponentComplete() && window() && isVisible() && isEnabled();
    if (now == open_)
        return;
    open_ = now;
    if (now) {
        window_ = window();
        // What held the keyboard as the layer opened; a control inside that took it first
        // leaves nothing to go back to.
        QQuickItem *held = window_->activeFocusItem();
        QQuickItem *layer = parentItem();
        before_ = held && layer && held != layer && !layer->isAncestorOf(held) && held != window_->contentItem() ? held : nullptr;
    } else {
        giveBack();
    }
    Q_EMIT openChanged();
    Q_EMIT changeNotes().changed();
}

namespace {

bool inside(const QQuickItem *item, const QQuickItem *outer)
{
    return item && outer && (item == outer || outer->isAncestorOf(item));
}

} // namespace

void ModalTrack::giveBack()
{
    const QPointer<QQuickItem> to = std::exchange(before_, nullptr);
    const QPointer<QQuickWindow> window = window_;
    const QPointer<QQuickItem> layer = parentItem();
    if (!window)
        return;
    // After the turn: the layer's controls have let the keyboard go by then, and whatever closed
    // the layer has had its say. A control of the closed layer (one still fading out) is no place
    // for the keyboard, nor is one the user no longer sees.
    QTimer::singleShot(0, window, [to, window, layer] {
        if (!window)
            return;
        QQuickItem *now = window->activeFocusItem();
        if (now && FocusInView::isStop(now) && now->isEnabled() && !inside(now, layer))
            return;
        if (to && to->window() == window && FocusInView::seen(to) && to->isEnabled()) {
            to->forceActiveFocus(Qt::OtherFocusReason);
            now = window->activeFocusItem();
        }
        // Nothing to go back to (the layer opened from a click, which gave no control the
        // keyboard), or going back led into the closed layer again: the keyboard leaves the layer
        // for the part that holds it, where the next Tab starts.
        if (layer && inside(now, layer)) {
            for (QQuickItem *i = now; i && i != layer->parentItem(); i = i->parentItem()) {
                if (i->hasFocus())
                    i->setFocus(false);
            }
        }
    });
}

ModalCover::ModalCover(QObject *parent) : QObject(parent)
{
    connect(&changeNotes(), &Changes::changed, this, &ModalCover::recompute);
}

void ModalCover::setArea(QQuickItem *area)
{
    if (area_ == area)
        return;
    area_ = area;
    Q_EMIT areaChanged();
    recompute();
}

void ModalCover::recompute()
{
    bool on = false;
    if (area_) {
        for (const ModalTrack *t : ModalTrack::all()) {
            if (t->isOpen() && area_->isAncestorOf(t)) {
                on = true;
                break;
            }
        }
    }
    if (on == active_)
        return;
    active_ = on;
    Q_EMIT activeChanged();
}

#include "ModalTrack.moc"
