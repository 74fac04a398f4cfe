#pragma once

// Shared set-up of the kit's tests: the static QML module, the fonts, a QML scene loader that
// fails on any warning, and a place for rendered images.

#include "Kit.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Teravo_UIPlugin)

namespace KitTest {

// Collects every message logged at warning level or above while it lives.
class Warnings
{
public:
    Warnings() { previous = qInstallMessageHandler(&Warnings::handle); list().clear(); }
    ~Warnings() { qInstallMessageHandler(previous); }
    QStringList all() const { return list(); }

private:
    static QStringList &list()
    {
        static QStringList messages;
        return messages;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            list().append(msg);
    }
    QtMessageHandler previous = nullptr;
};

// A window showing one QML scene (the text of a file importing QtQuick and Teravo.UI).
struct Scene
{
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *root = nullptr;

    bool load(const QByteArray &qml, QSize size)
    {
        Kit::setup(engine);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        QObject *object = component.create();
        if (!object) {
            // Straight to stderr: a Warnings collector may be catching qWarning.
            fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        root = qobject_cast<QQuickItem *>(object);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::white);
        window->resize(size);
        root->setParentItem(window->contentItem());
        root->setParent(window.get());
        window->show();
        // Keys go to the active window only: on a real display nothing activates a window
        // shown without a window manager.
        window->requestActivate();
        return QTest::qWaitForWindowExposed(window.get()) && QTest::qWaitForWindowActive(window.get());
    }

    QImage grab()
    {
        return window->grabWindow();
    }

    template <typename T>
    T *find(const QString &name) const
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }
};

// Counts the texts under `from` that show `tag` (markup from the server) as written; a text
// that would read it as markup is listed in `styled` instead.
inline int shownAsWritten(QQuickItem *from, const QString &tag, QStringList *styled)
{
    int n = 0;
    const QVariant format = from->property("textFormat");
    if (format.isValid() && from->property("text").toString().contains(tag)) {
        if (format.toInt() == 0)   // Text.PlainText
            ++n;
        else
            styled->append(QString::fromLatin1(from->metaObject()->className()) + QLatin1Char(' ')
                           + from->objectName() + QStringLiteral(": ") + from->property("text").toString());
    }
    for (QQuickItem *child : from->childItems())
        n += shownAsWritten(child, tag, styled);
    return n;
}

inline QString shot(const QString &name)
{
    QDir().mkpath(QStringLiteral(TERAVO_UI_SHOTS));
    return QStringLiteral(TERAVO_UI_SHOTS "/") + name + QStringLiteral(".png");
}

} // namespace KitTest
