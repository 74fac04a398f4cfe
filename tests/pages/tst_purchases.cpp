// The purchases page over HTTP: the first load and the supplier sort, the rows path per tab,
// filter and pinned date, stale replies across tab switches and paging, the supplier search with
// its client pages and footer.

#include "PurchaseFixture.h"

#include "Clock.h"
#include "PurchaseDetailModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"

#include <QtTest>

using namespace purchase;

namespace {

// The number of items and the reported total are independent, so a reply can be one page of a
// longer list: rowsReply(30, 45) carries r0 to r29 and claims 45. The tag changes the ids, and
// tests that need a late reply to stand out also give it a total of its own.
J rowsReply(int n, int total, double sum = 0, const QString &tag = QStringLiteral("r"))
{
    J::Array items;
    for (int i = 0; i < n; ++i)
        items.push_back(obj({{"id", J(tag + QString::number(i))}, {"status", J("Approved")}}));
    return obj({{"items", J(items)}, {"total", J(total)}, {"sum", J(sum)}});
}

// Every third supplier from s0 on has a balance of 100 and the others -50. With n = 45 that is 15
// suppliers at 100, so a sum of only the positive balances gives 1500.
J manySuppliers(int n)
{
    J::Array list;
    for (int i = 0; i < n; ++i)
        list.push_back(supplier(QStringLiteral("s%1").arg(i), QStringLiteral("مورد %1").arg(i), i % 3 == 0 ? 100 : -50));
    return J(list);
}

} // namespace

// Qt Test runs the private slots on one object of this class, one after the other, so the fixture
// member would carry its server log and replies from test to test if init() did not rebuild it. A
// slot ending in _data fills the table for the slot of the same name.
class TestPurchases : public QObject
{
    Q_OBJECT

    Fixture f;

    // Spins the event loop until the first load is over, for at most 5 seconds. Either loaded flag
    // will do, because the suppliers tab ends with suppliers and not rows. Replies meant for the
    // first load must be registered before this call. QTest::qFail only records the failure and
    // does not leave the function, so the model is returned even after a timeout.
    std::shared_ptr<PurchasesModel> open(const QString &tab = QStringLiteral("invoices"))
    {
        auto m = PageModel::make<PurchasesModel>(f.shell(), tab);
        // The first load ends with its tab's list.
        if (!QTest::qWaitFor([&] { return (m->rowsLoaded() || m->suppliersLoaded()) && !m->isBusy(); }, 5000))
            QTest::qFail("the first load did not end", __FILE__, __LINE__);
        return m;
    }

    // Gives the target of the latest GET on this path as it was sent, query and percent-encoding
    // included, so tests can compare the exact text. It is empty when the path was never
    // requested.
    QByteArray lastTarget(const QString &path)
    {
        const auto list = f.server().requests("GET", path);
        return list.isEmpty() ? QByteArray() : list.last().rawTarget;
    }

