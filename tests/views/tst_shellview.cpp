// The shell screen against the sample server: the menu and the placeholder page, the
// quick search driven by the keys, focus loss, the leave prompt and the connection mark. Any QML
// warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "API.h"
#include "AppModel.h"
#include "Clock.h"
#include "CustomerFileModel.h"
#include "LeaveGuard.h"
#include "LeavePromptModel.h"
#include "LoginModel.h"
#include "PageModel.h"
#include "QuickSearch.h"
#include "SampleServer.h"
#include "Settings.h"
#include "Shell/ShellScreen.h"
#include "ShellModel.h"

#include <QQmlContext>
#include <QTemporaryDir>
#include <QtTest>

#include <qcoro/qcorotimer.h>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

class GuardPage : public PageModel, public LeaveGuard
{
public:
    bool keepWorks = true;
    int keepMs = 20;
    bool held = false;   // keep() goes on only once the test lets it
    int discards = 0;

    bool askOnLeave() const override { return true; }
    QCoro::Task<bool> keep() override
    {
        auto waiting = QCoro::sleepFor(std::chrono::milliseconds(keepMs));
        co_await waiting;
        while (held) {
            auto again = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await again;
        }
        co_return keepWorks;
    }
    QCoro::Task<> discard() override
    {
        ++discards;
        co_return;
    }
};


} // namespace

class TestShellView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheSignedInUser();
    // A shop's name of 300 letters gives way in its chip: the quick search still reads whole.
    void aLongShopNameKeepsTheBar();
    void menuShowsPagesWithAFade();
    void entryClickedAtTheMenuFootComesIntoSight();
    void quickSearchWithTheKeys();
    void keysReachTheListFromAnotherField();
    // At each width the search field's placeholder reads whole, and every text of the list,
    // the key hints included, stays inside the list.
    void quickSearchFitsItsWidth_data();
    void quickSearchFitsItsWidth();
    void focusLossClosesTheListLater();
    void leavePromptAnswers();
    void connectionMarkFollowsTheClient();
    void updateNoticeAndShellError();
    void outlivesItsShell();
};

void TestShellView::drawsTheSignedInUser()
{
    const Clock::Pin pin(QDateTime(QDate(2031, 3, 4), QTime(10, 0)));
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("manager"), QStringLiteral("manager123")));
    ShellModel *shell = s.shell();
    const J user = shell->user();

    QCOMPARE(textOf(s.item(QStringLiteral("userName"))), user["fullName"].str());
    QCOMPARE(textOf(s.item(QStringLiteral("shopChip"))), user["shopName"].str());
    QCOMPARE(textOf(s.item(QStringLiteral("dateChip"))), QStringLiteral("2031"));
    QVERIFY(!s.shown(QStringLiteral("updateNotice")));
    QVERIFY(!s.shown(QStringLiteral("shellError")));
    QVERIFY(!s.shown(QStringLiteral("quickSearchPanel")));
    QCOMPARE(s.item(QStringLiteral("connectionMark"))->property("tip").toString(), QStringLiteral("متصل بالخادم"));

    // Every item of the model's menu, and only those.
    int items = 0;
    for (const NavGroup &g : shell->groups()) {
        for (const NavItem &i : g.items) {
            QQuickItem *button = s.shown(QStringLiteral("nav_") + i.key);
            QVERIFY2(button, qPrintable(i.key));
            QCOMPARE(button->property("active").toBool(), i.key == shell->activeKey());
            ++items;
        }
    }
    int drawn = 0;
    Screen::collect(s.scene.root, QStringLiteral("nav_"), &drawn);
    QCOMPARE(drawn, items);

    // The sidebar is on the right in this right-to-left window, the page column on the left.
    QQuickItem *sidebar = s.item(QStringLiteral("sidebar"));
    QCOMPARE(sidebar->width(), 248.0);
    QCOMPARE(sidebar->mapToScene(QPointF(sidebar->width(), 0)).x(), 1440.0);

    QTest::qWait(300);
    s.save(QStringLiteral("shell"));
    // The top bar at twice the size, for a closer look at the chips and the field.
    const QImage bar = s.scene.grab().copy(0, 0, 1440 - 248, 62);
    QVERIFY(bar.scaled(bar.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(KitTest::shot(QStringLiteral("shell-topbar"))));
    NO_WARNINGS(w);
}

