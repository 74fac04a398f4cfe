#pragma once

// A signed-in shell against the sample server, drawn by the shell screen in a
// window: the screen tests of the shell and of the pages it shows share it.

#include "KitTest.h"

#include "AppModel.h"
#include "LoginModel.h"
#include "QuickSearch.h"
#include "SampleServer.h"
#include "Settings.h"
#include "Shell/ShellScreen.h"
#include "ShellModel.h"

#include <QPointer>
#include <QQmlContext>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

namespace {

const QByteArray SceneQml = R"(
import Teravo.UI
import QtQuick
import Teravo.Views
import Teravo.UI

Item {
    width: testSize.width
    height: testSize.height
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    TextInput { objectName: "otherField"; width: 200; height: 20 }
    ShellView { objectName: "shellView"; anchors.fill: parent; shell: testShell }
}
)";

// A signed-in shell against the sample server, shown in a window.
struct Screen
{
    QSize size = QSize(1440, 900);
    // The scene drawn; a test may lay more of its own around the shell.
    QByteArray qml = SceneQml;
    SampleServer server;
    QTemporaryDir dir;
    std::unique_ptr<AppModel> app;
    KitTest::Scene scene;

    bool start(const QString &user, const QString &password)
    {
        if (!server.listen())
            return false;
        const QStringList args{QStringLiteral("teravo")};
        const QString settings = dir.filePath(QStringLiteral("settings.json"));
        AppSettings{server.baseUrl(), {}, {}}.save(args, settings);
        AppModel::Options o;
        o.arguments = args;
        o.settingsPath = settings;
        o.openUrl = [](const QUrl &) { return true; };
        app = std::make_unique<AppModel>(o);
        LoginModel *login = app->login().get();
        login->setUsername(user);
        login->setPassword(password);
        login->login();
        if (!QTest::qWaitFor([&] { return app->shell() != nullptr; }, 5000))
            return false;
        shell()->quick().delayMs = 150; // longer than a burst of typed keys takes, even on a busy machine
        scene.engine.rootContext()->setContextProperty(QStringLiteral("testShell"), shell());
        scene.engine.rootContext()->setContextProperty(QStringLiteral("testSize"), size);
        return scene.load(qml, size);
    }

    ShellModel *shell() const { return app->shell().get(); }
    QuickSearch &quick() const { return shell()->quick(); }
    QQuickWindow *window() const { return scene.window.get(); }

    // By objectName through the visual tree (Repeater delegates have no QObject parent).
    QQuickItem *item(const QString &name) const { return findItem(scene.root, name); }
    static QQuickItem *findItem(QQuickItem *from, const QString &name) { return KitTest::findItem(from, name); }
    // Every shown item of that name under `from`, in the tree's order.
    static QList<QQuickItem *> allShown(QQuickItem *from, const QString &name)
    {
        QList<QQuickItem *> out;
        if (from->objectName() == name && from->isVisible())
            out << from;
        for (QQuickItem *c : from->childItems())
            out << allShown(c, name);
        return out;
    }
    static void collect(QQuickItem *from, const QString &prefix, int *count)
    {
        if (from->objectName().startsWith(prefix))
            ++*count;
        for (QQuickItem *child : from->childItems())
            collect(child, prefix, count);
    }
    // An item that exists and is shown.
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    ShellScreen *rules() const { return scene.find<ShellScreen>(QString()); }

