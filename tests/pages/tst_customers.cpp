// The customer list: debounced search, paging that moves only on a reply, stale replies, texts.
#include "../app/Harness.h"
#include "CustomersModel.h"

#include <QTest>

namespace {

// A row holds just an id and a name, both made from n, so the other fields a model may read are
// absent.
J row(int n)
{
    return J(J::Object{{"id", J(QStringLiteral("c%1").arg(n))}, {"fullName", J(QStringLiteral("عميل %1").arg(n))}});
}

// A server of `total` customers that pages as asked; q "slow" answers late.
fake::Handler listing(int total)
{
    // total is captured by value because the handler is called after listing() has returned.
    return [total](const fake::Request &r) {
        // toInt gives 0 for a parameter that is missing or no number, so a request without
        // pageSize gets an empty page.
        const int page = r.query.queryItemValue("page").toInt();
        const int size = r.query.queryItemValue("pageSize").toInt();
        J::Array items;
        // Rows count from 1. Page 3 of 75 at 30 a page runs from 61 to min(75, 90), so 15 rows;
        // page 4 would start at 91 and stay empty.
        for (int n = (page - 1) * size + 1; n <= std::min(total, page * size); ++n)
            items.append(row(n));
        // total is the size of the whole list, not of this page; the model's range text and its
        // last page depend on it.
        const auto reply = fake::Reply::json(J(J::Object{{"items", J(items)}, {"total", J(total)}}));
        return r.query.queryItemValue("q", QUrl::FullyDecoded) == QLatin1String("slow") ? reply.delayed(300) : reply;
    };
}

// A signed-in session with a customer page on top. The order of the members matters: m is
// destroyed before s, so this reference to the model goes while the session still stands.
struct List
{
    Signed s;
    std::shared_ptr<CustomersModel> m;

    // False means that sign-in failed or that the first load was still busy after five seconds, so
    // callers wrap it in QVERIFY.
    bool open(fake::Handler handler, std::optional<QString> query = std::nullopt)
    {
        // The user has no "customers.edit"; rowsAsShown relies on that for its last check.
        if (!s.start(user({"customers.view", "dashboard.view"})))
            return false;
        // The route must stand before the model is made: open() calls no load itself, it just
        // waits for the one that making the page starts.
        s.server.on("GET", "api/customers", std::move(handler));
        m = PageModel::make<CustomersModel>(s.shell(), query);
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    // The first load counts too, so after open() the list already holds one request and the counts
    // in the tests start from there.
    QList<fake::Request> sent() const { return s.server.requests("GET", "api/customers"); }
};

} // namespace

class TestCustomers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The delay is static, so it is set again before each test, ahead of the model's creation.
    // Tests that wait out the pause use this same value.
    void init() { CustomersModel::searchDelayMs = 40; }
    void firstLoadAndRequest();
    void typingSendsOnceAfterThePause();
    void sameTextSendsNothing();
    void paging();
    void quickNextsGoOnePageEach();
    void failedPageKeepsThePager();
    void staleReplyIsDropped();
    void replyNotAnObjectEmptiesTheTable();
    void texts_data();
    void texts();
    void rowsAsShown();
};

void TestCustomers::firstLoadAndRequest()
{
    List l;
    QVERIFY(l.open(listing(75), QStringLiteral("  أمين ")));
    QCOMPARE(l.sent().size(), 1);
    const auto q = l.sent().first().query;
    QCOMPARE(q.queryItemValue("page"), QStringLiteral("1"));
    QCOMPARE(q.queryItemValue("pageSize"), QStringLiteral("30"));
    QCOMPARE(q.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("أمين"));   // trimmed
    QCOMPARE(l.m->items().size(), 30);
    QCOMPARE(l.m->total(), 75);
    QCOMPARE(l.m->page(), 1);
}

void TestCustomers::typingSendsOnceAfterThePause()
{
    List l;
    QVERIFY(l.open(listing(75)));
    l.m->next();
    QTRY_COMPARE(l.m->page(), 2);
    // The three calls run without a return to the event loop, so no timer can fire between them
    // and they fall into one pause.
    l.m->setQuery("a");
    l.m->setQuery("am");
    l.m->setQuery("ami");
    // Until the pause ends the old page and rows stay, beside the new text.
    QCOMPARE(l.m->page(), 2);
    // The count still comes from the last reply, while the quoted text is already the new one.
    QCOMPARE(l.m->summary(), QStringLiteral("75 عميل يطابق «ami»"));
    // Three requests: the first load, the next page and a single search for "ami".
    QTRY_COMPARE(l.sent().size(), 3);
    // One more pause is waited out, since a fourth request sent late would slip past the check
    // above.
    fake::pastDelay(CustomersModel::searchDelayMs);
    QCOMPARE(l.sent().size(), 3);
    QCOMPARE(l.sent().last().query.queryItemValue("q"), QStringLiteral("ami"));
    QCOMPARE(l.sent().last().query.queryItemValue("page"), QStringLiteral("1"));
    QTRY_COMPARE(l.m->page(), 1);
}

