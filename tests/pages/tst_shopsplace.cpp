// The shops set-up page's place form over HTTP: what a load asks for each user, the row chosen,
// the form filled from a shop or a warehouse with its lower bounds, the pin, the two place saves
// byte for byte with their refusals, saves one after another, the live figures a saved record
// keeps, the sale rule shown only as the server answers, a storage reply for a shop no longer
// chosen, the picker's confirm, and the counts tab's content.
#include "../app/Harness.h"
#include "Bidi.h"
#include "ShopsSetupModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Obj = J::Object;

J parse(const char *text)
{
    return J::parse(QByteArray(text)).value();
}

// Shop "a" placed, with a warehouse of its own place and one at the shop's; "b" without a
// place or figures; "c" of the preferred code, whose warehouses field is no list.
J::Array shops()
{
    return parse(R"([
      {"id":"a","name":"باب الوادي","code":"BV-1","latitude":36.7,"longitude":3.1,"radiusMeters":80,
       "wifiSsid":"NET","autoCheckIn":true,"allowManualCheckIn":false,"pricesInsideOnly":true,
       "exitQuestionMinutes":15,"employees":7,"insideNow":3,"onMissionNow":1,
       "warehouses":[{"id":"w1","name":"مخزن أ","latitude":36.71,"longitude":3.12,"radiusMeters":60},
                     {"id":"w2","name":"مخزن ب","latitude":null}]},
      {"id":"b","name":"الشاطئ","code":"SH-2","radiusMeters":5,"exitQuestionMinutes":1,"warehouses":[]},
      {"id":"c","name":"القبة","latitude":35,"longitude":2,"radiusMeters":21,"warehouses":"none"}
    ])").arr();
}

J::Array shopsWithCode()
{
    J::Array list = shops();
    Obj c = list.last().rawObj();
    c.insert("code", J(ShopsSetupModel::preferredCode()));
    list.last() = J(c);
    return list;
}

struct Page
{
    Signed s;
    std::shared_ptr<ShopsSetupModel> m;
    J::Array list = shopsWithCode();
    J who = user({"shops.setup", "settings.manage"});
    J rules = parse(R"([{"id":"a","allowOrderWithoutStatement":true},{"id":"b","allowOrderWithoutStatement":"0"}])");
    fake::Reply schedule = fake::Reply::json(parse(R"({"enabled":true,"day":2,"warehouseIds":["w2"]})"));

    bool open(const QString &key = QString())
    {
        if (!s.start(who))
            return false;
        s.server.on("GET", "api/setup/shops", [this](const fake::Request &) { return fake::Reply::json(J(list)); });
        s.server.on("GET", "api/shops", [this](const fake::Request &) { return fake::Reply::json(rules); });
        s.server.on("GET", "api/counts/schedule", schedule);
        s.server.on("GET", "api/videos/storage", fake::Reply::json(J(Obj{{"usedBytes", J(5)}})));
        // The saves answer the record the body makes, as the server stores it.
        s.server.on("PUT", "api/setup/shops/a/location", [this](const fake::Request &r) { return saved("a", r); });
        for (const QString w : {"w1", "w2"}) {
            s.server.on("PUT", "api/setup/warehouses/" + w + "/location", [w](const fake::Request &r) {
                Obj o = r.json().rawObj();
                o.insert("id", J(w));
                o.insert("name", J(w == "w1" ? "مخزن أ" : "مخزن ب"));
                return fake::Reply::json(J(o));
            });
        }
        m = PageModel::make<ShopsSetupModel>(s.shell());
        if (!QTest::qWaitFor([&] { return !m->isBusy() && !m->shops().isEmpty(); }, 5000))
            return false;
        if (!key.isEmpty())
            m->setSelection(key);
        return true;
    }

    fake::Reply saved(const QString &id, const fake::Request &r)
    {
        for (J &shop : list) {
            if (shop.id() != id)
                continue;
            Obj o = shop.rawObj();
            const J body = r.json();
            for (auto it = body.rawObj().begin(); it != body.rawObj().end(); ++it)
                o.insert(it.key(), it.value());
            shop = J(o);
            // The saved record's figures are not the list's.
            o.insert("employees", J(0));
            o.remove("insideNow");
            return fake::Reply::json(J(o));
        }
        return fake::Reply::json(J(Obj{{"message", J("لا")}}), 404);
    }

