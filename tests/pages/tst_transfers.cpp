// The transfers page's model over HTTP: first loads, the status filter, receipt by scanning,
// cancellation, the creation of a transfer, and the faults mended on the way (a list load that
// closed the creation panel, scans counted twice, stale replies, double submission).
#include "../app/Harness.h"
#include "Bidi.h"
#include "TransfersModel.h"

#include <QTest>

namespace {

// Builds a JSON object from a braced list of pairs, so the fixtures below can be nested. Only the
// members passed in are present, which lets a test leave fields out: rowTexts() gives rowOf() an
// object holding nothing but a number.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// A line is on the road unless a status is given; T2 and T3 pass "InStock" for the lines already
// received.
J line(const QString &serial, const QString &status = QStringLiteral("InTransit"))
{
    return obj({{"itemName", J("تلفاز")}, {"serial", J(serial)}, {"status", J(status)}});
}

// The counts are not derived from the lines, so a fixture has to keep them in step by hand: T2
// says 5 units with 1 received and lists five lines, one of them "InStock". The replies in
// receive_data() leave the lines out altogether.
J transfer(const QString &id, const QString &status, qint64 units, qint64 received, J::Array lines = {})
{
    return obj({{"id", J(id)}, {"no", J("TR-" + id)}, {"status", J(status)}, {"units", J(units)},
                {"receivedUnits", J(received)}, {"from", J("باب الزوار")}, {"to", J("القبة")},
                {"createdAt", J("2026-03-05T13:20:00Z")}, {"createdBy", J("سمير")}, {"note", J("")},
                {"lines", J(lines)}});
}

// Passing std::nullopt omits the "units" member instead of writing a zero. createDefaults() relies
// on that to check that a missing count is shown as 0.
J warehouse(const QString &id, const QString &shop, std::optional<qint64> units = 4)
{
    J::Object o{{"id", J(id)}, {"shopName", J(shop)}};
    if (units)
        o.insert("units", J(*units));
    return J(o);
}

// The name is a JSON value and not a string, so that sortByComposedName() can pass an empty J()
// for a unit without a name.
J unit(const QString &id, const J &name)
{
    return obj({{"id", J(id)}, {"itemName", name}, {"serial", J("S-" + id)}, {"status", J("InStock")}});
}

// First in the default list, so it is the transfer that open() leaves open. Nothing of it is
// received, which makes it the one that can be both received and cancelled.
const J T1 = transfer("t1", "Sent", 3, 0, {line("AB-1"), line("AB-2"), line("CD-3")});
// Partly received: one of five lines is in stock and four are still on the road, the numbers
// behind the counter checked in scanCounter().
const J T2 = transfer("t2", "Sent", 5, 1, {line("EF-1", "InStock"), line("EF-2"), line("EF-3"), line("EF-4"), line("EF-5")});
const J T3 = transfer("t3", "Received", 1, 1, {line("GH-1", "InStock")});

// A signed-in session with its fake server, and the model under test. The model pointer is
// declared after the session, so on destruction it is released first, while the server is still
// there.
struct Page
{
    Signed s;
    std::shared_ptr<TransfersModel> m;

