// The advances and custody page's model over HTTP: busy from creation, its one path, what it
// derives from the reply (shop filter, shop names, people, the payroll month), the rows' texts
// (progress, badges, custody states), the return confirmation (its path, toast, reload, the
// right it needs, one at a time, refusals read back), failures, stale replies, the way to
// the requests desk on a chosen tab, and the sample server's summary and refusals.
#include "../app/Harness.h"
#include "AdvancesModel.h"
#include "Await.h"
#include "SampleServer.h"
#include "Bidi.h"
#include "Clock.h"
#include "RequestsDeskModel.h"

#include <QTest>

namespace {

using fake::Reply;

// The brace pairs go straight into a J::Object, so nested calls write a whole scripted reply the
// way its JSON reads.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// For texts that join words with figures or ids, such as an amount or a percentage: the expected
// literals are written in the form Bidi::bare leaves, so the shown text goes through it before it
// is compared.
QString bare(const QVariant &text)
{
    return Bidi::bare(text.toString());
}

// One advance row as the server sends it. The defaults agree with each other: 30,000 less 6,000
// deducted leaves 24,000, which at 6,000 a month is 4 months. A test that changes one figure
// through `more` must change the others itself if it needs them to agree.
J advance(const QString &id, const J &employeeId, const J &shop, std::initializer_list<std::pair<QString, J>> more = {})
{
    J::Object o{{"id", J(id)}, {"fullName", J(QStringLiteral("موظف ") + id)}, {"amount", J(30000)}, {"deducted", J(6000)},
                {"remaining", J(24000)}, {"monthly", J(6000)}, {"monthsLeft", J(4)}};
    // A null id leaves the key out of the row altogether, which is how sample() makes its advances
    // without an employee.
    if (!employeeId.isNull())
        o.insert(QStringLiteral("employeeId"), employeeId);
    // Unlike the employee id, the shop is written even when null, so the page meets an explicit
    // null as well as an empty text.
    o.insert(QStringLiteral("shopName"), shop);
    // Applied last, so a pair given in `more` takes the place of the default under the same key.
    for (const auto &[k, v] : more)
        o.insert(k, v);
    return J(o);
}

// One custody row. Its request id differs from its own id ("r c1" for "c1"), so a confirmation
// sent with the wrong one misses the scripted route; the space in it also makes the path need
// encoding.
J custodyItem(const QString &id, const QString &state, const J &shop, std::initializer_list<std::pair<QString, J>> more = {})
{
    J::Object o{{"id", J(id)}, {"requestId", J(QStringLiteral("r ") + id)}, {"fullName", J(QStringLiteral("عامل ") + id)},
                {"shopName", shop}, {"items", J("حاسوب محمول")}, {"value", J(85000)}, {"receivedOn", J("2026-11-03")},
                {"state", J(state)}};
    for (const auto &[k, v] : more)
        o.insert(k, v);
    return J(o);
}

// A whole reply around the given rows. The totals are fixed and not summed from the rows, so a
// tile that shows them proves it took the server's figure. deductThisMonth is sent as text on
// purpose: numbers may come that way and must still be read.
J summary(const J::Array &advances, const J::Array &custody, const J &month = J("2026-12"))
{
    return obj({{"advances", J(advances)}, {"custody", J(custody)}, {"openAdvances", J(137000)}, {"deductThisMonth", J("26500")},
                {"deductMonth", month}, {"custodyItems", J(2)}, {"custodyValue", J(97500)}, {"pendingReturns", J(1)}});
}

// Two shops and a row without one; two advances of one employee, two without an id.
J sample()
{
    // "البليدة" stands only in the custody list and "باب الزوار" only among the advances, so the
    // shop names come out complete only if both lists are gathered. No shop is named in c3, a4 and
    // a5.
    return summary({advance("a1", J("e1"), J("القبة")), advance("a2", J("e2"), J("باب الزوار")), advance("a3", J("e1"), J("القبة")),
                    advance("a4", J(), J()), advance("a5", J(), J(""))},
                   {custodyItem("c1", "return_pending", J("البليدة")), custodyItem("c2", "held", J("القبة")),
                    custodyItem("c3", "returned", J(), {{"returnedAt", J("2026-12-15T10:00:00Z")}})});
}

// Holds both of the rights that allow a confirmation; confirmNeedsTheRight() tries each of them
// alone.
const QStringList manager{QStringLiteral("employees.view"), QStringLiteral("requests.approve"), QStringLiteral("advances.manage")};

// A signed-in shell and one advances page on it. The first request leaves when the model is made,
// so a test scripts its routes on server() before open().
struct Page
{
    // Declared before the model, so it is destroyed after it: the page goes while its shell and
    // server still stand.
    Signed s;
    std::shared_ptr<AdvancesModel> m;
    fake::FakeServer &server() { return s.server; }

