// The sale page before any save: opening, searches, cart, plan, preview and the order body.
#include "SaleFixture.h"

#include "Clock.h"
#include "SnapshotHooks.h"

#include <QtTest>

#include <atomic>

using namespace sale;

// Most slots open the page with f.open(), after which the start-up is over and the cart can be
// checked at once. The slots about late start-up replies make the SaleModel themselves, so that
// they can act while the first requests are still under way.
class TestSaleModel : public QObject
{
    Q_OBJECT

private slots:
    void settingsDurations_data();
    void settingsDurations();
    void shopChoice_data();
    void shopChoice();
    void loadsStoredDraft();
    void failedStartUp();
    void customerSearchDebouncesAndDropsStale();
    void customerSearchKeepsTheRowsAskedFor();
    void numbersOutOfRange();
    void lastSaleFollowsCustomer();
    void itemSearchKeepsFortyAndClampsSelection();
    void typedSearchSupersedesStartUpList();
    void cartRules();
    void stockMatchesWarehouseById();
    void staleStockReplyKeepsNewShop();
    void planSettersAndAgreements();
    void numericIdsShowAsChosen();
    void body_data();
    void body();
    void previewFallsBackToTwelveMonths();
    void supersededPreviewKeepsFigures();
    void repricingMergesIntoCurrentCart();
    void texts();
    void tourPreparesThePage();
    void lockWaitersEndWithTheModel();
};

void TestSaleModel::settingsDurations_data()
{
    // Each row gives the durations as raw JSON, the list the cart should offer and the months it
    // should start with: 12 when that is offered, otherwise the first of the list.
    QTest::addColumn<QByteArray>("durations");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<qint64>("months");
    // None of the three entries is a number above 0, so nothing is left and the built-in list
    // takes over; it contains 12, which becomes the choice.
    QTest::newRow("none above 0") << QByteArray("[0,-3,\"x\"]") << QList<qint64>{6, 9, 12, 15, 18, 24} << qint64(12);
    QTest::newRow("no 12: first") << QByteArray("[3,6]") << QList<qint64>{3, 6} << qint64(3);
    QTest::newRow("12 offered") << QByteArray("[6,12,24]") << QList<qint64>{6, 12, 24} << qint64(12);
    // A fraction is rounded and not dropped: 6.5 becomes 7, and as the sole entry it is also the
    // starting choice.
    QTest::newRow("rounded") << QByteArray("[6.5]") << QList<qint64>{7} << qint64(7);
}

void TestSaleModel::settingsDurations()
{
    QFETCH(QByteArray, durations);
    QFETCH(QList<qint64>, expected);
    QFETCH(qint64, months);
    Fixture f;
    QVERIFY(f.start());
    // Replaces the settings reply before the page is opened, since the start-up is what reads it.
    f.server().on("GET", "api/setup", fake::Reply::json(setup(*J::parse(durations))));
    auto m = f.open();
    QCOMPARE(m->cart()->durations(), expected);
    QCOMPARE(m->cart()->months(), months);
    QCOMPARE(m->cart()->deductionDay(), 25);
    QCOMPARE(m->cart()->discountPct(), 10.0);
    QVERIFY(!m->loading());
    // Filling the cart from the settings goes through the model too, but it must not count as an
    // edit by the seller.
    QVERIFY(!m->submission()->dirty());
}

void TestSaleModel::shopChoice_data()
{
    QTest::addColumn<QString>("userShop");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("own shop") << shopB << shopB;
    QTest::newRow("no shop") << QString() << shopA;
    // A shop id that the settings do not list falls back to the first shop offered, as having no
    // shop does.
    QTest::newRow("unknown shop") << QStringLiteral("elsewhere") << shopA;
}

void TestSaleModel::shopChoice()
{
    QFETCH(QString, userShop);
    QFETCH(QString, chosen);
    Fixture f;
    // Set before start(), so that the signed-in user already has the shop when the page opens.
    f.shopId = userShop;
    QVERIFY(f.start());
    auto m = f.open();
    QCOMPARE(m->cart()->shop(), chosen);
    // The lock depends on the user having a shop and not on its being offered: "elsewhere" ends up
    // at shopA and is locked all the same.
    QCOMPARE(m->cart()->shopLocked(), !userShop.isEmpty());
    // The start-up always ends with one item search at the chosen shop for an empty text.
    const auto items = f.server().requests("GET", "api/items");
    QVERIFY(!items.isEmpty());
    QCOMPARE(items.last().query.queryItemValue("shopId"), chosen);
    QCOMPARE(items.last().query.queryItemValue("q"), QString());
}