    // The replies have to be registered before the model is made, because its first loads start
    // without any further call. Clearing the log just before that keeps the requests of the
    // sign-in out of the counts. The list reply is the same for any status in the query, so
    // changing the filter still yields the same rows. False means that the sign-in failed or the
    // model was still busy after five seconds.
    bool open(J::Array list = {T1, T2, T3}, J::Array warehouses = {warehouse("w1", "باب الزوار"), warehouse("w2", "القبة"),
                                                                     warehouse("w3", "البليدة")})
    {
        if (!s.start(user({"inventory.manage"})))
            return false;
        s.server.on("GET", "api/stock", fake::Reply::json(obj({{"warehouses", J(warehouses)}})));
        s.server.on("GET", "api/stock/transfers", fake::Reply::json(J(list)));
        for (const J &t : {T1, T2, T3})
            s.server.on("GET", "api/stock/transfers/" + t["id"].str(), fake::Reply::json(t));
        s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{unit("u1", J("ثلاجة")), unit("u2", J("تلفاز"))})));
        s.server.clearLog();
        m = PageModel::make<TransfersModel>(s.shell());
        return idle();
    }
    // Waits at most five seconds. Unit loads do not make the model busy, so a test that needs the
    // units must wait on available() or on the request count instead.
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    // Gives path and query as sent, in the order of the log, so a comparison with a whole list
    // also catches an extra or misplaced request.
    QList<QByteArray> targets(const QByteArray &method = "GET") const
    {
        QList<QByteArray> out;
        for (const fake::Request &r : s.server.log()) {
            if (r.method == method)
                out.append(r.rawTarget);
        }
        return out;
    }
    // Counts list loads only. Requests for a single transfer have a longer path and are not
    // included: after open() this is 1 although t1 was fetched too.
    int lists() const { return s.server.count("GET", "api/stock/transfers"); }
    // Empty when no transfer is open, so a comparison fails with a readable message instead of
    // dereferencing a null detail.
    QString openId() const { return m->detail() ? m->detail()->id() : QString(); }
};

} // namespace

// Qt Test runs the private slots as tests, so a new test has to be declared here to run at all. A
// slot with the suffix _data supplies the rows for the slot of the same name.
class TestTransfers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test and every data row. The delay is a static shared by all
    // models; a short one keeps the search tests quick, and unitSearchAndStaleUnits() reads the
    // same value to know how long to wait.
    void init() { TransfersModel::searchDelayMs = 40; }
    void firstLoadsOpenTheFirstRow();
    void emptyList();
    void filter();
    void scans_data();
    void scans();
    void scanCounter();
    void receiveAndCancelOffered_data();
    void receiveAndCancelOffered();
    void receive_data();
    void receive();
    void receiveFailureKeepsTheScans();
    void receiveOnlyOnceWhileItRuns();
    void cancel();
    void listLoadKeepsTheCreationPanel();
    void laterOpenWins();
    void rowTexts();
    void createDefaults_data();
    void createDefaults();
    void unitSearchAndStaleUnits_data();
    void unitSearchAndStaleUnits();
    void sortByComposedName();
    void picksPrunedToListedUnits();
    void sendsInListOrderAndLoadsOnce();
    void sendNeedsBothWarehouses();
};

void TestTransfers::firstLoadsOpenTheFirstRow()
{
    Page p;
    QVERIFY(p.open());
    // The exact list fixes the order, warehouses, then list, then first transfer, and shows that
    // "Sent" is the filter a new model starts with.
    QCOMPARE(p.targets(), (QList<QByteArray>{"/api/stock?page=1&pageSize=0", "/api/stock/transfers?status=Sent",
                                             "/api/stock/transfers/t1"}));
    QCOMPARE(p.openId(), QStringLiteral("t1"));
    QCOMPARE(p.m->warehouses().size(), 3);
    QVERIFY(!p.m->isEmpty());
    QCOMPARE(p.m->listRows()->at(0)["open"].toBool(), true);
    QCOMPARE(p.m->listRows()->at(1)["open"].toBool(), false);
}

// A failed warehouse load is replaced by the list load's own outcome; nothing opens.
void TestTransfers::emptyList()
{
    // Set up by hand, since open() would register a good warehouse reply and create the model at
    // once.
    Page p;
    QVERIFY(p.s.start(user({"inventory.manage"})));
    p.s.server.on("GET", "api/stock", fake::Reply::json(obj({{"message", J("تعذر")}}), 500));
    p.s.server.on("GET", "api/stock/transfers", fake::Reply::json(J(J::Array{})));
    p.m = PageModel::make<TransfersModel>(p.s.shell());
    QVERIFY(p.idle());
    QTRY_VERIFY(p.m->isEmpty());
    QVERIFY(!p.m->hasDetail());
    QVERIFY(!p.m->hasError());
    QVERIFY(p.m->warehouses().isEmpty());
}