    // Signs in, makes the page and waits for its first load. False means the sign-in failed or the
    // page was still busy after 5 seconds; a load that ended in an error still gives true, so
    // tests look at the error themselves.
    bool open(const QStringList &rights = manager)
    {
        if (!s.start(user(rights)))
            return false;
        // The sign-in's own requests are dropped from the log, so later counts are the page's
        // alone.
        s.server.clearLog();
        m = PageModel::make<AdvancesModel>(s.shell());
        return settled();
    }
    // Runs the event loop until the model is idle. It returns at once if the model is idle
    // already, so call it after the step that makes it busy.
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

// Gives the rows' ids, not their names, in list order, so one comparison checks which rows are
// there and how they are sorted.
QStringList names(const J::Array &rows)
{
    QStringList out;
    for (const J &r : rows)
        out.append(r.id());
    return out;
}

} // namespace

// Each test scripts its own server through a Page, or uses the sample server, so the pinned clock
// is all that the tests share.
class TestAdvances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every case starts at the
    // same moment of December 2026, whatever the day the tests run.
    void init() { pin = std::make_unique<Clock::Pin>(QDateTime(QDate(2026, 12, 17), QTime(9, 30), Qt::LocalTime)); }
    // Runs after a failed test too, so a pin never outlives its case.
    void cleanup() { pin.reset(); }

    void loadsOnceAndDerives();
    void monthName_data();
    void monthName();
    void advanceRows_data();
    void advanceRows();
    void custodyRows();
    void confirmation();
    void confirmationRefused_data();
    void confirmationRefused();
    void confirmNeedsTheRight();
    void failures();
    void staleReplyDropped();
    void toTheDesk();
    void sampleServer();

private:
    // Kept in a member because the pin must last beyond init(), through the whole test.
    std::unique_ptr<Clock::Pin> pin;
};