    // Used where loads overlap: the last target then depends on arrival order, while the full list
    // can be searched for the one that matters.
    QList<QByteArray> targets(const QString &path)
    {
        QList<QByteArray> out;
        for (const auto &r : f.server().requests("GET", path))
            out << r.rawTarget;
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each test function and each data row. The fixture is a plain
        // member, so it is destroyed and built again in the same storage; the two statements
        // belong together, as nothing may touch f between them. If start() fails, QVERIFY leaves
        // init() and Qt Test skips the test.
        f.~Fixture();
        new (&f) Fixture;
        QVERIFY(f.start());
        // Default replies for the two paged lists: 30 invoices out of 45 and 3 returns out of 3. A
        // test changes them by calling on() again for the same method and path.
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(rowsReply(30, 45, 1234.5)));
        f.server().on("GET", "api/purchase-returns", fake::Reply::json(rowsReply(3, 3, 0, QStringLiteral("ret"))));
    }

    // Warehouses, then suppliers, then the summary, then the tab; choices sorted by scalar
    // after NFC, stable for equal names.
    void firstLoadInOrderAndSortsSuppliers()
    {
        // Once composed, these two are "éb" and "éa", so c comes before d. Compared as raw text,
        // the decomposed one starts with a plain "e" (U+0065), below U+00E9, and d would wrongly
        // come first.
        const QString nfd = QStringLiteral("e\u0301b");   // "éb" decomposed
        const QString nfc = QStringLiteral("\u00E9a");
        f.server().on("GET", "api/suppliers",
                      fake::Reply::json(arr({supplier("z", "ياسين"), supplier("b1", "Beta"), supplier("d", nfd),
                                             supplier("a", "alpha"), supplier("b2", "Beta"), supplier("c", nfc)})));
        auto m = open();
        // The log keeps arrival order. The prefix also matches api/purchase-returns, so a stray
        // request for returns would break the comparison as well.
        QStringList order;
        for (const auto &r : f.server().log())
            if (r.path.startsWith(QLatin1String("api/purchase")) || r.path == QLatin1String("api/suppliers"))
                order << r.path;
        QCOMPARE(order, (QStringList{"api/purchases/warehouses", "api/suppliers", "api/purchases/summary", "api/purchases/rows"}));
        QStringList ids;
        for (const J &s : m->supplierChoices())
            ids << s["id"].str();
        // Scalar order is case-sensitive: "B" (U+0042) sorts before "a" (U+0061), then come the
        // accented names, then the Arabic one. The two Beta entries keep the order in which the
        // server sent them.
        QCOMPARE(ids, (QStringList{"b1", "b2", "a", "c", "d", "z"}));
        QCOMPARE(m->warehouseChoices().size(), 2);
        QCOMPARE(m->summary()["drafts"].integer(), 4);
        QCOMPARE(m->rows().size(), 30);
        QCOMPARE(m->total(), 45);
        QCOMPARE(m->sum(), 1234.5);
        QCOMPARE(m->rangeText(), QStringLiteral("1 – 30 من 45"));
    }

    // A 500 from the first request stops only the supplier choices that follow it. The summary and
    // the rows are still asked for, and the error stays visible after they have loaded.
    void failedWarehousesSkipSuppliersButLoadTheRest()
    {
        f.server().on("GET", "api/purchases/warehouses", fake::Reply::json(obj({{"message", J("معطل")}}), 500));
        auto m = open();
        QCOMPARE(f.count("GET", "api/suppliers"), 0);
        QVERIFY(m->hasError());
        QCOMPARE(f.count("GET", "api/purchases/summary"), 1);
        QVERIFY(m->rowsLoaded());
    }

    // The targets fix the order of the parameters and which may be absent: status, q and page are
    // sent even when empty or default, while supplierId, warehouseId and from appear only when
    // set.
    void rowsPath_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("supplierId");
        QTest::addColumn<QString>("warehouseId");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("invoices") << "invoices" << "" << "" << "" << "all" << QByteArray("/api/purchases/rows?status=&q=&page=1");
        QTest::newRow("drafts, text") << "drafts" << "abc" << "" << "" << "all" << QByteArray("/api/purchases/rows?status=drafts&q=abc&page=1");
        // The from dates follow from the day pinned in rowsPath(), 15 March 2025: 30 days back is
        // 13 February, the month starts on 1 March and the year on 1 January.
        QTest::newRow("30 days") << "invoices" << "" << "" << "" << "30" << QByteArray("/api/purchases/rows?status=&q=&page=1&from=2025-02-13");
        QTest::newRow("month") << "invoices" << "" << "" << "" << "month" << QByteArray("/api/purchases/rows?status=&q=&page=1&from=2025-03-01");
        // The supplier id holds a space and an ampersand, which must arrive as %20 and %26; a bare
        // ampersand would end the value and start another parameter.
        QTest::newRow("year, filters") << "invoices" << "" << "s 1&x" << w1 << "year"
                                       << QByteArray("/api/purchases/rows?status=&q=&page=1&supplierId=s%201%26x&warehouseId=") + w1.toUtf8() + "&from=2025-01-01";
    }

    void rowsPath()
    {
        QFETCH(QString, tab);
        QFETCH(QString, query);
        QFETCH(QString, supplierId);
        QFETCH(QString, warehouseId);
        QFETCH(QString, period);
        QFETCH(QByteArray, target);
        // Pinned before the model is made and held until the test ends, so every from date is
        // worked out from the same day whenever the suite runs.
        Clock::Pin pin(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        auto m = open(tab);
        m->setSupplierFilter(supplierId);
        m->setWarehouseFilter(warehouseId);
        m->setPeriod(period);
        m->setQuery(query);
        // Each filter loads at once, on a connection of its own, so the server may see the loads
        // in any order: one of them carries them all.
        QTRY_VERIFY2(targets(QStringLiteral("api/purchases/rows")).contains(target),
                     qPrintable(QString::fromUtf8(targets(QStringLiteral("api/purchases/rows")).join('\n'))));
    }

    void pagingAndTabs()
    {
        auto m = open();
        QCOMPARE(f.count("GET", "api/purchases/rows"), 1);
        m->setTab(QStringLiteral("invoices"));   // the same tab loads nothing
        m->prevPage();
        // Checked along with the count, because a request that has just begun may not have reached
        // the server yet, and the count alone would miss it.
        QVERIFY(!m->isBusy());                     // no load began
        QCOMPARE(f.count("GET", "api/purchases/rows"), 1);
        m->nextPage();
        QTRY_COMPARE(f.count("GET", "api/purchases/rows"), 2);
        QCOMPARE(m->page(), 2);
        QVERIFY(lastTarget(QStringLiteral("api/purchases/rows")).endsWith("&page=2"));
        // A page holds 30 rows, so page 2 starts at 31, and its end is cut from 60 to the total of
        // 45.
        QTRY_COMPARE(m->rangeText(), QStringLiteral("31 – 45 من 45"));
        QTRY_VERIFY(!m->isBusy());
        m->nextPage();                             // 60 ≥ 45: no third page
        QVERIFY(!m->isBusy());
        QCOMPARE(m->page(), 2);
        // Choosing a period on page 2 reloads page 1; choosing it again sends nothing.
        m->setPeriod(QStringLiteral("year"));
        QCOMPARE(m->page(), 1);
        // The three requests are the first load, page 2 and the new period.
        QTRY_COMPARE(f.count("GET", "api/purchases/rows"), 3);
        QTRY_VERIFY(!m->isBusy());
        m->setPeriod(QStringLiteral("year"));
        QVERIFY(!m->isBusy());
        QCOMPARE(f.count("GET", "api/purchases/rows"), 3);
        // Returns: page 1, not loaded until the reply, then its own empty text.
        m->setTab(QStringLiteral("returns"));
        QVERIFY(!m->rowsLoaded());
        QTRY_VERIFY(m->rowsLoaded());
        QCOMPARE(m->returns().size(), 3);
        QVERIFY(lastTarget(QStringLiteral("api/purchase-returns")) == "/api/purchase-returns?page=1");
        // A JSON string instead of an object. The visit to drafts is needed to get this reply,
        // since choosing the current tab again loads nothing.
        f.server().on("GET", "api/purchase-returns", fake::Reply::json(J("nope")));
        m->setTab(QStringLiteral("drafts"));
        m->setTab(QStringLiteral("returns"));
        QTRY_VERIFY(m->rowsLoaded());
        QCOMPARE(m->returns().size(), 0);
        QCOMPARE(m->rangeText(), QStringLiteral("لا مردودات"));
    }

    // A late rows reply must not land under the returns tab, nor a late page under a newer one.
    void staleRowsAcrossTabsAndPages()
    {
        auto m = open();
        // The late reply claims 99 rows and the returns reply 3, so the total shows which of them
        // was applied.
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(rowsReply(30, 99, 0, QStringLiteral("late"))).delayed(300));
        m->nextPage();
        // Waits until the server has the request before switching tabs; otherwise the switch might
        // come before there is any late reply to test.
        QTRY_COMPARE(f.count("GET", "api/purchases/rows"), 2);
        m->setTab(QStringLiteral("returns"));
        QTRY_VERIFY(m->rowsLoaded());
        QTRY_VERIFY(!m->isBusy());   // the late rows reply has come and gone
        QCOMPARE(m->total(), 3);
        QCOMPARE(m->rangeText(), QStringLiteral("1 – 3 من 3"));
        // A slow returns reply must not land under the drafts tab opened after it.
        f.server().on("GET", "api/purchase-returns", fake::Reply::json(rowsReply(3, 77, 0, QStringLiteral("late"))).delayed(300));
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(rowsReply(5, 35)));
        // The returns tab is already open, so the test leaves it and comes back to make it send a
        // new request, the second one counted below.
        m->setTab(QStringLiteral("drafts"));
        m->setTab(QStringLiteral("returns"));
        QTRY_COMPARE(f.count("GET", "api/purchase-returns"), 2);
        m->setTab(QStringLiteral("drafts"));
        QTRY_VERIFY(m->rowsLoaded());
        QTRY_VERIFY(!m->isBusy());   // the returns reply has come and gone
        QCOMPARE(m->total(), 35);
        QCOMPARE(m->rows().size(), 5);
        // The range is worked out from the page size and the total, not from the rows received: 5
        // rows came, but page 1 of 35 reads 1 to 30.
        QCOMPARE(m->rangeText(), QStringLiteral("1 – 30 من 35"));
    }

    void staleTypedSearchDroppedButItsErrorShows()
    {
        auto m = open();
        // The replies are handed out in request order: the search for "a" gets the slow error and
        // the search for "ab" the quick result.
        f.server().on("GET", "api/purchases/rows", QList<fake::Reply>{
            fake::Reply::json(obj({{"message", J("تعذر البحث")}}), 500).delayed(200), fake::Reply::json(rowsReply(2, 2))});
        m->setQuery(QStringLiteral("a"));
        // "a" must reach the server before "ab" is typed, or the two searches could take each
        // other's replies.
        QTRY_COMPARE(f.count("GET", "api/purchases/rows"), 2);
        m->setQuery(QStringLiteral("ab"));
        QTRY_COMPARE(m->total(), 2);
        // The error of the older search arrives after the newer result. It is shown, but the total
        // of 2 that belongs to "ab" must survive it.
        QTRY_VERIFY(m->hasError());
        QCOMPARE(m->total(), 2);
    }

    // A body that is valid JSON but no object counts as loaded and empty: rows, total and sum fall
    // to zero and the empty text shows.
    void notAnObjectEmptiesRows()
    {
        auto m = open();
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(arr({})));
        m->setTab(QStringLiteral("drafts"));
        QTRY_VERIFY(m->rowsLoaded());
        QCOMPARE(m->rows().size(), 0);
        QCOMPARE(m->total(), 0);
        QCOMPARE(m->sum(), 0.0);
        QCOMPARE(m->rangeText(), QStringLiteral("لا فواتير"));
    }

    void suppliersPagedOnTheClient()
    {
        f.server().on("GET", "api/suppliers", fake::Reply::json(manySuppliers(45)));
        auto m = open(QStringLiteral("suppliers"));
        QVERIFY(m->suppliersLoaded());
        QVERIFY(lastTarget(QStringLiteral("api/suppliers")) == "/api/suppliers?q=&filter=");
        QCOMPARE(m->supplierRows().size(), 20);
        // Changing the page only cuts another slice from the list already held, so the result can
        // be checked without waiting. With 20 to a page, page 3 of 45 holds s40 to s44.
        m->setSupplierPage(3);
        QCOMPARE(m->supplierRows().size(), 5);
        QCOMPARE(m->supplierRows().first()["id"].str(), QStringLiteral("s40"));
        QCOMPARE(m->suppliersOwed(), 1500.0);   // 15 of 45 owed 100; the rest ignored
        QCOMPARE(m->suppliersFooter(), std::make_pair(QStringLiteral("45 مورد · المستحق لهم: "), QStringLiteral("\u200E1,500.00 DA")));
        // A shrunk result pulls the page in; spaces-only text sends an empty q and no «».
        f.server().on("GET", "api/suppliers", fake::Reply::json(manySuppliers(10)));
        m->setSupplierFilterKey(QStringLiteral("owed"));
        QCOMPARE(m->supplierPage(), 1);
        // The 45 old suppliers are still held here, so page 3 exists until the reply comes. Ten
        // suppliers fill only one page, and the model must then go back to page 1.
        m->setSupplierPage(3);
        QTRY_COMPARE(m->suppliers().size(), 10);
        QCOMPARE(m->supplierPage(), 1);
        QVERIFY(lastTarget(QStringLiteral("api/suppliers")) == "/api/suppliers?q=&filter=owed");
        m->setSupplierQuery(QStringLiteral("  "));
        // The four requests are the supplier choices of the first load, the tab's own search, the
        // "owed" filter and the spaces-only text.
        QTRY_COMPARE(f.count("GET", "api/suppliers"), 4);
        QCOMPARE(m->suppliersFooter().first, QStringLiteral("10 مورد · المستحق لهم: "));
        f.server().on("GET", "api/suppliers", fake::Reply::json(arr({})));
        // The footer quotes the text without its outer spaces. An empty result still counts as
        // page 1, not page 0.
        m->setSupplierQuery(QStringLiteral(" أمل "));
        QTRY_COMPARE(m->suppliers().size(), 0);
        QCOMPARE(m->supplierPage(), 1);
        QVERIFY(m->supplierRows().isEmpty());
        QCOMPARE(m->suppliersFooter().first, QStringLiteral("0 مورد يطابق «أمل» · المستحق لهم: "));
    }

    void supplierChangedReloadsSuppliersAndSummary()
    {
        auto m = open(QStringLiteral("suppliers"));
        // open() has already made requests on both paths, so the test compares with the counts
        // taken here and not with fixed numbers.
        const int summaries = f.count("GET", "api/purchases/summary");
        const int searches = f.count("GET", "api/suppliers");
        m->supplierChanged();
        QTRY_COMPARE(f.count("GET", "api/purchases/summary"), summaries + 1);
        QCOMPARE(f.count("GET", "api/suppliers"), searches + 1);
    }

    void monthNameFromTheClock()
    {
        Clock::Pin pin(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        auto m = open();
        QCOMPARE(m->monthName(), QStringLiteral("مارس"));
    }

    // A draft opens the editor; any other status (a lower-case "draft" too) the details page;
    // a return opens the return page with its source only when it names one.
    void rowsOpenTheirPages()
    {
        auto m = open();
        // Makes m the current page, so that the page opened next is put over it and m goes into
        // the history. It is repeated before each opening because the one before has replaced the
        // current page.
        f.shell()->show(m, QStringLiteral("purch"));
        m->openRow(obj({{"id", J("p9")}, {"status", J("Draft")}}));
        QVERIFY(dynamic_cast<PurchaseInvoiceModel *>(f.shell()->page().get()));
        f.shell()->show(m, QStringLiteral("purch"));
        m->openRow(obj({{"id", J("p8")}, {"status", J("draft")}}));
        auto *detail = dynamic_cast<PurchaseDetailModel *>(f.shell()->page().get());
        QVERIFY(detail);
        QCOMPARE(detail->purchaseId, QStringLiteral("p8"));
        QCOMPARE(f.shell()->history().last(), m);
        // The three rows have no purchaseId, an empty one and "p7". The expected value is read
        // from the row itself with opt(), so the page must treat a missing or empty id as the row
        // does.
        for (const J &row : {obj({{"id", J("r1")}}), obj({{"id", J("r1")}, {"purchaseId", J("")}}),
                             obj({{"id", J("r1")}, {"purchaseId", J("p7")}})}) {
            f.shell()->show(m, QStringLiteral("purch"));
            m->openReturn(row);
            auto *ret = dynamic_cast<PurchaseReturnModel *>(f.shell()->page().get());
            QVERIFY(ret);
            QCOMPARE(ret->returnId(), std::optional<QString>(QStringLiteral("r1")));
            QCOMPARE(ret->purchaseId, row["purchaseId"].opt());
            QVERIFY(!ret->supplier);
        }
    }

    // The summary carries no counter: of two requests the newer one stays, whichever reply
    // comes last.
    void newestSummaryWins()
    {
        auto m = open(QStringLiteral("suppliers"));
        f.server().on("GET", "api/purchases/summary", QList<fake::Reply>{
            fake::Reply::json(obj({{"drafts", J(1)}})).delayed(300), fake::Reply::json(obj({{"drafts", J(2)}}))});
        const int before = f.count("GET", "api/purchases/summary");
        m->supplierChanged();
        // The first request has to take the slow reply with 1 draft before the second is sent;
        // only then is the older answer the last to arrive.
        QTRY_COMPARE(f.count("GET", "api/purchases/summary"), before + 1);
        m->supplierChanged();
        QTRY_COMPARE(m->summary()["drafts"].integer(), 2);
        QTRY_VERIFY(!m->isBusy());   // the older, slower reply has come and gone
        // The same value is checked again on purpose: the first check may pass while the older
        // reply is still on its way, and this one runs after it was handled.
        QCOMPARE(m->summary()["drafts"].integer(), 2);
        QCOMPARE(m->draftsCard()["value"].toString(), QStringLiteral("2"));
    }

    // A supplier saved from the page: the suppliers tab (its search), a new summary, and a
    // page pushed over this one.
    void newSupplierSaved()
    {
        auto m = open();
        f.shell()->show(m, QStringLiteral("purch"));
        m->newSupplier();
        QVERIFY(m->supplierForm());
        QVERIFY(m->supplierFormObject());
        const int summaries = f.count("GET", "api/purchases/summary");
        const int searches = f.count("GET", "api/suppliers");
        // The test calls saved() itself instead of submitting the form. The new supplier sits
        // under a "supplier" member of the argument, not at its top level.
        m->supplierForm()->saved(obj({{"supplier", obj({{"id", J("s-new")}, {"name", J("ورشة الفجر")}, {"code", J("F-046")}})}}));
        QVERIFY(!m->supplierForm());
        QCOMPARE(m->tab(), QStringLiteral("suppliers"));
        QVERIFY(f.shell()->page() != m);
        QCOMPARE(f.shell()->history().last(), m);
        QTRY_COMPARE(f.count("GET", "api/purchases/summary"), summaries + 1);
        QTRY_COMPARE(f.count("GET", "api/suppliers"), searches + 1);
        // Closing the form without saving only closes it.
        f.shell()->show(m, QStringLiteral("purch"));
        // The second form is dismissed instead of saved: it goes away and m stays the current
        // page, with nothing pushed over it.
        m->newSupplier();
        m->supplierForm()->dismiss();
        QVERIFY(!m->supplierForm());
        QCOMPARE(f.shell()->page(), m);
    }

    // The texts of a row of each list.
    void rowTexts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<J>("row");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantMap>("expected");
        // A draft shows the word for draft where other rows show their number, even though this
        // one has the number ACH-1.
        QTest::newRow("draft") << "rows" << obj({{"status", J("Draft")}, {"no", J("ACH-1")}, {"items", J(2)}, {"units", J(1234)}, {"total", J(1500.5)}})
                               << "" << QVariantMap{{"first", "مسودة"}, {"draft", true}, {"badgeCode", "Pending"}, {"badgeLabel", "مسودة"},
                                                    {"dot", true}, {"units", "1,234"}, {"total", "\u200E1,500.50 DA"}, {"returned", false}};
        QTest::newRow("received, part returned") << "rows" << obj({{"status", J("Approved")}, {"no", J("ACH-2")}, {"returned", J(2)}, {"date", J("2026-12-02")}})
                                                 << "" << QVariantMap{{"first", "ACH-2"}, {"draft", false}, {"badgeLabel", "مستلمة"}, {"returned", true}, {"date", "02/12/2026"}};
        // The legacy flag overrides the look that the Approved status gives elsewhere, and a
        // missing date is shown as a dash.
        QTest::newRow("migrated") << "rows" << obj({{"status", J("Approved")}, {"no", J("QL-1")}, {"legacy", J(true)}})
                                  << "" << QVariantMap{{"badgeCode", "blue"}, {"dot", false}, {"ref", "قيلاتو"}, {"date", "—"}};
        // An empty reason falls back to the note. The direction marks and isolates around ACH-3
        // keep the Latin number in order inside the Arabic text.
        QTest::newRow("return, note for reason") << "returns" << obj({{"reason", J("")}, {"note", J("علب مكسورة")}, {"purchaseNo", J("ACH-3")}})
                                                 << "" << QVariantMap{{"reason", "علب مكسورة"}, {"from", "\u200Fمن الفاتورة \u2066ACH-3\u2069"}};
        QTest::newRow("return, neither") << "returns" << obj({{"legacy", J(true)}, {"status", J("Approved")}})
                                         << "" << QVariantMap{{"reason", ""}, {"dot", false}, {"badgeLabel", "أرشيف"}};
        // The match starts at 6 because the first word has five letters and a space follows, and
        // it is five letters long. A balance of 0.01 is the smallest that shows as an amount, and
        // it counts as owed.
        QTest::newRow("supplier owes a little") << "suppliers" << obj({{"name", J("مؤسسة الفجر")}, {"balance", J(0.01)}, {"phone", J("0550123456")}})
                                                << "الفجر" << QVariantMap{{"owes", true}, {"phone", "\u200E0550 12 34 56"}, {"markFrom", 6}, {"markLength", 5},
                                                                          {"lastPurchase", "—"}, {"lastKnown", false}};
        // 0.004 would be displayed as 0.00, so it must not count as owed. With no match in the
        // name, markFrom is -1.
        QTest::newRow("supplier owes nothing") << "suppliers" << obj({{"name", J("ورشة")}, {"balance", J(0.004)}, {"lastPurchase", J("2026-03-09")}})
                                               << "الفجر" << QVariantMap{{"owes", false}, {"phone", "—"}, {"markFrom", -1}, {"lastPurchase", "09/03/2026"},
                                                                         {"lastKnown", true}, {"balance", "\u200E0.00 DA"}};
    }

    void rowTexts()
    {
        QFETCH(QString, list);
        QFETCH(J, row);
        QFETCH(QString, query);
        QFETCH(QVariantMap, expected);
        const QVariantMap got = list == QLatin1String("rows")      ? PurchasesModel::rowTexts(row)
                                : list == QLatin1String("returns") ? PurchasesModel::returnTexts(row)
                                                                   : PurchasesModel::supplierTexts(row, query);
        // Only the keys listed in the row are compared, so a text missing from the expected map is
        // not tested. The message names the key that differs.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + got.value(it.key()).toString()));
    }

    // The cards and tab badges before the summary and with one lacking members.
    void summaryTexts()
    {
        Clock::Pin pin(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
        f.server().on("GET", "api/purchases/summary", fake::Reply::json(J()).delayed(300));
        // The model is made directly because open() would wait until the summary had arrived, and
        // the cards are to be read before that.
        auto m = PageModel::make<PurchasesModel>(f.shell(), QStringLiteral("invoices"));
        const QVariantList cards = m->cards();
        QCOMPARE(cards[0].toMap()["value"].toString(), QStringLiteral("—"));
        QCOMPARE(cards[0].toMap()["sub"].toString(), QStringLiteral(" "));
        QCOMPARE(cards[1].toMap()["label"].toString(), QStringLiteral("مشتريات مارس"));
        QCOMPARE(cards[2].toMap()["label"].toString(), QStringLiteral("المسدد للموردين في مارس"));
        QCOMPARE(m->draftsCard(), (QVariantMap{{"value", "—"}, {"sub", "لا مسودات مفتوحة"}}));
        for (const QVariant &tab : m->tabItems())
            QVERIFY(tab.toMap()["badge"].toString().isEmpty());
        f.server().on("GET", "api/purchases/summary",
                      fake::Reply::json(obj({{"drafts", J(0)}, {"lastDraft", J("")}, {"owedTotal", J(1500)}, {"owedSuppliers", J(3)}})));
        m->supplierChanged();
        QTRY_VERIFY(!m->summary().isNull());
        // A count of zero shows as "0", while a summary not yet loaded shows a dash. An empty
        // lastDraft gives the same line below it as no summary at all.
        QCOMPARE(m->draftsCard(), (QVariantMap{{"value", "0"}, {"sub", "لا مسودات مفتوحة"}}));
        QCOMPARE(m->tabItems()[1].toMap()["badge"].toString(), QStringLiteral("0"));
        QCOMPARE(m->tabItems()[3].toMap()["badge"].toString(), QStringLiteral("0"));
        QCOMPARE(m->cards()[0].toMap()["value"].toString(), QStringLiteral("\u200E1,500.00 DA"));
        QCOMPARE(m->cards()[0].toMap()["sub"].toString(), QStringLiteral("عند 3 مورداً"));
        // The reply has no member for this count, and the text falls back to 0 instead of staying
        // blank.
        QCOMPARE(m->cards()[1].toMap()["sub"].toString(), QStringLiteral("0 فاتورة مستلمة"));
        QTRY_VERIFY(!m->isBusy());   // the first, null summary arrives late and is dropped
        QVERIFY(!m->summary().isNull());
    }

    // The pager's buttons and the lists the screen reads follow the model.
    void pagerAndLists()
    {
        // A total of 31 is one more than a page, so page 2 exists and its range is the single row
        // 31. After it there is no next page, as 60 is past the total.
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(rowsReply(30, 31)));
        auto m = open();
        QVERIFY(!m->canPrev());
        QVERIFY(m->canNext());
        QCOMPARE(m->rowList()->count(), 30);
        QCOMPARE(m->countText(), QStringLiteral("31 فاتورة · "));
        m->nextPage();
        QTRY_COMPARE(m->rangeText(), QStringLiteral("31 – 31 من 31"));
        QVERIFY(m->canPrev());
        QVERIFY(!m->canNext());
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(rowsReply(0, 0)));
        m->setQuery(QStringLiteral("zz"));
        // Read straight after the call, before the event loop can deliver the reply: the list must
        // not flash its empty state while a search is running.
        QVERIFY(!m->showRowsEmpty());   // the old page shows until the reply
        QTRY_VERIFY(m->showRowsEmpty());
        QCOMPARE(m->rowList()->count(), 0);
        f.server().on("GET", "api/suppliers", fake::Reply::json(manySuppliers(45)));
        m->setTab(QStringLiteral("suppliers"));
        QTRY_COMPARE(m->supplierList()->count(), 20);
        m->setSupplierPage(3);
        QCOMPARE(m->supplierList()->count(), 5);
        QCOMPARE(m->supplierOptions().first().toMap()["label"].toString(), QStringLiteral("كل الموردين"));
        // The fixture's two warehouses plus the entry for all of them; the supplier options start
        // with such an entry too.
        QCOMPARE(m->warehouseOptions().size(), 3);
    }
};

// Supplies main() with the application object and event loop that the waiting macros need. The moc
// file must be included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestPurchases)
#include "tst_purchases.moc"
