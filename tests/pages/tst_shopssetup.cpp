// The shops set-up page's model over HTTP: the chosen row, the camera form filled from a shop,
// the camera save and the password deletion byte for byte, the camera rows and steppers, the
// texts of the cameras tab, the storage card, and the recorder check through a seam (what is
// fetched, tested and reported, late results, the still) and once through the real engine.
#include "../app/Harness.h"
#include "Clock.h"
#include "RecorderPull.h"
#include "SampleServer.h"
#include "SampleVideos.h"
#include "RtspSource.h"
#include "TestZone.h"
#include "ShopsSetupModel.h"
#include "Bidi.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotimer.h>


namespace {

using Obj = J::Object;

J cam(qint64 channel, const char *name, const J &enabled)
{
    return J(Obj{{"channel", J(channel)}, {"name", J(name)}, {"enabled", enabled}});
}

// Shop "a" with a saved recorder and a stored password; "b" without a recorder; "c" whose
// main camera is off; a warehouse of "a".
J::Array shops()
{
    return {
        J(Obj{{"id", J("a")}, {"name", J("باب الوادي")}, {"dvrBrand", J("dahua")}, {"dvrHost", J("10.0.0.5")},
              {"dvrPort", J(8554)}, {"dvrUser", J("admin")}, {"dvrHasPassword", J(true)}, {"employees", J(7)},
              {"mainCameraChannel", J(2)}, {"clipBeforeSeconds", J(45)}, {"clipAfterSeconds", J(240)},
              {"clipAudio", J(true)}, {"clipQuality", J("720p")}, {"dvrRetentionDays", J(30)},
              {"dvrTimeOffsetMinutes", J(-60)},
              {"cameras", J(J::Array{cam(1, "المدخل", J(true)), cam(2, "الصندوق", J("1")), cam(3, "معطلة", J(0))})},
              {"warehouses", J(J::Array{J(Obj{{"id", J("w1")}, {"name", J("مخزن أ")}})})}}),
        J(Obj{{"id", J("b")}, {"name", J("الشاطئ")}, {"dvrPort", J(0)}, {"mainCameraChannel", J(0)},
              {"dvrRetentionDays", J(0)}, {"clipQuality", J("")}}),
        J(Obj{{"id", J("c")}, {"name", J("القبة")}, {"dvrHost", J("10.0.0.7")}, {"mainCameraChannel", J(2)},
              {"cameras", J(J::Array{cam(4, "المعرض", J(true)), cam(2, "الصندوق", J(false))})}}),
    };
}

// The recorder check's stand-in: it records what it was asked and answers `result`, after
// `release` while `hold` is set.
struct Canned
{
    static inline RecorderPull::CheckResult result;
    static inline QList<std::pair<DvrConfig, qint64>> asked;
    static inline bool hold = false;
    static inline bool release = false;

    static QCoro::Task<RecorderPull::CheckResult> check(std::optional<QString>, DvrConfig cfg, qint64 channel)
    {
        asked.append({cfg, channel});
        while (hold && !release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        RecorderPull::CheckResult out = result; // a copy: QCoro moves from an lvalue returned
        co_return out;
    }

    static void reset(bool ok = true)
    {
        result = {};
        result.ok = ok;
        result.steps = RecorderPull::checkSteps();
        for (auto &s : result.steps)
            s.state = ok ? QStringLiteral("ok") : QStringLiteral("skip");
        if (!ok) {
            result.steps[0].state = QStringLiteral("bad");
            result.error = QStringLiteral("جهاز التسجيل 10.0.0.5 لا يرد على المنفذ 8554");
        }
        result.pcClock = QDateTime::fromString(QStringLiteral("2026-03-05T08:07:09Z"), Qt::ISODate);
        result.took = 12.2;
        asked.clear();
        hold = false;
        release = false;
        ShopsSetupModel::checkRecorder = &Canned::check;
    }
};

struct Page
{
    Signed s;
    std::shared_ptr<ShopsSetupModel> m;
    J::Array list = shops();
    J who = user({"shops.setup"});
    J putReply; // null: the saved record is the body applied to the shop
    int putStatus = 200;

