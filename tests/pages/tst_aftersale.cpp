// The after-sale page's model: the list by status, the form filled from a customer (invoice
// preselection, lines not yet returned, a written-off customer's kind), the customer search,
// each kind's request body, sending, decisions and printing.
#include "Bidi.h"
#include "../app/Harness.h"
#include "AfterSaleModel.h"
#include "ReadingOrder.h"

#include <QTest>

namespace {

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The number is built from the id, so invoice "i1" carries the number "F-i1". Calling it without
// lines puts an empty array under "lines" rather than leaving the key out.
J invoice(const QString &id, const QString &status, double remaining, J::Array lines = {})
{
    return obj({{"id", J(id)}, {"status", J(status)}, {"no", J("F-" + id)}, {"description", J("غسالة")},
                {"remaining", J(remaining)}, {"lines", J(lines)}});
}

// The returned flag is taken as raw JSON and not as a bool, so that returnedLines() can feed it
// true, 1, "1", "abc" or an empty J() and see how the model reads each.
J line(const QString &id, const J &returned)
{
    return obj({{"id", J(id)}, {"itemName", J("صنف " + id)}, {"unitPrice", J(1000)}, {"returned", returned}});
}

// Only the id, the status and the invoices vary. The balance of 1500 and the label are fixed, and
// openedForACustomer() expects them back as "1,500.00 DA" and "نشط" in the customer's line.
J customer(const QString &id, const QString &status, J::Array invoices)
{
    return obj({{"id", J(id)}, {"fullName", J("عميل " + id)}, {"accountNo", J("A-1")}, {"statusLabel", J("نشط")},
                {"balance", J(1500)}, {"status", J(status)}, {"invoices", J(invoices)}});
}

// The pending count and amount are fixed and independent of the items. That lets fromTheMenu()
// tell an empty list apart from empty totals: no rows, yet 3 and 12,500.00 DA in the header.
J list(J::Array items)
{
    return obj({{"items", J(items)}, {"pending", J(3)}, {"pendingAmount", J(12500)}});
}

J request(const QString &id, const QString &status)
{
    return obj({{"id", J(id)}, {"status", J(status)}, {"kind", J("Discount")}});
}

// Holds the signed-in harness and the model under test. Call start() first, then replace any route
// the test needs, then open(), because the model begins loading as soon as it is made. The model
// is declared after the harness, so this struct drops its reference to the model before the
// harness is destroyed.
struct Page
{
    Signed s;
    std::shared_ptr<AfterSaleModel> m;

    bool start(const QStringList &permissions = {"aftersale.request", "vouchers.approve"})
    {
        if (!s.start(user(permissions)))
            return false;
        // The single row echoes the query: "?status=Rejected" gives a row with id and status
        // "Rejected", and an empty status gives id "all" with status "Pending". Tests can
        // therefore read from the first row's id which request filled the list.
        s.server.on("GET", "api/aftersale", [](const fake::Request &r) {
            const QString status = r.query.queryItemValue("status");
            return fake::Reply::json(list({request(status.isEmpty() ? "all" : status, status.isEmpty() ? "Pending" : status)}));
        });
        // The first invoice has nothing left to pay and the second has 500, so opening this
        // customer without naming an invoice selects i2. Its only line, l3, has an empty returned
        // flag and still counts as not returned, which is why the Return body expects it.
        s.server.on("GET", "api/customers/c1", fake::Reply::json(customer("c1", "active", {
            invoice("i1", "Active", 0, {line("l1", J(true)), line("l2", J(false))}),
            invoice("i2", "Active", 500, {line("l3", J())}),
        })));
        s.server.on("GET", "api/customers/bad", fake::Reply::json(customer("bad", "BadDebt", {})));
        return true;
    }
    // Makes a fresh model and waits up to five seconds for its first load, returning false on a
    // timeout. Leaving out the customer is the way in from the menu; giving one also opens the
    // form. Tests that must look at the state during the load make the model themselves instead of
    // calling this.
    bool open(std::optional<QString> customerId = std::nullopt, std::optional<QString> invoiceId = std::nullopt)
    {
        m = PageModel::make<AfterSaleModel>(s.shell(), customerId, invoiceId);
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    int loads() const { return s.server.count("GET", "api/aftersale"); }
    // Reads the newest recorded POST, so at least one must have arrived. Sending is asynchronous:
    // wait for the request count first, as bodies() does.
    QByteArray sent() const { return s.server.requests("POST", "api/aftersale").last().body; }
    // Picks a customer through the form and waits for it.
    bool pick(const QString &id)
    {
        // The picked row carries nothing but an id; the invoices and status that the tests check
        // come from GET api/customers/<id>. Both conditions of the wait matter: when the same
        // customer is picked twice, the id alone could match before the second load has finished.
        m->pick(obj({{"id", J(id)}}));
        return QTest::qWaitFor([&] { return !m->isBusy() && m->customer() && m->customer()->id() == id; }, 5000);
    }
};

} // namespace

class TestAfterSale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. The delay is a static
    // shared by all models, so it is set here, and the waits in the search tests are derived from
    // the same variable.
    void init() { AfterSaleModel::searchDelayMs = 60; }
    void fromTheMenu();
    void openedForACustomer();
    void preselection_data();
    void preselection();
    void returnedLines();
    void writtenOffCustomer();
    void bodies_data();
    void bodies();
    void noCustomerSendsNothing();
    void sentFromAnotherTab();
    void sentFromPending();
    void doubleClicks();
    void decisions();
    void printing();
    void search();
    void searchCancelsTheOneBefore();
    void newestListWins();
    void rowTexts();
    void approvalNeedsItsPermission();
};

