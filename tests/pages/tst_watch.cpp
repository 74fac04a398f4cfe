// The price watch's models over HTTP with a pinned clock: the watch page's paths per period and
// shop, the change against the previous period, the busiest row, dismissed alerts across reloads,
// the hours' colours, and an overtaken reply dropped; the case file's paths per period, how a
// reply is taken in, the filters, stepping, the hot mark and the retention sentence; the case
// actions' bodies byte for byte with the reloads that follow them (with the page's period), the
// look-up and note held at the press, a second press refused while the first runs, a refused
// mark the server already holds; the screens' texts, and the clips' clock in its fixed zone.
#include "../app/Harness.h"
#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "PriceWatchModel.h"
#include "WatchEmployeeModel.h"
#include "WatchPeriod.h"
#include "WatchScreen.h"

#include <QTest>

namespace {

using fake::Reply;

// Builds a reply's JSON object inline, so bodies can be written as nested braces. The values are J
// already, which lets null, text and number forms of the same field be put side by side in the
// tables below.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The request's path and query as sent, without the leading "/".
QString target(const fake::Request &r)
{
    // The raw target keeps its percent-encoding, so the expected paths can tell "S%202" and
    // "E%2F1" from their decoded forms.
    return QString::fromUtf8(r.rawTarget).mid(1);
}

// Every request but the sign-in's, as "METHOD target".
QStringList targets(const fake::FakeServer &server)
{
    // Nothing is filtered here. The sign-in's requests are absent only because open() in both
    // fixtures clears the log after start(); a test that starts the session by hand and compares
    // targets has to clear it too, as casePaths does.
    QStringList out;
    for (const fake::Request &r : server.log())
        out << QString::fromLatin1(r.method) + u' ' + target(r);
    return out;
}

// The writes alone, in the order they were logged. The reload that follows a write is a GET, so a
// count of these entries is a count of writes sent, whatever was loaded around them.
QList<fake::Request> posts(const fake::FakeServer &server)
{
    QList<fake::Request> out;
    for (const fake::Request &r : server.log()) {
        if (r.method == "POST")
            out << r;
    }
    return out;
}

const QStringList watcher{QStringLiteral("watch.prices")};

// Fixture for the watch page. The constructor only registers default replies; a test may register
// its own for the same path before open(), and the later registration is the one served. The model
// is declared after the session, so this reference to it is released before the server and shell
// go.
struct Watch
{
    Signed s;
    std::shared_ptr<PriceWatchModel> m;

    Watch()
    {
        s.server.listen();
        s.server.on("GET", "api/setup", Reply::json(obj({{"shops", J(J::Array{obj({{"id", J("S1")}, {"name", J("باب الزوار")}})})}})));
        s.server.on("GET", "api/watch/", Reply::json(obj({{"rows", J(J::Array{})}})));
    }
    bool open()
    {
        // On a failed start the method returns before m is made, so m is null and a test has to
        // check open() with QVERIFY before touching the model.
        if (!s.start(user(watcher)))
            return false;
        s.server.clearLog();
        m = PageModel::make<PriceWatchModel>(s.shell());
        // The page is put in the shell as well as held here: openCaseFromRow opens a second page
        // on top and then expects going back to give this same object.
        s.shell()->show(m, QStringLiteral("watch"));
        return settled();
    }
    // Runs the event loop until the model is no longer busy and returns false when the time runs
    // out. It returns at once when nothing is loading, so it can follow a setter that sent no
    // request.
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(5000)); }
};

// A look-up of the case file.
J lookup(qint64 id, std::initializer_list<std::pair<QString, J>> more = {})
{
    // The defaults describe a granted look-up made inside the shop, so each test names only what
    // differs. A pair in "more" replaces a default of the same key: lookup(0, {{"id", J("57")}})
    // ends up with the text "57" as its id.
    J::Object o{{"id", J(id)}, {"allowed", J(true)}, {"inside", J(true)}};
    for (const auto &[k, v] : more)
        o.insert(k, v);
    return J(o);
}

// A case file's reply, with a null case meaning that none was opened. The dates are fixed and do
// not follow the period asked for, which lets actionBodies see that opening a case sends the
// file's own from and to, 11 to 17 December, even from a page on "today".
J file(J::Array items, J theCase = J(), std::initializer_list<std::pair<QString, J>> more = {})
{
    J::Object o{{"items", J(items)}, {"case", theCase}, {"from", J("2026-12-11")}, {"to", J("2026-12-17")}};
    for (const auto &[k, v] : more)
        o.insert(k, v);
    return J(o);
}

// The window of 120 and 240 seconds differs from the 60 and 120 a page starts with, so a test can
// tell whether the case's window was taken over. The 12 wanted clips are the number in the
// opening's toast.
J openCase(const QString &id = QStringLiteral("K1"))
{
    return obj({{"id", J(id)}, {"status", J("Open")}, {"beforeSeconds", J(120)}, {"afterSeconds", J(240)}, {"clipsWanted", J(12)}});
}

const QString emp = QStringLiteral("E1");
const QString filePath = QStringLiteral("api/watch/employee/E1");

// Fixture for the case file. Its constructor registers one reply that answers each GET of the
// file, whatever the query, until a test registers another. The model is made directly and not
// shown in the shell, since these tests call its methods and read its state without navigating.
struct Case
{
    Signed s;
    std::shared_ptr<WatchEmployeeModel> m;

    explicit Case(const J &first = file({}))
    {
        s.server.listen();
        s.server.on("GET", filePath, Reply::json(first));
    }
    bool open(const QString &period = QStringLiteral("week"))
    {
        if (!s.start(user(watcher)))
            return false;
        s.server.clearLog();
        // The week is the server's own default and goes out without a query, so the optional stays
        // empty. Other periods get their from and to from WatchPeriod::query, which follows the
        // clock; a test that compares dates has to pin the day before calling open().
        std::optional<QString> query;
        if (period != QLatin1String("week"))
            query = WatchPeriod::query(period);
        m = PageModel::make<WatchEmployeeModel>(s.shell(), emp, query, period);
        return settled();
    }
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, fake::patient(5000)); }
    QStringList keys() const
    {
        // The keys come in the order shown, after the filter. An item that is not an object stays
        // in the list under an empty key, which is why the expected lists in filters_data end in
        // "".
        QStringList out;
        for (const J &l : m->visible())
            out << WatchEmployeeModel::key(l);
        return out;
    }
};