    bool open(const QString &key = QString())
    {
        if (!s.start(who))
            return false;
        s.server.on("GET", "api/setup/shops", [this](const fake::Request &) { return fake::Reply::json(J(list)); });
        for (const QString id : {"a", "b", "c"}) {
            s.server.on("PUT", "api/setup/shops/" + id + "/cameras", [this, id](const fake::Request &r) {
                if (putStatus != 200)
                    return fake::Reply::json(J(Obj{{"message", J("رفض الخادم")}}), putStatus);
                if (!putReply.isNull())
                    return fake::Reply::json(putReply);
                for (J &shop : list) {
                    if (shop.id() != id)
                        continue;
                    Obj o = shop.rawObj();
                    const J body = r.json();
                    for (auto it = body.rawObj().begin(); it != body.rawObj().end(); ++it) {
                        if (it.key() != "dvrPassword")
                            o.insert(it.key(), it.value());
                    }
                    if (body["dvrPassword"].kind() == J::Kind::Str)
                        o.insert("dvrHasPassword", J(!body["dvrPassword"].str().isEmpty()));
                    shop = J(o);
                    o.remove("employees"); // the saved record has no live figures
                    return fake::Reply::json(J(o));
                }
                return fake::Reply::json(J(Obj{{"message", J("لا")}}), 404);
            });
        }
        s.server.on("GET", "api/videos/storage", fake::Reply::json(J(Obj{{"usedBytes", J(5)}})));
        s.server.on("GET", "api/videos/dvr",
                    fake::Reply::json(J(Obj{{"brand", J("dahua")}, {"host", J("10.0.0.5")}, {"password", J("s3cret")}})));
        s.server.on("POST", "api/videos/ping", fake::Reply::json(J(Obj{{"ok", J(true)}})));
        m = PageModel::make<ShopsSetupModel>(s.shell());
        if (!QTest::qWaitFor([&] { return !m->isBusy() && !m->shops().isEmpty(); }, 5000))
            return false;
        if (!key.isEmpty())
            m->setSelection(key);
        return true;
    }

    QByteArray lastPut(const QString &id = "a") const
    {
        return s.server.requests("PUT", "api/setup/shops/" + id + "/cameras").last().body;
    }
};


QString camsText(const QList<ShopsSetupModel::CamRow> &rows)
{
    QStringList out;
    for (const auto &c : rows)
        out << QString::number(c.channel) + (c.enabled ? "+" : "-") + c.name;
    return out.join(',');
}

} // namespace

class TestShopsSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ShopsSetupModel::checkRecorder = {}; }
    void choice();
    void fillForms_data();
    void fillForms();
    void saveBody_data();
    void saveBody();
    void saveAndClear();
    void saveFailures();
    void cameraRows();
    void steppers();
    void texts();
    void storage();
    void checkReport_data();
    void checkReport();
    void checkResult();
    void checkGuards();
    void lateResult();
    void realCheck();
};

// The user's own shop, else the first; the keys of shops and warehouses; a warehouse has the
// location tab only.
void TestShopsSetup::choice()
{
    {
        Page p;
        QVERIFY(p.open());
        QCOMPARE(p.m->selection(), QStringLiteral("s:a"));
        QCOMPARE(p.m->host, QStringLiteral("10.0.0.5"));
    }
    Page p;
    Obj u = p.who.rawObj();
    u.insert("shopId", J("c"));
    p.who = J(u);
    QVERIFY(p.open());
    QCOMPARE(p.m->selection(), QStringLiteral("s:c"));
    p.m->setTab("cameras");
    p.m->setSelection("w:w1");
    QCOMPARE(p.m->shop()->id(), QStringLiteral("a"));
    QCOMPARE((*p.m->warehouse())["name"].str(), QStringLiteral("مخزن أ"));
    QCOMPARE(p.m->tab(), QStringLiteral("location"));
    QCOMPARE(p.m->detail()["kind"].toString(), QStringLiteral("warehouse"));
    // A warehouse keeps the camera form of the shop before it.
    QCOMPARE(p.m->host, QStringLiteral("10.0.0.7"));
    // The list's rows: the shop's status line and the warehouses after the shops.
    QCOMPARE(p.m->shopRows().size(), 3);
    QCOMPARE(p.m->warehouseRows().first().toMap()["key"].toString(), QStringLiteral("w:w1"));
    QCOMPARE(Bidi::bare(p.m->warehouseRows().first().toMap()["sub"].toString()), QStringLiteral("نفس موقع محل باب الوادي"));
}

void TestShopsSetup::fillForms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("form"); // brand|host|port|user|main|before|after|audio|quality|retention|offset
    QTest::addColumn<QString>("cams");
    QTest::newRow("full record") << "s:a" << "dahua|10.0.0.5|8554|admin|2|45|240|1|720p|30|-60"
                                 << "1+المدخل,2+الصندوق,3-معطلة";
    // Port 0 reads 554, channel 0 reads 1, retention 0 reads 1, an empty quality 480p.
    QTest::newRow("missing values") << "s:b" << "||554||1|0|0|0|480p|1|0" << "";
}

void TestShopsSetup::fillForms()
{
    QFETCH(QString, key);
    QFETCH(QString, form);
    QFETCH(QString, cams);
    Page p;
    QVERIFY(p.open("s:c"));
    p.m->password = "typed";
    p.m->showPassword = true;
    p.m->editingCameras = true;
    p.m->setSelection(key);
    const QStringList f{p.m->brand, p.m->host, p.m->port, p.m->user, QString::number(p.m->mainChannel),
                        QString::number(p.m->before), QString::number(p.m->after), p.m->audio ? "1" : "0",
                        p.m->quality, QString::number(p.m->retention), QString::number(p.m->offset)};
    QCOMPARE(f.join('|'), form);
    QCOMPARE(camsText(p.m->cameras), cams);
    QCOMPARE(p.m->password, QString());
    QVERIFY(!p.m->showPassword);
    QVERIFY(!p.m->editingCameras);
}