    QByteArray lastPut(const QString &path) const { return s.server.requests("PUT", path).last().body; }
};

} // namespace

class TestShopsPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loads_data();
    void loads();
    void loadFailures();
    void rowChoice_data();
    void rowChoice();
    void fillForms_data();
    void fillForms();
    void warehouseForm();
    void pin();
    void slider_data();
    void slider();
    void locationBody_data();
    void locationBody();
    void warehouseSave();
    void refusedSave();
    void savesInOrder();
    void replaceKeepsFigures();
    void saleRule();
    void staleStorage();
    void pickerConfirm();
    void counts_data();
    void counts();
};

void TestShopsPlace::loads_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<int>("ruleAsks");
    QTest::addColumn<bool>("ruleA");
    QTest::newRow("sale rules read") << QStringList{"shops.setup", "settings.manage"} << 1 << true;
    QTest::newRow("no sale rules without the right") << QStringList{"shops.setup"} << 0 << false;
}

// A load asks for the shops, the sale rules only with "settings.manage", and the schedule.
void TestShopsPlace::loads()
{
    QFETCH(QStringList, permissions);
    QFETCH(int, ruleAsks);
    QFETCH(bool, ruleA);
    Page p;
    p.who = user(permissions);
    QVERIFY(p.open());
    QCOMPARE(p.s.server.count("GET", "api/setup/shops"), 1);
    QCOMPARE(p.s.server.count("GET", "api/shops"), ruleAsks);
    QCOMPARE(p.s.server.count("GET", "api/counts/schedule"), 1);
    QCOMPARE(p.m->canStatementRule(), ruleAsks == 1);
    QCOMPARE(p.m->statementRule("a"), ruleA);
    QVERIFY(!p.m->statementRule("b")); // "0" reads false
    QCOMPARE((*p.m->schedule())["day"].integer(), 2);
}

// The shop list failing ends the load with its message; the rules and the schedule failing
// are silent.
void TestShopsPlace::loadFailures()
{
    {
        Page p;
        p.schedule = fake::Reply::json(J(Obj{{"message", J("عطل")}}), 500);
        p.rules = J("not a list");
        QVERIFY(p.open());
        QCOMPARE(p.m->errorText(), QString());
        QVERIFY(!p.m->schedule());
        QVERIFY(p.m->statementRules().isEmpty());
        QCOMPARE(p.m->selection(), "s:c"); // loaded all the same
    }
    Page p;
    QVERIFY(p.s.start(p.who));
    p.s.server.on("GET", "api/setup/shops", fake::Reply::json(J(Obj{{"message", J("الخادم مشغول")}}), 503));
    auto m = PageModel::make<ShopsSetupModel>(p.s.shell());
    QVERIFY(m->isBusy()); // from the first frame
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(m->errorText(), QStringLiteral("الخادم مشغول"));
    QVERIFY(m->shops().isEmpty());
    QCOMPARE(m->selection(), QString());
    QCOMPARE(p.s.server.count("GET", "api/counts/schedule"), 0);
}

void TestShopsPlace::rowChoice_data()
{
    QTest::addColumn<QString>("own");    // the user's "shopId"
    QTest::addColumn<QString>("chosen"); // a row chosen before the reload ("" none)
    QTest::addColumn<QString>("expected");
    QTest::newRow("the user's own shop") << "b" << "" << "s:b";
    QTest::newRow("the preferred code") << "" << "" << "s:c";
    QTest::newRow("own shop gone: the preferred code") << "zz" << "" << "s:c";
    QTest::newRow("a warehouse kept") << "b" << "w:w2" << "w:w2";
    QTest::newRow("a key that no longer matches") << "b" << "s:gone" << "s:b";
}

