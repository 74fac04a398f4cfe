// The camera test page's model over HTTP: the places of each kind and the office test, the
// cameras of the recorder source, the typed recorder, the time windows and channels, the summary
// texts and time helpers under a pinned clock in two zones, the result rows' steps, and the
// reloads of the result list.
#include "../app/Harness.h"
#include "Await.h"
#include "PlanFfmpeg.h"
#include "CamTestModel.h"
#include "Clock.h"
#include "CustomerSeams.h"
#include "SampleServer.h"
#include "RecorderPull.h"
#include "SampleVideos.h"
#include "RtspSource.h"
#include "TestZone.h"

#include "Recorder.h"
#include "Write.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

using Obj = J::Object;

// Parses ISO text and stamps the result as UTC. setTimeSpec keeps the clock digits and replaces
// the zone without converting, so "2026-03-10T09:00:00" with or without its Z means 09:00 UTC. A
// text with another offset would lose that offset, so pass UTC times here.
QDateTime utc(const char *text)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    at.setTimeSpec(Qt::UTC);
    return at;
}

// The enabled flag is passed in whole rather than as a bool, so that a row can carry true, the
// number 1 or a text such as "0", the forms the model has to tell apart.
J cam(qint64 channel, const char *name, const J &enabled)
{
    return J(Obj{{"channel", J(channel)}, {"name", J(name)}, {"enabled", enabled}});
}

J place(const char *id, const char *name)
{
    return J(Obj{{"id", J(id)}, {"name", J(name)}});
}

// Four shops: one without a recorder, one with, the head office, one whose host is only spaces
// and whose cameras are all off; warehouses with a name like their shop's (also decomposed),
// without a name, or not an array.
J::Array shops(bool withOffice = true)
{
    // The order here differs from the order on the page on purpose: places() expects d, b, a from
    // it. simulatedPrint() changes shop b by its index 1, so a shop put in before it would break
    // that test.
    J::Array out{
        J(Obj{{"id", J("a")}, {"name", J("الشاطئ")}, {"warehouses", J("none")},
              {"cameras", J(J::Array{cam(1, "x", J(true))})}}),
        J(Obj{{"id", J("b")}, {"name", J("باب الوادي")}, {"dvrHost", J("10.0.0.5")}, {"dvrPort", J(554)},
              {"mainCameraChannel", J(0)},
              {"cameras", J(J::Array{cam(1, "المدخل", J(true)), cam(2, "الصندوق", J(1)), cam(3, "معطلة", J(false)),
                                     cam(5, "نص", J("0")), J(Obj{{"channel", J(6)}, {"name", J("بلا علامة")}})})},
              {"warehouses", J(J::Array{place("w1", "مخزن ب"), place("w2", "باب الوادي"), place("w3", "")})}}),
        J(Obj{{"id", J("d")}, {"name", J("أريانة")}, {"dvrHost", J("  ")}, {"dvrBrand", J("dahua")},
              {"cameras", J(J::Array{cam(1, "x", J(false))})},
              {"warehouses", J(J::Array{place("w5", "مخزن د"), place("w6", "ا\u0654ريانة")})}}),
    };
    // The office goes last so that the indexes of the other shops stay the same with and without
    // it. Without it the model has no place to offer as an office, which is the case of the "no
    // office, switched" row.
    if (withOffice)
        out.append(J(Obj{{"id", J("c")}, {"name", J("المقر الرئيسي")}, {"dvrHost", J("10.0.0.9")},
                         {"mainCameraChannel", J(3)},
                         {"cameras", J(J::Array{cam(2, "الاستقبال", J(true)), cam(3, "المكتب", J("1"))})},
                         {"warehouses", J(J::Array{place("w4", "مخزن المقر")})}}));
    return out;
}

// "1+,2-": the cameras with their ticks.
QString camsText(const QList<CamTestModel::Cam> &cams)
{
    // Keeps the model's order and joins with commas, so one comparison checks the channels, their
    // order and their ticks together. An empty list gives an empty text.
    QStringList out;
    for (const auto &c : cams)
        out << QString::number(c.channel) + (c.on ? "+" : "-");
    return out.join(',');
}

// A signed-in session, a fake server and the model under test. The routes capture this object and
// read its reply fields when a request is handled, so a test changes an answer by assigning a
// field, before or after open(). The object must stay where it is once open() has run. The model
// is declared after the session, so this handle on it is released first.
struct Page
{
    Signed s;
    std::shared_ptr<CamTestModel> m;
    J shopsReply = J(shops());
    J testsReply = J(J::Array{});
    int testsDelayMs = 0;
    // Makes the storage request answer 500, which leaves the model without figures. open() takes
    // it into account, since it could not otherwise wait for figures that do not come.
    bool storageFails = false;

    // The user to sign in with. It is read once, at the start of open(), so a test that needs
    // another user assigns it before that, as the seller in reloadLoopStopsOnAnotherPage() does.
    J who = user({"shops.setup"});

    // Starts the session, sets the routes and then makes the model, in that order, because the
    // model sends its first requests when it is made and needs the routes to answer them. Returns
    // false on a failed start or after five seconds without the expected load, so callers wrap it
    // in QVERIFY.
    bool open(std::optional<QString> shop = std::nullopt)
    {
        if (!s.start(who))
            return false;
        s.server.on("GET", "api/setup/shops", [this](const fake::Request &) { return fake::Reply::json(shopsReply); });
        s.server.on("GET", "api/videos/test",
                    [this](const fake::Request &) { return fake::Reply::json(testsReply).delayed(testsDelayMs); });
        s.server.on("GET", "api/videos/storage", [this](const fake::Request &) {
            if (storageFails)
                return fake::Reply::json(J(Obj{{"message", J("لا")}}), 500);
            // 5 * 1048576 bytes is exactly 5 MB, the figure reloads() looks for next to the count
            // of 3.
            return fake::Reply::json(J(Obj{{"testClips", J(3)}, {"testBytes", J(5 * 1048576)}}));
        });
        m = PageModel::make<CamTestModel>(s.shell(), shop);
        // Seeing the request is not enough, as its reply is still on the way; the second wait is
        // for the parsed figures. When storage is set to fail, that second wait ends at once and
        // the failed reply may still be under way.
        return QTest::qWaitFor([&] { return s.server.count("GET", "api/videos/storage") == 1; }, 5000)
               && QTest::qWaitFor([&] { return m->storage().has_value() || storageFails; }, 5000);
    }
};




// The page against a fake server that makes test jobs, takes uploads and failure reports, and
// lists whatever the test puts in `listed`.
struct Runs : Page
{
    // By default an answer with an empty job list and no recorder settings. The empty array
    // matters: a reply without "jobs" is treated as no answer at all, as runMadeOnce() shows.
    J runReply = J(Obj{{"jobs", J(J::Array{})}});
    int runDelayMs = 0;
    QTcpServer recorder; // answers connections as a recorder's RTSP port does
    // Held here because the function given to Recorder::findFfmpeg reads the path through this
    // object whenever it is called. cleanup() clears that function, so nothing calls it after the
    // test's Runs is gone.
    std::unique_ptr<PlanFfmpeg> ff;

    // Adds to open() the routes of a run. The default shop b has a saved recorder, so a run can
    // start with no more typing. Tests that want the typed recorder pass "a", whose shop has none,
    // or turn the saved one off.
    bool openRuns(std::optional<QString> shop = QStringLiteral("b"))
    {
        // Listening on the loopback address with a port picked by the system lets tests run side
        // by side. It must happen before a reply is built, since dvr() puts this port in the
        // settings.
        if (!recorder.isListening() && !recorder.listen(QHostAddress::LocalHost))
            return false;
        if (!open(shop))
            return false;
        s.server.on("POST", "api/videos/test",
                    [this](const fake::Request &) { return fake::Reply::json(runReply).delayed(runDelayMs); });
        s.server.on("GET", "api/videos/dvr", [this](const fake::Request &) { return fake::Reply::json(dvr()); });
        s.server.on("DELETE", "api/videos/test", fake::Reply::json(J(Obj{})));
        // Uploads, failure reports and the delete of one clip have no route of their own and are
        // answered here with a plain success. The tests read them back from the request log with
        // sent().
        s.server.fallback([](const fake::Request &) { return fake::Reply::json(J(Obj{{"ok", J(true)}})); });
        return true;
    }
    // The recorder settings as the server hands them out, pointing at the local listener. The
    // password holds an "@", a reserved character in a URL. The tests search for the part before
    // it, which reads the same whether the URL was percent-encoded or not.
    J dvr() const
    {
        return J(Obj{{"brand", J("hikvision")}, {"host", J("127.0.0.1")}, {"port", J(qint64(recorder.serverPort()))},
                     {"user", J("admin")}, {"password", J("s3cr@t")}});
    }
    // Replaces the program the recorder code would start with one that follows the plan. An entry
    // "ok N" yields a clip of N bytes, as the upload size in pulls() confirms, and one entry is
    // enough for the two jobs there. Call it again to change the plan; the function reads the
    // newest path.
    void planFfmpeg(const QStringList &plan)
    {
        ff = std::make_unique<PlanFfmpeg>(plan);
        Recorder::findFfmpeg = [this] { return std::optional<QString>(ff->path); };
    }
    // The requests to paths under "api/videos/" ending in `tail`, in order.
    QList<fake::Request> sent(const QByteArray &method, const QString &tail) const
    {
        // Filters the server's log, so the result keeps the order of arrival. The tail may be a
        // whole path, "api/videos/r1/file", for one clip, or empty, which matches everything under
        // the prefix for that method.
        QList<fake::Request> out;
        for (const fake::Request &r : s.server.log()) {
            if (r.method == method && r.path.startsWith(QLatin1String("api/videos/")) && r.path.endsWith(tail))
                out.append(r);
        }
        return out;
    }
    // Waits for both flags, since a retry or a delete is busy without a run. The condition is
    // tried at once, so it works only because startRun() raises running() before it returns; if
    // that came later, idle() could pass before the run had begun. After 20 seconds it gives
    // false.
    bool idle() { return QTest::qWaitFor([&] { return !m->isBusy() && !m->running(); }, 20000); }
};