void TestAfterSale::fromTheMenu()
{
    Page p;
    QVERIFY(p.start());
    // The 100 ms delay keeps the first load under way while the next checks run. With an immediate
    // reply the state before the answer could be missed.
    p.s.server.on("GET", "api/aftersale", fake::Reply::json(list({})).delayed(100));
    p.m = PageModel::make<AfterSaleModel>(p.s.shell(), std::nullopt, std::nullopt);
    QVERIFY(!p.m->isEmpty());                       // nothing announced while the load runs
    QCOMPARE(p.m->pendingCount(), QString());
    // Compared with its left-to-right mark, not through Bidi::bare, so the mark in front of the
    // number is part of what is checked. Before any reply the amount reads as zero while the count
    // is an empty text.
    QCOMPARE(p.m->pendingAmount(), QStringLiteral("\u200E0.00 DA"));
    QTRY_VERIFY(p.m->isEmpty());
    // Opened from the menu the page asks for the list once; openedForACustomer() expects two
    // requests.
    QCOMPARE(p.loads(), 1);
    QCOMPARE(p.s.server.log().last().rawTarget, QByteArray("/api/aftersale?status=Pending"));
    QVERIFY(!p.m->creating());
    QCOMPARE(p.m->pendingCount(), QStringLiteral("3"));
    QCOMPARE(p.m->pendingAmount(), QStringLiteral("\u200E12,500.00 DA"));
    p.m->setFilter("All");
    QTRY_COMPARE(p.loads(), 2);
    // The "All" tab is sent as an empty status value. The parameter stays in the address, and the
    // fake server's handlers rely on that empty text to recognise this tab.
    QCOMPARE(p.s.server.log().last().rawTarget, QByteArray("/api/aftersale?status="));
}

void TestAfterSale::openedForACustomer()
{
    Page p;
    QVERIFY(p.start());
    QVERIFY(p.open(QStringLiteral("c1"), QStringLiteral("i1")));
    QVERIFY(p.m->creating());
    QCOMPARE(p.m->filter(), QStringLiteral("All"));
    QCOMPARE(p.m->customer()->id(), QStringLiteral("c1"));
    // The invoice named by the caller wins even though i1 has nothing left to pay. Without it the
    // choice would have fallen on i2, the first one with an amount remaining.
    QCOMPARE(p.m->invoiceId(), QStringLiteral("i1"));
    QCOMPARE(Bidi::bare(p.m->customerMeta()), QStringLiteral("A-1 · نشط · رصيد 1,500.00 DA"));
    QCOMPARE(p.loads(), 2);
    // Of the two loads, the one with the empty status must be the one on screen. The id "all"
    // proves it, since a reply to the Pending query would have put "Pending" here.
    QCOMPARE(p.m->items().first().id(), QStringLiteral("all"));
}