// Ten look-ups of every kind, for the filters and the steps.
J::Array kinds()
{
    // The ids double as the keys expected by filters and steps. Look-ups 6, 7 and 8 carry flags as
    // text or numbers: "0" for inside counts as outside, while 1 and "1" for allowed count as
    // granted. Look-ups 1, 2 and 9 fall in neither the outside nor the to-do filter: two are
    // refused for something other than being outside, and 2 is already marked.
    return {
        lookup(1, {{"allowed", J(false)}, {"deniedReason", J("on_mission")}}),
        lookup(2, {{"verdict", J("sound")}}),
        lookup(3),
        lookup(4, {{"inside", J(false)}, {"allowed", J(false)}, {"deniedReason", J("outside")}}),
        lookup(5, {{"inside", J(true)}, {"allowed", J(false)}, {"deniedReason", J("outside")}}),
        lookup(6, {{"inside", J("0")}}),
        lookup(7, {{"allowed", J(1)}}),
        lookup(8, {{"allowed", J("1")}, {"verdict", J("")}}),
        lookup(9, {{"allowed", J(false)}}),
        J("not an object"),
    };
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name and "_data", or once
// when there is none. Each run builds its own server, session and model, so the pinned clock is
// the one thing held between runs.
class TestWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each row, including one that stopped at a failed check, so a day
    // pinned by one row never reaches the next.
    void cleanup() { pin.reset(); }

    void watchPaths_data();
    void watchPaths();
    void samePeriodSendsNothing();
    void changeText_data();
    void changeText();
    void maxViews_data();
    void maxViews();
    void dismissals();
    void heat_data();
    void heat();
    void setupFailureStillLoads();
    void staleWatchReplyDropped();
    void openCaseFromRow_data();
    void openCaseFromRow();

    void casePaths_data();
    void casePaths();
    void applyTakesReply_data();
    void applyTakesReply();
    void keepSelectionOnReload();
    void filters_data();
    void filters();
    void steps_data();
    void steps();
    void hot_data();
    void hot();
    void retention();
    void staleCaseReplyDropped();

    void actionBodies_data();
    void actionBodies();
    void saveAndNextHoldsItsMoment();
    void saveAndNextDuringALoad();
    void saveAndNextWithoutNote_data();
    void saveAndNextWithoutNote();
    void keepClips_data();
    void keepClips();
    void openingToasts_data();
    void openingToasts();
    void secondPressWhileBusy();
    void refusedMarkAlreadyHeld();
    void failedCloseKeepsForm();

    void rowTexts_data();
    void rowTexts();
    void legendFollowsList();
    void clipClock_data();
    void clipClock();
    void mapFrame_data();
    void mapFrame();

private:
    // Holds the clock at ten in the morning, local time, so that the local date is the given day
    // in whatever zone the tests run.
    void pinAt(const QDate &day)
    {
        // The old pin has to go before the new one is built. Plain assignment would construct the
        // new Pin while the old one still lived and destroy the old one last, after the new one
        // had taken hold.
        pin.reset();
        pin = std::make_unique<Clock::Pin>(QDateTime(day, QTime(10, 0), Qt::LocalTime));
    }
    std::unique_ptr<Clock::Pin> pin;
};

// --- the watch page ---

void TestWatch::watchPaths_data()
{
    // With the clock on 15 December, "today" has the same date at both ends and "month" runs from
    // the first up to today, not to the month's end. The dates come before the shop in the query,
    // and an empty shop means all shops and adds no parameter.
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("path");
    QTest::newRow("week, all shops: the first load's") << "week" << "" << "api/watch/";
    QTest::newRow("week, one shop") << "week" << "S1" << "api/watch/?shopId=S1";
    QTest::newRow("today, one shop") << "today" << "S1" << "api/watch/?from=2026-12-15&to=2026-12-15&shopId=S1";
    QTest::newRow("month, all shops") << "month" << "" << "api/watch/?from=2026-12-01&to=2026-12-15";
    QTest::newRow("a shop id with a space is encoded") << "week" << "S 2" << "api/watch/?shopId=S%202";
}

void TestWatch::watchPaths()
{
    QFETCH(QString, period);
    QFETCH(QString, shop);
    QFETCH(QString, path);
    pinAt(QDate(2026, 12, 15));
    Watch w;
    QVERIFY(w.open());
    // The first load: the shops, then the figures of the week for all shops.
    QCOMPARE(targets(w.s.server), (QStringList{"GET api/setup", "GET api/watch/"}));
    w.s.server.clearLog();
    // Each setter that changes something sends its own load. For "today, one shop" the shop's
    // request goes out first, still for the week, and the period's follows with both parameters;
    // that is why only the last target is compared.
    w.m->setShopId(shop);
    w.m->setPeriod(period);
    QVERIFY(w.settled());
    // The week for all shops is what the page opened with: choosing it again asks nothing.
    const bool first = period == QLatin1String("week") && shop.isEmpty();
    QCOMPARE(targets(w.s.server).isEmpty(), first);
    if (!first)
        QCOMPARE(targets(w.s.server).last(), "GET " + path);
}

void TestWatch::samePeriodSendsNothing()
{
    Watch w;
    QVERIFY(w.open());
    w.s.server.clearLog();
    w.m->setPeriod(QStringLiteral("week"));
    w.m->setShopId(QString());
    // Checked straight after the setters, before the event loop runs again: choosing what is
    // already chosen must not even start a load. The short wait that follows gives a request sent
    // anyway the time to reach the log.
    QVERIFY(!w.m->isBusy());
    fake::pastDelay(0);
    QCOMPARE(targets(w.s.server), QStringList());
}

void TestWatch::changeText_data()
{
    // The text is the change in percent of the previous total, rounded with halves going to the
    // even number: 9 against 8 is 12.5 and gives 12, 227 against 200 is 13.5 and gives 14. A fall
    // is written with U+2212, not a hyphen. A previous total of zero or less is no base for a
    // percentage and gives no text.
    QTest::addColumn<J>("total");
    QTest::addColumn<J>("prev");
    QTest::addColumn<QString>("text");   // empty: none
    QTest::newRow("up a fifth") << J(120) << J(100) << "+20%";
    QTest::newRow("down a fifth, a minus sign") << J(80) << J(100) << "\u221220%";
    QTest::newRow("no change") << J(100) << J(100) << "+0%";
    QTest::newRow("12.5 rounds to even") << J(9) << J(8) << "+12%";
    QTest::newRow("13.5 rounds to even") << J(227) << J(200) << "+14%";
    QTest::newRow("down 12.5") << J(7) << J(8) << "\u221212%";
    QTest::newRow("previous 0") << J(5) << J(0) << "";
    QTest::newRow("previous negative") << J(5) << J(-3) << "";
    QTest::newRow("previous missing") << J(5) << J() << "";
    QTest::newRow("previous as text") << J(150) << J("100") << "+50%";
    // The change here would be about 1e310 percent, more than a double can hold, so no text is
    // expected instead of an infinite figure.
    QTest::newRow("past any figure") << J(1e308) << J(1) << "";
}

void TestWatch::changeText()
{
    QFETCH(J, total);
    QFETCH(J, prev);
    QFETCH(QString, text);
    Watch w;
    J::Object reply{{"totalViews", total}};
    // For a null the key is left out of the reply altogether, so "previous missing" tests an
    // absent field and not one sent as null.
    if (prev.kind() != J::Kind::Null)
        reply.insert("totalViewsPrev", prev);
    w.s.server.on("GET", "api/watch/", Reply::json(J(reply)));
    QVERIFY(w.open());
    // An absent text and an empty one compare alike here, which is what lets the table write
    // "none" as an empty string. The tile must show the same text as its lead, and drop its note
    // about the previous period when there is none.
    const std::optional<QString> got = w.m->changeText();
    QCOMPARE(got.value_or(QString()), text);
    // The first tile leads with it, red when the total grew, green otherwise.
    const QVariantMap first = w.m->tiles().value(0).toMap();
    QCOMPARE(first.value("lead").toString(), text);
    QCOMPARE(first.value("note").toString(), text.isEmpty() ? QString() : QStringLiteral("عن الفترة السابقة"));
    // An unchanged total counts as not grown, so "+0%" is green. The comparison uses num(), which
    // reads the previous total "100" sent as text as the number 100.
    if (!text.isEmpty())
        QCOMPARE(first.value("leadColor").toString(), total.num() > prev.num() ? QStringLiteral("#CF3A2C") : QStringLiteral("#15803D"));
}