// A job as the server lists it. The default window is 2 minutes 5 seconds, 125 seconds, which is
// where the "2:05" and the half-way progress in pullingMeta() come from.
J job(const char *id, const char *start = "2026-03-10T09:00:00Z", const char *end = "2026-03-10T09:02:05Z")
{
    return J(Obj{{"id", J(id)}, {"startAt", J(start)}, {"endAt", J(end)}, {"channel", J(2)}, {"audio", J(true)},
                 {"quality", J("480p")}, {"shopId", J("b")}});
}

} // namespace

// QTest runs the slots in the order they are declared and calls a test once for each row that the
// slot of the same name ending in _data provides. The tests share no page: each builds its own
// model. What they do share is program-wide, namely the Recorder hooks and timing and the model's
// poll interval, and cleanup() puts those back.
class TestCamTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void places_data();
    void places();
    void typedRecorder_data();
    void typedRecorder();
    void channels_data();
    void channels();
    void windowsAndTimes_data();
    void windowsAndTimes();
    void timeTexts_data();
    void timeTexts();
    void summaryTexts();
    void rowState_data();
    void rowState();
    void reloads();
    void sampleShops();
    // QTest knows this slot by its name and calls it after each test function, once per data row,
    // also when a check has failed and the test returned early.
    void cleanup();
    void runBody();
    void runRefused_data();
    void runRefused();
    void doubleClickPostsOneRun();
    void runMadeOnce();
    void correctedRunAfterALostReply_data();
    void correctedRunAfterALostReply();
    void savedRecorderWithoutDvr();
    void pulls_data();
    void pulls();
    void pullingMeta();
    void retryBranches_data();
    void retryBranches();
    void retryDuringRunKeepsRunning();
    void simulatedPrint();
    void reloadLoopStopsOnAnotherPage();
    void deletes();
    void wholeRunThroughFfmpeg();
    void customerAndInvoice();
};

void TestCamTest::places_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("office");     // the head office is among the shops
    QTest::addColumn<QString>("kind");    // set after loading
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("placeKind");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("cams");
    QTest::addColumn<QString>("savedText");

    const QStringList shopList{"d", "b", "a"};
    // The four default cameras with the first ticked. They appear where no usable camera list
    // exists: the typed recorder, a shop without a recorder, a warehouse, and shop d, whose one
    // camera is off.
    const QString four = "1+,2-,3-,4-";
    const QString none = "لم يُضبط جهاز تسجيل لهذا المكان";
    // A host of only spaces is a recorder; sorted ahead of a shop without, then by code points.
    QTest::newRow("no start shop") << "" << true << "" << true << "shop" << shopList << "d" << four
                                   << "Dahua ·   :0 · كاميرا واحدة";
    // An id that matches no shop is treated like no id: the first place of the sorted list is
    // chosen and no error is shown.
    QTest::newRow("unknown start shop") << "zz" << true << "" << true << "shop" << shopList << "d" << four
                                        << "Dahua ·   :0 · كاميرا واحدة";
    // Main channel 0 counts as 1; enabled by true, a number or a numeric text.
    QTest::newRow("shop with recorder") << "b" << true << "" << true << "shop" << shopList << "b" << "1+,2-"
                                        << "Hikvision · 10.0.0.5:554 · 5\u00A0كاميرات";
    // Turning the saved recorder off swaps the cameras for the default four but leaves the saved
    // text alone, since that describes the shop and not the choice made on the form.
    QTest::newRow("typed recorder") << "b" << true << "" << false << "shop" << shopList << "b" << four
                                    << "Hikvision · 10.0.0.5:554 · 5\u00A0كاميرات";
    QTest::newRow("shop without recorder") << "a" << true << "" << true << "shop" << shopList << "a" << four << none;
    // The tick follows the main channel, here 3, and not the first camera in the list. Camera 3 is
    // kept because its flag is the text "1".
    QTest::newRow("office") << "c" << true << "" << true << "office" << QStringList{"c"} << "c" << "2-,3+"
                            << "Hikvision · 10.0.0.9:0 · كاميرتان";
    // No office: every shop is offered, and switching keeps the chosen one.
    QTest::newRow("no office, switched") << "b" << false << "office" << true << "office" << shopList << "b" << "1+,2-"
                                         << "Hikvision · 10.0.0.5:554 · 5\u00A0كاميرات";
    // w2 bears its shop's own name, w3 has no name, and w6 is its shop's name written with a
    // separate hamza, so the three are left out; names must be compared after normalising. The
    // rest follow the order of the shops in the reply, b, d, c. Sorted by code points, w4 would
    // come first.
    QTest::newRow("warehouses") << "b" << true << "warehouse" << true << "warehouse"
                                << QStringList{"w1", "w5", "w4"} << "w1" << four << "المخازن ليس لها جهاز تسجيل محفوظ";
}

void TestCamTest::places()
{
    QFETCH(QString, start);
    QFETCH(bool, office);
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    Page p;
    p.shopsReply = J(shops(office));
    QVERIFY(p.open(start.isEmpty() ? std::nullopt : std::optional<QString>(start)));
    // The spy starts after the page has loaded, so the camera lists built during loading are not
    // counted.
    QSignalSpy cams(p.m.get(), &CamTestModel::camerasChanged);
    if (!kind.isEmpty())
        p.m->setPlaceKind(kind);
    // Setting the saved recorder to the value it already has must not signal. For "typed recorder"
    // the sum is 0 + 1, for "warehouses" 1 + 0, and for a row that changes nothing it is 0.
    p.m->setSavedRecorder(saved);
    QCOMPARE(cams.count(), int(!kind.isEmpty()) + int(!saved)); // rebuilt once per change

    QTEST(p.m->placeKind(), "placeKind");
    QStringList ids;
    for (const auto &pl : p.m->places()) {
        ids << pl.id;
        // Shops offered in place of an absent office carry the kind "office", so the kind sent
        // with a run agrees with the one chosen on the page.
        QCOMPARE(pl.kind, p.m->placeKind());
    }
    QTEST(ids, "ids");
    QTEST(p.m->placeId(), "chosen");
    QTEST(camsText(p.m->cameras()), "cams");
    QTEST(p.m->savedText(), "savedText");
    // Whether the saved recorder can be used depends on the place and not on the switch: it stays
    // true in the "typed recorder" row. Shop d counts as having one, because a host of two spaces
    // is not an empty host here.
    QCOMPARE(p.m->canUseSaved(), kind != "warehouse" && start != "a");
}

void TestCamTest::typedRecorder_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<qint64>("expected"); // -1: no recorder
    // The host is trimmed before it is tested, so spaces and tabs count as nothing typed, and a
    // valid port does not make up for it.
    QTest::newRow("spaces only") << " \t " << "554" << qint64(-1);
    QTest::newRow("number") << " 10.0.0.7 " << "8554" << qint64(8554);
    // The port is read as a number with an optional sign, so "+80" is 80. A text that cannot be
    // read, or an empty one, falls back to 554 without an error.
    QTest::newRow("signed") << "h" << "+80" << qint64(80);
    QTest::newRow("letters") << "h" << "abc" << qint64(554);
    QTest::newRow("empty") << "h" << "" << qint64(554);
    // Unlike the host, the port is not trimmed: a leading space makes it unreadable and the
    // default 554 is used.
    QTest::newRow("space first") << "h" << " 80" << qint64(554);
}

void TestCamTest::typedRecorder()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(qint64, expected);
    // No shell and no shop are needed here, since typed() works from the form's fields alone. The
    // same holds for the other tests that build the model this way.
    CamTestModel m(nullptr, std::nullopt);
    m.host = host;
    m.port = port;
    m.user = " admin\t";
    // Spaces can be part of a password, so it must reach the recorder exactly as typed, while the
    // user name next to it is trimmed.
    m.password = " p ";
    m.offset = -60;
    const auto cfg = m.typed();
    // The sign of the expected port stands for the whole outcome: a negative one means that no
    // settings are returned and the error text is set.
    QCOMPARE(cfg.has_value(), expected >= 0);
    if (!cfg) {
        QCOMPARE(m.errorText(), QStringLiteral("اكتب عنوان جهاز التسجيل للتجربة."));
        return;
    }
    QCOMPARE(cfg->host, host.trimmed());
    QCOMPARE(cfg->port, expected);
    QCOMPARE(cfg->user, QStringLiteral("admin"));
    QCOMPARE(cfg->password, QStringLiteral(" p "));
    QCOMPARE(cfg->timeOffsetMinutes, qint64(-60));
    QVERIFY(!m.hasError());
}