// Each row gives the customer's invoices, the id the page is opened with, the id expected to be
// selected and the number of entries in the drop-down. The choice falls in order on the given
// invoice if it is listed, the first with something remaining, the first listed, or nothing.
void TestAfterSale::preselection_data()
{
    QTest::addColumn<J::Array>("invoices");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("options");
    const J::Array three = {invoice("a", "Active", 0), invoice("x", "Cancelled", 900), invoice("b", "Active", 200),
                            invoice("c", "Active", 300)};
    QTest::newRow("given and listed") << three << "c" << "c" << 3;
    // Cancelled invoices are not listed, so a given "x" is treated like an unknown id. Of a (0), b
    // (200) and c (300), b is the first with something left to pay. The three options are a, b and
    // c, with no placeholder.
    QTest::newRow("given but cancelled") << three << "x" << "b" << 3;
    QTest::newRow("given elsewhere") << three << "zz" << "b" << 3;
    // Neither 0 nor -5 counts as something left to pay, so the first listed invoice, a, is taken.
    // A completed invoice is still offered; only the cancelled one is held back in these rows.
    QTest::newRow("nothing left to pay") << J::Array{invoice("a", "Active", 0), invoice("b", "Completed", -5)} << "zz" << "a" << 2;
    // Nothing can be listed, so the one option counted here is the placeholder with an empty id,
    // which the test then checks by its text.
    QTest::newRow("all cancelled") << J::Array{invoice("x", "Cancelled", 100)} << "x" << "" << 1;
}

void TestAfterSale::preselection()
{
    QFETCH(J::Array, invoices);
    QFETCH(QString, given);
    QFETCH(QString, chosen);
    QFETCH(int, options);
    Page p;
    QVERIFY(p.start());
    // Registered after start() so that it takes the place of the default customer, and before
    // open() so that the model's first load already sees it.
    p.s.server.on("GET", "api/customers/c1", fake::Reply::json(customer("c1", "active", invoices)));
    QVERIFY(p.open(QStringLiteral("c1"), given));
    QCOMPARE(p.m->invoiceId(), chosen);
    const QVariantList list = p.m->invoiceOptions();
    QCOMPARE(list.size(), options);
    if (chosen.isEmpty()) {
        QCOMPARE(list.first().toList(), (QVariantList{QString(), QStringLiteral("اختر الفاتورة")}));
        QVERIFY(p.m->lines().isEmpty() && p.m->lineId().isEmpty());
    }
    for (const QVariant &o : list)
        QVERIFY(o.toList().first().toString() != QLatin1String("x"));
}

void TestAfterSale::returnedLines()
{
    Page p;
    QVERIFY(p.start());
    J::Array lines;
    // The first four values count as returned and the last five do not, giving l4 to l8. Numeric
    // texts are read as numbers, so "2" is returned and "0" is not, while the unreadable "abc" and
    // the empty value leave the line available.
    const QList<J> flags = {J(true), J(1), J("1"), J("2"), J(false), J(0), J("0"), J("abc"), J()};
    for (int i = 0; i < flags.size(); ++i)
        lines << line(QStringLiteral("l%1").arg(i), flags[i]);
    p.s.server.on("GET", "api/customers/c1", fake::Reply::json(customer("c1", "active", {invoice("i1", "Active", 10, lines), invoice("i2", "Active", 0)})));
    QVERIFY(p.open(QStringLiteral("c1")));
    QStringList kept;
    for (const J &l : p.m->lines())
        kept << l.id();
    QCOMPARE(kept, (QStringList{"l4", "l5", "l6", "l7", "l8"}));
    // The first line that can still be returned is selected without any action by the user. l0 to
    // l3 are gone from the list, so the selection starts at l4.
    QCOMPARE(p.m->lineId(), QStringLiteral("l4"));
    QCOMPARE(Bidi::bare(p.m->lineOptions().first().toList().last().toString()), QStringLiteral("صنف l4  ·  1,000.00 DA"));
    p.m->setInvoiceId("i2");                        // an invoice without lines: nothing to return
    QVERIFY(p.m->lines().isEmpty());
    QCOMPARE(p.m->lineId(), QString());
    // Clearing the customer has to take everything derived from it along: the invoices, the chosen
    // invoice and the lines. Anything left over could end up in a request for the next customer.
    p.m->clearCustomer();
    QVERIFY(!p.m->customer() && p.m->invoices().isEmpty() && p.m->invoiceId().isEmpty() && p.m->lines().isEmpty());
}

// A written-off customer sets the kind to taking them out of it; the next customer who is not
// written off gets back the kind chosen before, unless the user chose a kind since.
void TestAfterSale::writtenOffCustomer()
{
    Page p;
    QVERIFY(p.start());
    QVERIFY(p.open());
    p.m->setKind("Fee");
    QVERIFY(p.pick("bad"));
    QCOMPARE(p.m->kind(), QStringLiteral("WriteOffExit"));
    // Picking a written-off customer again must not remember "WriteOffExit" as the kind chosen
    // before. If it did, "Fee" would be lost and the check after the next pick would fail.
    QVERIFY(p.pick("bad"));
    QVERIFY(p.pick("c1"));
    QCOMPARE(p.m->kind(), QStringLiteral("Fee"));
    QVERIFY(p.pick("bad"));
    // The kind is already "WriteOffExit" at this point, so going through "Return" makes the
    // following call a real change. From then on the kind belongs to the user and picking c1 must
    // leave it alone.
    p.m->setKind("Return");
    p.m->setKind("WriteOffExit");                   // chosen by the user this time
    QVERIFY(p.pick("c1"));
    QCOMPARE(p.m->kind(), QStringLiteral("WriteOffExit"));
}