void TestTransfers::filter()
{
    Page p;
    QVERIFY(p.open());
    // "Sent" is already the filter, so setting it again must not load: the count stays at the 1 of
    // the first load.
    p.m->setFilter("Sent");
    QVERIFY(p.idle());
    QCOMPARE(p.lists(), 1);
    p.m->setFilter("All");
    QTRY_COMPARE(p.lists(), 2);
    // "All" goes out as an empty status value; the parameter itself is still sent.
    QCOMPARE(p.s.server.requests("GET", "api/stock/transfers").last().rawTarget, QByteArray("/api/stock/transfers?status="));
    QVERIFY(p.idle());
    QCOMPARE(p.openId(), QStringLiteral("t1"));   // the open transfer stays open
    p.m->setFilter("Received");
    QTRY_COMPARE(p.lists(), 3);
    QCOMPARE(p.s.server.requests("GET", "api/stock/transfers").last().rawTarget, QByteArray("/api/stock/transfers?status=Received"));
}

// Scans typed one after another into the box of T1 (lines AB-1, AB-2, CD-3).
void TestTransfers::scans_data()
{
    // The last three columns are the state after the whole sequence of scans, not after each one.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("scanned");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("error");
    // A blank scan is ignored completely: no message, and the box keeps its three spaces.
    QTest::newRow("blanks only: nothing") << QStringList{"   "} << QStringList{} << "   " << "";
    QTest::newRow("trimmed, another case: the line's serial")
        << QStringList{" ab-1\r\n"} << QStringList{"AB-1"} << "" << "";
    // The second and third entries match a serial already scanned. They add nothing, but they
    // still empty the box and are not an error.
    QTest::newRow("a repeat in any case counts once")
        << QStringList{"AB-1", "ab-1", "Ab-1 "} << QStringList{"AB-1"} << "" << "";
    QTest::newRow("scan order kept") << QStringList{"cd-3", "AB-2"} << QStringList{"CD-3", "AB-2"} << "" << "";
    // The message quotes the trimmed serial, while the box keeps the text exactly as typed, spaces
    // included, so it can be corrected.
    QTest::newRow("unknown serial keeps the box")
        << QStringList{"AB-1", " ZZ-9 "} << QStringList{"AB-1"} << " ZZ-9 " << "الرقم ZZ-9 ليس ضمن هذا التحويل.";
    QTest::newRow("a good scan clears the message")
        << QStringList{"ZZ-9", "AB-2"} << QStringList{"AB-2"} << "" << "";
}

void TestTransfers::scans()
{
    QFETCH(QStringList, typed);
    Page p;
    QVERIFY(p.open());
    // There is no wait between scans and the results are read straight after the loop, so
    // addScan() has to finish its work before it returns.
    for (const QString &t : typed) {
        p.m->setScan(t);
        p.m->addScan();
    }
    QTEST(p.m->scanned(), "scanned");
    QTEST(p.m->scan(), "box");
    QTEST(p.m->errorText(), "error");
    QVERIFY(!p.m->isBusy());
}

// A received line's serial is accepted (the server answers for it); the second number is what
// is still on the road.
void TestTransfers::scanCounter()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(Bidi::bare(p.m->scanText()), QStringLiteral("امسح الرقم التسلسلي أو اكتبه ثم Enter، أو استلم الكل"));
    p.m->select(T2);
    QVERIFY(p.idle());
    // EF-1 is the line of T2 that is already in stock, typed here in lower case; EF-2 is still on
    // the road.
    for (const char *t : {"ef-1", "EF-2"}) {
        p.m->setScan(QString::fromLatin1(t));
        p.m->addScan();
    }
    // Both scans count, the received EF-1 included, against 5 units less 1 received, which is 4.
    QCOMPARE(Bidi::bare(p.m->scanText()), QStringLiteral("مُسح 2 من 4"));
    // Opening another transfer forgets the scans.
    p.m->select(T1);
    // Read without waiting for the reply: the scans are dropped by select() itself. Kept any
    // longer, they could be posted for the wrong transfer.
    QVERIFY(p.m->scanned().isEmpty());
}

