// The stock page's model over HTTP: the list path for each filter, the search pause, the
// filters that wait for a first reply, how a reply is read, the figures, and the units of a
// picked item, with stale replies of both kinds dropped.
#include "Bidi.h"
#include "../app/Harness.h"
#include "StockModel.h"
#include "StockRecords.h"

#include <QTest>

namespace {

// Builds a JSON object from name and value pairs, so a test body can be nested inline: an object
// may hold arrays of further obj() calls.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Without a name the id doubles as the name, which is why a row picked as "i2" is later expected
// to have the name "i2" too.
J item(const QString &id, const QString &name = {})
{
    return obj({{"itemId", J(id)}, {"name", J(name.isEmpty() ? id : name)}});
}

// A full reply body whose totalItems follows the items passed in, whatever the page:
// reply({item("i1")}, 3) claims page 3 with a total of 1. Some figures are numbers and others are
// strings, such as lowCount 3 beside inTransit "7".
J reply(J::Array items = {item("i1"), item("i2")}, qint64 page = 1)
{
    return obj({{"items", J(items)},
                {"totalItems", J(qint64(items.size()))},
                {"page", J(page)},
                {"warehouses", J(J::Array{obj({{"id", J("w1")}, {"shopName", J("باب الزوار")}}),
                                          obj({{"id", J("w2")}, {"shopName", J("القبة")}})})},
                {"categories", J(J::Array{J("تلفزيونات"), J("ثلاجات")})},
                {"totalUnits", J(1234)},
                {"totalValue", J(12345678)},
                {"lowCount", J(3)},
                {"inTransit", J("7")},
                {"reserved", J("2")}});
}

// The id is derived from the serial, so unit("A", "InStock") has the id "u-A".
J unit(const QString &serial, const QString &status)
{
    return obj({{"id", J("u-" + serial)}, {"serial", J(serial)}, {"status", J(status)}});
}

// A signed-in shell with its fake server, and the stock model under test. The order of the members
// matters: m is declared last and so destroyed first, which lets go of the model while the harness
// it was made from still exists.
struct Page
{
    Signed s;
    std::shared_ptr<StockModel> m;