// Every row fills the same form fields and the kind decides which of them are sent. The bodies are
// compared as bytes, so the order of the keys, the form of the numbers and the explicit nulls for
// unused fields are all fixed here. Adding or moving a key in the model's request means updating
// each row.
void TestAfterSale::bodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QByteArray>("body");
    const QByteArray head = R"({"kind":")";
    // The grouping comma is dropped, so "1,500.5" becomes 1500.5. The typed months and the first
    // due date are left null because a discount uses neither.
    QTest::newRow("discount") << "Discount" << "1,500.5" << "12"
        << QByteArray(R"({"kind":"Discount","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":null,"amount":1500.5,"months":null,"firstDue":null,"reason":"سبب"})");
    // An unreadable amount does not stop the sending; it goes out as null and the decision is left
    // to the server.
    QTest::newRow("fee, amount unreadable") << "Fee" << "abc" << "12"
        << QByteArray(R"({"kind":"Fee","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":null,"amount":null,"months":null,"firstDue":null,"reason":"سبب"})");
    // Months are cut to a whole number, 12.9 to 12, not rounded to 13. The typed amount of 700 is
    // not sent for this kind.
    QTest::newRow("reschedule, 12.9 months") << "Reschedule" << "700" << "12.9"
        << QByteArray(R"({"kind":"Reschedule","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":null,"amount":null,"months":12,"firstDue":"2027-01-10","reason":"سبب"})");
    QTest::newRow("reschedule, Arabic-Indic digits") << "Reschedule" << "" << "١٢"
        << QByteArray(R"({"kind":"Reschedule","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":null,"amount":null,"months":12,"firstDue":"2027-01-10","reason":"سبب"})");
    // Twenty digits exceed what a 64-bit integer holds, about 9.2 times ten to the eighteenth. The
    // value must become null rather than wrap round to some other number of months.
    QTest::newRow("reschedule, beyond a whole number") << "Reschedule" << "" << "99999999999999999999"
        << QByteArray(R"({"kind":"Reschedule","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":null,"amount":null,"months":null,"firstDue":"2027-01-10","reason":"سبب"})");
    // Cutting toward zero gives -2, where rounding down would give -3. The model does not refuse
    // the negative number.
    QTest::newRow("reschedule, negative cut toward zero") << "Reschedule" << "" << "-2.7"
        << QByteArray(R"({"kind":"Reschedule","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":null,"amount":null,"months":-2,"firstDue":"2027-01-10","reason":"سبب"})");
    // Among these rows this is the one kind that sends an invoice line: l3, selected when i2 was.
    // An empty amount becomes null, not 0.
    QTest::newRow("return, empty amount") << "Return" << "" << "12"
        << QByteArray(R"({"kind":"Return","customerAccountId":"c1","invoiceId":"i2","invoiceLineId":"l3","amount":null,"months":null,"firstDue":null,"reason":"سبب"})");
    // The form still holds an invoice and an amount from the steps in bodies(), yet only the
    // customer and the reason are sent. The write-off kinds concern the whole customer, so even
    // the invoice is null.
    QTest::newRow("write-off holds nothing of the form") << "WriteOff" << "900" << "12"
        << QByteArray(R"({"kind":"WriteOff","customerAccountId":"c1","invoiceId":null,"invoiceLineId":null,"amount":null,"months":null,"firstDue":null,"reason":"سبب"})");
    QTest::newRow("write-off exit") << "WriteOffExit" << "900" << "12"
        << QByteArray(R"({"kind":"WriteOffExit","customerAccountId":"c1","invoiceId":null,"invoiceLineId":null,"amount":null,"months":null,"firstDue":null,"reason":"سبب"})");
    Q_UNUSED(head);
}

