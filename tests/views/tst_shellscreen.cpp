// The shell screen's rules outside QML: the user block and top-bar texts, the connection mark
// fed by the client's transfers, the quick-search keys and the pages held while they fade.

#include "Harness.h"
#include "Shell/ShellScreen.h"

#include "Clock.h"
#include "QuickSearch.h"
#include "Theme/Theme.h"

#include <QtTest>

using namespace fake;

namespace {

// Keys are read as UTF-8. Members go in one by one, so a key listed twice keeps its last value.
J obj(std::initializer_list<std::pair<const char *, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(QString::fromUtf8(k), v);
    return J(o);
}

// The extra members go in after the defaults, so a test can add a member or replace a default such
// as companyId. The defaults carry no shopName or fullName, which is why rows that leave these out
// expect the fallback shop text and empty names.
J shellUser(J::Object extra)
{
    J::Object o{{"companyId", J("c1")}, {"permissions", strings({"customers.view"})}, {"soon", strings({})}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return J(o);
}

// Ids run from h0 to h(n-1), and the total equals the number of items sent, so hits(3) answers h0,
// h1, h2 with a total of 3.
Reply hits(int n)
{
    J::Array items;
    for (int i = 0; i < n; ++i)
        items.append(obj({{"id", J(QStringLiteral("h%1").arg(i))}, {"fullName", J("x")}}));
    return Reply::json(J(J::Object{{"items", J(items)}, {"total", J(n)}}));
}

} // namespace

// Qt Test runs the private slots and pairs each one with its _data slot, calling it once per row.
// The tests share no members: each builds what it needs as locals, so no test depends on what
// another left behind.
class TestShellScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userTexts_data();
    void userTexts();
    void yearComesFromTheClock();
    void connectionFollowsTheLastTransfer();
    void quickSearchKeys_data();
    void quickSearchKeys();
    void formerPageLivesUntilReleased();
    void shellGoingEmptiesTheScreen();
};

void TestShellScreen::userTexts_data()
{
    QTest::addColumn<J>("extra");
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QVariantList>("companies");

    const QVariantList none;
    // The initials are the first letter of each of the two words, in order.
    QTest::newRow("shop named") << J(J::Object{{"shopName", J("محل الحراش")}, {"fullName", J("سمير حداد")}})
                                << "محل الحراش" << "سمير حداد" << "سح" << none;
    // A null, an empty and an absent shopName must all end in the same fallback text, hence three
    // separate rows.
    QTest::newRow("shop null") << J(J::Object{{"shopName", J(nullptr)}}) << "كل المحلات" << "" << "" << none;
    QTest::newRow("shop empty") << J(J::Object{{"shopName", J("")}}) << "كل المحلات" << "" << "" << none;
    QTest::newRow("shop missing") << J(J::Object{{"roleLabel", J("بائع")}}) << "كل المحلات" << "" << "" << none;

    const J companies(J::Array{
        obj({{"id", J("a")}, {"name", J("الشركة أ")}}),
        obj({{"id", J("b")}}),                      // no name: an empty label
    });
    // Each company becomes its own [id, name] pair inside the outer list, in the order the server
    // sent them.
    QTest::newRow("companies in order")
        << J(J::Object{{"companies", companies}}) << "كل المحلات" << "" << ""
        << QVariantList{QVariantList{"a", "الشركة أ"}, QVariantList{"b", ""}};
    // A string where a list belongs must give an empty list rather than an error.
    QTest::newRow("companies not a list") << J(J::Object{{"companies", J("a")}}) << "كل المحلات" << "" << "" << none;
}

void TestShellScreen::userTexts()
{
    QFETCH(J, extra);
    QFETCH(QString, shop);
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QFETCH(QVariantList, companies);

    // Declared before the screen, so it is destroyed after it: the screen never outlives the
    // client and shell it was given.
    Signed s;
    QVERIFY(s.start(shellUser(extra.rawObj())));
    ShellScreen screen;
    screen.setShell(s.shell());
    QCOMPARE(screen.appObject(), s.h.app.get());
    QCOMPARE(screen.shopText(), shop);
    QCOMPARE(screen.fullName(), name);
    QCOMPARE(screen.initials(), initials);
    QCOMPARE(screen.companies(), companies);
}

void TestShellScreen::yearComesFromTheClock()
{
    // Half past midnight on New Year's Day shows which day the year is taken from: in a zone one
    // hour ahead of UTC, the UTC time is still 23:30 on 31 December 2030, so a year read in UTC
    // would be 2030.
    const Clock::Pin pin(QDateTime(QDate(2031, 1, 1), QTime(0, 30)));
    QCOMPARE(ShellScreen::yearText(), QStringLiteral("2031"));
}

