// The purchase return over HTTP: the line rules (stepping, ticking, values and texts), the four
// ways the page starts, a restored draft, the save body, autosave only while something is
// chosen, approval behind a running autosave, cancelling, and picking another invoice.

#include "PurchaseFixture.h"

#include "Bidi.h"
#include "Clock.h"
#include "ReadingOrder.h"
#include "PurchaseReturnModel.h"
#include "ShellModel.h"

#include <QtTest>

using namespace purchase;

namespace {

// Works on a copy of the object's map, so the line passed in stays as it was. A key that already
// exists is replaced, which is how one field of a full line is swapped for a test row.
J with(const J &object, const QString &key, const J &value)
{
    J::Object o = object.rawObj();
    o.insert(key, value);
    return J(o);
}

// The serial is derived from the unit id, so piece "A" carries serial "SN-A". Ticking goes by the
// unit id, not by the serial.
J piece(const QString &unit, const QString &state)
{
    return obj({{"unitId", J(unit)}, {"serial", J(QStringLiteral("SN-") + unit)}, {"state", J(state)}});
}

// A serial line with pieces A (in stock), B (sold) and C (in stock).
J serialLine(qint64 available, const QString &id = QStringLiteral("L1"))
{
    // "available" is set apart from the pieces: only A and C are in stock, yet the tests pass 5 or
    // 1. That shows which limit stops a step, the free pieces or the available count.
    return obj({{"purchaseLineId", J(id)}, {"itemName", J("ثلاجة")}, {"code", J("RF-1")}, {"tracksSerial", J(true)},
                {"bought", J(5)}, {"returned", J(0)}, {"available", J(available)}, {"unitCost", J(1000)},
                {"landedCost", J(1050)}, {"restValue", J(5200)},
                {"pieces", arr({piece("A", "InStock"), piece("B", "Sold"), piece("C", "InStock")})}});
}

// 5 bought less 2 returned leaves 3. The restValue of 2999.99 is one cent off 3 × 1000, so a test
// can tell the server's value for the whole remainder from a plain multiplication by the landed
// cost.
J qtyLine(qint64 available, const QString &id = QStringLiteral("L2"))
{
    return obj({{"purchaseLineId", J(id)}, {"itemName", J("خزانة")}, {"code", J("WD-2")}, {"bought", J(5)},
                {"returned", J(2)}, {"available", J(available)}, {"unitCost", J(900)}, {"landedCost", J(1000)},
                {"restValue", J(2999.99)}});
}

J returnable(const QString &purchaseId, J::Array lines, double balance = 10000)
{
    return obj({{"purchaseId", J(purchaseId)}, {"no", J("ACH-9")}, {"supplierName", J("مؤسسة الأمل")},
                {"supplierBalance", J(balance)}, {"date", J("2026-11-02")}, {"warehouse", J("المركزي")},
                {"total", J(50000)}, {"transportCost", J(500)}, {"lines", J(std::move(lines))}});
}

// The total is 2100 whatever lines are passed. Texts that show 2,100.00 therefore took it from the
// reply, not from the lines chosen on the page.
J savedReturn(const QString &id, const QString &status, const QString &purchaseId, J::Array lines = {})
{
    return obj({{"id", J(id)}, {"no", J("RET-4")}, {"status", J(status)}, {"purchaseId", J(purchaseId)},
                {"reason", J("عيب في الصنع")}, {"note", J("باب مكسور")}, {"total", J(2100)},
                {"supplierName", J("مؤسسة الأمل")}, {"purchaseNo", J("ACH-9")}, {"lines", J(std::move(lines))}});
}

// Quantity and unit ids are given separately and may disagree, which restoresADraft() relies on.
J heldLine(const QString &lineId, qint64 qty, QStringList units)
{
    J::Array u;
    for (const QString &x : units)
        u.append(J(x));
    return obj({{"purchaseLineId", J(lineId)}, {"quantity", J(qty)}, {"unitIds", J(u)}, {"itemName", J("ثلاجة")},
                {"unitCost", J(1050)}});
}

// Joins the ids of the ticked pieces in the order of the line, not in the order of ticking. No
// ticks give an empty string.
QString checkedOf(const RLine &l)
{
    QString s;
    for (const RPiece &p : l.pieces)
        if (p.checked)
            s += p.id;
    return s;
}

} // namespace

// QtTest runs the private slots as tests and takes the rows from the slot with the same name plus
// "_data". The helpers stay outside the slots section so that they are not run as tests. All tests
// share the fixture f, which init() replaces each time.
class TestPurchaseReturn : public QObject
{
    Q_OBJECT