void TestShopsSetup::saveBody_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("head"); // the body up to "cameras"
    QTest::addColumn<QByteArray>("tail"); // after "dvrTimeOffsetMinutes"
    QTest::newRow("as typed") << "dahua" << "10.0.0.9" << "8554" << "admin" << ""
        << QByteArray(R"({"dvrBrand":"dahua","dvrHost":"10.0.0.9","dvrPort":8554,"dvrUser":"admin",)")
        << QByteArray(R"(,"dvrPassword":null})");
    // Spaces and tabs go, a line break stays; an empty brand is null; a typed password goes as typed.
    QTest::newRow("blanks, no brand, password") << "" << " \t10.0.0.9 " << "+80" << "\tadmin \n" << " p w "
        << QByteArray("{\"dvrBrand\":null,\"dvrHost\":\"10.0.0.9\",\"dvrPort\":80,\"dvrUser\":\"admin \\n\",")
        << QByteArray(R"(,"dvrPassword":" p w "})");
    QTest::newRow("blank before the port") << "rtsp" << "h" << " 80" << "" << ""
        << QByteArray(R"({"dvrBrand":"rtsp","dvrHost":"h","dvrPort":554,"dvrUser":"",)")
        << QByteArray(R"(,"dvrPassword":null})");
    QTest::newRow("port not a number") << "rtsp" << "h" << "abc" << "" << ""
        << QByteArray(R"({"dvrBrand":"rtsp","dvrHost":"h","dvrPort":554,"dvrUser":"",)")
        << QByteArray(R"(,"dvrPassword":null})");
    QTest::newRow("empty port, negative") << "rtsp" << "h" << "" << "" << ""
        << QByteArray(R"({"dvrBrand":"rtsp","dvrHost":"h","dvrPort":554,"dvrUser":"",)")
        << QByteArray(R"(,"dvrPassword":null})");
    QTest::newRow("signed minus") << "rtsp" << "h" << "-5" << "" << ""
        << QByteArray(R"({"dvrBrand":"rtsp","dvrHost":"h","dvrPort":-5,"dvrUser":"",)")
        << QByteArray(R"(,"dvrPassword":null})");
}

// The save's body byte for byte.
void TestShopsSetup::saveBody()
{
    QFETCH(QString, brand);
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    Page p;
    QVERIFY(p.open());
    p.m->brand = brand;
    p.m->host = host;
    p.m->port = port;
    p.m->user = user;
    p.m->password = password;
    p.m->saveCameras();
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.m->errorText(), QString());
    const QByteArray middle = R"("cameras":[{"channel":1,"name":"المدخل","enabled":true},{"channel":2,"name":"الصندوق","enabled":true},)"
                              R"({"channel":3,"name":"معطلة","enabled":false}],"mainCameraChannel":2,"clipBeforeSeconds":45,)"
                              R"("clipAfterSeconds":240,"clipAudio":true,"clipQuality":"720p","dvrRetentionDays":30,)"
                              R"("dvrTimeOffsetMinutes":-60)";
    QCOMPARE(p.lastPut(), head + middle + tail);
}

// A save's outcome: the list entry replaced (live figures kept), the password emptied, editing
// off, the toast. Deleting the password sends "" with the address and user trimmed as a save
// does, and leaves the form alone.
void TestShopsSetup::saveAndClear()
{
    Page p;
    QVERIFY(p.open());
    p.m->host = " 10.0.0.8\t";
    p.m->user = " root";
    p.m->password = "new";
    p.m->addCamera();
    QVERIFY(p.m->editingCameras);
    p.m->saveCameras();
    QVERIFY(p.m->saving());
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.m->toastText(), QStringLiteral("حُفظت إعدادات الكاميرات لمحل باب الوادي"));
    QCOMPARE(p.m->password, QString());
    QVERIFY(!p.m->editingCameras);
    const J saved = p.m->shops().first();
    QCOMPARE(saved["dvrHost"].str(), QStringLiteral("10.0.0.8"));
    QCOMPARE(saved["employees"].integer(), 7);
    QCOMPARE(saved["cameras"].arr().size(), 4);
    // The form is not refilled from the record.
    QCOMPARE(p.m->host, QStringLiteral(" 10.0.0.8\t"));

    p.m->password = "kept";
    p.m->editingCameras = true;
    p.m->clearPassword();
    QTRY_COMPARE(p.m->toastText(), QStringLiteral("حُذفت كلمة مرور جهاز التسجيل"));
    const J body = J::parse(p.lastPut()).value();
    QCOMPARE(body["dvrPassword"].kind(), J::Kind::Str);
    QCOMPARE(body["dvrPassword"].str(), QString());
    QCOMPARE(body["dvrHost"].str(), QStringLiteral("10.0.0.8"));
    QCOMPARE(body["dvrUser"].str(), QStringLiteral("root"));
    QCOMPARE(p.m->password, QStringLiteral("kept"));
    QVERIFY(p.m->editingCameras);
    QVERIFY(!p.m->shops().first()["dvrHasPassword"].boolean());
}