void TestSaleModel::loadsStoredDraft()
{
    Fixture f;
    QVERIFY(f.start());
    // Nearly each odd value here has its check below: a shop that is not offered, a line with
    // quantity 0, a line whose item is gone, and a down payment with a fraction.
    const J draft = *J::parse(R"({"id":"o1","no":"S-7","customerAccountId":"c2","shopId":"elsewhere","plan":"General",
        "agreementId":"","referral":"Intermediary","intermediaryFirstName":"علي","intermediaryLastName":"ب",
        "intermediaryRelation":"جار","downPayment":2500.5,"months":18,
        "lines":[{"itemId":"i1","itemName":"a","quantity":0,"serial":"S1"},{"itemId":"gone","itemName":"b","quantity":2},
                 {"itemId":"i2","itemName":"c","quantity":3}],
        "statement":[{"id":"d1","fileName":"march.pdf","size":2048}]})");
    f.server().on("GET", "api/orders/o1", fake::Reply::json(draft));
    f.server().on("GET", "api/customers/c2", fake::Reply::json(customer("c2")));
    // Both a customer and an order are passed. The draft's own customer, c2, wins, and the other
    // one is not even requested.
    auto m = f.open(QStringLiteral("ignored"), QStringLiteral("o1"));
    QVERIFY(!m->hasError());
    QCOMPARE(m->submission()->orderId(), std::optional<QString>("o1"));
    QCOMPARE(m->title(), QStringLiteral("مسودة طلب بيع S-7"));
    QCOMPARE(m->customer()->id(), QStringLiteral("c2"));
    QCOMPARE(f.count("GET", "api/customers/ignored"), 0);
    QCOMPARE(m->cart()->shop(), shopA);          // the draft's shop is not offered: the start-up's stays
    QCOMPARE(m->cart()->kind(), QStringLiteral("General"));
    QCOMPARE(m->cart()->downPayment(), QStringLiteral("2500.5"));
    QCOMPARE(m->cart()->months(), 18);
    QCOMPARE(m->cart()->intermediaryRelation(), QStringLiteral("جار"));
    // The lines are looked up at the draft's own shop; the one no longer found is dropped and a
    // stored quantity below 1 comes in as 1.
    const auto lookups = f.server().requests("GET", "api/items");
    // The lookup is recognised by its text, the stored item name "a"; the start-up's own search
    // has an empty text and is passed over.
    const auto line = std::find_if(lookups.begin(), lookups.end(),
                                   [](const fake::Request &r) { return r.query.queryItemValue("q") == QLatin1String("a"); });
    QVERIFY(line != lookups.end());
    QCOMPARE(line->query.queryItemValue("shopId"), QStringLiteral("elsewhere"));
    QCOMPARE(m->cart()->lines().size(), 2);
    QCOMPARE(m->cart()->lines().at(0).id(), QStringLiteral("i1"));
    QCOMPARE(m->cart()->lines().at(0).quantity, 1);
    QCOMPARE(m->cart()->lines().at(0).serial, QStringLiteral("S1"));
    QCOMPARE(m->cart()->lines().at(1).quantity, 3);
    QCOMPARE(m->files()->statement().size(), 1);
    QCOMPARE(m->files()->statementState(), QStringLiteral("1 ملف"));
    // Loading added lines, raised a quantity from 0 to 1 and dropped an item, yet none of this
    // counts as a change to save.
    QVERIFY(!m->submission()->dirty());
    QVERIFY(!m->askOnLeave());           // a stored draft never prompts
}

void TestSaleModel::failedStartUp()
{
    Fixture f;
    QVERIFY(f.start());
    // A new order whose settings failed goes on with the defaults and may still be saved.
    f.server().on("GET", "api/setup", fake::Reply::json(obj({{"message", J("عطل")}}), 500));
    auto fresh = f.open();
    // The text is the message from the body of the 500 reply.
    QCOMPARE(fresh->errorText(), QStringLiteral("عطل"));
    QVERIFY(!fresh->loading());
    QCOMPARE(fresh->cart()->durations(), (QList<qint64>{6, 9, 12, 15, 18, 24}));
    QVERIFY(!fresh->reloadOffered());

    // A stored draft that did not load in full is never saved over the stored one.
    f.server().on("GET", "api/setup", fake::Reply::json(setup()));
    // The order itself loads and the customer it names does not, so the draft is known only in
    // part.
    f.server().on("GET", "api/orders/o9", fake::Reply::json(obj({{"id", J("o9")}, {"customerAccountId", J("c9")}})));
    f.server().on("GET", "api/customers/c9", fake::Reply::json(obj({{"message", J("لا")}}), 503));
    auto draft = f.open(std::nullopt, QStringLiteral("o9"));
    QVERIFY(draft->reloadOffered());
    // loading() stays true after the failure, and the checks below show what goes with it: an
    // added item does not make the order dirty, and the autosave stays off.
    QVERIFY(draft->loading());
    draft->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(!draft->submission()->dirty());
    QVERIFY(!draft->submission()->canAutoSave());
    // keep() ends without an error and without a request, so the stored draft is left as it was on
    // the server.
    auto kept = fake::await(draft->keep());
    QVERIFY(kept.ok());
    QCOMPARE(f.count("PUT", "api/orders/o9"), 0);
}

void TestSaleModel::customerSearchDebouncesAndDropsStale()
{
    Fixture f;
    QVERIFY(f.start());
    // The server answers each search with one customer whose id is the text searched for, so the
    // id in the results tells which request they came from. Just "am" is slow, by 150 ms.
    f.server().on("GET", "api/customers", [](const fake::Request &r) {
        const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded);
        return fake::Reply::json(obj({{"items", arr({customer(q)})}})).delayed(q == QLatin1String("am") ? 150 : 0);
    });
    auto m = f.open();
    // The blanks around the text do not count towards its length, so this is a search for one
    // character.
    m->search()->setCustomerQuery(QStringLiteral(" a "));
    fake::pastDelay(SaleModel::delays.customer);
    QCOMPARE(f.count("GET", "api/customers"), 0);       // one character: nothing sent
    QVERIFY(m->search()->customerResults().isEmpty());

    // Two texts within the typing delay lead to one request, for the later of them: the count goes
    // from 0 to 1.
    m->search()->setCustomerQuery(QStringLiteral("a"));
    m->search()->setCustomerQuery(QStringLiteral("am"));
    // The next text must not be set before "am" has reached the server; otherwise the delay would
    // swallow it and no stale reply would exist.
    QVERIFY(QTest::qWaitFor([&] { return f.count("GET", "api/customers") == 1; }, 2000));
    m->search()->setCustomerQuery(QStringLiteral("ami"));            // the slow "am" reply is now stale
    QVERIFY(QTest::qWaitFor([&] { return !m->search()->customerResults().isEmpty(); }, 2000));
    // Waits out the slow reply, without which the check below would pass before the reply had its
    // chance to do harm.
    fake::pastDelay(150);                                  // the stale answer is due
    QCOMPARE(m->search()->customerResults().first().id(), QStringLiteral("ami"));
    QVERIFY(!m->hasError());                               // the cancelled search says nothing
}

