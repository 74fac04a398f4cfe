// A supplier's file over HTTP: the statement's request per tab and page, the page served, the
// heading above migrated moves, badges and amounts, stale replies across tab switches, the
// boxes offered for a payment, the payment voucher and its refusals, and what leaving tells
// the purchases page that opened the file.

#include "PurchaseFixture.h"

#include "Bidi.h"
#include "Fmt.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"
#include "SupplierPageModel.h"

#include <QtTest>

using namespace purchase;

namespace {

// The id that init() registers its file reply under, that fileReply() puts in the supplier, and
// that open() uses by default. Tests that replace the reply build the same path from it.
const QString sid = QStringLiteral("sup-1");

// Builds one statement row. The defaults give a current move: no legacy flag, no document, no
// status. Passing {} for the date gives an empty text, not the default date, because a default
// applies only when the argument is left out.
J move(const QString &kind, double credit, double debit, const J &legacy = J(), const QString &date = QStringLiteral("2026-05-01"),
       const J &docId = J(), const QString &status = QString())
{
    return obj({{"kind", J(kind)}, {"credit", J(credit)}, {"debit", J(debit)}, {"legacy", legacy}, {"date", J(date)},
                {"docId", docId}, {"status", J(status)}, {"balance", J(1000)}, {"text", J("حركة")}});
}

// Wraps moves in a supplier's file. The page is a J rather than an int so that a test can serve it
// missing, zero or as text. The balance of 12500 matters beyond display: startPay() fills the
// amount from it, and the leaving tests pay without typing one.
J fileReply(J::Array moves, const J &page = J(1), double balance = 12500)
{
    const J sup = obj({{"id", J(sid)}, {"name", J("مؤسسة الأمل")}, {"code", J("F-001")}, {"balance", J(balance)}});
    return obj({{"supplier", sup}, {"moves", J(moves)}, {"page", page}, {"movesTotal", J(int(moves.size()))},
                {"purchasesCount", J(3)}});
}

J boxesReply(std::initializer_list<J> list)
{
    return obj({{"boxes", J(J::Array(list))}});
}

// A box whose name is its id, so that the boxes offered can be compared by id alone. Currency and
// kind are the two values the tests vary to decide which boxes are offered and which is chosen.
J box(const QString &id, const QString &currency, const QString &kind)
{
    return obj({{"id", J(id)}, {"currency", J(currency)}, {"kind", J(kind)}, {"name", J(id)}, {"balance", J(5000)}});
}

} // namespace

// Drives SupplierPageModel against the fixture's server, without any QML. The one fixture is a
// member shared by all tests, but init() builds it anew each time, so the exact request counts
// below start from zero.
class TestSupplierPage : public QObject
{
    Q_OBJECT

    Fixture f;

    // Gives or takes the right to pay, in the signed-in user itself. Call it before open(), since
    // the model decides while loading whether to ask for the boxes.
    void allowPay(bool on)
    {
        // A reference, so that the assignment at the end replaces the user the session reads. The
        // user is dereferenced unchecked, so f.start() must have succeeded first, as init() makes
        // sure.
        auto &user = f.shell()->app->api->user;
        QStringList perms = (*user)["permissions"].strings();
        // Removed in both cases: this makes "off" work, and keeps a second "on" from adding the
        // right twice.
        perms.removeAll(QStringLiteral("vouchers.manage"));
        if (on)
            perms << QStringLiteral("vouchers.manage");
        // Only the permissions are replaced in the object; the user's other members are carried
        // over as they were.
        J::Object o = user->rawObj();
        o.insert(QStringLiteral("permissions"), strings(perms));
        user = J(o);
    }