void TestCamTest::channels_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cams"); // empty: refused
    // The list that fillCameras() makes. The accepted rows add their channel at its end.
    const QString start = "1+,2-,3-,4-";
    QTest::newRow("between spaces") << " 33 " << start + ",33+";
    QTest::newRow("plus") << "+33" << start + ",33+";
    QTest::newRow("leading zero") << "033" << start + ",33+";
    // The highest channel taken; 129 among the refused texts is the first one above the range, and
    // 0 the first below it.
    QTest::newRow("128") << "128" << start + ",128+";
    // A channel already in the list is not added twice, and its tick stays as it was: 2 remains
    // unticked although the user has just typed it.
    QTest::newRow("listed, tick kept") << "2" << start;
    // Beside numbers out of range these cover a trailing letter, a decimal form, an Arabic-Indic
    // digit and blank text. The empty expected list in the second column marks a refusal.
    for (const char *bad : {"0", "129", "-5", "5a", "5.0", "٥", "  ", ""})
        QTest::newRow(qPrintable(QStringLiteral("refused ") + bad)) << QString::fromUtf8(bad) << QString();
}

void TestCamTest::channels()
{
    QFETCH(QString, typed);
    QFETCH(QString, cams);
    CamTestModel m(nullptr, std::nullopt);
    m.fillCameras();
    m.otherChannel = typed;
    m.addChannel();
    if (cams.isEmpty()) {
        QCOMPARE(m.errorText(), QStringLiteral("اكتب رقم القناة، مثل 5 أو 33."));
        // The typed text stays in the field after a refusal so that it can be corrected, and the
        // list is untouched. After success the field is emptied, also when the channel was listed
        // already.
        QCOMPARE(m.otherChannel, typed);
        QCOMPARE(camsText(m.cameras()), QStringLiteral("1+,2-,3-,4-"));
        return;
    }
    QVERIFY(!m.hasError());
    QCOMPARE(m.otherChannel, QString());
    QCOMPARE(camsText(m.cameras()), cams);
    // A channel added by hand has no stored name, so it gets one made from its number. The check
    // is skipped for the row in which nothing was added, as the last camera there is one of the
    // default four.
    if (cams != QStringLiteral("1+,2-,3-,4-"))
        QCOMPARE(m.cameras().last().name, QStringLiteral("القناة ") + QString::number(m.cameras().last().channel));
    // Toggling a channel that is not in the list must change nothing, and in particular must not
    // add it.
    m.toggleCam(99);
    QCOMPARE(camsText(m.cameras()), cams);
    m.toggleCam(1);
    QCOMPARE(m.cameras().first().on, false);
}

// Windows made from a pinned clock, in recorder time whatever the computer's zone.
void TestCamTest::windowsAndTimes_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("back");
    QTest::addColumn<QString>("day");      // recorder date of the window's day
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("length");
    // The same expected texts are used under UTC+1 and UTC+9. A conversion that went through the
    // computer's zone would pass in the first and be eight hours off in the second.
    for (const QByteArray &zone : {QByteArray("Africa/Algiers"), QByteArray("Asia/Tokyo")}) {
        // Returns the row with its zone already filled in, so that the values streamed after the
        // call begin with the second column.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(name + (" " + zone))) << zone;
        };
        // 09:00 UTC is 10:00 recorder time. 720 seconds back gives 09:48, and the window made is
        // two minutes long, so it ends at 09:50.
        row("first window") << utc("2026-03-10T09:00:00Z") << qint64(720) << "2026-03-10" << "09:48" << "09:50"
                            << "دقيقتان";
        // 00:01 recorder time: the window starts the day before and its end is not after its start.
        row("last two minutes at 00:01") << utc("2026-03-09T23:01:00Z") << qint64(120) << "2026-03-09" << "23:59"
                                         << "00:01" << "وقت غير صحيح";
        // 23:05 UTC on the 9th is 00:05 on the 10th at the recorder. Ten minutes back is 23:55 on
        // the 9th, so the window's day must come from its start and not from the present moment.
        // It ends at 23:57, before midnight, and so stays valid.
        row("add time at 00:05") << utc("2026-03-09T23:05:00Z") << qint64(600) << "2026-03-09" << "23:55" << "23:57"
                                 << "دقيقتان";
    }
}

void TestCamTest::windowsAndTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(qint64, back);
    QFETCH(QString, day);
    Zone z(zone);
    // The clock is pinned and the zone set before the model is made, because its constructor
    // already adds the first window from the current time.
    Clock::Pin pin(now);
    CamTestModel m(nullptr, std::nullopt);
    QCOMPARE(m.times().size(), 1);
    m.addTime(back);
    QCOMPARE(m.times().size(), 2);
    const auto row = m.times().last();
    // A window's day is stored as the moment of midnight in recorder time, one hour ahead of UTC.
    // Reading it back at that offset has to give 00:00 whatever the computer's zone is.
    QCOMPARE(row.day.toTimeZone(QTimeZone(3600)).toString("yyyy-MM-dd HH:mm"), day + " 00:00");
    QTEST(row.from, "from");
    QTEST(row.to, "to");
    QTEST(CamTestModel::duration(row), "length");

    // Editing through the row's id; a removed row reads empty and takes no writes.
    m.setTimeText(row.id, CamTestModel::Field::From, "7:5");
    QCOMPARE(m.timeText(row.id, CamTestModel::Field::From), QStringLiteral("7:5"));
    const QDateTime other = row.day.addDays(-3);
    m.setDay(row.id, other);
    QCOMPARE(m.dayOf(row.id), other);
    m.removeTime(row.id);
    // The last remaining window can be removed too, which leaves an empty list; startRun() is then
    // what refuses the form.
    m.removeTime(m.times().first().id);
    QVERIFY(m.times().isEmpty());
    m.setTimeText(row.id, CamTestModel::Field::To, "10:00");
    QCOMPARE(m.timeText(row.id, CamTestModel::Field::To), QString());
    // For an id that is gone, dayOf() falls back to the clock's present moment, so a caller still
    // gets a valid date.
    QCOMPARE(m.dayOf(row.id), now);
}

void TestCamTest::timeTexts_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char *zone : {"Africa/Algiers", "Asia/Tokyo"})
        QTest::newRow(zone) << QByteArray(zone);
}

void TestCamTest::timeTexts()
{
    QFETCH(QByteArray, zone);
    Zone z(zone);
    // 00:30 recorder time on 1 March: still 28 February in UTC.
    Clock::Pin pin(utc("2026-02-28T23:30:00Z"));

    // Minutes since midnight: 9:05 is 9 * 60 + 5 = 545 and 23:59 is 1439, the highest. Minutes
    // need two digits, hours do not. Empty parts between colons are skipped, which is why "12::30"
    // gives 750, while three filled parts are refused.
    const QList<std::pair<QString, std::optional<int>>> parsed{
        {"9:05", 545}, {" 09:05\t", 545}, {"9:5", std::nullopt}, {"23:59", 1439}, {"24:00", std::nullopt},
        {"12:60", std::nullopt}, {"1230", std::nullopt}, {"12:30:00", std::nullopt}, {"12::30", 750},
        {"١٢:٣٠", std::nullopt}, {"", std::nullopt}};
    for (const auto &[text, minutes] : parsed)
        QVERIFY2(CamTestModel::parse(text) == minutes, qPrintable(text));

    // The length comes from the two texts alone, so an empty id and date will do.
    const auto length = [](const char *from, const char *to) {
        return CamTestModel::duration(CamTestModel::TimeRow{QUuid(), QDateTime(), from, to});
    };
    // One and two have their own words without a number, 3 to 10 take the plural, and from 11 the
    // noun is singular again. The tests stand on both sides of the step from 10 to 11.
    QCOMPARE(length("10:00", "10:01"), QStringLiteral("دقيقة"));
    QCOMPARE(length("10:00", "10:02"), QStringLiteral("دقيقتان"));
    QCOMPARE(length("10:00", "10:10"), QStringLiteral("10 دقائق"));
    QCOMPARE(length("10:00", "10:11"), QStringLiteral("11 دقيقة"));
    QCOMPARE(length("10:00", "10:00"), QStringLiteral("وقت غير صحيح"));
    QCOMPARE(length("10:00", "09:00"), QStringLiteral("وقت غير صحيح"));

    const auto days = CamTestModel::days();
    // Fourteen days counting back from today at the recorder, 1 March: index 2 is 27 February and
    // index 13 is 16 February. Counting from the UTC date would shift the list by a day.
    QCOMPARE(days.size(), 14);
    QCOMPARE(days[0].second, QStringLiteral("اليوم"));
    QCOMPARE(days[1].second, QStringLiteral("أمس"));
    QCOMPARE(days[2].second, QStringLiteral("27/02"));
    QCOMPARE(days[13].second, QStringLiteral("16/02"));
    // Midnight of 1 March at the recorder is 23:00 UTC on 28 February. setDay() is given these
    // moments, so they must be day starts in recorder time and not in UTC.
    QCOMPARE(days[0].first, utc("2026-02-28T23:00:00Z"));
    QCOMPARE(days[2].first, utc("2026-02-26T23:00:00Z"));

    QCOMPARE(CamTestModel::hm("2026-02-28T08:30:00Z"), QStringLiteral("09:30"));
    QCOMPARE(CamTestModel::hm("soon"), QStringLiteral("—"));
    CamTestModel m(nullptr, std::nullopt);
    const auto clip = [](const char *start, const char *end) {
        return J(Obj{{"cameraName", J("المدخل")}, {"startAt", J(start)}, {"endAt", J(end)}});
    };
    // 23:10 UTC is 00:10 on 1 March at the recorder, hence today. The end at 23:12:05.900 is cut
    // to its minute.
    QCOMPARE(m.title(clip("2026-02-28T23:10:00Z", "2026-02-28T23:12:05.900Z")),
             QStringLiteral("المدخل · اليوم من 00:10 إلى 00:12"));
    // Yesterday is written as a date here, unlike in days(), which has a word for it. An empty end
    // shows as a dash and the rest of the title stands.
    QCOMPARE(m.title(clip("2026-02-28T22:10:00Z", "")), QStringLiteral("المدخل · 28/02 من 23:10 إلى —"));
    // The same day and month a year earlier is not today.
    QCOMPARE(m.title(clip("2025-02-28T23:10:00Z", "")), QStringLiteral("المدخل · 01/03 من 00:10 إلى —"));
    // An unreadable start counts as today, with dashes for the times, so a damaged row still gets
    // a title.
    QCOMPARE(m.title(clip("", "")), QStringLiteral("المدخل · اليوم من — إلى —"));
    // The difference is 125.9 seconds; the fraction is dropped and not rounded, which gives 2:05.
    // If either end cannot be read the text is empty.
    QCOMPARE(CamTestModel::clipDuration(clip("2026-02-28T23:10:00Z", "2026-02-28T23:12:05.900Z")),
             QStringLiteral("2:05"));
    QCOMPARE(CamTestModel::clipDuration(clip("2026-02-28T23:10:00Z", "x")), QString());
}

