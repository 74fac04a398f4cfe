// The top bar's quick customer search over real HTTP: the wait before a request, stale replies,
// the keys, opening a customer or the full list, and the row texts.
#include "Harness.h"

#include "QuickSearch.h"
#include "SampleServer.h"
#include "ShownText.h"

#include "CustomerFileModel.h"
#include "CustomersModel.h"

#include <QtTest>

using namespace fake;

namespace {

// The quiet time in milliseconds that the tests put into delayMs, kept short because several of
// them wait it out in full.
const int Delay = 40;

J customer(const QString &id, const QString &name)
{
    return J(J::Object{{"id", J(id)}, {"fullName", J(name)}});
}

// The number of rows sent and the total claimed are independent, so hits(5, 1234) is the first
// five of many. The rows run from "id-0" and "name 0", and the whole reply is held back by
// delayMs.
Reply hits(int n, qint64 total, int delayMs = 0)
{
    J::Array items;
    for (int i = 0; i < n; ++i)
        items.append(customer(QStringLiteral("id-%1").arg(i), QStringLiteral("name %1").arg(i)));
    return Reply::json(J(J::Object{{"items", J(items)}, {"total", J(total)}})).delayed(delayMs);
}

// The quick search's requests only: the landing customer list asks for pages of 30.
int searches(const FakeServer &server)
{
    int n = 0;
    // Anything but a page size of 30 counts, a missing one included, so a search sent without its
    // size would still show up.
    for (const auto &r : server.requests("GET", "api/customers"))
        n += r.query.queryItemValue("pageSize") == QLatin1String("30") ? 0 : 1;
    return n;
}

} // namespace

class TestQuickSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchesAfterTheQuietTime();
    void shortTextsCloseWithoutARequest_data();
    void shortTextsCloseWithoutARequest();
    void staleReplyIsDropped();
    void failedSearchLeavesTheListAsItWas();
    void unusableRepliesOpenAnEmptyList();
    void keepsTheRowsAskedFor();
    void keysMoveAroundTheRows();
    void returnOpensTheHighlightedCustomer();
    void returnOnAnEmptyListOpensTheFullList();
    void pendingSearchEndsWithItsShell();
    void marksTheTypedText_data();
    void marksTheTypedText();
    void secondLine_data();
    void secondLine();
};

void TestQuickSearch::searchesAfterTheQuietTime()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    QuickSearch &quick = h.shell()->quick();
    // Set before the first text, so that the first search already waits the short time.
    quick.delayMs = Delay;

    // No event is handled between these calls, so the quiet time cannot run out in between and
    // only the last text may reach the server.
    h.shell()->setSearchText(QStringLiteral("أ"));
    h.shell()->setSearchText(QStringLiteral("أم"));
    h.shell()->setSearchText(QStringLiteral("أمي"));
    h.shell()->setSearchText(QStringLiteral("أمي"));   // the same text: nothing restarts
    QTRY_VERIFY(quick.isOpen());
    const auto sent = server.fake().requests("GET", "api/customers");
    QCOMPARE(sent.size(), 1);
    // The Arabic letters travel percent-encoded in the address, hence the fully decoded form for
    // the comparison.
    QCOMPARE(sent[0].query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("أمي"));
    QCOMPARE(sent[0].query.queryItemValue("pageSize"), QStringLiteral("5"));
    QCOMPARE(quick.index(), 0);
    QCOMPARE(quick.hits().size(), 5);
    QCOMPARE(quick.total(), 5);
    QCOMPARE(quick.header(), QStringLiteral("أفضل 5 من 5 نتيجة"));
    QCOMPARE(quick.allResultsText(), QStringLiteral("كل نتائج «أمي» في قائمة العملاء"));
    QCOMPARE(quick.rows().size(), 5);
}

// A search needs two letters, counted as a reader sees them and not by QString::size(). The emoji
// is two UTF-16 units, and the Arabic letter with its vowel mark is two characters, yet both count
// as one. Blanks at the ends do not count.
void TestQuickSearch::shortTextsCloseWithoutARequest_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one letter") << "a";
    QTest::newRow("one letter between blanks") << " \ta  ";
    QTest::newRow("one letter outside the basic plane") << "\U0001F600";
    QTest::newRow("one letter with its vowel mark") << QStringLiteral("بَ");
    QTest::newRow("empty") << "";
}