void TestAfterSale::bodies()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(QString, months);
    QFETCH(QByteArray, body);
    Page p;
    QVERIFY(p.start());
    p.s.server.on("POST", "api/aftersale", fake::Reply::json(obj({{"id", J("as1")}, {"no", J("AS-1")}})));
    QVERIFY(p.open());
    QVERIFY(p.pick("c1"));
    // Guards the rows' common assumption. If the preselection rule changed, this line would fail
    // first, rather than each body with a less obvious difference.
    QCOMPARE(p.m->invoiceId(), QStringLiteral("i2"));
    p.m->setKind(kind);
    p.m->setAmount(amount);
    p.m->setMonths(months);
    p.m->setFirstDue("2027-01-10");
    p.m->setReason("سبب");
    p.m->submit();
    // submit() returns before the request has reached the server, so the count is awaited before
    // sent() reads the body.
    QTRY_COMPARE(p.s.server.count("POST", "api/aftersale"), 1);
    QCOMPARE(p.sent(), body);
}

void TestAfterSale::noCustomerSendsNothing()
{
    Page p;
    QVERIFY(p.start());
    QVERIFY(p.open());
    // The reason is filled in so that the missing customer is the thing being refused.
    p.m->setReason("سبب");
    p.m->submit();
    QCOMPARE(p.m->errorText(), QStringLiteral("اختر العميل."));
    QVERIFY(!p.m->isBusy());   // refused before anything started
    QCOMPARE(p.s.server.count("POST", "api/aftersale"), 0);
}

// Sends a request while the list shows a tab the new request would not appear in. The model must
// close the form, move to the Pending tab and load it, and keep the customer for a further
// request.
void TestAfterSale::sentFromAnotherTab()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("POST", "api/aftersale",
                  fake::Reply::json(obj({{"id", J("as7")}, {"no", J("AS-7")}, {"kindLabel", J("تخفيض")}, {"effect", J("يُخصم 500.00 DA من آخر الأقساط")}})));
    QVERIFY(p.open(QStringLiteral("c1")));
    p.m->setFilter("Approved");
    QTRY_VERIFY(!p.m->isBusy());
    p.m->setAmount("100");
    p.m->setReason("سبب");
    // Counted only after the Approved list has finished loading, so that the comparison below
    // covers just what the sending caused.
    const int before = p.loads();
    p.m->submit();
    QTRY_COMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("أُرسل الطلب AS-7 (تخفيض) للمدير المالي. يُخصم 500.00 DA من آخر الأقساط"));
    // The amount reads as the rows write it ("500.00 DA"), where the sentence puts it.
    const QString misplaced = ReadingOrder::misplaced(p.m->toastText(), {"أُرسل الطلب", "AS-7", "تخفيض", "للمدير المالي", "يُخصم",
                                                                          "500.00 DA", "من آخر الأقساط"});
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    QTRY_VERIFY(!p.m->isBusy());
    QVERIFY(!p.m->creating());
    QCOMPARE(p.m->amount(), QString());
    QCOMPARE(p.m->reason(), QString());
    QCOMPARE(p.m->customer()->id(), QStringLiteral("c1"));   // the rest of the form stays
    QCOMPARE(p.m->filter(), QStringLiteral("Pending"));
    // Moving to the Pending tab and refreshing after the send must come to one request between
    // them. A refresh on top of the tab change would show here as two.
    QCOMPARE(p.loads(), before + 1);
    QCOMPARE(p.s.server.log().last().rawTarget, QByteArray("/api/aftersale?status=Pending"));
}

// The tab is already Pending, so no change of filter can bring the new row in; the model has to
// reload by itself. The second half then checks that a refusal by the server keeps the form.
void TestAfterSale::sentFromPending()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("POST", "api/aftersale", fake::Reply::json(obj({{"id", J("as8")}, {"no", J("AS-8")}})));
    QVERIFY(p.open());
    QVERIFY(p.pick("c1"));
    p.m->setReason("سبب");
    const int before = p.loads();
    p.m->submit();
    QTRY_COMPARE(p.loads(), before + 1);
    QTRY_VERIFY(!p.m->isBusy());
    // The count is checked again once the page is idle, because the wait above is satisfied by the
    // first reload and would not notice a second one following it.
    QCOMPARE(p.loads(), before + 1);

    // A refused request leaves the form as it was.
    p.s.server.on("POST", "api/aftersale", fake::Reply::json(obj({{"message", J("اكتب سبب الطلب.")}}), 422));
    // The successful send closed the form and emptied the amount and the reason, so it is opened
    // again. The customer stayed, which is why this submit() reaches the server and gets its 422
    // instead of being stopped by the model.
    p.m->setCreating(true);
    p.m->setAmount("5");
    p.m->submit();
    QTRY_COMPARE(p.m->errorText(), QStringLiteral("اكتب سبب الطلب."));
    QVERIFY(p.m->creating());
    QCOMPARE(p.m->amount(), QStringLiteral("5"));
}