    bool still(QQuickItem *item) const { return KitTest::still(item); }
    // The item's centre lies in the window, where a click reaches it.
    bool inView(QQuickItem *i) const
    {
        return i && QRectF(QPointF(), window()->size()).contains(i->mapToScene(QPointF(i->width() / 2, i->height() / 2)));
    }
    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QString name = target->objectName();
        QPointer<QQuickItem> i = target;
        // A list rebuilt meanwhile (a new count in the menu) replaces the item by one of its name.
        bool settled = false;
        for (int tries = 0; tries < 5 && !settled; ++tries) {
            if (!i && !name.isEmpty())
                i = item(name);
            settled = i && still(i);
        }
        QVERIFY2(settled, qPrintable(name + QStringLiteral(" does not stand still")));
        QVERIFY2(inView(i), qPrintable(name + QStringLiteral(" lies outside the window")));
        const QPointF centre = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) const { QTest::keyClick(window(), k, m); }
    void focusSearch() const { QMetaObject::invokeMethod(item(QStringLiteral("shellView")), "focusSearch"); }
    bool searchFocused() const { return item(QStringLiteral("quickSearchField"))->hasActiveFocus(); }
    // Opens a menu key's page with a click on its sidebar entry, scrolled into sight first as a
    // user would, and waits for the page to settle with the item `first` shown.
    bool openFromMenu(const QString &key, const QString &first) const
    {
        QQuickItem *entry = item(QStringLiteral("nav_") + key);
        if (!entry)
            return false;
        QMetaObject::invokeMethod(item(QStringLiteral("menu")), "reveal", Q_ARG(QVariant, QVariant::fromValue(entry)));
        click(entry);
        return QTest::qWaitFor([&] { return shell()->activeKey() == key; }) && pageSettled(first);
    }
    // Scrolls the flickable named `scroller` so that the item stands in its upper third, as a
    // user scrolls to it.
    void reveal(QQuickItem *target, const char *scroller) const
    {
        QQuickItem *flick = shown(QString::fromLatin1(scroller));
        QVERIFY(flick && target);
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        const qreal y = target->mapToItem(content, QPointF()).y();
        const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp<qreal>(y - flick->height() / 3, 0, most));
        QVERIFY(still(target));
    }
    // The page area has faded in on the page the shell holds, its load over and, when named, the
    // item `first` shown; then laid out (standing still). On a fault (see KitTest::settle) it
    // says what the page still waited for.
    bool pageSettled(const QString &first = QString()) const
    {
        return settle([&] { return first.isEmpty() || shown(first); }, first.isEmpty() ? QString() : first + QStringLiteral(" shown"))
            && still(pageView());
    }
    // Waits until the page the shell holds has loaded (unless `loaded` is false), the page area
    // shows it with its fade over, and `done` holds, however slowly the machine goes: it fails on
    // a fault measured on the way (see KitTest::settle), and then says on stderr what the page
    // still waited for, `what` naming `done`.
    bool settle(const std::function<bool()> &done, const QString &what = QString(), bool loaded = true) const
    {
        const QString fault = KitTest::settle(window(), [&] { return waitingFor(done, what, loaded); }, [&] {
            PageModel *page = shell()->page().get();
            return page && page->isBusy();
        });
        if (!fault.isEmpty())
            fprintf(stderr, "the page did not settle: %s\n", qPrintable(fault));
        return fault.isEmpty();
    }
    // What the page the shell holds still waits for before it settles (empty when nothing).
    QString waitingFor(const std::function<bool()> &done, const QString &what, bool loaded = true) const
    {
        PageModel *page = shell()->page().get();
        const QString name = QString::fromLatin1(page ? page->metaObject()->className() : "no page");
        if (!page)
            return QStringLiteral("a page");
        if (loaded && page->isBusy())
            return name + QStringLiteral(": its load (the server's reply)");
        if (rules()->fadingCount() != 0)
            return name + QStringLiteral(": the page area's fade");
        if (!pageView() || pageView()->property("page").value<QObject *>() != shell()->pageObject())
            return name + QStringLiteral(": its view in the page area");
        if (done && !done())
            return name + QStringLiteral(": ") + (what.isEmpty() ? QStringLiteral("the test's condition") : what);
        return {};
    }
    // The page area shows the page the shell holds, its fade over: not the former page's view,
    // which stays whole until the fade starts and is deleted after it.
    bool showsPage() const
    {
        return pageView() && pageView()->property("page").value<QObject *>() == shell()->pageObject()
            && rules()->fadingCount() == 0;
    }
    // The page view shown once the page area's fade has ended.
    QQuickItem *pageView() const
    {
        for (const char *name : {"pageViewA", "pageViewB"}) {
            QQuickItem *loader = item(QString::fromLatin1(name));
            auto *view = loader->property("item").value<QQuickItem *>();
            if (view && loader->opacity() == 1)
                return view;
        }
        return nullptr;
    }
    void save(const QString &name) { QVERIFY(scene.grab().save(KitTest::shot(name))); }

    // What is wrong with the customer file's avatar as drawn (empty when it shows its gradient,
    // lighter blue in the top leading corner, navy in the bottom trailing one).
    QString avatarFault()
    {
        QQuickItem *avatar = shown(QStringLiteral("fileAvatar"));
        if (!avatar)
            return QStringLiteral("no avatar shown");
        const QRect area = avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height())).toAlignedRect();
        const QImage image = scene.grab().copy(area);
        const QColor corner = image.pixelColor(image.width() - 12, 12);
        const QColor bottom = image.pixelColor(12, image.height() - 12);
        auto bluish = [](QColor c) { return c.blue() > c.red() + 40 && c.value() < 235; };
        if (!bluish(corner) || !bluish(bottom) || corner.value() <= bottom.value())
            return QStringLiteral("the avatar draws ") + corner.name() + QLatin1Char(' ') + bottom.name();
        return {};
    }
};

// Types text as key presses (KitTest.h).
using KitTest::type;

inline QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

// Every text drawn inside an item (itself included), in tree order: what a row shows on screen.
inline QString drawnText(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return {};
    QStringList out;
    const QVariant t = item->property("text");
    if (t.isValid() && !t.toString().isEmpty())
        out << t.toString();
    for (QQuickItem *child : item->childItems()) {
        const QString inner = drawnText(child);
        if (!inner.isEmpty())
            out << inner;
    }
    return out.join(QStringLiteral(" | "));
}

// Whether `parts` are drawn one after another from the leading edge of a right-to-left window:
// each wholly to the left of the one before it. Empty when they are; else what was seen.
inline QString leadingToTrailing(const QList<QQuickItem *> &parts)
{
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i] || !parts[i]->isVisible())
            return QStringLiteral("part %1 is not shown").arg(i);
    }
    for (int i = 1; i < parts.size(); ++i) {
        const QRectF before = KitTest::sceneRect(parts[i - 1]);
        const QRectF now = KitTest::sceneRect(parts[i]);
        if (now.right() > before.left() + 0.5)
            return QStringLiteral("part %1 (%2 to %3) is not left of part %4 (%5 to %6)")
                .arg(i).arg(now.left()).arg(now.right()).arg(i - 1).arg(before.left()).arg(before.right());
    }
    return {};
}

#define NO_WARNINGS(w) QVERIFY2((w).all().isEmpty(), qPrintable((w).all().join(QLatin1Char('\n'))))

} // namespace