void TestWatch::maxViews_data()
{
    // The result never drops below 1, so it can serve as the full length of the rows' bars even
    // when there are no rows or no views. Views sent as the text "40" still count, and a row
    // without the field does not disturb the maximum.
    QTest::addColumn<J>("rows");
    QTest::addColumn<double>("most");
    QTest::newRow("no rows") << J(J::Array{}) << 1.0;
    QTest::newRow("all at 0 or 0.4") << J(J::Array{obj({{"views", J(0)}}), obj({{"views", J(0.4)}})}) << 1.0;
    QTest::newRow("the busiest") << J(J::Array{obj({{"views", J(12)}}), obj({{"views", J("40")}}), obj({})}) << 40.0;
    QTest::newRow("rows not a list") << J("x") << 1.0;
}

void TestWatch::maxViews()
{
    QFETCH(J, rows);
    QFETCH(double, most);
    Watch w;
    // The average of 80 lies above the maximum in each row of the table. Against the busiest row's
    // 40 the mark would stand at 2, and against the floor of 1 at 80, so 1.0 is right only if the
    // mark is capped.
    w.s.server.on("GET", "api/watch/", Reply::json(obj({{"rows", rows}, {"averageViews", J(80)}})));
    QVERIFY(w.open());
    QCOMPARE(w.m->maxViews(), most);
    // A page average above the busiest row puts the colleagues' mark at the bar's far end.
    for (const QVariant &row : w.m->tableRows())
        QCOMPARE(row.toMap().value("mark").toDouble(), 1.0);
}

// Dismissing shows the next alert in the server's order; a reload for another period keeps the
// dismissed employees hidden.
void TestWatch::dismissals()
{
    // The same two alerts are served on every load, so the server keeps sending the dismissed
    // ones. They stay hidden only because the model remembers the dismissed employees apart from
    // the reply it currently holds.
    Watch w;
    const J alerts(J::Array{obj({{"employeeId", J("A")}, {"fullName", J("أ")}, {"title", J("t")}}),
                            obj({{"employeeId", J("B")}, {"fullName", J("ب")}, {"title", J("t")}, {"shopName", J("القبة")}, {"detail", J("d")}})});
    w.s.server.on("GET", "api/watch/", Reply::json(obj({{"alerts", alerts}})));
    QVERIFY(w.open());
    QCOMPARE((*w.m->alert())["employeeId"].str(), "A");
    w.m->dismiss(QStringLiteral("A"));
    QCOMPARE((*w.m->alert())["employeeId"].str(), "B");
    // The banner puts the word for shop before the name and joins the name and the detail with a
    // dot. The text is compared after Bidi::bare, so the expected string can be written plainly.
    QCOMPARE(Bidi::bare(w.m->alertBanner().value("detail").toString()), QStringLiteral("محل القبة · d"));
    w.m->setPeriod(QStringLiteral("month"));
    QVERIFY(w.settled());
    QCOMPARE((*w.m->alert())["employeeId"].str(), "B");
    w.m->dismiss(QStringLiteral("B"));
    // With both employees dismissed the alert is an empty optional and the banner an empty map. A
    // caller has to test for that before dereferencing, and a reload for yet another period must
    // not bring either alert back.
    QVERIFY(!w.m->alert());
    QVERIFY(w.m->alertBanner().isEmpty());
    w.m->setPeriod(QStringLiteral("today"));
    QVERIFY(w.settled());
    QVERIFY(!w.m->alert());
    // Dismissals stay on this side.
    for (const fake::Request &r : w.s.server.log())
        QVERIFY(!target(r).contains("dismiss"));
}

void TestWatch::heat_data()
{
    // 0.0099 and 0.01 hold the first edge from both sides: a share below one percent is drawn as
    // nothing. The next rows each fix a share in a further band, and 0.95 and 1.0 share the last
    // one.
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("colour");
    QTest::newRow("below 0.01") << 0.0099 << "#EEF1F6";
    QTest::newRow("nothing") << 0.0 << "#EEF1F6";
    QTest::newRow("0.01") << 0.01 << "#E7EDF8";
    QTest::newRow("0.3") << 0.3 << "#C9D7EE";
    QTest::newRow("0.55") << 0.55 << "#6F8FC4";
    QTest::newRow("0.8") << 0.8 << "#2A5FA8";
    QTest::newRow("0.95") << 0.95 << "#CF3A2C";
    QTest::newRow("1.0") << 1.0 << "#CF3A2C";
}

void TestWatch::heat()
{
    QFETCH(double, share);
    QFETCH(QString, colour);
    QCOMPARE(PriceWatchView::heat(share), colour);
}

// A shop list that failed leaves all shops the only choice, without an error, and the figures
// still load. The hours grid shares one peak across employees; all zeros give the palest cells.
void TestWatch::setupFailureStillLoads()
{
    Watch w;
    // This replaces the shop list that the fixture registered. The page loads the shops before its
    // figures, so a failure here must not stop the second request.
    w.s.server.on("GET", "api/setup", Reply::json(obj({{"message", J("x")}}), 500));
    w.s.server.on("GET", "api/watch/",
                  Reply::json(obj({{"alertRatio", J(2.5)},
                                   {"hours", J(J::Array{obj({{"fullName", J("  سارة  بلقاسم")}, {"counts", J(J::Array{J(0), J(5), J(10)})}}),
                                                        obj({{"fullName", J("")}, {"counts", J(J::Array{J(0), J(0)})}})})}})));
    QVERIFY(w.open());
    QVERIFY(w.m->error().has_value() == false);
    QCOMPARE(w.m->shopOptions().size(), 1);
    QVERIFY(w.m->hasPage());
    const QVariantList lines = w.m->hourLines();
    QCOMPARE(lines.value(0).toMap().value("name").toString(), QStringLiteral("سارة"));
    // The peak is 10, the largest count of any employee. The shares are therefore 0, 0.5 and 1:
    // the palest colour, the one that heat gives for 0.3, and the red of the top band. The name is
    // the first word once the surrounding spaces are gone, and an empty name stays empty.
    QCOMPARE(lines.value(0).toMap().value("cells").toList(), (QVariantList{"#EEF1F6", "#C9D7EE", "#CF3A2C"}));
    QCOMPARE(lines.value(1).toMap().value("name").toString(), QString());
    QCOMPARE(lines.value(1).toMap().value("cells").toList(), (QVariantList{"#EEF1F6", "#EEF1F6"}));
    QCOMPARE(Bidi::bare(w.m->ratioText()), QStringLiteral("2.5 أضعاف"));
}

// A quick change of period: the first, slower reply never shows under the newer choice.
void TestWatch::staleWatchReplyDropped()
{
    Watch w;
    QVERIFY(w.open());
    // The replies are handed out in turn: the first request after this line gets 11 after 600 ms,
    // the second gets 22 at once. Both requests are under way together, and the older one is
    // answered last.
    w.s.server.on("GET", "api/watch/", QList<Reply>{Reply::json(obj({{"totalViews", J(11)}})).delayed(600),
                                                    Reply::json(obj({{"totalViews", J(22)}}))});
    w.m->setPeriod(QStringLiteral("month"));
    w.m->setPeriod(QStringLiteral("today"));
    QVERIFY(w.settled());
    QCOMPARE((*w.m->page())["totalViews"].num(), 22.0);
    // The check before this wait could pass simply because the slow reply was still on its way.
    // Only after the 600 ms have passed does the second check show that the late reply was
    // dropped, and that dropping it raised no error.
    fake::pastDelay(600);
    QCOMPARE((*w.m->page())["totalViews"].num(), 22.0);
    QVERIFY(!w.m->error());
}

void TestWatch::openCaseFromRow_data()
{
    // The employee's id holds a slash, which has to go out as %2F or it would split into two path
    // segments. The fake server's route is registered under the decoded path, while the expected
    // target is the raw one.
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("path");
    QTest::newRow("week: no query") << "week" << "api/watch/employee/E%2F1";
    QTest::newRow("month") << "month" << "api/watch/employee/E%2F1?from=2026-12-01&to=2026-12-15";
}