void TestAfterSale::doubleClicks()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("POST", "api/aftersale", fake::Reply::json(obj({{"id", J("as9")}, {"no", J("AS-9")}})).delayed(100));
    // The id in the path is "Pending" because the default list names its row after the status
    // asked for. Both replies take 100 ms so that the second clicks fall while the first requests
    // are still out.
    p.s.server.on("POST", "api/aftersale/Pending/approve", fake::Reply::json(obj({{"id", J("as1")}, {"no", J("AS-1")}})).delayed(100));
    QVERIFY(p.open());
    QVERIFY(p.pick("c1"));
    p.m->submit();
    QVERIFY(p.m->sending());
    p.m->submit();
    const J row = p.m->items().first();
    // Deciding a row is allowed while a form is being sent: the two are tracked apart, by
    // sending() and by the ids in deciding(). Each blocks only its own repetition, so both
    // requests go out, once each.
    p.m->decide(row, true);
    QVERIFY(p.m->deciding().contains(row.id()));
    p.m->decide(row, true);
    QTRY_VERIFY(!p.m->isBusy());
    QVERIFY(!p.m->sending() && p.m->deciding().isEmpty());
    QCOMPARE(p.s.server.count("POST", "api/aftersale"), 1);
    QCOMPARE(p.s.server.count("POST", "api/aftersale/Pending/approve"), 1);
}

void TestAfterSale::decisions()
{
    Page p;
    QVERIFY(p.start());
    // The id holds a blank on purpose. Routes are registered in decoded form, while the raw target
    // checked further down must show it encoded as %20.
    p.s.server.on("POST", "api/aftersale/a b/approve", fake::Reply::json(obj({{"id", J("as3")}, {"no", J("AS-3")}, {"result", J("خُصم 300 DA")}})));
    p.s.server.on("POST", "api/aftersale/a b/reject", fake::Reply::json(obj({{"id", J("as3")}, {"no", J("AS-3")}})));
    QVERIFY(p.open());
    const J row = obj({{"id", J("a b")}});
    int before = p.loads();
    p.m->decide(row, true);
    QTRY_COMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("اعتُمد AS-3: خُصم 300 DA"));
    const QString misplaced = ReadingOrder::misplaced(p.m->toastText(), {"اعتُمد", "AS-3", "خُصم", "300 DA"});
    QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
    QTRY_COMPARE(p.loads(), before + 1);
    const auto approve = p.s.server.requests("POST", "api/aftersale/a b/approve").first();
    QCOMPARE(approve.rawTarget, QByteArray("/api/aftersale/a%20b/approve"));
    // An approval has nothing to say beyond its address but still posts an empty JSON object, not
    // an empty body.
    QCOMPARE(approve.body, QByteArray("{}"));
    // The approval and its reload must be over before the count is taken again, or the reload
    // could be mistaken for the one that follows the rejection.
    QTRY_VERIFY(!p.m->isBusy());
    before = p.loads();
    p.m->decide(row, false);
    // This reply has no result text, so the message ends after the number, without the colon seen
    // on the approval.
    QTRY_COMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("رُفض AS-3"));
    QTRY_COMPARE(p.loads(), before + 1);
}

void TestAfterSale::printing()
{
    Page p;
    QVERIFY(p.start());
    // The delay keeps the link request open while the next lines check that printing does not make
    // the page busy. Without it that check could pass merely because the answer had already come.
    p.s.server.on("POST", "api/print/link", fake::Reply::json(obj({{"url", J("https://print.example/x")}})).delayed(50));
    QVERIFY(p.open());
    p.s.shell()->show(p.m, QStringLiteral("aftersale"));
    p.m->print(obj({{"id", J("r1")}}));
    QVERIFY(!p.m->isBusy());
    QTRY_COMPARE(p.s.h.opened.size(), 1);
    QCOMPARE(p.s.server.requests("POST", "api/print/link").first().body, QByteArray(R"({"kind":"aftersale","id":"r1"})"));
}