    // Signs in, sets the reply for the list and makes the model, which sends its first request
    // without being asked. The reply has to be in place before the model exists. True means that
    // the loading ended, not that it succeeded: a 500 reply also returns true, and the caller
    // checks hasError(). If signing in fails, m stays null.
    bool open(fake::Reply first = fake::Reply::json(reply()))
    {
        if (!s.start(user({"inventory.manage"})))
            return false;
        s.server.on("GET", "api/stock", first);
        m = PageModel::make<StockModel>(s.shell());
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    // The request made while opening is counted, so after open() the size is 1 and the first
    // reload brings it to 2.
    QList<fake::Request> sent() const { return s.server.requests("GET", "api/stock"); }
    // The target is kept as it was sent, so the percent encoding is compared byte for byte. It is
    // empty when nothing was sent.
    QByteArray last() const { return sent().isEmpty() ? QByteArray() : sent().last().rawTarget; }
    QList<fake::Request> unitsSent() const { return s.server.requests("GET", "api/stock/units"); }
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

} // namespace

// Each test that needs a model builds its own Page, so no requests, filters or selection pass from
// one test to the next.
class TestStock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The pause is a static of the
    // model, shortened here before a model is made so that the search tests wait milliseconds.
    void init() { StockModel::searchDelayMs = 40; }
    void listPath_data();
    void listPath();
    void typingReloadsOnceFromPageOne();
    void filtersWaitForTheFirstReply();
    void readingTheReply_data();
    void readingTheReply();
    // A reply whose figures are all past any count: the pager stays on the page asked for.
    void unknownTotalKeepsTheAskedPage();
    void listsComeFromTheFirstReplyOnly();
    void staleListReplyIsDropped();
    void units_data();
    void units();
    void selectionSurvivesReloads();
    void laterPickWins();
    void rowsAsShown();
};

// What the user changed, in order, and the request it ends with.
void TestStock::listPath_data()
{
    // In the expected paths q, category and level are present even when empty, while warehouseId
    // appears only once a warehouse is chosen, and then comes first.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("fresh page") << QStringList{} << QByteArray("/api/stock?q=&category=&level=&page=1&pageSize=20");
    QTest::newRow("search trimmed, inner space encoded")
        << QStringList{"query:  tv 55 "} << QByteArray("/api/stock?q=tv%2055&category=&level=&page=1&pageSize=20");
    QTest::newRow("low only") << QStringList{"low"} << QByteArray("/api/stock?q=&category=&level=low&page=1&pageSize=20");
    QTest::newRow("warehouse first") << QStringList{"warehouse:w1"}
                                     << QByteArray("/api/stock?warehouseId=w1&q=&category=&level=&page=1&pageSize=20");
    QTest::newRow("category with a space") << QStringList{"category:a b"}
                                           << QByteArray("/api/stock?q=&category=a%20b&level=&page=1&pageSize=20");
    QTest::newRow("pager") << QStringList{"page:3"} << QByteArray("/api/stock?q=&category=&level=&page=3&pageSize=20");
    // Page 4 may not exist in the other warehouse's shorter list, so changing a filter has to go
    // back to page 1.
    QTest::newRow("warehouse on page 4 goes to page 1")
        << QStringList{"page:4", "warehouse:w2"} << QByteArray("/api/stock?warehouseId=w2&q=&category=&level=&page=1&pageSize=20");
    QTest::newRow("an id is encoded") << QStringList{"warehouse:a/b"}
                                      << QByteArray("/api/stock?warehouseId=a%2Fb&q=&category=&level=&page=1&pageSize=20");
}

void TestStock::listPath()
{
    QFETCH(QStringList, steps);
    Page p;
    QVERIFY(p.open());
    for (const QString &step : steps) {
        // Takes all that follows the first colon, spaces included, so "query:  tv 55 " hands the
        // model "  tv 55 " and the trimming is the model's own work. A step without a colon, such
        // as "low", gives an empty argument.
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (step.startsWith("query:"))
            p.m->setQuery(arg);
        else if (step == "low")
            p.m->setLowOnly(true);
        else if (step.startsWith("warehouse:"))
            p.m->setWarehouse(arg);
        else if (step.startsWith("category:"))
            p.m->setCategory(arg);
        else if (step.startsWith("page:")) {
            // setPage() sends nothing by itself; load() makes the request.
            p.m->setPage(arg.toInt());
            p.m->load();
        }
        // A search is sent only after its pause, so the test first waits for a request beyond the
        // opening one and then for its reply. Waiting for idle alone could end before the search
        // had begun.
        QTRY_VERIFY(p.sent().size() > 1);
        QVERIFY(p.idle());
    }
    QTEST(p.last(), "path");
}

void TestStock::typingReloadsOnceFromPageOne()
{
    Page p;
    // The opening reply says page 3 and the model takes that page over, which gives the search a
    // page to reset from.
    QVERIFY(p.open(fake::Reply::json(reply({item("i1")}, 3))));
    QCOMPARE(p.m->page(), 3);
    p.m->setQuery("t");
    QCOMPARE(p.m->page(), 1);                 // at once, before any reply
    p.m->setQuery("tv");
    p.m->setQuery("tv5");
    // The event loop has not run since the first letter, so the pause cannot have ended: three
    // changes, and still just the opening request.
    QCOMPARE(p.sent().size(), 1);
    QTRY_COMPARE(p.sent().size(), 2);
    // Waits out one more pause, so a second request left over from "t" or "tv" would show up in
    // the count.
    fake::pastDelay(StockModel::searchDelayMs);
    QCOMPARE(p.sent().size(), 2);
    QCOMPARE(p.last(), QByteArray("/api/stock?q=tv5&category=&level=&page=1&pageSize=20"));
    // The same text again, the same warehouse, category and switch: nothing.
    QVERIFY(p.idle());
    p.m->setQuery("tv5");
    // No value means all warehouses, which is what the model already holds, just as the empty
    // category and the switched-off low filter are.
    p.m->setWarehouse(std::nullopt);
    p.m->setCategory(QString());
    p.m->setLowOnly(false);
    fake::pastDelay(StockModel::searchDelayMs);
    QCOMPARE(p.sent().size(), 2);
}

// After a failed first load the warehouse, category and switch are only stored; the next load
// that the search starts sends them all.
void TestStock::filtersWaitForTheFirstReply()
{
    Page p;
    // open() succeeds here although the server answers 500; the two checks below confirm that the
    // load failed and that no reply counts as loaded.
    QVERIFY(p.open(fake::Reply::json(obj({{"message", J("الخادم متوقف")}}), 500)));
    QVERIFY(p.m->hasError());
    QVERIFY(!p.m->loaded());
    p.m->setLowOnly(true);
    p.m->setWarehouse(QStringLiteral("w1"));
    p.m->setCategory(QStringLiteral("x"));
    // Gives a delayed request the time to appear before the count is checked, so the three setters
    // are shown to send nothing now or later.
    fake::pastDelay(StockModel::searchDelayMs);
    QCOMPARE(p.sent().size(), 1);
    QVERIFY(p.m->warehouses().isEmpty());
    p.s.server.on("GET", "api/stock", fake::Reply::json(reply()));
    p.m->setQuery("a");
    QTRY_COMPARE(p.sent().size(), 2);
    QCOMPARE(p.last(), QByteArray("/api/stock?warehouseId=w1&q=a&category=x&level=low&page=1&pageSize=20"));
    QVERIFY(p.idle());
    QVERIFY(!p.m->hasError());
    QCOMPARE(p.m->warehouses().size(), 2);
}

void TestStock::readingTheReply_data()
{
    // Each row gives a body and what the model should make of it. The value is in millions with
    // one decimal: 12345678 reads "12.3" and 2500000 reads "2.5". A missing total counts as 0 and
    // a missing lowCount as empty text, while -1 stands for an unknown total. A page of 0 becomes
    // 1.
    QTest::addColumn<J>("body");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("low");
    QTest::newRow("full") << reply() << 1 << 2 << 2 << "1,234" << "12.3" << "3";
    QTest::newRow("page 3") << reply({item("a")}, 3) << 3 << 1 << 1 << "1,234" << "12.3" << "3";
    QTest::newRow("page 0") << reply({item("a")}, 0) << 1 << 1 << 1 << "1,234" << "12.3" << "3";
    QTest::newRow("no page, 2.5 million")
        << obj({{"items", J(J::Array{item("a")})}, {"totalValue", J(2500000)}}) << 1 << 1 << 0 << "0" << "2.5" << "";
    // An array in place of the object is no error: it reads as a reply with every field missing,
    // so its one item is not taken for a row.
    QTest::newRow("not an object") << J(J::Array{item("a")}) << 1 << 0 << 0 << "0" << "0.0" << "";
    // A total past any count, or below none, is unknown: the pager reads "—".
    const auto withTotal = [](J total) {
        J::Object o = reply({item("a")}).rawObj();
        o.insert("totalItems", total);
        return J(o);
    };
    QTest::newRow("total 1e308") << withTotal(J(1e308)) << 1 << 1 << -1 << "1,234" << "12.3" << "3";
    QTest::newRow("total below 0") << withTotal(J(-5)) << 1 << 1 << -1 << "1,234" << "12.3" << "3";
}

void TestStock::readingTheReply()
{
    QFETCH(J, body);
    Page p;
    // Does the steps of open() by hand, because open() returns after the reply and the state
    // before it could not be seen. The delay of 100 ms keeps the reply away during the checks that
    // follow.
    QVERIFY(p.s.start(user({"inventory.manage"})));
    p.s.server.on("GET", "api/stock", fake::Reply::json(body).delayed(100));
    p.m = PageModel::make<StockModel>(p.s.shell());
    // Before the first reply.
    QCOMPARE(p.m->totalUnits(), QStringLiteral("—"));
    QCOMPARE(p.m->totalValue(), QStringLiteral("—"));
    QCOMPARE(p.m->lowCount(), QString());
    QVERIFY(!p.m->showEmptyNote());
    QVERIFY(p.idle());
    QTEST(p.m->page(), "page");
    QTEST(int(p.m->items().size()), "rows");
    QTEST(p.m->totalItems(), "total");
    QTEST(p.m->totalUnits(), "units");
    QTEST(p.m->totalValue(), "value");
    QTEST(p.m->lowCount(), "low");
    // The empty note depends on the rows once a reply is in. Before that it stayed hidden although
    // there were no rows either.
    QCOMPARE(p.m->showEmptyNote(), p.m->items().isEmpty());
}

void TestStock::unknownTotalKeepsTheAskedPage()
{
    Page p;
    QVERIFY(p.open());
    // Thirty-one nines are far beyond a 64-bit integer, whose largest value has 19 digits. The
    // body is written as raw text so the digits reach the model's parser exactly as typed.
    const QByteArray huge(31, '9');
    p.s.server.on("GET", "api/stock",
                  fake::Reply::raw("{\"items\":[{\"itemId\":\"a\",\"name\":\"a\",\"qty\":" + huge + "}],\"totalItems\":" + huge
                                       + ",\"page\":" + huge + ",\"totalUnits\":" + huge + ",\"totalValue\":" + huge
                                       + ",\"lowCount\":" + huge + "}",
                                   200, "application/json"));
    p.m->setPage(3);
    p.m->load();
    QTRY_COMPARE(p.sent().size(), 2);
    QVERIFY(p.idle());
    QVERIFY(p.last().contains("&page=3&"));
    QCOMPARE(p.m->totalItems(), -1);
    QCOMPARE(p.m->page(), 3);
    // A known total places the reply's own page as before.
    p.s.server.on("GET", "api/stock", fake::Reply::json(reply({item("a")}, 2)));
    // Page 5 is asked for, but the reply has a usable total of 1 and says page 2, so the model
    // moves to 2.
    p.m->setPage(5);
    p.m->load();
    QTRY_COMPARE(p.sent().size(), 3);
    QVERIFY(p.idle());
    QCOMPARE(p.m->page(), 2);
}

void TestStock::listsComeFromTheFirstReplyOnly()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.m->categories(), (QStringList{"تلفزيونات", "ثلاجات"}));
    const QVariantList options = p.m->warehouseOptions();
    // Two warehouses make three options: the first is the "all" entry, with an empty id, and the
    // server's own follow in order.
    QCOMPARE(options.size(), 3);
    QCOMPARE(options[0].toList(), (QVariantList{QString(), QStringLiteral("كل المخازن")}));
    QCOMPARE(options[2].toList(), (QVariantList{QStringLiteral("w2"), QStringLiteral("القبة")}));
    QCOMPARE(p.m->categoryItems().first().toList(), (QVariantList{QString(), QStringLiteral("كل الفئات")}));
    // This reply has no warehouses and a single new category. Were either list read again, the
    // sizes checked below would be 0 and 1 instead of 2 and 2.
    p.s.server.on("GET", "api/stock", fake::Reply::json(obj({{"warehouses", J(J::Array{})}, {"categories", J(J::Array{J("x")})}})));
    p.m->setLowOnly(true);
    QTRY_COMPARE(p.sent().size(), 2);
    QVERIFY(p.idle());
    QCOMPARE(p.m->warehouses().size(), 2);
    QCOMPARE(p.m->categories().size(), 2);
}