// A row opens the case file on top with the page's period; going back shows the page unchanged.
void TestWatch::openCaseFromRow()
{
    QFETCH(QString, period);
    QFETCH(QString, path);
    pinAt(QDate(2026, 12, 15));
    Watch w;
    w.s.server.on("GET", "api/watch/employee/E/1", Reply::json(file({})));
    QVERIFY(w.open());
    w.m->setPeriod(period);
    QVERIFY(w.settled());
    w.s.server.clearLog();
    w.m->open(QStringLiteral("E/1"));
    // The cast gives null when the page on top is of another type. The pointer is borrowed from
    // the shell, so it is not used again after back() takes that page off.
    auto *c = qobject_cast<WatchEmployeeModel *>(w.s.shell()->page().get());
    QVERIFY(c);
    QCOMPARE(c->period(), period);
    QTRY_VERIFY(!c->isBusy());
    QCOMPARE(targets(w.s.server), QStringList{"GET " + path});
    w.s.shell()->back();
    // The pointers are compared, not the contents: the watch page underneath has to be the very
    // same object, with its period and figures, and not one built again.
    QCOMPARE(w.s.shell()->page().get(), w.m.get());
}

// --- the case file ---

void TestWatch::casePaths_data()
{
    // The whole list of requests is compared, in order. A row whose period does not change expects
    // a single path, so setting the current period again must send nothing; going back to the week
    // must drop the query, not send the week's dates.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("week, no change") << "week" << "week" << QStringList{"GET " + filePath};
    QTest::newRow("today") << "today" << "today" << QStringList{"GET " + filePath + "?from=2026-12-15&to=2026-12-15"};
    QTest::newRow("week to month") << "week" << "month"
                                   << QStringList{"GET " + filePath, "GET " + filePath + "?from=2026-12-01&to=2026-12-15"};
    QTest::newRow("today to week") << "today" << "week"
                                   << QStringList{"GET " + filePath + "?from=2026-12-15&to=2026-12-15", "GET " + filePath};
}

void TestWatch::casePaths()
{
    QFETCH(QString, opened);
    QFETCH(QString, changed);
    QFETCH(QStringList, paths);
    pinAt(QDate(2026, 12, 15));
    Case c;
    // The session is started by hand because open() waits for the load to end, and the model has
    // to be seen busy before the event loop delivers any reply.
    QVERIFY(c.s.start(user(watcher)));
    c.s.server.clearLog();
    std::optional<QString> query;
    if (opened != QLatin1String("week"))
        query = WatchPeriod::query(opened);
    c.m = PageModel::make<WatchEmployeeModel>(c.s.shell(), emp, query, opened);
    // Busy from creation, before any reply.
    QVERIFY(c.m->isBusy());
    QVERIFY(c.settled());
    c.m->setPeriod(changed);
    QVERIFY(c.settled());
    QCOMPARE(targets(c.s.server), paths);
}

void TestWatch::applyTakesReply_data()
{
    // The selection falls on the first granted look-up, or on the first of all when each is
    // refused; an allowed flag of 0 counts as refused. The window stays at 60 and 120 until a
    // reply brings a case. A case that lacks the two fields then gives 0 and 0, not the earlier
    // values.
    QTest::addColumn<J>("reply");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("no case: the user's window stays")
        << file({lookup(1), lookup(2)}) << "1" << 60 << 120;
    QTest::newRow("all refused: the first")
        << file({lookup(1, {{"allowed", J(false)}}), lookup(2, {{"allowed", J(false)}})}) << "1" << 60 << 120;
    QTest::newRow("the first allowed is the third")
        << file({lookup(1, {{"allowed", J(false)}}), lookup(2, {{"allowed", J(0)}}), lookup(3), lookup(4)}) << "3" << 60 << 120;
    QTest::newRow("no look-ups") << file({}) << "" << 60 << 120;
    QTest::newRow("a case sets the window") << file({lookup(7)}, openCase()) << "7" << 120 << 240;
    QTest::newRow("a case without a window") << file({lookup(7)}, obj({{"id", J("K")}})) << "7" << 0 << 0;
    QTest::newRow("not an object") << J("x") << "" << 60 << 120;
}

void TestWatch::applyTakesReply()
{
    QFETCH(J, reply);
    QFETCH(QString, selected);
    QFETCH(int, before);
    QFETCH(int, after);
    Case c(reply);
    QVERIFY(c.open());
    QCOMPARE(c.m->selectedId(), selected);
    QCOMPARE(c.m->before(), before);
    QCOMPARE(c.m->after(), after);
    // The index is the selected look-up's place in the visible list counted from one, with 0 for
    // no selection. In the row that selects "3" among 1 to 4, indexOf gives 2 and the index is 3.
    QCOMPARE(c.m->index(), selected.isEmpty() ? 0 : c.keys().indexOf(selected) + 1);
}

// A reload keeps the selected look-up and the note typed for it; one that lost the look-up
// selects afresh and takes the new look-up's note.
void TestWatch::keepSelectionOnReload()
{
    Case c(file({lookup(1), lookup(2, {{"verdictNote", J("قديم")}}), lookup(3)}));
    QVERIFY(c.open());
    c.m->selectKey(QStringLiteral("2"));
    QCOMPARE(c.m->note(), QStringLiteral("قديم"));
    // The typed note lives only in the model. The reload below is answered with the old note once
    // more, so finding the new text afterwards shows that a reload does not overwrite what is
    // being typed for the same look-up.
    c.m->setNote(QStringLiteral("جديد"));
    c.m->load(true);
    QVERIFY(c.settled());
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
    QCOMPARE(c.m->note(), QStringLiteral("جديد"));
    // Look-up 2 is gone from this reply, so the note typed for it must not pass to another
    // look-up. The selection falls on 3, the first granted one, and its own note takes the field.
    c.s.server.on("GET", filePath, Reply::json(file({lookup(3, {{"verdictNote", J("ن")}}), lookup(4)})));
    c.m->load(true);
    QVERIFY(c.settled());
    QCOMPARE(c.m->selectedId(), QStringLiteral("3"));
    QCOMPARE(c.m->note(), QStringLiteral("ن"));
}

void TestWatch::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("all") << "all" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", ""};
    // Outside: "inside" not true, or refused for being outside; a value that is no object too.
    QTest::newRow("outside") << "outside" << QStringList{"4", "5", "6", ""};
    // To do: granted and unmarked; a granted flag as 1 or "1" counts.
    QTest::newRow("todo") << "todo" << QStringList{"3", "6", "7", "8"};
    QTest::newRow("unknown key shows all") << "year" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", ""};
}

void TestWatch::filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, keys);
    Case c(file(kinds()));
    QVERIFY(c.open());
    // Look-up 1 is refused, so 2 is selected on opening. Both narrower filters hide it, which
    // makes each of them a test of a hidden selection.
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
    c.m->setFilter(filter);
    QCOMPARE(c.keys(), keys);
    // The filter never changes the selection; a hidden selection has no place.
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
    // A hidden selection gives indexOf -1 and so index 0, while selected() still finds the
    // look-up, since it does not depend on the filter.
    QCOMPARE(c.m->index(), keys.indexOf("2") + 1);
    QVERIFY(c.m->selected());
}

void TestWatch::steps_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("to");
    QTest::newRow("next") << "all" << "3" << 1 << "4";
    QTest::newRow("previous") << "all" << "3" << -1 << "2";
    QTest::newRow("past the last: no wrap") << "todo" << "8" << 1 << "8";
    QTest::newRow("before the first: no wrap") << "all" << "1" << -1 << "1";
    QTest::newRow("hidden: the first visible") << "outside" << "2" << -1 << "4";
}