void TestCamTest::summaryTexts()
{
    CamTestModel m(nullptr, std::nullopt);
    m.fillCameras(); // channel 1 ticked
    const QUuid first = m.times().first().id;
    m.setTimeText(first, CamTestModel::Field::From, "10:00");
    m.setTimeText(first, CamTestModel::Field::To, "10:01");
    // The left-to-right mark keeps a number and its Latin unit in reading order inside Arabic
    // text. It is invisible, so a comparison that fails on texts that look equal is probably about
    // this character.
    const QChar lrm(0x200E);
    // Counts in their Arabic forms, each number kept with its noun.
    QCOMPARE(m.summary(), QStringLiteral("مقطع واحد (كاميرا واحدة × وقت واحد) · دقيقة تسجيل · ≈ ") + lrm + "1 MB");
    m.toggleCam(2);
    m.setTimeText(first, CamTestModel::Field::To, "10:10");
    // Two cameras for ten minutes make 20 minutes of recording. 28 MB for that is 1.4 MB a minute,
    // which also rounds to the 1 MB shown for one minute.
    QCOMPARE(m.summary(), QStringLiteral("مقطعان (كاميرتان × وقت واحد) · 20\u00A0دقيقة تسجيل · ≈ ") + lrm + "28 MB");
    m.addTime(600); // a second window; an unreadable one still counts as a window
    m.setTimeText(m.times().last().id, CamTestModel::Field::To, "x");
    QCOMPARE(m.summary(), QStringLiteral("4\u00A0مقاطع (كاميرتان × وقتان) · 20\u00A0دقيقة تسجيل · ≈ ") + lrm + "28 MB");
    m.toggleCam(1);
    m.toggleCam(2);
    QCOMPARE(m.checkedCount(), 0);
    // With no camera ticked the clips and minutes are 0, yet the estimate stays at 1 MB, its
    // lowest value.
    QCOMPARE(m.summary(), QStringLiteral("0\u00A0مقطعاً (0\u00A0كاميرا × وقتان) · 0\u00A0دقيقة تسجيل · ≈ ") + lrm + "1 MB");

    QCOMPARE(m.resultsBadge(), QStringLiteral("0 من 0 جاهز"));
    // Without figures from the server the line is empty rather than showing zeros, so the page
    // does not claim that nothing is stored.
    QCOMPARE(m.savedTests(), QString());

    // Kilobytes are cut, so 1048575 bytes is 1023 KB, but one byte still shows as 1 KB. Megabytes
    // are rounded: 1.5 MB gives 2, and one byte under 2.5 MB also gives 2. Zero and negative sizes
    // show a dash, without the direction marks.
    const QList<std::pair<qint64, QString>> sizes{{0, "—"}, {-5, "—"}, {1, "1 KB"}, {1048575, "1023 KB"},
                                                  {1048576, "1 MB"}, {3 * 1048576 / 2, "2 MB"},
                                                  {1048576 * 5 / 2 - 1, "2 MB"}};
    for (const auto &[bytes, text] : sizes) {
        const QString expected = text == "—" ? text : lrm + text + lrm;
        QCOMPARE(CustomerVideosModel::mb(bytes), expected);
    }
}

void TestCamTest::rowState_data()
{
    QTest::addColumn<J>("row");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("message");
    // A row as the server lists it. "direct" is true for a clip pulled by this page and false for
    // a simulated print, which the shop's program pulls; the waiting and pulling texts depend on
    // it.
    const auto row = [](const char *status, const char *error, bool direct = true) {
        return J(Obj{{"id", J("r1")}, {"status", J(status)}, {"error", J(error)}, {"direct", J(direct)},
                     {"sizeBytes", J(3 * 1048576)}, {"quality", J("720p")}});
    };
    const QString ok = "ok", bad = "bad", e;
    const QChar lrm(0x200E);
    const QString kept = QStringLiteral("محفوظ · ") + lrm + "3 MB" + lrm + " · 720p";
    const char *noAnswer = "جهاز التسجيل لا يرد. تأكد أن هذا الكمبيوتر على شبكة المحل وأن العنوان صحيح.";
    QTest::newRow("ready, no customer") << row("Ready", "") << QStringList{ok, ok, ok, ok, ok}
                                        << kept + " · في قائمة التجربة فقط" << e;
    // Has no "direct" and no "error" field, so it also checks that a ready row does without them.
    // A customer removes the remark that the clip is in the test list only.
    J withCustomer = J(Obj{{"id", J("r1")}, {"status", J("Ready")}, {"sizeBytes", J(3 * 1048576)},
                           {"quality", J("720p")}, {"customerAccountId", J("c9")}});
    QTest::newRow("ready, customer") << withCustomer << QStringList{ok, ok, ok, ok, ok} << kept << e;
    QTest::newRow("failed, no answer") << row("Failed", noAnswer) << QStringList{bad, e, e, e, e} << "لم يُسحب"
                                       << QString::fromUtf8(noAnswer);
    // The steps of a failed row are worked out from words in its error text. This text holds both
    // the word for a refusal and the one for a password, and each marks its own step, so two steps
    // are bad. Changing the wording of these errors elsewhere changes the steps.
    QTest::newRow("failed, refused and password") << row("Failed", "يرفض كلمة مرور") << QStringList{bad, bad, e, e, e}
                                                  << "لم يُسحب" << "يرفض كلمة مرور";
    QTest::newRow("failed, password") << row("Failed", "كلمة مرور خاطئة") << QStringList{ok, bad, e, e, e}
                                      << "لم يُسحب" << "كلمة مرور خاطئة";
    QTest::newRow("failed, other") << row("Failed", "خطأ") << QStringList{ok, ok, bad, e, e} << "لم يُسحب" << "خطأ";
    // "Unavailable" marks the second step bad whatever the text says, and the text may mark the
    // first as well. With an empty text the first step counts as passed.
    QTest::newRow("unavailable, no answer") << row("Unavailable", "لا يرد") << QStringList{bad, bad, e, e, e}
                                            << "لم يُسحب" << "لا يرد";
    QTest::newRow("unavailable, empty error") << row("Unavailable", "") << QStringList{ok, bad, e, e, e} << "لم يُسحب"
                                              << e;
    QTest::newRow("waiting, run") << row("Waiting", "") << QStringList{e, e, e, e, e} << "ينتظر دوره" << e;
    QTest::newRow("waiting, print") << row("Waiting", "", false) << QStringList{e, e, e, e, e}
                                    << "محاكاة طباعة · بانتظار انتهاء المدة ثم يسحبه برنامج المحل" << e;
    QTest::newRow("pulling, print") << row("Pulling", "", false) << QStringList{e, e, e, e, e}
                                    << "محاكاة طباعة · يُسحب من جهاز التسجيل" << e;
    QTest::newRow("failed, print") << row("Failed", "خطأ", false) << QStringList{ok, ok, bad, e, e} << "لم يُسحب"
                                   << "خطأ";
    // The status is compared exactly. One in another case is not an error; it is shown like a row
    // still waiting.
    QTest::newRow("ready in other case") << row("ready", "") << QStringList{e, e, e, e, e} << "ينتظر دوره" << e;
}

void TestCamTest::rowState()
{
    QFETCH(J, row);
    CamTestModel m(nullptr, std::nullopt);
    const auto live = m.rowState(row);
    QTEST(live.steps, "steps");
    QTEST(live.meta, "meta");
    // An absent message and an empty one are the same to this check. The progress is 0 even for a
    // ready row, because only a pull made by this page reports progress.
    QTEST(live.message.value_or(QString()), "message");
    QCOMPARE(live.progress, 0.0);
}