void TestCustomers::sameTextSendsNothing()
{
    List l;
    QVERIFY(l.open(listing(75), QStringLiteral("x")));
    l.m->next();
    QTRY_COMPARE(l.m->page(), 2);
    // Page 2 makes a needless search visible: it would add a third request and take the pager back
    // to page 1.
    l.m->setQuery("x");
    fake::pastDelay(CustomersModel::searchDelayMs);
    QCOMPARE(l.sent().size(), 2);
    QCOMPARE(l.m->page(), 2);
}

void TestCustomers::paging()
{
    List l;
    QVERIFY(l.open(listing(75)));
    l.m->prev();                                    // first page: nothing
    l.m->next();
    QTRY_COMPARE(l.m->page(), 2);
    // The range starts at (2 - 1) * 30 + 1 = 31.
    QCOMPARE(l.m->pageText(), QStringLiteral("31 – 60 من 75"));
    l.m->next();
    QTRY_COMPARE(l.m->page(), 3);
    QCOMPARE(l.m->items().size(), 15);
    QCOMPARE(l.m->pageText(), QStringLiteral("61 – 75 من 75"));
    l.m->next();                                    // last page: nothing
    QVERIFY(!l.m->isBusy());
    // The load and two nexts make three, which also proves that the prev on page 1 sent nothing.
    QCOMPARE(l.sent().size(), 3);
    l.m->prev();
    QTRY_COMPARE(l.m->page(), 2);
    QCOMPARE(l.sent().last().query.queryItemValue("page"), QStringLiteral("2"));
}

// A second "next" while the first still loads asks for the page after it, not the same again.
void TestCustomers::quickNextsGoOnePageEach()
{
    List l;
    QVERIFY(l.open(listing(75)));
    // Swapped in after open(), so the first load is quick and just the page requests take 150 ms.
    l.s.server.on("GET", "api/customers", [](const fake::Request &r) { return listing(75)(r).delayed(150); });
    // page() is still 1 during all three calls, so each step has to count from the page last asked
    // for: 2, then 3, then a stop, as 75 rows fill three pages.
    l.m->next();
    l.m->next();
    l.m->next();                                    // past the last page: nothing
    QTRY_COMPARE(l.m->page(), 3);
    QTRY_VERIFY(!l.m->isBusy());
    QCOMPARE(l.sent().size(), 3);
    QCOMPARE(l.sent()[1].query.queryItemValue("page"), QStringLiteral("2"));
    QCOMPARE(l.sent()[2].query.queryItemValue("page"), QStringLiteral("3"));
    l.m->prev();
    l.m->prev();
    QTRY_COMPARE(l.m->page(), 1);
    QCOMPARE(l.sent().last().query.queryItemValue("page"), QStringLiteral("1"));
}

void TestCustomers::failedPageKeepsThePager()
{
    List l;
    QVERIFY(l.open(listing(75)));
    l.s.server.on("GET", "api/customers", fake::Reply::json(J(J::Object{{"message", J("تعذر")}}), 500));
    l.m->next();
    QTRY_VERIFY(l.m->hasError());
    QTRY_VERIFY(!l.m->isBusy());
    // Page 2 was asked for, as the last check shows, but the failed reply moves neither the page
    // nor the rows.
    QCOMPARE(l.m->page(), 1);
    QCOMPARE(l.m->pageText(), QStringLiteral("1 – 30 من 75"));
    QCOMPARE(l.m->items().size(), 30);
    QCOMPARE(l.sent().last().query.queryItemValue("page"), QStringLiteral("2"));
}

