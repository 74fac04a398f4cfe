/*
 * Keeps one list of marked sheets for the whole program and finds the first one shown in a given
 * window. Marking adds a sheet; unmarking or destruction takes it out, so the list holds no
 * dangling pointers. `shownIn` relies on `shown` to rule out sheets without a drawn item.
 */
#include "Sheet.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Every marked sheet, oldest first: the order in which they were made.
QList<Sheet *> &marks()
{
    static QList<Sheet *> list;
    return list;
}

} // namespace

Sheet::Sheet(QObject *attachee) : QObject(attachee), attachee_(attachee) {}

Sheet::~Sheet()
{
    marks().removeAll(this);
}

void Sheet::setMarked(bool on)
{
    if (marked_ == on)
        return;
    marked_ = on;
    // Appending on each marking means a sheet unmarked and marked again moves to the end.
    if (on)
        marks().append(this);
    else
        marks().removeAll(this);
    Q_EMIT markedChanged();
}

QQuickItem *Sheet::item() const
{
    if (!attachee_)
        return nullptr;
    if (auto *item = qobject_cast<QQuickItem *>(attachee_.data()))
        return item;
    // A pop-up is no item; its content sits in the item that draws it.
    auto *content = attachee_->property("contentItem").value<QQuickItem *>();
    return content ? content->parentItem() : nullptr;
}

bool Sheet::shown() const
{
    if (!attachee_)
        return false;
    // An attachee without this property gives an invalid value and is judged by its item alone.
    const QVariant opened = attachee_->property("opened");
    if (opened.isValid() && !opened.toBool())
        return false;
    const QQuickItem *drawn = item();
    return drawn && drawn->isVisible() && drawn->window();
}

std::optional<QRectF> Sheet::shownIn(const QQuickWindow *window)
{
    for (const Sheet *sheet : marks()) {
        if (!sheet->shown())
            continue;
        // Not null here: `shown` has already required it.
        QQuickItem *drawn = sheet->item();
        if (drawn->window() != window)
            continue;
        return drawn->mapRectToScene(QRectF(0, 0, drawn->width(), drawn->height()));
    }
    return std::nullopt;
}