// Reloads: only the newest reply is applied; a failed storage request leaves the figures absent;
// the badge counts exact "Ready".
void TestCamTest::reloads()
{
    Page p;
    // The second status is in capitals and must not count as ready, so the badge says 1 of 2.
    p.testsReply = J(J::Array{J(Obj{{"id", J("x")}, {"status", J("Ready")}}), J(Obj{{"id", J("y")}, {"status", J("READY")}})});
    QVERIFY(p.open("b"));
    QCOMPARE(p.m->results().size(), 2);
    QCOMPARE(p.m->resultsBadge(), QStringLiteral("1 من 2 جاهز"));
    QCOMPARE(p.m->savedTests(), QStringLiteral("مقاطع التجربة المحفوظة: 3 · ") + QChar(0x200E) + "5 MB" + QChar(0x200E));

    // An older reload answering after a newer one does not overwrite it.
    p.testsDelayMs = 400;
    p.testsReply = J(J::Array{});
    auto older = p.m->loadResults();
    p.testsDelayMs = 0;
    p.testsReply = J(J::Array{J(Obj{{"id", J("z")}, {"status", J("Ready")}})});
    p.storageFails = true;
    auto newer = fake::await(p.m->loadResults());
    // The storage request failed, but the reload as a whole still succeeds and its list is
    // applied; the figures are an extra that may be absent.
    QVERIFY(newer.ok());
    QCOMPARE(p.m->results().size(), 1);
    QVERIFY(!p.m->storage());
    QCOMPARE(p.m->savedTests(), QString());
    // The superseded reload reports success as well. Its caller is not told of an error merely
    // because a newer list has been applied.
    QVERIFY(fake::await(std::move(older)).ok());
    QCOMPARE(p.m->results().size(), 1);
    QCOMPARE(p.m->results().first().id(), QStringLiteral("z"));
}

// The sample server's shops as the local run shows them.
void TestCamTest::sampleShops()
{
    SampleServer server;
    QCOMPARE(server.loadError(), QString());
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    // The id is that of the head office, and passing it as the start shop has to switch the page
    // to the office kind by itself.
    const auto m = PageModel::make<CamTestModel>(h.shell(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000003"));
    QTRY_VERIFY(m->storage().has_value());
    QCOMPARE(m->placeKind(), QStringLiteral("office"));
    QCOMPARE(m->place()->name, QStringLiteral("المقر الرئيسي"));
    m->setPlaceKind("shop");
    QStringList names;
    for (const auto &pl : m->places())
        names << pl.name;
    // The second name stands before the third because its second letter is U+0626 and the other's
    // is U+0627: plain code point order, not the order of an Arabic dictionary.
    QCOMPARE(names, (QStringList{"القبة", "بئر مراد رايس", "باب الزوار", "الحراش"}));
    m->setPlaceId("5a0e0c1d-0000-4000-8000-000000000001");
    // The tick is on camera 2, the shop's main channel. wholeRunThroughFfmpeg() relies on this
    // when it ticks camera 1 to get two cameras.
    QCOMPARE(camsText(m->cameras()), QStringLiteral("1-,2+"));
    m->setPlaceKind("warehouse");
    QCOMPARE(m->places().size(), 3);
    QCOMPARE(m->results().size(), 2);
    QCOMPARE(m->resultsBadge(), QStringLiteral("1 من 2 جاهز"));
    const auto failed = m->rowState(m->results().last());
    QCOMPARE(failed.steps.first(), QStringLiteral("bad"));
}

void TestCamTest::cleanup()
{
    Recorder::start(nullptr);
    // The function set by planFfmpeg() or by a test refers to that test's objects, which are gone
    // once it returns. Leaving it in place would let the next test call into a destroyed Runs.
    Recorder::findFfmpeg = {};
    Recorder::timing = {};
    // Some tests shorten the poll interval to 50 ms. Without this line the later ones would reload
    // in the background and upset their request counts.
    CamTestModel::pollMs = 20'000;
}

// The body of a run, byte for byte: windows typed in recorder time go as UTC.
void TestCamTest::runBody()
{
    for (const QByteArray &zone : {QByteArray("Africa/Algiers"), QByteArray("Asia/Tokyo")}) {
        Zone z(zone);
        Clock::Pin pin(utc("2026-03-10T11:00:00Z"));
        Runs p;
        QVERIFY(p.openRuns("a")); // a shop without a recorder: the typed one is used
        p.planFfmpeg({"ok 10"});
        p.m->host = "10.0.0.7";
        p.m->toggleCam(2);
        const QUuid first = p.m->times().first().id;
        p.m->setTimeText(first, CamTestModel::Field::From, "10:30");
        p.m->setTimeText(first, CamTestModel::Field::To, "10:32");
        // The pinned 11:00 UTC is 12:00 at the recorder, so ten minutes back is 11:50. With the
        // day moved to yesterday it is sent as 10:50 UTC on the 9th. The first window, 10:30, goes
        // as 09:30 UTC.
        p.m->addTime(600);
        p.m->setDay(p.m->times().last().id, CamTestModel::days()[1].first);
        // A customer without an invoice: the body must then hold the customer's id and an explicit
        // null for the invoice, not leave the field out.
        p.m->pickCustomer(J(Obj{{"id", J("c9")}, {"fullName", J("س")}}));
        p.m->startRun();
        QVERIFY(p.idle());
        QCOMPARE(p.m->errorText(), QString());
        const auto posts = p.s.server.requests("POST", "api/videos/test");
        QCOMPARE(posts.size(), 1);
        // The order of the keys is part of the comparison. The names are those of the default
        // cameras, as this shop's own list is not used without a recorder.
        const QByteArray expected =
            R"({"place":"shop","placeId":"a","savedRecorder":false,)"
            R"("cameras":[{"channel":1,"name":"الكاميرا 1","enabled":true},{"channel":2,"name":"الكاميرا 2","enabled":true}],)"
            R"("windows":[{"startAt":"2026-03-10T09:30:00Z","endAt":"2026-03-10T09:32:00Z"},)"
            R"({"startAt":"2026-03-09T10:50:00Z","endAt":"2026-03-09T10:52:00Z"}],)"
            R"("customerAccountId":"c9","invoiceId":null,"audio":true,"quality":"480p"})";
        QCOMPARE(posts.first().body, expected);
        // A reply with no jobs pulls nothing, reloads and tells the run is over.
        QCOMPARE(p.m->toast().value_or(QString()),
                 QStringLiteral("انتهت التجربة. المقاطع الجاهزة محفوظة على الخادم وتظهر في ملف العميل بعلامة «تجريبي»."));
    }
}

void TestCamTest::runRefused_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("error");
    QTest::newRow("no camera") << "no camera" << "اختر كاميرا واحدة ووقتاً واحداً على الأقل.";
    QTest::newRow("no window") << "no window" << "اختر كاميرا واحدة ووقتاً واحداً على الأقل.";
    QTest::newRow("equal times") << "equal" << "اكتب الوقت بالشكل 10:30، ووقت النهاية بعد البداية.";
    QTest::newRow("unreadable time") << "letters" << "اكتب الوقت بالشكل 10:30، ووقت النهاية بعد البداية.";
    QTest::newRow("no typed host") << "no host" << "اكتب عنوان جهاز التسجيل للتجربة.";
    QTest::newRow("no ffmpeg") << "no ffmpeg"
                               << "قارئ الفيديو (ffmpeg) غير موجود بجانب البرنامج على هذا الكمبيوتر. أعد تثبيت البرنامج.";
}

void TestCamTest::runRefused()
{
    QFETCH(QString, what);
    Runs p;
    QVERIFY(p.openRuns());
    p.planFfmpeg({"ok 10"});
    if (what == "no camera")
        p.m->toggleCam(1);
    if (what == "no window")
        p.m->removeTime(p.m->times().first().id);
    if (what == "equal" || what == "letters") {
        // Added first, so that the edited window is one of two. A single bad window refuses the
        // whole run; the good one is not sent alone.
        p.m->addTime(600); // a valid window does not save the other
        const QUuid id = p.m->times().first().id;
        p.m->setTimeText(id, CamTestModel::Field::From, "10:30");
        p.m->setTimeText(id, CamTestModel::Field::To, what == "equal" ? "10:30" : "ten");
    }
    if (what == "no host")
        p.m->setSavedRecorder(false);
    if (what == "no ffmpeg")
        Recorder::findFfmpeg = [] { return std::optional<QString>(); };
    p.m->startRun();
    QVERIFY(p.idle());
    QTEST(p.m->errorText(), "error");
    QCOMPARE(p.s.server.count("POST", "api/videos/test"), 0);
    QVERIFY(!p.m->running());
}

// A run's request makes clips: a reply naming none is no answer, and the next press asks again
// with the same key (the server answers what the first made); after an answer, or with another
// form, the key is new.
void TestCamTest::runMadeOnce()
{
    Runs p;
    QVERIFY(p.openRuns());
    p.planFfmpeg({"ok 10"});
    // A success status whose body names no jobs. The page cannot know whether clips were made, so
    // it shows the unexpected-reply error and keeps the key for the next press.
    p.runReply = J(Obj{{"ok", J(true)}});
    p.m->startRun();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), Write::unexpected().message);
    p.runReply = J(Obj{{"dvr", p.dvr()}, {"jobs", J(J::Array{})}});
    p.m->startRun();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QString());
    // The same form once more, but after a proper answer: this is a new run and must get a new
    // key, or the server would repeat the earlier result.
    p.m->startRun();
    QVERIFY(p.idle());
    p.m->toggleCam(2); // another form
    p.m->startRun();
    QVERIFY(p.idle());
    const auto posts = p.s.server.requests("POST", "api/videos/test");
    QCOMPARE(posts.size(), 4);
    QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
    QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
    QVERIFY(posts[2].header("Idempotency-Key") != posts[1].header("Idempotency-Key"));
    QVERIFY(posts[3].header("Idempotency-Key") != posts[2].header("Idempotency-Key"));
}

