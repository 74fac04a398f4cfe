// The customer videos over real HTTP: the clip wording, the load and its selection, a stale
// reload dropped, each action's request and confirmation, double clicks, the download, the
// loopback relay that adds the bearer to the player's requests, the player's own rules, and one
// playback of the sample clip through the platform player.
#include "../app/Harness.h"
#include "Bidi.h"
#include "ClipPlayer.h"
#include "ClipRelay.h"
#include "Clock.h"
#include "CustomerVideosModel.h"
#include "FilePick.h"
#include "SampleServer.h"

#include <QFile>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QVideoSink>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the JSON objects used as server replies and as expected values. An empty list gives an
// object with no keys, which is enough where only the status of a reply matters.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Makes one clip as the list route sends it. The label is derived from the status, so "Failed"
// carries "Failed-label", and the state line rows can tell when the model falls back to the
// server's own label. Whatever a test needs beyond id and status comes in through extra.
J clip(const QString &id, const QString &status, J::Object extra = {})
{
    J::Object o{{"id", J(id)}, {"status", J(status)}, {"statusLabel", J(status + "-label")}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return J(o);
}

// The list route answers with a bare array, so this is a whole reply body. With no items it is an
// empty array, which is a valid answer and not a failure.
J list(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

// The trailing Z in the text makes the result a UTC time, so a clock pinned with it does not
// depend on the zone of the computer running the tests.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The target as it must go over the wire. The fake server's routes are registered under the
// decoded "c/1", so only a comparison with the raw target shows that the slash was encoded.
const QString listPath = QStringLiteral("api/videos/customer/c%2F1");

// A signed-in session with one customer's model on it. The model is declared after the session, so
// this reference to it is released first, while the session is still there.
struct Videos
{
    Signed s;
    std::shared_ptr<CustomerVideosModel> m;

    // The customer's id holds a "/", which goes into the path encoded.
    bool open(fake::Reply first, fake::Reply storage = fake::Reply::json(obj({{"usedBytes", J(10)}})))
    {
        // A session that fails to start returns false, and the QVERIFY around open() then ends the
        // test before m, still null, is used.
        if (!s.start(user({"videos.view"})))
            return false;
        // Both routes must be in place before load(), which asks for the list and the storage
        // figures.
        s.server.on("GET", QStringLiteral("api/videos/customer/c/1"), first);
        s.server.on("GET", QStringLiteral("api/videos/storage"), storage);
        m = PageModel::make<CustomerVideosModel>(s.shell(), QStringLiteral("c/1"));
        m->load(false);
        return idle();
    }
    // Waits for a loud load to end, and gives false on timeout. The condition is tested at once,
    // so it relies on busy being set before load(false) returns. A quiet load never shows busy, so
    // tests wait for that one through lists().
    bool idle() { return QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(8000)); }
    // Counts the list requests in the server's log. The one made by open() is included until
    // clearLog() is called, which is why some tests expect 2 after a single reload and others 1.
    int lists() const { return s.server.count("GET", QStringLiteral("api/videos/customer/c/1")); }
};

// The save panel's answer.
QCoro::Task<QUrl> place(QUrl url)
{
    // Answers without opening a dialog. An empty URL stands for a cancelled panel.
    co_return url;
}

// Test bytes in which a wrong offset shows. 251 is prime, so the values repeat only every 251
// bytes: positions 0, 1 and 36 hold 0, 7 and 1 (252 % 251). A slice taken from the wrong place
// differs unless it is off by a multiple of 251.
QByteArray pattern(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(i * 7 % 251);
    return out;
}

// A ranged file route as a clip server answers it; refuses a request without the bearer.
fake::Handler ranged(const QByteArray &bytes)
{
    // The bytes are captured by value because the handler runs long after ranged() has returned.
    return [bytes](const fake::Request &r) {
        if (r.header("Authorization").isEmpty())
            return fake::Reply::json(obj({{"message", J("no")}}), 401);
        const QByteArray range = r.header("Range");
        // Without a Range header the whole clip goes out with 200, and Accept-Ranges tells the
        // client that it may ask for parts.
        if (range.isEmpty()) {
            fake::Reply whole = fake::Reply::raw(bytes, 200, "video/mp4");
            whole.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
            return whole;
        }
        // Dropping the six characters of "bytes=" leaves the two ends: "bytes=1103-40000" gives
        // 1103 and 40000, while "bytes=99000-" gives 99000 and an empty end, meaning up to the
        // last byte. It expects a single range that names its start.
        const QList<QByteArray> ends = range.mid(6).split('-');
        const qint64 from = ends[0].toLongLong();
        const qint64 to = ends[1].isEmpty() ? bytes.size() - 1 : ends[1].toLongLong();
        // Both ends of a range are inclusive, hence the + 1: bytes 10 to 19 are ten bytes.
        // Content-Range below repeats the same ends, followed by the full size of the clip.
        fake::Reply part = fake::Reply::raw(bytes.mid(from, to - from + 1), 206, "video/mp4");
        part.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        part.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                                                  + QByteArray::number(bytes.size())));
        return part;
    };
}

} // namespace

// Qt Test runs these slots in the order declared, and feeds each slot that has a _data twin with
// its rows. The tests that need a server start their own, so none relies on what another left
// behind.
class TestVideos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row. The hook is static and the tests give it
    // lambdas that hold references to their locals, so it has to be emptied before anything could
    // call it again.
    void cleanup() { FilePicks::saveFile = {}; }
    void wording();
    void stateLines_data();
    void stateLines();
    void loadAndSelection();
    void failures();
    void staleReloadDropped();
    void actions_data();
    void actions();
    void doubleClicks();
    void download();
    void relay();
    void relayRefreshAndHangUp();
    void playerRules();
    void playerClock();
    void playback();
};