void TestShellScreen::connectionFollowsTheLastTransfer()
{
    Signed s;
    QVERIFY(s.start(shellUser({})));
    s.server.on("GET", "api/ok", Reply::json(J("ok")));
    s.server.on("GET", "api/broken", Reply::json(J("no"), 500));
    s.server.on("GET", "api/slow", Reply::hang());
    const auto api = s.h.app->api;
    // A hung request now fails after 150 ms, far inside the 5 seconds that the helper below waits.
    api->timeouts.json = 150;

    ShellScreen screen;
    screen.setShell(s.shell());
    // Attached after setShell, so the counts below hold only changes caused by the transfers.
    QSignalSpy changes(&screen, &ShellScreen::connectedChanged);
    QVERIFY(screen.connected());
    QCOMPARE(screen.connectionIcon(), QStringLiteral("wifi"));
    QCOMPARE(screen.connectionColor(), Palette::primary());
    QCOMPARE(screen.connectionTip(), QStringLiteral("متصل بالخادم"));

    // Runs one GET to its end and returns true however it ended, since exceptions are swallowed
    // and the outcome is read from the screen. False means the request was still running after 5
    // seconds.
    const auto call = [&](const QString &path, Cancel cancel = {}) {
        bool done = false;
        // The coroutine gets its values as parameters, which are copied into its frame. Captures
        // would live in the temporary lambda, which is gone by the time the request resumes.
        auto task = [](std::shared_ptr<API> api, QString path, Cancel cancel, bool *done) -> QCoro::Task<> {
            try {
                co_await api->get(path, cancel);
            } catch (...) {
            }
            *done = true;
        }(api, path, cancel, &done);
        return QTest::qWaitFor([&] { return done; }, 5000);
    };

    // No answer in time: the server is out of reach.
    QVERIFY(call(QStringLiteral("api/slow")));
    QVERIFY(!screen.connected());
    QCOMPARE(screen.connectionIcon(), QStringLiteral("wifi-off"));
    QCOMPARE(screen.connectionColor(), Palette::late());
    QCOMPARE(screen.connectionTip(), QStringLiteral("غير متصل بالخادم"));
    QCOMPARE(changes.size(), 1);

    // Our own cancel says nothing about the server.
    const Cancel cancel = Cancel::make();
    // 30 ms comes well before the 150 ms timeout, so this request ends by the cancel and not as
    // another timeout.
    QTimer::singleShot(30, [cancel] { cancel.cancel(); });
    QVERIFY(call(QStringLiteral("api/slow"), cancel));
    QVERIFY(!screen.connected());

    // An error status is still an answer.
    QVERIFY(call(QStringLiteral("api/broken")));
    QVERIFY(screen.connected());
    // One change down and one up: the cancelled request in between added none.
    QCOMPARE(changes.size(), 2);

    // Down again, then up with the next answer.
    QVERIFY(call(QStringLiteral("api/slow")));
    QVERIFY(call(QStringLiteral("api/ok")));
    QVERIFY(screen.connected());
    // The timeout made it 3 and the good answer 4.
    QCOMPARE(changes.size(), 4);

    // A second screen of the same client starts from the last outcome.
    QVERIFY(call(QStringLiteral("api/slow")));
    ShellScreen later;
    // This screen saw none of the transfers, so its state can only come from what the client
    // remembers.
    later.setShell(s.shell());
    QVERIFY(!later.connected());
}

void TestShellScreen::quickSearchKeys_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("openAfter");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("searched");

    const int ctrl = Qt::ControlModifier;
    // The list opens with row 0 highlighted and has three hits, so Down gives 1 and Up from 0
    // wraps to 2.
    QTest::newRow("down") << true << int(Qt::Key_Down) << 0 << true << true << 1 << false;
    QTest::newRow("up wraps to the last") << true << int(Qt::Key_Up) << 0 << true << true << 2 << false;
    QTest::newRow("escape") << true << int(Qt::Key_Escape) << 0 << true << false << 0 << false;
    QTest::newRow("ctrl return") << true << int(Qt::Key_Return) << ctrl << true << false << 0 << true;
    QTest::newRow("ctrl enter") << true << int(Qt::Key_Enter) << ctrl << true << false << 0 << true;
    // Without Ctrl the key is not taken and the list stays open, which leaves Return to the text
    // field's own handling.
    QTest::newRow("return goes to the field") << true << int(Qt::Key_Return) << 0 << false << true << 0 << false;
    QTest::newRow("other keys pass") << true << int(Qt::Key_A) << 0 << false << true << 0 << false;
    QTest::newRow("closed: down passes") << false << int(Qt::Key_Down) << 0 << false << false << 0 << false;
    QTest::newRow("closed: escape passes") << false << int(Qt::Key_Escape) << 0 << false << false << 0 << false;
    QTest::newRow("closed: ctrl return passes") << false << int(Qt::Key_Return) << ctrl << false << false << 0 << false;
}