// Receiving is offered until the transfer is complete, cancelling only while no unit has arrived:
// one received unit out of T2's five is enough to withdraw it.
void TestTransfers::receiveAndCancelOffered_data()
{
    QTest::addColumn<J>("t");
    QTest::addColumn<bool>("receive");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("sent, nothing received") << T1 << true << true;
    QTest::newRow("sent, partly received") << T2 << true << false;
    QTest::newRow("received") << T3 << false << false;
}

void TestTransfers::receiveAndCancelOffered()
{
    QFETCH(J, t);
    Page p;
    QVERIFY(p.open());
    p.m->select(t);
    QVERIFY(p.idle());
    QTEST(p.m->canReceive(), "receive");
    QTEST(p.m->canCancel(), "cancel");
}

void TestTransfers::receive_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<J>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    // Receiving without a scan means receiving everything, and is posted as an empty list of
    // serials, not as the three serials of T1.
    QTest::newRow("all at once") << QStringList{} << transfer("t1", "Received", 3, 3)
                                 << QByteArray(R"({"serials":[]})") << "استُلم التحويل TR-t1 كاملاً (3 قطعة).";
    // The typed "ab-2" is posted as the line's own "AB-2" and its repeat is dropped, so three
    // entries give two serials. The reply is still "Sent" with 2 of 3 received, hence the toast
    // for a partial receipt.
    QTest::newRow("partly, each serial once") << QStringList{"ab-2", "AB-2", "cd-3"} << transfer("t1", "Sent", 3, 2)
                                              << QByteArray(R"({"serials":["AB-2","CD-3"]})")
                                              << "استُلمت 2 من 3 قطعة. الباقي ما زال في الطريق.";
}

// The receipt posts the scans, shows its toast, reloads the list and opens the transfer again.
void TestTransfers::receive()
{
    QFETCH(QStringList, typed);
    QFETCH(J, reply);
    Page p;
    QVERIFY(p.open());
    p.s.server.on("POST", "api/stock/transfers/t1/receive", fake::Reply::json(reply));
    for (const QString &t : typed) {
        p.m->setScan(t);
        p.m->addScan();
    }
    p.m->receive();
    QVERIFY(p.idle());
    // Prints the model's own error text when the check fails, which a bare QVERIFY would hide.
    QVERIFY2(!p.m->hasError(), qPrintable(p.m->errorText()));
    QTEST(p.s.server.requests("POST", "api/stock/transfers/t1/receive").value(0).body, "body");
    QTEST(Bidi::bare(p.m->toastText()), "toast");
    // One load from open() and one after the receipt.
    QCOMPARE(p.lists(), 2);
    QCOMPARE(p.openId(), QStringLiteral("t1"));
    QVERIFY(p.m->scanned().isEmpty());
}

// A refused receipt must lose no work: the server's message is shown, the scans stay for another
// attempt, the transfer stays open and the list is not loaded again. The receiving flag has to
// drop as well, or the next attempt would be blocked.
void TestTransfers::receiveFailureKeepsTheScans()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("POST", "api/stock/transfers/t1/receive", fake::Reply::json(obj({{"message", J("مرفوض")}}), 422));
    p.m->setScan("AB-1");
    p.m->addScan();
    p.m->receive();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("مرفوض"));
    QCOMPARE(p.m->scanned(), QStringList{"AB-1"});
    QCOMPARE(p.openId(), QStringLiteral("t1"));
    QCOMPARE(p.lists(), 1);
    QVERIFY(!p.m->receiving());
}

