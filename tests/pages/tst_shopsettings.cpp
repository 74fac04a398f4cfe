// The shop sale rules page's model over HTTP: the summary and the row texts, the load, a switch
// that moves only on the server's answer, one request per shop at a time, saves of two shops
// answered out of order, and a failed save that leaves the row and the last confirmation.
#include "../app/Harness.h"
#include "Bidi.h"
#include "ShopSettingsModel.h"

#include <QTest>

namespace {

using Obj = J::Object;

J parse(const QByteArray &text)
{
    return J::parse(text).value();
}

const QByteArray Shops = R"([
  {"id":"a","name":"باب الوادي","code":"BV-1","wilaya":"الجزائر","allowOrderWithoutStatement":false},
  {"id":"b","name":"القبة","code":"QB-2","allowOrderWithoutStatement":1},
  {"id":"c","name":"الشاطئ","allowOrderWithoutStatement":"yes"}
])";

struct Page
{
    Signed s;
    std::shared_ptr<ShopSettingsModel> m;

    bool open()
    {
        if (!s.start(user({"settings.manage"})))
            return false;
        s.server.on("GET", "api/shops", fake::Reply::json(parse(Shops)));
        for (const QString id : {"a", "b", "c"}) {
            s.server.on("PUT", "api/shops/" + id + "/settings", [id](const fake::Request &r) {
                const J body = r.json();
                fake::Reply reply = fake::Reply::json(J(Obj{{"id", J(id)},
                                                            {"name", J(id == "a" ? "باب الوادي" : "القبة")},
                                                            {"code", J("X")},
                                                            {"allowOrderWithoutStatement", body["allowOrderWithoutStatement"]}}));
                // The first shop's answer comes late.
                reply.delayMs = id == "a" ? 250 : 0;
                return reply;
            });
        }
        m = PageModel::make<ShopSettingsModel>(s.shell());
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    QVariantMap row(int i) const { return m->rows().at(i).toMap(); }
};

QString summaryOf(const QList<QByteArray> &rules)
{
    J::Array shops;
    for (const QByteArray &r : rules)
        shops.append(parse("{\"allowOrderWithoutStatement\":" + r + "}"));
    return Bidi::bare(ShopSettingsModel::summaryOf(shops));
}

} // namespace

class TestShopSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void summary_data();
    void summary();
    void meta();
    void load();
    void saveFollowsServer();
    void failedSave();
};

void TestShopSettings::summary_data()
{
    QTest::addColumn<QList<QByteArray>>("rules");
    QTest::addColumn<QString>("text");
    QTest::newRow("one of five") << QList<QByteArray>{"true", "false", "0", "null", "\"x\""}
                                 << "1 من 5 محل مسموح له بالإرسال دون كشف الحساب";
    QTest::newRow("two, a number and a text") << QList<QByteArray>{"1", "\"1\"", "false"}
                                              << "2 من 3 محلات مسموح لها بالإرسال دون كشف الحساب";
    QList<QByteArray> eleven(11, "true");
    eleven << "false";
    QTest::newRow("eleven") << eleven << "11 من 12 محلات مسموح لها بالإرسال دون كشف الحساب";
    QTest::newRow("none") << QList<QByteArray>{"false", "\"true\""} << "كل المحلات (2) ملزمة بإرفاق كشف الحساب مع طلب البيع";
    QTest::newRow("empty list") << QList<QByteArray>{} << "كل المحلات (0) ملزمة بإرفاق كشف الحساب مع طلب البيع";
}

void TestShopSettings::summary()
{
    QFETCH(QList<QByteArray>, rules);
    QFETCH(QString, text);
    QCOMPARE(summaryOf(rules), text);
}

void TestShopSettings::meta()
{
    QCOMPARE(Bidi::bare(ShopSettingsModel::meta(parse(R"({"code":"BV-1","wilaya":"الجزائر"})"))), QStringLiteral("رمز المحل BV-1 · الجزائر"));
    QCOMPARE(Bidi::bare(ShopSettingsModel::meta(parse(R"({"code":"BV-1"})"))), QStringLiteral("رمز المحل BV-1"));
    QCOMPARE(Bidi::bare(ShopSettingsModel::meta(parse(R"({})"))), QStringLiteral("رمز المحل "));
}