// Takes the steps of open() one by one, because it must look at the model between its creation and
// the first reply.
void TestAdvances::loadsOnceAndDerives()
{
    Page p;
    // The delay leaves time to check the empty state below before the reply can change it.
    p.server().on("GET", "api/requests/advances", Reply::json(sample()).delayed(150));
    QVERIFY(p.s.start(user(manager)));
    p.server().clearLog();
    p.m = PageModel::make<AdvancesModel>(p.s.shell());
    // Busy from creation; before the reply nothing is derived and the tiles show zeros.
    QVERIFY(p.m->isBusy());
    QVERIFY(p.m->advances().isEmpty() && p.m->custody().isEmpty() && p.m->shopNames().isEmpty());
    QCOMPARE(p.m->people(), 0);
    QCOMPARE(p.m->deductMonthName(), QString());
    // "…" stands for a list still loading; once a load has ended, an empty list gets a sentence
    // instead.
    QCOMPARE(p.m->advancesNote(), QStringLiteral("…"));
    // The tiles are there before any data, so the view can lay them out at once.
    const QVariantList empty = p.m->tiles();
    QCOMPARE(empty[0].toMap()[QStringLiteral("value")].toString(), QStringLiteral("0.00"));
    QCOMPARE(bare(empty[0].toMap()[QStringLiteral("sub")]), QStringLiteral("عند 0 موظفين"));
    // The label ends in a space because the month's name, still empty, is joined on after it.
    QCOMPARE(empty[1].toMap()[QStringLiteral("label")].toString(), QStringLiteral("يُخصم من رواتب "));
    QCOMPARE(empty[2].toMap()[QStringLiteral("value")].toString(), QStringLiteral("0"));
    QCOMPARE(bare(empty[2].toMap()[QStringLiteral("sub")]), QStringLiteral("قيمتها 0.00 DA"));
    QCOMPARE(empty[3].toMap()[QStringLiteral("value")].toString(), QStringLiteral("0"));
    QVERIFY(p.settled());

    QCOMPARE(p.server().requests("GET", "api/requests/advances").size(), 1);
    // The raw target carries no query: the shop filter is the page's own work and the server never
    // hears of it.
    QCOMPARE(QString::fromUtf8(p.server().requests("GET", "api/requests/advances").first().rawTarget), QStringLiteral("/api/requests/advances"));
    // Every row in the server's order; each shop once, sorted; a missing, null or empty shop adds none.
    QCOMPARE(names(p.m->advances()), (QStringList{"a1", "a2", "a3", "a4", "a5"}));
    QCOMPARE(names(p.m->custody()), (QStringList{"c1", "c2", "c3"}));
    QCOMPARE(p.m->shopNames(), (QStringList{"البليدة", "القبة", "باب الزوار"}));
    // Three shops and, ahead of them, the entry for all shops.
    QCOMPARE(p.m->shopOptions().size(), 4);
    QCOMPARE(p.m->shopOptions().first().toList().value(1).toString(), QStringLiteral("كل المحلات"));
    // e1 twice counts once; the two without an id count together as one.
    QCOMPARE(p.m->people(), 3);
    QCOMPARE(p.m->deductMonthName(), QStringLiteral("ديسمبر"));
    const QVariantList tiles = p.m->tiles();
    // The server's total, not a sum: the five rows have 24,000 left each, which would make
    // 120,000.
    QCOMPARE(tiles[0].toMap()[QStringLiteral("value")].toString(), QStringLiteral("137,000.00"));
    QCOMPARE(bare(tiles[0].toMap()[QStringLiteral("sub")]), QStringLiteral("عند 3 موظفين"));
    // Sent as the text "26500" and still shown as an amount.
    QCOMPARE(tiles[1].toMap()[QStringLiteral("value")].toString(), QStringLiteral("26,500.00"));
    QCOMPARE(tiles[1].toMap()[QStringLiteral("label")].toString(), QStringLiteral("يُخصم من رواتب ديسمبر"));
    // The reply's custodyValue again; three items at 85,000 would give 255,000.
    QCOMPARE(bare(tiles[2].toMap()[QStringLiteral("sub")]), QStringLiteral("قيمتها 97,500.00 DA"));
    QCOMPARE(tiles[3].toMap()[QStringLiteral("value")].toString(), QStringLiteral("1"));

    // A shop narrows both lists, exactly by name; the tiles and the people stay; no request.
    p.m->setShop(QStringLiteral("القبة"));
    // a4 and a5 have no shop, so they show only while no shop is chosen.
    QCOMPARE(names(p.m->advances()), (QStringList{"a1", "a3"}));
    QCOMPARE(names(p.m->custody()), QStringList{"c2"});
    QCOMPARE(p.m->people(), 3);
    // The tiles speak for the whole reply, so the list from before the choice must still be equal.
    QCOMPARE(p.m->tiles(), tiles);
    p.m->setShop(QStringLiteral("البليدة"));
    QVERIFY(p.m->advances().isEmpty());
    // The note follows the filtered list: this shop has a custody item but no advance, so one note
    // has its sentence and the other stays empty.
    QCOMPARE(p.m->advancesNote(), QStringLiteral("لا توجد سلف قائمة"));
    QCOMPARE(p.m->custodyNote(), QString());
    QCOMPARE(p.server().requests("GET", "api/requests/advances").size(), 1);
    // A reload keeps the chosen shop.
    p.m->load();
    QVERIFY(p.settled());
    QCOMPARE(p.m->shop(), QStringLiteral("البليدة"));

    // One shop or none: no choice is offered; one employee is "موظف".
    Page q;
    q.server().on("GET", "api/requests/advances",
                  Reply::json(summary({advance("a1", J("e1"), J("القبة"))}, {custodyItem("c1", "held", J("القبة"))})));
    QVERIFY(q.open());
    QCOMPARE(q.m->shopNames(), QStringList{"القبة"});
    // With a single shop, choosing it would show the same rows as choosing all of them.
    QVERIFY(q.m->shopOptions().isEmpty());
    QCOMPARE(bare(q.m->tiles()[0].toMap()[QStringLiteral("sub")]), QStringLiteral("عند 1 موظف"));
}

// The text is cut at "-", empty pieces are dropped and exactly two pieces must remain, or the name
// is empty. The second is held within 1 to 12: 13 gives December, 00 gives January, and a piece
// that is no number gives January too. "2025--04" leaves 2025 and 04 and so passes, while a whole
// date has three pieces and gives nothing.
void TestAdvances::monthName_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("name");
    QTest::newRow("2025-04") << "2025-04" << "أفريل";
    QTest::newRow("one digit") << "2025-4" << "أفريل";
    QTest::newRow("month 00") << "2025-00" << "جانفي";
    QTest::newRow("month 13") << "2025-13" << "ديسمبر";
    QTest::newRow("not a number") << "2025-ab" << "جانفي";
    QTest::newRow("empty piece dropped") << "2025--04" << "أفريل";
    QTest::newRow("a whole date") << "2025-04-01" << "";
    QTest::newRow("a bare year") << "2025" << "";
    QTest::newRow("empty") << "" << "";
}