// A second press while the receipt, the cancellation or the send is on its way sends nothing.
void TestTransfers::receiveOnlyOnceWhileItRuns()
{
    Page p;
    QVERIFY(p.open());
    // The 200 ms delay keeps the first request under way while the second call is made.
    p.s.server.on("POST", "api/stock/transfers/t1/receive", fake::Reply::json(transfer("t1", "Received", 3, 3)).delayed(200));
    p.s.server.on("POST", "api/stock/transfers/t1/cancel", fake::Reply::json(T1).delayed(200));
    p.m->receive();
    // Checked right after the call, so the flag must be set before receive() returns; a flag set
    // only on the reply would let the second press through.
    QVERIFY(p.m->receiving());
    p.m->receive();
    QVERIFY(p.idle());
    QVERIFY(!p.m->receiving());
    QCOMPARE(p.s.server.count("POST", "api/stock/transfers/t1/receive"), 1);

    // The server still answers with the unchanged T1, nothing received, so after the reload the
    // transfer can still be cancelled.
    p.m->cancelTransfer();
    QVERIFY(p.m->cancelling());
    p.m->cancelTransfer();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/stock/transfers/t1/cancel"), 1);

    p.s.server.on("POST", "api/stock/transfers", fake::Reply::json(T1).delayed(200));
    p.m->startCreate();
    // The units must be listed before one is picked, and idle() would not wait for them.
    QTRY_COMPARE(p.m->available().size(), 2);
    p.m->toggle("u1");
    p.m->send();
    QVERIFY(p.m->sending());
    p.m->send();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/stock/transfers"), 1);
}

void TestTransfers::cancel()
{
    Page p;
    QVERIFY(p.open({T1, T2}));
    // The reply deliberately carries another number and sender. The toast must name the transfer
    // that was open, TR-t1 from باب الزوار, and not what came back.
    p.s.server.on("POST", "api/stock/transfers/t1/cancel", fake::Reply::json(obj({{"no", J("other")}, {"from", J("x")}})));
    // Replaced only after the first load, so that the reload no longer contains t1. With the
    // cancelled transfer gone, the first remaining row, t2, is opened.
    p.s.server.on("GET", "api/stock/transfers", fake::Reply::json(J(J::Array{T2})));
    p.m->cancelTransfer();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.requests("POST", "api/stock/transfers/t1/cancel").value(0).body, QByteArray());
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("أُلغي التحويل TR-t1 وعادت القطع إلى باب الزوار."));
    QCOMPARE(p.lists(), 2);
    QCOMPARE(p.openId(), QStringLiteral("t2"));
}

// The first list load ends after the user pressed "new transfer": the panel stays open and
// no transfer opens under it.
void TestTransfers::listLoadKeepsTheCreationPanel()
{
    Page p;
    QVERIFY(p.s.start(user({"inventory.manage"})));
    p.s.server.on("GET", "api/stock", fake::Reply::json(obj({{"warehouses", J(J::Array{warehouse("w1", "أ"), warehouse("w2", "ب")})}})));
    // The delay leaves a gap between the warehouse reply and the list reply, in which
    // startCreate() is called.
    p.s.server.on("GET", "api/stock/transfers", fake::Reply::json(J(J::Array{T1})).delayed(250));
    p.s.server.on("GET", "api/stock/transfers/t1", fake::Reply::json(T1));
    p.s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{})));
    p.m = PageModel::make<TransfersModel>(p.s.shell());
    // Waits for the warehouses and not for idle(), which would also wait for the list and close
    // that gap.
    QTRY_COMPARE(p.m->warehouses().size(), 2);
    p.m->startCreate();
    QVERIFY(p.idle());
    // The late list is still taken in; only the opening of its first row is left out, as the zero
    // requests for t1 below confirm.
    QCOMPARE(p.m->items().size(), 1);
    QVERIFY(p.m->creating());
    QVERIFY(!p.m->hasDetail());
    QCOMPARE(p.s.server.count("GET", "api/stock/transfers/t1"), 0);
}

// Two quick opens: the slower reply for the first never replaces the second.
void TestTransfers::laterOpenWins()
{
    Page p;
    QVERIFY(p.open());
    // Replaces the immediate reply that open() registered for t2, so that the answer for T3
    // arrives first.
    p.s.server.on("GET", "api/stock/transfers/t2", fake::Reply::json(T2).delayed(250));
    p.m->select(T2);
    p.m->select(T3);
    QVERIFY(p.idle());
    QCOMPARE(p.openId(), QStringLiteral("t3"));
    // T3 has one line and T2 five, so this shows that the lines belong to the open transfer too,
    // not just its id.
    QCOMPARE(p.m->lineRows()->count(), 1);
    QCOMPARE(p.m->listRows()->at(2)["open"].toBool(), true);
    QCOMPARE(p.m->listRows()->at(1)["open"].toBool(), false);
}

