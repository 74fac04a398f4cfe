// The program's window as the executable builds it (TeravoApp) against the sample server:
// first size and limits, signing in by typing, the fades, Ctrl+K, the menu commands with the
// update sheet and the manual check's alert, F10 under a resting pointer, the keyboard after a
// sidebar click, the frame kept between runs, and the files removed on quitting. Any QML warning fails a test. Screenshots of the sign-in page and the shell go to
// the build folder.

#include "KitTest.h"
#include "LoginModel.h"
#include "PrivateFiles.h"
#include "SaleModel.h"
#include "SampleServer.h"
#include "Settings.h"
#include "ShellModel.h"
#include "TeravoApp.h"
#include "Await.h"
#include "Bidi.h"
#include "TarGz.h"
#include "UpdateKit.h"
#include "UpdateModel.h"
#include "XInput.h"

#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

using KitTest::Warnings;

namespace {

QList<QQuickItem *> allItems(QQuickItem *top)
{
    QList<QQuickItem *> out;
    for (QQuickItem *c : top->childItems()) {
        out << c;
        out << allItems(c);
    }
    return out;
}

void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// The program against the sample server, with its settings and frame in a folder of its own.
struct Program
{
    SampleServer server;
    QTemporaryDir dir;
    std::unique_ptr<TeravoApp> program;

    QString settingsPath() const { return dir.filePath(QStringLiteral("com.teravo.desktop/settings.json")); }
    QString framePath() const { return WindowFrame::filePath(settingsPath()); }

    bool start(int firstCheckMs = 3000)
    {
        if (!server.loadError().isEmpty() || !(server.fake().port() || server.listen()))
            return false;
        QDir().mkpath(dir.filePath(QStringLiteral("com.teravo.desktop")));
        const QStringList args{QStringLiteral("teravo")};
        AppSettings{server.baseUrl(), QStringLiteral("admin"), {}}.save(args, settingsPath());
        AppModel::Options o;
        o.arguments = args;
        o.settingsPath = settingsPath();
        o.firstCheckDelayMs = firstCheckMs;
        o.openUrl = [](const QUrl &) { return true; };
        program = std::make_unique<TeravoApp>(o);
        if (!program->open())
            return false;
        window()->requestActivate();
        return QTest::qWaitForWindowExposed(window()) && QTest::qWaitForWindowActive(window());
    }

    QQuickWindow *window() const { return program->window(); }
    AppModel *app() const { return program->app(); }
    QQuickItem *find(const QString &name) const
    {
        for (QQuickItem *i : allItems(window()->contentItem())) {
            if (i->objectName() == name)
                return i;
        }
        return nullptr;
    }
    QObject *findObject(const QString &name) const { return window()->findChild<QObject *>(name); }
    QPoint at(QQuickItem *i) const { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    void click(QQuickItem *i) { QTest::mouseClick(window(), Qt::LeftButton, {}, at(i)); }
    QQuickItem *stage() const { return find(QStringLiteral("stage")); }

    // Signs in as the README's sample user by typing, as a newcomer would.
    bool signIn()
    {
        QQuickItem *password = find(QStringLiteral("passwordField"));
        if (!password || !QTest::qWaitFor([&] { return app()->login() && app()->login()->connected(); }, 5000))
            return false;
        click(password);
        typeText(window(), QStringLiteral("admin123"));
        QTest::keyClick(window(), Qt::Key_Return);
        return QTest::qWaitFor([&] { return find(QStringLiteral("quickSearchField")) != nullptr; }, 10000);
    }
};

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        TeravoApp::configure();
        PageModel::debounceScale = 0.01;
    }