// A server that ignores the page size: the list keeps what was asked for.
void TestSaleModel::customerSearchKeepsTheRowsAskedFor()
{
    Fixture f;
    QVERIFY(f.start());
    J::Array many;
    for (int i = 0; i < 3000; ++i)
        many.append(customer(QStringLiteral("c%1").arg(i)));
    // 3000 rows come back where 6 were asked for, and both forms of the results have to hold 6.
    f.server().on("GET", "api/customers", fake::Reply::json(obj({{"items", J(many)}, {"total", J(143000)}})));
    auto m = f.open();
    m->search()->setCustomerQuery(QStringLiteral("أمين"));
    QVERIFY(QTest::qWaitFor([&] { return !m->search()->customerResults().isEmpty(); }, 3000));
    QCOMPARE(f.server().requests("GET", "api/customers").last().query.queryItemValue("pageSize"), QStringLiteral("6"));
    QCOMPARE(m->search()->customerResults().size(), 6);
    QCOMPARE(m->search()->customerResultsList().size(), 6);
}

// Numbers no amount can be: typed by the seller they read as nothing (never 8 for 0x1p3), and
// from the server they make the reply unexpected (never "0.00 DA").
void TestSaleModel::numbersOutOfRange()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    // The down payment is read from the body of an order with a customer on a plan, because a cash
    // sale sends 0 whatever was typed.
    m->setCustomer(customer("c1"));
    // 1e400 is beyond the largest double, about 1.8e308. The others are spellings that the C
    // library's number parser accepts and an amount must not.
    for (const QString &typed : {u"1e400"_qs, u"inf"_qs, u"nan"_qs, u"0x1p3"_qs}) {
        m->cart()->setDownPayment(typed);
        QVERIFY2(m->cart()->request(true).toJson().contains(R"("downPayment":0,)"), qPrintable(typed));
    }
    m->cart()->setDownPayment(u"١٬٥٠٠"_qs);   // the Arabic thousands mark is no grouping mark here
    QVERIFY(m->cart()->request(true).toJson().contains(R"("downPayment":0,)"));
    // The Latin comma does group thousands and the currency after the number is ignored, so this
    // reads as 1500.5.
    m->cart()->setDownPayment(u"1,500.5 DA"_qs);
    QVERIFY(m->cart()->request(true).toJson().contains(R"("downPayment":1500.5,)"));

    // Sent as raw bytes so that the number 1e400 stands in the JSON exactly as written.
    const QByteArray unexpected = R"({"total":1e400,"financed":1200,"monthly":100,"totalsByMonths":[{"months":12}]})";
    f.server().on("POST", "api/orders/preview", fake::Reply::raw(unexpected, 200, "application/json"));
    // Adding an item is enough to request a preview; no call asks for it.
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(QTest::qWaitFor([&] { return m->hasError(); }, 2000));
    QCOMPARE(m->errorText(), QStringLiteral("استجابة غير متوقعة من الخادم."));
    // One impossible total refuses the whole reply. The financed and monthly sums beside it are
    // ordinary, but they are not used either.
    QVERIFY(!m->cart()->preview());
    QCOMPARE(m->cart()->heroAmount(), QStringLiteral("—"));

    // With c1 cleared first, an empty customer at the end shows that c2 was not taken over.
    m->setCustomer(std::nullopt);
    f.server().on("GET", "api/customers/c2",
                  fake::Reply::raw(R"({"id":"c2","fullName":"x","balance":-1e400})", 200, "application/json"));
    // pickCustomer() fetches the full record and sets the customer from the reply, while
    // setCustomer() above sets the one it is given. Here the fetched balance is out of range, so
    // no customer is set.
    m->pickCustomer(customer("c2"));
    QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, 2000));
    QCOMPARE(m->errorText(), QStringLiteral("استجابة غير متوقعة من الخادم."));
    QVERIFY(!m->customer());
}

void TestSaleModel::lastSaleFollowsCustomer()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    f.server().on("GET", "api/customers/c2", fake::Reply::json(customer("c2")));
    // The answer for c1 takes 200 ms and the one for c2 comes at once, so c1's arrives after c2 is
    // already on the page.
    f.server().on("GET", "api/orders/last-sale", [](const fake::Request &r) {
        const bool first = r.query.queryItemValue("customerId") == QLatin1String("c1");
        return fake::Reply::json(obj({{"invoiceNo", J(first ? "F-1" : "F-2")}, {"date", J("2026-03-05")},
                                      {"daysAgo", J(1234)}, {"months", J(first ? 12 : 0)}}))
            .delayed(first ? 200 : 0);
    });
    auto m = f.open();
    m->pickCustomer(customer("c1"));
    // Waits until c1 is the customer, so that the second pick replaces a customer and not a search
    // still under way.
    QVERIFY(QTest::qWaitFor([&] { return m->customer().has_value(); }, 2000));
    m->pickCustomer(customer("c2"));
    QVERIFY(QTest::qWaitFor([&] { return m->lastSale().has_value(); }, 2000));
    fake::pastDelay(200);                                  // c1's late reply is dropped
    // The ISO date is turned round to day/month/year and 1234 days are grouped as 1,234. Months 0
    // in the reply is read as a cash sale in the line below.
    QCOMPARE(m->lastSaleTitle(), QStringLiteral("آخر عملية بيع بتاريخ 05/03/2026 (قبل 1,234 يوماً)"));
    QCOMPARE(m->lastSaleMeta(), QStringLiteral(" · فاتورة F-2 · نقداً"));
    QVERIFY(m->submission()->dirty());
    QVERIFY(m->search()->customerQuery().isEmpty());

    // Clearing the customer takes the last sale with it, and the title becomes empty.
    m->setCustomer(std::nullopt);
    QVERIFY(!m->lastSale().has_value());
    QCOMPARE(m->lastSaleTitle(), QString());
}