// A refusal keeps the form; a second press while saving sends nothing; a reply that is not the
// shop is no save; a reply lost after the server saved is read back from the list.
void TestShopsSetup::saveFailures()
{
    Page p;
    QVERIFY(p.open());
    p.putStatus = 422;
    p.m->password = "pw";
    p.m->editingCameras = true;
    p.m->saveCameras();
    p.m->saveCameras();
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.s.server.count("PUT", "api/setup/shops/a/cameras"), 1);
    QVERIFY(p.m->errorText().contains(QStringLiteral("رفض الخادم")));
    QCOMPARE(p.m->password, QStringLiteral("pw"));
    QVERIFY(p.m->editingCameras);
    QCOMPARE(p.m->toastText(), QString());

    p.putStatus = 200;
    p.putReply = J(Obj{{"id", J("b")}});
    p.m->saveCameras();
    QTRY_VERIFY(!p.m->saving());
    QVERIFY(p.m->errorText().contains(QStringLiteral("استجابة غير متوقعة")));
    QCOMPARE(p.m->password, QStringLiteral("pw"));

    // A lost reply: the shop list shows the new address but never the typed password, so the
    // outcome stays unknown and the password stays typed; the next press saves.
    p.putReply = J();
    p.m->host = "10.0.0.6";
    p.s.server.failNext("PUT", "api/setup/shops/a/cameras", fake::Fault::Closed, true);
    p.m->saveCameras();
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.m->errorText(), Write::unknownText({QStringLiteral("الإعدادات"), true}));
    QCOMPARE(p.m->toastText(), QString());
    QCOMPARE(p.m->password, QStringLiteral("pw"));
    p.m->saveCameras();
    QTRY_VERIFY(!p.m->saving());
    QCOMPARE(p.m->errorText(), QString());
    QCOMPARE(p.m->toastText(), QStringLiteral("حُفظت إعدادات الكاميرات لمحل باب الوادي"));
    QCOMPARE(p.m->shops().first()["dvrHost"].str(), QStringLiteral("10.0.0.6"));
    QCOMPARE(p.m->password, QString());
}

void TestShopsSetup::cameraRows()
{
    Page p;
    QVERIFY(p.open("s:b"));
    p.m->addCamera();
    QCOMPARE(camsText(p.m->cameras), QStringLiteral("1+كاميرا 1"));
    QVERIFY(p.m->editingCameras);
    p.m->setSelection("s:a");
    p.m->removeCamera(2); // the main one: the first enabled row takes over
    QCOMPARE(p.m->mainChannel, 1);
    p.m->setCameraOn(1, false);
    p.m->addCamera();
    p.m->setCameraOn(4, false);
    QCOMPARE(camsText(p.m->cameras), QStringLiteral("1-المدخل,3-معطلة,4-كاميرا 4"));
    p.m->makeMain(4); // disabled: nothing
    QCOMPARE(p.m->mainChannel, 1);
    p.m->removeCamera(3); // not the main one
    QCOMPARE(p.m->mainChannel, 1);
    p.m->removeCamera(1); // no enabled row left
    QCOMPARE(p.m->mainChannel, 1);
    p.m->setCameraOn(4, true);
    p.m->makeMain(4);
    QCOMPARE(p.m->mainChannel, 4);
    p.m->setCameraName(4, "السطح");
    p.m->setCameraName(9, "لا شيء");
    QCOMPARE(p.m->cameraName(4), QStringLiteral("السطح"));
    QCOMPARE(p.m->cameraName(9), QString());
    QVERIFY(!p.m->cameraOn(9));
    p.m->setCameraOn(4, false); // the main camera off keeps the main channel, without the mark
    QCOMPARE(p.m->mainChannel, 4);
    QVERIFY(!p.m->cams()["4"].toMap()["main"].toBool());
    QCOMPARE(p.m->cams()["4"].toMap()["label"].toString(), QStringLiteral("غير مستعملة"));
    // With channels 1 and 5 the next is 6.
    p.m->cameras = {{1, "x", true}, {5, "y", true}};
    p.m->addCamera();
    QCOMPARE(p.m->cameras.last().channel, 6);
    QCOMPARE(p.m->camKeys(), (QVariantList{1, 5, 6}));
}

void TestShopsSetup::steppers()
{
    Page p;
    QVERIFY(p.open());
    p.m->before = 60;
    QStringList seen;
    for (int d : {-1, -1, -1}) {
        p.m->stepBefore(d);
        seen << QString::number(p.m->before);
    }
    p.m->before = 600;
    p.m->stepBefore(1);
    seen << QString::number(p.m->before);
    p.m->after = 120;
    for (int d : {-1, -1, -1, -1}) {
        p.m->stepAfter(d);
        seen << QString::number(p.m->after);
    }
    p.m->after = 900;
    p.m->stepAfter(1);
    seen << QString::number(p.m->after);
    p.m->after = 45; // a stored remainder is kept
    p.m->stepAfter(1);
    seen << QString::number(p.m->after);
    p.m->after = 45;
    p.m->stepAfter(-1);
    seen << QString::number(p.m->after);
    p.m->before = 45;
    p.m->stepBefore(-1);
    p.m->stepBefore(-1);
    seen << QString::number(p.m->before);
    QCOMPARE(seen.join(','), QStringLiteral("30,0,0,600,90,60,30,30,900,75,30,0"));
}