void TestQuickSearch::shortTextsCloseWithoutARequest()
{
    QFETCH(QString, text);
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("GET", "api/customers", hits(2, 2));
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    // Opens the list first, so that the short text has something to close.
    s.shell()->setSearchText("ab");
    QTRY_VERIFY(quick.isOpen());
    // In the empty row this starts a wait for "abc" that the cleared text must then call off. In
    // the other rows the text is set twice, and the second call changes nothing.
    s.shell()->setSearchText(text.isEmpty() ? QStringLiteral("abc") : text);
    s.shell()->setSearchText(text);
    // Checked without handling events: the list closes and loses its rows inside the call, not
    // after the quiet time.
    QVERIFY(!quick.isOpen());
    QVERIFY(quick.hits().isEmpty());
    fake::pastDelay(Delay);
    // The one request is the "ab" that opened the list; a wait that was not called off would make
    // it two.
    QCOMPARE(searches(s.server), 1);
}

void TestQuickSearch::staleReplyIsDropped()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    // The row counts tell the replies apart: one for "ab", four for "abc", two for anything else.
    // Only "abc" is slow.
    s.server.on("GET", "api/customers", [](const Request &r) {
        const QString q = r.query.queryItemValue("q");
        if (q == QLatin1String("ab"))
            return hits(1, 1);
        if (q == QLatin1String("abc"))
            return hits(4, 40, 300);
        return hits(2, 2);
    });
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    s.shell()->setSearchText("ab");
    QTRY_COMPARE(quick.hits().size(), 1);

    // A slow search for "abc"; meanwhile the open list keeps the old rows but names the new text.
    s.shell()->setSearchText("abc");
    // The request for "abc" must be at the server before the next text is typed. Otherwise the
    // quiet time would start over, "abc" would never be sent and no stale reply would exist.
    QTRY_COMPARE(searches(s.server), 2);
    QCOMPARE(quick.hits().size(), 1);
    QCOMPARE(quick.allResultsText(), QStringLiteral("كل نتائج «abc» في قائمة العملاء"));
    s.shell()->setSearchText("abcd");
    QTRY_COMPARE(quick.hits().size(), 2);
    fake::pastDelay(300);   // the slow answer for "abc" is due
    QCOMPARE(quick.hits().size(), 2);
    // The late reply carries a total of 40, so this also catches one that changes the count but
    // not the rows.
    QCOMPARE(quick.total(), 2);
}

void TestQuickSearch::failedSearchLeavesTheListAsItWas()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    // The replies are used in order: the first search gets three rows, the second a server error.
    s.server.on("GET", "api/customers", QList<Reply>{hits(3, 3), Reply::json(J(J::Object{}), 500)});
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    s.shell()->setSearchText("ab");
    QTRY_VERIFY(quick.isOpen());
    // Moves off row 0, so a highlight reset by the failed search would be noticed.
    quick.move(1);
    s.shell()->setSearchText("abc");
    QTRY_COMPARE(searches(s.server), 2);
    // The count above rises when the request arrives, before the client has the answer. This gives
    // the error time to come back, so the checks do not pass merely by being early.
    QTest::qWait(50);
    QVERIFY(quick.isOpen());
    QCOMPARE(quick.hits().size(), 3);
    QCOMPARE(quick.index(), 1);
    // A failed quick search stays silent: neither the shell nor the page below it shows an error.
    QVERIFY(!s.shell()->hasError());
    QVERIFY(!s.shell()->page()->hasError());
}