void TestCamTest::correctedRunAfterALostReply_data()
{
    // Whether the server handled the first request before the connection was cut. The page sees
    // the same in both cases and learns the difference only from the next answer.
    QTest::addColumn<bool>("stored");
    QTest::newRow("lost after it was stored") << true;
    QTest::newRow("lost before") << false;
}

// A run's reply is lost and the form is changed before the next press: the next request repeats
// the first one's key, so the server makes one run. When it held the first, the page says the
// change was not sent.
void TestCamTest::correctedRunAfterALostReply()
{
    QFETCH(bool, stored);
    Runs p;
    QVERIFY(p.openRuns());
    p.planFfmpeg({"ok 2000"});
    // From here a repeated key is answered with what the first request made, without calling the
    // handler again. made() counts the requests that were really carried out.
    p.s.server.honourIdempotencyKeys();
    int made = 0;
    p.s.server.on("POST", "api/videos/test", [&p, &made](const fake::Request &r) {
        const J body = J::parse(r.body).value_or(J());
        J::Array jobs;
        // One job for each camera in each window, built from the body received. If the first
        // request was stored, the repeat returns its single job; if it was lost before, the
        // handler first runs on the changed form and makes two.
        for (const J &camera : body["cameras"].arr())
            for (const J &window : body["windows"].arr())
                jobs.append(J(Obj{{"id", J(QStringLiteral("j%1").arg(++made))}, {"channel", camera["channel"]},
                                  {"startAt", window["startAt"]}, {"endAt", window["endAt"]}, {"audio", J(true)},
                                  {"quality", J("480p")}, {"shopId", J("b")}}));
        return fake::Reply::json(J(Obj{{"dvr", p.dvr()}, {"jobs", J(jobs)}}));
    });
    p.s.server.failNext("POST", "api/videos/test", fake::Fault::Cut, stored);
    p.m->startRun();
    QVERIFY(p.idle());
    // After a cut the outcome is unknown, and the page says so instead of reporting a failure,
    // which could lead the user to make the run twice.
    QCOMPARE(p.m->errorText(), Write::unknownText({}));
    p.m->toggleCam(2);
    p.m->startRun();
    QVERIFY(p.idle());
    const auto posts = p.s.server.requests("POST", "api/videos/test");
    QCOMPARE(posts.size(), 2);
    QVERIFY(posts[0].body != posts[1].body);
    QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
    QCOMPARE(p.s.server.made("POST", "api/videos/test"), 1);
    QVERIFY(p.m->toast());
    const QString note = QStringLiteral("حُفظ الطلب كما أُرسل أول مرة، قبل التعديل؛ لم يُرسل التعديل. وإرسال النموذج من جديد يُنشئ سجلاً آخر. ");
    // The note must be there exactly when the server held the first request; comparing the two
    // booleans checks its presence in one row and its absence in the other.
    QVERIFY2(p.m->toast()->startsWith(note) == stored, qPrintable(*p.m->toast()));
}

// The run counts from the click: a second click while the request is out posts nothing.
void TestCamTest::doubleClickPostsOneRun()
{
    Runs p;
    QVERIFY(p.openRuns());
    p.planFfmpeg({"ok 10"});
    // Keeps the first request unanswered for 300 ms, so that the second click falls while it is
    // out.
    p.runDelayMs = 300;
    p.runReply = J(Obj{{"dvr", p.dvr()}, {"jobs", J(J::Array{})}});
    p.m->startRun();
    QVERIFY(p.m->running());
    p.m->startRun();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/videos/test"), 1);
    QVERIFY(p.m->toast());
}

// The jobs of a run whose recorder settings did not come are reported failed, so that their
// rows show and can be retried.
void TestCamTest::savedRecorderWithoutDvr()
{
    Runs p;
    QVERIFY(p.openRuns());
    p.planFfmpeg({"ok 10"});
    p.runReply = J(Obj{{"jobs", J(J::Array{job("j1"), job("j2")})}});
    // Taken after the page has loaded, so that the difference below is the one reload made by the
    // run itself.
    const int reloads = p.s.server.count("GET", "api/videos/test");
    p.m->startRun();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("تعذّر الحصول على إعدادات جهاز التسجيل."));
    const auto fails = p.sent("POST", "/fail");
    QCOMPARE(fails.size(), 2);
    QCOMPARE(fails[0].path, QStringLiteral("api/videos/j1/fail"));
    QCOMPARE(fails[1].json()["error"].str(), QStringLiteral("تعذّر الحصول على إعدادات جهاز التسجيل."));
    // Not marked unavailable: the recording may well exist, and it was only the settings that did
    // not come.
    QCOMPARE(fails[1].json()["unavailable"], J(false));
    QCOMPARE(p.s.server.count("GET", "api/videos/test"), reloads + 1);
    QCOMPARE(p.sent("PUT", "/file").size(), 0);
    QVERIFY(!p.m->running());
}

void TestCamTest::pulls_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("meta");
    QTest::addColumn<QString>("message"); // a part of it
    const QString ok = "ok", bad = "bad", e;
    const QChar lrm(0x200E);
    // 2097152 bytes is 2 * 1048576, hence the 2 MB in the text.
    QTest::newRow("saved") << "ok 2097152" << true << QStringList{ok, ok, ok, ok, ok}
                           << QStringLiteral("محفوظ · ") + lrm + "2 MB" + lrm + " · 480p" << e;
    // The plan would succeed, so the failure has to come from the connection check that precedes
    // it, and it marks the first step.
    QTest::newRow("unreachable") << "ok 10" << false << QStringList{bad, e, e, e, e} << "لم يُسحب"
                                 << "لا يرد على المنفذ";
    // An answer of 401 shows that the recorder was reached, so the first step passes and the login
    // step is bad. The empty message matches any text; the test then checks only that there is
    // one.
    QTest::newRow("auth") << "err 1 @URL@: 401 Unauthorized" << true << QStringList{ok, bad, e, e, e} << "لم يُسحب"
                          << "";
    QTest::newRow("other") << "err 1 something odd" << true << QStringList{ok, ok, bad, e, e} << "لم يُسحب" << "";
}

// Each job of a run is pulled in turn with its own record; a failure does not stop the run, and
// the recorder's password never shows.
void TestCamTest::pulls()
{
    QFETCH(QString, plan);
    QFETCH(bool, reachable);
    Runs p;
    QVERIFY(p.openRuns());
    p.planFfmpeg({plan});
    J dvr = p.dvr();
    if (!reachable) {
        // Listening and closing again yields a port number on which nothing answers, without
        // having to guess a free one.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const qint64 port = closed.serverPort();
        closed.close();
        dvr = J(Obj{{"brand", J("hikvision")}, {"host", J("127.0.0.1")}, {"port", J(port)}, {"user", J("admin")},
                    {"password", J("s3cr@t")}});
    }
    p.runReply = J(Obj{{"dvr", dvr}, {"jobs", J(J::Array{job("j1"), job("j2")})}});
    // The list the run reloads holds its jobs.
    p.testsReply = J(J::Array{job("j1"), job("j2")});
    QSignalSpy changes(p.m.get(), &CamTestModel::resultsChanged);
    std::optional<CamTestModel::Live> last;
    // The closing reload clears the live rows, so the final state of j2 has to be copied while the
    // run is still going. Each signal overwrites the copy, and the last one seen with j2 present
    // remains.
    connect(p.m.get(), &CamTestModel::resultsChanged, p.m.get(), [&] {
        if (p.m->live().contains("j2"))
            last = p.m->live().value("j2");
    });
    p.m->startRun();
    QVERIFY(p.idle());
    QVERIFY(last);
    QTEST(last->steps, "steps");
    QTEST(last->meta, "meta");
    QFETCH(QString, message);
    if (QTest::currentDataTag() == QLatin1String("saved")) {
        QVERIFY(!last->message);
        QCOMPARE(last->progress, 1.0);
        QCOMPARE(p.sent("PUT", "/file").size(), 2);
        QCOMPARE(p.sent("PUT", "/file").first().body.size(), 2097152);
        QCOMPARE(p.sent("POST", "/fail").size(), 0);
    } else {
        QVERIFY(last->message);
        QVERIFY2(last->message->contains(message), qPrintable(*last->message));
        QVERIFY(!last->message->contains("s3cr"));
        const auto fails = p.sent("POST", "/fail");
        // Two reports for two jobs: the second job was tried although the first had failed. The
        // text sent to the server is the one shown in the row, so neither may hold the password.
        QCOMPARE(fails.size(), 2);
        QCOMPARE(fails.last().json()["error"].str(), *last->message);
        QVERIFY(!fails.first().body.contains("s3cr"));
    }
    // After the closing reload, with nothing pulled, the rows follow the server.
    QVERIFY(p.m->live().isEmpty());
    QVERIFY(!p.m->activeId());
    QCOMPARE(p.m->toast().value_or(QString()), QStringLiteral("انتهت التجربة. المقاطع الجاهزة محفوظة على الخادم."));
}