// These texts come from static functions of the model, so no server or session is needed; only the
// clock is pinned.
void TestVideos::wording()
{
    const QChar lrm(0x200E);
    // Kilobytes are cut down and never shown below 1: 1 byte gives "1 KB" and 1048575 gives "1023
    // KB". Megabytes are rounded: 1572864 bytes are 1.5 MB and show as "2 MB". Zero and negative
    // sizes give a plain dash, without the direction marks put around real sizes.
    const QList<std::pair<qint64, QString>> sizes{{0, "—"},          {-5, "—"},        {1, "1 KB"},
                                                  {1024, "1 KB"},    {1048575, "1023 KB"}, {1048576, "1 MB"},
                                                  {1572864, "2 MB"}, {5242880, "5 MB"}};
    for (const auto &[bytes, text] : sizes)
        QCOMPARE(CustomerVideosModel::mb(bytes), text == "—" ? text : lrm + text + lrm);

    // Now is 14:00 on 10 March 2026, Algiers time.
    Clock::Pin pin(utc("2026-03-10T13:00:00Z"));
    // A missing or empty time gives no text at all, while a time that is present but unreadable
    // gives dashes, so the two cases stay distinguishable.
    QCOMPARE(CustomerVideosModel::when(std::nullopt), QString());
    QCOMPARE(CustomerVideosModel::when(QString()), QString());
    QCOMPARE(CustomerVideosModel::when(QStringLiteral("nonsense")), QStringLiteral("— —"));
    // 08:05 UTC is 09:05 in Algiers. A time on the pinned day is shown with the word for today,
    // any other with day and month.
    QCOMPARE(CustomerVideosModel::when(QStringLiteral("2026-03-10T08:05:00Z")), QStringLiteral("اليوم 09:05"));
    QCOMPARE(CustomerVideosModel::when(QStringLiteral("2026-03-09T08:05:00Z")), QStringLiteral("09/03 09:05"));
    // The same day and month of another year is not today.
    QCOMPARE(CustomerVideosModel::when(QStringLiteral("2025-03-10T08:05:00Z")), QStringLiteral("10/03 09:05"));

    // The file name: the invoice number cleaned of separators and control characters.
    const QList<std::pair<J, QString>> names{
        {clip("a", "Ready"), "clip-sale-—.mp4"},
        {clip("a", "Ready", {{"invoiceNo", J("F-12")}, {"momentAt", J("2026-03-10T08:05:00Z")}}), "clip-F-12-20260310-0905.mp4"},
        {clip("a", "Ready", {{"invoiceNo", J("../x/y\\z\n")}, {"momentAt", J("bad")}}), "clip-..-x-y-z--—.mp4"}};
    // In the last name each slash, the backslash and the line break become "-" while the dots
    // stay: "../x/y\z" and its line break turn into "..-x-y-z-". A missing invoice number is
    // replaced by "sale", and a missing or unreadable moment by a dash.
    for (const auto &[c, name] : names)
        QCOMPARE(CustomerVideosModel::downloadName(c), name);
    // On screen the number keeps to its line and its order: breaks and direction controls show "-".
    QCOMPARE(CustomerVideosModel::invoiceText(clip("a", "Ready", {{"invoiceNo", J(QStringLiteral("F-1\u202E\n2\u20283"))}})),
             QStringLiteral("F-1--2-3"));

    // The viewing log cut after whole views, the shorter lines ending in an ellipsis.
    const QStringList seen{QStringLiteral("سمير · شاهد 14/12 10:20"), QStringLiteral("كريمة · تحميل 15/12 09:05"),
                           QStringLiteral("منير · شاهد 16/12 11:00")};
    const QString more = QStringLiteral("…");
    // The lines run from shortest to longest, so a caller can take the last one that fits. Indexes
    // 4 to 6 hold one, two and all three views.
    const QStringList lines = CustomerVideosModel::seenLines(seen);
    QCOMPARE(lines.mid(4), (QStringList{Bidi::line({seen[0], more}), Bidi::line({seen[0], seen[1], more}), Bidi::line(seen)}));
    // Before them, shorter still: the first view's name cut, its date whole.
    QCOMPARE(lines.mid(0, 2), (QStringList{Bidi::line({QStringLiteral("… · شاهد 14/12 10:20")}),
                                           Bidi::line({QStringLiteral("س… · شاهد 14/12 10:20")})}));
    // Seven lines: four cut forms of the first view, whose name has four letters, and then one
    // line for each of the three views.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(CustomerVideosModel::seenLines({}), QStringList{QStringLiteral("لم يشاهده أحد بعد")});
}