void TestAdvances::monthName()
{
    QFETCH(QString, month);
    // QTEST compares with the "name" column of the current data row.
    QTEST(AdvancesModel::monthName(month), "name");
}

// The bar is deducted × 100 / amount and may pass 100; the percentage is that value rounded,
// halves upwards. The badge depends on monthsLeft alone: 1 or less is the last instalment,
// anything more is an automatic deduction.
void TestAdvances::advanceRows_data()
{
    QTest::addColumn<J>("amount");
    QTest::addColumn<J>("deducted");
    QTest::addColumn<J>("monthsLeft");
    QTest::addColumn<double>("bar");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("badgeText");
    const QString last = QStringLiteral("آخر قسط في ديسمبر");
    const QString auto_ = QStringLiteral("يُخصم تلقائياً من راتب ديسمبر");
    // No amount gives a bar of 0, whatever was deducted, since there is nothing to divide by.
    QTest::newRow("no amount") << J(0) << J(5000) << J(3) << 0.0 << "0%" << "blue" << auto_;
    QTest::newRow("amount missing") << J() << J(5000) << J(3) << 0.0 << "0%" << "blue" << auto_;
    // 6,000 × 100 / 48,000 = 12.5: the bar keeps the half, the text rounds it up.
    QTest::newRow("12.5 shows 13") << J(48000) << J(6000) << J(7) << 12.5 << "13%" << "blue" << auto_;
    // 23,000 / 40,000 × 100 in doubles is 57.4999…: the percentage is worked out as 57.5.
    QTest::newRow("57.5 shows 58") << J(40000) << J(23000) << J(2) << 57.5 << "58%" << "blue" << auto_;
    // 12,500 of 10,000 is shown as it is, not cut at 100.
    QTest::newRow("past the amount") << J(10000) << J(12500) << J(1) << 125.0 << "125%" << "Regular" << last;
    QTest::newRow("last month") << J(30000) << J(25000) << J(1) << (25000.0 * 100 / 30000) << "83%" << "Regular" << last;
    QTest::newRow("none left") << J(30000) << J(30000) << J(0) << 100.0 << "100%" << "Regular" << last;
    // The same figures as texts must give the same row: 15,000 of 30,000 is 50%, and "2" months
    // left is not the last.
    QTest::newRow("numeric texts") << J("30000") << J("15000") << J("2") << 50.0 << "50%" << "blue" << auto_;
}

void TestAdvances::advanceRows()
{
    QFETCH(J, amount);
    QFETCH(J, deducted);
    QFETCH(J, monthsLeft);
    QFETCH(double, bar);
    QFETCH(QString, percent);
    Page p;
    p.server().on("GET", "api/requests/advances",
                  Reply::json(summary({advance("a", J("e"), J("القبة"), {{"amount", amount}, {"deducted", deducted}, {"monthsLeft", monthsLeft}})}, {})));
    QVERIFY(p.open());
    // value(0) gives an empty map if no row was made, so the test fails on a comparison instead of
    // reading past the list.
    const QVariantMap row = p.m->advanceRows().value(0).toMap();
    // qFuzzyCompare measures relative to its operands and does not work against 0; adding 1 to
    // both sides lets the rows with an empty bar be compared too.
    QVERIFY(qFuzzyCompare(row[QStringLiteral("bar")].toDouble() + 1, bar + 1));
    QCOMPARE(bare(row[QStringLiteral("percent")]), percent);
    QTEST(row[QStringLiteral("badge")].toString(), "badge");
    QTEST(row[QStringLiteral("badgeText")].toString(), "badgeText");
    QCOMPARE(row[QStringLiteral("name")].toString(), QStringLiteral("موظف a"));
    QCOMPARE(row[QStringLiteral("shop")].toString(), QStringLiteral("القبة"));
    // Taken from the reply and not worked out as amount less deducted, so it is the same in every
    // data row.
    QCOMPARE(bare(row[QStringLiteral("remaining")]), QStringLiteral("24,000.00 DA"));
}