void TestQuickSearch::unusableRepliesOpenAnEmptyList()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    // First a bare number where an object is expected, then an object with a total but no items,
    // last a normal reply to show that the search still works afterwards.
    s.server.on("GET", "api/customers", QList<Reply>{Reply::json(J(5)), Reply::json(J(J::Object{{"total", J(9)}})),
                                                     hits(5, 1234)});
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    s.shell()->setSearchText("ab");
    QTRY_VERIFY(quick.isOpen());
    QVERIFY(quick.hits().isEmpty());
    // A reply that is not an object still opens the list, with no rows and a total of 0.
    QCOMPARE(quick.total(), 0);
    QCOMPARE(quick.header(), QString());
    s.shell()->setSearchText("abc");
    QTRY_COMPARE(quick.total(), 9);
    QVERIFY(quick.hits().isEmpty());
    QCOMPARE(quick.header(), QString());   // no "أفضل 0 من 9 نتيجة"
    s.shell()->setSearchText("abcd");
    QTRY_COMPARE(quick.hits().size(), 5);
    // The header gives the rows shown, then the server's total with its thousands grouped.
    QCOMPARE(quick.header(), QStringLiteral("أفضل 5 من 1,234 نتيجة"));
}

// A server that ignores the page size: five rows, whatever it sends.
void TestQuickSearch::keepsTheRowsAskedFor()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("GET", "api/customers", hits(3000, 143000));
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    s.shell()->setSearchText("ab");
    QTRY_VERIFY(quick.isOpen());
    QCOMPARE(quick.hits().size(), 5);
    QCOMPARE(quick.rows().size(), 5);
    QCOMPARE(quick.header(), QStringLiteral("أفضل 5 من 143,000 نتيجة"));
    // Seven steps down from row 0 over five rows wrap once and end on 7 - 5 = 2. Had the highlight
    // moved over all 3000 rows sent, it would stand on 7.
    for (int i = 0; i < 7; ++i)
        quick.move(+1);
    QCOMPARE(quick.index(), 2);
}

void TestQuickSearch::keysMoveAroundTheRows()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("GET", "api/customers", hits(3, 3));
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    quick.move(1);                                   // no rows: nothing
    QCOMPARE(quick.index(), 0);
    s.shell()->setSearchText("ab");
    QTRY_VERIFY(quick.isOpen());
    quick.move(-1);
    QCOMPARE(quick.index(), 2);                      // up on the first goes to the last
    quick.move(1);
    QCOMPARE(quick.index(), 0);                      // down on the last goes to the first
    // Hovering sets the highlight straight to the given row, with no stepping or wrapping.
    quick.hover(1);
    QCOMPARE(quick.index(), 1);
    // Closing also drops the rows and puts the highlight back on 0, so the next list starts from
    // the top.
    quick.close();
    QVERIFY(!quick.isOpen());
    QCOMPARE(quick.index(), 0);
    QVERIFY(quick.hits().isEmpty());
}

void TestQuickSearch::returnOpensTheHighlightedCustomer()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    ShellModel *shell = h.shell();
    QuickSearch &quick = shell->quick();
    quick.delayMs = Delay;
    shell->navigate("cust");
    // Kept to check that going back returns to this very page object and not to a fresh list.
    const auto list = shell->page();

    shell->setSearchText(QStringLiteral("أمين"));
    QTRY_VERIFY(quick.isOpen());
    // Picks the second row, so that opening the first one regardless would fail.
    quick.move(1);
    // Read before opening, because opening closes the list and closing drops its rows.
    const QString id = quick.hits().at(1).id();
    quick.openSelected();
    auto *file = dynamic_cast<CustomerFileModel *>(shell->page().get());
    QVERIFY(file);
    QCOMPARE(file->customerId, id);
    QCOMPARE(file->tab(), QStringLiteral("schedule"));
    // Opening a customer finishes the search, so the box is emptied, whereas showAll below leaves
    // the text where it is.
    QCOMPARE(shell->searchText(), QString());
    QVERIFY(!quick.isOpen());
    shell->back();
    QCOMPARE(shell->page(), list);

    // The action row opens the full list and keeps the text.
    shell->setSearchText(QStringLiteral(" أمين "));
    QTRY_VERIFY(quick.isOpen());
    quick.showAll();
    QCOMPARE(dynamic_cast<CustomersModel *>(shell->page().get())->query(), QStringLiteral("أمين"));
    QCOMPARE(shell->searchText(), QStringLiteral(" أمين "));
    QVERIFY(!quick.isOpen());
}