// The shops as the server sends them, each row's rule read tolerantly.
void TestShopSettings::load()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.m->rows().size(), 3);
    QCOMPARE(p.row(0)["allow"].toBool(), false);
    QCOMPARE(p.row(0)["rule"].toString(), QStringLiteral("كشف الحساب إلزامي قبل الإرسال، والحفظ كمسودة متاح"));
    QCOMPARE(p.row(1)["allow"].toBool(), true);
    QCOMPARE(p.row(1)["rule"].toString(), QStringLiteral("يُرسل الطلب دون كشف الحساب (الكشف اختياري)"));
    QCOMPARE(p.row(2)["allow"].toBool(), false); // "yes" is no number
    QCOMPARE(Bidi::bare(p.m->summary()), QStringLiteral("1 من 3 محل مسموح له بالإرسال دون كشف الحساب"));

    // Loading fails: the message, an empty card, the summary of none.
    Page q;
    QVERIFY(q.s.start(user({"settings.manage"})));
    q.s.server.on("GET", "api/shops", fake::Reply::json(J(Obj{{"message", J("عطل في الخادم")}}), 500));
    q.m = PageModel::make<ShopSettingsModel>(q.s.shell());
    QVERIFY(q.m->isBusy());
    QTRY_VERIFY(!q.m->isBusy());
    QVERIFY(!q.m->errorText().isEmpty());
    QVERIFY(q.m->rows().isEmpty());
    QCOMPARE(Bidi::bare(q.m->summary()), QStringLiteral("كل المحلات (0) ملزمة بإرفاق كشف الحساب مع طلب البيع"));
}

// A click asks and the row waits for the answer; a second click on the same shop meanwhile
// sends nothing; two shops answered out of order each end right.
void TestShopSettings::saveFollowsServer()
{
    Page p;
    QVERIFY(p.open());
    p.m->save("a", true);
    QVERIFY(p.row(0)["saving"].toBool());
    QVERIFY(!p.row(0)["allow"].toBool());
    p.m->save("a", true);
    p.m->save("b", false);
    QTRY_VERIFY(!p.row(1)["saving"].toBool());
    QVERIFY(!p.row(1)["allow"].toBool());
    QVERIFY(p.row(0)["saving"].toBool());
    QVERIFY(!p.row(0)["allow"].toBool());
    QTRY_VERIFY(!p.row(0)["saving"].toBool());
    QVERIFY(p.row(0)["allow"].toBool());
    QVERIFY(p.m->allow("a"));
    QCOMPARE(p.s.server.count("PUT", "api/shops/a/settings"), 1);
    QCOMPARE(p.s.server.requests("PUT", "api/shops/a/settings").first().body, QByteArray(R"({"allowOrderWithoutStatement":true})"));
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("محل باب الوادي: يمكنه إرسال طلب البيع دون كشف الحساب"));
    QCOMPARE(Bidi::bare(p.m->summary()), QStringLiteral("1 من 3 محل مسموح له بالإرسال دون كشف الحساب"));
    // The row is the server's record now.
    QCOMPARE(p.m->shops().first()["code"].str(), QStringLiteral("X"));
}

// A failed save: the row keeps its rule and takes clicks again, the error shows and the last
// confirmation stays.
void TestShopSettings::failedSave()
{
    Page p;
    QVERIFY(p.open());
    p.m->save("b", false);
    QTRY_VERIFY(!p.row(1)["saving"].toBool());
    const QString toast = p.m->toastText();
    QVERIFY(!toast.isEmpty());
    p.s.server.on("PUT", "api/shops/a/settings", fake::Reply::closed());
    p.m->save("a", true);
    QTRY_VERIFY(!p.row(0)["saving"].toBool());
    QVERIFY(!p.m->errorText().isEmpty());
    QVERIFY(!p.row(0)["allow"].toBool());
    // The failure stands alone: the toast of the save before it is gone.
    QCOMPARE(p.m->toastText(), QString());
    // A new request clears the error.
    p.s.server.on("PUT", "api/shops/a/settings", fake::Reply::json(parse(R"({"id":"a","name":"باب الوادي","allowOrderWithoutStatement":true})")));
    p.m->save("a", true);
    QTRY_VERIFY(p.m->allow("a"));
    QCOMPARE(p.m->errorText(), QString());
}

QTEST_MAIN(TestShopSettings)
#include "tst_shopsettings.moc"