void TestShellView::aLongShopNameKeepsTheBar()
{
    KitTest::Warnings w;
    Screen s;
    const QString name = QString(300, QChar(0x0645));
    s.server.spoil(QStringLiteral("api/auth/login"), [name](const J &reply) {
        J::Object out = reply.rawObj();
        J::Object user = reply["user"].rawObj();
        user.insert(QStringLiteral("shopName"), J(name));
        out.insert(QStringLiteral("user"), J(user));
        return J(out);
    });
    QVERIFY(s.start(QStringLiteral("manager"), QStringLiteral("manager123")));
    QQuickItem *chip = s.shown(QStringLiteral("shopChip"));
    QVERIFY(chip);
    QVERIFY2(chip->width() <= 160 && chip->property("truncated").toBool(), qPrintable(QString::number(chip->width())));
    // The search still reads its placeholder whole, as with a short name.
    QQuickItem *search = s.shown(QStringLiteral("quickSearchField"));
    QVERIFY(search && s.inView(search));
    QQuickItem *placeholder = KitTest::findItem(search, QStringLiteral("fieldPlaceholder"));
    QVERIFY(placeholder && placeholder->isVisible());
    QVERIFY2(!placeholder->property("truncated").toBool(),
             qPrintable(QStringLiteral("%1 of %2").arg(placeholder->width()).arg(placeholder->property("implicitWidth").toReal())));
    NO_WARNINGS(w);
}

void TestShellView::menuShowsPagesWithAFade()
{
    KitTest::Warnings w;
    Screen s;
    // Tall enough that the staff section, with the price watch page, is in view.
    s.size = QSize(1440, 1180);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    ShellModel *shell = s.shell();

    for (const QString &key : {QStringLiteral("price"), QStringLiteral("watch")}) {
        s.click(s.item(QStringLiteral("nav_") + key));
        QCOMPARE(shell->activeKey(), key);
        // Found again: the menu is rebuilt when the review count comes in.
        QTRY_VERIFY(s.item(QStringLiteral("nav_") + key)->property("active").toBool());
        // The page's identity changed: the old view fades out, the new one in, then the old goes.
        QTRY_VERIFY(s.pageView());
        QTRY_COMPARE(s.rules()->fadingCount(), 0);
        // The price list is not built yet: its menu entry shows the placeholder under its title.
        if (key == QLatin1String("price"))
            QCOMPARE(textOf(s.item(QStringLiteral("placeholderTitle"))), shell->title(key));
        QCOMPARE(s.pageView()->property("page").value<QObject *>(), shell->pageObject());
        int loaded = 0;
        for (const char *name : {"pageViewA", "pageViewB"})
            loaded += s.item(QString::fromLatin1(name))->property("item").value<QQuickItem *>() ? 1 : 0;
        QCOMPARE(loaded, 1);
    }
    s.save(QStringLiteral("shell-placeholder"));

    // A key outside the menu: the same card under an empty title.
    shell->navigate(QStringLiteral("no-such-key"));
    QTRY_COMPARE(textOf(s.item(QStringLiteral("placeholderTitle"))), QString());
    NO_WARNINGS(w);
}