void TestShopsSetup::texts()
{
    // Offsets: an unlisted current one appended with its label.
    Page p;
    QVERIFY(p.open());
    p.m->offset = 30;
    auto options = p.m->offsetOptions();
    QCOMPARE(options.size(), 6);
    QCOMPARE(options.last(), (std::pair<qint64, QString>{30, QStringLiteral("+30 دقيقة")}));
    p.m->offset = -60;
    QCOMPARE(p.m->offsetOptions().size(), 5);
    QCOMPARE(ShopsSetupModel::offsetLabel(-45), QStringLiteral("\u221245 دقيقة"));
    QCOMPARE(ShopsSetupModel::offsetLabel(-60), QStringLiteral("\u22121 ساعة"));

    // The clip estimate.
    const QList<std::tuple<qint64, qint64, QString, QString>> estimates{
        {60, 240, "480p", "5.7"}, {60, 240, "720p", "14.3"}, {0, 30, "480p", "0.6"}, {600, 900, "other", "28.6"}};
    for (const auto &[b, a, q, text] : estimates) {
        p.m->before = b, p.m->after = a, p.m->quality = q;
        QCOMPARE(p.m->clipEstimate(), text);
    }
    p.m->quality = "720p";
    QCOMPARE(p.m->clipLine()["color"].toString(), QStringLiteral("part"));
    QVERIFY(!Bidi::bare(p.m->clipLine()["text"].toString()).startsWith(QStringLiteral("موصى به")));
    p.m->quality = "480p";
    p.m->before = 60, p.m->after = 240;
    QCOMPARE(Bidi::bare(p.m->clipLine()["text"].toString()), QStringLiteral("موصى به · ≈ 5.7 MB لكل بيع"));

    // Lengths.
    const QList<std::pair<qint64, QString>> lengths{
        {0, "بلا"}, {45, "0:45 د"}, {60, "1 دقيقة"}, {90, "1:30 د"}, {120, "2 دقيقتان"}, {180, "3 دقائق"},
        {600, "10 دقائق"}, {660, "11 دقيقة"}, {605, "10:05 د"}};
    for (const auto &[s, text] : lengths)
        QCOMPARE(ShopsSetupModel::minutes(s), text);

    // Short errors, first rule first.
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> shorts{
        {std::nullopt, std::nullopt},
        {QStringLiteral("اسم المستخدم أو كلمة مرور جهاز التسجيل خاطئة"), QStringLiteral("كلمة مرور الجهاز خاطئة")},
        {QStringLiteral("جهاز التسجيل 1.2.3.4 لا يرد على المنفذ 554"), QStringLiteral("جهاز التسجيل لا يرد")},
        {QStringLiteral("ffmpeg missing"), QStringLiteral("قارئ الفيديو غير موجود")},
        {QStringLiteral("لا يوجد تسجيل للكاميرا الأساسية"), QStringLiteral("لا تسجيل للكاميرا الأساسية")},
        {QStringLiteral("FFMPEG"), std::nullopt},
        {QStringLiteral("خطأ آخر"), std::nullopt}};
    for (const auto &[t, out] : shorts)
        QCOMPARE(ShopsSetupModel::shortText(t), out);

    // The status line of a shop's recorder.
    const auto line = [](Obj o) { return ShopsSetupModel::dvrLine(J(o)); };
    using Line = std::pair<QString, QString>;
    QCOMPARE(line({{"dvrStatus", J("ok")}}), (Line{"الكاميرات متصلة", "ok"}));
    QCOMPARE(line({{"dvrStatus", J("offline")}, {"dvrError", J("الجهاز لا يرد")}}), (Line{"جهاز التسجيل لا يرد", "late"}));
    QCOMPARE(line({{"dvrStatus", J("offline")}, {"dvrError", J("غريب")}}), (Line{"جهاز التسجيل غير متصل", "late"}));
    QCOMPARE(line({{"dvrStatus", J("offline")}}), (Line{"جهاز التسجيل غير متصل", "late"}));
    QCOMPARE(line({{"dvrStatus", J("unknown")}}), (Line{"الكاميرات لم تُختبر", "idle"}));
    QCOMPARE(line({{"dvrStatus", J("online")}}), (Line{"لم يُضبط جهاز التسجيل", "muted"}));
    QCOMPARE(line({}), (Line{"لم يُضبط جهاز التسجيل", "muted"}));

    // Sizes: gigabytes from 2^30 with one decimal at most, else whole megabytes.
    QCOMPARE(ShopsSetupModel::sizeText(1073741824.0), QStringLiteral("1 GB"));
    QCOMPARE(ShopsSetupModel::sizeText(1073741823.0), QStringLiteral("1024 MB"));
    QCOMPARE(ShopsSetupModel::sizeText(0), QStringLiteral("0 MB"));
    QCOMPARE(ShopsSetupModel::sizeText(1.5 * 1073741824.0), QStringLiteral("1.5 GB"));

    // The recorder card follows the form's brand and the record's status.
    p.m->brand.clear();
    QCOMPARE(p.m->recorderCard()["title"].toString(), QStringLiteral("جهاز التسجيل غير مضبوط"));
    QCOMPARE(p.m->recorderCard()["subtitle"].toString(), QStringLiteral("اختر نوع الجهاز وعنوانه على شبكة المحل"));
    p.m->brand = "rtsp";
    QCOMPARE(Bidi::bare(p.m->recorderCard()["title"].toString()), QStringLiteral("جهاز التسجيل RTSP عام"));
    QCOMPARE(p.m->recorderCard()["pill"].toString(), QStringLiteral("لم يُختبر"));
    QVERIFY(p.m->recorderCard()["hasPassword"].toBool());
    p.m->host = " \t ";
    QVERIFY(!p.m->canTest());
    p.m->host = " x";
    QVERIFY(p.m->canTest());
}