// The row after a load: the kept key, else the user's shop, else the preferred code, else the
// first; without the preferred code the first shop.
void TestShopsPlace::rowChoice()
{
    QFETCH(QString, own);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    Page p;
    Obj u = p.who.rawObj();
    if (!own.isEmpty())
        u.insert("shopId", J(own));
    p.who = J(u);
    QVERIFY(p.open());
    if (!chosen.isEmpty()) {
        // Another list arrives with the chosen key, kept as the load's own key.
        p.m->load(chosen);
        QTRY_VERIFY(!p.m->isBusy());
    }
    QCOMPARE(p.m->selection(), expected);

    // Without the preferred code and without a shop of one's own: the first.
    Page q;
    q.list.removeLast();
    QVERIFY(q.open());
    QCOMPARE(q.m->selection(), QStringLiteral("s:a"));
}

void TestShopsPlace::fillForms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("form"); // lat|lng|radius|wifi|auto|manual|prices|exit
    QTest::newRow("full row") << "s:a" << "36.70000|3.10000|80|NET|1|0|1|15";
    // No place reads 0.00000, radius 5 reads 20, an exit of 1 reads 2.
    QTest::newRow("missing and low values") << "s:b" << "0.00000|0.00000|20||0|0|0|2";
    QTest::newRow("radius just above the floor") << "s:c" << "35.00000|2.00000|21||0|0|0|2";
}

void TestShopsPlace::fillForms()
{
    QFETCH(QString, key);
    QFETCH(QString, form);
    Page p;
    QVERIFY(p.open());
    p.m->setSelection(key);
    const QStringList f{p.m->latText(), p.m->lngText(), QString::number(p.m->radius()), p.m->wifi,
                        p.m->autoCheckIn ? "1" : "0", p.m->manualCheckIn ? "1" : "0", p.m->pricesInside ? "1" : "0",
                        QString::number(p.m->exitMinutes)};
    QCOMPARE(f.join('|'), form);
}

// A warehouse fills its place only (its own or its shop's, radius at least 20), its toggle of
// the shop's place, and takes the location tab; the shop's other fields stay.
void TestShopsPlace::warehouseForm()
{
    Page p;
    QVERIFY(p.open("s:a"));
    p.m->setTab("counts");
    p.m->setSelection("w:w2");
    QCOMPARE(p.m->tab(), QStringLiteral("location"));
    QVERIFY(p.m->sameAsShop());
    QCOMPARE(p.m->latText(), QStringLiteral("36.70000"));
    QCOMPARE(p.m->radius(), 20.0);
    QCOMPARE(p.m->wifi, QStringLiteral("NET"));
    QCOMPARE(p.m->exitMinutes, 15);
    QCOMPARE(Bidi::bare(p.m->placeCard()["note"].toString()), QStringLiteral("المخزن يستعمل موقع محل باب الوادي. اسحب الدبوس لتحديد موقع خاص به."));
    p.m->setSelection("w:w1");
    QVERIFY(!p.m->sameAsShop());
    QCOMPARE(p.m->lngText(), QStringLiteral("3.12000"));
    QCOMPARE(p.m->radius(), 60.0);
    QCOMPARE(p.m->placeName(), QStringLiteral("مخزن أ"));
    p.m->setSelection("s:a");
    QCOMPARE(p.m->placeName(), QStringLiteral("محل باب الوادي"));
}

// The pin reads the texts trimmed (0 for no number) and writes five decimals; on a warehouse it
// gives it a place of its own.
void TestShopsPlace::pin()
{
    Page p;
    QVERIFY(p.open("s:a"));
    p.m->setLatText(" \t36.12345 ");
    p.m->setLngText("3,5");
    QCOMPARE(p.m->pin(), std::make_pair(36.12345, 0.0));
    p.m->setPin(36.1234567, -0.5);
    QCOMPARE(p.m->latText(), QStringLiteral("36.12346"));
    QCOMPARE(p.m->lngText(), QStringLiteral("-0.50000"));
    QVERIFY(p.m->sameAsShop()); // a shop has no such toggle
    p.m->setSelection("w:w2");
    QVERIFY(p.m->sameAsShop());
    p.m->setPin(36.8, 3.2);
    QVERIFY(!p.m->sameAsShop());
    QCOMPARE(Bidi::bare(p.m->placeCard()["note"].toString()), QStringLiteral("اسحب الدبوس أو انقر على الخريطة لتحديد المخزن"));
}