// At 1180 x 760 the menu scrolls: an entry that stands half under its lower edge (above the user
// card), clicked on the half that shows, comes whole into sight, as it does when Tab reaches it.
void TestShellView::entryClickedAtTheMenuFootComesIntoSight()
{
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    ShellModel *shell = s.shell();
    QQuickItem *menu = s.item(QStringLiteral("menu"));
    QVERIFY(menu && s.still(menu));
    QVERIFY(menu->property("contentHeight").toReal() > menu->height());
    const QRectF view = KitTest::sceneRect(menu);
    // The entry the menu's lower edge cuts.
    QQuickItem *cut = nullptr;
    QString key;
    for (const NavGroup &g : shell->groups()) {
        for (const NavItem &i : g.items) {
            QQuickItem *entry = s.item(QStringLiteral("nav_") + i.key);
            const QRectF r = entry ? KitTest::sceneRect(entry) : QRectF();
            if (!cut && r.top() < view.bottom() - 6 && r.bottom() > view.bottom() + 2) {
                cut = entry;
                key = i.key;
            }
        }
    }
    QVERIFY2(cut, "no entry stands across the menu's lower edge");
    const QRectF r = KitTest::sceneRect(cut);
    QTest::mouseClick(s.window(), Qt::LeftButton, {}, QPointF(r.center().x(), (r.top() + view.bottom()) / 2).toPoint());
    QTRY_COMPARE(shell->activeKey(), key);
    // Found again: the menu is rebuilt when a count comes in.
    cut = s.item(QStringLiteral("nav_") + key);
    QVERIFY(cut && s.still(cut) && s.still(menu));
    const QRectF after = KitTest::sceneRect(cut);
    QVERIFY2(view.contains(after), qPrintable(QStringLiteral("nav_%1 from %2 to %3, the menu from %4 to %5")
                                                  .arg(key).arg(after.top()).arg(after.bottom()).arg(view.top()).arg(view.bottom())));
    // A click takes no keyboard.
    QVERIFY(!cut->hasActiveFocus());
    s.save(QStringLiteral("shell-menu-foot-clicked"));
    NO_WARNINGS(w);
}

void TestShellView::quickSearchWithTheKeys()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    ShellModel *shell = s.shell();
    QuickSearch &quick = s.quick();

    s.focusSearch();
    QVERIFY(s.searchFocused());
    type(s.window(), QStringLiteral("أمي"));
    QCOMPARE(shell->searchText(), QStringLiteral("أمي"));
    QTRY_VERIFY(s.shown(QStringLiteral("quickSearchPanel")));
    QCOMPARE(quick.hits().size(), 5);
    QVERIFY(s.item(QStringLiteral("quickRow4")));
    QCOMPARE(textOf(s.item(QStringLiteral("quickHeader"))), quick.header());
    QCOMPARE(textOf(s.item(QStringLiteral("quickAllText"))), QStringLiteral("كل نتائج «أمي» في قائمة العملاء"));
    QTest::qWait(200);
    s.save(QStringLiteral("shell-quicksearch"));

    // The list hangs under the field, 60 points wider on each side.
    QQuickItem *field = s.item(QStringLiteral("quickSearchField"));
    QQuickItem *panel = s.item(QStringLiteral("quickSearchPanel"));
    QCOMPARE(panel->width(), field->width() + 120);
    QCOMPARE(panel->mapToScene(QPointF()).y(), field->mapToScene(QPointF()).y() + 50);

    s.key(Qt::Key_Down);
    QCOMPARE(quick.index(), 1);
    s.key(Qt::Key_Up);
    s.key(Qt::Key_Up);
    QCOMPARE(quick.index(), 4);
    QCOMPARE(field->property("text").toString(), QStringLiteral("أمي"));   // the caret's text untouched
    s.key(Qt::Key_Escape);
    QVERIFY(!quick.isOpen());
    QTRY_VERIFY(!s.shown(QStringLiteral("quickSearchPanel")));
    QVERIFY(s.searchFocused());

    // Return with the list closed runs the full search; the text stays, and the keys go to the
    // page it opened.
    s.key(Qt::Key_Return);
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
    QCOMPARE(shell->searchText(), QStringLiteral("أمي"));
    QVERIFY(!s.searchFocused());

    // The pointer highlights a row; Return then opens that customer and empties the field.
    s.focusSearch();
    QTest::keyClick(s.window(), Qt::Key_Backspace);
    type(s.window(), QStringLiteral("ي"));
    QTRY_VERIFY(s.shown(QStringLiteral("quickRow2")));
    QQuickItem *row = s.item(QStringLiteral("quickRow2"));
    QVERIFY(s.still(row));
    QTest::mouseMove(s.window(), row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QTRY_COMPARE(quick.index(), 2);
    const QString chosen = quick.hits()[2].id();
    s.key(Qt::Key_Return);
    QVERIFY(shell->canGoBack());
    auto *file = dynamic_cast<CustomerFileModel *>(shell->page().get());
    QVERIFY(file);
    QCOMPARE(file->customerId, chosen);
    QCOMPARE(shell->searchText(), QString());
    QCOMPARE(field->property("text").toString(), QString());
    QTRY_VERIFY(!s.shown(QStringLiteral("quickSearchPanel")));

    // Ctrl+Return: the full list for the typed text.
    s.focusSearch();
    type(s.window(), QStringLiteral("أمي"));
    QTRY_VERIFY(quick.isOpen());
    s.key(Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!quick.isOpen());
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
    QVERIFY(!shell->canGoBack());
    QCOMPARE(shell->searchText(), QStringLiteral("أمي"));
    NO_WARNINGS(w);
}