void TestAdvances::custodyRows()
{
    Page p;
    // One row for each state, one with an unknown state, and empty, null or unreadable values
    // spread among them. The month "2026" has only one piece, so it gives no name.
    p.server().on("GET", "api/requests/advances",
                  Reply::json(summary({}, {custodyItem("c1", "return_pending", J("البليدة")),
                                           custodyItem("c2", "held", J(), {{"value", J()}, {"receivedOn", J("soon")}}),
                                           custodyItem("c3", "returned", J(""), {{"returnedAt", J("2026-12-15T23:30:00Z")}}),
                                           custodyItem("c4", "returned", J("القبة"), {{"returnedAt", J("")}, {"receivedOn", J()}}),
                                           custodyItem("c5", "lost", J("القبة"), {{"value", J("")}})}, J("2026"))));
    QVERIFY(p.open());
    const QVariantList rows = p.m->custodyRows();
    // Checked before the rows are read by index below.
    QCOMPARE(rows.size(), 5);
    const auto at = [&](int i, const char *key) { return rows[i].toMap()[QString::fromLatin1(key)]; };
    // Waiting for confirmation: tinted, with the button for a user who may confirm.
    QCOMPARE(at(0, "badge").toString(), QStringLiteral("Pending"));
    QCOMPARE(at(0, "badgeText").toString(), QStringLiteral("طلب إرجاع بانتظار تأكيد"));
    QVERIFY(at(0, "pending").toBool() && at(0, "confirm").toBool() && !at(0, "faded").toBool());
    QCOMPARE(bare(at(0, "value")), QStringLiteral("85,000.00 DA"));
    QCOMPARE(at(0, "receivedOn").toString(), QStringLiteral("03/11/2026"));
    // Held: blue; no value or date shows "—".
    QCOMPARE(at(1, "badge").toString(), QStringLiteral("blue"));
    QCOMPARE(at(1, "badgeText").toString(), QStringLiteral("عنده"));
    // c2's value is null and c5's is an empty text; both must show the dash and not a zero amount.
    QCOMPARE(at(1, "value").toString(), QStringLiteral("—"));
    QCOMPARE(at(1, "receivedOn").toString(), QStringLiteral("—"));
    QVERIFY(!at(1, "pending").toBool() && !at(1, "confirm").toBool());
    QCOMPARE(at(1, "shop").toString(), QString());
    // Returned: green with the day it came back (local time, dd/MM), the receipt date faded.
    QCOMPARE(at(2, "badge").toString(), QStringLiteral("Regular"));
    // The expected day is worked out in the machine's own zone, so the test holds anywhere: 23:30
    // UTC on the 15th is already 16/12 one hour to the east.
    QCOMPARE(bare(at(2, "badgeText")),
             QStringLiteral("أُرجعت ") + QDateTime(QDate(2026, 12, 15), QTime(23, 30), Qt::UTC).toLocalTime().toString(QStringLiteral("dd/MM")));
    QVERIFY(at(2, "faded").toBool() && !at(2, "confirm").toBool());
    // The item stays returned when its return date is empty; only the day is replaced.
    QCOMPARE(bare(at(3, "badgeText")), QStringLiteral("أُرجعت —"));
    QCOMPARE(at(3, "receivedOn").toString(), QStringLiteral("—"));
    // Any other state is held; an empty value text shows "—".
    QCOMPARE(at(4, "badge").toString(), QStringLiteral("blue"));
    QCOMPARE(at(4, "value").toString(), QStringLiteral("—"));
    // Without a valid month the advance badges end after their fixed words.
    QCOMPARE(p.m->deductMonthName(), QString());
}

// Follows one confirmation from the click to the reloaded list. The two scripted replies to the
// same path differ, so the state at the end shows which of them the page holds.
void TestAdvances::confirmation()
{
    Page p;
    const J before = sample();
    const J after = summary({}, {custodyItem("c1", "returned", J("البليدة"), {{"returnedAt", J("2026-12-17T08:30:00Z")}})});
    p.server().on("GET", "api/requests/advances", QList<Reply>{Reply::json(before), Reply::json(after)});
    // The route is named with its plain space. The delay keeps the first confirmation under way
    // while the second click comes.
    p.server().on("POST", "api/requests/r c1/return/confirm", Reply::json(obj({{"id", J("r c1")}})).delayed(100));
    QVERIFY(p.open());
    // A double click sends one confirmation; a row that waits for none sends nothing.
    p.m->confirmRow(QStringLiteral("c2"));
    // c2 is held, not waiting for a return, so the call ends without making the page busy.
    QVERIFY(!p.m->isBusy());
    p.m->confirmRow(QStringLiteral("c1"));
    p.m->confirmRow(QStringLiteral("c1"));
    QVERIFY(p.m->isBusy());
    QVERIFY(p.settled());
    QVERIFY2(!p.m->hasError(), qPrintable(p.m->errorText()));
    const auto posts = p.server().requests("POST", "api/requests/r c1/return/confirm");
    QCOMPARE(posts.size(), 1);
    // The space in the request id must reach the server as %20.
    QCOMPARE(QString::fromUtf8(posts.first().rawTarget), QStringLiteral("/api/requests/r%20c1/return/confirm"));
    // The toast names the person on the confirmed row, although the reply to the confirmation
    // carries only an id.
    QCOMPARE(bare(p.m->toastText()), QStringLiteral("أُكّد استلام العهدة من عامل c1"));
    // Reloaded: the whole summary is the new one.
    QCOMPARE(p.server().requests("GET", "api/requests/advances").size(), 2);
    QCOMPARE(p.m->custody().first()["state"].str(), QStringLiteral("returned"));
    // The new summary has no advances, so rows from the first one would show that the two had been
    // mixed.
    QVERIFY(p.m->advances().isEmpty());
}