// Progress reaches the row through the main thread; a reload meanwhile keeps the clip being
// pulled and drops the others.
void TestCamTest::pullingMeta()
{
    Runs p;
    QVERIFY(p.openRuns());
    // The progress given is 62.5 seconds in microseconds, half of the 125 second job, hence 0.5
    // and "1:02" with the fraction cut. The planned program then holds until go(), which gives the
    // checks below a stable moment.
    p.planFfmpeg({"prog 62500000 4096"});
    p.runReply = J(Obj{{"dvr", p.dvr()}, {"jobs", J(J::Array{job("j1")})}});
    p.m->startRun();
    QTRY_COMPARE(p.m->live().value("j1").meta, QStringLiteral("يُسحب من جهاز التسجيل · 1:02 / 2:05"));
    const auto now = p.m->live().value("j1");
    QCOMPARE(now.steps, (QStringList{"ok", "ok", "now", "", ""}));
    QCOMPARE(now.progress, 0.5);
    QCOMPARE(p.m->activeId().value_or(QString()), QStringLiteral("j1"));
    QVERIFY(p.m->running());
    // None of the server's rows is j1 here, yet its live state must stay, or the row would lose
    // its progress in the middle of a pull.
    QVERIFY(fake::await(p.m->loadResults()).ok());
    QVERIFY(p.m->live().contains("j1"));
    p.ff->go();
    QVERIFY(p.idle());
    QCOMPARE(p.sent("PUT", "/file").size(), 1);
}

void TestCamTest::retryBranches_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("rowShop");
    QTest::addColumn<int>("dvrAsks");
    QTest::addColumn<bool>("pulled");
    QTest::addColumn<QString>("error");
    // With the typed recorder the row's shop does not matter, even one without a recorder, and the
    // server is not asked for settings.
    QTest::newRow("typed recorder") << false << "127.0.0.1" << "a" << 0 << true << "";
    QTest::newRow("row's shop recorder") << true << "" << "b" << 1 << true << "";
    // Refused from the list of shops already loaded, without a request. The text asks for an
    // address to be typed, which is the way out for such a row.
    QTest::newRow("row's shop without recorder") << true << "" << "a" << 0 << false
                                                 << "اكتب عنوان جهاز التسجيل لإعادة المحاولة.";
    QTest::newRow("no typed host, row's shop without recorder") << false << "" << "a" << 0 << false
                                                                << "اكتب عنوان جهاز التسجيل للتجربة.";
}

void TestCamTest::retryBranches()
{
    QFETCH(bool, saved);
    QFETCH(QString, host);
    QFETCH(QString, rowShop);
    Runs p;
    // The form stands on shop c so that a retry which took the form's shop instead of the row's
    // would show in the query checked below.
    QVERIFY(p.openRuns("c")); // the form's shop is not the row's
    p.planFfmpeg({"ok 4096"});
    p.m->setSavedRecorder(saved);
    p.m->host = host;
    p.m->port = QString::number(p.recorder.serverPort());
    J row = job("r1");
    // Rebuilt from job() to change its shop and channel; the times are kept, as the pull takes its
    // window from them.
    row = J(Obj{{"id", J("r1")}, {"startAt", row["startAt"]}, {"endAt", row["endAt"]}, {"channel", J(3)},
                {"quality", J("480p")}, {"shopId", J(rowShop)}});
    p.m->retry(row);
    QVERIFY(p.idle());
    QVERIFY(!p.m->busyRow(row));
    QTEST(p.s.server.count("GET", "api/videos/dvr"), "dvrAsks");
    if (p.s.server.count("GET", "api/videos/dvr"))
        QCOMPARE(p.s.server.requests("GET", "api/videos/dvr").first().query.queryItemValue("shopId"), rowShop);
    QTEST(p.sent("PUT", "api/videos/r1/file").size() == 1, "pulled");
    QTEST(p.m->errorText(), "error");
}

// A retry that ends during a run leaves the run's hold: start stays refused until the run ends.
void TestCamTest::retryDuringRunKeepsRunning()
{
    Runs p;
    QVERIFY(p.openRuns());
    // The first entry serves the run's pull and holds it, the second the retry. The test waits for
    // progress before the retry, so that the entries are taken in this order.
    p.planFfmpeg({"prog 1000000 4096", "ok 4096"});
    p.runReply = J(Obj{{"dvr", p.dvr()}, {"jobs", J(J::Array{job("j1")})}});
    p.m->startRun();
    QTRY_VERIFY(p.m->live().value("j1").progress > 0);
    p.m->setSavedRecorder(false);
    p.m->host = "127.0.0.1";
    p.m->port = QString::number(p.recorder.serverPort());
    // Turned to the typed recorder first, so the retry goes to the local listener without asking
    // the server for settings.
    p.m->retry(job("r1"));
    QTRY_COMPARE(p.sent("PUT", "api/videos/r1/file").size(), 1);
    QTRY_VERIFY(!p.m->busyRow(job("r1")));
    QVERIFY(p.m->running());
    p.m->startRun();
    QCOMPARE(p.s.server.count("POST", "api/videos/test"), 1);
    p.ff->go();
    QVERIFY(p.idle());
}

// The simulated print: refused without a shop recorder; a temporary agent only where no agent
// serves the shop; the toast's minutes; the reload loop.
void TestCamTest::simulatedPrint()
{
    Runs p;
    p.shopsReply = J(shops());
    J::Array list = p.shopsReply.arr();
    // Shop b's clip lasts 60 s before and 240 s after.
    J::Object b = list[1].rawObj();
    // 60 + 240 seconds is 300, the 5 minutes the toast must name. The length comes from the shop's
    // own settings, not from the windows on the form.
    b.insert("clipBeforeSeconds", J(60));
    b.insert("clipAfterSeconds", J(240));
    list[1] = J(b);
    p.shopsReply = J(list);
    QVERIFY(p.openRuns("a"));
    Recorder::timing.firstMs = 600'000;
    // Brings the reloads close enough together for two of them to fall within the wait below; the
    // normal interval is 20 seconds.
    CamTestModel::pollMs = 50;

    p.m->simulate();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("محاكاة الطباعة تحتاج محلاً جهاز تسجيله مضبوط ومحفوظ."));
    p.m->setPlaceKind("warehouse");
    p.m->simulate();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("محاكاة الطباعة تحتاج محلاً جهاز تسجيله مضبوط ومحفوظ."));
    QCOMPARE(p.s.server.count("POST", "api/videos/test"), 0);

    // The loop goes on only while this page is in front, so without this push it would stop at its
    // first wake and the reloads counted below would not come.
    p.s.shell()->push(p.m);
    p.m->setPlaceKind("shop");
    p.m->setPlaceId("b");
    p.m->simulate();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QString());
    const J body = p.s.server.requests("POST", "api/videos/test").first().json();
    // A simulated print sends no cameras, windows or quality, even though the form has them filled
    // in. The customer and the invoice are sent as nulls.
    QCOMPARE(body, J(Obj{{"place", J("shop")}, {"placeId", J("b")}, {"savedRecorder", J(true)}, {"simulate", J(true)},
                         {"customerAccountId", J()}, {"invoiceId", J()}}));
    QVERIFY(p.m->toast()->startsWith(QStringLiteral("حُوكيت طباعة الآن في باب الوادي. المقطع (5 دقائق")));
    const auto first = p.m->tempAgent();
    QVERIFY(first && first->shopId == "b" && first->looping());
    QVERIFY(p.m->polling());
    const int reloads = p.s.server.count("GET", "api/videos/test");
    QTRY_VERIFY(p.s.server.count("GET", "api/videos/test") >= reloads + 2);

    p.m->simulate(); // the same shop keeps its agent
    QVERIFY(p.idle());
    // The agent must be the same one and not a new one for the same shop. Choosing another shop
    // afterwards has to stop the old one as well as replace it.
    QCOMPARE(p.m->tempAgent(), first);
    p.m->setPlaceKind("office");
    p.m->simulate(); // another shop replaces it
    QVERIFY(p.idle());
    QVERIFY(p.m->tempAgent() && p.m->tempAgent()->shopId == "c");
    QVERIFY(!first->looping());

    p.m->stopBackground(); // the back button
    QVERIFY(!p.m->tempAgent());
    QVERIFY(!p.m->polling());
    // Called again with nothing running, as can happen when a page is left twice; it has to do
    // nothing.
    p.m->stopBackground();
}

// Another page in front stops the loop and the temporary agent at its next wake; the
// program's own agent serving the shop means no temporary one.
void TestCamTest::reloadLoopStopsOnAnotherPage()
{
    Runs p;
    QVERIFY(p.openRuns("b"));
    Recorder::timing.firstMs = 600'000;
    CamTestModel::pollMs = 50;
    p.s.shell()->push(p.m);
    p.m->simulate();
    QVERIFY(p.idle());
    QVERIFY(p.m->tempAgent());
    p.s.shell()->push(PageModel::make<CamTestModel>(p.s.shell(), std::nullopt));
    // The loop notices the other page only when it wakes, up to 50 ms later, so this waits. By the
    // time polling is off the temporary agent has to be gone already.
    QTRY_VERIFY(!p.m->polling());
    QVERIFY(!p.m->tempAgent());

    // A seller of shop b: the program's own agent serves it.
    Runs q;
    J::Object seller = user({"shops.setup", "orders.create"}).rawObj();
    seller.insert("shopId", J("b"));
    // Set before openRuns(), since the program's own agent depends on the user who signs in. The
    // check on Recorder::main() comes before the simulated print, so that the absent temporary
    // agent has a proven reason.
    q.who = J(seller);
    QVERIFY(q.openRuns("b"));
    QVERIFY(Recorder::main() && Recorder::main()->shopId == "b");
    q.m->simulate();
    QVERIFY(q.idle());
    QCOMPARE(q.m->errorText(), QString());
    QVERIFY(!q.m->tempAgent());
}

