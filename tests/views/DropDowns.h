#pragma once

// The drop-downs of a page or a sheet: the kit's lists (`Combo`, the purchase chooser), the
// suggestion fields with something to suggest and the date fields' calendars, found in the
// tree and opened by keyboard as a user opens them.

#include "KitTest.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>

namespace DropDowns {

// Whether the item is of a QML type made from `type` (its own file or one built on it).
inline bool ofType(const QObject *o, const char *type)
{
    for (const QMetaObject *m = o->metaObject(); m; m = m->superClass()) {
        const QByteArray name(m->className());
        if (name.startsWith(QByteArray(type) + "_QMLTYPE"))
            return true;
    }
    return false;
}

// A control that opens a list or a calendar, and the key that opens it.
struct DropDown
{
    QPointer<QQuickItem> control;
    Qt::Key opens;
    QString name() const
    {
        QStringList path;
        for (QQuickItem *i = control; i && path.size() < 3; i = i->parentItem()) {
            if (!i->objectName().isEmpty())
                path.prepend(i->objectName());
        }
        QString type = QString::fromLatin1(control->metaObject()->className());
        type.truncate(type.indexOf(QLatin1String("_QMLTYPE")));
        return type + QLatin1Char(' ') + path.join(QLatin1Char('/'));
    }
};

// The shown and enabled drop-downs under `from`, in the tree's order: the kit's lists
// (`Combo`, the purchase chooser), suggestion fields with something to suggest, and the
// date fields' calendars.
inline QList<DropDown> in(QQuickItem *from)
{
    QList<DropDown> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible() || !i->isEnabled())
            return;
        if (ofType(i, "Combo") || ofType(i, "PChoice") || ofType(i, "PDateField") || i->objectName() == QLatin1String("dateTimeDay")) {
            out << DropDown{i, Qt::Key_Space};
            return;
        }
        if (ofType(i, "DateField") || (ofType(i, "SuggestField") && !i->property("options").toList().isEmpty())) {
            out << DropDown{i, Qt::Key_Down};
            return;
        }
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(from);
    return out;
}

inline bool within(const QQuickItem *i, const QQuickItem *outer)
{
    for (; i; i = i->parentItem()) {
        if (i == outer)
            return true;
    }
    return false;
}

// The pop-up panels shown in the window's overlay.
inline QList<QQuickItem *> popups(QQuickWindow *window)
{
    QList<QQuickItem *> out;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *p : layer->childItems()) {
            if (p->inherits("QQuickPopupItem") && p->isVisible() && p->opacity() > 0)
                out << p;
        }
    }
    return out;
}

// Opens the drop-down by keyboard, as a user does: the keyboard on it, then its key. The
// list or calendar that it opened, or null.
inline QQuickItem *openByKeys(QQuickWindow *window, const DropDown &d)
{
    const QList<QQuickItem *> before = popups(window);
    d.control->forceActiveFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&] { return d.control && within(window->activeFocusItem(), d.control); }, 2000) || !KitTest::still(d.control))
        return nullptr;
    QTest::keyClick(window, d.opens);
    QQuickItem *list = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        for (QQuickItem *p : popups(window)) {
            if (!before.contains(p))
                list = p;
        }
        return list && KitTest::still(list);
    }, 2000);
    return opened ? list : nullptr;
}

} // namespace DropDowns