// readBack is the item's state in the summary that the page fetches after the refusal; it decides
// whether the refusal counts.
void TestAdvances::confirmationRefused_data()
{
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<bool>("done");
    // Refused, and the server still has the item waiting: the refusal stands, no toast, no reload.
    QTest::newRow("still waiting") << "return_pending" << false;
    // Refused because an earlier try, whose reply was lost, confirmed it: done after all.
    QTest::newRow("already returned") << "returned" << true;
}

// After a refusal the page asks for the summary again and looks at the item's state. Still waiting
// means the server's message is shown; returned means the confirmation is treated as made, with
// its toast and a reload.
void TestAdvances::confirmationRefused()
{
    QFETCH(QString, readBack);
    QFETCH(bool, done);
    Page p;
    const J readAgain = summary({}, {custodyItem("c1", readBack, J("البليدة"))});
    // Up to three replies are used: the first load, the reading back, and the reload that follows
    // only when the item turns out to be returned.
    p.server().on("GET", "api/requests/advances", QList<Reply>{Reply::json(sample()), Reply::json(readAgain), Reply::json(readAgain)});
    p.server().on("POST", "api/requests/r c1/return/confirm",
                  Reply::json(obj({{"message", J("لا إرجاع بانتظار التأكيد لهذه العهدة.")}}), 409));
    QVERIFY(p.open());
    // confirm() takes the row itself, where confirmRow() takes its id; c1 comes first in the
    // sample.
    p.m->confirm(p.m->custody().first());
    QVERIFY(p.settled());
    // With the toast check below: exactly one of the two appears, never both or neither.
    QCOMPARE(p.m->hasError(), !done);
    QCOMPARE(p.m->toast().has_value(), done);
    if (!done) {
        QCOMPARE(p.m->errorText(), QStringLiteral("لا إرجاع بانتظار التأكيد لهذه العهدة."));
        // Read back once; the list held is still the first reply.
        QCOMPARE(p.server().requests("GET", "api/requests/advances").size(), 2);
        // The summary read back holds one item, so three show that it was used for the check alone
        // and not put in place of the list.
        QCOMPARE(p.m->custody().size(), 3);
    } else {
        // First load, reading back, reload.
        QCOMPARE(p.server().requests("GET", "api/requests/advances").size(), 3);
        QCOMPARE(p.m->custody().first()["state"].str(), QStringLiteral("returned"));
    }
}

// The right is checked in the model as well as for the button, so a direct call to confirm() is
// stopped too.
void TestAdvances::confirmNeedsTheRight()
{
    // A user the menu would not offer the page (here, by a link kept from elsewhere) sees no
    // button and confirms nothing.
    Page p;
    p.server().on("GET", "api/requests/advances", Reply::json(sample()));
    // Scripted although it must not be called, so a confirmation that slipped through would
    // succeed and be counted.
    p.server().on("POST", "api/requests/r c1/return/confirm", Reply::json(obj({{"id", J("r c1")}})));
    QVERIFY(p.open({QStringLiteral("employees.view")}));
    QVERIFY(!p.m->canConfirm());
    QVERIFY(!p.m->custodyRows().first().toMap()[QStringLiteral("confirm")].toBool());
    p.m->confirm(p.m->custody().first());
    // Idle straight after the call: nothing was started, not even a reload.
    QVERIFY(!p.m->isBusy());
    QCOMPARE(p.server().count("POST", "api/requests/r c1/return/confirm"), 0);
    // Either right is enough.
    for (const QString &right : {QStringLiteral("advances.manage"), QStringLiteral("requests.approve")}) {
        Page q;
        q.server().on("GET", "api/requests/advances", Reply::json(sample()));
        QVERIFY(q.open({right}));
        QVERIFY(q.m->canConfirm());
        QVERIFY(q.m->custodyRows().first().toMap()[QStringLiteral("confirm")].toBool());
    }
}

