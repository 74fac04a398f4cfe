#include "TeravoApp.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Teravo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// Whether `item` is drawn at all: shown, and no ancestor fully transparent.
bool drawn(const QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i->opacity() <= 0)
            return false;
    }
    return true;
}

// `--first-frame`: the program prints "first-frame" and ends once a frame that shows the
// sign-in page is on screen. The start-up benchmark times it from outside.
void quitAtFirstFrame(QQuickWindow *window)
{
    // Read on the main thread before each frame's sync, used on the render thread after it.
    static std::atomic<bool> showing = false;
    static std::atomic<bool> armed = false;
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [window] {
        showing = drawn(window->findChild<QQuickItem *>(QStringLiteral("loginView")));
    });
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [] {
        if (showing)
            armed = true;
    }, Qt::DirectConnection);
    static std::atomic<bool> done = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        if (!armed.exchange(false) || done.exchange(true))
            return;
        std::fputs("first-frame\n", stdout);
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    TeravoApp::configure();
    QGuiApplication application(argc, argv);
    TeravoApp program;
    if (!program.open())
        return 1;
    if (QCoreApplication::arguments().contains(QStringLiteral("--first-frame")))
        quitAtFirstFrame(program.window());
    return application.exec();
}
