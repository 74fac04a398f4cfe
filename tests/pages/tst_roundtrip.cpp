// A form that puts back a record it read sends back each stored text it did not touch exactly
// as the server sent it, however long: the agreement paused without touching its notes, the
// supplier whose phone alone changed, the purchase draft saved again, the purchase return and
// the order draft saved after a quantity changed, the shop's place saved as it was.
#include "PurchaseFixture.h"

#include "AgreementsModel.h"
#include "PurchaseReturnModel.h"
#include "SaleCart.h"
#include "SaleModel.h"
#include "SampleServer.h"
#include "ShopsSetupModel.h"
#include "SupplierFormModel.h"
#include "SupplierPageModel.h"

#include <QTest>

using namespace purchase;

namespace {

// A stored text of `n` letters in words, as a user might have typed it: no blank at either end
// and none twice, so the forms' own trimming of what was typed leaves it as it is.
QString stored(qsizetype n)
{
    // Position i gets a blank when i % 7 is 6, so blanks fall at 6, 13, 20 and so on, and
    // otherwise the letter at i modulo 28. The check on i + 1 keeps the last place a letter: with
    // n = 14, position 6 is a blank but position 13 is the letter ص. Two blanks can't meet, being
    // seven places apart.
    static const QString letters = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهوي");
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(i % 7 == 6 && i + 1 < n ? QChar(u' ') : letters.at(i % letters.size()));
    return out;
}

} // namespace

// One slot serves all the forms. Each branch sets up its own server, drives one form until it
// writes, and leaves the body in `sent` and the name of the JSON field in `field`; the checks
// after the branches are shared. A new form needs a row and a branch that fills both.
class TestRoundTrip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedTextsGoBackWhole_data();
    void storedTextsGoBackWhole();
};

void TestRoundTrip::storedTextsGoBackWhole_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("letters");
    // Six writers at two lengths make 12 rows. The names must match the literals compared in the
    // test: a name without a branch would leave the body empty and fail at the shared checks.
    for (const char *writer : {"agreement", "supplier", "purchase draft", "purchase return", "shop's place", "order edit"})
        for (int letters : {3000, 20000})
            QTest::addRow("%s, %d letters", writer, letters) << QString::fromLatin1(writer) << letters;
}