void TestStock::staleListReplyIsDropped()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("GET", "api/stock", fake::Reply::json(reply({item("slow")})).delayed(300));
    p.m->setLowOnly(true);
    // The slow request must have reached the server before the reply is replaced, or it would be
    // answered with the fast one and nothing would be stale.
    QTRY_COMPARE(p.sent().size(), 2);
    p.s.server.on("GET", "api/stock", fake::Reply::json(reply({item("fast1"), item("fast2"), item("fast3")})));
    p.m->setLowOnly(false);
    // The row counts tell the replies apart: 2 from opening, 1 from the slow reply and 3 from the
    // fast one.
    QTRY_COMPARE(p.m->items().size(), 3);
    fake::pastDelay(300);   // the slow answer is due
    QCOMPARE(p.m->items().size(), 3);
    QCOMPARE(p.m->items().first()["itemId"].str(), QStringLiteral("fast1"));
}

void TestStock::units_data()
{
    QTest::addColumn<std::optional<QString>>("warehouse");
    QTest::addColumn<QByteArray>("path");
    // The id "i/1" holds a slash, which must be encoded to stay inside the parameter. The expected
    // path ends in "&" after its last parameter.
    QTest::newRow("all warehouses") << std::optional<QString>() << QByteArray("/api/stock/units?itemId=i%2F1&");
    QTest::newRow("one warehouse") << std::optional<QString>("w1") << QByteArray("/api/stock/units?itemId=i%2F1&warehouseId=w1&");
}