void TestSaleModel::itemSearchKeepsFortyAndClampsSelection()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    J::Array many;
    for (int i = 0; i < 55; ++i)
        many.append(item(QString::number(i), 10, {}));
    // Set after the page has opened, so the start-up search saw the fixture's own list; `before`
    // keeps that search out of the count below.
    f.server().on("GET", "api/items", fake::Reply::json(J(many)));
    const int before = f.count("GET", "api/items");
    m->search()->setItemQuery(QStringLiteral("t"));
    m->search()->setItemQuery(QStringLiteral("tv"));
    // 55 items come back and 40 are kept. The two texts typed in quick succession lead to one
    // request.
    QVERIFY(QTest::qWaitFor([&] { return m->search()->itemResults().size() == 40; }, 2000));
    QCOMPARE(f.count("GET", "api/items") - before, 1);
    QCOMPARE(m->search()->resultsCount(), QStringLiteral("40 نتيجة"));
    // The highlight starts at 0, so ten steps bring it to 10, well inside the 40 rows.
    for (int i = 0; i < 10; ++i)
        m->search()->moveSelection(+1);
    QCOMPARE(m->search()->selected(), 10);

    f.server().on("GET", "api/items", fake::Reply::json(arr({item("a", 1, {}), item("b", 1, {}), item("c", 1, {})})));
    m->search()->setItemQuery(QStringLiteral("tv "));                // resets the highlight to 0 ...
    // Three steps from 0 give 3, valid in the old list of 40. The new one has rows 0 to 2, so the
    // reply has to pull the highlight back to 2.
    m->search()->moveSelection(+1);
    m->search()->moveSelection(+1);
    m->search()->moveSelection(+1);                                  // ... moves within the old 40 ...
    QVERIFY(QTest::qWaitFor([&] { return m->search()->itemResults().size() == 3; }, 2000));
    QCOMPARE(m->search()->selected(), 2);                            // ... and is clamped by the reply
    // At the last row a further step down stays put and does not wrap to the first.
    m->search()->moveSelection(+1);
    QCOMPARE(m->search()->selected(), 2);
    QCOMPARE(m->search()->resultsCount(), QStringLiteral("3 نتائج"));

    // Row 2 of a, b, c is c. Adding it also empties the search text, on which the next call
    // depends.
    m->search()->addSelected();
    QCOMPARE(m->cart()->lines().size(), 1);
    QCOMPARE(m->cart()->lines().first().id(), QStringLiteral("c"));
    QCOMPARE(m->search()->itemQuery(), QString());
    m->search()->addSelected();                                      // blank text: nothing is added
    QCOMPARE(m->cart()->lines().size(), 1);
}

void TestSaleModel::typedSearchSupersedesStartUpList()
{
    Fixture f;
    QVERIFY(f.start());
    // The start-up list comes late; the seller's own search must not be overwritten by it.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The first request gets the old list after 400 ms and later ones get the new list at once.
    // The handler holds the counter by shared pointer, which keeps it alive as long as the handler
    // is registered.
    f.server().on("GET", "api/items", [calls](const fake::Request &) {
        if (calls->fetch_add(1) == 0)
            return fake::Reply::json(arr({item("old", 1, {})})).delayed(400);
        return fake::Reply::json(arr({item("typed", 1, {})}));
    });
    auto m = PageModel::make<SaleModel>(f.shell(), std::nullopt, std::nullopt);
    // The start-up request has to be the first to arrive; if the typed one overtook it, that one
    // would get the slow old list.
    QVERIFY(QTest::qWaitFor([&] { return f.count("GET", "api/items") >= 1; }, 3000));
    m->search()->setItemQuery(QStringLiteral("typed"));
    QVERIFY(QTest::qWaitFor([&] { return !m->search()->itemResults().isEmpty(); }, 2000));
    QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, 3000));
    fake::pastDelay(400);                                  // the start-up list is due
    QCOMPARE(m->search()->itemResults().size(), 1);
    QCOMPARE(m->search()->itemResults().first().id(), QStringLiteral("typed"));
    // Giving up the start-up's list must still let the start-up finish, or the page would stay in
    // loading.
    QVERIFY(!m->loading());
}

void TestSaleModel::cartRules()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    // The item costs 1250.5 in cash and 0 over 12 months, which tells the two price checks below
    // apart.
    const J a = item("a", 1250.5, {{12, 0}});
    m->cart()->addItem(a);
    m->cart()->setSerial(QStringLiteral("a"), QStringLiteral("SN"));
    // Adding the same item again raises its quantity to 2 on the one line and leaves the serial
    // that was typed.
    m->cart()->addItem(a);
    QCOMPARE(m->cart()->lines().size(), 1);
    QCOMPARE(m->cart()->lines().first().quantity, 2);
    QCOMPARE(m->cart()->serial(QStringLiteral("a")), QStringLiteral("SN"));
    QCOMPARE(m->cart()->piecesText(), QStringLiteral("قطعتان"));
    m->cart()->changeQuantity(QStringLiteral("a"), +1);
    QCOMPARE(m->cart()->unitPrice(a), std::optional<double>(0));   // an instalment price of 0 is a price
    m->cart()->setCash(true);
    QCOMPARE(m->cart()->unitPrice(a), std::optional<double>(1250.5));
    // For cash, a price of 0 means that there is no price, unlike the 0 over 12 months above.
    QCOMPARE(m->cart()->unitPrice(item("b", 0, {})), std::nullopt);
    // The quantity is 3 here, so -5 would give -2; it stops at 1, and a line leaves the cart
    // through remove() instead.
    m->cart()->changeQuantity(QStringLiteral("a"), -5);
    QCOMPARE(m->cart()->lines().first().quantity, 1);
    m->cart()->changeQuantity(QStringLiteral("a"), +2);
    QCOMPARE(m->cart()->piecesText(), QStringLiteral("3 قطع"));
    QCOMPARE(m->cart()->priceHeader(), QStringLiteral("سعر الوحدة · نقداً"));
    m->cart()->remove(QStringLiteral("a"));
    // The count text has a form of its own for two pieces and a plural for 3, and with an empty
    // cart it uses the singular after 0.
    QCOMPARE(m->cart()->piecesText(), QStringLiteral("0 قطعة"));
}