void TestShopsPlace::slider_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("down to 20") << 22.0 << 20.0 << "20 م";
    QTest::newRow("half up") << 22.5 << 25.0 << "25 م";
    QTest::newRow("up to 500") << 498.0 << 500.0 << "500 م";
}

void TestShopsPlace::slider()
{
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(QString, text);
    Page p;
    QVERIFY(p.open("s:a"));
    p.m->slideRadius(value);
    QCOMPARE(p.m->radius(), stored);
    QCOMPARE(p.m->radiusText(), text);
    // A radius past the slider (the map's handle goes to 1000) shows as it is.
    p.m->setRadius(750.6);
    QCOMPARE(p.m->radiusText(), QStringLiteral("750 م"));
}

void TestShopsPlace::locationBody_data()
{
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lng");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("wifi");
    QTest::addColumn<QByteArray>("body"); // empty: refused, nothing sent
    const QByteArray rest = R"("autoCheckIn":true,"allowManualCheckIn":false,"pricesInsideOnly":true,"exitQuestionMinutes":15})";
    QTest::newRow("as typed") << "36.5" << "6.5" << 80.5 << " \tNET-2 "
                              << QByteArray(R"({"latitude":36.5,"longitude":6.5,"radiusMeters":81,"wifiSsid":"NET-2",)") + rest;
    QTest::newRow("exponent, radius down, blank wifi") << "3.65e1" << "-0.25" << 80.4 << "   "
                              << QByteArray(R"({"latitude":36.5,"longitude":-0.25,"radiusMeters":80,"wifiSsid":null,)") + rest;
    QTest::newRow("the edges of the globe") << "-90" << "180" << 20.0 << ""
                              << QByteArray(R"({"latitude":-90,"longitude":180,"radiusMeters":20,"wifiSsid":null,)") + rest;
    QTest::newRow("space after the number") << "36.5 " << "6.5" << 80.0 << "" << QByteArray();
    QTest::newRow("a letter") << "36.5" << "6a" << 80.0 << "" << QByteArray();
    QTest::newRow("comma") << "36,5" << "6.5" << 80.0 << "" << QByteArray();
    QTest::newRow("empty") << "" << "6.5" << 80.0 << "" << QByteArray();
    QTest::newRow("latitude past the pole") << "95" << "6.5" << 80.0 << "" << QByteArray();
    QTest::newRow("longitude past the date line") << "36.5" << "-180.5" << 80.0 << "" << QByteArray();
    QTest::newRow("infinite") << "1e400" << "6.5" << 80.0 << "" << QByteArray();
}

// A shop's save: the body byte for byte, or the message and nothing sent; the list entry
// replaced and the toast; the form not refilled.
void TestShopsPlace::locationBody()
{
    QFETCH(QString, lat);
    QFETCH(QString, lng);
    QFETCH(double, radius);
    QFETCH(QString, wifi);
    QFETCH(QByteArray, body);
    Page p;
    QVERIFY(p.open("s:a"));
    p.m->setLatText(lat);
    p.m->setLngText(lng);
    p.m->setRadius(radius);
    p.m->wifi = wifi;
    p.m->saveLocation();
    if (body.isEmpty()) {
        QVERIFY(!p.m->saving());
        QCOMPARE(p.m->errorText(), QStringLiteral("أدخل خط العرض وخط الطول بأرقام صحيحة."));
        QCOMPARE(p.s.server.count("PUT", "api/setup/shops/a/location"), 0);
        return;
    }
    QVERIFY(p.m->saving());
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.m->errorText(), QString());
    QCOMPARE(p.lastPut("api/setup/shops/a/location"), body);
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("حُفظ موقع محل باب الوادي ونطاقه"));
    QCOMPARE(p.m->shops().first()["radiusMeters"].integer(), J::parse(body).value()["radiusMeters"].integer());
    QCOMPARE(p.m->wifi, wifi);
    // A warehouse chosen: a shop's save does nothing, and the other way round.
    p.m->setSelection("w:w1");
    p.m->saveLocation();
    p.m->setSelection("s:a");
    p.m->saveWarehouse();
    QTest::qWait(50);
    QCOMPARE(p.s.server.count("PUT", "api/setup/shops/a/location"), 1);
    QCOMPARE(p.s.server.requests("PUT", "api/setup/warehouses/w1/location").size(), 0);
}