    // Makes the model and returns it once both its loads have ended, so that a test starts from a
    // quiet page. A load that ends in an error counts as ended too. The owner is held weakly: it
    // may be gone by the time the page is left.
    std::shared_ptr<SupplierPageModel> open(std::weak_ptr<PurchasesModel> owner = {}, const QString &id = sid)
    {
        auto m = PageModel::make<SupplierPageModel>(f.shell(), id, owner);
        // QFAIL cannot stand here, as its bare return does not fit a function with a result.
        // qFail() records the failure and goes on, so the caller still gets the model.
        if (!QTest::qWaitFor([&] { return (m->hasFile() || m->hasError()) && !m->isBusy(); }, 5000))
            QTest::qFail("the file's load did not end", __FILE__, __LINE__);
        // The boxes come in a request of their own; a server without a usable box leaves none.
        if (!QTest::qWaitFor([&] { return m->boxesAnswered(); }, 2000))
            QTest::qFail("the boxes request did not end", __FILE__, __LINE__);
        return m;
    }

    QByteArray lastTarget(const QString &path)
    {
        const auto list = f.server().requests("GET", path);
        return list.isEmpty() ? QByteArray() : list.last().rawTarget;
    }

private Q_SLOTS:
    // QtTest runs this before every data row, not just once per test. If a check here fails, the
    // row's test function is not run.
    void init()
    {
        // The fixture is destroyed and built again in the same place, which drops the routes,
        // request log and shell of the previous row. Nothing may touch f between these two lines;
        // the last one built is destroyed with the test object.
        f.~Fixture();
        new (&f) Fixture;
        QVERIFY(f.start());
        // The default replies. A test that needs another one calls on() again for the same method
        // and path, before open() if the first load is to see it.
        f.server().on("GET", "api/suppliers/" + sid, fake::Reply::json(fileReply({move("Purchase", 500, 0)})));
        // Two DZD boxes with the bank second: b2 is therefore the preselected one, which voucher()
        // expects as "cashBoxId" without choosing a box.
        f.server().on("GET", "api/finance/boxes", fake::Reply::json(boxesReply({box("b1", "DZD", "Cash"), box("b2", "DZD", "Bank")})));
        f.server().on("POST", "api/finance/vouchers", fake::Reply::json(obj({{"id", J("v61")}, {"no", J("SP-2026-0061")}})));
        allowPay(true);
    }