void TestSaleModel::stockMatchesWarehouseById()
{
    Fixture f;
    // The permission has to be there before start(), as the user is signed in with it.
    f.permissions << QStringLiteral("inventory.manage");
    QVERIFY(f.start());
    // The first warehouse carries the shop's name but another shop's id; an unnamed one has no
    // id either. Only the id match counts.
    f.server().on("GET", "api/stock", [](const fake::Request &r) {
        // One route answers two questions: with a warehouseId it gives that warehouse's items,
        // without one the list of warehouses. The model asks for the list, finds the shop's
        // warehouse in it and then asks again.
        if (r.query.hasQueryItem("warehouseId")) {
            return fake::Reply::json(obj({{"items", arr({obj({{"itemId", J("i1")}, {"inStock", J("4")}}),
                                                         obj({{"itemId", J("i2")}, {"inStock", J(true)}})})},
                                          {"w", J(r.query.queryItemValue("warehouseId"))}}));
        }
        return fake::Reply::json(obj({{"warehouses", arr({obj({{"id", J("w-other")}, {"shopId", J("x")}, {"shopName", J("باب الزوار")}, {"units", J(5)}}),
                                                          obj({{"id", J("w-a")}, {"shopId", J(shopA)}, {"shopName", J("")}, {"units", J(5)}})})}}));
    });
    auto m = f.open();
    // The stock comes in two requests that may end after the start-up has, hence the wait.
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->stock().has_value(); }, 2000));
    QCOMPARE(f.server().requests("GET", "api/stock").last().query.queryItemValue("warehouseId"), QStringLiteral("w-a"));
    // Quantities are read loosely: the text "4" counts as 4 and true as 1.
    QCOMPARE(m->cart()->stock()->value("i1"), 4);
    QCOMPARE(m->cart()->stock()->value("i2"), 1);
}

void TestSaleModel::staleStockReplyKeepsNewShop()
{
    Fixture f;
    f.permissions << QStringLiteral("inventory.manage");
    QVERIFY(f.start());
    // The first warehouse list (asked for shop A) comes late and names no warehouse of A; the
    // list asked for shop B comes at once. The late reply must leave B's figures alone.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // Both lists name only shop B's warehouse. The first is held back 300 ms, so the search for a
    // warehouse of shop A ends in nothing after B's figures are in place.
    f.server().on("GET", "api/stock", [calls](const fake::Request &r) {
        if (r.query.hasQueryItem("warehouseId"))
            return fake::Reply::json(obj({{"items", arr({obj({{"itemId", J("i1")}, {"inStock", J(7)}})})}}));
        const fake::Reply list = fake::Reply::json(
            obj({{"warehouses", arr({obj({{"id", J("w-b")}, {"shopId", J(shopB)}, {"units", J(5)}})})}}));
        return calls->fetch_add(1) == 0 ? list.delayed(300) : list;
    });
    auto m = PageModel::make<SaleModel>(f.shell(), std::nullopt, std::nullopt);
    // The shop must not change before the first list has been asked for; otherwise that list would
    // already be B's and no reply would be stale.
    QVERIFY(QTest::qWaitFor([&] { return f.count("GET", "api/stock") >= 1; }, 3000));
    m->cart()->setShop(shopB);
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->stock().has_value(); }, 2000));
    // Without this wait the checks below would look at B's stock before the late reply had
    // arrived.
    fake::pastDelay(300);                                  // the first shop's answer is due
    QVERIFY(m->cart()->stock().has_value());
    QCOMPARE(m->cart()->stock()->value("i1"), 7);
}

void TestSaleModel::planSettersAndAgreements()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    // A clean start gives the check at the end its meaning: the changes in between are what made
    // the order dirty.
    QVERIFY(!m->submission()->dirty());
    // Choosing the agreement plan without an agreement opens the picker, and the tag asks for one;
    // picking closes it again.
    m->cart()->setKind(QStringLiteral("Agreement"));
    QVERIFY(m->cart()->agreementOpen());
    QCOMPARE(m->cart()->heroTag().text, QStringLiteral("اتفاقية · اختر الاتفاقية"));
    QCOMPARE(m->cart()->agreements().size(), 1);                  // shop A: only the one offered everywhere
    m->cart()->setShop(shopB);
    QCOMPARE(m->cart()->agreements().size(), 2);
    // Index 1 is the agreement offered at shop B alone, so it is the one that has to go when the
    // shop changes back to A.
    m->cart()->pickAgreement(m->cart()->agreements().at(1));
    QCOMPARE(m->cart()->agreement(), QStringLiteral("ag-b"));
    QVERIFY(!m->cart()->agreementOpen());
    QCOMPARE(m->cart()->agreementShops(m->cart()->agreements().at(1)), QStringLiteral("محل القبة"));
    QCOMPARE(m->cart()->agreementShops(m->cart()->agreements().at(0)), QStringLiteral("كل المحلات"));
    QCOMPARE(m->cart()->heroTag().text, QStringLiteral("اتفاقية سونلغاز"));
    m->cart()->setKind(QStringLiteral("Ccp"));
    QCOMPARE(m->cart()->agreement(), QStringLiteral("ag-b"));     // kept while another kind is chosen
    m->cart()->setShop(shopA);                                     // not offered here: dropped, picker opens
    QCOMPARE(m->cart()->agreement(), QString());
    QVERIFY(m->cart()->agreementOpen());
    // The 25 in the tag is the deduction day from the settings.
    QCOMPARE(m->cart()->heroTag().text, QStringLiteral("تقسيط CCP · اقتطاع يوم 25"));
    QVERIFY(m->submission()->dirty());
}