void TestTransfers::rowTexts()
{
    // rowOf() and timeText() are static and need no model or server; only the detail heading at
    // the end needs a page with an open transfer.
    const QVariantMap row = TransfersModel::rowOf(T1);
    QCOMPARE(row["title"].toString(), QStringLiteral("باب الزوار  ←  القبة"));
    // 13:20 UTC is 14:20 in Algiers.
    QCOMPARE(row["meta"].toString(), QStringLiteral("TR-t1  ·  3 قطعة  ·  05/03 14:20"));
    // A number given as a JSON number is still shown, missing units read as 0 and a missing date
    // as a dash.
    QCOMPARE(TransfersModel::rowOf(obj({{"no", J(7)}}))["meta"].toString(), QStringLiteral("7  ·  0 قطعة  ·  —"));
    QCOMPARE(TransfersModel::timeText(J("not a time")), QStringLiteral("—"));
    QCOMPARE(TransfersModel::timeText(J()), QStringLiteral("—"));
    Page p;
    QVERIFY(p.open());
    QCOMPARE(Bidi::bare(p.m->detailSub()), QStringLiteral("TR-t1  ·  أرسله سمير"));
}

void TestTransfers::createDefaults_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The first warehouse becomes the sender and the second the receiver. With only one the
    // receiver stays empty, and with none both do.
    QTest::newRow("three") << 3 << "w1" << "w2";
    QTest::newRow("one") << 1 << "w1" << "";
    QTest::newRow("none") << 0 << "" << "";
}

void TestTransfers::createDefaults()
{
    QFETCH(int, count);
    // The second warehouse has no unit count, which is what the option text checked below depends
    // on.
    J::Array all{warehouse("w1", "أ"), warehouse("w2", "ب", std::nullopt), warehouse("w3", "ج")};
    Page p;
    QVERIFY(p.open({T1}, all.mid(0, count)));
    p.m->startCreate();
    QVERIFY(p.m->creating());
    QVERIFY(!p.m->hasDetail());
    QTEST(p.m->fromText(), "from");
    QTEST(p.m->toText(), "to");
    // The units are those of the sender, so without a warehouse nothing is requested.
    QTRY_COMPARE(p.s.server.count("GET", "api/stock/units"), count > 0 ? 1 : 0);
    if (count == 3) {
        QCOMPARE(p.s.server.requests("GET", "api/stock/units").last().rawTarget,
                 QByteArray("/api/stock/units?warehouseId=w1&status=InStock&serial="));
        // The second element of an option is its label. The sender's label carries the unit count,
        // 0 where it is missing; the receiver's label is the name alone.
        QCOMPARE(p.m->fromOptions()[1].toList()[1].toString(), QStringLiteral("ب  ·  0 قطعة"));
        QCOMPARE(p.m->toOptions()[1].toList()[1].toString(), QStringLiteral("ب"));
        // Closed and opened again: the same warehouse reloads, the receiver stays even when equal.
        p.m->setCreating(false);
        p.m->setTo(QStringLiteral("w1"));
        p.m->startCreate();
        QTRY_COMPARE(p.s.server.count("GET", "api/stock/units"), 2);
        QCOMPARE(p.m->toText(), QStringLiteral("w1"));
        // Another sender loads at once; busy is never set by unit loads.
        p.m->setFrom(QStringLiteral("w3"));
        // Read directly after the change of sender, while its unit load has yet to be seen by the
        // check below.
        QVERIFY(!p.m->isBusy());
        QTRY_COMPARE(p.s.server.count("GET", "api/stock/units"), 3);
    }
}

void TestTransfers::unitSearchAndStaleUnits_data()
{
    QTest::addColumn<bool>("slowFails");
    QTest::newRow("a late reply") << false;
    QTest::newRow("a late failure") << true;
}