void TestCustomers::staleReplyIsDropped()
{
    List l;
    QVERIFY(l.open(listing(75)));
    l.m->setQuery("slow");
    // The slow search must have reached the server first. If "fast" were typed within the pause,
    // it would replace "slow" and there would be no stale reply.
    QTRY_COMPARE(l.sent().size(), 2);
    l.s.server.on("GET", "api/customers", listing(3));
    l.m->setQuery("fast");
    QTRY_COMPARE(l.m->total(), 3);
    fake::pastDelay(300);                           // the slow reply has come and gone
    // The slow search belongs to the list of 75, so a total of 75 here would mean that its reply
    // had been applied.
    QCOMPARE(l.m->total(), 3);
    QCOMPARE(l.m->items().size(), 3);
}

void TestCustomers::replyNotAnObjectEmptiesTheTable()
{
    List l;
    QVERIFY(l.open(listing(75)));
    // The reply is valid JSON with status 200 but a bare array. Unlike a failed reply, it replaces
    // the old rows and total with nothing.
    l.s.server.on("GET", "api/customers", fake::Reply::json(J(J::Array{row(1)})));
    l.m->next();
    QTRY_COMPARE(l.m->total(), 0);
    QVERIFY(l.m->items().isEmpty());
    QCOMPARE(l.m->pageText(), QStringLiteral("0 – 0 من 0"));
}

void TestCustomers::texts_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("pageText");
    QTest::newRow("grouped, with a match") << 1204 << "0661" << "1,204 عميل يطابق «0661»" << "1 – 30 من 1,204";
    QTest::newRow("no text") << 1204 << "" << "1,204 عميل" << "1 – 30 من 1,204";
    QTest::newRow("blanks only") << 0 << "   " << "0 عميل" << "0 – 0 من 0";
    // The request carries the trimmed text, but the summary quotes it as typed. Text of blanks
    // alone counts as no search, as the row above shows.
    QTest::newRow("blanks kept inside the quotes") << 5 << " ab " << "5 عميل يطابق « ab »" << "1 – 5 من 5";
    // A total past any meaning is no count: it reads "—", never an overflowed "-1".
    QTest::newRow("past any meaning") << -2 << "" << "— عميل" << "—";
}

void TestCustomers::texts()
{
    QFETCH(int, total);
    QFETCH(QString, query);
    List l;
    // A negative total is just a marker that picks the broken handler, so it is raised to 0 before
    // it reaches listing().
    const fake::Handler pages = listing(std::max(total, 0));
    // 1e308 is a valid double far beyond the range of int, so the total cannot be converted to a
    // count.
    const fake::Handler broken = [](const fake::Request &) {
        return fake::Reply::json(J(J::Object{{"items", J(J::Array{row(1)})}, {"total", J(1e308)}}));
    };
    QVERIFY(l.open(total < 0 ? broken : pages, query));
    QTEST(l.m->summary(), "summary");
    QTEST(l.m->pageText(), "pageText");
}

// Texts read tolerantly, amounts formatted whatever their JSON type, "—" for no phone; the
// new-customer button needs "customers.edit".
void TestCustomers::rowsAsShown()
{
    // The field types are mixed on purpose of the check: a null phone, a balance as text, an
    // overdue of true and a number as label. Text "1200.5" reads 1,200.50 and true reads 1.00.
    const J one(J::Object{{"id", J("c9")}, {"phone", J()}, {"balance", J("1200.5")}, {"overdue", J(true)},
                          {"statusLabel", J(7)}});
    List l;
    QVERIFY(l.open([one](const fake::Request &) {
        return fake::Reply::json(J(J::Object{{"items", J(J::Array{one, J(J::Object{{"phone", J("0550")}})})}, {"total", J(2)}}));
    }));
    const QVariantList rows = l.m->rows();
    QCOMPARE(rows.size(), 2);
    const QVariantMap first = rows[0].toMap();
    QCOMPARE(first[QStringLiteral("id")].toString(), QStringLiteral("c9"));
    QCOMPARE(first[QStringLiteral("phone")].toString(), QStringLiteral("—"));
    QCOMPARE(first[QStringLiteral("balance")].toString(), QStringLiteral("\u200E1,200.50 DA"));
    QCOMPARE(first[QStringLiteral("overdue")].toString(), QStringLiteral("\u200E1.00 DA"));
    // A missing name stays empty; the dash stands in for the phone but not for the name.
    QCOMPARE(first[QStringLiteral("fullName")].toString(), QString());
    QCOMPARE(rows[1].toMap()[QStringLiteral("phone")].toString(), QStringLiteral("0550"));
    QVERIFY(!l.m->canCreate());
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below,
// after the class.
QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