void TestShellView::quickSearchFitsItsWidth_data()
{
    QTest::addColumn<QSize>("at");
    QTest::newRow("1180") << QSize(1180, 760);
    QTest::newRow("1920") << QSize(1920, 1080);
}

void TestShellView::quickSearchFitsItsWidth()
{
    QFETCH(QSize, at);
    KitTest::Warnings w;
    Screen s;
    s.size = at;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QQuickItem *field = s.item(QStringLiteral("quickSearchField"));
    QVERIFY(s.still(field));
    QQuickItem *placeholder = KitTest::findItem(field, QStringLiteral("fieldPlaceholder"));
    QVERIFY(placeholder && placeholder->isVisible());
    QVERIFY2(!placeholder->property("truncated").toBool(),
             qPrintable(QStringLiteral("%1 of %2").arg(placeholder->width()).arg(placeholder->property("implicitWidth").toReal())));

    s.focusSearch();
    type(s.window(), QStringLiteral("أمي"));
    QTRY_VERIFY(s.shown(QStringLiteral("quickSearchPanel")));
    QQuickItem *panel = s.item(QStringLiteral("quickSearchPanel"));
    QVERIFY(s.still(panel));
    QVERIFY(s.shown(QStringLiteral("quickHintTyping")));
    const QRectF frame = KitTest::sceneRect(panel).adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList out;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible())
            return;
        if (i->inherits("QQuickText") && !i->property("text").toString().isEmpty()) {
            const QRectF ink = KitTest::inkRect(i);
            if (!frame.contains(ink))
                out << QStringLiteral("\"%1\" from %2 to %3, the list %4 to %5")
                           .arg(i->property("text").toString()).arg(ink.left()).arg(ink.right()).arg(frame.left()).arg(frame.right());
        }
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(panel);
    QVERIFY2(out.isEmpty(), qPrintable(out.join(u'\n')));
    s.save(QStringLiteral("shell-quicksearch-%1").arg(at.width()));
    NO_WARNINGS(w);
}

void TestShellView::keysReachTheListFromAnotherField()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QuickSearch &quick = s.quick();
    QQuickItem *other = s.item(QStringLiteral("otherField"));

    // The focus-search command moves the caret out of another text field.
    other->forceActiveFocus();
    QVERIFY(!s.searchFocused());
    s.focusSearch();
    QVERIFY(s.searchFocused());
    QVERIFY(!other->hasActiveFocus());

    type(s.window(), QStringLiteral("أمي"));
    QTRY_VERIFY(quick.isOpen());
    other->forceActiveFocus();
    s.key(Qt::Key_Down);
    QCOMPARE(quick.index(), 1);
    QCOMPARE(other->property("text").toString(), QString());
    s.key(Qt::Key_Escape);
    QVERIFY(!quick.isOpen());
    // With the list closed the keys reach the focused field.
    type(s.window(), QStringLiteral("xy"));
    QCOMPARE(other->property("text").toString(), QStringLiteral("xy"));
    NO_WARNINGS(w);
}