// A warehouse's save: nulls while it uses the shop's place whatever the texts hold (they are
// not checked), its own place otherwise; the list entry and the form follow the reply.
void TestShopsPlace::warehouseSave()
{
    Page p;
    QVERIFY(p.open("w:w1"));
    p.m->setSameAsShop(true);
    p.m->setLatText("nonsense");
    p.m->setRadius(62.5);
    p.m->saveWarehouse();
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.lastPut("api/setup/warehouses/w1/location"), QByteArray(R"({"latitude":null,"longitude":null,"radiusMeters":63})"));
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("مخزن أ: يستعمل موقع المحل"));
    QVERIFY(p.m->sameAsShop());
    QCOMPARE(p.m->latText(), QStringLiteral("36.70000")); // refilled: the shop's place
    QCOMPARE(p.m->shops().first()["warehouses"].arr().first()["radiusMeters"].integer(), 63);
    QCOMPARE(p.m->shops().first()["warehouses"].arr().size(), 2);

    p.m->setPin(36.9, 3.3);
    p.m->saveWarehouse();
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.lastPut("api/setup/warehouses/w1/location"), QByteArray(R"({"latitude":36.9,"longitude":3.3,"radiusMeters":63})"));
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("حُفظ موقع مخزن أ"));
    QVERIFY(!p.m->sameAsShop());

    p.m->setLatText("91");
    p.m->saveWarehouse();
    QCOMPARE(p.m->errorText(), QStringLiteral("أدخل خط العرض وخط الطول بأرقام صحيحة."));
    QCOMPARE(p.s.server.count("PUT", "api/setup/warehouses/w1/location"), 2);
}

// A refusal shows the server's message; the form and the list keep their values.
void TestShopsPlace::refusedSave()
{
    Page p;
    QVERIFY(p.open("s:a"));
    p.s.server.on("PUT", "api/setup/shops/a/location", fake::Reply::json(J(Obj{{"message", J("النطاق كبير جداً")}}), 422));
    p.m->setLatText("36.8");
    p.m->saveLocation();
    QTRY_VERIFY(!p.m->saving());
    QVERIFY(p.m->errorText().contains(QStringLiteral("النطاق كبير جداً")));
    QCOMPARE(p.m->latText(), QStringLiteral("36.8"));
    QCOMPARE(p.m->shops().first()["latitude"].num(), 36.7);
    QCOMPARE(p.m->toastText(), QString());
}

// A second save waits for the running one: the server sees them in order and the list ends
// with the later one.
void TestShopsPlace::savesInOrder()
{
    Page p;
    QVERIFY(p.open("s:a"));
    int calls = 0;
    p.s.server.on("PUT", "api/setup/shops/a/location", [&p, &calls](const fake::Request &r) {
        fake::Reply reply = p.saved("a", r);
        if (++calls == 1)
            reply.delayMs = 300;
        return reply;
    });
    p.m->setRadius(100);
    p.m->saveLocation();
    p.m->setRadius(200);
    p.m->saveLocation();
    QVERIFY(p.m->saving());
    // The second has not left while the first is out.
    QTRY_COMPARE(p.s.server.count("PUT", "api/setup/shops/a/location"), 1);
    QTest::qWait(100);
    QCOMPARE(p.s.server.count("PUT", "api/setup/shops/a/location"), 1);
    QVERIFY(p.m->saving());
    QTRY_VERIFY(!p.m->saving());
    const auto puts = p.s.server.requests("PUT", "api/setup/shops/a/location");
    QCOMPARE(puts.size(), 2);
    QCOMPARE(J::parse(puts[0].body).value()["radiusMeters"].integer(), 100);
    QCOMPARE(J::parse(puts[1].body).value()["radiusMeters"].integer(), 200);
    QCOMPARE(p.m->shops().first()["radiusMeters"].integer(), 200);
}