void TestRoundTrip::storedTextsGoBackWhole()
{
    QFETCH(QString, writer);
    QFETCH(int, letters);
    const QString text = stored(letters);
    QByteArray sent;      // the write's body as it went
    QString field;        // where the stored text sits in it

    if (writer == QLatin1String("agreement")) {
        // Paused with «إيقاف»; its notes untouched.
        Signed s;
        QVERIFY(s.start(user({"settings.manage"})));
        // The replies are registered before the model is made, because making it starts the
        // loading that the wait below sees the end of.
        s.server.on("GET", "api/agreements",
                    fake::Reply::json(arr({obj({{"id", J("A1")}, {"name", J("البريد")}, {"payer", J("الخزينة")}, {"notes", J(text)},
                                                {"isActive", J(true)}, {"shopIds", strings({QStringLiteral("S1")})}})})));
        s.server.on("GET", "api/setup", fake::Reply::json(obj({{"shops", arr({obj({{"id", J("S1")}, {"name", J("القبة")}})})}})));
        s.server.on("PUT", "api/agreements/A1", fake::Reply::json(J()));
        auto m = PageModel::make<AgreementsModel>(s.shell());
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(5000)));
        // toggleActive() turns the flag round, so the agreement has to be active beforehand for
        // the write to be a pause.
        QVERIFY(m->isActive());
        m->toggleActive();
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(5000)));
        QCOMPARE(m->errorText(), QString());
        const auto puts = s.server.requests("PUT", "api/agreements/A1");
        // Exactly one write is expected, so puts[0] is certainly the one the toggle caused; the
        // flag in it confirms that.
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].json()["isActive"].rawBool(), false);
        sent = puts[0].body;
        field = QStringLiteral("notes");
    } else if (writer == QLatin1String("supplier")) {
        // The phone changed, the address of the record left as it was.
        Fixture f;
        QVERIFY(f.start());
        // The same record answers both the read and the write, so the PUT reply gives the page
        // nothing new.
        const J sup = obj({{"id", J("sup-1")}, {"name", J("مؤسسة الأمل")}, {"code", J("F-001")}, {"balance", J(0)},
                           {"phone", J("0550000001")}, {"address", J(text)}});
        f.server().on("GET", "api/suppliers/sup-1", fake::Reply::json(obj({{"supplier", sup}, {"moves", arr({})}, {"page", J(1)},
                                                                          {"movesTotal", J(0)}, {"purchasesCount", J(0)}})));
        f.server().on("GET", "api/finance/boxes", fake::Reply::json(obj({{"boxes", arr({})}})));
        f.server().on("PUT", "api/suppliers/sup-1", fake::Reply::json(sup));
        // The empty weak_ptr means that the page is opened without a purchases model behind it.
        auto m = PageModel::make<SupplierPageModel>(f.shell(), QStringLiteral("sup-1"), std::weak_ptr<PurchasesModel>());
        // The form is filled from the loaded supplier, so opening it before the file is there
        // would test an address that never came from the server.
        QVERIFY(QTest::qWaitFor([&] { return m->hasFile() && !m->isBusy(); }, fake::patient(5000)));
        m->editSupplier();
        QVERIFY(m->supplierForm());
        // Just the phone is assigned. Whatever address the PUT carries is the one the form took
        // from the record.
        m->supplierForm()->phone = QStringLiteral("0660000002");
        m->supplierForm()->save();
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/suppliers/sup-1") == 1; }, fake::patient(5000)));
        const J body = f.server().requests("PUT", "api/suppliers/sup-1")[0].json();
        // The new phone in the body shows that this write carries the edit and that the form did
        // not send the old record unchanged.
        QCOMPARE(body["phone"].str(), QStringLiteral("0660000002"));
        sent = f.server().requests("PUT", "api/suppliers/sup-1")[0].body;
        field = QStringLiteral("address");
    } else if (writer == QLatin1String("purchase draft")) {
        // A saved draft opened again and saved.
        Fixture f;
        QVERIFY(f.start());
        f.server().on("GET", "api/purchases/p7",
                      fake::Reply::json(obj({{"id", J("p7")}, {"no", J("ACH-7")}, {"status", J("Draft")}, {"supplierId", J("s1")},
                                             {"supplierName", J("مؤسسة الأمل")}, {"warehouseId", J(w1)}, {"note", J(text)},
                                             {"lines", arr({obj({{"itemId", J("i1")}, {"itemName", J("ثلاجة")}, {"quantity", J(1)},
                                                                 {"unitCost", J(10)}})})}})));
        f.server().on("PUT", "api/purchases/p7", fake::Reply::json(saveReply("p7", "ACH-7")));
        auto m = f.open(QStringLiteral("p7"));
        // The draft has to be known by its server id, since the save is expected as a PUT to that
        // id's path.
        QCOMPARE(m->current()->serverId, std::optional<QString>(QStringLiteral("p7")));
        m->saveDraft();
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/purchases/p7") == 1; }, fake::patient(5000)));
        sent = f.server().requests("PUT", "api/purchases/p7")[0].body;
        field = QStringLiteral("note");
    } else if (writer == QLatin1String("purchase return")) {
        // A stored draft return opened again; one more piece of a line, and the autosave.
        Fixture f;
        QVERIFY(f.start());
        // 3 of the 5 pieces bought can still be returned and the stored draft takes 1, so one more
        // makes 2 and stays within the limit.
        const J line = obj({{"purchaseLineId", J("L2")}, {"itemName", J("خزانة")}, {"code", J("WD-2")}, {"bought", J(5)},
                            {"returned", J(0)}, {"available", J(3)}, {"unitCost", J(900)}, {"landedCost", J(1000)},
                            {"restValue", J(2999.99)}});
        f.server().on("GET", "api/purchases/P1/returnable",
                      fake::Reply::json(obj({{"purchaseId", J("P1")}, {"no", J("ACH-9")}, {"supplierName", J("مؤسسة الأمل")},
                                             {"supplierBalance", J(10000)}, {"date", J("2026-11-02")}, {"warehouse", J("المركزي")},
                                             {"total", J(50000)}, {"transportCost", J(500)}, {"lines", arr({line})}})));
        // Serves as the reply to the read and to the write, and so still says quantity 1 after the
        // save; the test looks at the request and not at this answer.
        const J saved = obj({{"id", J("R9")}, {"no", J("RET-4")}, {"status", J("Draft")}, {"purchaseId", J("P1")},
                             {"reason", J("عيب في الصنع")}, {"note", J(text)}, {"total", J(1000)},
                             {"supplierName", J("مؤسسة الأمل")}, {"purchaseNo", J("ACH-9")},
                             {"lines", arr({obj({{"purchaseLineId", J("L2")}, {"quantity", J(1)}, {"unitIds", arr({})},
                                                 {"itemName", J("خزانة")}, {"unitCost", J(1000)}})})}});
        f.server().on("GET", "api/purchase-returns/R9", fake::Reply::json(saved));
        f.server().on("PUT", "api/purchase-returns/R9", fake::Reply::json(saved));
        // Only the return's id is given. The purchase, whose returnable lines are answered above,
        // is named by purchaseId in the stored return.
        auto m = PageModel::make<PurchaseReturnModel>(f.shell(), std::nullopt, QStringLiteral("R9"), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(5000)));
        QCOMPARE(m->errorText(), QString());
        m->inc(QStringLiteral("L2"));
        // Nothing calls a save here: inc() alone has to lead to the PUT.
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/purchase-returns/R9") == 1; }, fake::patient(5000)));
        sent = f.server().requests("PUT", "api/purchase-returns/R9")[0].body;
        // Quantity 2 is the stored 1 plus the added piece, so the body was built after the change.
        QCOMPARE(J::parse(sent).value()["lines"].arr().value(0)["quantity"].integer(), 2);
        field = QStringLiteral("note");
    } else if (writer == QLatin1String("shop's place")) {
        // The place form saved as it was filled from the stored shop.
        Signed s;
        QVERIFY(s.start(user({"shops.setup", "settings.manage"})));
        const J shop = obj({{"id", J("a")}, {"name", J("باب الوادي")}, {"code", J("BV-1")}, {"latitude", J(36.7)}, {"longitude", J(3.1)},
                            {"radiusMeters", J(80)}, {"wifiSsid", J(text)}, {"autoCheckIn", J(true)}, {"allowManualCheckIn", J(false)},
                            {"pricesInsideOnly", J(true)}, {"exitQuestionMinutes", J(15)}, {"warehouses", arr({})}});
        s.server.on("GET", "api/setup/shops", fake::Reply::json(arr({shop})));
        // Plain replies for the other routes, so that a failed load does not end up in
        // errorText(), which has to be empty below.
        s.server.on("GET", "api/shops", fake::Reply::json(arr({})));
        s.server.on("GET", "api/counts/schedule", fake::Reply::json(obj({{"enabled", J(false)}})));
        s.server.on("GET", "api/videos/storage", fake::Reply::json(obj({{"usedBytes", J(5)}})));
        s.server.on("PUT", "api/setup/shops/a/location", fake::Reply::json(shop));
        auto m = PageModel::make<ShopsSetupModel>(s.shell());
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy() && !m->shops().isEmpty(); }, fake::patient(5000)));
        // The key is "s:" followed by the shop's id, here "a". The selection decides which shop's
        // place saveLocation() writes.
        m->setSelection(QStringLiteral("s:a"));
        m->saveLocation();
        // The arrival of the PUT is not enough: errorText() can be judged once the reply has been
        // handled too, which is when saving() turns false.
        QVERIFY(QTest::qWaitFor([&] { return s.server.count("PUT", "api/setup/shops/a/location") == 1 && !m->saving(); },
                                fake::patient(5000)));
        QCOMPARE(m->errorText(), QString());
        sent = s.server.requests("PUT", "api/setup/shops/a/location")[0].body;
        field = QStringLiteral("wifiSsid");
    } else if (writer == QLatin1String("order edit")) {
        // The sample's stored draft, sold through an intermediary whose name is long; one more
        // of its line, and the autosave.
        SampleServer server;
        QVERIFY(server.listen());
        const QString id = QStringLiteral("d0000000-0000-4000-8000-000000000001");
        // Changes the sample's own reply on its way out. Four fields are replaced in a copy of the
        // order and the rest of it stays, so the draft remains one that the page can open and
        // edit.
        server.spoil(QStringLiteral("api/orders/") + id, [&](const J &reply) {
            J::Object o = reply.rawObj();
            o.insert(QStringLiteral("referral"), J("Intermediary"));
            o.insert(QStringLiteral("intermediaryFirstName"), J(text));
            o.insert(QStringLiteral("intermediaryLastName"), J("بن علي"));
            o.insert(QStringLiteral("intermediaryRelation"), J("أخ"));
            return J(o);
        });
        Harness h;
        h.start(server.baseUrl());
        QVERIFY(h.signIn("admin", "admin123"));
        const auto delays = SaleModel::delays;
        // The delays are shared by all sale models, hence the copy taken above. Shorter ones make
        // the autosave come soon after the edit.
        SaleModel::delays = {25, 22, 20, 120};
        auto m = PageModel::make<SaleModel>(h.shell(), std::nullopt, id);
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(5000)));
        QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
        // first() below needs a line to be there, and a single line makes clear which one is
        // changed.
        QCOMPARE(m->cart()->lines().size(), 1);
        m->cart()->changeQuantity(m->cart()->lines().first().id(), +1);
        const auto puts = [&] { return server.fake().requests("PUT", QStringLiteral("api/orders/") + id); };
        const bool put = QTest::qWaitFor([&] { return !puts().isEmpty(); }, fake::patient(5000));
        // Put back before `put` is checked, because a failing QVERIFY returns from the function at
        // once; the result waits in `put` meanwhile.
        SaleModel::delays = delays;
        QVERIFY(put);
        // Another autosave may follow, so the first write is taken and no exact number is asked
        // for.
        sent = puts().first().body;
        field = QStringLiteral("intermediaryFirstName");
    }

    const auto body = J::parse(sent);
    // Has to hold before the result is dereferenced on the next line.
    QVERIFY(body);
    const QString back = (*body)[field].str();
    // The lengths are compared first because a failure then prints two numbers, which shows a cut
    // text at a glance. The texts themselves go through QVERIFY, which does not print thousands of
    // letters.
    QCOMPARE(back.size(), text.size());
    QVERIFY(back == text);
    // Byte for byte as it was stored: the text's own UTF-8 stands in the body.
    QVERIFY(sent.contains(text.toUtf8()));
}

QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