// Sold and lost units are left out, in the server's order; a unit without a status stays.
void TestStock::units()
{
    QFETCH(std::optional<QString>, warehouse);
    Page p;
    QVERIFY(p.open());
    // The warehouse is set before the pick because the units request carries the filter in force
    // at that moment. In the row for all warehouses this changes nothing and sends no list
    // request.
    p.m->setWarehouse(warehouse);
    QVERIFY(p.idle());
    // Five units go in; B is sold and D is lost, so A, C and E remain. The row count and the
    // counting text must both agree on 3.
    p.s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{
        unit("A", "InStock"), unit("B", "Sold"), unit("C", "Reserved"), unit("D", "Lost"), obj({{"serial", J("E")}})})));
    p.m->pick(item("i/1", "تلفاز"));
    QVERIFY(p.m->hasSelection());                 // at once, before the reply
    QVERIFY(p.idle());
    QTEST(p.unitsSent().last().rawTarget, "path");
    QStringList serials;
    for (const J &u : p.m->units())
        serials.append(u["serial"].str());
    QCOMPARE(serials, (QStringList{"A", "C", "E"}));
    QCOMPARE(p.m->unitRows()->count(), 3);
    QCOMPARE(Bidi::bare(p.m->unitsCount()), QStringLiteral("3 قطعة بأرقامها التسلسلية"));
}