void TestShellView::focusLossClosesTheListLater()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QuickSearch &quick = s.quick();
    QQuickItem *other = s.item(QStringLiteral("otherField"));

    s.focusSearch();
    type(s.window(), QStringLiteral("أمي"));
    QTRY_VERIFY(quick.isOpen());

    // Back within 0.2 s (here at once, before any timer can run): the list stays.
    other->forceActiveFocus();
    QVERIFY(quick.isOpen());
    s.focusSearch();
    fake::pastDelay(200);
    QVERIFY(quick.isOpen());

    // Gone for good: closed 0.2 s later, not at once.
    QElapsedTimer clock;
    clock.start();
    other->forceActiveFocus();
    QVERIFY(quick.isOpen());
    QTRY_VERIFY(!quick.isOpen());
    QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));   // animation time, near enough
    QCOMPARE(s.shell()->searchText(), QStringLiteral("أمي"));
    NO_WARNINGS(w);
}

void TestShellView::leavePromptAnswers()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    ShellModel *shell = s.shell();
    auto guarded = PageModel::make<GuardPage>();
    shell->show(guarded, QStringLiteral("sale"));
    QTRY_VERIFY(s.pageView() == nullptr || s.rules()->fadingCount() == 0);

    shell->navigate(QStringLiteral("price"));
    // It fades in (seen before any frame can end the fade).
    QQuickItem *host = s.item(QStringLiteral("leavePromptHost"));
    QVERIFY(host->opacity() < 1);
    QTRY_VERIFY(s.shown(QStringLiteral("leaveCard")));
    QTRY_COMPARE(host->opacity(), 1.0);
    s.save(QStringLiteral("shell-leaveprompt"));

    // The dimmed sidebar takes no clicks.
    s.click(s.item(QStringLiteral("nav_agr")));
    QCOMPARE(shell->activeKey(), QStringLiteral("sale"));
    QVERIFY(shell->leavePrompt());

    // Escape stays on the page; the prompt fades out before it goes.
    s.key(Qt::Key_Escape);
    QVERIFY(!shell->leavePrompt());
    QVERIFY(s.item(QStringLiteral("leaveCard")));
    QVERIFY(host->opacity() > 0);
    QTRY_VERIFY(!s.item(QStringLiteral("leaveCard")));
    QCOMPARE(host->opacity(), 0.0);
    QCOMPARE(shell->page(), std::static_pointer_cast<PageModel>(guarded));

    // A keep that fails shows its error; while it runs, Escape and the buttons do nothing.
    guarded->keepWorks = false;
    guarded->held = true;
    shell->navigate(QStringLiteral("price"));
    QTRY_VERIFY(s.shown(QStringLiteral("leaveKeep")));
    QVERIFY(!s.shown(QStringLiteral("leaveError")));
    s.click(s.item(QStringLiteral("leaveKeep")));
    QVERIFY(shell->leavePrompt()->busy());
    QVERIFY(s.shown(QStringLiteral("leaveSpinner")));
    s.key(Qt::Key_Escape);
    s.click(s.item(QStringLiteral("leaveStay")));
    QVERIFY(shell->leavePrompt());
    QVERIFY(shell->leavePrompt()->busy());
    guarded->held = false;
    QTRY_VERIFY(s.shown(QStringLiteral("leaveError")));
    QVERIFY(!shell->leavePrompt()->busy());
    QVERIFY(!s.shown(QStringLiteral("leaveSpinner")));
    QCOMPARE(shell->activeKey(), QStringLiteral("sale"));

    // Discard goes on to the page asked for.
    s.click(s.item(QStringLiteral("leaveDiscard")));
    QTRY_COMPARE(shell->activeKey(), QStringLiteral("price"));
    QCOMPARE(guarded->discards, 1);
    QTRY_VERIFY(!s.item(QStringLiteral("leaveCard")));
    QTRY_COMPARE(textOf(s.item(QStringLiteral("placeholderTitle"))), shell->title(QStringLiteral("price")));
    NO_WARNINGS(w);
}