// The storage figures: asked for on entering the cameras tab and at each refill while it is
// open; a spinner only while asked, the header alone after a failure; the 90 % rule on the
// unrounded share; the queue's titles and lines.
void TestShopsSetup::storage()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.s.server.count("GET", "api/videos/storage"), 0);
    QCOMPARE(p.m->storageCard()["state"].toString(), QStringLiteral("none"));
    int failing = 0;
    J record;
    p.s.server.on("GET", "api/videos/storage", [&](const fake::Request &) {
        if (failing)
            return fake::Reply::json(J(Obj{{"message", J("لا")}}), 500);
        return fake::Reply::json(record).delayed(100);
    });
    record = J(Obj{{"usedBytes", J(9000)}, {"quotaBytes", J(10000)},
                   {"queue", J(J::Array{J(Obj{{"id", J("q1")}, {"kind", J("Watch")}, {"status", J("Failed")},
                                              {"statusLabel", J("فشل")}, {"attempts", J(0)}, {"momentAt", J("x")},
                                              {"error", J("e")}})})}});
    p.m->setTab("cameras");
    QCOMPARE(p.m->storageCard()["state"].toString(), QStringLiteral("loading"));
    QTRY_COMPARE(p.m->storageCard()["state"].toString(), QStringLiteral("record"));
    QCOMPARE(p.s.server.requests("GET", "api/videos/storage").last().query.query(), QStringLiteral("shopId=a"));
    QVERIFY(p.m->storageCard()["full"].toBool());
    QCOMPARE(p.m->storageCard()["percentText"].toString(), QStringLiteral("90%"));
    const QVariantMap row = p.m->queueCard()["rows"].toList().first().toMap();
    QCOMPARE(Bidi::bare(row["title"].toString()), QStringLiteral("مقطع متابعة"));
    QCOMPARE(Bidi::bare(row["line"].toString()), QStringLiteral("فشل · —"));
    QCOMPARE(row["icon"].toString(), QStringLiteral("clock-alert"));
    QCOMPARE(p.m->queueCard()["count"].toString(), QStringLiteral("1"));

    record = J(Obj{{"usedBytes", J(8960)}, {"quotaBytes", J(10000)}});
    p.m->setSelection("s:c");
    QTRY_COMPARE(p.s.server.count("GET", "api/videos/storage"), 2);
    QTRY_VERIFY(!p.m->storageCard()["full"].toBool());
    QCOMPARE(p.m->storageCard()["percentText"].toString(), QStringLiteral("90%"));
    QCOMPARE(p.m->queueCard()["count"].toString(), QStringLiteral("0"));

    record = J(Obj{{"usedBytes", J(5)}});
    p.m->setSelection("s:b");
    QTRY_VERIFY(p.m->storageCard()["full"].toBool()); // no quota: one byte
    QCOMPARE(Bidi::bare(p.m->storageCard()["quota"].toString()), QStringLiteral("من 0 MB"));

    failing = 1;
    p.m->setSelection("s:a");
    QTRY_COMPARE(p.m->storageCard()["state"].toString(), QStringLiteral("none"));
    QCOMPARE(p.m->errorText(), QString());
    // Leaving the tab and coming back asks again; a warehouse asks nothing.
    p.m->setTab("location");
    p.m->setSelection("w:w1");
    const int asked = p.s.server.count("GET", "api/videos/storage");
    p.m->setTab("cameras");
    QTRY_COMPARE(p.s.server.count("GET", "api/videos/storage"), asked + 1); // its shop's
}