    Fixture f;

    // Returns the page once its first load has ended. After 5 seconds without that it records a
    // failure but still returns the page, so the calling test goes on. Replies the load needs must
    // be registered before this call.
    std::shared_ptr<PurchaseReturnModel> open(std::optional<QString> purchaseId, std::optional<QString> returnId = std::nullopt,
                                              std::optional<J> supplier = std::nullopt)
    {
        auto m = PageModel::make<PurchaseReturnModel>(f.shell(), purchaseId, returnId, supplier);
        if (!QTest::qWaitFor([&] { return !m->isBusy(); }, 5000))
            QTest::qFail("the first load did not end", __FILE__, __LINE__);
        return m;
    }

    // A page on invoice P1 with a serial line and a quantity line.
    std::shared_ptr<PurchaseReturnModel> editing()
    {
        // The lines are L1, serial with A and C free, and L2, which steps up to 3. Both start at
        // quantity 0, so nothing is chosen yet.
        f.server().on("GET", "api/purchases/P1/returnable", fake::Reply::json(returnable("P1", {serialLine(5), qtyLine(3)})));
        auto m = open(QStringLiteral("P1"));
        return m;
    }

    // The create call always answers with draft R1, so every later save should go to R1. The delay
    // keeps the first save running long enough for a test to act in the middle of it.
    void serveSaves(int postDelay = 0)
    {
        f.server().on("POST", "api/purchase-returns", fake::Reply::json(savedReturn("R1", "Draft", "P1")).delayed(postDelay));
        // The reply follows the request: "approve" true comes back as status Approved, otherwise
        // Draft, and the lines sent are echoed. One route thus serves both autosaves and approval.
        f.server().on("PUT", "api/purchase-returns/R1", [](const fake::Request &r) {
            return fake::Reply::json(savedReturn("R1", r.json()["approve"].boolean() ? "Approved" : "Draft", "P1",
                                                 r.json()["lines"].arr()));
        });
    }

private Q_SLOTS:
    // Runs before each test and each data row, so request counts and routes start from nothing.
    // The fixture is destroyed and built again at the same address. The two steps belong together,
    // since f is destroyed once more with the test object.
    void init()
    {
        f.~Fixture();
        new (&f) Fixture;
        QVERIFY(f.start());
    }

    // --- one line ---

    void lineSteps_data()
    {
        QTest::addColumn<J>("line");
        QTest::addColumn<QString>("ops");       // + inc, - dec, letter: toggle that unit
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<QString>("checked");

        // The third step does nothing: 1, 2, then still 2.
        QTest::newRow("quantity stops at available") << qtyLine(2) << "+++" << qint64(2) << "";
        QTest::newRow("quantity never below 0") << qtyLine(2) << "-" << qint64(0) << "";
        // With no "available" field the limit counts as 0, not as unlimited.
        QTest::newRow("no available, no step") << obj({{"purchaseLineId", J("x")}}) << "+" << qint64(0) << "";
        // The first step ticks A, the second passes over B, which is sold, and ticks C. The third
        // finds no free piece, so the quantity stays at 2 although 5 are available.
        QTest::newRow("serial skips a sold piece") << serialLine(5) << "+++" << qint64(2) << "AC";
        // Two steps tick A and C; the step down removes C, the last ticked in line order, and
        // leaves A.
        QTest::newRow("serial dec unticks the last") << serialLine(5) << "++-" << qint64(1) << "A";
        // The line still tracks serials but has no piece to tick, so a step may not raise the
        // quantity on its own, even with 5 available.
        QTest::newRow("serial without pieces") << with(serialLine(5), "pieces", J()) << "+" << qint64(0) << "";
        QTest::newRow("sold piece cannot be ticked") << serialLine(5) << "B" << qint64(0) << "";
        QTest::newRow("unknown unit") << serialLine(5) << "Z" << qint64(0) << "";
        QTest::newRow("tick twice") << serialLine(5) << "AA" << qint64(0) << "";
        // C is in stock, but A has already used the single available place.
        QTest::newRow("ticking stops at available") << serialLine(1) << "AC" << qint64(1) << "A";
        // A goes on and off again at the limit of 1, which frees the place for C. If unticking
        // were blocked at the limit, the result would be A.
        QTest::newRow("unticking always works") << serialLine(1) << "AAC" << qint64(1) << "C";
    }