// A saved record keeps the list's live figures, whatever it says of them.
void TestShopsPlace::replaceKeepsFigures()
{
    Page p;
    QVERIFY(p.open("s:a"));
    p.m->replace(parse(R"({"id":"a","name":"جديد","employees":99,"insideNow":50})"));
    const J a = p.m->shops().first();
    QCOMPARE(a["name"].str(), QStringLiteral("جديد"));
    QCOMPARE(a["employees"].integer(), 7);
    QCOMPARE(a["insideNow"].integer(), 3);
    QCOMPARE(a["onMissionNow"].integer(), 1);
    QCOMPARE(p.m->selection(), QStringLiteral("s:a"));
    p.m->replace(parse(R"({"id":"zz","name":"غريب"})"));
    QCOMPARE(p.m->shops().size(), 3);
}

// The switch follows the server: unchanged while the request runs, the reply's rule after; a
// refusal leaves it and shows the message.
void TestShopsPlace::saleRule()
{
    Page p;
    QVERIFY(p.open("s:a"));
    fake::Reply slow = fake::Reply::json(parse(R"({"id":"a","name":"باب الوادي","allowOrderWithoutStatement":false})"));
    slow.delayMs = 200;
    p.s.server.on("PUT", "api/shops/a/settings", slow);
    QVERIFY(p.m->statementOn());
    // The switch follows the chosen shop.
    QSignalSpy told(p.m.get(), &ShopsSetupModel::rulesChanged);
    p.m->setSelection("s:b");
    QVERIFY(!p.m->statementOn());
    QVERIFY(!told.isEmpty());
    p.m->setSelection("s:a");
    p.m->setStatementRule("a", false);
    QTest::qWait(50);
    QVERIFY(p.m->statementOn()); // not before the answer
    QTRY_VERIFY(!p.m->statementOn());
    QCOMPARE(p.lastPut("api/shops/a/settings"), QByteArray(R"({"allowOrderWithoutStatement":false})"));
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("محل باب الوادي: لا يُرسل طلب البيع إلا مع كشف الحساب"));

    p.s.server.on("PUT", "api/shops/a/settings", fake::Reply::json(J(Obj{{"message", J("غير مسموح")}}), 403));
    p.m->setStatementRule("a", true);
    QTRY_VERIFY(!p.m->isBusy());
    QVERIFY(!p.m->errorText().isEmpty());
    QVERIFY(!p.m->statementOn());
}

// A storage reply that comes after its shop was left is not shown for the next one.
void TestShopsPlace::staleStorage()
{
    Page p;
    QVERIFY(p.open("s:a"));
    fake::Reply slow = fake::Reply::json(J(Obj{{"usedBytes", J(42)}}));
    slow.delayMs = 300;
    p.s.server.on("GET", "api/videos/storage", slow);
    p.m->setTab("cameras");
    QTRY_COMPARE(p.s.server.count("GET", "api/videos/storage"), 1);
    // Another shop on another tab: no storage asked for it.
    p.m->setTab("location");
    p.m->setSelection("s:b");
    QTest::qWait(450);
    QVERIFY(!p.m->storage());
    QVERIFY(!p.m->storageLoading());
    // On its cameras tab, its own figures come.
    p.m->setTab("cameras");
    QTRY_VERIFY(p.m->storage());
    QCOMPARE(p.s.server.requests("GET", "api/videos/storage").last().query.queryItemValue("shopId"), QStringLiteral("b"));
}