void TestShopsSetup::checkReport_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("stored");      // the shop's "dvrHasPassword"
    QTest::addColumn<QString>("savedBrand");
    QTest::addColumn<QString>("tested");   // the password the check got
    QTest::addColumn<bool>("report");
    QTest::newRow("saved settings") << "dahua" << " 10.0.0.5 " << "" << true << "dahua" << "s3cret" << true;
    QTest::newRow("typed password") << "dahua" << "10.0.0.5" << "s3cret" << true << "dahua" << "s3cret" << false;
    // The stored password never goes to an address, user or make other than the saved ones.
    QTest::newRow("other address") << "dahua" << "10.0.0.66" << "" << true << "dahua" << "" << false;
    QTest::newRow("other make") << "hikvision" << "10.0.0.5" << "" << true << "dahua" << "" << false;
    QTest::newRow("no stored password") << "dahua" << "10.0.0.5" << "" << false << "dahua" << "" << true;
    QTest::newRow("saved without make, hikvision") << "hikvision" << "10.0.0.5" << "" << true << "" << "s3cret" << true;
    QTest::newRow("saved without make, none") << "" << "10.0.0.5" << "" << true << "" << "" << false;
}

// Which password is tested, and when the outcome is reported and the list reloaded.
void TestShopsSetup::checkReport()
{
    QFETCH(QString, brand);
    QFETCH(QString, host);
    QFETCH(QString, password);
    QFETCH(bool, stored);
    QFETCH(QString, savedBrand);
    QFETCH(QString, tested);
    QFETCH(bool, report);
    Page p;
    Obj a = p.list[0].rawObj();
    a.insert("dvrHasPassword", J(stored));
    if (savedBrand.isEmpty())
        a.remove("dvrBrand");
    a.insert("dvrTimeOffsetMinutes", J(60)); // the offset is not compared
    p.list[0] = J(a);
    QVERIFY(p.open());
    Canned::reset(false);
    p.m->brand = brand;
    p.m->host = host;
    p.m->password = password;
    p.m->offset = 0;
    p.m->testConnection();
    QTRY_VERIFY(!p.m->checking());
    QCOMPARE(Canned::asked.size(), 1);
    const DvrConfig cfg = Canned::asked.first().first;
    QCOMPARE(cfg.password, tested);
    QCOMPARE(cfg.host, PageModel::trimBlanks(host));
    QCOMPARE(cfg.port, 8554);
    QCOMPARE(p.s.server.count("GET", "api/videos/dvr"), tested.isEmpty() || !password.isEmpty() ? 0 : 1);
    QCOMPARE(p.s.server.count("POST", "api/videos/ping"), report ? 1 : 0);
    QCOMPARE(p.s.server.count("GET", "api/setup/shops"), report ? 2 : 1);
    if (report) {
        const auto ping = p.s.server.requests("POST", "api/videos/ping").first();
        QCOMPARE(ping.query.query(), QStringLiteral("shopId=a"));
        QCOMPARE(ping.body, QByteArray(R"({"ok":false,"error":"جهاز التسجيل 10.0.0.5 لا يرد على المنفذ 8554"})"));
    }
    QVERIFY(p.m->check().has_value());
    QCOMPARE(p.m->errorText(), QString());
}

// The camera tested, the card's texts, the still loaded and removed, a suggested offset, the
// clocks in recorder time whatever the computer's zone.
void TestShopsSetup::checkResult()
{
    Page p;
    QVERIFY(p.open("s:c")); // main camera 2 is off: the first row, 4, is tested
    QTemporaryDir dir;
    const QString jpg = dir.filePath("still.jpg");
    QImage still(64, 36, QImage::Format_RGB32);
    still.fill(Qt::darkGreen);
    QVERIFY(still.save(jpg, "JPEG"));
    Canned::reset(true);
    Canned::result.steps[3].state = "warn";
    Canned::result.snapshotPath = jpg;
    Canned::result.suggestedOffset = -60;
    Canned::result.recorderClock = QDateTime::fromString(QStringLiteral("2026-03-05T08:06:59Z"), Qt::ISODate);
    for (const QByteArray zone : {"Africa/Algiers", "Asia/Tokyo"}) {
        Zone z(zone);
        Canned::asked.clear();
        p.m->testConnection();
        QTRY_VERIFY(!p.m->checking());
        QCOMPARE(Canned::asked.first().second, 4);
        const QVariantMap card = p.m->checkCard();
        QCOMPARE(card["badgeText"].toString(), QStringLiteral("يحتاج انتباه"));
        QCOMPARE(Bidi::bare(card["pcClock"].toString()), QStringLiteral("09:07:09"));
        QCOMPARE(Bidi::bare(card["recorderClock"].toString()), QStringLiteral("09:06:59"));
        QCOMPARE(Bidi::bare(card["line"].toString()), QStringLiteral("من هذا الكمبيوتر · اليوم 09:07:09 · استغرق 13 ثانية"));
        QCOMPARE(Bidi::bare(card["label"].toString()), QStringLiteral("CH 4 · المعرض"));
        QVERIFY(card["picture"].toString().startsWith(QStringLiteral("data:image/jpeg;base64,")));
        QVERIFY(!QFile::exists(jpg)); // the still is not left behind
        QVERIFY(still.save(jpg, "JPEG"));
    }
    QCOMPARE(p.m->offset, -60);
    QCOMPARE(p.m->toastText(), QStringLiteral("اخترنا «\u22121 ساعة» في فرق توقيت الجهاز. اضغط «حفظ إعدادات الكاميرات» لاعتماده."));
    // Not reported: "c" has no saved brand and the form none either.
    QCOMPARE(p.s.server.count("POST", "api/videos/ping"), 0);

    // No rows: channel 1; a failed check's badge; a still that does not load gives none.
    QFile junk(jpg);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    Canned::reset(false);
    Canned::result.snapshotPath = jpg;
    p.m->setSelection("s:b");
    QVERIFY(!p.m->check()); // another shop's result is dropped
    p.m->host = "10.0.0.1";
    p.m->testConnection();
    QTRY_VERIFY(!p.m->checking());
    QCOMPARE(Canned::asked.first().second, 1);
    QCOMPARE(p.m->checkCard()["badgeText"].toString(), QStringLiteral("فشل"));
    QCOMPARE(p.m->checkCard()["picture"].toString(), QString());
    QCOMPARE(Bidi::bare(p.m->checkCard()["label"].toString()), QStringLiteral("CH 1"));
    QCOMPARE(Bidi::bare(p.m->checkCard()["recorderClock"].toString()), QStringLiteral("—"));
    QCOMPARE(p.m->checkCard()["steps"].toList().last().toMap()["text"].toString(), QStringLiteral("لم يُفحص (توقف الاختبار قبله)"));
    QVERIFY(!QFile::exists(jpg));
}