void TestShellView::connectionMarkFollowsTheClient()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.server.fake().on("GET", "api/slow", fake::Reply::hang());
    const auto api = s.app->api;
    api->timeouts.json = 150;
    QQuickItem *mark = s.item(QStringLiteral("connectionMark"));
    QCOMPARE(mark->property("icon").toString(), QStringLiteral("wifi"));

    bool done = false;
    auto task = [](std::shared_ptr<API> api, bool *done) -> QCoro::Task<> {
        try {
            co_await api->get(QStringLiteral("api/slow"));
        } catch (...) {
        }
        *done = true;
    }(api, &done);
    QTRY_VERIFY(done);
    QCOMPARE(mark->property("icon").toString(), QStringLiteral("wifi-off"));
    QCOMPARE(mark->property("tip").toString(), QStringLiteral("غير متصل بالخادم"));
    // Its tooltip comes up under the pointer without a word in the log.
    QTest::mouseMove(s.window(), mark->mapToScene(QPointF(19, 19)).toPoint());
    QTest::qWait(700);

    // The next answer brings it back.
    s.shell()->navigate(QStringLiteral("price"));
    s.shell()->refreshReviewCount();
    QTRY_COMPARE(mark->property("icon").toString(), QStringLiteral("wifi"));
    NO_WARNINGS(w);
}

void TestShellView::updateNoticeAndShellError()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const J newer(J::Object{{"version", J("9.1.0")}, {"date", J("2031-01-02")}, {"file", J("dl/x.dmg")},
                            {"size", J(10)}, {"sha256", J(QString(64, QLatin1Char('a')))},
                            {"releases", J(J::Array{J(J::Object{{"version", J("9.1.0")}, {"date", J("2031-01-02")},
                                                                 {"notes", J(J::Array{J("x")})}})})}});
    s.server.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST),
                   [newer](const fake::Request &, const SampleServer::Params &) { return fake::Reply::json(newer); });
    QQuickItem *field = s.item(QStringLiteral("quickSearchField"));
    const qreal wide = field->width();

    // A known update puts the gold notice between the field and the date chip.
    auto checking = s.app->checkForUpdates(false);
    QTRY_VERIFY(s.shown(QStringLiteral("updateNotice")));
    QQuickItem *notice = s.item(QStringLiteral("updateNotice"));
    QQuickItem *date = s.item(QStringLiteral("dateChip"));
    // Placed by the bar's next layout pass.
    QTRY_VERIFY(notice->mapToScene(QPointF()).x() < field->mapToScene(QPointF()).x());
    QTRY_VERIFY(notice->mapToScene(QPointF()).x() > date->mapToScene(QPointF()).x());
    QVERIFY(field->width() <= wide);
    s.click(notice);
    QTRY_VERIFY(s.app->updateDialog());

    // A failed company switch shows in the shell's own strip.
    QVERIFY(!s.shown(QStringLiteral("shellError")));
    s.shell()->switchCompany(QStringLiteral("not-a-company"));
    QTRY_VERIFY(s.shown(QStringLiteral("shellError")));
    QVERIFY(s.shell()->hasError());
    QQuickItem *strip = s.item(QStringLiteral("shellError"));
    QCOMPARE(strip->childItems().first()->property("text").toString(), s.shell()->errorText());
    QTest::qWait(300);
    s.save(QStringLiteral("shell-update-error"));
    NO_WARNINGS(w);
}

// The window fades the screen out after a sign-out has already dropped the shell, its pages
// and its quick search: the screen must go quietly.
void TestShellView::outlivesItsShell()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.focusSearch();
    type(s.window(), QStringLiteral("أمي"));
    QTRY_VERIFY(s.shown(QStringLiteral("quickSearchPanel")));
    auto guarded = PageModel::make<GuardPage>();
    s.shell()->show(guarded, QStringLiteral("sale"));
    s.shell()->navigate(QStringLiteral("price"));
    QTRY_VERIFY(s.shown(QStringLiteral("leaveCard")));
    guarded.reset();

    s.server.fake().on("POST", "api/auth/logout", fake::Reply::empty());
    s.click(s.item(QStringLiteral("signOut")));    // under the prompt: nothing
    QVERIFY(s.app->shell());
    s.shell()->signOut();
    QTRY_VERIFY(!s.app->shell());
    QTRY_VERIFY(!s.item(QStringLiteral("leaveCard")));
    QTRY_VERIFY(!s.item(QStringLiteral("quickSearchPanel")));
    QTRY_VERIFY(!s.pageView());
    s.key(Qt::Key_Down);
    QTest::qWait(300);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestShellView)
#include "tst_shellview.moc"