void TestWatch::steps()
{
    QFETCH(QString, filter);
    QFETCH(QString, from);
    QFETCH(int, offset);
    QFETCH(QString, to);
    Case c(file(kinds()));
    QVERIFY(c.open());
    // The look-up is selected before the filter is set, because the filter leaves the selection
    // alone; that is how the last row starts from a hidden one.
    c.m->selectKey(from);
    c.m->setFilter(filter);
    c.m->step(offset);
    QCOMPARE(c.m->selectedId(), to);
}

void TestWatch::hot_data()
{
    // The rows fit a limit that is the larger of 1 and twice the peers' figure, and that has to be
    // exceeded. Peers at 0.3 would give 0.6, so 1 applies and 1.0 is not hot; peers at 0.8 give
    // 1.6, so 1.7 is hot and 1.6 is not. Without peers 1 is the limit.
    QTest::addColumn<J>("perSale");
    QTest::addColumn<J>("peers");
    QTest::addColumn<bool>("hot");
    QTest::newRow("1.0 against 0.3: threshold 1") << J(1.0) << J(0.3) << false;
    QTest::newRow("1.7 against 0.8") << J(1.7) << J(0.8) << true;
    QTest::newRow("1.6 against 0.8") << J(1.6) << J(0.8) << false;
    QTest::newRow("no peers") << J(1.2) << J() << true;
}

void TestWatch::hot()
{
    QFETCH(J, perSale);
    QFETCH(J, peers);
    QFETCH(bool, hot);
    J::Object more{{"perSale", perSale}};
    if (peers.kind() != J::Kind::Null)
        more.insert("peersPerSale", peers);
    // The extra keys are known only at run time, so they cannot go through file()'s initializer
    // list; they are added to the reply's object afterwards.
    J::Object f = file({}).rawObj();
    for (auto it = more.begin(); it != more.end(); ++it)
        f.insert(it.key(), it.value());
    // The braces matter: Case c(J(f)) would be read as the declaration of a function c taking a J,
    // not as a fixture.
    Case c{J(f)};
    QVERIFY(c.open());
    QCOMPARE(c.m->hot(), hot);
}

// Fourteen days back from the 20th of March is the 6th; before the first reply the sentence
// speaks of 14 days.
void TestWatch::retention()
{
    pinAt(QDate(2026, 3, 20));
    Case c(file({}, J(), {{"dvrRetentionDays", J(14)}}));
    // This takes the place of the constructor's reply before any request is made, so the 14 days
    // in the first sentence are the model's own default and not a served figure. The delay leaves
    // time to read that sentence first.
    c.s.server.on("GET", filePath, Reply::json(file({}, J(), {{"dvrRetentionDays", J(30)}})).delayed(300));
    QVERIFY(c.s.start(user(watcher)));
    c.m = PageModel::make<WatchEmployeeModel>(c.s.shell(), emp, std::nullopt, QStringLiteral("week"));
    QCOMPARE(c.m->retentionText(), QStringLiteral("جهاز التسجيل يحتفظ 14 يوماً — لا يمكن جلب ما قبل 6 مارس"));
    QVERIFY(c.settled());
    // Thirty days back from 20 March 2026: twenty reach 28 February, as that year's February has
    // 28 days, and ten more reach the 18th.
    QCOMPARE(c.m->retentionText(), QStringLiteral("جهاز التسجيل يحتفظ 30 يوماً — لا يمكن جلب ما قبل 18 فيفري"));
}

void TestWatch::staleCaseReplyDropped()
{
    Case c(file({lookup(1)}));
    QVERIFY(c.open());
    // The week's file answers late; the day's, asked after it, first.
    c.s.server.on("GET", filePath, [](const fake::Request &r) {
        return r.query.isEmpty() ? Reply::json(file({lookup(11)})).delayed(600) : Reply::json(file({lookup(22)}));
    });
    // The week's request is sent first and still waiting when the period changes. The reply
    // depends on the query: none means the week and is held for 600 ms, so the older answer
    // arrives after the newer one has been shown.
    c.m->load(false);
    c.m->setPeriod(QStringLiteral("today"));
    QVERIFY(c.settled());
    fake::pastDelay(600);
    QCOMPARE(c.m->selectedId(), QStringLiteral("22"));
    QVERIFY(!c.m->error());
}

// --- the actions ---

void TestWatch::actionBodies_data()
{
    // The bodies are compared as bytes, so the order of the fields, the number form of the id and
    // an empty note sent as null all count. A new case takes the window on the page, here the
    // untouched 60 and 120.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    QTest::newRow("open a case") << "fetch" << "" << "api/watch/cases"
        << QByteArray(R"({"employeeId":"E1","from":"2026-12-11","to":"2026-12-17","beforeSeconds":60,"afterSeconds":120})")
        << "فُتحت المتابعة: 12 مقطعاً من كاميرات المحل، يجلبها جهاز المحل تباعاً.";
    QTest::newRow("mark sound with a note") << "sound" << "سأل عن التقسيط" << "api/watch/cases/K1/marks"
        << QByteArray(R"({"priceViewId":57,"verdict":"sound","note":"سأل عن التقسيط"})") << "عُلّم الاطلاع سليماً";
    QTest::newRow("mark suspicious, empty note is null") << "suspicious" << "" << "api/watch/cases/K1/marks"
        << QByteArray(R"({"priceViewId":57,"verdict":"suspicious","note":null})") << "عُلّم الاطلاع مشبوهاً";
    QTest::newRow("close with a warning, empty note is null") << "warning" << "" << "api/watch/cases/K1/close"
        << QByteArray(R"({"outcome":"warning","note":null})") << "أُغلقت المتابعة (إنذار) وحُذفت المقاطع غير المحفوظة";
    QTest::newRow("close as an administrative action") << "action" << "تنبيه كتابي" << "api/watch/cases/K1/close"
        << QByteArray(R"({"outcome":"action","note":"تنبيه كتابي"})") << "أُغلقت المتابعة (إجراء إداري) وحُذفت المقاطع غير المحفوظة";
}

// Each action's body, then a reload of the file that keeps the page's period, so that a page
// on "today" never falls back to the server's week.
void TestWatch::actionBodies()
{
    QFETCH(QString, action);
    QFETCH(QString, note);
    QFETCH(QString, post);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);
    pinAt(QDate(2026, 12, 15));
    const bool fetching = action == QLatin1String("fetch");
    // The look-up's id as a text still goes out as a number.
    const J first = file({lookup(56, {{"allowed", J(false)}}), lookup(0, {{"id", J("57")}})}, fetching ? J() : openCase());
    Case c(first);
    const QString today = filePath + "?from=2026-12-15&to=2026-12-15";
    // The reply to opening a case is already the whole file, so no GET is expected after it. The
    // marks and the closing answer only with an acknowledgement, and the page has to load the file
    // again to see their effect.
    c.s.server.on("POST", "api/watch/cases", Reply::json(file({lookup(57)}, openCase())));
    c.s.server.on("POST", "api/watch/cases/K1/marks", Reply::json(obj({{"ok", J(true)}})));
    c.s.server.on("POST", "api/watch/cases/K1/close", Reply::json(obj({{"ok", J(true)}})));
    QVERIFY(c.open(QStringLiteral("today")));
    QCOMPARE(c.m->selectedId(), QStringLiteral("57"));
    c.s.server.clearLog();
    if (fetching) {
        c.m->fetchClips();
    } else if (action == QLatin1String("sound") || action == QLatin1String("suspicious")) {
        c.m->setNote(note);
        c.m->mark(action);
    } else {
        c.m->setClosing(true);
        c.m->setCloseNote(note);
        c.m->close(action);
    }
    QVERIFY(c.settled());
    QVERIFY2(!c.m->error(), qPrintable(c.m->error().value_or(QString())));
    const QList<fake::Request> sent = posts(c.s.server);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].path, post);
    QCOMPARE(sent[0].body, body);
    QStringList after = targets(c.s.server);
    // Drops the write itself, which comes first in the log, and leaves the loads it caused. One
    // write was confirmed above, so the list is not empty here.
    after.removeFirst();
    QCOMPARE(after, fetching ? QStringList() : QStringList{"GET " + today});
    QCOMPARE(c.m->toastText(), toast);
    if (action == QLatin1String("warning") || action == QLatin1String("action")) {
        // A closing that succeeds also closes its form and empties its note; failedCloseKeepsForm
        // covers the refused one, which keeps both.
        QVERIFY(!c.m->closing());
        QCOMPARE(c.m->closeNote(), QString());
    }
}