void TestStock::selectionSurvivesReloads()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{unit("A", "InStock")})));
    // Rows count from 0, so this picks "i2", the second item of the default reply.
    p.m->pickRow(1);
    QVERIFY(p.idle());
    QCOMPARE(p.m->selectedId(), QStringLiteral("i2"));
    QCOMPARE(p.m->rows()[1].toMap()["selected"].toBool(), true);
    QCOMPARE(p.m->rows()[0].toMap()["selected"].toBool(), false);
    // A page that does not list it: the panel stays, with its name.
    p.s.server.on("GET", "api/stock", fake::Reply::json(reply({item("i9")}, 2)));
    p.m->setPage(2);
    p.m->load();
    QTRY_COMPARE(p.m->page(), 2);
    // The name comes from the item as it was picked, since the rows now hold just "i9".
    QCOMPARE(p.m->selectedName(), QStringLiteral("i2"));
    QCOMPARE(p.m->rows()[0].toMap()["selected"].toBool(), false);
    // Closing keeps the units.
    p.m->closeUnits();
    QVERIFY(!p.m->hasSelection());
    QCOMPARE(p.m->units().size(), 1);
}

// Two quick picks: the slower reply for the first item never replaces the second's units.
void TestStock::laterPickWins()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("GET", "api/stock/units", [](const fake::Request &r) {
        // The reply is chosen by the item asked for and not by the order of arrival, so the first
        // item's answer is the late one whichever request the server sees first.
        const bool first = r.query.queryItemValue("itemId") == QLatin1String("i1");
        const auto body = fake::Reply::json(J(J::Array{unit(first ? "first" : "second", "InStock")}));
        return first ? body.delayed(300) : body;
    });
    // Both picks happen before the event loop runs again, so the second is made while the first
    // still has no reply.
    p.m->pickRow(0);
    p.m->pickRow(1);
    QTRY_COMPARE(p.m->units().size(), 1);
    QVERIFY(p.idle());
    QCOMPARE(p.m->units().first()["serial"].str(), QStringLiteral("second"));
    QCOMPARE(p.m->selectedId(), QStringLiteral("i2"));
}