// A test starts once: busy from the click; nothing for a warehouse; no address, no check and
// the last result kept.
void TestShopsSetup::checkGuards()
{
    Page p;
    QVERIFY(p.open());
    Canned::reset(true);
    Canned::hold = true;
    p.m->testConnection();
    p.m->testConnection();
    QTRY_COMPARE(Canned::asked.size(), 1);
    Canned::release = true;
    QTRY_VERIFY(!p.m->checking());
    QCOMPARE(Canned::asked.size(), 1);
    QVERIFY(p.m->check());

    p.m->host = " \t";
    p.m->testConnection();
    QTRY_VERIFY(!p.m->checking());
    QCOMPARE(p.m->errorText(), QStringLiteral("اكتب عنوان جهاز التسجيل أولاً."));
    QVERIFY(p.m->check()); // the last result stays
    QCOMPARE(Canned::asked.size(), 1);

    p.m->setSelection("w:w1");
    p.m->testConnection();
    QVERIFY(!p.m->checking());
    QCOMPARE(Canned::asked.size(), 1);
}

// A result that arrives after another shop was chosen is set aside; its report still goes for
// the shop tested.
void TestShopsSetup::lateResult()
{
    Page p;
    QVERIFY(p.open());
    Canned::reset(true);
    Canned::result.suggestedOffset = 60;
    Canned::hold = true;
    p.m->testConnection();
    QTRY_COMPARE(Canned::asked.size(), 1);
    p.m->setSelection("s:c");
    const qint64 offset = p.m->offset;
    Canned::release = true;
    QTRY_VERIFY(!p.m->checking());
    QVERIFY(!p.m->check());
    QCOMPARE(p.m->offset, offset);
    QCOMPARE(p.m->toastText(), QString());
    QTRY_COMPARE(p.s.server.count("POST", "api/videos/ping"), 1);
    QCOMPARE(p.s.server.requests("POST", "api/videos/ping").first().query.query(), QStringLiteral("shopId=a"));
}

// The local run's check: the sample server's first shop, its saved recorder (the local RTSP
// source, its clock page the sample server's), through the real engine; the outcome reported and
// the shop's status reloaded.
void TestShopsSetup::realCheck()
{
    if (!RtspSource::available())
        QSKIP("ffmpeg or the Debian python is missing (scripts/setup installs them)");
    SampleServer server;
    QCOMPARE(server.loadError(), QString());
    RtspSource source;
    QVERIFY2(source.serve(server), source.said.constData());
    const auto state = SampleVideos::of(server);
    QVERIFY(server.listen());
    const int clockPort = RecorderPull::clockPort;
    RecorderPull::clockPort = server.port();
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    const auto m = PageModel::make<ShopsSetupModel>(h.shell());
    const QString shop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");
    QTRY_COMPARE(m->selection(), QStringLiteral("s:") + shop);
    state->shops.remove(shop);
    m->testConnection();
    QVERIFY(QTest::qWaitFor([&] { return !m->checking(); }, 120'000));
    RecorderPull::clockPort = clockPort;
    QCOMPARE(m->errorText(), QString());
    QVERIFY(m->check());
    QStringList states;
    for (const auto &s : m->check()->r.steps)
        states << s.state;
    QCOMPARE(states, (QStringList{"ok", "ok", "ok", "ok"}));
    QCOMPARE(m->check()->channel, 2);
    QVERIFY(!m->check()->snapshot.isEmpty());
    QVERIFY(m->check()->r.recorderClock.has_value());
    QCOMPARE(state->shops.value(shop)["dvrStatus"].str(), QStringLiteral("ok"));
    QTRY_COMPARE(m->shop().value()["dvrStatus"].str(), QStringLiteral("ok"));
}

QTEST_MAIN(TestShopsSetup)
#include "tst_shopssetup.moc"