// Save and next: the mark is for the look-up and note of the press, while the selection moves
// on at once; the next look-up's own note never reaches the request.
void TestWatch::saveAndNextHoldsItsMoment()
{
    const J f = file({lookup(1), lookup(2, {{"verdictNote", J("ملاحظة التالي")}})}, openCase());
    Case c(f);
    // The delay keeps the mark unanswered while the selection moves on. The two checks after the
    // press run before any reply can arrive, so they show that the move does not wait for the
    // server.
    c.s.server.on("POST", "api/watch/cases/K1/marks", Reply::json(obj({{"ok", J(true)}})).delayed(300));
    QVERIFY(c.open());
    c.m->setNote(QStringLiteral("سليم بعد المراجعة"));
    c.m->saveAndNext();
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
    QCOMPARE(c.m->note(), QStringLiteral("ملاحظة التالي"));
    QVERIFY(c.settled());
    const QList<fake::Request> sent = posts(c.s.server);
    QCOMPARE(sent.size(), 1);
    // The body holds look-up 1 and the note typed for it, though 2 and its own note were in the
    // model by the time the reply came. The reload after the mark must also leave the selection on
    // 2.
    QCOMPARE(sent[0].body, QByteArray(R"({"priceViewId":1,"verdict":"sound","note":"سليم بعد المراجعة"})"));
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
}

// "حفظ والتالي" is never refused: pressed (twice, a double click) while the page loads, it
// moves on once, when the load has ended.
void TestWatch::saveAndNextDuringALoad()
{
    // Three look-ups are needed: if both presses were carried out, the selection would end on 3,
    // and with only two it would stop at 2 and hide the difference.
    const J f = file({lookup(1), lookup(2), lookup(3)}, openCase());
    Case c(f);
    QVERIFY(c.open());
    QCOMPARE(c.m->selectedId(), QStringLiteral("1"));
    c.s.server.on("GET", filePath, Reply::json(f).delayed(300));
    c.m->load(true);
    QVERIFY(c.m->isBusy());
    c.m->saveAndNext();
    c.m->saveAndNext();
    QCOMPARE(c.m->selectedId(), QStringLiteral("1"));
    QVERIFY(c.settled());
    // The held press may be carried out just after the page stops being busy, so the move is
    // awaited and not checked at once. The wait after it gives a second move the chance to show
    // itself.
    QTRY_COMPARE(c.m->selectedId(), QStringLiteral("2"));
    fake::pastDelay(0);
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
    QCOMPARE(posts(c.s.server).size(), 0);
}

void TestWatch::saveAndNextWithoutNote_data()
{
    // A mark is sent only with a note, on an unmarked look-up and with an open case. Each row
    // breaks exactly one of these conditions, and an empty verdict counts as unmarked.
    QTest::addColumn<J>("theCase");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("note");
    QTest::newRow("unmarked, no note") << openCase() << "" << "";
    QTest::newRow("already suspicious, a note") << openCase() << "suspicious" << "x";
    QTest::newRow("no open case, a note") << J() << "" << "x";
}

// Without a note, on a look-up already marked, or without an open case: only the move.
void TestWatch::saveAndNextWithoutNote()
{
    QFETCH(J, theCase);
    QFETCH(QString, verdict);
    QFETCH(QString, note);
    Case c(file({lookup(1, {{"verdict", J(verdict)}}), lookup(2)}, theCase));
    QVERIFY(c.open());
    c.m->setNote(note);
    c.m->saveAndNext();
    QCOMPARE(c.m->selectedId(), QStringLiteral("2"));
    fake::pastDelay(0);
    QCOMPARE(posts(c.s.server).size(), 0);
}

void TestWatch::keepClips_data()
{
    QTest::addColumn<J>("clips");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("toast");
    // The button works on all the look-up's clips together: if any is not kept, each one is sent
    // keep=true, those already kept included; only when all are kept does it release them all. In
    // the first row only "b" is unkept, yet three requests go out.
    const auto clip = [](const char *id, bool keep) { return obj({{"id", J(id)}, {"keep", J(keep)}}); };
    QTest::newRow("one unkept keeps all")
        << J(J::Array{clip("a", true), clip("b", false), clip("c", true)})
        << QStringList{"api/videos/a/keep?keep=true", "api/videos/b/keep?keep=true", "api/videos/c/keep?keep=true"}
        << "حُفظت مقاطع هذا الاطلاع؛ لا تُحذف عند إغلاق المتابعة";
    QTest::newRow("all kept releases all")
        << J(J::Array{clip("a", true), clip("b", true), clip("c", true)})
        << QStringList{"api/videos/a/keep?keep=false", "api/videos/b/keep?keep=false", "api/videos/c/keep?keep=false"}
        << "أُلغي حفظ مقاطع هذا الاطلاع";
    QTest::newRow("no clips") << J(J::Array{}) << QStringList{} << "لا مقاطع لهذا الاطلاع بعد";
}

// Keeping works without an open case, one request after another, then a reload.
void TestWatch::keepClips()
{
    QFETCH(J, clips);
    QFETCH(QStringList, sent);
    QFETCH(QString, toast);
    Case c(file({lookup(1, {{"clips", clips}})}));
    for (const char *id : {"a", "b", "c"})
        c.s.server.on("POST", QStringLiteral("api/videos/%1/keep").arg(QLatin1String(id)), Reply::json(obj({{"ok", J(true)}})));
    QVERIFY(c.open());
    c.m->keepClips();
    QVERIFY(c.settled());
    QStringList got;
    for (const fake::Request &r : posts(c.s.server)) {
        // The flag travels in the query and the body stays empty, so the whole target is compared,
        // in the order of the clips.
        QVERIFY(r.body.isEmpty());
        got << target(r);
    }
    QCOMPARE(got, sent);
    QCOMPARE(c.m->toastText(), toast);
    // The opening's load counts as one and the reload after the last clip as the second. Without
    // clips nothing was changed, so nothing is loaded again.
    QCOMPARE(c.s.server.count("GET", filePath), sent.isEmpty() ? 1 : 2);
}

void TestWatch::openingToasts_data()
{
    QTest::addColumn<J>("wanted");
    QTest::addColumn<QString>("toast");
    QTest::newRow("none wanted") << J(0) << "فُتحت المتابعة. لا اطلاعات داخل المحل في هذه المدة لجلب مقاطعها.";
    QTest::newRow("missing") << J() << "فُتحت المتابعة. لا اطلاعات داخل المحل في هذه المدة لجلب مقاطعها.";
    QTest::newRow("three") << J(3) << "فُتحت المتابعة: 3 مقطعاً من كاميرات المحل، يجلبها جهاز المحل تباعاً.";
}