    void lineSteps()
    {
        QFETCH(J, line);
        QFETCH(QString, ops);
        QFETCH(qint64, qty);
        QFETCH(QString, checked);
        RLine l(line);
        for (const QChar op : ops) {
            if (op == u'+')
                l.inc();
            else if (op == u'-')
                l.dec();
            else
                l.toggle(QString(op));
        }
        // The quantity and the ticks are kept separately, so both are compared: a step that
        // changed only one of them would fail here.
        QCOMPARE(l.qty, qty);
        QCOMPARE(checkedOf(l), checked);
    }

    // The flag may arrive as a boolean, a number or text. Of the forms listed, true, 1 and "1"
    // count as serial; other text and a missing value do not.
    void lineReadings_data()
    {
        QTest::addColumn<J>("tracks");
        QTest::addColumn<bool>("serial");
        QTest::newRow("true") << J(true) << true;
        QTest::newRow("1") << J(1) << true;
        QTest::newRow("\"1\"") << J("1") << true;
        QTest::newRow("false") << J(false) << false;
        QTest::newRow("0") << J(0) << false;
        QTest::newRow("\"0\"") << J("0") << false;
        QTest::newRow("text") << J("yes") << false;
        QTest::newRow("missing") << J() << false;
    }

    void lineReadings()
    {
        QFETCH(J, tracks);
        QFETCH(bool, serial);
        const RLine l(with(obj({{"code", J("C-1")}}), "tracksSerial", tracks));
        QCOMPARE(l.tracksSerial(), serial);
        // A line without serials gets a suffix that says so. Its words are joined by non-breaking
        // spaces, so the phrase cannot be split at a line's end.
        QCOMPARE(l.codeText(), serial ? QStringLiteral("C-1") : QStringLiteral("C-1 · بلا\u00A0رقم\u00A0تسلسلي"));
    }

    void lineValuesAndTexts()
    {
        RLine l(qtyLine(3));
        l.qty = 3;   // the whole remainder: the server's value
        QCOMPARE(l.value(), 2999.99);
        // Below the whole remainder the landed cost counts: 2 × 1000 = 2000, not 2 × 900 from the
        // unit cost.
        l.qty = 2;
        QCOMPARE(l.value(), 2000.0);
        l.qty = 0;
        QCOMPARE(l.value(), 0.0);
        // A quantity of 0 is shown as a dash, not as a zero amount.
        QCOMPARE(PurchaseReturnModel::valueText(l), QStringLiteral("—"));
        l.qty = 1;
        QCOMPARE(PurchaseReturnModel::valueText(l), QStringLiteral("\u200E1,000.00 DA"));
        QCOMPARE(l.boughtText(), QStringLiteral("\u200F5 · 2"));
        // Everything was returned before, so quantity 0 equals the remainder 3 - 3 = 0. The value
        // must still be 0 and not the restValue of 99.
        const RLine none(obj({{"bought", J(3)}, {"returned", J(3)}, {"restValue", J(99)}}));
        QCOMPARE(none.value(), 0.0);
        QCOMPARE(RLine(obj({})).codeText(), QStringLiteral(" · بلا\u00A0رقم\u00A0تسلسلي"));
        QCOMPARE(RLine(obj({{"tracksSerial", J(true)}})).codeText(), QString());
        // The transport share is the landed cost less the unit cost: 1050.4 - 1000 = 50.4, shown
        // as 50. In the next case 999.5 is shown as 1,000 and the difference is exactly 50.
        QCOMPARE(RLine(obj({{"unitCost", J(1000)}, {"landedCost", J(1050.4)}})).costSplit(), QStringLiteral("1,000 + 50 نقل"));
        QCOMPARE(RLine(obj({{"unitCost", J(999.5)}, {"landedCost", J(1049.5)}})).costSplit(), QStringLiteral("1,000 + 50 نقل"));
        // Same quantity, other pieces: a change all the same.
        RLine a(serialLine(5)), b(serialLine(5));
        QCOMPARE(a, b);
        a.toggle(QStringLiteral("A"));
        b.toggle(QStringLiteral("C"));
        QCOMPARE(a.qty, b.qty);
        QVERIFY(!(a == b));
        // Two reasons for having nothing to return. Here 5 - 2 = 3 were never returned but none is
        // available, so the text speaks of the store; with 5 of 5 returned, it says all went back
        // earlier.
        QCOMPARE(PurchaseReturnModel::noneLeftText(qtyLine(0)), QStringLiteral("لا قطع في المخزن"));
        QCOMPARE(PurchaseReturnModel::noneLeftText(obj({{"bought", J(5)}, {"returned", J(5)}})), QStringLiteral("رُدّ كله سابقاً"));
    }