void TestStock::rowsAsShown()
{
    // rowOf() and unitOf() are static and take plain JSON, so this test needs neither a server nor
    // a page. The body mixes types on purpose: the id is the number 5 and must come out as the
    // text "5".
    const J full = obj({{"itemId", J(5)}, {"name", J("ثلاجة")}, {"code", J("FR-1")}, {"category", J("ثلاجات")},
                        {"cashPrice", J(87000)}, {"inStock", J(12)}, {"inTransit", J("2")}, {"level", J("low")},
                        {"byWarehouse", J(J::Array{obj({{"warehouse", J("القبة")}, {"qty", J(3)}})})}});
    const QVariantMap row = StockModel::rowOf(full);
    QCOMPARE(row["itemId"].toString(), QStringLiteral("5"));
    QCOMPARE(row["sub"].toString(), QStringLiteral("FR-1  ·  ثلاجات"));
    // The same text as "sub", but with the code isolated as left to right, so that "FR-1" keeps
    // its order beside the Arabic category.
    QCOMPARE(row["subShown"].toString(), Bidi::line({Bidi::ltr(QStringLiteral("FR-1")), QStringLiteral("ثلاجات")}, QStringLiteral("  ·  ")));
    QCOMPARE(row["cash"].toString(), QStringLiteral("\u200E87,000.00 DA"));
    // A missing price is shown as zero, whereas a missing count, such as reserved below, is shown
    // as empty text.
    QCOMPARE(row["price12"].toString(), QStringLiteral("\u200E0.00 DA"));
    QCOMPARE(row["inStock"].toString(), QStringLiteral("12"));
    QCOMPARE(row["reserved"].toString(), QString());
    QCOMPARE(row["chips"].toList().first().toMap()["qty"].toString(), QStringLiteral("3"));

    // The received date is shown just as the server sent it, with its "T10:00"; it is not parsed
    // or reformatted.
    const QVariantMap plain = StockModel::unitOf(obj({{"serial", J("SN1")}, {"warehouse", J("مخزن القبة")},
                                                      {"receivedOn", J("2026-03-05T10:00")}, {"reservedFor", J("")}}));
    QCOMPARE(plain["place"].toString(), QStringLiteral("مخزن القبة  ·  دخل 2026-03-05T10:00"));
    QCOMPARE(plain["reservedFor"].toString(), QString());
    const QVariantMap kept = StockModel::unitOf(obj({{"reservedFor", J("أمينة")}}));
    // The label is added only when there is a name. The empty one above gives empty text, not a
    // label with nothing after it.
    QCOMPARE(kept["reservedFor"].toString(), QStringLiteral("محفوظ لـ أمينة"));
    QCOMPARE(Bidi::bare(StockModel::unitsCountText(0)), QStringLiteral("0 قطعة بأرقامها التسلسلية"));
    QCOMPARE(Bidi::bare(StockModel::unitsCountText(2)), QStringLiteral("2 قطعة بأرقامها التسلسلية"));
}

// Supplies main() with an application object. The moc file included after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStock)
#include "tst_stock.moc"