// A server that numbers its shops and agreements: the rows the screen lists carry the key the
// model keeps as the choice, so the chosen row shows as chosen.
void TestSaleModel::numericIdsShowAsChosen()
{
    Fixture f;
    QVERIFY(f.start());
    // Changed in a copy of the usual settings: the ids are JSON numbers where the fixture has
    // texts.
    J numbered = setup();
    numbered["shops"] = arr({obj({{"id", J(7)}, {"name", J("باب الزوار")}}), obj({{"id", J(8)}, {"name", J("القبة")}})});
    numbered["agreements"] = arr({obj({{"id", J(41)}, {"name", J("البريد")}, {"shopIds", arr({})}}),
                                  obj({{"id", J(42)}, {"name", J("سونلغاز")}, {"shopIds", arr({})}})});
    f.server().on("GET", "api/setup", fake::Reply::json(numbered));
    auto m = f.open();
    // Read through the property system, which is how QML gets the rows; the C++ accessors would
    // not show which key a row carries.
    QTRY_COMPARE(m->cart()->property("shops").toList().size(), 2);
    auto key = [](const QVariant &row) { return row.toMap().value(QStringLiteral("key")).toString(); };
    const QVariantList shops = m->cart()->property("shops").toList();
    // The row's key is passed back as the choice, as a screen would do it. The test compares keys
    // with one another and never with a literal, so it does not fix how a number is written as a
    // key.
    m->cart()->setShop(key(shops.at(1)));
    QCOMPARE(m->cart()->shop(), key(shops.at(1)));
    QCOMPARE(m->cart()->shops().at(1).id(), key(shops.at(1)));

    m->cart()->setKind(QStringLiteral("Agreement"));
    const QVariantList offered = m->cart()->property("agreements").toList();
    QCOMPARE(offered.size(), 2);
    // pickAgreement() takes a row of the QML list here and a JSON record in
    // planSettersAndAgreements.
    m->cart()->pickAgreement(offered.at(1));
    QCOMPARE(m->cart()->agreement(), key(offered.at(1)));
    QCOMPARE(m->cart()->agreement(), key(m->cart()->property("allAgreements").toList().at(1)));
    // Guards the comparisons above: if both rows carried the same or an empty key, they would all
    // hold while the wrong row showed as chosen.
    QVERIFY(m->cart()->agreement() != key(offered.at(0)));
    QCOMPARE(m->cart()->heroTag().text, QStringLiteral("اتفاقية سونلغاز"));
}

void TestSaleModel::body_data()
{
    // The expected bodies are compared as bytes, so the order of the fields and the nulls are part
    // of what is checked, and a new field has to be added in its place in each row.
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QByteArray>("expected");
    // The cart has a down payment of 1500, an agreement and an intermediary when cash is chosen;
    // the body sends 0 and null for them, and 0 months. The serial is null because it was typed as
    // blanks.
    QTest::newRow("cash keeps nothing of the plan")
        << "cash"
        << QByteArray(R"({"draft":false,"plan":"Cash","customerAccountId":"00000000-0000-0000-0000-000000000000","shopId":"shop-a","months":0,"downPayment":0,"agreementId":null,"referral":null,"intermediaryFirstName":null,"intermediaryLastName":null,"intermediaryRelation":null,"lines":[{"itemId":"i1","quantity":2,"serial":null}]})");
    // Blanks around a text are cut, so "  علي" with its tab becomes the bare name and " A 1 "
    // keeps just its inner blank. The last name was all blanks and goes as null.
    QTest::newRow("agreement through an intermediary")
        << "agreement"
        << QByteArray(R"({"draft":true,"plan":"Agreement","customerAccountId":"c1","shopId":"shop-a","months":18,"downPayment":1500,"agreementId":"ag-all","referral":"Intermediary","intermediaryFirstName":"علي","intermediaryLastName":null,"intermediaryRelation":"جار","lines":[{"itemId":"i1","quantity":2,"serial":"A 1"}]})");
    // Three things set earlier are left out here: the agreement, because the plan is another, the
    // intermediary's names, because the referral is direct, and the down payment, because its text
    // is not a number. The months are the 12 the page started with.
    QTest::newRow("general, direct")
        << "general"
        << QByteArray(R"({"draft":false,"plan":"General","customerAccountId":"c1","shopId":"shop-a","months":12,"downPayment":0,"agreementId":null,"referral":"Direct","intermediaryFirstName":null,"intermediaryLastName":null,"intermediaryRelation":null,"lines":[{"itemId":"i1","quantity":2,"serial":"A 1"}]})");
}

void TestSaleModel::body()
{
    QFETCH(QString, plan);
    QFETCH(QByteArray, expected);
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    // Added twice, hence the quantity of 2 in the expected bodies.
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    // The plan's fields are all filled before the cases part, so a null in an expected body shows
    // that request() left the value out and not that it was never there.
    m->cart()->setIntermediaryFirst(QStringLiteral("  علي\t"));
    m->cart()->setIntermediaryLast(QStringLiteral("   "));
    m->cart()->setIntermediaryRelation(QStringLiteral("جار"));
    m->cart()->setAgreement(QStringLiteral("ag-all"));
    // Arabic-Indic digits are read like Latin ones and the currency after them is ignored, giving
    // 1500.
    m->cart()->setDownPayment(QStringLiteral("١٥٠٠ دج"));
    bool draft = false;
    if (plan == QLatin1String("cash")) {
        m->cart()->setReferral(QStringLiteral("Intermediary"));
        m->cart()->setSerial(QStringLiteral("i1"), QStringLiteral("  "));
        // No customer is set in this case: a cash sale can be written without one.
        m->cart()->setCash(true);
    } else {
        m->setCustomer(customer("c1"));
        m->cart()->setSerial(QStringLiteral("i1"), QStringLiteral(" A 1 "));
        if (plan == QLatin1String("agreement")) {
            draft = true;
            m->cart()->setKind(QStringLiteral("Agreement"));
            m->cart()->setMonths(18);
            m->cart()->setReferral(QStringLiteral("Intermediary"));
        } else {
            m->cart()->setKind(QStringLiteral("General"));
            // Replaces the 1500 typed above, and the body has to say 0, not the earlier amount.
            m->cart()->setDownPayment(QStringLiteral("not a number"));
            m->cart()->setReferral(QStringLiteral("Direct"));
        }
    }
    QCOMPARE(m->cart()->request(draft).toJson(), expected);
}