// The opening's reply is the file with its case: the case's window replaces the user's. A file
// not yet loaded opens nothing.
void TestWatch::openingToasts()
{
    QFETCH(J, wanted);
    QFETCH(QString, toast);
    // The window of 300 and 480 matches neither the page's defaults nor the 30 set below, so the
    // values read after the opening can only have come from this case.
    J::Object theCase{{"id", J("K9")}, {"status", J("Open")}, {"beforeSeconds", J(300)}, {"afterSeconds", J(480)}};
    if (wanted.kind() != J::Kind::Null)
        theCase.insert("clipsWanted", wanted);
    Case c(file({lookup(1)}));
    c.s.server.on("POST", "api/watch/cases", Reply::json(file({lookup(1)}, J(theCase))));
    QVERIFY(c.open());
    // The user's 30 seconds have to go out in the request, although the reply then replaces them
    // with the case's 300; both directions are checked below.
    c.m->setBefore(30);
    c.m->fetchClips();
    QVERIFY(c.settled());
    QCOMPARE(c.m->toastText(), toast);
    QCOMPARE(c.m->before(), 300);
    QCOMPARE(c.m->after(), 480);
    QVERIFY(c.m->caseOpen());
    QVERIFY(posts(c.s.server)[0].body.contains(R"("beforeSeconds":30)"));
    // Before any file: nothing.
    c.s.server.clearLog();
    // This reply never comes, so the second model stays without a file. It has no from and to to
    // send, and its fetchClips() must do nothing, not post a body without dates.
    c.s.server.on("GET", filePath, Reply::hang());
    auto later = PageModel::make<WatchEmployeeModel>(c.s.shell(), emp, std::nullopt, QStringLiteral("week"));
    later->fetchClips();
    fake::pastDelay(0);
    QCOMPARE(posts(c.s.server).size(), 0);
}

// While a write runs the page is busy: a second press of any write sends nothing more.
void TestWatch::secondPressWhileBusy()
{
    // The clip and the open case give keepClips() and close() something to send, so their silence
    // below can only come from the page being busy. The mark's delay of 300 ms keeps it busy
    // through all the presses.
    Case c(file({lookup(1, {{"clips", J(J::Array{obj({{"id", J("a")}})})}})}, openCase()));
    c.s.server.on("POST", "api/watch/cases/K1/marks", Reply::json(obj({{"ok", J(true)}})).delayed(300));
    c.s.server.on("POST", "api/watch/cases/K1/close", Reply::json(obj({{"ok", J(true)}})));
    c.s.server.on("POST", "api/videos/a/keep", Reply::json(obj({{"ok", J(true)}})));
    QVERIFY(c.open());
    c.m->mark(QStringLiteral("sound"));
    c.m->mark(QStringLiteral("sound"));
    c.m->mark(QStringLiteral("suspicious"));
    c.m->keepClips();
    c.m->close(QStringLiteral("sound"));
    c.m->fetchClips();
    QVERIFY(c.settled());
    const QList<fake::Request> sent = posts(c.s.server);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].path, QStringLiteral("api/watch/cases/K1/marks"));
}

// A mark whose reply was refused as a repeat, while the server holds it: done, and said so.
void TestWatch::refusedMarkAlreadyHeld()
{
    const J before = file({lookup(1)}, openCase());
    const J marked = file({lookup(1, {{"verdict", J("suspicious")}, {"verdictNote", J("x")}})}, openCase());
    Case c(before);
    c.s.server.on("POST", "api/watch/cases/K1/marks", Reply::json(obj({{"message", J("علامة مكررة")}}), 409));
    QVERIFY(c.open());
    // Changed after the opening, so the model still holds the unmarked look-up when the mark is
    // pressed. The load that follows the refusal then finds the verdict that was asked for, and
    // the 409 is treated as success.
    c.s.server.on("GET", filePath, Reply::json(marked));
    c.m->setNote(QStringLiteral("x"));
    c.m->mark(QStringLiteral("suspicious"));
    QVERIFY(c.settled());
    QVERIFY(!c.m->error());
    QCOMPARE(c.m->toastText(), QStringLiteral("عُلّم الاطلاع مشبوهاً"));
    QCOMPARE((*c.m->selected())["verdict"].str(), QStringLiteral("suspicious"));
    // Refused while the server does not hold it: the refusal stands, no toast.
    c.s.server.on("GET", filePath, Reply::json(before));
    // Brings the unmarked look-up back into the model before the second press. This time the load
    // after the refusal does not show the verdict, so the server's message becomes the error and
    // the toast of the first mark is gone.
    c.m->load(true);
    QVERIFY(c.settled());
    c.m->mark(QStringLiteral("sound"));
    QVERIFY(c.settled());
    QCOMPARE(c.m->error().value_or(QString()), QStringLiteral("علامة مكررة"));
    QCOMPARE(c.m->toastText(), QString());
}

// A closing the server refuses leaves the form, its note and the case as they were.
void TestWatch::failedCloseKeepsForm()
{
    Case c(file({lookup(1)}, openCase()));
    c.s.server.on("POST", "api/watch/cases/K1/close", Reply::json(obj({{"message", J("غير مسموح")}}), 403));
    QVERIFY(c.open());
    c.m->setClosing(true);
    // The note is filled in so that its survival can be seen. A refusal must leave it there for
    // another try, show the server's message as the error, and neither end the case nor announce a
    // closing.
    c.m->setCloseNote(QStringLiteral("ن"));
    c.m->close(QStringLiteral("sound"));
    QVERIFY(c.settled());
    QCOMPARE(c.m->error().value_or(QString()), QStringLiteral("غير مسموح"));
    QVERIFY(c.m->closing());
    QCOMPARE(c.m->closeNote(), QStringLiteral("ن"));
    QVERIFY(c.m->caseOpen());
    QVERIFY(!c.m->toast());
}

// --- texts ---

void TestWatch::rowTexts_data()
{
    // For a granted look-up the line joins what applies: out of shift, where a missing flag counts
    // as out, then the search, then the sale. For a refused one it gives the reason, and an
    // unknown reason gets the bare word. The verdict decides the icon first; the map pin appears
    // only on an unmarked look-up refused as outside.
    QTest::addColumn<J>("lookup");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("pill");
    QTest::addColumn<QString>("icon");
    QTest::newRow("granted, in shift, sold") << lookup(1, {{"inShift", J(true)}, {"followedBySale", J("F-1")}, {"distanceMeters", J(12)}})
                                             << "F-1" << "داخل 12 m" << "circle-dashed";
    QTest::newRow("granted, no shift flag, no sale")
        << lookup(1, {{"query", J("ثلاجة")}, {"verdict", J("sound")}}) << "خارج الوردية · بحث «ثلاجة»" << "داخل —" << "circle-check";
    // Distances from a kilometre up turn into kilometres with one decimal: 1250 m shows as 1.2 km.
    // Being outside also drops the word for inside from the pill, even in the next row, where the
    // inside flag is true.
    QTest::newRow("refused outside") << lookup(1, {{"inside", J(false)}, {"allowed", J(false)}, {"deniedReason", J("outside")}, {"distanceMeters", J(1250)}})
                                     << "لا كاميرات — كان خارج المحل" << "1.2 km" << "map-pin";
    QTest::newRow("inside but refused as outside, marked sound")
        << lookup(1, {{"allowed", J(false)}, {"deniedReason", J("outside")}, {"verdict", J("sound")}}) << "لا كاميرات — كان خارج المحل" << "—"
        << "circle-check";
    QTest::newRow("on a mission") << lookup(1, {{"allowed", J(false)}, {"deniedReason", J("on_mission")}, {"verdict", J("suspicious")}})
                                  << "رُفض: كان في مهمة" << "داخل —" << "flag";
    QTest::newRow("not checked in") << lookup(1, {{"allowed", J(false)}, {"deniedReason", J("not_checked_in")}}) << "رُفض: لم يسجّل دخوله"
                                    << "داخل —" << "circle-dashed";
    QTest::newRow("mock location") << lookup(1, {{"allowed", J(false)}, {"deniedReason", J("mock_location")}}) << "رُفض: موقع مزيّف"
                                   << "داخل —" << "circle-dashed";
    QTest::newRow("another reason") << lookup(1, {{"allowed", J(false)}, {"deniedReason", J("x")}}) << "رُفض" << "داخل —" << "circle-dashed";
}

