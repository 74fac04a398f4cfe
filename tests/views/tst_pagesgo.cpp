// Every page of the menu, round after round, in the program's own window (TeravoApp): once a
// page has gone, nothing of its screen stays alive. A list's row still being made when its page
// went was left behind now and then, with no parent and no window, and more of them the slower
// the pages are built; the items counted here are those alive outside any window.

#include "KitTest.h"
#include "LoginModel.h"
#include "PageModel.h"
#include "SampleServer.h"
#include "Settings.h"
#include "ShellModel.h"
#include "TeravoApp.h"

#include <QMap>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

// QtCore's hook table, kept for debuggers with a fixed layout: the functions in slots 3 and 4
// are called with every QObject made and destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Every QObject made while it counts and still alive, with the order it was made in. The
// render thread makes objects too, hence the lock.
struct Census
{
    static Census *&current()
    {
        static Census *c = nullptr;
        return c;
    }
    using Hook = void (*)(QObject *);

    QMutex lock;
    QHash<QObject *, quint64> alive;
    quint64 made = 0;
    Hook before[2] = {nullptr, nullptr};

    Census()
    {
        current() = this;
        before[0] = reinterpret_cast<Hook>(qtHookData[3]);
        before[1] = reinterpret_cast<Hook>(qtHookData[4]);
        qtHookData[3] = reinterpret_cast<quintptr>(&add);
        qtHookData[4] = reinterpret_cast<quintptr>(&remove);
    }
    ~Census()
    {
        qtHookData[3] = reinterpret_cast<quintptr>(before[0]);
        qtHookData[4] = reinterpret_cast<quintptr>(before[1]);
        current() = nullptr;
    }
    static void add(QObject *o)
    {
        Census *c = current();
        {
            QMutexLocker g(&c->lock);
            c->alive.insert(o, ++c->made);
        }
        if (c->before[0])
            c->before[0](o);
    }
    static void remove(QObject *o)
    {
        Census *c = current();
        {
            QMutexLocker g(&c->lock);
            c->alive.remove(o);
        }
        if (c->before[1])
            c->before[1](o);
    }
    quint64 mark()
    {
        QMutexLocker g(&lock);
        return made;
    }
    // The items made from `from` up to `to` and alive outside any window, by the top of each
    // tree: the trees a page left behind. Called on the main thread, where items live.
    QMap<QQuickItem *, int> outsideWindows(quint64 from, quint64 to)
    {
        QList<QObject *> objects;
        {
            QMutexLocker g(&lock);
            for (auto it = alive.cbegin(); it != alive.cend(); ++it) {
                if (it.value() > from && it.value() <= to)
                    objects << it.key();
            }
        }
        QMap<QQuickItem *, int> trees;
        for (QObject *o : std::as_const(objects)) {
            if (o->thread() != QThread::currentThread())
                continue;
            auto *item = qobject_cast<QQuickItem *>(o);
            if (!item || item->window())
                continue;
            QQuickItem *top = item;
            while (top->parentItem())
                top = top->parentItem();
            ++trees[top];
        }
        return trees;
    }
};

QString describe(QQuickItem *top, int items)
{
    QString name = QString::fromLatin1(top->metaObject()->className());
    if (!top->objectName().isEmpty())
        name += QLatin1Char(' ') + top->objectName();
    if (QQmlContext *c = qmlContext(top))
        name += QLatin1Char(' ') + c->baseUrl().fileName();
    return QStringLiteral("%1 (%2 items, parent %3)")
        .arg(name)
        .arg(items)
        .arg(top->parent() ? QString::fromLatin1(top->parent()->metaObject()->className()) : QStringLiteral("none"));
}

} // namespace

class TestPagesGo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TeravoApp::configure();
    }
    void nothingOfAPageOutlivesIt();
};

void TestPagesGo::nothingOfAPageOutlivesIt()
{
    KitTest::Warnings warnings;
    SampleServer server;
    QVERIFY(server.loadError().isEmpty() && server.listen());
    QTemporaryDir dir;
    const QStringList args{QStringLiteral("teravo")};
    const QString settings = dir.filePath(QStringLiteral("settings.json"));
    AppSettings{server.baseUrl(), {}, {}}.save(args, settings);
    AppModel::Options o;
    o.arguments = args;
    o.settingsPath = settings;
    o.openUrl = [](const QUrl &) { return true; };
    TeravoApp program(o);
    QVERIFY(program.open());
    QVERIFY(QTest::qWaitForWindowExposed(program.window()));
    program.window()->resize(QSize(1180, 760));
    LoginModel *login = program.app()->login().get();
    QVERIFY(QTest::qWaitFor([&] { return login->connected(); }));
    login->setUsername(QStringLiteral("admin"));
    login->setPassword(QStringLiteral("admin123"));
    login->login();
    QVERIFY(QTest::qWaitFor([&] { return program.app()->shell() != nullptr; }));
    ShellModel *shell = program.app()->shell().get();

    QStringList keys;
    for (const NavGroup &g : shell->groups()) {
        for (const NavItem &i : g.items)
            keys << i.key;
    }
    QVERIFY(keys.size() > 15);

    QList<QQuickItem *> loaders;
    QVERIFY(QTest::qWaitFor([&] {
        loaders.clear();
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("pageViewA") || i->objectName() == QLatin1String("pageViewB"))
                loaders << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(program.window()->contentItem());
        return loaders.size() == 2;
    }));
    // The page the shell holds has its screen, its load over.
    const auto shown = [&] {
        return QTest::qWaitFor([&] {
            auto *page = qobject_cast<PageModel *>(shell->pageObject());
            if (!page || page->isBusy())
                return false;
            for (QQuickItem *l : std::as_const(loaders)) {
                auto *view = l->property("item").value<QQuickItem *>();
                if (view && view->property("page").value<QObject *>() == page)
                    return true;
            }
            return false;
        });
    };

    // Each page is left as soon as its load is over, while the rows past its lists' edges are
    // still being made; every page of the menu, then the pages of long lists again and again.
    QStringList visits;
    for (int round = 0; round < 3; ++round)
        visits << keys;
    const QStringList lists{QStringLiteral("leave"), QStringLiteral("cash"), QStringLiteral("items")};
    for (const QString &key : lists)
        QVERIFY2(keys.contains(key), qPrintable(key));
    for (int round = 0; round < 12; ++round)
        visits << lists;

    Census census;
    const quint64 start = census.mark();
    quint64 lastVisit = start;
    for (const QString &key : std::as_const(visits)) {
        lastVisit = census.mark();
        shell->navigate(key);
        QVERIFY2(shown(), qPrintable(key));
    }
    // The last page faded in and the view before it let go; then its deletion, and the rows its
    // lists let go in turn, and the garbage collected.
    QVERIFY(QTest::qWaitFor([&] {
        int views = 0;
        for (QQuickItem *l : std::as_const(loaders))
            views += l->property("item").value<QQuickItem *>() != nullptr;
        return views == 1;
    }));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    program.engine()->collectGarbage();
    const QMap<QQuickItem *, int> left = census.outsideWindows(start, lastVisit);
    QStringList found;
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        found << describe(it.key(), it.value());
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 trees left by pages gone:\n").arg(found.size()) + found.join(QLatin1Char('\n'))));
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPagesGo)
#include "tst_pagesgo.moc"