// The overtaken search neither replaces the newer units nor shows its failure over them.
void TestTransfers::unitSearchAndStaleUnits()
{
    QFETCH(bool, slowFails);
    Page p;
    QVERIFY(p.open());
    p.m->startCreate();
    QTRY_COMPARE(p.m->available().size(), 2);
    // Each reply holds one unit whose id is the searched text, so the id on display tells which
    // search it came from. Only the search for "slow" is held back by 300 ms, to be overtaken.
    p.s.server.on("GET", "api/stock/units", [slowFails](const fake::Request &r) {
        const QString serial = r.query.queryItemValue("serial", QUrl::FullyDecoded);
        if (serial == QLatin1String("slow") && slowFails)
            return fake::Reply::json(obj({{"message", J("عطل")}}), 500).delayed(300);
        const auto body = fake::Reply::json(J(J::Array{unit(serial.isEmpty() ? "none" : serial, J("ب"))}));
        return serial == QLatin1String("slow") ? body.delayed(300) : body;
    });
    // Three changes within the search delay must become one request, for the last text. The count
    // of 2 is the load of startCreate() plus this one.
    p.m->setUnitQuery("s");
    p.m->setUnitQuery("sl");
    p.m->setUnitQuery("slow");
    QTRY_COMPARE(p.s.server.count("GET", "api/stock/units"), 2);
    // Waits out another delay to show that the two earlier texts do not send a request of their
    // own later.
    fake::pastDelay(TransfersModel::searchDelayMs);
    QCOMPARE(p.s.server.count("GET", "api/stock/units"), 2);
    // Typed while the reply for "slow" is still on its way. The outer spaces are trimmed and the
    // inner one is encoded, giving a%20b.
    p.m->setUnitQuery(" a b ");
    QTRY_COMPARE(p.s.server.count("GET", "api/stock/units"), 3);
    QCOMPARE(p.s.server.requests("GET", "api/stock/units").last().rawTarget,
             QByteArray("/api/stock/units?warehouseId=w1&status=InStock&serial=a%20b"));
    QTRY_COMPARE(p.m->available().value(0).id(), QStringLiteral("a b"));
    fake::pastDelay(300);   // the slow reply came and went
    QCOMPARE(p.m->available().value(0).id(), QStringLiteral("a b"));
    QCOMPARE(p.m->errorText(), QString());
}

void TestTransfers::sortByComposedName()
{
    // "é" composed and decomposed sort as one; case counts; a nameless unit first; ties keep order.
    const J::Array units{unit("1", J("e\u0301b")), unit("2", J("éa")), unit("3", J("Z")), unit("4", J()),
                         unit("5", J("éa")), unit("6", J("a"))};
    QStringList order;
    for (const J &u : TransfersModel::sortedByName(units))
        order.append(u.id());
    // Capital Z sorts before a, as case counts. Units 2 and 5 are equal and keep their order, and
    // unit 1 follows because its name composes to "éb". Compared without composing, it would start
    // with a plain e and land before 2 and 5.
    QCOMPARE(order, (QStringList{"4", "3", "6", "2", "5", "1"}));
}

void TestTransfers::picksPrunedToListedUnits()
{
    Page p;
    QVERIFY(p.open());
    p.m->startCreate();
    QTRY_COMPARE(p.m->available().size(), 2);
    // Sorted: u2 (تلفاز) before u1 (ثلاجة).
    QCOMPARE(p.m->available().first().id(), QStringLiteral("u2"));
    p.m->toggle("u1");
    p.m->toggle("u2");
    QCOMPARE(p.m->pickedCount(), 2);
    QCOMPARE(p.m->availableRows()->at(0)["picked"].toBool(), true);
    p.m->toggle("u2");
    QCOMPARE(Bidi::bare(p.m->pickedText()), QStringLiteral("1 قطعة مختارة"));
    // The new reply lacks u1, the one unit still picked. The text of the search only serves to
    // trigger a load, as this reply does not look at it.
    p.s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{unit("u2", J("تلفاز"))})));
    p.m->setUnitQuery("x");
    QTRY_COMPARE(p.m->available().size(), 1);
    QVERIFY(p.m->picked().isEmpty());
    p.s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{unit("u1", J("ثلاجة")), unit("u2", J("تلفاز"))})));
    p.m->setUnitQuery("");
    // u1 is listed again but stays unpicked: a pick dropped by an earlier result does not come
    // back.
    QTRY_COMPARE(p.m->available().size(), 2);
    QCOMPARE(p.m->pickedCount(), 0);
}