// Two loads fail here, one with nothing yet to show and one after a confirmation; an error must
// neither invent data nor wipe what is held.
void TestAdvances::failures()
{
    // A failed first load: the error, nothing derived, the empty notes.
    {
        Page p;
        p.server().on("GET", "api/requests/advances", Reply::json(obj({{"message", J("تعذّر تحميل السلف.")}}), 500));
        // open() succeeds because it waits only for the page to be idle, not for a good reply.
        QVERIFY(p.open());
        QCOMPARE(p.m->errorText(), QStringLiteral("تعذّر تحميل السلف."));
        QVERIFY(!p.m->data());
        // A failed load ends the "…" as well, so the note does not claim that loading goes on.
        QCOMPARE(p.m->advancesNote(), QStringLiteral("لا توجد سلف قائمة"));
        QCOMPARE(p.m->custodyNote(), QStringLiteral("لا توجد عُهد عند الموظفين"));
    }
    // The confirmation made, its reload failed: the toast and the error together, the old list kept.
    {
        Page p;
        // The first load gets the sample, and the reload after the confirmation gets the 503.
        p.server().on("GET", "api/requests/advances",
                      QList<Reply>{Reply::json(sample()), Reply::json(obj({{"message", J("الخادم مشغول.")}}), 503)});
        p.server().on("POST", "api/requests/r c1/return/confirm", Reply::json(obj({{"id", J("r c1")}})));
        QVERIFY(p.open());
        p.m->confirmRow(QStringLiteral("c1"));
        QVERIFY(p.settled());
        QVERIFY(p.m->toast().has_value());
        QCOMPARE(p.m->errorText(), QStringLiteral("الخادم مشغول."));
        // Still the three rows of the first load, c1 among them.
        QCOMPARE(p.m->custody().size(), 3);
    }
}

// Only the latest load may set the data, whatever the order in which replies arrive.
void TestAdvances::staleReplyDropped()
{
    Page p;
    const J old = summary({advance("old", J("e1"), J("القبة"))}, {});
    const J fresh = summary({advance("new", J("e1"), J("القبة"))}, {});
    // The request made at creation gets the slow reply and the one from load() the quick one, so
    // the replies come back in the opposite order.
    p.server().on("GET", "api/requests/advances", QList<Reply>{Reply::json(old).delayed(300), Reply::json(fresh)});
    QVERIFY(p.s.start(user(manager)));
    p.m = PageModel::make<AdvancesModel>(p.s.shell());
    // Called without waiting, so that both requests are under way together.
    p.m->load();
    QVERIFY(p.settled());
    QCOMPARE(names(p.m->advances()), QStringList{"new"});
    // The older reply, come last, changed nothing.
    QCOMPARE(p.server().requests("GET", "api/requests/advances").size(), 2);
    QTest::qWait(50);
    QCOMPARE(names(p.m->advances()), QStringList{"new"});
}

void TestAdvances::toTheDesk()
{
    // The item's id is the name of the tab it was scripted for, so the ids in the list tell which
    // reply the desk is showing.
    const auto desk = [](const QString &status) {
        return obj({{"items", J(J::Array{obj({{"id", J(status)}, {"type", J("leave")}, {"status", J("Pending")}})})}});
    };
    // "pending": a new desk opens on its first tab, then switches; its first load, come last,
    // must not stand under the tab chosen.
    {
        Page p;
        p.server().on("GET", "api/requests/advances", Reply::json(sample()));
        // The desk's first load is answered after 300 ms, the load of the chosen tab at once.
        p.server().on("GET", "api/requests/desk", QList<Reply>{Reply::json(desk("mine")).delayed(300), Reply::json(desk("pending"))});
        QVERIFY(p.open());
        // A weak pointer, so that watching the page does not keep it alive.
        std::weak_ptr<AdvancesModel> page = p.m;
        p.s.shell()->show(p.m, QStringLiteral("advances"));
        // The test gives up its own hold, which leaves the shell to decide how long the page
        // lives; going to the desk must then release it.
        p.m.reset();
        qobject_cast<AdvancesModel *>(p.s.shell()->page().get())->status(QStringLiteral("pending"));
        QVERIFY(page.expired());
        auto *m = qobject_cast<RequestsDeskModel *>(p.s.shell()->page().get());
        QVERIFY(m);
        QCOMPARE(p.s.shell()->activeKey(), QStringLiteral("req"));
        QCOMPARE(m->status(), QStringLiteral("pending"));
        QTRY_VERIFY(!m->isBusy());
        QCOMPARE(p.server().requests("GET", "api/requests/desk").size(), 2);
        // Longer than the 300 ms delay, so the late first reply has had its time to arrive before
        // the list is looked at.
        QTest::qWait(350);
        QCOMPARE(m->status(), QStringLiteral("pending"));
        QCOMPARE(names(m->items()), QStringList{"pending"});
    }
    // "mine" is the desk's own first tab: no second load.
    {
        Page p;
        p.server().on("GET", "api/requests/advances", Reply::json(sample()));
        p.server().on("GET", "api/requests/desk", Reply::json(desk("mine")));
        QVERIFY(p.open());
        // This page was never shown in the shell, and the test still holds it; the way to the desk
        // works the same.
        p.m->status(QStringLiteral("mine"));
        auto *m = qobject_cast<RequestsDeskModel *>(p.s.shell()->page().get());
        QVERIFY(m);
        QTRY_VERIFY(!m->isBusy());
        QCOMPARE(m->status(), QStringLiteral("mine"));
        QCOMPARE(p.server().requests("GET", "api/requests/desk").size(), 1);
    }
}