    // --- start-up ---

    void startUp_data()
    {
        // An empty purchaseId or returnId means that the page is opened without it. replyStatus
        // and replyPurchase shape the saved return R9, and returnables is the expected number of
        // requests for the invoice's returnable lines.
        QTest::addColumn<QString>("purchaseId");
        QTest::addColumn<QString>("returnId");
        QTest::addColumn<QString>("replyStatus");
        QTest::addColumn<QString>("replyPurchase");
        QTest::addColumn<bool>("picking");
        QTest::addColumn<int>("returnables");
        QTest::addColumn<QString>("title");

        // The reply names purchase P1, yet its returnable lines are not asked for: an approved
        // return is shown from its own data. Only this row has the return's number in the title.
        QTest::newRow("approved: the return alone") << "" << "R9" << "Approved" << "P1" << false << 0 << "مردود مشتريات RET-4";
        QTest::newRow("draft takes its purchase") << "" << "R9" << "Draft" << "P1" << false << 1 << "مردود مشتريات";
        QTest::newRow("draft without purchase: picker") << "" << "R9" << "Draft" << "" << true << 0 << "مردود مشتريات";
        QTest::newRow("purchase only") << "P1" << "" << "" << "" << false << 1 << "مردود مشتريات";
        QTest::newRow("nothing: picker") << "" << "" << "" << "" << true << 0 << "مردود مشتريات";
    }