void TestSaleModel::previewFallsBackToTwelveMonths()
{
    Fixture f;
    QVERIFY(f.start());
    // Refuses any term but 12 months with the code no_price, which is what the model reacts to.
    f.server().on("POST", "api/orders/preview", [](const fake::Request &r) {
        if (r.json()["months"].integer() != 12)
            return fake::Reply::json(obj({{"message", J("لا سعر")}, {"code", J("no_price")}}), 422);
        return fake::Reply::json(preview(900, {6, 12, 24}));
    });
    auto m = f.open();
    // Set while the cart is empty, so it asks for no preview. The first one goes out with the
    // item, at 18 months, and is refused; the model then changes to 12 and asks again, which makes
    // the two requests counted below.
    m->cart()->setMonths(18);
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->preview().has_value(); }, 2000));
    QCOMPARE(m->cart()->months(), 12);
    QCOMPARE(f.count("POST", "api/orders/preview"), 2);
    // The priced terms come from the accepted preview, and not from the durations in the settings.
    QCOMPARE(m->cart()->priced(), (QSet<qint64>{6, 12, 24}));
    // U+200E is the left-to-right mark; it keeps the amount and its currency in order inside
    // right-to-left text.
    QCOMPARE(m->cart()->total(), QString(QChar(0x200E)) + QStringLiteral("900.00 DA"));

    // At 12 months already (or for cash) the message shows and the preview goes.
    f.server().on("POST", "api/orders/preview", fake::Reply::json(obj({{"message", J("لا سعر")}, {"code", J("no_price")}}), 422));
    // Switching to cash asks for a new preview, which now fails. There is no other term to fall
    // back to, so the server's message stays.
    m->cart()->setCash(true);
    QVERIFY(QTest::qWaitFor([&] { return !m->cart()->preview().has_value(); }, 2000));
    QCOMPARE(m->errorText(), QStringLiteral("لا سعر"));
    QCOMPARE(m->cart()->priced(), (QSet<qint64>{6, 12, 24}));      // a failed preview keeps what was priced
    QCOMPARE(m->cart()->heroAmount(), QStringLiteral("—"));
}

void TestSaleModel::supersededPreviewKeepsFigures()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->preview().has_value(); }, 2000));
    // The first preview is in place. The second one, with a total of 5000, is held for 300 ms so
    // that it can be overtaken.
    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(5000)).delayed(300));
    m->cart()->setDownPayment(QStringLiteral("1"));
    // The reply may be exchanged once the slow request has arrived; sooner, that request would get
    // the new answer and nothing would be superseded.
    QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "api/orders/preview") == 2; }, 2000));
    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(7000)));
    m->cart()->setDownPayment(QStringLiteral("2"));                // aborts the slow request
    // Dereferencing the preview while a request is under way relies on the rule tested here: the
    // old figures stay until new ones replace them.
    QVERIFY(QTest::qWaitFor([&] { return (*m->cart()->preview())["total"].num() == 7000; }, 2000));
    fake::pastDelay(300);                                  // the aborted answer would be due
    QCOMPARE((*m->cart()->preview())["total"].num(), 7000.0);
    // An aborted request is no failure to tell the seller about.
    QVERIFY(!m->hasError());
}

void TestSaleModel::repricingMergesIntoCurrentCart()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    // The last argument is the item's code. Repricing searches for each line by that code at the
    // new shop, which the check at the end confirms for C1.
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}, "C1"));
    m->cart()->addItem(item("i2", 500, {{12, 600}}, "C2"));
    // The lookup of C2 fails and the one of C1 brings doubled prices after 150 ms, which leaves
    // time to edit the cart in between.
    f.server().on("GET", "api/items", [](const fake::Request &r) {
        const QString q = r.query.queryItemValue("q");
        if (q == QLatin1String("C2"))
            return fake::Reply::json(obj({{"message", J("x")}}), 500);
        return fake::Reply::json(arr({item("i1", 2000, {{12, 2400}}, "C1")})).delayed(150);
    });
    const int fetched = f.count("GET", "api/items");
    m->cart()->setShop(shopB);
    // The edits below have to fall between the sending of the requests and their replies.
    QTRY_VERIFY(f.count("GET", "api/items") > fetched);     // the new prices are on their way
    m->cart()->changeQuantity(QStringLiteral("i2"), +4);            // edits made while prices are fetched stay
    m->cart()->addItem(item("i3", 10, {{12, 12}}));
    // The change from 1000 to 2000 shows that the new prices are in; the lines are counted after
    // it, when a merge could already have lost an edit.
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->lines().first().item["cashPrice"].num() == 2000; }, 3000));
    QCOMPARE(m->cart()->lines().size(), 3);
    // 1 piece and 4 more, added while the prices were being fetched: the reply may replace the
    // item's record but not the quantity.
    QCOMPARE(m->cart()->lines().at(1).quantity, 5);
    QCOMPARE(m->cart()->lines().at(1).item["cashPrice"].num(), 500.0);   // its request failed: old record
    const auto asked = f.server().requests("GET", "api/items");
    QVERIFY(std::any_of(asked.begin(), asked.end(), [](const fake::Request &r) {
        return r.query.queryItemValue("q") == QLatin1String("C1") && r.query.queryItemValue("shopId") == shopB;
    }));
}