void TestWatch::rowTexts()
{
    QFETCH(J, lookup);
    QFETCH(QString, sub);
    QFETCH(QString, pill);
    QFETCH(QString, icon);
    // The look-up is not the selected one: another comes first.
    Case c(file({::lookup(99), lookup}));
    QVERIFY(c.open());
    // Look-up 99 is selected so that the row under test, second in the list, is drawn in its
    // unselected state.
    c.m->selectKey(QStringLiteral("99"));
    const QVariantMap row = c.m->listRows().value(1).toMap();
    QCOMPARE(Bidi::bare(row.value("sub").toString()), sub);
    QCOMPARE(Bidi::bare(row.value("pill").toString()), pill);
    QCOMPARE(row.value("icon").toString(), icon);
    QCOMPARE(row.value("subLate").toBool(), !lookup["allowed"].boolean());
}

// The map's legend words a look-up as the list does: refused for being outside is outside,
// whatever its "inside" says.
void TestWatch::legendFollowsList()
{
    Case c(file({lookup(1, {{"inside", J(true)}, {"allowed", J(false)}, {"deniedReason", J("outside")}, {"distanceMeters", J(85)},
                            {"accuracyMeters", J(40)}, {"latitude", J(36.7)}, {"longitude", J(3.1)}}),
                 lookup(2, {{"latitude", J()}, {"longitude", J(3.1)}})},
                J(), {{"shopRadius", J(60)}}));
    QVERIFY(c.open());
    // Selected by hand, since on opening the choice falls on look-up 2, the first granted one.
    c.m->selectKey(QStringLiteral("1"));
    QVariantMap map = c.m->mapInfo();
    QCOMPARE(Bidi::bare(map.value("legendStatus").toString()), QStringLiteral("خارج المحل · 85 m"));
    QCOMPARE(map.value("legendColor").toString(), QStringLiteral("#CF3A2C"));
    QCOMPARE(Bidi::bare(map.value("legendDetail").toString()), QStringLiteral("نطاق 60 m · دقة ±40 m"));
    QVERIFY(map.value("hasPoint").toBool());
    QCOMPARE(c.m->viewer().value("mode").toString(), QStringLiteral("map"));
    // Look-up 2 has a longitude but a null latitude. One coordinate makes no point, so the map has
    // nothing to place and the viewer falls back to its placeholder; without a distance the legend
    // gives the status alone.
    c.m->selectKey(QStringLiteral("2"));
    map = c.m->mapInfo();
    QCOMPARE(Bidi::bare(map.value("legendStatus").toString()), QStringLiteral("داخل المحل"));
    QVERIFY(!map.value("hasPoint").toBool());
    QCOMPARE(c.m->viewer().value("mode").toString(), QStringLiteral("placeholder"));
}

void TestWatch::clipClock_data()
{
    // The position is added to the start and fractions of a second are dropped: 10:00:00 UTC is
    // 11:00:00 on this clock, and 75 s later 11:01:15. The second row crosses midnight, 23:59:30
    // plus 45.4 s giving 00:00:15. The last column is a format and not a time, because the
    // expected local time depends on the computer's zone.
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("position");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("local");
    // The clock is an hour east of UTC whatever the computer's zone; the rows' times are local.
    QTest::newRow("UTC start") << "2026-12-17T10:00:00Z" << 75.0 << "11:01:15" << "HH:mm";
    QTest::newRow("offset start") << "2026-12-17T23:59:30+01:00" << 45.4 << "00:00:15" << "HH:mm";
    QTest::newRow("no start") << "" << 5.0 << "" << "";
    QTest::newRow("unreadable") << "soon" << 5.0 << "" << "";
}

void TestWatch::clipClock()
{
    QFETCH(QString, start);
    QFETCH(double, position);
    QFETCH(QString, clock);
    QFETCH(QString, local);
    QCOMPARE(WatchEmployeeView::clock(start, position), clock);
    const std::optional<QDateTime> at = Fmt::isoDate(start);
    // A start that cannot be read gives a dash here, while clock() gives an empty text for the
    // same input.
    QCOMPARE(WatchEmployeeView::hhmm(start), at ? at->toLocalTime().toString(local) : QStringLiteral("—"));
    // Seconds are cut, not rounded, so 59.9 does not show as a full minute. There is no hours
    // field: 3725 s is 62 minutes and 5 seconds.
    QCOMPARE(WatchEmployeeView::mmss(59.9), QStringLiteral("0:59"));
    QCOMPARE(WatchEmployeeView::mmss(3725), QStringLiteral("62:05"));
}

void TestWatch::mapFrame_data()
{
    // The drawn radius has a floor of 10 m, so a zero, tiny or negative radius still gives a
    // circle with four distinct edges to frame.
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("point");
    QTest::addColumn<double>("circle");
    QTest::newRow("the shop alone") << 60.0 << false << 60.0;
    QTest::newRow("with the look-up") << 60.0 << true << 60.0;
    QTest::newRow("a radius of 0 draws 10 m") << 0.0 << false << 10.0;
    QTest::newRow("under 10 m") << 4.5 << true << 10.0;
    QTest::newRow("negative") << -20.0 << false << 10.0;
}

// The map frames the circle's four edges, and the look-up's point when there is one, however
// far it lies.
void TestWatch::mapFrame()
{
    QFETCH(double, radius);
    QFETCH(bool, point);
    QFETCH(double, circle);
    QCOMPARE(WatchEmployeeView::circleRadius(radius), circle);
    // Left empty when there is no look-up point, which leaves the frame with the four edges only.
    // When present, the pair is latitude then longitude, and the point comes last in the frame,
    // after the edges.
    std::optional<std::pair<double, double>> at;
    if (point)
        at = std::pair{36.80, 3.30};
    const QVariantList frame = WatchEmployeeView::mapFrame(36.7348, 3.1838, radius, at);
    QCOMPARE(frame.size(), point ? 5 : 4);
    const QVariantMap north = frame[0].toMap();
    // The radius in metres becomes degrees of latitude by dividing by 111320, so 60 m moves the
    // edge by about 0.00054. The floored radius is used, so a radius of 0 still moves it by 10 m.
    // The tolerance is far below a millimetre on the ground.
    QVERIFY(qAbs(north["lat"].toDouble() - (36.7348 + circle / 111320)) < 1e-9);
    QCOMPARE(north["lon"].toDouble(), 3.1838);
    const QVariantMap east = frame[2].toMap();
    // A degree of longitude is shorter here than one of latitude: the edge lies further east.
    QVERIFY(east["lon"].toDouble() - 3.1838 > circle / 111320);
    if (point)
        QCOMPARE(frame[4].toMap()["lat"].toDouble(), 36.80);
}

// Supplies main() with the application object and event loop that the waits above depend on. The
// moc file is included after it because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(TestWatch)
#include "tst_watch.moc"