// Each row is a clip and the text, colour and icon expected for it. The times are relative to
// 13:00:00 UTC, the moment stateLines() pins.
void TestVideos::stateLines_data()
{
    QTest::addColumn<J>("clip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("icon");
    QTest::newRow("ready kept") << clip("a", "Ready", {{"sizeBytes", J(5242880)}, {"keep", J(true)}})
                                << "محفوظ على الخادم · 5 MB · محفوظ دائماً" << "ok" << "cloud-check";
    QTest::newRow("ready") << clip("a", "Ready", {{"sizeBytes", J(2048)}}) << "محفوظ على الخادم · 2 KB" << "ok" << "cloud-check";
    // The end is 125.7 seconds ahead and shows as 2:05, so the fraction is dropped and not rounded
    // up.
    QTest::newRow("waiting, end ahead") << clip("a", "Waiting", {{"endAt", J("2026-03-10T13:02:05.700Z")}})
                                        << "يُسحب من جهاز التسجيل بعد 2:05" << "primary" << "clock";
    // 3661 seconds show as 61:01: the minutes run on past 59 and there is no hour part.
    QTest::newRow("waiting, end long ahead") << clip("a", "Waiting", {{"endAt", J("2026-03-10T14:01:01Z")}})
                                             << "يُسحب من جهاز التسجيل بعد 61:01" << "primary" << "clock";
    // Once the end has passed there is nothing left to count down, so the clip reads as waiting
    // for its upload, the same as a clip with no end at all.
    QTest::newRow("waiting, end passed") << clip("a", "Waiting", {{"endAt", J("2026-03-10T12:59:00Z")}})
                                         << "بانتظار الرفع من جهاز المحل" << "part" << "cloud-upload";
    QTest::newRow("waiting, no end") << clip("a", "Waiting") << "بانتظار الرفع من جهاز المحل" << "part" << "cloud-upload";
    QTest::newRow("pulling") << clip("a", "Pulling") << "يُسحب الآن من جهاز التسجيل…" << "primary" << "loader";
    QTest::newRow("failed") << clip("a", "Failed", {{"error", J("RTSP 404")}}) << "بانتظار الرفع · RTSP 404" << "part"
                            << "cloud-upload";
    // With no error text of its own, a failed clip shows the server's label after the fixed words.
    QTest::newRow("failed, no error") << clip("a", "Failed") << "بانتظار الرفع · Failed-label" << "part" << "cloud-upload";
    QTest::newRow("unavailable") << clip("a", "Unavailable") << "لم يعد التسجيل موجوداً في الجهاز" << "late" << "camera-off";
    QTest::newRow("deleted") << clip("a", "Deleted") << "حُذف لتوفير المساحة" << "muted" << "trash-2";
    // The status is matched with its case: "ready" is not "Ready", so it is treated as unknown and
    // shows the server's label.
    QTest::newRow("unknown") << clip("a", "ready") << "ready-label" << "muted" << "info";
    // A clip without any key must still give a line, with empty text and the neutral look.
    QTest::newRow("no keys") << J(J::Object{}) << "" << "muted" << "info";
}

void TestVideos::stateLines()
{
    QFETCH(J, clip);
    // The pin must be in place before stateLine() runs, since the countdown is measured from the
    // current time.
    Clock::Pin pin(utc("2026-03-10T13:00:00Z"));
    const auto line = CustomerVideosModel::stateLine(clip);
    QFETCH(QString, text);
    QFETCH(QString, color);
    QFETCH(QString, icon);
    // Direction marks are taken off both sides, so the rows can hold plain words. Here only the
    // wording is compared.
    QCOMPARE(Bidi::bare(line.text).remove(QChar(0x200E)), text.remove(QChar(0x200E)));
    QCOMPARE(line.color, color);
    QCOMPARE(line.icon, icon);
}

// The first ready clip is chosen, else the first; a selection still listed stays; an empty list
// keeps the selection it had; the caption counts test clips apart.
void TestVideos::loadAndSelection()
{
    Videos v;
    QVERIFY(v.open(fake::Reply::json(list({clip("w", "Waiting"), clip("r1", "Ready"), clip("r2", "Ready")}))));
    QVERIFY(v.m->loaded());
    QCOMPARE(v.m->selectedId(), std::optional<QString>("r1"));
    QCOMPARE(v.m->listNote(), QStringLiteral("مربوطة بالفواتير"));
    QCOMPARE(v.m->storage()->toJson(), obj({{"usedBytes", J(10)}}).toJson());
    // The path holds the id encoded.
    QCOMPARE(v.s.server.requests("GET", "api/videos/customer/c/1").first().rawTarget, QByteArray("/") + listPath.toLatin1());

    // The rows form one sequence and cannot be reordered: each starts from the selection left by
    // the row before. r1 stays, then is gone and t is taken, then w, then y, and the empty list
    // leaves y. The row with isTest set to the number 1 shows that it counts as a test clip just
    // as true does.
    const struct
    {
        const char *name;
        J reply;
        const char *selected;
        QString note;
    } rows[] = {
        {"still listed", list({clip("r1", "Ready"), clip("w", "Waiting"), clip("r2", "Ready")}), "r1", "مربوطة بالفواتير"},
        {"gone: first ready", list({clip("w", "Waiting"), clip("t", "Ready", {{"isTest", J(true)}}), clip("r2", "Ready")}), "t",
         "2 مقاطع بيع · 1 تجريبية"},
        {"no ready: first", list({clip("w", "Waiting"), clip("p", "Pulling")}), "w", "مربوطة بالفواتير"},
        {"only tests", list({clip("x", "Failed", {{"isTest", J(true)}}), clip("y", "Ready", {{"isTest", J(1)}})}), "y",
         "0 مقاطع بيع · 2 تجريبية"},
        {"empty keeps the id", list({}), "y", "مربوطة بالفواتير"},
    };
    for (const auto &row : rows) {
        v.s.server.on("GET", QStringLiteral("api/videos/customer/c/1"), fake::Reply::json(row.reply));
        v.m->load(false);
        QVERIFY(v.idle());
        // QVERIFY2 is used so that a failure names its row, as these rows are not Qt Test data
        // rows.
        QVERIFY2(v.m->selectedId() == std::optional<QString>(row.selected), row.name);
        QVERIFY2(v.m->listNote() == row.note, row.name);
    }
    // After the empty list the id is still held but matches no clip, so there is no selected clip
    // and no detail to show.
    QVERIFY(v.m->empty());
    QVERIFY(!v.m->selected());
    QCOMPARE(v.m->detail(), QVariantMap());

    // Selecting the selected clip leaves the player loaded; another one unloads it.
    v.s.server.on("GET", QStringLiteral("api/videos/customer/c/1"), fake::Reply::json(list({clip("a", "Ready"), clip("b", "Ready")})));
    // The held id y is not in this list, so the first ready clip, a, becomes the selection that
    // the next steps start from.
    v.m->load(false);
    QVERIFY(v.idle());
    ClipPlayer &p = v.m->player();
    // The address has no route on the server. Only the player's loaded state matters here, and
    // load() sets that without waiting for any media.
    p.load(QUrl(v.s.server.baseUrl() + "api/none"), {}, QString(), QString(), 10);
    v.m->selectId("a");
    QVERIFY(p.loaded());
    v.m->selectId("b");
    QVERIFY(!p.loaded());
}

// A failed list shows its error and keeps the list; a failed storage shows nothing; a quiet load
// shows neither busy nor error.
void TestVideos::failures()
{
    Videos v;
    // The list succeeds and the storage route answers 500, so the figures stay absent while the
    // page counts as loaded without an error.
    QVERIFY(v.open(fake::Reply::json(list({clip("a", "Ready")})), fake::Reply::json(obj({{"message", J("x")}}), 500)));
    QVERIFY(v.m->error() == std::nullopt);
    QVERIFY(!v.m->storage());
    QCOMPARE(v.m->clips().size(), 1);

    v.s.server.on("GET", QStringLiteral("api/videos/customer/c/1"), fake::Reply::json(obj({{"message", J("تعطل الخادم")}}), 500));
    v.m->load(true);
    // A quiet load gives no busy state to wait for, so the test waits until its request, the
    // second after the one from open(), has reached the server.
    QTRY_COMPARE(v.lists(), 2);
    QVERIFY(!v.m->isBusy());
    v.m->load(false);
    QVERIFY(v.idle());
    // The text shown is the message from the body of the server's reply. The clip from the first
    // load stays listed and the page still counts as loaded.
    QCOMPARE(v.m->error(), std::optional<QString>("تعطل الخادم"));
    QCOMPARE(v.m->clips().size(), 1);
    QVERIFY(v.m->loaded());
}

// Overlapping loads: the older reply, arriving last, is dropped.
void TestVideos::staleReloadDropped()
{
    Videos v;
    QVERIFY(v.open(fake::Reply::json(list({clip("a", "Ready")}))));
    // The replies are handed out in request order: the first reload gets keep false after 400 ms,
    // the second gets keep true at once, so they come back in reverse.
    v.s.server.on("GET", QStringLiteral("api/videos/customer/c/1"),
                  QList<fake::Reply>{fake::Reply::json(list({clip("a", "Ready", {{"keep", J(false)}})})).delayed(400),
                                     fake::Reply::json(list({clip("a", "Ready", {{"keep", J(true)}})}))});
    v.m->load(false);
    // The second load may start only when the first has reached the server; otherwise the two
    // could swap replies and the test would prove nothing.
    QTRY_COMPARE(v.lists(), 2);
    v.m->load(false);
    QVERIFY(v.idle());
    QCOMPARE(v.lists(), 3);
    QVERIFY(v.m->clips().first()["keep"].boolean());
}

// The id "r/1" holds a slash, so each target also checks the encoding to r%2F1. Rows with an empty
// target are actions the model must refuse by itself.
void TestVideos::actions_data()
{
    QTest::addColumn<J>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");  // empty: nothing is sent
    QTest::addColumn<QString>("toast");
    const J ready = clip("r/1", "Ready", {{"keep", J(false)}});
    // Keep sends the opposite of the clip's present state: false asks for keep=true, and the next
    // row, true, asks for keep=false. That row also shows that the clip need not be ready.
    QTest::newRow("keep on") << ready << "keep" << QByteArray("POST") << QByteArray("/api/videos/r%2F1/keep?keep=true")
                             << "سيُحتفظ بهذا المقطع ولا يُحذف عند امتلاء المساحة";
    QTest::newRow("keep off, not ready") << clip("r/1", "Waiting", {{"keep", J(true)}}) << "keep" << QByteArray("POST")
                                         << QByteArray("/api/videos/r%2F1/keep?keep=false") << "أُلغي الاحتفاظ الدائم بهذا المقطع";
    QTest::newRow("delete test") << clip("r/1", "Ready", {{"isTest", J(true)}}) << "delete" << QByteArray("DELETE")
                                 << QByteArray("/api/videos/r%2F1") << "حُذف المقطع التجريبي.";
    // Only test clips can be deleted from here; the same clip without isTest sends nothing.
    QTest::newRow("delete sale") << ready << "delete" << QByteArray() << QByteArray() << "";
    QTest::newRow("retry") << clip("r/1", "Failed") << "retry" << QByteArray("POST") << QByteArray("/api/videos/r%2F1/retry")
                           << "أُعيد المقطع إلى قائمة الانتظار، ويُسحب من جهاز التسجيل في الدقائق القادمة";
    QTest::newRow("play waiting") << clip("r/1", "Waiting") << "play" << QByteArray() << QByteArray() << "";
    QTest::newRow("download failed") << clip("r/1", "Failed") << "download" << QByteArray() << QByteArray() << "";
}

// Each action's request (no body), its confirmation and the quiet reload after it.
void TestVideos::actions()
{
    QFETCH(J, selected);
    QFETCH(QString, action);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    Videos v;
    QVERIFY(v.open(fake::Reply::json(list({selected}))));
    // All routes are registered whatever the row's action, under the decoded id, so a wrong action
    // would still be answered and then show up in the log.
    v.s.server.on("POST", QStringLiteral("api/videos/r/1/keep"), fake::Reply::json(obj({{"ok", J(true)}})));
    v.s.server.on("POST", QStringLiteral("api/videos/r/1/retry"), fake::Reply::json(obj({{"ok", J(true)}})));
    v.s.server.on("DELETE", QStringLiteral("api/videos/r/1"), fake::Reply::json(obj({{"ok", J(true)}})));
    bool asked = false;
    FilePicks::saveFile = [&](FileSave) {
        asked = true;
        return place(QUrl());
    };
    // Removes the requests of open(), so that the first entry afterwards is the action's own and a
    // refused action leaves the log empty.
    v.s.server.clearLog();
    if (action == "keep")
        v.m->toggleKeep();
    else if (action == "delete")
        v.m->deleteTest();
    else if (action == "retry")
        v.m->retry(selected);
    else if (action == "play")
        v.m->play();
    else
        v.m->download();
    QVERIFY(v.idle());
    // A refused action must leave no trace: no request, no save panel and no confirmation.
    if (target.isEmpty()) {
        fake::pastDelay(0);
        QVERIFY(v.s.server.log().isEmpty());
        QVERIFY(!asked);
        QCOMPARE(v.m->toast(), std::nullopt);
        return;
    }
    // One list request since the log was cleared: the reload that follows a successful action. It
    // comes after the action, which is therefore the first entry in the log.
    QTRY_COMPARE(v.lists(), 1);
    const fake::Request sent = v.s.server.log().first();
    QCOMPARE(sent.method, method);
    QCOMPARE(sent.rawTarget, target);
    QCOMPARE(sent.body, QByteArray());
    QFETCH(QString, toast);
    QCOMPARE(v.m->toast(), std::optional<QString>(toast));
    QCOMPARE(v.m->error(), std::nullopt);
    // The server's fixed reply still lists the deleted clip, so the reload brings r/1 back and it
    // is selected again.
    if (action == "delete") {
        // Gone from the list at once; the reload chooses again.
        QTRY_COMPARE(v.m->selectedId(), std::optional<QString>("r/1"));
    }
}

// A second press while the first request runs sends nothing more; the button shows disabled.
void TestVideos::doubleClicks()
{
    Videos v;
    // A failed test clip is the one kind on which keep, retry and delete are all available at the
    // same time.
    QVERIFY(v.open(fake::Reply::json(list({clip("t", "Failed", {{"isTest", J(true)}})}))));
    // The 300 ms delays keep each first request running while the second press is made.
    v.s.server.on("POST", QStringLiteral("api/videos/t/keep"), fake::Reply::json(obj({{"ok", J(true)}})).delayed(300));
    v.s.server.on("POST", QStringLiteral("api/videos/t/retry"), fake::Reply::json(obj({{"ok", J(true)}})).delayed(300));
    v.s.server.on("DELETE", QStringLiteral("api/videos/t"), fake::Reply::json(obj({{"ok", J(true)}})).delayed(300));
    v.m->toggleKeep();
    // Read straight after the call, with no event loop in between, so the button has to be
    // disabled before toggleKeep() returns.
    QVERIFY(!v.m->detail()["keepEnabled"].toBool());
    v.m->toggleKeep();
    v.m->retry(v.m->clips().first());
    QVERIFY(!v.m->detail()["retryEnabled"].toBool());
    QVERIFY(!v.m->cards().first().toMap()["retry"].toBool() || v.m->cards().first().toMap()["retryBusy"].toBool());
    // The second retry goes in by id and the first by clip, so both ways in must share the same
    // guard.
    v.m->retryId("t");
    v.m->deleteTest();
    QVERIFY(!v.m->detail()["deleteEnabled"].toBool());
    v.m->deleteTest();
    QVERIFY(v.idle());
    QCOMPARE(v.s.server.count("POST", "api/videos/t/keep"), 1);
    QCOMPARE(v.s.server.count("POST", "api/videos/t/retry"), 1);
    QCOMPARE(v.s.server.count("DELETE", "api/videos/t"), 1);
}

// The save panel proposes the name and MP4 alone; the bytes are written whole; a failed download
// shows the file error; a cancelled panel downloads nothing.
void TestVideos::download()
{
    Videos v;
    QVERIFY(v.open(fake::Reply::json(list({clip("a", "Ready", {{"invoiceNo", J("F/9")}, {"momentAt", J("2026-03-10T08:05:00Z")}})}))));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("my clip.mp4"));
    FileSave asked;
    // The hook reads this variable by reference, so changing it later in the test changes what the
    // panel answers.
    QUrl answer = QUrl::fromLocalFile(file);
    FilePicks::saveFile = [&](FileSave request) {
        asked = request;
        return place(answer);
    };
    const QByteArray bytes = pattern(70000);
    // This route refuses a request without a bearer, so a finished download also shows that the
    // model sent one.
    v.s.server.on("GET", QStringLiteral("api/videos/a/stream"), ranged(bytes));
    v.m->download();
    QTRY_VERIFY(v.m->toast().has_value());
    QVERIFY(v.idle());
    // The name offered is the cleaned one: "F/9" becomes "F-9", and 08:05 UTC is written as 0905
    // in recorder time.
    QCOMPARE(asked.proposedName, QStringLiteral("clip-F-9-20260310-0905.mp4"));
    QCOMPARE(asked.nameFilters, QStringList{QStringLiteral("MP4 (*.mp4 *.MP4)")});
    QCOMPARE(v.s.server.requests("GET", "api/videos/a/stream").first().rawTarget, QByteArray("/api/videos/a/stream?download=true"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);
    QCOMPARE(Bidi::bare(*v.m->toast()), QStringLiteral("حُفظ المقطع في «my clip.mp4»"));
    // A successful download is followed by a reload of the list, the second request after the one
    // from open().
    QTRY_COMPARE(v.lists(), 2);
    QTRY_VERIFY(v.m->detail()["downloadEnabled"].toBool());

    // Here the error shown is a fixed text, because the reply carries no message.
    v.s.server.on("GET", QStringLiteral("api/videos/a/stream"), fake::Reply::json(obj({}), 500));
    v.m->download();
    QTRY_VERIFY(v.m->error().has_value());
    QCOMPARE(*v.m->error(), QStringLiteral("تعذّر فتح الملف."));
    // One strip at a time: the failure takes the place of the confirmation before it.
    QVERIFY(!v.m->toast().has_value());

    // An empty URL cancels the panel. The log is cleared first, so the count below covers this
    // attempt alone.
    answer = QUrl();
    v.s.server.clearLog();
    v.m->download();
    QVERIFY(v.idle());
    fake::pastDelay(0);
    QCOMPARE(v.s.server.count("GET", "api/videos/a/stream"), 0);
}

// The relay passes ranges and their headers both ways, adds the bearer, and serves only its path,
// by GET and HEAD, on the loopback address.
void TestVideos::relay()
{
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    const QByteArray bytes = pattern(100000);
    s.server.on("GET", QStringLiteral("api/videos/a/stream"), ranged(bytes));
    s.server.on("HEAD", QStringLiteral("api/videos/a/stream"), ranged(bytes));
    ClipRelay relay(s.shell()->app->api);
    // The address given to the player carries no credentials; the headers passed here stay in the
    // relay and are added to the upstream request.
    const QUrl local = relay.serve(QUrl(s.server.baseUrl() + "api/videos/a/stream"), {{"Authorization", "Bearer old"}});
    QCOMPARE(local.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(local.path().size(), 33); // "/" and 128 random bits in hex
    QVERIFY(!local.toString().contains("Bearer"));
    // Serving the same clip again gives a new random path, so an address cannot be worked out from
    // the clip it stands for.
    QCOMPARE(relay.serve(QUrl(s.server.baseUrl() + "api/videos/a/stream"), {}).path() == local.path(), false);
    // Only the server's own addresses are served.
    QCOMPARE(relay.serve(QUrl("http://127.0.0.2:1/api/videos/a/stream"), {}), QUrl());
    // This call replaces the address served before: further down, the first one answers 404.
    const QUrl served = relay.serve(QUrl(s.server.baseUrl() + "api/videos/a/stream"), {{"Authorization", "Bearer a"}});

    QNetworkAccessManager nam;
    // Sends one request and returns its finished reply. The reply is already marked for deletion,
    // which happens when events are next processed, so a caller must read it before the next
    // fetch.
    const auto fetch = [&](const QByteArray &method, const QUrl &url, const QByteArray &range) {
        QNetworkRequest r(url);
        if (!range.isEmpty())
            r.setRawHeader("Range", range);
        // A HEAD sent as a custom verb would wait for the body its length names.
        QNetworkReply *reply = method == "HEAD" ? nam.head(r) : nam.sendCustomRequest(r, method);
        // QVERIFY cannot be used here, since it returns without a value and this lambda returns a
        // reply. qFail only records the failure, and the caller goes on with the unfinished reply.
        if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, fake::patient(5000)))
            QTest::qFail((method + ' ' + url.path().toUtf8() + " got no answer from the relay").constData(), __FILE__, __LINE__);
        reply->deleteLater();
        return reply;
    };
    // The ends are inclusive, so 1103 to 40000 is 38898 bytes. The row without a range expects the
    // whole clip with 200 and no check of Content-Range.
    const struct
    {
        QByteArray range;
        int status;
        qint64 from;
        qint64 to;
    } rows[] = {{"bytes=0-", 206, 0, 99999}, {"bytes=1103-40000", 206, 1103, 40000}, {"bytes=99000-", 206, 99000, 99999}, {"", 200, 0, 99999}};
    for (const auto &row : rows) {
        QNetworkReply *reply = fetch("GET", served, row.range);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), row.status);
        QCOMPARE(reply->readAll(), bytes.mid(row.from, row.to - row.from + 1));
        QCOMPARE(reply->rawHeader("Content-Length"), QByteArray::number(row.to - row.from + 1));
        QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("video/mp4"));
        QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
        if (row.status == 206)
            QCOMPARE(reply->rawHeader("Content-Range"),
                     "bytes " + QByteArray::number(row.from) + '-' + QByteArray::number(row.to) + "/100000");
        // The newest upstream request must carry the bearer given to serve() and the player's
        // range unchanged, or none if the player sent none.
        const fake::Request up = s.server.requests("GET", "api/videos/a/stream").last();
        QCOMPARE(up.header("Authorization"), QByteArray("Bearer a"));
        QCOMPARE(up.header("Range"), row.range);
    }
    QNetworkReply *head = fetch("HEAD", served, "bytes=10-19");
    // A HEAD answers with the status and length of the range, ten bytes, as a GET would.
    QCOMPARE(head->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
    QCOMPARE(head->rawHeader("Content-Length"), QByteArray("10"));

    // The refusals that follow must be answered by the relay itself; the log size compared at the
    // end shows that none was passed upstream.
    const int before = s.server.log().size();
    QCOMPARE(fetch("POST", served, {})->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 405);
    // The right host and port with a path of the right form, 32 hex digits, but one that was never
    // handed out.
    QUrl other = served;
    other.setPath(QStringLiteral("/0123456789abcdef0123456789abcdef"));
    QCOMPARE(fetch("GET", other, {})->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    QCOMPARE(fetch("GET", local, {})->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    // After stop() the relay still answers, but with 404: the address is withdrawn, the listener
    // is not.
    relay.stop();
    QCOMPARE(fetch("GET", served, {})->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    QCOMPARE(s.server.log().size(), before);
}

// An upstream 401 refreshes the token once and asks again with the new one; a player that hangs
// up ends the upstream transfer.
void TestVideos::relayRefreshAndHangUp()
{
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    const QByteArray bytes = pattern(5000);
    // The session starts with the old token; a refresh hands out "b", the only one the stream
    // route below accepts.
    s.server.on("POST", "api/auth/refresh", fake::Reply::json(obj({{"accessToken", J("b")}, {"refreshToken", J("r2")}})));
    // The relay asks for a fresh token by reading "api/me", which refuses the old one.
    s.server.on("GET", "api/me", [](const fake::Request &r) {
        return r.header("Authorization") == "Bearer b" ? fake::Reply::json(obj({})) : fake::Reply::json(obj({}), 401);
    });
    s.server.on("GET", QStringLiteral("api/videos/a/stream"), [bytes](const fake::Request &r) {
        if (r.header("Authorization") != "Bearer b")
            return fake::Reply::json(obj({}), 401);
        return ranged(bytes)(r);
    });
    // This route leaves its request unanswered, so the transfer is still running when the player
    // goes away.
    s.server.on("GET", QStringLiteral("api/videos/slow/stream"), fake::Reply::hang());
    ClipRelay relay(s.shell()->app->api);
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(
        QNetworkRequest(relay.serve(QUrl(s.server.baseUrl() + "api/videos/a/stream"), {{"Authorization", "Bearer a"}})));
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->readAll(), bytes);
    // The stream is asked for twice, once refused with the old token and once answered with the
    // new one, with a single refresh in between. The player sees only the final 200.
    QCOMPARE(s.server.count("POST", "api/auth/refresh"), 1);
    QCOMPARE(s.server.count("GET", "api/videos/a/stream"), 2);
    delete reply;

    // A bare socket is used so that the test can drop the connection in the middle of a request.
    QTcpSocket player;
    const QUrl slow = relay.serve(QUrl(s.server.baseUrl() + "api/videos/slow/stream"), {{"Authorization", "Bearer b"}});
    player.connectToHost(QHostAddress::LocalHost, slow.port());
    QVERIFY(player.waitForConnected(fake::patient(5000)));
    player.write("GET " + slow.path().toLatin1() + " HTTP/1.1\r\nHost: x\r\nRange: bytes=0-\r\n\r\n");
    // The request must have reached the server before the hang-up, or there would be no upstream
    // transfer to end.
    QTRY_COMPARE(s.server.count("GET", "api/videos/slow/stream"), 1);
    QTRY_COMPARE(relay.transfers(), 1);
    player.abort();
    // The upstream never finishes by itself, so the count can only return to 0 because the relay
    // ended the transfer.
    QTRY_COMPARE(relay.transfers(), 0);
}

// Seeks kept within the clip, the length until the media tells its own, the print moment (a print
// at the first frame is a moment of 0 s, not none), the rate's cycle kept across clips.
void TestVideos::playerRules()
{
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    ClipPlayer p(s.shell()->app->api);
    const QUrl nowhere(s.server.baseUrl() + "api/none");
    QVERIFY(!p.loaded());
    // From 09:59:30 to the print at 10:00:45 is 75 seconds, and 75 / 300 puts the marker at 0.25.
    p.load(nowhere, {}, "2024-03-01T09:59:30Z", "2024-03-01T10:00:45Z", 300);
    QVERIFY(p.loaded());
    // loadedURL() gives the clip's address on the server, while the media itself is read through
    // the loopback address of the relay.
    QCOMPARE(p.loadedURL(), std::optional<QUrl>(nowhere));
    QVERIFY(p.relayURL().host() == "127.0.0.1");
    QCOMPARE(p.moment(), 75.0);
    QVERIFY(p.hasMoment());
    QCOMPARE(p.markFraction(), 0.25);
    p.seek(-5);
    QCOMPARE(p.time(), 0.0);
    p.seek(310);
    QCOMPARE(p.time(), 300.0);
    // Seconds are cut and not rounded: 65.9 shows as 1:05.
    p.seek(65.9);
    QCOMPARE(Bidi::bare(p.elapsedText()), QStringLiteral("1:05 / 5:00"));
    // Another clip chosen, before its first load: its marker stands a minute in, not where the
    // clip played before had its print (here its first frame).
    p.load(nowhere, {}, "2024-03-01T10:00:00Z", "2024-03-01T10:00:00Z", 300);
    QCOMPARE(p.markFraction(), 0.0);
    p.unload();
    // With the print moment forgotten, the marker stands at 60 / 300 = 0.2.
    QCOMPARE(p.markFraction(), 0.2);

    // Without a known moment the marker goes a minute in, but no further than the end: a 40 second
    // clip gives 1. A duration of 0 becomes a length of 1, so the fraction never divides by zero.
    // A moment before the start counts as 0 and is still a moment.
    const struct
    {
        const char *start;
        const char *moment;
        qint64 duration;
        double length;
        double moment_;
        bool has;
        double mark;
    } rows[] = {
        {"2024-03-01T10:00:00Z", "2024-03-01T10:00:00Z", 300, 300, 0, true, 0},      // printed at the first frame
        {"2024-03-01T10:00:00Z", "2024-03-01T09:59:00Z", 300, 300, 0, true, 0},      // before the start
        {"2024-03-01T10:00:00Z", "", 300, 300, 0, false, 0.2},                        // none: a minute in
        {"bad", "2024-03-01T10:00:00Z", 40, 40, 0, false, 1},                         // unreadable start
        {"2024-03-01T10:00:00Z", "", 0, 1, 0, false, 1},
        {"2024-03-01T10:00:00Z", "", 1, 1, 0, false, 1},
    };
    // The same player is loaded again for each row without an unload, so load() has to replace
    // every value left by the row before.
    for (const auto &row : rows) {
        p.load(nowhere, {}, row.start, row.moment, row.duration);
        QCOMPARE(p.length(), row.length);
        QCOMPARE(p.moment(), row.moment_);
        QCOMPARE(p.hasMoment(), row.has);
        QCOMPARE(p.markFraction(), row.mark);
    }
    QCOMPARE(p.rate(), 1.0);
    p.cycleRate();
    QCOMPARE(p.rateText(), QStringLiteral("1.5×"));
    p.cycleRate();
    QCOMPARE(p.rateText(), QStringLiteral("2×"));
    p.cycleRate();
    QCOMPARE(p.rate(), 1.0);
    // Leaves the rate at 1.5 just before the unload, a value that a reset to normal speed could
    // not produce.
    p.cycleRate();
    p.unload();
    QVERIFY(!p.loaded());
    QCOMPARE(p.time(), 0.0);
    QVERIFY(!p.playing());
    QCOMPARE(p.rate(), 1.5);
    p.load(nowhere, {}, QString(), QString(), 10);
    // Keeping the number is not enough: the next load has to hand it to the media player as well.
    QCOMPARE(p.player()->playbackRate(), 1.5);
}

// The wall clock is recorder time (GMT+1) whatever the computer's zone.
void TestVideos::playerClock()
{
    Signed s;
    QVERIFY(s.start(user({"videos.view"})));
    ClipPlayer p(s.shell()->app->api);
    p.load(QUrl(s.server.baseUrl() + "api/none"), {}, "2024-03-01T09:59:30Z", QString(), 300);
    p.seek(45);
    // 45 seconds after 09:59:30 UTC is 10:00:15, which is 11:00:15 at GMT+1.
    QCOMPARE(p.clock(), QStringLiteral("2024-03-01 11:00:15"));
    p.load(QUrl(s.server.baseUrl() + "api/none"), {}, "not a time", QString(), 300);
    // With an unreadable start there is no time to count from, so the clock is empty.
    QCOMPARE(p.clock(), QString());
}

// The sample clip through the relay and the platform player: it plays past a second, a seek
// lands, the rate changes, and the reload after playback brings the logged view.
void TestVideos::playback()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    const auto m = PageModel::make<CustomerVideosModel>(h.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"));
    m->load(false);
    QTRY_VERIFY(m->loaded() && !m->isBusy());
    QVERIFY(m->selected());
    // The number of logged views before playing, to be compared once playback has led to a reload.
    const int seen = (*m->selected())["seen"].arr().size();
    ClipPlayer &p = m->player();
    // The picture goes somewhere, as the tab's surface takes it: the backend's clock waits for it.
    QVideoSink sink;
    p.player()->setVideoSink(&sink);
    m->play();
    QTRY_VERIFY(p.loaded());
    // The longer limit covers the platform player's start, which includes fetching the clip
    // through the relay.
    QTRY_VERIFY_WITH_TIMEOUT(p.time() > 1.0, fake::patient(15000));
    QVERIFY(p.playing());
    QCOMPARE(p.length(), 60.0);
    QTRY_COMPARE((*m->selected())["seen"].arr().size(), seen + 1);
    p.seek(40);
    // The backend counts in milliseconds and time() in seconds, and both must have arrived. The
    // test is for at least 40 because the clip goes on playing after the seek.
    QTRY_VERIFY_WITH_TIMEOUT(p.player()->position() >= 40000 && p.time() >= 40.0, fake::patient(10000));
    p.cycleRate();
    QCOMPARE(p.player()->playbackRate(), 1.5);
    p.pause();
    // The pause takes effect in the backend some time after the call, so the state is waited for.
    QTRY_COMPARE(p.player()->playbackState(), QMediaPlayer::PausedState);
    // The last clip must be another one than the clip being played, since choosing the selected
    // clip again would leave the player loaded.
    m->selectId(m->clips().last().id());
    QVERIFY(!p.loaded());
}

// Supplies main() and runs the slots. The class is declared in a source file, so the generated moc
// code is included below it.
QTEST_MAIN(TestVideos)
#include "tst_videos.moc"