void TestCamTest::deletes()
{
    Runs p;
    QVERIFY(p.openRuns());
    // The first press only asks for confirmation and sends nothing. The second sends the request
    // and takes the question away at once, before the reply.
    p.m->deleteAll();
    QVERIFY(p.m->confirmDelete());
    QCOMPARE(p.s.server.count("DELETE", "api/videos/test"), 0);
    p.m->deleteAll();
    QVERIFY(!p.m->confirmDelete());
    QVERIFY(p.m->deletingAll());
    p.m->deleteAll(); // disabled while it runs
    QVERIFY(p.idle());
    QVERIFY(!p.m->deletingAll());
    QCOMPARE(p.s.server.count("DELETE", "api/videos/test"), 1);
    QCOMPARE(p.m->toast().value_or(QString()), QStringLiteral("حُذفت كل مقاطع التجربة."));

    const J row = job("x1");
    p.m->deleteClip(row);
    // A second press while the clip's delete is out must not send another request; the total of
    // two below counts the whole list once and this clip once.
    p.m->deleteClip(row);
    QVERIFY(p.idle());
    const auto deleted = p.sent("DELETE", "");
    QCOMPARE(deleted.size(), 2); // the whole list once, the clip once
    QCOMPARE(deleted.last().path, QStringLiteral("api/videos/x1"));

    // A row without a customer opens nothing; one with opens its file on the videos tab.
    p.s.shell()->push(p.m);
    p.m->openCustomer(job("y"));
    QCOMPARE(p.s.shell()->page(), std::static_pointer_cast<PageModel>(p.m));
    p.m->openCustomer(J(Obj{{"id", J("y")}, {"customerAccountId", J("c1")}}));
    QVERIFY(p.s.shell()->page() != std::static_pointer_cast<PageModel>(p.m));
}

// One run as the local run makes it: the sample server's shop with its saved recorder (the local
// RTSP source), two cameras, two short clips through the real ffmpeg, uploaded.
void TestCamTest::wholeRunThroughFfmpeg()
{
    // Skips rather than fails where the tools are absent, so the rest of the suite can still run
    // there.
    if (!RtspSource::available())
        QSKIP("ffmpeg or the Debian python is missing (scripts/setup installs them)");
    SampleServer server;
    QCOMPARE(server.loadError(), QString());
    RtspSource source;
    // Comes before listen(), so that the sample shop already has the local source as its recorder
    // when the page loads.
    QVERIFY2(source.serve(server), source.said.constData());
    const auto state = SampleVideos::of(server);
    // Two-second clips keep the run short, as the source plays in real time.
    state->testClipSeconds = 2;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    const QString shop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");
    const auto m = PageModel::make<CamTestModel>(h.shell(), shop);
    QTRY_VERIFY(m->storage().has_value());
    QVERIFY(m->canUseSaved());
    m->toggleCam(1); // the main camera (2) is ticked already
    QCOMPARE(m->checkedCount(), 2);
    // Rows leave the live list when the run ends, so the finished ones are collected as they
    // appear. The fifth step is the last, and its "ok" means the clip was saved.
    QHash<QString, CamTestModel::Live> ends; // by clip id
    connect(m.get(), &CamTestModel::resultsChanged, m.get(), [&] {
        for (auto it = m->live().cbegin(); it != m->live().cend(); ++it) {
            if (it->steps[4] == QLatin1String("ok"))
                ends.insert(it.key(), *it);
        }
    });
    m->startRun();
    // A longer limit than that of idle(), because a real program reads and encodes both clips
    // here.
    QVERIFY(QTest::qWaitFor([&] { return !m->running() && !m->isBusy(); }, 120'000));
    QCOMPARE(m->errorText(), QString());
    QCOMPARE(ends.size(), 2);
    for (const auto &l : ends) {
        QCOMPARE(l.steps, (QStringList{"ok", "ok", "ok", "ok", "ok"}));
        QVERIFY2(l.meta.startsWith(QStringLiteral("محفوظ · ")), qPrintable(l.meta));
    }
    // The server holds both clips, and the rows now follow it.
    int ready = 0;
    for (const J &clip : state->tests) {
        if (clip["status"].str() == QLatin1String("Ready")) {
            ++ready;
            // Either the stored file or the recorded size may prove the clip, with 1024 bytes as
            // the least that counts as one.
            QVERIFY(state->files.value(clip.id()).size() >= 1024 || clip["sizeBytes"].integer() >= 1024);
        }
    }
    QCOMPARE(ready, 3); // the sample's ready clip and the two of this run
    // The sample starts with two rows, one of them ready. The run's two clips make it 3 of 4.
    QCOMPARE(m->resultsBadge(), QStringLiteral("3 من 4 جاهز"));
}

// The customer search (debounced, trimmed and encoded, stale replies dropped) and the invoices of
// the chosen customer (a late reply for a customer no longer chosen dropped).
void TestCamTest::customerAndInvoice()
{
    Page p;
    QVERIFY(p.open());
    QStringList asked;
    p.s.server.on("GET", "api/customers", [&](const fake::Request &r) {
        const QString q = r.query.queryItemValue("q", QUrl::FullyDecoded);
        // The encoded query is kept as it was sent, while the reply echoes the decoded text as the
        // name, so a test can tell which request an answer belongs to. The search for "ab" is the
        // slow one.
        asked << r.query.query(QUrl::FullyEncoded);
        const J hit(Obj{{"id", J("c-" + q)}, {"fullName", J(q)}, {"accountNo", J("A1")}});
        return fake::Reply::json(J(Obj{{"items", J(J::Array{hit})}})).delayed(q == "ab" ? 400 : 0);
    });
    const auto invoicesOf = [](const J::Array &list, int ms) {
        return fake::Reply::json(J(Obj{{"invoices", J(list)}})).delayed(ms);
    };
    p.s.server.on("GET", "api/customers/c1",
                  invoicesOf({J(Obj{{"id", J("i1")}, {"no", J("F-7")}, {"description", J("ثلاجة")}})}, 400));
    p.s.server.on("GET", "api/customers/c2", invoicesOf({J(Obj{{"id", J("i2")}})}, 0));

    // One character after trimming is too short to search for. The wait is three times the delay,
    // so a request would have been sent by then.
    p.m->setCustomerQuery(" a\t");
    QTest::qWait(3 * CamTestModel::searchDelayMs);
    QVERIFY(asked.isEmpty());

    // Two changes within the delay: one request, for the last text, trimmed and encoded.
    p.m->setCustomerQuery("x");
    p.m->setCustomerQuery("  x y.ع ");
    QTRY_COMPARE(p.m->customerResults().size(), 1);
    // The outer spaces are gone, the inner one is %20, and the Arabic letter goes as its two UTF-8
    // bytes.
    QCOMPARE(asked, QStringList{"pageSize=6&q=x%20y.%D8%B9"});

    // A reply for a text that has changed since is dropped.
    p.m->setCustomerQuery("ab");
    // Waits until the request is out before the text changes again. Otherwise the delay would
    // merge the two changes and there would be no late reply to drop.
    QTRY_COMPARE(asked.size(), 2);
    p.m->setCustomerQuery("abc");
    QTRY_COMPARE(asked.size(), 3);
    QTRY_COMPARE(p.m->customerResults().first()["fullName"].str(), QStringLiteral("abc"));
    // Longer than the 400 ms delay of "ab", so its late reply has arrived by now and would have
    // replaced the hits.
    QTest::qWait(600);
    QCOMPARE(p.m->customerResults().first()["fullName"].str(), QStringLiteral("abc"));

    // Picking empties the hits at once; a later pick wins over a slower earlier one.
    p.m->pickCustomer(J(Obj{{"id", J("c1")}, {"fullName", J("abc")}}));
    QVERIFY(p.m->customerResults().isEmpty());
    // The single entry is the choice of no invoice, present before any reply and without a
    // customer too.
    QCOMPARE(p.m->invoices().size(), 1);
    p.m->pickCustomer(J(Obj{{"id", J("c2")}, {"fullName", J("abc")}}));
    QTRY_COMPARE(p.m->invoices().size(), 2);
    // An invoice without number or description still gets its line, with those parts blank. It is
    // found by its id, not by its text.
    QCOMPARE(p.m->invoices().last(), (std::pair<QString, QString>{"i2", "فاتورة  · "}));
    QTest::qWait(600);
    QCOMPARE(p.m->invoices().last().first, QStringLiteral("i2"));

    p.m->invoiceId = "i2";
    // Has to drop the invoice chosen along with the customer, or a later run would send an invoice
    // that belongs to nobody on the form.
    p.m->clearCustomer();
    QVERIFY(!p.m->customer());
    QCOMPARE(p.m->customerQuery(), QString());
    QCOMPARE(p.m->invoices(), (QList<std::pair<QString, QString>>{{"", "بلا فاتورة"}}));
    QCOMPARE(p.m->invoiceId, QString());
    QTRY_VERIFY(p.m->customerResults().isEmpty());
    // Still the three searches from before: neither picking nor clearing a customer may start a
    // new one.
    QCOMPARE(asked.size(), 3);
}

QTEST_MAIN(TestCamTest)
#include "tst_camtest.moc"
