// The three lists the server pages (customers, stock, a supplier's moves) read a reply's total and
// page alike: a total past any count is unknown, the page served is the one shown, and a page no
// list could reach is no page, so the one asked for stays.

#include "../app/Harness.h"
#include "CustomersModel.h"
#include "controls/PagerRules.h"
#include "StockModel.h"
#include "StockRecords.h"
#include "SupplierPageModel.h"

#include <QTest>

namespace {

// A number as the server wrote it, digits and all (J would write a double its own way).
QByteArray member(const QByteArray &name, const QByteArray &written)
{
    return written.isEmpty() ? QByteArray() : ",\"" + name + "\":" + written;
}

} // namespace

class TestPagers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replyShapes_data();
    void replyShapes();
};

void TestPagers::replyShapes_data()
{
    QTest::addColumn<QByteArray>("total");   // as written; empty: no member
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("readTotal");      // -1: unknown, the pager reads "—"
    QTest::addColumn<int>("shown");          // the page the stock and supplier pagers show
    QTest::newRow("known total, the page asked") << QByteArray("45") << QByteArray("2") << 2 << 45 << 2;
    QTest::newRow("known total, another page served") << QByteArray("45") << QByteArray("3") << 2 << 45 << 3;
    QTest::newRow("page 0") << QByteArray("45") << QByteArray("0") << 2 << 45 << 1;
    QTest::newRow("no page") << QByteArray("45") << QByteArray() << 2 << 45 << 1;
    QTest::newRow("a half page, away from zero") << QByteArray("45") << QByteArray("1.5") << 3 << 45 << 2;
    QTest::newRow("total past an int") << QByteArray("5000000000") << QByteArray("4") << 4 << 2147483647 << 4;
    QTest::newRow("no total") << QByteArray() << QByteArray("1") << 2 << 0 << 1;
    QTest::newRow("unknown total, the page served") << QByteArray("1e308") << QByteArray("3") << 2 << -1 << 3;
    QTest::newRow("total below 0") << QByteArray("-5") << QByteArray("3") << 3 << -1 << 3;
    // Pages no list of 20 rows to a page reaches: the page asked for stays.
    QTest::newRow("unknown total, the last int as page") << QByteArray("1e308") << QByteArray("2147483647") << 3 << -1 << 3;
    QTest::newRow("unknown total, a page that wraps to 2") << QByteArray("1e308") << QByteArray("4294967298") << 3 << -1 << 3;
    QTest::newRow("unknown total, 31 nines") << QByteArray("1e308") << QByteArray(31, '9') << 3 << -1 << 3;
    QTest::newRow("known total, page past any meaning") << QByteArray("45") << QByteArray("1e308") << 2 << 45 << 2;
    QTest::newRow("the last page that can be") << QByteArray("1e308") << QByteArray("107374183") << 3 << -1 << 107374183;
}

void TestPagers::replyShapes()
{
    QFETCH(QByteArray, total);
    QFETCH(QByteArray, page);
    QFETCH(int, asked);
    QFETCH(int, readTotal);
    QFETCH(int, shown);
    // The pager's own reading of what the model holds: the page in its box, and where "السابق"
    // goes (0: nowhere).
    const auto pager = [](int at, int count) {
        const int current = PagerRules::current(at, 20, count);
        return std::pair{current, current >= 2 ? current - 1 : 0};
    };
    const std::pair expected = pager(shown, readTotal);

    {
        Signed s;
        QVERIFY(s.start(user({"inventory.manage"})));
        s.server.on("GET", "api/stock", fake::Reply::raw("{\"items\":[{\"itemId\":\"a\",\"name\":\"a\"}]" + member("totalItems", total)
                                                             + member("page", page) + "}",
                                                         200, "application/json"));
        auto m = PageModel::make<StockModel>(s.shell());
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, 5000));
        m->setPage(asked);
        m->load();
        QVERIFY(QTest::qWaitFor([&] { return s.server.requests("GET", "api/stock").size() == 2 && !m->isBusy(); }, 5000));
        QVERIFY(s.server.requests("GET", "api/stock").last().rawTarget.contains("&page=" + QByteArray::number(asked) + "&"));
        QCOMPARE(m->totalItems(), readTotal);
        QCOMPARE(m->page(), shown);
        QCOMPARE(pager(m->page(), m->totalItems()), expected);
    }
    {
        Signed s;
        QVERIFY(s.start(user({"purchases.view"})));
        s.server.on("GET", "api/suppliers/s1",
                    fake::Reply::raw("{\"supplier\":{\"id\":\"s1\",\"name\":\"a\"},\"moves\":[]" + member("movesTotal", total)
                                         + member("page", page) + "}",
                                     200, "application/json"));
        auto m = PageModel::make<SupplierPageModel>(s.shell(), QStringLiteral("s1"), std::weak_ptr<PurchasesModel>());
        QVERIFY(QTest::qWaitFor([&] { return m->hasFile() && !m->isBusy(); }, 5000));
        m->go(asked);
        QVERIFY(QTest::qWaitFor([&] { return s.server.requests("GET", "api/suppliers/s1").size() == 2 && !m->isBusy(); }, 5000));
        QVERIFY(s.server.requests("GET", "api/suppliers/s1").last().rawTarget.contains("?page=" + QByteArray::number(asked) + "&"));
        QCOMPARE(m->movesTotal(), readTotal);
        QCOMPARE(m->page(), shown);
        QCOMPARE(pager(m->page(), m->movesTotal()), expected);
    }
    {
        // The customers' reply carries no page: the list shows the page it asked for.
        Signed s;
        QVERIFY(s.start(user({"customers.view"})));
        s.server.on("GET", "api/customers", fake::Reply::raw("{\"items\":[]" + member("total", total) + member("page", page) + "}",
                                                             200, "application/json"));
        auto m = PageModel::make<CustomersModel>(s.shell(), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, 5000));
        QCOMPARE(m->total(), readTotal);
        QCOMPARE(m->page(), 1);
        QCOMPARE(m->pageText().startsWith(QStringLiteral("—")), readTotal < 0);
    }
}

QTEST_MAIN(TestPagers)
#include "tst_pagers.moc"