void TestQuickSearch::returnOnAnEmptyListOpensTheFullList()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("GET", "api/customers", hits(0, 0));
    QuickSearch &quick = s.shell()->quick();
    quick.delayMs = Delay;
    s.shell()->setSearchText("zz");
    QTRY_VERIFY(quick.isOpen());
    // With no row to highlight, the same key acts as the action row does and opens the full list
    // for the typed text.
    quick.openSelected();
    QCOMPARE(dynamic_cast<CustomersModel *>(s.shell()->page().get())->query(), QStringLiteral("zz"));
    QVERIFY(!quick.isOpen());
}

void TestQuickSearch::pendingSearchEndsWithItsShell()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("GET", "api/customers", hits(1, 1));
    // The sign-out request outlasts the quiet time by far, as on a slow network or a busy machine.
    s.server.on("POST", "api/auth/logout", Reply::empty().delayed(Delay * 20));
    s.shell()->quick().delayMs = Delay;
    s.shell()->setSearchText("ab");
    // Follows the text with no event handled in between, so the search is certain to be still
    // waiting when the sign-out starts.
    s.shell()->signOut();
    fake::pastDelay(Delay);   // the quiet time has run out, the sign-out still on its way
    // Waits until the shell is gone, so a search sent at any point of the sign-out would be in the
    // count below.
    QTRY_VERIFY(!s.h.app->shell());
    QCOMPARE(searches(s.server), 0);
}

// The column from is the start of the mark in the name, in UTF-16 units, or -1 for no mark. The
// marked part can be longer than the typed text: in the Arabic row four typed letters match six
// characters, vowel marks included, starting after the eight of the first word and a space.
void TestQuickSearch::marksTheTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("marked");
    QTest::newRow("first occurrence only") << "ab" << "xab ab" << 1 << "ab";
    QTest::newRow("letter case") << "AMINE" << "Amine Kaci" << 0 << "Amine";
    QTest::newRow("latin diacritics") << "helene" << "Hélène D" << 0 << "Hélène";
    QTest::newRow("arabic vowel marks") << "أمين" << "مُحَمَّد أَمِين" << 9 << "أَمِين";
    QTest::newRow("not present") << "zz" << "Ali" << -1 << "";
    QTest::newRow("markup is text") << "b<" << "a b<c" << 2 << "b<";
    // Only what the row shows of a long name is looked through: a hit past it has nothing to mark.
    QTest::newRow("past what is shown") << "zz" << QString(ShownText::most, u'a') + QStringLiteral("zz") << -1 << "";
}

void TestQuickSearch::marksTheTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, from);
    QFETCH(QString, marked);
    Signed s;
    QVERIFY(s.start(user({})));
    s.shell()->quick().delayMs = 1;
    s.shell()->setSearchText(typed);
    // Asked while the search is still pending: the mark comes from the typed text and the row
    // passed in, without any reply. It holds a start and a length.
    const auto mark = s.shell()->quick().mark(J(J::Object{{"fullName", J(name)}}));
    QCOMPARE(mark ? int(mark->first) : -1, from);
    QCOMPARE(mark ? name.mid(mark->first, mark->second) : QString(), marked);
    // Each row types at least two characters, so one search is due; it has to be over before the
    // server and the shell go away.
    QTRY_COMPARE(searches(s.server), typed.size() >= 2 ? 1 : 0);   // let the search end
}

// The line starts with the area, or with the employer when there is no area, never with both.
// Phone and account number follow, and an empty part leaves no separator behind.
void TestQuickSearch::secondLine_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("employer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("area first") << "القبة" << "سونلغاز" << "القبة · 0550 · A-1";
    QTest::newRow("employer without area") << "" << "سونلغاز" << "سونلغاز · 0550 · A-1";
    QTest::newRow("neither") << "" << "" << "0550 · A-1";
}

void TestQuickSearch::secondLine()
{
    QFETCH(QString, area);
    QFETCH(QString, employer);
    QFETCH(QString, expected);
    const J hit(J::Object{{"areaName", J(area)}, {"employerName", J(employer)}, {"phone", J("0550")}, {"accountNo", J("A-1")}});
    QCOMPARE(QuickSearch::sub(hit), expected);
    // A row with none of these fields gives an empty text rather than bare separators.
    QCOMPARE(QuickSearch::sub(J(J::Object{})), QString());
}

QTEST_GUILESS_MAIN(TestQuickSearch)
#include "tst_quicksearch.moc"