void TestAfterSale::search()
{
    Page p;
    QVERIFY(p.start());
    J::Array many;
    // Nine customers are offered although the model asks for six. A server that ignores the page
    // size must not make the list longer, so the model cuts it itself.
    for (int i = 0; i < 9; ++i)
        many << obj({{"id", J(QStringLiteral("c%1").arg(i))}, {"fullName", J("عميل")}, {"accountNo", J("A-9")}});
    p.s.server.on("GET", "api/customers", fake::Reply::json(obj({{"items", J(many)}})));
    QVERIFY(p.open());
    const auto searches = [&] { return p.s.server.count("GET", "api/customers"); };
    const int before = searches();
    // Three changes inside the delay count as one search with the last text. A timer that was not
    // restarted by each change would send an earlier text or more than one request.
    p.m->setCustomerQuery("أ");
    p.m->setCustomerQuery("أم");
    p.m->setCustomerQuery("أمي");
    QVERIFY(!p.m->isBusy());
    QTRY_COMPARE(p.m->customerResults().size(), 6);          // no more than it asked for
    // Waits one more delay before counting, so that a search scheduled by mistake would have had
    // time to go out.
    fake::pastDelay(AfterSaleModel::searchDelayMs);
    QCOMPARE(searches(), before + 1);
    const auto sent = p.s.server.log().last();
    QCOMPARE(sent.query.queryItemValue("pageSize"), QStringLiteral("6"));
    QCOMPARE(sent.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("أمي"));
    // The fake rows have no field for the last part, so the text ends in its separator.
    QCOMPARE(Bidi::bare(p.m->resultRows().first().toMap()["rest"].toString()), QStringLiteral("  ·  A-9  ·  "));

    // One character between blanks: the results go and nothing is asked.
    p.m->setCustomerQuery(" \tب  ");
    QVERIFY(p.m->customerResults().isEmpty());
    fake::pastDelay(AfterSaleModel::searchDelayMs);
    QCOMPARE(searches(), before + 1);

    // A failed search says why and keeps what was found before.
    p.m->setCustomerQuery("أمي");
    QTRY_COMPARE(p.m->customerResults().size(), 6);
    // The results were cleared by the one-character text, so they are first brought back with a
    // good search. Only then can the failure show that it leaves the six rows in place.
    p.s.server.on("GET", "api/customers", fake::Reply::json(obj({{"message", J("تعذّر البحث.")}}), 500));
    p.m->setCustomerQuery("أمين");
    QTRY_COMPARE(p.m->errorText(), QStringLiteral("تعذّر البحث."));
    QCOMPARE(p.m->customerResults().size(), 6);
}

void TestAfterSale::searchCancelsTheOneBefore()
{
    Page p;
    QVERIFY(p.start());
    // Each answer names the text it was asked for, so the result's id tells which search is on
    // screen. Only "slow" is held back, long enough for "fast" to overtake it.
    p.s.server.on("GET", "api/customers", [](const fake::Request &r) {
        const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded);
        const auto reply = fake::Reply::json(obj({{"items", J(J::Array{obj({{"id", J(q)}})})}}));
        return q == QLatin1String("slow") ? reply.delayed(300) : reply;
    });
    QVERIFY(p.open());
    p.m->setCustomerQuery("slow");
    // Waits until the slow search has really left. Otherwise the next text would only restart the
    // delay, and calling off a request already under way would go untested.
    QTRY_COMPARE(p.s.server.count("GET", "api/customers"), 1);   // on its way
    p.m->setCustomerQuery("fast");
    QTRY_COMPARE(p.m->customerResults().size(), 1);
    QCOMPARE(p.m->customerResults().first().id(), QStringLiteral("fast"));
    fake::pastDelay(300);   // the called-off answer is due
    QCOMPARE(p.m->customerResults().first().id(), QStringLiteral("fast"));
    QVERIFY(!p.m->hasError());                      // a search called off says nothing

    // Picking empties the text and the results and calls off a search still waiting.
    const int sent = p.s.server.count("GET", "api/customers");
    p.m->setCustomerQuery("slow");
    QVERIFY(p.pick("c1"));
    QCOMPARE(p.m->customerQuery(), QString());
    QVERIFY(p.m->customerResults().isEmpty());
    fake::pastDelay(AfterSaleModel::searchDelayMs);
    // This count matches the exact path, so the customer loaded by the pick, at api/customers/c1,
    // does not add to it.
    QCOMPARE(p.s.server.count("GET", "api/customers"), sent);
    QVERIFY(p.m->customerResults().isEmpty());
}

// A page opened for a customer loads twice; a tab change then: only the newest reply shows.
void TestAfterSale::newestListWins()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/aftersale", [](const fake::Request &r) {
        const QString status = r.query.queryItemValue("status");
        // The "All" reply is due 300 ms after the "Rejected" one although it was asked for first.
        // A model that simply applied replies as they arrive would end up showing the older tab.
        return fake::Reply::json(list({request(status, status)})).delayed(status.isEmpty() ? 300 : 0);
    });
    QVERIFY(p.open());
    p.m->setFilter("All");
    p.m->setFilter("Rejected");
    QTRY_VERIFY(!p.m->isBusy());
    QCOMPARE(p.m->items().first().id(), QStringLiteral("Rejected"));
}