void TestShellScreen::quickSearchKeys()
{
    QFETCH(bool, open);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, taken);
    QFETCH(bool, openAfter);
    QFETCH(int, index);
    QFETCH(bool, searched);

    Signed s;
    QVERIFY(s.start(shellUser({})));
    s.server.on("GET", "api/customers", hits(3));
    ShellModel *shell = s.shell();
    QuickSearch &quick = shell->quick();
    // Set before the text, so that the search this text starts already uses the short delay.
    quick.delayMs = 10;
    shell->setSearchText(QStringLiteral("ab"));
    QTRY_VERIFY(quick.isOpen());
    // The closed rows also open the list first, so they test a list that was closed with hits
    // already loaded, not one that never searched.
    if (!open)
        quick.close();
    // Kept only to compare identity after the key; it is never dereferenced.
    QObject *pageBefore = shell->pageObject();

    ShellScreen screen;
    screen.setShell(shell);
    QCOMPARE(screen.key(key, modifiers), taken);
    QCOMPARE(quick.isOpen(), openAfter);
    QCOMPARE(quick.index(), index);
    // The full customer list opens for the typed text, which stays in the field.
    QCOMPARE(shell->pageObject() != pageBefore, searched);
    if (searched) {
        QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
        QCOMPARE(shell->searchText(), QStringLiteral("ab"));
    }
}

void TestShellScreen::formerPageLivesUntilReleased()
{
    Signed s;
    QVERIFY(s.start(shellUser({})));
    ShellModel *shell = s.shell();
    ShellScreen screen;
    screen.setShell(shell);
    QSignalSpy pages(&screen, &ShellScreen::pageChanged);
    // A QPointer turns null when its object is destroyed, so these pointers watch each page's
    // lifetime without prolonging it.
    QPointer<QObject> start = screen.pageObject();
    QVERIFY(start);

    shell->navigate(QStringLiteral("price"));
    QPointer<QObject> first = screen.pageObject();
    QVERIFY(first);
    // A key without a page: its placeholder, like the first, has no load that could hold it.
    shell->navigate(QStringLiteral("no-such-key"));
    QPointer<QObject> second = screen.pageObject();
    // The same key as before still makes a new page: the first price page is released below while
    // this one stays current.
    shell->navigate(QStringLiteral("price"));
    QCOMPARE(pages.size(), 3);
    QCOMPARE(screen.pageObject(), shell->pageObject());

    // Both former pages stay until their views have gone, in whatever order that happens.
    QVERIFY(start && first && second);
    // The start page and the two that followed it; the current page is not counted.
    QCOMPARE(screen.fadingCount(), 3);
    screen.release(start);
    QVERIFY(!start);
    // Released ahead of the older first page, to show that one release does not touch the others.
    screen.release(second);
    QVERIFY(!second);
    QVERIFY(first);
    screen.release(first);
    QVERIFY(!first);
    // A null page is accepted and leaves the current one in place.
    screen.release(nullptr);
    QVERIFY(screen.pageObject());

    // Released with its view, a page outlives that view: the view's bindings, which run until
    // it is deleted, never read a page already gone.
    QPointer<QObject> third = screen.pageObject();
    shell->navigate(QStringLiteral("no-such-key"));
    // A plain QObject is enough for the view here, since only its destruction matters.
    auto *view = new QObject;
    screen.release(third, view);
    // The page leaves the count at once, although it lives on until the view is deleted.
    QCOMPARE(screen.fadingCount(), 0);
    QVERIFY(third);
    // Lets queued work run while the view still exists, so the page's survival is not just a
    // deletion that had yet to happen.
    QCoreApplication::processEvents();
    QVERIFY(third);
    delete view;
    QTRY_VERIFY(!third);
}

void TestShellScreen::shellGoingEmptiesTheScreen()
{
    Signed s;
    QVERIFY(s.start(shellUser({})));
    ShellScreen screen;
    screen.setShell(s.shell());
    QVERIFY(screen.pageObject());
    QSignalSpy pages(&screen, &ShellScreen::pageChanged);

    // The route has to be in place before signOut sends its request.
    s.server.on("POST", "api/auth/logout", Reply::empty());
    s.shell()->signOut();
    QTRY_VERIFY(!s.h.app->shell());
    // Nothing here calls setShell again: the screen must notice by itself that its shell has gone.
    QTRY_VERIFY(!screen.shellObject());
    QVERIFY(!screen.pageObject());
    QVERIFY(!screen.appObject());
    QVERIFY(pages.size() >= 1);
    // Without a shell the text falls back to the same wording as a user without a shop, and keys
    // are passed on untaken.
    QCOMPARE(screen.shopText(), QStringLiteral("كل المحلات"));
    QVERIFY(!screen.key(Qt::Key_Down, 0));
}

QTEST_MAIN(TestShellScreen)
#include "tst_shellscreen.moc"