    void startUp()
    {
        QFETCH(QString, purchaseId);
        QFETCH(QString, returnId);
        QFETCH(QString, replyStatus);
        QFETCH(QString, replyPurchase);
        QFETCH(bool, picking);
        QFETCH(int, returnables);
        QFETCH(QString, title);
        // All three routes are served in every row, so the request counts below show which way the
        // page took.
        f.server().on("GET", "api/purchase-returns/R9",
                      fake::Reply::json(savedReturn("R9", replyStatus, replyPurchase, {heldLine("L1", 1, {"A"})})));
        f.server().on("GET", "api/purchases/P1/returnable", fake::Reply::json(returnable("P1", {serialLine(5)})));
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(obj({{"items", arr({obj({{"id", J("P1")}})})}})));
        auto m = open(purchaseId.isEmpty() ? std::nullopt : std::optional(purchaseId),
                      returnId.isEmpty() ? std::nullopt : std::optional(returnId));
        QVERIFY(!m->hasError());
        QCOMPARE(m->picking(), picking);
        QCOMPARE(f.count("GET", "api/purchases/P1/returnable"), returnables);
        QCOMPARE(f.count("GET", "api/purchases/rows"), picking ? 1 : 0);
        QCOMPARE(m->titleText(), title);
        // The first list is fetched with an empty search text and, with no supplier given, without
        // a supplierId.
        if (picking)
            QCOMPARE(f.server().requests("GET", "api/purchases/rows").first().rawTarget,
                     QByteArray("/api/purchases/rows?status=received&q="));
        if (replyStatus == QLatin1String("Approved")) {
            QVERIFY(m->isReadOnly());
            QCOMPARE(m->statusKey(), QStringLiteral("Approved"));
            // These figures come from the saved return: its total of 2100 and the one piece in its
            // line. The current balance stays empty because the invoice was not loaded.
            QCOMPARE(m->totalAmount(), QStringLiteral("2,100.00"));
            QCOMPARE(m->piecesText(), QStringLiteral("1"));
            QCOMPARE(m->balanceNow(), QString());
            QCOMPARE(m->doneTitle(), QStringLiteral("مؤسسة الأمل  ·  ACH-9"));
        }
        // A reopened draft already matches the server and is "saved"; a new return has no state
        // until something is chosen.
        if (returnables) {
            QCOMPARE(m->sourceTitle(), QStringLiteral("رقم ACH-9 · مؤسسة الأمل"));
            QCOMPARE(m->state(), returnId.isEmpty() ? QString() : QStringLiteral("saved"));
        }
    }

    // A draft holding a piece that has since been sold keeps it ticked so it can be unticked;
    // its quantity comes from the draft even where the pieces disagree, and approval refuses that.
    void restoresADraft()
    {
        // The draft says quantity 2 but names only unit B, which the invoice below reports as
        // sold.
        f.server().on("GET", "api/purchase-returns/R9",
                      fake::Reply::json(savedReturn("R9", "Draft", "P1", {heldLine("L1", 2, {"B"})})));
        f.server().on("GET", "api/purchases/P1/returnable", fake::Reply::json(returnable("P1", {serialLine(5), qtyLine(3)})));
        auto m = open(std::nullopt, QStringLiteral("R9"));
        QCOMPARE(m->reason(), QStringLiteral("عيب في الصنع"));
        QCOMPARE(m->note(), QStringLiteral("باب مكسور"));
        const RLine &l = m->lines().first();
        // A sold piece normally cannot be ticked, as lineSteps() shows. B can be selected here
        // only because the draft holds it.
        QVERIFY(l.pieces[1].selectable && l.pieces[1].checked);
        QCOMPARE(l.qty, 2);
        // L2 is not in the draft, so it starts at 0.
        QCOMPARE(m->lines()[1].qty, 0);
        QCOMPARE(m->savedText(), QStringLiteral("حُفظ تلقائياً"));
        QVERIFY(m->canCancel());
        // Quantity 2 against one ticked piece: approval stops with a message that names the item.
        m->approve();
        QCOMPARE(m->errorText(), QStringLiteral("اختر قطع «ثلاجة» بأرقامها."));
        QVERIFY(!m->isBusy());   // refused before anything started
        QCOMPARE(f.count("PUT", "api/purchase-returns/R9"), 0);
        m->toggle(QStringLiteral("L1"), QStringLiteral("B"));
        QVERIFY(!m->lines().first().pieces[1].checked);
    }

    // --- saving ---

    void saveBody()
    {
        // Fixes the day that the body must carry. At 23:30 local time a conversion to UTC would
        // already give the next day in zones west of it.
        Clock::Pin pin(QDateTime(QDate(2026, 12, 16), QTime(23, 30)));
        serveSaves();
        auto m = editing();
        m->setReason(QStringLiteral("عيب"));     // nothing chosen: nothing is sent
        // A count of 0 proves something only after the autosave pause has gone by.
        pastPause(m->autosave.ms);
        QCOMPARE(f.count("POST", "api/purchase-returns"), 0);
        QCOMPARE(m->state(), QString());
        // C is ticked first, then the step takes the first free piece, A. The body still lists A
        // before C, in line order.
        m->toggle(QStringLiteral("L1"), QStringLiteral("C"));
        m->inc(QStringLiteral("L1"));
        m->inc(QStringLiteral("L2"));
        m->inc(QStringLiteral("L2"));
        QCOMPARE(m->state(), QStringLiteral("dirty"));
        QTRY_COMPARE(f.count("POST", "api/purchase-returns"), 1);
        const J body = f.server().requests("POST", "api/purchase-returns").first().json();
        // Exactly the six fields checked below, so an extra field in the body fails the test.
        QCOMPARE(body.rawObj().size(), 6);
        QCOMPARE(body["purchaseId"].str(), QStringLiteral("P1"));
        QCOMPARE(body["reason"].str(), QStringLiteral("عيب"));
        QCOMPARE(body["note"].str(), QString());
        QCOMPARE(body["approve"], J(false));
        QCOMPARE(body["date"].str(), QStringLiteral("2026-12-16"));
        // The line without serials still sends "unitIds", as an empty list. Both lines carry a
        // quantity of 2.
        QCOMPARE(body["lines"], arr({obj({{"purchaseLineId", J("L1")}, {"quantity", J(2)}, {"unitIds", arr({J("A"), J("C")})}}),
                                     obj({{"purchaseLineId", J("L2")}, {"quantity", J(2)}, {"unitIds", arr({})}})}));
        QTRY_COMPARE(m->state(), QStringLiteral("saved"));
        // The id comes from the create reply; the page must keep it, or the next save would create
        // a second return.
        QCOMPARE(m->returnId(), std::optional<QString>(QStringLiteral("R1")));
        // From now on the same return is updated; a line back at 0 is left out.
        m->dec(QStringLiteral("L2"));
        m->dec(QStringLiteral("L2"));
        QTRY_COMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);
        QCOMPARE(f.server().requests("PUT", "api/purchase-returns/R1").first().json()["lines"].arr().size(), 1);
        QCOMPARE(f.count("POST", "api/purchase-returns"), 1);
    }

    // A saved return whose choice drops to nothing is no longer what the server holds; still
    // nothing is sent.
    void emptiedDraftIsDirty()
    {
        serveSaves();
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QTRY_COMPARE(m->state(), QStringLiteral("saved"));
        m->dec(QStringLiteral("L2"));
        QCOMPARE(m->state(), QStringLiteral("dirty"));
        QCOMPARE(m->savedText(), QStringLiteral("تغييرات لم تُحفظ بعد…"));
        pastPause(m->autosave.ms);
        QCOMPARE(f.count("PUT", "api/purchase-returns/R1"), 0);
        // Asking for a save outright gives a message, where the autosave above stays silent.
        m->saveDraft();
        QCOMPARE(m->errorText(), QStringLiteral("اختر ما يُرَدّ قبل الحفظ."));
    }

    // A change while a save runs: that save ends "dirty", the change's own autosave waits for it
    // and follows once.
    void changeDuringSave()
    {
        // The 150 ms delay leaves time for a second change while the create call is still running.
        serveSaves(150);
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QTRY_VERIFY(m->saving());
        m->inc(QStringLiteral("L2"));
        QTRY_VERIFY(m->again);   // its autosave meets the running save
        QTRY_COMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);
        QCOMPARE(f.count("POST", "api/purchase-returns"), 1);
        QTRY_COMPARE(m->state(), QStringLiteral("saved"));
        // The follow-up save carries the quantity at the time it is sent, 2, not the 1 that the
        // first save took.
        QCOMPARE(f.server().requests("PUT", "api/purchase-returns/R1").first().json()["lines"].arr().first()["quantity"].integer(), 2);
    }

    // Approving while the first autosave runs waits for it, then sends "approve" to the return
    // it created; nothing is saved after.
    void approveBehindAutosave()
    {
        serveSaves(200);
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QTRY_VERIFY(m->saving());
        m->approve();
        QVERIFY(m->isBusy());
        // The create call has not answered yet, so there is no id to approve and nothing may go
        // out.
        QCOMPARE(f.count("PUT", "api/purchase-returns/R1"), 0);
        QTRY_COMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);
        QCOMPARE(f.server().requests("PUT", "api/purchase-returns/R1").first().json()["approve"], J(true));
        QTRY_VERIFY(!m->isBusy());
        QVERIFY(m->isReadOnly());
        // One piece is the quantity chosen. The 2,100.00 is the total from the server's reply; the
        // chosen piece alone would come to 1,000.00.
        QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("اعتُمد المردود RET-4: خرجت قطعة واحدة من المخزن، ونقص المستحق للمورد 2,100.00\u00A0DA."));
        // The number and the amount stand in their places of the Arabic sentence, the amount
        // isolated and never broken from its currency at a line's end.
        QVERIFY(m->toastText().contains(Bidi::ltr(QStringLiteral("\u200E2,100.00\u00A0DA"))));
        // The parts are given in the order they should be read. An empty result means all are in
        // place; otherwise the text becomes the failure message.
        const QString misplaced = ReadingOrder::misplaced(m->toastText(), {QStringLiteral("اعتُمد المردود"), QStringLiteral("RET-4"),
                                                                           QStringLiteral("للمورد"), QStringLiteral("2,100.00\u00A0DA")});
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        // An edit after approval must not start an autosave, so both counts stay at 1 after the
        // pause.
        m->setNote(QStringLiteral("بعد"));
        pastPause(m->autosave.ms);
        QCOMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);
        QCOMPARE(f.count("POST", "api/purchase-returns"), 1);
    }

    // Both lines are at 0, so approval stops before it becomes busy. No save routes are served
    // because none should be called.
    void approveRefusesAnEmptyChoice()
    {
        auto m = editing();
        m->approve();
        QCOMPARE(m->errorText(), QStringLiteral("اختر ما يُرَدّ: كمية صنف واحد على الأقل."));
        QVERIFY(!m->isBusy());
    }

    // Cancel waits for the save on its way, then cancels the return it made, leaves, and
    // nothing more is saved.
    void cancelWaitsAndLeaves_data()
    {
        // Where the page goes after cancelling depends on how it was opened: back to the page
        // beneath it, or to the purchases page when there is none.
        QTest::addColumn<bool>("pushed");
        QTest::newRow("pushed: back") << true;
        QTest::newRow("alone: the returns tab") << false;
    }

    void cancelWaitsAndLeaves()
    {
        QFETCH(bool, pushed);
        serveSaves();
        f.server().on("POST", "api/purchase-returns/R1/cancel", fake::Reply::json(obj({{"ok", J(true)}})));
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QTRY_COMPARE(m->state(), QStringLiteral("saved"));
        if (pushed) {
            f.shell()->push(m);
            QTRY_COMPARE(f.shell()->history().size(), 1);
        }
        // Taken before the cancel, because leaving the page changes what the shell shows.
        const auto opener = pushed ? f.shell()->history().last() : nullptr;
        // A slow save under way when cancel is asked.
        f.server().on("PUT", "api/purchase-returns/R1", fake::Reply::json(savedReturn("R1", "Draft", "P1")).delayed(200));
        m->inc(QStringLiteral("L2"));
        QTRY_VERIFY(m->saving());
        m->inc(QStringLiteral("L2"));   // an autosave pending when cancel comes
        m->cancel();
        QVERIFY(m->cancelling());
        m->cancel();                    // a second click sends nothing more
        QTRY_COMPARE(f.count("POST", "api/purchase-returns/R1/cancel"), 1);
        QCOMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);   // the running one only, ended before
        QTRY_VERIFY(!m->cancelling());
        QVERIFY(m->finished());
        // A flag left standing would let another save follow and write to the cancelled return.
        QVERIFY(!m->again);
        if (pushed)
            QTRY_COMPARE(f.shell()->page(), opener);
        else
            QTRY_COMPARE(QByteArray(f.shell()->page()->metaObject()->className()), QByteArray("PurchasesModel"));
        // Even an edit made after leaving must not reach the server.
        m->setNote(QStringLiteral("x"));
        pastPause(m->autosave.ms);
        QCOMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);
    }

    // A pending autosave holds its page on purpose. When the shell goes (sign-out, the end of
    // the program) no save can be sent: the wait ends at once, not at a timer that may never
    // fire, and the page goes with it, so no task stays suspended.
    void autosaveWaitEndsWithTheShell()
    {
        serveSaves();
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QVERIFY(m->autosave.pending());
        // A weak pointer watches the page without keeping it alive. After the reset below the test
        // holds no owner, so if the page still exists, the pending autosave is what holds it.
        const std::weak_ptr<PurchaseReturnModel> page = m;
        m.reset();
        QVERIFY(!page.expired());   // held by its autosave
        f.~Fixture();
        // Built again at once, since init() and the end of the test object both destroy f once
        // more.
        new (&f) Fixture;
        QVERIFY(page.expired());
    }

    // With no saved return there is no id to cancel, so the call neither becomes busy nor sends
    // anything.
    void cancelNeverSavedDoesNothing()
    {
        auto m = editing();
        m->cancel();
        QVERIFY(!m->isBusy());
        QCOMPARE(f.server().requests("POST", "api/purchase-returns/R1/cancel").size(), 0);
    }

    void cancelDraftNowAwaitsTheSave()
    {
        serveSaves(150);
        f.server().on("POST", "api/purchase-returns/R1/cancel", fake::Reply::json(obj({{"ok", J(true)}})));
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QTRY_VERIFY(m->saving());
        bool done = false;
        // The page and the flag are passed as parameters, not captured. Parameters live in the
        // coroutine's own frame, while captures would vanish with this temporary lambda at the
        // first suspension.
        [](std::shared_ptr<PurchaseReturnModel> m, bool *done) -> QCoro::Task<> {
            auto cancelling = m->cancelDraftNow();
            co_await cancelling;
            *done = true;
        }(m, &done);
        QTRY_VERIFY(done);
        // The running create call was left to finish, and its id R1 was then used for the cancel
        // call.
        QCOMPARE(f.count("POST", "api/purchase-returns"), 1);
        QCOMPARE(f.count("POST", "api/purchase-returns/R1/cancel"), 1);
    }

    // --- the picker ---

    void pickerSearch()
    {
        // 20 invoices are served but only 12 are expected on the page, so the list is cut off
        // there.
        J::Array rows;
        for (int i = 0; i < 20; ++i)
            rows.append(obj({{"id", J(QStringLiteral("P%1").arg(i))}, {"no", J(QStringLiteral("ACH-%1").arg(i))}, {"status", J("Approved")}}));
        f.server().on("GET", "api/purchases/rows", fake::Reply::json(obj({{"items", J(rows)}})));
        // The supplier id contains a space to show that it is escaped in the address, as s%201.
        auto m = open(std::nullopt, std::nullopt, supplier("s 1", "مؤسسة الأمل"));
        QCOMPARE(m->pickRows().size(), 12);
        QCOMPARE(f.server().requests("GET", "api/purchases/rows").first().rawTarget,
                 QByteArray("/api/purchases/rows?status=received&q=&supplierId=s%201"));
        // A slow reply to an earlier search is dropped when a later one was started.
        f.server().on("GET", "api/purchases/rows", QList<fake::Reply>{
            fake::Reply::json(obj({{"items", arr({obj({{"no", J("old")}})})}})).delayed(150),
            fake::Reply::json(obj({{"items", arr({obj({{"no", J("new")}}), obj({{"no", J("x")}, {"status", J("Draft")}})})}}))});
        m->setPickQuery(QStringLiteral("ثلاجة 1"));
        // The first search must have reached the server before the next text is set, or the slow
        // reply would go to the wrong search.
        QTRY_COMPARE(f.count("GET", "api/purchases/rows"), 2);
        QCOMPARE(f.server().requests("GET", "api/purchases/rows").last().query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("ثلاجة 1"));
        m->setPickQuery(QStringLiteral("ثلاجة 12"));
        QTRY_COMPARE(f.count("GET", "api/purchases/rows"), 3);
        // The size tells the lists apart: 12 rows from the start, 1 from the old search, 2 from
        // the new one.
        QTRY_COMPARE(m->pickRows().size(), 2);
        fake::pastDelay(150);   // the older search's answer is due
        QCOMPARE(m->pickRows().first()["no"].str(), QStringLiteral("new"));
        QCOMPARE(PurchaseReturnModel::pickRow(m->pickRows()[1])["first"].toString(), QStringLiteral("مسودة"));
    }

    // A failed load keeps the return the page had, so its next save updates it; a load that
    // arrives starts a new return.
    void pickFailureKeepsTheReturn()
    {
        serveSaves();
        // Invoice P2 fails at first; the route is replaced further down so that the same pick
        // succeeds.
        f.server().on("GET", "api/purchases/P2/returnable", fake::Reply::json(obj({{"message", J("تعذّر")}}), 500));
        auto m = editing();
        m->inc(QStringLiteral("L2"));
        QTRY_COMPARE(m->state(), QStringLiteral("saved"));
        m->otherInvoice();
        QVERIFY(m->picking());
        m->pick(obj({{"id", J("P2")}}));
        QTRY_VERIFY(!m->isBusy());
        QVERIFY(m->hasError());
        QCOMPARE(m->returnId(), std::optional<QString>(QStringLiteral("R1")));
        QVERIFY(m->hasSaved());
        m->closePicker();
        QVERIFY(!m->picking());
        // The lines of P1 are still there after the failed pick. The save goes to R1 as an update,
        // which shows that the id was kept.
        m->inc(QStringLiteral("L2"));
        QTRY_COMPARE(f.count("PUT", "api/purchase-returns/R1"), 1);
        QCOMPARE(f.count("POST", "api/purchase-returns"), 1);

        f.server().on("GET", "api/purchases/P2/returnable", fake::Reply::json(returnable("P2", {qtyLine(2, "M1")})));
        m->pick(obj({{"id", J("P2")}}));
        QTRY_VERIFY(!m->isBusy());
        // Now that P2 has loaded, the page must let go of R1, or the next save would write P2's
        // lines into the return for P1.
        QVERIFY(!m->returnId());
        QVERIFY(!m->hasSaved());
        QCOMPARE(m->state(), QString());
        m->inc(QStringLiteral("M1"));
        QTRY_COMPARE(f.count("POST", "api/purchase-returns"), 2);
        QCOMPARE(f.server().requests("POST", "api/purchase-returns").last().json()["purchaseId"].str(), QStringLiteral("P2"));
    }

    void figures()
    {
        f.server().on("GET", "api/purchases/P1/returnable", fake::Reply::json(returnable("P1", {qtyLine(3)}, 10000)));
        auto m = open(QStringLiteral("P1"));
        m->inc(QStringLiteral("L2"));
        m->inc(QStringLiteral("L2"));
        // 2 × 1000 = 2,000 at the landed cost, which takes the supplier's balance from 10,000 to
        // 8,000.
        QCOMPARE(m->totalAmount(), QStringLiteral("2,000.00"));
        QCOMPARE(m->piecesText(), QStringLiteral("2"));
        QCOMPARE(m->balanceNow(), QStringLiteral("\u200E10,000.00 DA"));
        QCOMPARE(m->balanceAfter(), QStringLiteral("\u200E8,000.00 DA"));
        // The third piece makes the value 2,999.99, so the balance is 10,000 - 2,999.99 =
        // 7,000.01. Three times 1000 would give 7,000.00.
        m->inc(QStringLiteral("L2"));   // the whole remainder at the server's value
        QCOMPARE(m->balanceAfter(), QStringLiteral("\u200E7,000.01 DA"));
        // The server's date 2026-11-02 is shown with the day first.
        QCOMPARE(m->sourceStats()[0].toMap()["value"].toString(), QStringLiteral("02/11/2026"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included here, after the class.
QTEST_MAIN(TestPurchaseReturn)
#include "tst_purchase_return.moc"