void TestAfterSale::rowTexts()
{
    // The invoice number is an empty text so that the meta line must skip it along with its
    // separator: the expected text goes straight from the account number to the item. These
    // functions are static, so no session or server is needed.
    const J row = obj({{"kind", J("Reschedule")}, {"kindLabel", J("إعادة جدولة")}, {"customerName", J("أمين")},
                       {"no", J("AS-1")}, {"accountNo", J("A-2")}, {"invoiceNo", J("")}, {"itemName", J("ثلاجة")},
                       {"createdBy", J("ياسين")}, {"decidedBy", J("كريم")}, {"amount", J(46500)}, {"months", J(18)}});
    QCOMPARE(AfterSaleModel::icon(row), QStringLiteral("calendar-days"));
    QCOMPARE(Bidi::bare(AfterSaleModel::title(row)), QStringLiteral("إعادة جدولة · أمين"));
    QCOMPARE(Bidi::bare(AfterSaleModel::meta(row)), QStringLiteral("AS-1 · A-2 · ثلاجة · طلبه ياسين · قرّر كريم"));
    // The months follow the amount when the row has them: 46,500 over 18. The fee below has none
    // and shows the amount alone.
    QCOMPARE(AfterSaleModel::amountText(row), QStringLiteral("\u200E46,500.00 DA ÷ 18"));
    QCOMPARE(Bidi::bare(AfterSaleModel::title(obj({}))), QString());
    // The word for who asked is written even when no name came, whereas the part for who decided
    // is left out altogether.
    QCOMPARE(Bidi::bare(AfterSaleModel::meta(obj({{"no", J("AS-2")}}))), QStringLiteral("AS-2 · طلبه "));
    QCOMPARE(AfterSaleModel::amountText(obj({{"kind", J("Fee")}, {"amount", J(4500)}})), QStringLiteral("\u200E4,500.00 DA"));
    // Kinds are matched exactly as written: the lower-case "discount" and the empty text fall back
    // to "package", the same icon as "Return".
    const QStringList kinds = {"Discount", "Fee", "Reschedule", "Return", "WriteOff", "WriteOffExit", "discount", ""};
    const QStringList icons = {"tags", "landmark", "calendar-days", "package", "triangle-alert", "refresh-cw", "package", "package"};
    for (int i = 0; i < kinds.size(); ++i)
        QCOMPARE(AfterSaleModel::icon(obj({{"kind", J(kinds[i])}})), icons[i]);
    // The reason's server text is escaped inside the styled line.
    QCOMPARE(Bidi::bare(AfterSaleModel::rowOf(obj({{"reason", J("<b>x</b>")}}))["reasonLine"].toString()),
             QStringLiteral("<font color=\"#7A8498\">السبب: </font>&lt;b&gt;x&lt;/b&gt;"));
    // Amounts inside the server's sentences stand whole, number before "DA", as the page's own do.
    const QVariantMap worded = AfterSaleModel::rowOf(obj({{"effect", J("يُخصم 3,000.00 DA من آخر الأقساط")},
                                                          {"reason", J("خصم 1,500 DA بعد تأخر التوصيل")}}));
    // The isolate marks are looked for in the raw text, before Bidi::bare is applied. They keep
    // the digits and "DA" together in left-to-right order inside an Arabic sentence.
    const QString lri(Bidi::LRI), pdi(Bidi::PDI);
    QVERIFY(worded["effect"].toString().contains(lri + QStringLiteral("3,000.00 DA") + pdi));
    QVERIFY(worded["reasonLine"].toString().contains(lri + QStringLiteral("1,500 DA") + pdi));
    QCOMPARE(Bidi::bare(worded["effect"].toString()), QStringLiteral("يُخصم 3,000.00 DA من آخر الأقساط"));
}

// Two separate sessions show that the right to request is enough to open the page, while approving
// also needs "vouchers.approve".
void TestAfterSale::approvalNeedsItsPermission()
{
    Page staff;
    QVERIFY(staff.start({"aftersale.request"}));
    QVERIFY(staff.open());
    QVERIFY(!staff.m->canApprove());
    Page manager;
    QVERIFY(manager.start({"aftersale.request", "vouchers.approve"}));
    QVERIFY(manager.open());
    QVERIFY(manager.m->canApprove());
}

// The test class is declared in a .cpp file, so its generated .moc file has to be included here,
// after the declaration, for the Q_OBJECT code to be compiled.
QTEST_MAIN(TestAfterSale)
#include "tst_aftersale.moc"