void TestSaleModel::texts()
{
    // Arabic words one and two without a digit, takes the plural up to 10 and goes back to a
    // singular form from 11 on, which 0 uses as well.
    QCOMPARE(SaleSubmission::linesText(1), QStringLiteral("صنف واحد"));
    QCOMPARE(SaleSubmission::linesText(2), QStringLiteral("صنفان"));
    QCOMPARE(SaleSubmission::linesText(10), QStringLiteral("10 أصناف"));
    QCOMPARE(SaleSubmission::linesText(11), QStringLiteral("11 صنفاً"));
    QCOMPARE(SaleSubmission::linesText(0), QStringLiteral("0 صنفاً"));
    // Holds the model's clock at noon UTC on 10 March 2026 while the pin lives, so the ages below
    // do not depend on when the test runs.
    const Clock::Pin pin(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC));
    // Gives the time so many seconds before the pinned noon as an ISO text. A negative number lies
    // ahead of it: -600 is 12:10, and a time in the future reads as now.
    const auto before = [](int seconds) {
        return std::optional<QString>(QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC).addSecs(-seconds).toString(Qt::ISODate));
    };
    QCOMPARE(SaleSubmission::ago(before(30)), QStringLiteral("الآن"));
    QCOMPARE(SaleSubmission::ago(before(-600)), QStringLiteral("الآن"));
    QCOMPARE(SaleSubmission::ago(before(5 * 60)), QStringLiteral("قبل 5 د"));
    // Whole hours are counted and the rest is dropped: 61 minutes are 1 hour, and 1439 minutes,
    // one short of a day, are 23. Five days back, the date stands in place of the age.
    QCOMPARE(SaleSubmission::ago(before(61 * 60)), QStringLiteral("قبل 1 س"));
    QCOMPARE(SaleSubmission::ago(before(1439 * 60)), QStringLiteral("قبل 23 س"));
    QCOMPARE(SaleSubmission::ago(before(5 * 86400)), QStringLiteral("05/03"));
    // The record has neither a customer nor a time, so the text ends right after its separator.
    QCOMPARE(SaleSubmission::openMeta(obj({{"lines", arr({J(1), J(2), J(3)})}})), QStringLiteral("3 أصناف · "));
}

void TestSaleModel::tourPreparesThePage()
{
    Fixture f;
    QVERIFY(f.start());
    // Twelve results; the ones with a 12-month price ("12" as text, 11.5 and 12.4 round to 12)
    // make the pool, 12.5 rounds to 13 and does not.
    J::Array results;
    // Gives r0 to r13 a single price each. From r4 on, odd numbers have 12 months and even ones 6,
    // so r5, r7, r9, r11 and r13 join r1, r2 and r3.
    for (int i = 0; i < 14; ++i) {
        const J months = i == 0 ? J(12.5) : i == 1 ? J("12") : i == 2 ? J(11.5) : i == 3 ? J(12.4) : J(i % 2 ? 12 : 6);
        results.append(obj({{"id", J(QStringLiteral("r%1").arg(i))}, {"prices", arr({obj({{"months", months}, {"price", J(1)}})})}}));
    }
    f.server().on("GET", "api/items", fake::Reply::json(J(results)));
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    auto m = f.open(QStringLiteral("c1"));
    // The hook is checked for being set before it is called; the sale page's code is what fills
    // it.
    QVERIFY(SnapshotHooks::saleSetup);
    // The hook is handed any page and has to tell a sale page from others itself; a plain
    // PageModel must pass without an error.
    auto other = fake::await(SnapshotHooks::saleSetup(std::make_shared<PageModel>()));
    QVERIFY(other.ok());                                    // not a sale page: nothing happens
    auto prepared = fake::await(SnapshotHooks::saleSetup(m));
    QVERIFY(prepared.ok());
    // Pool: r1, r2, r3, r5, r7, r9, r11, r13 — fewer than eleven, so the second is the last.
    QCOMPARE(m->cart()->lines().size(), 2);
    QCOMPARE(m->cart()->lines().at(0).id(), QStringLiteral("r1"));
    QCOMPARE(m->cart()->lines().at(1).id(), QStringLiteral("r13"));
}

void TestSaleModel::lockWaitersEndWithTheModel()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    auto held = m->submission()->lock();
    // The first caller gets the lock at once, without being suspended, so the next one has to
    // queue behind it.
    QVERIFY(held.await_ready());
    bool cancelled = false;
    // The lambda captures nothing on purpose: a coroutine's parameters are copied into its frame,
    // while captures stay in the lambda object. The awaiter and the pointer to the flag therefore
    // remain valid for as long as the coroutine waits.
    const auto wait = [](SaveLock::Awaiter awaiter, bool *flag) -> QCoro::Task<> {
        try {
            co_await awaiter;
        } catch (const Cancelled &) {
            *flag = true;
        }
    };
    // A QCoro task starts running when it is called, so it has reached the co_await and stands in
    // the queue by the next line, which counts it.
    auto waiting = wait(m->submission()->lock(), &cancelled);
    QCOMPARE(m->submission()->waiting(), 1);
    std::weak_ptr<SaleModel> gone = m;
    m.reset();
    // The model must go while somebody is waiting for its lock: a waiter that held a strong
    // reference would keep it alive, and this check would fail.
    QVERIFY(gone.expired());
    // The waiter has to be resumed with Cancelled and not left suspended. It may be woken through
    // the event loop, hence the wait.
    QVERIFY(QTest::qWaitFor([&] { return cancelled; }, 2000));
}

QTEST_MAIN(TestSaleModel)
#include "tst_sale_model.moc"