    void place_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<std::optional<QRect>>("saved");
        QTest::addColumn<QRect>("expected");
        const QRect wide(0, 0, 1920, 1080);
        QTest::newRow("first run") << wide << std::optional<QRect>() << QRect(240, 90, 1440, 900);
        QTest::newRow("saved") << wide << std::optional(QRect(100, 50, 1300, 800)) << QRect(100, 50, 1300, 800);
        QTest::newRow("on the second screen") << wide << std::optional(QRect(2000, 40, 1200, 760)) << QRect(2000, 40, 1200, 760);
        QTest::newRow("below the minimum") << wide << std::optional(QRect(10, 10, 900, 500)) << QRect(10, 10, 1180, 720);
        QTest::newRow("screen gone") << wide << std::optional(QRect(4000, 0, 1300, 800)) << QRect(240, 90, 1440, 900);
        QTest::newRow("a sliver left") << wide << std::optional(QRect(1850, 1000, 1300, 800)) << QRect(240, 90, 1440, 900);
        // A first window no larger than a small screen, and never above or left of it.
        QTest::newRow("first run, small screen") << QRect(0, 0, 1180, 760) << std::optional<QRect>() << QRect(0, 0, 1180, 760);
        QTest::newRow("first run, under the minimum") << QRect(0, 30, 1024, 700) << std::optional<QRect>() << QRect(0, 30, 1180, 720);
    }
    void place()
    {
        QFETCH(QRect, screen);
        QFETCH(std::optional<QRect>, saved);
        QFETCH(QRect, expected);
        const QList<QRect> screens{screen, QRect(1920, 0, 1600, 900)};
        QCOMPARE(WindowFrame::place(saved, screens, QSize(1440, 900), QSize(1180, 720)), expected);
    }

    void frameFile()
    {
        QTemporaryDir dir;
        const QString path = WindowFrame::filePath(dir.filePath(QStringLiteral("settings.json")));
        QCOMPARE(path, dir.filePath(QStringLiteral("window.ini")));
        QVERIFY(!WindowFrame::load(path));
        WindowFrame::save(path, {QRect(5, 6, 1300, 800), true});
        const auto back = WindowFrame::load(path);
        QVERIFY(back);
        QCOMPARE(back->rect, QRect(5, 6, 1300, 800));
        QVERIFY(back->maximized);
        QFile junk(path);
        QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write("[window]\nframe=nonsense\n");
        junk.close();
        QVERIFY(!WindowFrame::load(path));
        QCOMPARE(WindowFrame::filePath(QString()), QString());
    }

    // The first run: the title, 1440 × 900 of content, the limits, right to left, the sign-in
    // page; the update checks start once the window shows.
    void opensReadyToSignIn()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start(50));
        QCOMPARE(p.window()->title(), QStringLiteral("تيرافو للتقسيط · نظام الإدارة"));
        // No menu bar drawn in the window: the page fills it from its top edge.
        QCOMPARE(p.window()->size(), QSize(1440, 900));
        QCOMPARE(p.stage()->size(), QSizeF(1440, 900));
        QCOMPARE(p.stage()->mapToScene(QPointF()), QPointF());
        QCOMPARE(p.window()->minimumSize(), QSize(1180, 720));
        QCOMPARE(p.window()->color(), QColor(0xF4, 0xF6, 0xFA));
        QVERIFY(p.find(QStringLiteral("loginView")));
        QVERIFY(!p.find(QStringLiteral("shellView")));
        QVERIFY(QQmlProperty::read(p.find(QStringLiteral("loginView")), QStringLiteral("LayoutMirroring.enabled"),
                                   qmlContext(p.find(QStringLiteral("loginView")))).toBool());
        QVERIFY(p.server.fake().waitForRequests(1));
        QTRY_VERIFY(!p.server.fake().requests("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST)).isEmpty());
        QTRY_COMPARE(p.app()->login()->companies().size(), 2);
        QTest::qWait(300);
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("window-signin"))));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // Typing the sample user's password and Return shows the shell; the sign-in page fades out
    // and goes. A sign-out brings a fresh sign-in page back, without a warning on the way.
    void signInAndOut()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        QVERIFY(p.signIn());
        QVERIFY(p.app()->shell());
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("loginView")), fake::patient(10000));
        QTest::qWait(300);
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("window-shell"))));

        p.app()->shell()->signOut();
        QTRY_VERIFY(p.find(QStringLiteral("loginView")));
        QTRY_VERIFY(!p.find(QStringLiteral("shellView")));
        fake::pastDelay(TeravoApp::retireMs);   // the models let go have been freed
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A session the server no longer accepts: the shell fades out, a fresh sign-in page shows
    // the expiry message, and nothing on the way reads a model that is gone.
    void sessionExpiry()
    {
        Warnings warnings;
        Program p;
        p.server.setRefreshTtl(std::chrono::milliseconds(1));
        QVERIFY(p.start());
        QVERIFY(p.signIn());
        p.server.expireAccessTokens();
        QTest::qWait(20);
        p.app()->shell()->refreshReviewCount();
        QTRY_VERIFY_WITH_TIMEOUT(p.find(QStringLiteral("loginView")), fake::patient(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("shellView")), fake::patient(10000));
        QTRY_VERIFY(p.find(QStringLiteral("loginError"))->isVisible());
        QCOMPARE(p.app()->login()->errorText(), AppModel::sessionExpiredText());
        fake::pastDelay(TeravoApp::retireMs);   // the models let go have been freed
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A remembered user name: the sign-in page opens with the keys going to the password, so
    // the password typed and Return sign in; so again when the page comes back after a sign-out
    // and after an ended session.
    void rememberedNameTakesThePassword()
    {
        Warnings warnings;
        Program p;
        p.server.setRefreshTtl(std::chrono::milliseconds(1));
        QVERIFY(p.start());
        const auto typedIn = [&p](const char *shot) {
            QQuickItem *password = nullptr;
            if (!QTest::qWaitFor([&] {
                    password = p.find(QStringLiteral("passwordField"));
                    return !p.app()->shell() && p.app()->login() && p.app()->login()->connected() && password
                        && password->hasActiveFocus() && !p.find(QStringLiteral("shellView"));
                }, fake::patient(10000)))
                return false;
            if (p.app()->login()->username() != QLatin1String("admin"))
                return false;
            p.window()->grabWindow().save(KitTest::shot(QString::fromLatin1(shot)));
            typeText(p.window(), QStringLiteral("admin123"));
            QTest::keyClick(p.window(), Qt::Key_Return);
            return QTest::qWaitFor([&] { return p.app()->shell() != nullptr; }, fake::patient(10000));
        };
        QVERIFY(typedIn("signin-focus-start"));
        p.app()->shell()->signOut();
        QVERIFY(typedIn("signin-focus-signed-out"));
        p.server.expireAccessTokens();
        QTest::qWait(20);
        p.app()->shell()->refreshReviewCount();
        QVERIFY(typedIn("signin-focus-session-ended"));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // The periodic check finds a newer version while a returning user types the password: the
    // offer waits, the keys keep going to the password, Return signs in, and the offer opens
    // over the shell once signed in.
    void offerWaitsForTheSignIn()
    {
        Warnings warnings;
        Program p;
        const J manifest(J::Object{{"version", J("99.0.0")}, {"date", J("2026-12-01")}, {"file", J("dl/x.tar.gz")},
                                   {"size", J(1048576)}, {"sha256", J("00")},
                                   {"releases", J(J::Array{J(J::Object{{"version", J("99.0.0")}, {"date", J("2026-12-01")},
                                                                      {"notes", J(J::Array{J("أسرع في البحث.")})}})})}});
        p.server.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST),
                       [manifest](const fake::Request &, const SampleServer::Params &) { return fake::Reply::json(manifest); });
        QVERIFY(p.start(100));
        QQuickItem *password = nullptr;
        QTRY_VERIFY((password = p.find(QStringLiteral("passwordField"))) && p.app()->login() && p.app()->login()->connected()
                    && password->hasActiveFocus());
        typeText(p.window(), QStringLiteral("admin"));
        QTRY_VERIFY(p.app()->hasUpdate());
        QVERIFY2(password->hasActiveFocus(), qPrintable(KitTest::focusedName(p.window())));
        typeText(p.window(), QStringLiteral("123"));
        QTest::keyClick(p.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(p.app()->shell(), fake::patient(10000));
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = p.findObject(QStringLiteral("updateSheet"))) && sheet->property("opened").toBool());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("window-offer-after-signin"))));
        QCOMPARE(p.server.fake().count("GET", "dl/x.tar.gz"), 0);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // Ctrl+K is the window's: on the sign-in page it does nothing (and never cuts the user
    // name); in the shell it focuses the search, also from a text field that would take it.
    void ctrlK()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        QQuickItem *user = p.find(QStringLiteral("usernameField"));
        p.click(user);
        QTest::keyClick(p.window(), Qt::Key_Home);
        QTest::keyClick(p.window(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(p.app()->login()->username(), QStringLiteral("admin"));
        QVERIFY(user->hasActiveFocus());

        QVERIFY(p.signIn());
        QQuickItem *search = p.find(QStringLiteral("quickSearchField"));
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("loginView")), fake::patient(10000));
        QVERIFY(!search->hasActiveFocus());
        QTest::keyClick(p.window(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(search->hasActiveFocus());
        typeText(p.window(), QStringLiteral("ab"));
        QTest::keyClick(p.window(), Qt::Key_Home);
        QTest::keyClick(p.window(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(search->hasActiveFocus());
        QCOMPARE(p.app()->shell()->searchText(), QStringLiteral("ab"));
        QTest::keyClick(p.window(), Qt::Key_Escape);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // "التحقق من التحديثات…" on the sign-in page: with nothing newer the alert; with a newer
    // version the update sheet, which its button and Escape both close.
    void updateCommand()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        QObject *check = p.findObject(QStringLiteral("checkUpdatesAction"));
        QVERIFY(check);
        QCOMPARE(check->property("text").toString(), QStringLiteral("التحقق من التحديثات…"));
        QVERIFY(check->property("enabled").toBool());
        QObject *find = p.findObject(QStringLiteral("findCustomerAction"));
        QVERIFY(find);
        QCOMPARE(find->property("text").toString(), QStringLiteral("بحث عن عميل"));
        QCOMPARE(find->property("shortcut").toString(), QStringLiteral("Ctrl+K"));
        // F10 opens the commands at the window's top right-hand corner; the open menu shows the
        // shortcut beside the command, at its trailing end.
        QObject *menu = p.findObject(QStringLiteral("programMenu"));
        QTest::keyClick(p.window(), Qt::Key_F10);
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(menu->property("x").toReal() + menu->property("width").toReal() > p.window()->width() - 20);
        const auto shortcutOf = [&](const QString &keys) -> QQuickItem * {
            for (QQuickItem *i : p.window()->findChildren<QQuickItem *>(QStringLiteral("menuShortcut"))) {
                if (i->property("text").toString() == keys && i->isVisible())
                    return i;
            }
            return nullptr;
        };
        QTRY_VERIFY(shortcutOf(QStringLiteral("Ctrl+K")));
        QVERIFY(shortcutOf(QStringLiteral("Ctrl+K"))->width() > 20);
        QVERIFY(shortcutOf(QStringLiteral("Ctrl+Q")));
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("window-search-menu"))));
        QTest::keyClick(p.window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());

        // Neither the alert nor the sheet is made before it is needed.
        QVERIFY(!p.findObject(QStringLiteral("alertDialog")));
        QVERIFY(!p.findObject(QStringLiteral("updateSheet")));
        QMetaObject::invokeMethod(check, "trigger");
        QObject *alert = nullptr;
        QTRY_VERIFY((alert = p.findObject(QStringLiteral("alertDialog"))));
        QTRY_VERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("title").toString(), QStringLiteral("البرنامج محدَّث"));
        QCOMPARE(alert->property("text").toString(), QStringLiteral("أنت على أحدث إصدار (%1).").arg(Updater::currentText()));
        QTRY_VERIFY(alert->property("opened").toBool());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("window-update-alert"))));
        // Its one button speaks Arabic and holds the keyboard: Return closes the alert.
        QQuickItem *ok = p.find(QStringLiteral("alertOk"));
        QVERIFY(ok);
        QVERIFY(ok->isVisible());
        QCOMPARE(alert->property("standardButtons").toInt(), 0);
        bool arabic = false;
        for (QObject *c : ok->findChildren<QObject *>())
            arabic = arabic || c->property("text").toString() == QStringLiteral("حسناً");
        QVERIFY(arabic);
        QTRY_VERIFY(ok->hasActiveFocus());
        // Tab and Shift+Tab stay on its one button, and the sign-in form behind takes no key.
        for (const bool back : {false, true, false}) {
            KitTest::tab(p.window(), back);
            QVERIFY2(ok->hasActiveFocus(), qPrintable(KitTest::focusedName(p.window())));
        }
        QTest::keyClick(p.window(), Qt::Key_Return);
        QTRY_VERIFY(!alert->property("visible").toBool());

        const J manifest(J::Object{{"version", J("99.0.0")}, {"date", J("2026-12-01")}, {"file", J("dl/x.dmg")},
                                   {"size", J(1048576)}, {"sha256", J("00")},
                                   {"releases", J(J::Array{J(J::Object{{"version", J("99.0.0")}, {"date", J("2026-12-01")},
                                                                      {"notes", J(J::Array{J("أسرع في البحث.")})}})})}});
        p.server.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST),
                       [manifest](const fake::Request &, const SampleServer::Params &) { return fake::Reply::json(manifest); });
        QMetaObject::invokeMethod(check, "trigger");
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = p.findObject(QStringLiteral("updateSheet"))));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTRY_VERIFY(p.find(QStringLiteral("updateTitle")));
        QCOMPARE(p.find(QStringLiteral("updateTitle"))->property("text").toString(), QStringLiteral("يتوفّر إصدار جديد"));
        QVERIFY(p.find(QStringLiteral("updateSubtitle"))->property("text").toString().contains(QStringLiteral("99.0.0")));
        QCOMPARE(p.find(QStringLiteral("updateDate"))->property("text").toString(), QStringLiteral("01/12/2026"));
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("window-update-sheet"))));
        p.click(p.find(QStringLiteral("updateClose")));
        QTRY_VERIFY(!p.app()->updateDialog());
        QTRY_VERIFY(!sheet->property("visible").toBool());

        // Opened again from the top bar's notice, then dismissed with Escape.
        p.app()->showUpdate();
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::keyClick(p.window(), Qt::Key_Escape);
        QTRY_VERIFY(!p.app()->updateDialog());
        QTRY_VERIFY(!sheet->property("visible").toBool());
        p.app()->showUpdate();
        QTRY_VERIFY(sheet->property("opened").toBool());
        fake::pastDelay(TeravoApp::retireMs);   // the models let go have been freed
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // The update dialog at every stage, as a user meets it at the window's smallest size: what
    // is drawn, the keyboard inside the sheet, the download from the test server, an unsigned
    // archive refused, a failed download and the dialog after an update.
    void updateDialog()
    {
        Warnings warnings;
        fake::CacheHome cache;
        Program p;
        QVERIFY(p.start(600'000));
        p.window()->resize(1180, 760);
        QTRY_COMPARE(p.window()->size(), QSize(1180, 760));

        const QByteArray archive = fake::tarGz({fake::TarEntry::folder("bin"), fake::TarEntry::file("bin/teravo", "#!/bin/sh\n", 0755)});
        const QString file = QStringLiteral("dl/teravo-99.0.0-linux.tar.gz");
        QStringList lines;
        for (int i = 0; i < 6; ++i)
            lines << QStringLiteral("تحسينات في صفحة البيع وسرعة البحث عن العملاء والأصناف، مع إصلاح أخطاء صغيرة في الطباعة رقم %1.").arg(i + 1);
        const auto noteOf = [&](const QString &version) {
            J::Array a;
            for (const QString &line : lines)
                a.append(J(line));
            return J(J::Object{{"version", J(version)}, {"date", J("2026-12-01")}, {"notes", J(a)}});
        };
        const J manifest(J::Object{{"version", J("99.0.0")}, {"date", J("2026-12-01")}, {"file", J(file)},
                                   {"size", J(qint64(31'457'280))}, {"sha256", J(fake::sha256(archive))},
                                   {"releases", J(J::Array{noteOf("99.0.0"), noteOf("98.0.0"), noteOf(Updater::currentText())})}});
        p.server.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST),
                       [manifest](const fake::Request &, const SampleServer::Params &) { return fake::Reply::json(manifest); });
        // The first request for the archive never ends: the dialog stays in its download.
        p.server.fake().on("GET", file, QList<fake::Reply>{fake::Reply::hang(), fake::Reply::raw(archive)});

        // The sign-in page has settled (its server check done, its form holding the keyboard)
        // before the dialog opens over it.
        QTRY_VERIFY(p.app()->login() && p.app()->login()->connected());
        QTRY_VERIFY(p.window()->activeFocusItem());
        QVERIFY(fake::await(p.app()->checkForUpdates(true)).ok());
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = p.findObject(QStringLiteral("updateSheet"))));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QQuickItem *content = qvariant_cast<QQuickItem *>(sheet->property("contentItem"));
        QVERIFY(content);
        const auto text = [&](const char *name) { return p.find(QString::fromLatin1(name))->property("text").toString(); };
        const auto shown = [&](const char *name) {
            QQuickItem *i = p.find(QString::fromLatin1(name));
            return i && i->isVisible();
        };
        const auto focused = [&] { return p.window()->activeFocusItem(); };
        const auto inSheet = [&](QQuickItem *i) {
            for (; i; i = i->parentItem()) {
                if (i == content)
                    return true;
            }
            return false;
        };
        const auto inNotes = [&](QQuickItem *i) {
            for (; i; i = i->parentItem()) {
                if (i->objectName() == "updateNotes")
                    return true;
            }
            return false;
        };
        // Nothing is cut: the sheet fits the window, and every text shown lies inside the sheet
        // at its full width.
        const auto nothingCut = [&] {
            const QRectF box = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
            if (!QRectF(0, 0, 1180, 760).contains(box))
                return QStringLiteral("the sheet leaves the window");
            for (QQuickItem *i : allItems(content)) {
                if (!i->isVisible() || !i->property("text").isValid() || i->objectName() == "updateNoteLine")
                    continue;
                const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
                // The notes scroll: below their area is reachable, across it is not.
                const QRectF within = inNotes(i) ? QRectF(box.left(), -1e6, box.width(), 2e6) : box;
                if (!within.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
                    return QStringLiteral("outside: ") + i->property("text").toString();
                if (i->property("wrapMode").toInt() == 0 && i->property("implicitWidth").toReal() > i->width() + 0.5)
                    return QStringLiteral("narrowed: ") + i->property("text").toString();
            }
            return QString();
        };

        // Ready: the crown, the offer, the notes in a 300-point scroll, the facts and two buttons.
        QCOMPARE(text("updateTitle"), QStringLiteral("يتوفّر إصدار جديد"));
        QCOMPARE(text("updateSubtitle"), QStringLiteral("الإصدار 99.0.0 متاح · لديك الإصدار ") + Updater::currentText());
        QVERIFY(!shown("updateDoneIcon"));
        QCOMPARE(Bidi::bare(text("updateSize")), QStringLiteral("30.0 ميغابايت"));
        QCOMPARE(text("updateDate"), QStringLiteral("01/12/2026"));
        QQuickItem *notes = p.find(QStringLiteral("updateNotes"));
        QTRY_COMPARE(notes->height(), 300.0);
        QVERIFY(notes->property("contentHeight").toReal() > 300);
        QVERIFY(shown("updateDownload") && shown("updateLater") && !shown("updateStop") && !shown("updateProgress"));
        QVERIFY(!shown("updateError") && !shown("updateReady") && !shown("updateOk"));
        QTRY_COMPARE(nothingCut(), QString());
        // The keyboard starts at the main button and goes round the sheet's own buttons.
        QTRY_COMPARE(focused(), p.find(QStringLiteral("updateDownload")));
        // Tab goes round the sheet's three buttons and never leaves it. (Right after the sheet
        // opens, the first Tab was seen now and then to leave the focus where it was.)
        QSet<QString> visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(p.window(), Qt::Key_Tab);
            QVERIFY(inSheet(focused()));
            visited << focused()->objectName();
        }
        QCOMPARE(visited, (QSet<QString>{"updateLater", "updateClose", "updateDownload"}));
        while (focused() != p.find(QStringLiteral("updateDownload"))) {
            QTest::keyClick(p.window(), Qt::Key_Tab);
            QVERIFY(inSheet(focused()));
        }
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-ready"))));

        // Space starts the download; the line reads "جارٍ بدء التنزيل…" over an empty bar.
        QTest::keyClick(p.window(), Qt::Key_Space);
        QTRY_VERIFY(shown("updateProgress"));
        QCOMPARE(text("updateProgressText"), UpdateModel::startingText);
        QCOMPARE(p.find(QStringLiteral("updateBar"))->property("value").toReal(), 0.0);
        QVERIFY(shown("updateStop") && shown("updateLater") && shown("updateFacts") && !shown("updateDownload"));
        QTRY_COMPARE(focused(), p.find(QStringLiteral("updateStop")));
        QTRY_COMPARE(nothingCut(), QString());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-downloading"))));

        // Return stops it: ready again, no message.
        QTest::keyClick(p.window(), Qt::Key_Return);
        QTRY_VERIFY(shown("updateDownload"));
        QVERIFY(!shown("updateProgress") && !shown("updateError"));
        QCOMPARE(text("updateTitle"), QStringLiteral("يتوفّر إصدار جديد"));

        // Now it arrives; this build carries no publisher's key, so installing refuses it.
        QTRY_COMPARE(focused(), p.find(QStringLiteral("updateDownload")));
        QTest::keyClick(p.window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shown("updateInstall"), 20'000);
        QCOMPARE(text("updateTitle"), QStringLiteral("التحديث جاهز للتثبيت"));
        QVERIFY(shown("updateReady") && !shown("updateProgress") && shown("updateLater"));
        QCOMPARE(p.find(QStringLiteral("updateInstall"))->property("title").toString(), QStringLiteral("تثبيت وإعادة التشغيل"));
        QTRY_COMPARE(nothingCut(), QString());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-downloaded"))));
        QTRY_COMPARE(focused(), p.find(QStringLiteral("updateInstall")));
        QCOMPARE(text("updateReadyText"), UpdateModel::readyMessage);
        // The check and the unpack run off the window's thread, held here as a long unpack
        // would hold them: the window goes on drawing, the button reads "جارٍ التثبيت…" and
        // cannot be pressed, and the ready line tells the step.
        const auto gate = std::make_shared<QSemaphore>();
        const UpdateModel::Engine::Prepare prepare = p.app()->updateDialog()->engine.prepare;
        p.app()->updateDialog()->engine.prepare = [gate, prepare](const QString &archive, const std::function<void()> &checked,
                                                                   const std::atomic<bool> &stop) {
            gate->tryAcquire(1, 60'000);
            return prepare(archive, checked, stop);
        };
        QTest::keyClick(p.window(), Qt::Key_Space);
        QTRY_COMPARE(p.find(QStringLiteral("updateInstall"))->property("title").toString(), QStringLiteral("جارٍ التثبيت…"));
        QVERIFY(!p.find(QStringLiteral("updateInstall"))->isEnabled());
        QCOMPARE(text("updateReadyText"), UpdateModel::checkingText);
        QTRY_COMPARE(nothingCut(), QString());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-installing"))));
        gate->release();
        QTRY_VERIFY(shown("updateError"));
        QCOMPARE(text("updateErrorText"), Updater::signatureMessage);
        QVERIFY(!QFileInfo::exists(QDir(Updater::folder()).filePath("stage")));
        QVERIFY(!QFileInfo::exists(QDir(Updater::folder()).filePath("install.sh")));
        QVERIFY(p.app()->updateDialog());
        QVERIFY(p.find(QStringLiteral("updateInstall"))->isEnabled());
        // Above the ready line once the sheet has laid out the error it just showed.
        QTRY_VERIFY(p.find(QStringLiteral("updateError"))->mapToScene({0, 0}).y() < p.find(QStringLiteral("updateReady"))->mapToScene({0, 0}).y());
        QTRY_COMPARE(nothingCut(), QString());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-refused"))));

        // "لاحقاً" closes it; a download that arrives spoilt ends in the failed stage.
        p.click(p.find(QStringLiteral("updateLater")));
        QTRY_VERIFY(!p.app()->updateDialog());
        QTRY_VERIFY(!sheet->property("visible").toBool());
        cache.clear();
        p.server.fake().on("GET", file, fake::Reply::raw(archive + "x"));
        p.app()->showUpdate();
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTRY_VERIFY(shown("updateDownload"));
        p.click(p.find(QStringLiteral("updateDownload")));
        QTRY_VERIFY_WITH_TIMEOUT(shown("updateRetry"), 20'000);
        QCOMPARE(text("updateErrorText"), Updater::digestMessage);
        QCOMPARE(text("updateTitle"), QStringLiteral("يتوفّر إصدار جديد"));
        QVERIFY(!shown("updateReady") && shown("updateLater"));
        QTRY_COMPARE(nothingCut(), QString());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-failed"))));
        QTest::keyClick(p.window(), Qt::Key_Escape);
        QTRY_VERIFY(!p.app()->updateDialog());

        // After an update: the check mark, what is new in this version, and only "حسناً".
        QVERIFY(fake::await(p.app()->showWhatsNew()).ok());
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTRY_VERIFY(shown("updateOk"));
        QCOMPARE(text("updateTitle"), QStringLiteral("تمّ تحديث البرنامج"));
        QCOMPARE(text("updateSubtitle"), QStringLiteral("أنت الآن على الإصدار ") + Updater::currentText());
        QVERIFY(shown("updateDoneIcon") && !shown("updateFacts") && !shown("updateLater") && !shown("updateDownload"));
        const QList<QQuickItem *> items = allItems(content);
        QCOMPARE(std::count_if(items.cbegin(), items.cend(),
                               [](QQuickItem *i) { return i->objectName() == "updateChip" && i->isVisible(); }), 1);
        QTRY_COMPARE(nothingCut(), QString());
        QVERIFY(p.window()->grabWindow().save(KitTest::shot(QStringLiteral("update-done"))));
        QTRY_COMPARE(focused(), p.find(QStringLiteral("updateOk")));
        QTest::keyClick(p.window(), Qt::Key_Return);
        QTRY_VERIFY(!p.app()->updateDialog());
        fake::pastDelay(TeravoApp::retireMs);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // The frame the window had when the program quit is where the next run opens it.
    void frameKeptBetweenRuns()
    {
        Program p;
        QVERIFY(p.start());
        const QRect frame(20, 30, 1250, 830);
        p.window()->setGeometry(frame);
        QTRY_COMPARE(p.window()->geometry().size(), frame.size());
        p.program->saveFrame();
        const auto saved = WindowFrame::load(p.framePath());
        QVERIFY(saved);
        QCOMPARE(saved->rect.size(), frame.size());
        p.program.reset();

        AppModel::Options o;
        o.arguments = {QStringLiteral("teravo")};
        o.settingsPath = p.settingsPath();
        TeravoApp again(o);
        QVERIFY(again.open());
        QVERIFY(QTest::qWaitForWindowExposed(again.window()));
        QCOMPARE(again.window()->geometry().size(), frame.size());
        QCOMPARE(again.window()->geometry().topLeft(), saved->rect.topLeft());
    }

    // Ctrl+Q (the program menu's "خروج") closes the window; with nothing unsaved at once.
    void quitKeyCloses()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        QVERIFY(p.signIn());
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("loginView")), fake::patient(10000));
        QCOMPARE(p.findObject(QStringLiteral("quitAction"))->property("text").toString(), QStringLiteral("خروج"));
        QVERIFY(p.window()->isVisible());
        QTest::keyClick(p.window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!p.window()->isVisible());
        QVERIFY(!p.find(QStringLiteral("closingVeil")) || !p.find(QStringLiteral("closingVeil"))->isVisible());
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // Quitting removes the files the run wrote for other programs to show (a viewed statement),
    // and the private folder when the run made it and nothing else is left there; anything
    // else stays. (Last: it runs the application's own event loop to its end.)
    void quittingRemovesTheFilesItWrote()
    {
        QTemporaryDir root;
        const PrivateFiles::Pin pin(root.path());
        QFile beside(root.filePath(QStringLiteral("beside.pdf")));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.close();
        Program p;
        QVERIFY(p.start());
        SaleModel::openFile = [](const QString &) { return true; };
        const auto quit = [] {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            QCoreApplication::exec();
        };

        SaleModel::openTemp("one", QStringLiteral("march.pdf"));
        SaleModel::openTemp("two", QStringLiteral("april.png"));
        QStringList written = PrivateFiles::written();
        QCOMPARE(written.size(), 2);
        for (const QString &path : written)
            QVERIFY(QFileInfo(path).isFile());
        quit();
        for (const QString &path : written)
            QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(PrivateFiles::folder()));
        QVERIFY(beside.exists());

        // Another run's file in the folder: ours go, the folder and that file stay.
        SaleModel::openTemp("three", QStringLiteral("may.pdf"));
        QFile other(QDir(PrivateFiles::folder()).filePath(QStringLiteral("other.pdf")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        written = PrivateFiles::written();
        QCOMPARE(written.size(), 1);
        quit();
        SaleModel::openFile = nullptr;
        QVERIFY(!QFileInfo::exists(written.first()));
        QVERIFY(other.exists());
        QVERIFY(beside.exists());
        QVERIFY(PrivateFiles::written().isEmpty());
    }

    // F10 through the X server with the pointer resting where the program menu draws its rows
    // (left there by a click on «لوحة القيادة», then put on «خروج»): the menu opens at its first
    // command whatever the frames drawn under the pointer, and Return runs that command (the
    // update check, whose alert answers) rather than quitting.
    void keyedMenuIgnoresTheRestingPointer()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        XINPUT_REQUIRED();
        QVERIFY(p.signIn());
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("loginView")), fake::patient(10000));
        QQuickWindow *w = p.window();
        QObject *menu = p.findObject(QStringLiteral("programMenu"));
        QVERIFY(menu);
        const auto row = [&](int n) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, n));
            return item;
        };
        const auto drawn = [w](int n) { return KitTest::frames(w, n); };
        QQuickItem *dash = nullptr;
        QTRY_VERIFY((dash = p.find(QStringLiteral("nav_dash"))) && KitTest::still(dash));
        QVERIFY(XInput::click(w, dash));
        QTRY_COMPARE(p.app()->shell()->activeKey(), QStringLiteral("dash"));

        // Where «خروج» is drawn: the menu's last row.
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        const int quit = menu->property("count").toInt() - 1;
        QVERIFY(row(quit) && KitTest::still(row(quit)));
        QCOMPARE(row(quit)->property("text").toString(), QStringLiteral("خروج"));
        const QPointF over = row(quit)->mapToScene(QPointF(row(quit)->width() / 2, row(quit)->height() / 2));
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("visible").toBool());
        QVERIFY(XInput::move(w, over));

        QVERIFY(XInput::key(w, XInput::F10));
        QTRY_VERIFY(menu->property("opened").toBool());
        QVERIFY(drawn(6));
        QCOMPARE(menu->property("currentIndex").toInt(), 0);
        QCOMPARE(row(0)->property("text").toString(), QStringLiteral("التحقق من التحديثات…"));
        QVERIFY2(row(0)->hasActiveFocus(), qPrintable(KitTest::focusedName(w)));
        QVERIFY(XInput::key(w, XInput::Return));
        QObject *alert = nullptr;
        QTRY_VERIFY((alert = p.findObject(QStringLiteral("alertDialog"))) && alert->property("opened").toBool());
        QVERIFY(w->isVisible());
        QVERIFY(XInput::key(w, XInput::Return));
        QTRY_VERIFY(!alert->property("visible").toBool());
        QVERIFY(w->isVisible());
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // The keyboard in the sidebar, then a click on another menu entry, or on a part of the page
    // that takes no click, through the X server: the keyboard leaves the window's own scopes for
    // the page shown, and the next Tab rings a control of that page, not the menu's first entry.
    void tabAfterASidebarClickStaysInThePage()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        XINPUT_REQUIRED();
        QVERIFY(p.signIn());
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("loginView")), fake::patient(10000));
        QQuickWindow *w = p.window();
        ShellModel *shell = p.app()->shell().get();
        QQuickItem *sidebar = p.find(QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        const auto within = [](const QQuickItem *i, const QQuickItem *outer) {
            for (; i; i = i->parentItem()) {
                if (i == outer)
                    return true;
            }
            return false;
        };
        // The page view shown, once its fade is over.
        const auto shownView = [&]() -> QQuickItem * {
            for (const char *name : {"pageViewA", "pageViewB"}) {
                QQuickItem *view = p.find(QString::fromLatin1(name));
                if (view && view->property("keysHome").toBool() && view->opacity() >= 1)
                    return view;
            }
            return nullptr;
        };
        const auto ringed = [](QQuickItem *at) {
            if (at->property("cursorPosition").isValid())
                return true;
            QList<QQuickItem *> todo{at};
            while (!todo.isEmpty()) {
                QQuickItem *i = todo.takeFirst();
                if (i->objectName() == QLatin1String("focusRing") && i->isVisible())
                    return true;
                todo.append(i->childItems());
            }
            return false;
        };
        const auto tabLandsInPage = [&](const QString &when) -> QString {
            QQuickItem *view = nullptr;
            if (!QTest::qWaitFor([&] { return (view = shownView()) != nullptr; }, 5000))
                return when + QStringLiteral(": no page shown");
            if (!QTest::qWaitFor([&] { return within(w->activeFocusItem(), view); }, 2000))
                return QStringLiteral("%1: the keyboard stayed on %2").arg(when, KitTest::focusedName(w));
            if (!XInput::key(w, XInput::Tab))
                return QStringLiteral("the X server took no Tab");
            QQuickItem *at = w->activeFocusItem();
            if (!at || !within(at, view) || !at->isVisible())
                return QStringLiteral("%1: the next Tab went to %2").arg(when, KitTest::focusedName(w));
            if (!ringed(at))
                return QStringLiteral("%1: the next Tab left %2 with no ring").arg(when, KitTest::focusedName(w));
            return {};
        };
        QStringList faults;
        // The menu's entries are made again as the shell's groups change: each found afresh.
        for (const char *key : {"purch", "dash", "cust"}) {
            const QString name = QStringLiteral("nav_") + QString::fromLatin1(key);
            QQuickItem *entry = nullptr;
            QTRY_VERIFY((entry = p.find(QStringLiteral("nav_rec"))) && KitTest::still(entry));
            entry->forceActiveFocus(Qt::TabFocusReason);
            QTRY_VERIFY((entry = p.find(name)) && KitTest::still(entry));
            QVERIFY(p.find(QStringLiteral("nav_rec"))->hasActiveFocus());
            QVERIFY(XInput::click(w, entry));
            QTRY_COMPARE(shell->activeKey(), QString::fromLatin1(key));
            if (const QString fault = tabLandsInPage(QStringLiteral("a click on ") + name); !fault.isEmpty())
                faults << fault;
        }
        // A part of the page that takes no click: the page area's corner, under no control.
        QQuickItem *area = p.find(QStringLiteral("pageArea"));
        QVERIFY(area);
        const QPointF corner = area->mapToScene(QPointF(6, area->height() - 6));
        QQuickItem *held = nullptr;
        QTRY_VERIFY((held = p.find(QStringLiteral("nav_rec"))) && KitTest::still(held));
        held->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(XInput::click(w, corner));
        if (const QString fault = tabLandsInPage(QStringLiteral("a click on the page")); !fault.isEmpty())
            faults << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // In the program's own window, through the X server as a user's hands: a new supplier's
    // name typed in its sheet, Shift+Tab onto the sheet's close button, a click on the menu
    // entry under the cover beside the sheet, then Return: the keyboard stayed on the close
    // button, which closes the sheet, and nothing is sent. The same with a click on the top bar.
    void coverKeepsTheSheetsKeyboard()
    {
        Warnings warnings;
        Program p;
        QVERIFY(p.start());
        XINPUT_REQUIRED();
        QVERIFY(p.signIn());
        QTRY_VERIFY_WITH_TIMEOUT(!p.find(QStringLiteral("loginView")), fake::patient(10000));
        ShellModel *shell = p.app()->shell().get();
        const auto writes = [&] {
            int n = 0;
            for (const fake::Request &r : p.server.fake().log())
                n += r.method != "GET";
            return n;
        };
        for (const char *behind : {"nav_cust", "quickSearchField"}) {
            shell->navigate(QStringLiteral("purch"));
            QQuickItem *add = nullptr;
            QTRY_VERIFY((add = p.find(QStringLiteral("newSupplier"))) && add->isVisible() && KitTest::still(add));
            QVERIFY(XInput::click(p.window(), add));
            QQuickItem *form = nullptr;
            QTRY_VERIFY((form = p.find(QStringLiteral("supplierForm"))) && form->isVisible() && KitTest::still(form));
            QTRY_VERIFY(p.window()->activeFocusItem() && p.window()->activeFocusItem()->property("cursorPosition").isValid());
            const int before = writes();
            QVERIFY(XInput::type(p.window(), QStringLiteral("ZZTest")));
            QVERIFY(XInput::key(p.window(), XInput::Tab, true));
            QTRY_COMPARE(KitTest::focusedName(p.window()), QStringLiteral("modalClose"));
            QQuickItem *cover = p.find(QString::fromLatin1(behind));
            QVERIFY(cover && p.find(QStringLiteral("sidebarCover"))->isVisible());
            QVERIFY(XInput::click(p.window(), cover));
            QVERIFY2(KitTest::focusedName(p.window()) == QLatin1String("modalClose"),
                     qPrintable(QStringLiteral("a click on %1 took the keyboard to %2").arg(QString::fromLatin1(behind), KitTest::focusedName(p.window()))));
            QVERIFY(XInput::key(p.window(), XInput::Return));
            QTRY_VERIFY(!p.find(QStringLiteral("supplierForm")) || !p.find(QStringLiteral("supplierForm"))->isVisible());
            fake::pastDelay(50);
            QCOMPARE(writes(), before);
            QCOMPARE(p.server.fake().count("POST", QStringLiteral("api/suppliers")), 0);
            QCOMPARE(shell->activeKey(), QStringLiteral("purch"));
        }
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