// The picker's confirm writes the place and saves at once; for a warehouse its own place.
void TestShopsPlace::pickerConfirm()
{
    Page p;
    QVERIFY(p.open("w:w2"));
    QVERIFY(p.m->sameAsShop());
    p.m->pickerSaved(36.123456, 3.654321, 145);
    QVERIFY(!p.m->pickerOpen());
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.lastPut("api/setup/warehouses/w2/location"), QByteArray(R"({"latitude":36.12346,"longitude":3.65432,"radiusMeters":145})"));
    QVERIFY(!p.m->sameAsShop());

    p.m->setSelection("s:a");
    p.m->pickerSaved(36.5, 3.5, 90);
    QTRY_COMPARE(p.s.server.count("PUT", "api/setup/shops/a/location"), 1);
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.m->shops().first()["radiusMeters"].integer(), 90);
    QCOMPARE(p.m->wifi, QStringLiteral("NET")); // the form's other settings went with it
}

void TestShopsPlace::counts_data()
{
    QTest::addColumn<QByteArray>("schedule"); // empty: none
    QTest::addColumn<QByteArray>("shop");
    QTest::addColumn<QString>("shown"); // title|line|badge|badge text|next|warehouse lines
    const QByteArray two = R"({"id":"a","warehouses":[{"id":"w1","name":"أ","latitude":0},{"id":"w2","name":"ب","latitude":null}]})";
    QTest::newRow("no schedule") << QByteArray() << two
        << "جرد السبت التلقائي||grey|متوقف||أ: موقع خاص · 0 م;ب: نفس موقع المحل";
    QTest::newRow("not an object") << QByteArray("[1]") << two << "جرد السبت التلقائي||grey|متوقف||أ: موقع خاص · 0 م;ب: نفس موقع المحل";
    QTest::newRow("all branches, the day named") << QByteArray(R"({"enabled":"1","day":2,"start":"07:30","deadline":"11:00","branches":4,"nextRun":"2026-12-22"})")
        << two << "جرد الثلاثاء التلقائي|كل الثلاثاء من 07:30 حتى 11:00 · 4 فروع|ok|هذا المحل مشمول|الجرد القادم: 2026-12-22|أ: موقع خاص · 0 م;ب: نفس موقع المحل";
    QTest::newRow("other shops only, day too high") << QByteArray(R"({"enabled":true,"day":9,"warehouseIds":["x"],"nextRun":""})")
        << two << "جرد السبت التلقائي|كل السبت من  حتى  · 0 فروع|grey|غير مشمول||أ: موقع خاص · 0 م;ب: نفس موقع المحل";
    QTest::newRow("stopped, negative day") << QByteArray(R"({"enabled":"true","day":-3,"warehouseIds":["w2"],"nextRun":"soon"})")
        << two << "جرد الأحد التلقائي|الجدول متوقف|grey|متوقف||أ: موقع خاص · 0 م;ب: نفس موقع المحل";
    QTest::newRow("no warehouses, ids listed") << QByteArray(R"({"enabled":true,"day":6,"warehouseIds":["w1"]})")
        << QByteArray(R"({"id":"b"})") << "جرد السبت التلقائي|كل السبت من  حتى  · 0 فروع|grey|غير مشمول||";
}

// The counts tab's content: the title by the schedule's day, its line, whether the shop is
// covered, the next count, the warehouses.
void TestShopsPlace::counts()
{
    QFETCH(QByteArray, schedule);
    QFETCH(QByteArray, shop);
    QFETCH(QString, shown);
    const std::optional<J> sc = schedule.isEmpty() ? std::nullopt : std::optional<J>(J::parse(schedule).value());
    const QVariantMap c = ShopsSetupModel::countsContent(sc, J::parse(shop).value());
    QStringList lines;
    for (const QVariant &w : c["warehouses"].toList())
        lines << w.toMap()["name"].toString() + ": " + Bidi::bare(w.toMap()["line"].toString());
    const QStringList got{c["title"].toString(), Bidi::bare(c["line"].toString()), c["badge"].toString(),
                          c["badgeText"].toString(), Bidi::bare(c["next"].toString()), lines.join(';')};
    QCOMPARE(got.join('|'), shown);
}

QTEST_MAIN(TestShopsPlace)
#include "tst_shopsplace.moc"