// Checks the sample server itself, without a page: that its figures agree with its rows, and what
// each of three accounts may see.
void TestAdvances::sampleServer()
{
    SampleServer server;
    QVERIFY(server.listen());
    // Gives a signed-in client for a sample account, or null when the login fails, which the check
    // after each call catches.
    const auto as = [&](const char *name) {
        auto api = API::create(server.baseUrl());
        const QString user = QString::fromLatin1(name);
        return fake::await(api->login(user, user + QStringLiteral("123"), std::nullopt)).ok() ? api : nullptr;
    };
    // The whole company: totals that agree with the rows, a ten-month plan, every custody state.
    auto admin = as("admin");
    QVERIFY(admin);
    const J all = *fake::await(admin->get(QStringLiteral("api/requests/advances"))).value;
    double open = 0;
    QStringList months, states;
    for (const J &a : all["advances"].arr()) {
        open += a["remaining"].num();
        months << QString::number(a["monthsLeft"].integer());
    }
    for (const J &c : all["custody"].arr())
        states << c["state"].str();
    // The total must equal the sum of what is left on the rows; the server's figure is not taken
    // on its word.
    QCOMPARE(all["openAdvances"].num(), open);
    QVERIFY(months.contains(QStringLiteral("10")) && months.contains(QStringLiteral("1")));
    // Three items and, below, three different states among them: each state occurs exactly once,
    // which is why one pending return is expected.
    QCOMPARE(states.size(), 3);
    for (const char *state : {"return_pending", "returned", "held"})
        QVERIFY2(states.contains(QString::fromLatin1(state)), state);
    QCOMPARE(all["pendingReturns"].integer(), 1);
    QVERIFY(!AdvancesModel::monthName(all["deductMonth"].str()).isEmpty());
    // A shop's manager sees that shop only.
    auto manager = as("manager");
    QVERIFY(manager);
    const J own = *fake::await(manager->get(QStringLiteral("api/requests/advances"))).value;
    // Without this, the loop below would pass on an empty reply.
    QVERIFY(!own["custody"].arr().isEmpty());
    for (const char *key : {"advances", "custody"})
        for (const J &row : own[key].arr())
            QCOMPARE(row["shopName"].str(), QStringLiteral("البليدة"));
    // Without either right the summary and the confirmation are refused.
    auto seller = as("seller");
    QVERIFY(seller);
    // The id is taken from the admin's summary because the seller may not read one. A real waiting
    // request makes the 403 below speak of the missing right and not of an unknown item.
    QString pending;
    for (const J &c : all["custody"].arr())
        if (c["state"].str() == QLatin1String("return_pending"))
            pending = c["requestId"].str();
    const auto read = fake::await(seller->get(QStringLiteral("api/requests/advances")));
    QVERIFY(read.error && read.error->status == 403);
    const auto confirmed = fake::await(seller->post(QStringLiteral("api/requests/") + pending + QStringLiteral("/return/confirm")));
    QVERIFY(confirmed.error && confirmed.error->status == 403);
    const J after = *fake::await(admin->get(QStringLiteral("api/requests/advances"))).value;
    // Still one return waiting, as before: the refused confirmation changed nothing.
    QCOMPARE(after["pendingReturns"].integer(), 1);
}

// The class is declared in this .cpp with Q_OBJECT, so its generated moc code is included after
// it, at the end.
QTEST_MAIN(TestAdvances)
#include "tst_advances.moc"