// Picked C, A, B of a list sorted A, B, C: sent A, B, C. After a send made on the "Received"
// filter the list loads once, on "Sent", and the new transfer is open.
void TestTransfers::sendsInListOrderAndLoadsOnce()
{
    Page p;
    QVERIFY(p.open());
    p.m->setFilter("Received");
    QVERIFY(p.idle());
    p.s.server.on("GET", "api/stock/units", fake::Reply::json(J(J::Array{unit("c", J("ج")), unit("a", J("أ")), unit("b", J("ب"))})));
    p.s.server.on("POST", "api/stock/transfers",
                  fake::Reply::json(obj({{"id", J("t2")}, {"no", J("TR-9")}, {"units", J(3)}, {"from", J("باب الزوار")}, {"to", J("القبة")}}), 201));
    p.m->startCreate();
    QTRY_COMPARE(p.m->available().size(), 3);
    for (const char *id : {"c", "a", "b"})
        p.m->toggle(QString::fromLatin1(id));
    p.m->setNote("  عاجل ");
    // Taken after the load for the "Received" filter, so the difference counts only what send()
    // causes. Switching the filter back and reloading after the send must not each load the list.
    const int before = p.lists();
    p.m->send();
    QVERIFY(p.idle());
    QVERIFY2(!p.m->hasError(), qPrintable(p.m->errorText()));
    const J body = p.s.server.requests("POST", "api/stock/transfers").value(0).json();
    QCOMPARE(body["fromWarehouseId"].str(), QStringLiteral("w1"));
    QCOMPARE(body["toWarehouseId"].str(), QStringLiteral("w2"));
    // The note is sent as typed, outer spaces included, unlike scans and searches, which are
    // trimmed.
    QCOMPARE(body["note"].str(), QStringLiteral("  عاجل "));
    QCOMPARE(body["unitIds"].strings(), (QStringList{"a", "b", "c"}));
    // TR-9 appears only in the reply to the send, so the toast has to take the number from there.
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("أُرسل التحويل TR-9: 3 قطعة من باب الزوار إلى القبة. القطع الآن «في الطريق»."));
    QCOMPARE(p.m->filter(), QStringLiteral("Sent"));
    QCOMPARE(p.lists(), before + 1);
    QCOMPARE(p.s.server.requests("GET", "api/stock/transfers").last().rawTarget, QByteArray("/api/stock/transfers?status=Sent"));
    // The list still starts with t1, so an open t2 shows that the id from the reply was chosen
    // over the first row.
    QCOMPARE(p.openId(), QStringLiteral("t2"));
    QVERIFY(!p.m->creating());
    // The form is emptied for the next transfer, note, units and picks alike, but the sender is
    // kept.
    QCOMPARE(p.m->note(), QString());
    QVERIFY(p.m->available().isEmpty());
    QCOMPARE(p.m->pickedCount(), 0);
    QCOMPARE(p.m->fromText(), QStringLiteral("w1"));
}

void TestTransfers::sendNeedsBothWarehouses()
{
    Page p;
    // A single warehouse becomes the sender and leaves the receiver empty, so send() is stopped in
    // the model before any request. No unit is picked either, yet the message is the one about the
    // warehouses.
    QVERIFY(p.open({T1}, {warehouse("w1", "أ")}));
    p.m->startCreate();
    p.m->send();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("اختر المخزنين."));
    QCOMPARE(p.s.server.count("POST", "api/stock/transfers"), 0);
    QVERIFY(p.m->creating());
}

// Supplies main() and runs the slots. The .moc include after it is needed because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