    // A page of 0 means that go() is not called, and the request then asks for page 1. The "moves"
    // tab sends no kind at all, while the others each add their own.
    void requestPath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("page");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("opening") << sid << "moves" << 0 << QByteArray("/api/suppliers/sup-1?page=1&size=20");
        QTest::newRow("invoices") << sid << "invoices" << 0 << QByteArray("/api/suppliers/sup-1?page=1&size=20&kind=Purchase");
        QTest::newRow("returns") << sid << "returns" << 0 << QByteArray("/api/suppliers/sup-1?page=1&size=20&kind=Return");
        QTest::newRow("payments, page 2") << sid << "payments" << 2 << QByteArray("/api/suppliers/sup-1?page=2&size=20&kind=Payment");
        QTest::newRow("moves, page 5") << sid << "moves" << 5 << QByteArray("/api/suppliers/sup-1?page=5&size=20");
        // An id stays one path segment whatever it holds.
        QTest::newRow("odd id") << "a b/c?d" << "moves" << 0 << QByteArray("/api/suppliers/a%20b%2Fc%3Fd?page=1&size=20");
    }

    void requestPath()
    {
        QFETCH(QString, id);
        QFETCH(QString, tab);
        QFETCH(int, page);
        QFETCH(QByteArray, target);
        // init() sets a file reply for "sup-1" only. For the odd id the outcome of the load does
        // not matter, because just the request is compared.
        auto m = open({}, id);
        m->setTab(tab);
        if (page > 0)
            m->go(page);
        QTRY_VERIFY(!m->isBusy());
        // Only the last request counts: "payments, page 2" may load page 1 of the tab before it.
        // The raw target is compared since a decoded path would no longer show whether "/" went
        // out as %2F. The closing slash in the prefix leaves out requests to the supplier list.
        QByteArray last;
        for (const auto &r : f.server().log())
            if (r.path.startsWith(QLatin1String("api/suppliers/")))
                last = r.rawTarget;
        QCOMPARE(last, target);
    }

    // The page shown is the page the server says it served.
    void servedPage_data()
    {
        // Each row asks for page 5. Served 3 gives 3, and the text "2" is read as the number 2; a
        // missing page or 0 falls back to 1.
        QTest::addColumn<J>("served");
        QTest::addColumn<int>("page");
        QTest::newRow("missing") << J() << 1;
        QTest::newRow("zero") << J(0) << 1;
        QTest::newRow("three for five") << J(3) << 3;
        QTest::newRow("text") << J("2") << 2;
    }

    void servedPage()
    {
        QFETCH(J, served);
        QFETCH(int, page);
        // The same reply answers the opening load and go(5), so the page number can only come from
        // the reply and not from what was asked.
        f.server().on("GET", "api/suppliers/" + sid, fake::Reply::json(fileReply({move("Purchase", 5, 0)}, served)));
        auto m = open();
        m->go(5);
        QTRY_VERIFY(!m->isBusy());
        QCOMPARE(m->page(), page);
    }

    // The heading goes above the first migrated move only, and shows only after current moves.
    void heading_data()
    {
        // "at" is the index of the move that carries the heading, -1 for none; "shown" tells
        // whether that heading is to be displayed.
        QTest::addColumn<J>("moves");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("shown");
        const J cur = move("Purchase", 1, 0);
        const J old = move("Purchase", 1, 0, J(true), QStringLiteral("2024-09-30"));
        // The first migrated move is at index 2, after two current ones, so it carries the heading
        // and shows it. The one at index 3 gets none.
        QTest::newRow("current then migrated") << arr({cur, cur, old, old}) << 2 << true;
        QTest::newRow("only migrated") << arr({old, old}) << 0 << false;
        QTest::newRow("none migrated") << arr({cur, cur}) << -1 << false;
        QTest::newRow("text 0 is not migrated") << arr({move("Purchase", 1, 0, J("0")), old}) << 1 << true;
        QTest::newRow("text 1 is migrated") << arr({cur, move("Payment", 0, 1, J("1"), QStringLiteral("2023-01-02"))}) << 1 << true;
        // J(5) is not an object, yet it keeps its row and counts as current. The migrated move is
        // therefore at 2, not 1.
        QTest::newRow("false, and a non-object") << arr({move("Purchase", 1, 0, J(false)), J(5), old}) << 2 << true;
    }

    void heading()
    {
        QFETCH(J, moves);
        QFETCH(int, at);
        QFETCH(bool, shown);
        // movesOf() is static and works on the reply alone, so no page or server is needed here.
        const QList<PMove> list = SupplierPageModel::movesOf(obj({{"moves", moves}}));
        QCOMPARE(list.size(), moves.arr().size());
        for (const PMove &m : list) {
            // A move's id is its index in the list. The subtraction works because m refers to the
            // element inside the list; with a copy as loop variable the two pointers would be
            // unrelated.
            QCOMPARE(m.id, int(&m - list.data()));
            // With "at" -1 no id matches, so every move takes this branch and has to be without a
            // heading.
            if (m.id != at) {
                QVERIFY(!m.header);
                QVERIFY(!m.showHeader);
                continue;
            }
            // Checked before the text is read through it. In "only migrated" the heading is set
            // while showHeader is false: the two are separate values.
            QVERIFY(m.header);
            // The year is the first four characters of the move's own date: "2024-09-30" gives
            // "2024".
            QCOMPARE(*m.header, m.m["date"].str().left(4) + QStringLiteral(" وما قبلها · من قيلاتو"));
            QCOMPARE(m.showHeader, shown);
        }
    }

    void badgeAndAmount_data()
    {
        QTest::addColumn<J>("move");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("tone");
        // The amount starts with U+200E, a left-to-right mark, which keeps the sign to the left of
        // the digits inside Arabic text. Debits use U+2212, the true minus sign, so a plain hyphen
        // would fail the comparison.
        QTest::newRow("purchase") << move("Purchase", 12500, 0) << "blue" << "شراء" << "\u200E+ 12,500.00 DA" << "ink";
        // A credit above zero decides alone: 10 against 20 gives "+ 10.00", not a difference of
        // -10.
        QTest::newRow("both: credit wins") << move("Return", 10, 20) << "gold" << "مردود" << "\u200E+ 10.00 DA" << "ink";
        QTest::newRow("payment") << move("Payment", 0, 3000.5, J(), {}, J(), "Approved") << "Approved" << "تسديد" << "\u200E\u2212 3,000.50 DA" << "ok";
        // For a payment the badge's code is its status. The waiting text comes from the amounts:
        // with credit and debit both zero it appears, as in "other kind" below, which has no
        // status.
        QTest::newRow("pending payment") << move("Payment", 0, 0, J(), {}, J(), "Pending") << "Pending" << "تسديد معلّق" << "ينتظر الاعتماد" << "part";
        // A migrated move takes the grey badge whatever its kind, but its amount is written like
        // any other.
        QTest::newRow("migrated purchase") << move("Purchase", 5, 0, J(true)) << "grey" << "قيلاتو" << "\u200E+ 5.00 DA" << "ink";
        QTest::newRow("legacy text 0") << move("Purchase", 5, 0, J("0")) << "blue" << "شراء" << "\u200E+ 5.00 DA" << "ink";
        QTest::newRow("opening") << move("Opening", 700, 0) << "grey" << "رصيد سابق" << "\u200E+ 700.00 DA" << "ink";
        QTest::newRow("other kind") << move("Adjust", 0, 0) << "grey" << "قيد" << "ينتظر الاعتماد" << "part";
        QTest::newRow("not an object") << J("x") << "grey" << "قيد" << "ينتظر الاعتماد" << "part";
        QTest::newRow("text amounts") << obj({{"kind", J("Purchase")}, {"credit", J("1200")}}) << "blue" << "شراء" << "\u200E+ 1,200.00 DA" << "ink";
    }

    void badgeAndAmount()
    {
        // From here on "move" is the fetched row and hides the helper function of the same name.
        QFETCH(J, move);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(QString, tone);
        QCOMPARE(SupplierPageModel::badge(move), std::make_pair(code, label));
        QCOMPARE(SupplierPageModel::amount(move), std::make_pair(amount, tone));
    }

    // A tab change empties the rows at once; a reply of the tab left behind is dropped.
    void tabSwitchDropsStaleReply()
    {
        auto m = open();
        QCOMPARE(m->moves().size(), 1);
        // Any request but the payments one is held back for 300 ms, so the reply to go(2) arrives
        // after the new tab's. The replies differ in length, one move against two, so that a late
        // one taken by mistake would show in the count.
        f.server().on("GET", "api/suppliers/" + sid, [](const fake::Request &r) {
            const bool payments = r.query.queryItemValue(QStringLiteral("kind")) == QLatin1String("Payment");
            return payments ? fake::Reply::json(fileReply({move("Payment", 0, 1), move("Payment", 0, 2)}))
                            : fake::Reply::json(fileReply({move("Purchase", 9, 0)})).delayed(300);
        });
        m->go(2);                                    // slow
        m->setTab(QStringLiteral("payments"));      // fast
        // Read before the event loop runs again, so the rows must have been emptied inside
        // setTab() and not by a reply. The page also returns to 1, although page 2 was just asked
        // for.
        QCOMPARE(m->moves().size(), 0);
        QCOMPARE(m->page(), 1);
        QTRY_COMPARE(m->moves().size(), 2);
        QTRY_VERIFY(!m->isBusy());                   // the slow page's reply has come and gone
        // Checked again now that nothing is pending: the first check alone would pass before the
        // late reply arrived.
        QCOMPARE(m->moves().size(), 2);
        QCOMPARE(m->moves().first().m["kind"].str(), QStringLiteral("Payment"));
        QVERIFY(!m->isBusy());
        m->setTab(QStringLiteral("payments"));      // the same tab loads nothing
        // No waiting here: a load started by setTab() would already show as busy.
        QVERIFY(!m->isBusy());
        QCOMPARE(m->moves().size(), 2);
    }

    void failedLoadKeepsTheFile()
    {
        auto m = open();
        // Set after open(), so the first load has succeeded and there is a file to keep. The new
        // tab's rows stay empty, as the old tab's moves do not belong under it.
        f.server().on("GET", "api/suppliers/" + sid, fake::Reply::json(obj({{"message", J("تعذر")}}), 500));
        m->setTab(QStringLiteral("returns"));
        QTRY_VERIFY(m->hasError());
        QVERIFY(m->hasFile());
        QCOMPARE(m->moves().size(), 0);
        // Fails only if the empty note shows while a load is still running.
        QVERIFY(!m->showEmpty() || !m->isBusy());
    }

    // Boxes: only with "vouchers.manage", DZD only, the first bank one chosen.
    void boxes_data()
    {
        QTest::addColumn<bool>("may");
        QTest::addColumn<J>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        // The reply holds a box that would qualify; the empty result comes from the missing right,
        // not from the data.
        QTest::newRow("no right") << false << boxesReply({box("b1", "DZD", "Bank")}) << 200 << QStringList{} << "";
        // The offered boxes keep the server's order, "c" then "b", and only the choice prefers the
        // bank. Without a bank, as in the next row, the first DZD box is chosen.
        QTest::newRow("bank first") << true << boxesReply({box("e", "EUR", "Bank"), box("c", "DZD", "Cash"), box("b", "DZD", "Bank")}) << 200
                                    << QStringList{"c", "b"} << "b";
        QTest::newRow("no bank") << true << boxesReply({box("e", "EUR", "Bank"), box("c1", "DZD", "Cash"), box("c2", "DZD", "Cash")}) << 200
                                 << QStringList{"c1", "c2"} << "c1";
        QTest::newRow("only foreign") << true << boxesReply({box("e", "EUR", "Bank")}) << 200 << QStringList{} << "";
        // A failed boxes request looks like having no boxes: nothing is offered and the page shows
        // no error.
        QTest::newRow("failed") << true << J() << 500 << QStringList{} << "";
    }

    void boxes()
    {
        QFETCH(bool, may);
        QFETCH(J, reply);
        QFETCH(int, status);
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        allowPay(may);
        f.server().on("GET", "api/finance/boxes", fake::Reply::json(reply, status));
        auto m = open();
        QCOMPARE(m->canPay(), may);
        // Without the right the request is not even sent, rather than its reply being ignored.
        QCOMPARE(f.count("GET", "api/finance/boxes"), may ? 1 : 0);
        QStringList ids;
        for (const J &b : m->boxes())
            ids << b.id();
        QCOMPARE(ids, offered);
        QCOMPARE(m->payBox(), chosen);
        QVERIFY(!m->hasError());
    }

    void startPayPrefillsTheBalance_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("amount");
        QTest::newRow("owed") << 12500.0 << "12,500.00";
        QTest::newRow("nothing") << 0.0 << "";
        QTest::newRow("in credit") << -200.0 << "";
    }

    void startPayPrefillsTheBalance()
    {
        QFETCH(double, balance);
        QFETCH(QString, amount);
        f.server().on("GET", "api/suppliers/" + sid, fake::Reply::json(fileReply({}, J(1), balance)));
        auto m = open();
        // An earlier text in the field shows that startPay() overwrites it: 12500 gives
        // "12,500.00", while 0 and -200 clear the 7 instead of leaving it.
        m->setPayAmount(QStringLiteral("7"));
        m->startPay();
        QVERIFY(m->paying());
        QCOMPARE(m->payAmount(), amount);
        // The second call closes the form again: startPay() works as a switch.
        m->startPay();
        QVERIFY(!m->paying());
    }

    // The eight members of the voucher; "chequeNo" only for a cheque.
    void voucher_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("amount");
        QTest::addColumn<J>("cheque");
        // The typed text is read leniently: the grouping comma and the trailing "DA" are dropped,
        // so "1,500.5 DA" is 1500.5. The cheque row does the same for Arabic-Indic digits, giving
        // 2000.
        QTest::newRow("transfer after a cheque number") << "Transfer" << "1,500.5 DA" << 1500.5 << J();
        QTest::newRow("cheque") << "Cheque" << "٢٠٠٠" << 2000.0 << J("CH-77");
        QTest::newRow("cash") << "Cash" << "12,500.00" << 12500.0 << J();
    }

    void voucher()
    {
        QFETCH(QString, method);
        QFETCH(QString, typed);
        QFETCH(double, amount);
        QFETCH(J, cheque);
        auto m = open();
        m->startPay();
        // A cheque number is entered in every row, before the method is set. The transfer and cash
        // rows thus show that a leftover number is not sent.
        m->setPayCheque(QStringLiteral("CH-77"));
        m->setPayMethod(method);
        // After startPay(), which would otherwise replace the typed amount with the balance.
        m->setPayAmount(typed);
        // Counted after the opening load, so that the check below sees exactly one more: the file
        // is loaded again once the voucher is accepted.
        const int loads = f.count("GET", "api/suppliers/" + sid);
        m->pay();
        QTRY_COMPARE(f.count("POST", "api/finance/vouchers"), 1);
        QTRY_VERIFY(!m->isBusy());
        const J body = f.server().requests("POST", "api/finance/vouchers").first().json();
        // Eight in every row: for a transfer or cash "chequeNo" is still sent, as null, which is
        // why has() is checked apart from the value.
        QCOMPARE(body.rawObj().keys().size(), 8);
        QCOMPARE(body["kind"].str(), QStringLiteral("Payment"));
        QCOMPARE(body["cashBoxId"].str(), QStringLiteral("b2"));
        // The amount goes out as a JSON number, not as the text that was typed.
        QCOMPARE(body["amount"].kind(), J::Kind::Num);
        QCOMPARE(body["amount"].num(), amount);
        QCOMPARE(body["category"].str(), QStringLiteral("تسديد مورد"));
        QCOMPARE(body["method"].str(), method);
        QVERIFY(body.has(QStringLiteral("chequeNo")));
        QCOMPARE(body["chequeNo"], cheque);
        QCOMPARE(body["supplierId"].str(), sid);
        QCOMPARE(body["description"].str(), QStringLiteral("تسديد للمورد مؤسسة الأمل"));
        // Compared after Bidi::bare(), as the expected text is written without direction marks.
        QCOMPARE(Bidi::bare(m->toast().value_or(QString())), QStringLiteral("أُرسل سند الصرف SP-2026-0061 (") + Fmt::amount(amount)
                                                       + QStringLiteral(" DA) للمدير المالي. يُنقص من المستحق عند اعتماده."));
        QVERIFY(!m->paying());
        QVERIFY(m->changedHere());
        QCOMPARE(f.count("GET", "api/suppliers/" + sid), loads + 1);
        QVERIFY(!m->hasError());
    }

    // What keeps a voucher from being sent, and what the page says.
    void payRefused_data()
    {
        // A status of 200 marks the rows in which the page itself refuses, before any request;
        // with 422 the voucher is sent and the server's message becomes the page's error.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("noBox");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // The amount of 100 is valid, so that only the missing box can be the reason.
        QTest::newRow("no box") << "100" << true << 200 << "اختر الصندوق.";
        QTest::newRow("empty") << "" << false << 200 << "أدخل المبلغ.";
        QTest::newRow("not a number") << "abc" << false << 200 << "أدخل المبلغ.";
        QTest::newRow("zero") << "0" << false << 200 << "أدخل المبلغ.";
        QTest::newRow("negative") << "-5" << false << 200 << "أدخل المبلغ.";
        QTest::newRow("server refuses") << "100" << false << 422 << "الصندوق مغلق";
    }

    void payRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, noBox);
        QFETCH(int, status);
        QFETCH(QString, error);
        if (noBox)
            f.server().on("GET", "api/finance/boxes", fake::Reply::json(boxesReply({box("e", "EUR", "Bank")})));
        f.server().on("POST", "api/finance/vouchers", fake::Reply::json(obj({{"message", J("الصندوق مغلق")}}), status));
        auto m = open();
        m->startPay();
        // Has to follow startPay(): the prefilled 12,500.00 would otherwise stand in the field and
        // the "empty" row would be accepted.
        m->setPayAmount(typed);
        m->pay();
        QTRY_VERIFY(m->hasError());
        QTRY_VERIFY(!m->isBusy());
        QCOMPARE(m->errorText(), error);
        QCOMPARE(f.count("POST", "api/finance/vouchers"), status == 200 ? 0 : 1);
        // After a refusal the form stays open with the text as typed, so the user can correct it.
        // Nothing counts as changed, so leaving the page would not reload the owner.
        QVERIFY(m->paying());
        QCOMPARE(m->payAmount(), typed);
        QVERIFY(!m->changedHere());
        QVERIFY(!m->toast());
    }

    // Leaving after a change reloads the owner's suppliers and summary; without one, nothing.
    void leaving_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("payment") << "pay" << true;
        QTest::newRow("edit") << "edit" << true;
    }

    void leaving()
    {
        QFETCH(QString, change);
        QFETCH(bool, reloads);
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(obj({{"items", arr({})}, {"total", J(0)}})));
        f.server().on("PUT", "api/suppliers/" + sid, fake::Reply::json(obj({{"supplier", supplier(sid, "مؤسسة الأمل")}})));
        // Opened through the shell, so that the purchases page is in the history when back() is
        // called, and the file is opened by that page as its owner.
        f.shell()->openPurchases(QStringLiteral("suppliers"));
        QTRY_VERIFY(dynamic_cast<PurchasesModel *>(f.shell()->page().get()));
        auto owner = std::static_pointer_cast<PurchasesModel>(f.shell()->page());
        QTRY_VERIFY(owner->suppliersLoaded() && !owner->isBusy());
        owner->openSupplier(sid);
        QTRY_VERIFY(dynamic_cast<SupplierPageModel *>(f.shell()->page().get()));
        auto m = std::static_pointer_cast<SupplierPageModel>(f.shell()->page());
        QTRY_VERIFY(m->hasFile() && !m->isBusy());
        if (change == QLatin1String("pay")) {
            QTRY_VERIFY(!m->payBox().isEmpty());   // the boxes come in a request of their own
            m->startPay();
            // No amount is typed: startPay() has filled in the balance of 12500 from init()'s
            // reply, which pay() accepts.
            m->pay();
            QTRY_VERIFY(m->changedHere());
        } else if (change == QLatin1String("edit")) {
            m->editSupplier();
            QVERIFY(m->supplierForm());
            m->supplierForm()->save();
            // A successful save drops the form, so its absence is the sign that the reply has
            // come. The pointer must not be kept across save().
            QTRY_VERIFY(!m->supplierForm());
            QCOMPARE(m->toast().value_or(QString()), QStringLiteral("حُفظت بيانات المورد."));
            QVERIFY(m->changedHere());
        }
        QTRY_VERIFY(!m->isBusy());
        // Taken once the page is idle, so that the differences below are caused by leaving alone.
        const int searches = f.count("GET", "api/suppliers");
        const int summaries = f.count("GET", "api/purchases/summary");
        m->back();
        QTRY_COMPARE(f.shell()->page(), std::static_pointer_cast<PageModel>(owner));
        // A reload starts as the page comes back; once the page is idle, every request it made
        // has reached the server.
        QTRY_COMPARE(f.count("GET", "api/suppliers"), searches + (reloads ? 1 : 0));
        QTRY_COMPARE(f.count("GET", "api/purchases/summary"), summaries + (reloads ? 1 : 0));
        // The comparisons above pass at once when no reload is expected. Repeating them on an idle
        // page catches a request that came late, or one too many.
        QTRY_VERIFY(!owner->isBusy());
        QCOMPARE(f.count("GET", "api/suppliers"), searches + (reloads ? 1 : 0));
        QCOMPARE(f.count("GET", "api/purchases/summary"), summaries + (reloads ? 1 : 0));
    }

    // With no page behind it the file opens the suppliers tab; an owner that is gone is fine.
    void leavingWithoutHistory()
    {
        std::weak_ptr<PurchasesModel> gone;
        {
            // The test's only strong pointer to the owner ends with this block. The wait for idle
            // lets its requests finish first.
            auto owner = PageModel::make<PurchasesModel>(f.shell(), QStringLiteral("suppliers"));
            gone = owner;
            QTRY_VERIFY(!owner->isBusy());
        }
        // Waits rather than checks once, as something else may still hold the page for a moment.
        QTRY_VERIFY(gone.expired());
        auto m = open(gone);
        f.shell()->show(m, QStringLiteral("purch"));
        // A payment is made so that back() has a change to report, and therefore has to cope with
        // the expired owner.
        m->startPay();
        m->pay();
        QTRY_VERIFY(m->changedHere());
        QTRY_VERIFY(!m->isBusy());
        m->back();
        QTRY_VERIFY(dynamic_cast<PurchasesModel *>(f.shell()->page().get()));
        QCOMPARE(static_cast<PurchasesModel *>(f.shell()->page().get())->tab(), QStringLiteral("suppliers"));
        // The file that was left is not kept behind the new page, so going back cannot return to
        // it.
        QVERIFY(f.shell()->history().isEmpty());
    }

    // Which moves open a page, and the pages the buttons push.
    void opening()
    {
        auto m = open();
        f.shell()->show(m, QStringLiteral("purch"));
        // Three moves that open nothing: a payment even with a document id, and returns whose id
        // is empty or null.
        m->openMove(move("Payment", 0, 5, J(), {}, J("v-1")));
        m->openMove(move("Return", 0, 5, J(), {}, J("")));
        m->openMove(move("Return", 0, 5, J(), {}, J()));
        QVERIFY(!m->isBusy());
        QCOMPARE(f.shell()->page(), std::static_pointer_cast<PageModel>(m));

        m->openMove(move("Return", 0, 5, J(), {}, J("ret-7")));
        QTRY_VERIFY(dynamic_cast<PurchaseReturnModel *>(f.shell()->page().get()));
        auto *ret = static_cast<PurchaseReturnModel *>(f.shell()->page().get());
        // Opened from a move, the return page is identified by its id alone; opened by newReturn()
        // further down, it has only the supplier.
        QCOMPARE(ret->returnId(), std::optional<QString>(QStringLiteral("ret-7")));
        QVERIFY(!ret->purchaseId && !ret->supplier);
        f.shell()->back();
        QTRY_COMPARE(f.shell()->page(), std::static_pointer_cast<PageModel>(m));

        m->newReturn();
        QTRY_VERIFY(dynamic_cast<PurchaseReturnModel *>(f.shell()->page().get()));
        // Fetched again: the earlier raw pointer belonged to the page left by back(), and must not
        // be used after it.
        ret = static_cast<PurchaseReturnModel *>(f.shell()->page().get());
        QVERIFY(!ret->returnId() && !ret->purchaseId);
        QCOMPARE((*ret->supplier)["id"].str(), sid);
        f.shell()->back();
        QTRY_COMPARE(f.shell()->page(), std::static_pointer_cast<PageModel>(m));

        m->newInvoice();
        QTRY_VERIFY(dynamic_cast<PurchaseInvoiceModel *>(f.shell()->page().get()));
        // The file is pushed to the history rather than replaced, so going back from the new
        // invoice leads to it.
        QCOMPARE(f.shell()->history().last(), std::static_pointer_cast<PageModel>(m));
    }
};

QTEST_MAIN(TestSupplierPage)
#include "tst_supplier_page.moc"
