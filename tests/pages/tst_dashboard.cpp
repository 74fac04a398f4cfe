// The home page's model over HTTP with a pinned clock: the placeholders before the first reply,
// the texts of a reply (and of one that is no object), the greeting by the hour and the name,
// the approvals fetched by permission and kept to three, a failed approvals list that keeps the
// old figures, decisions and their reload, a stale load dropped and a double click sent once.
#include "../app/Harness.h"
#include "Bidi.h"
#include "Clock.h"
#include "DashboardModel.h"
#include "ThreadCpu.h"

#include <QTest>

namespace {

using fake::Reply;

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The label and, by default, the share are the same for each bucket, so the amount alone tells
// which slice came from which bucket.
J bucket(double amount, const J &pct = J(10))
{
    return obj({{"label", J("أجل")}, {"amount", J(amount)}, {"pct", pct}});
}

// A month's figures as the server sends them.
J figures(double sales = 12'345'678)
{
    // Sales is the one figure a caller can change, which lets a test with several replies see
    // which of them the page shows. The second trend point sends its amounts as text and as a
    // boolean and its month without a leading zero.
    return obj({{"month", J("2026-12")},
                {"salesTotal", J(sales)},
                {"salesChangePct", J(12.5)},
                {"invoiceCount", J(148)},
                {"collectionRate", J(87.46)},
                {"collectionCollected", J(12'500'000)},
                {"collectionDue", J(15'000'000)},
                {"overdue", J(6'240'000)},
                {"overdueCustomers", J(1234)},
                {"overdueOver90Customers", J(56)},
                {"awaitingPost", J(1865400.5)},
                {"awaitingPostCustomers", J(212)},
                {"newCustomers", J(64)},
                {"newCustomersChangePct", J(-3.25)},
                {"topEmployer", J("مديرية التربية")},
                {"collectionTrend", J(J::Array{obj({{"month", J("2026-03")}, {"due", J(100)}, {"collected", J(80)}}),
                                               obj({{"month", J("2026-1")}, {"due", J("50")}, {"collected", J(true)}})})},
                {"overdueBuckets", J(J::Array{bucket(1), bucket(2), bucket(3), bucket(4), bucket(5), bucket(6), bucket(7)})},
                {"shopSales", J(J::Array{})},
                {"pendingApprovals", J(5)},
                {"latestReconciliation", obj({{"month", J("2026-11")}, {"lineCount", J(200)}, {"matched", J(150)}, {"excess", J(10)}})}});
}

// The kind and the id both become part of the path of a decision: row(1) is decided under
// api/approvals/order/r1/.
J row(int n, const QString &kind = QStringLiteral("order"))
{
    return obj({{"id", J(QStringLiteral("r%1").arg(n))}, {"kind", J(kind)}, {"title", J(QStringLiteral("طلب %1").arg(n))}});
}

J rows(int n)
{
    J::Array out;
    // Ids run from r1 in order, so the row at index 2 is r3.
    for (int i = 1; i <= n; ++i)
        out.append(row(i));
    return J(out);
}

// The signed-in user: a name, a company and permissions.
J person(const QStringList &permissions, const J &fullName = J(QStringLiteral("كريم بن علي")))
{
    J::Object o = user(permissions).rawObj();
    // insert replaces a value already under that key, so the name given here wins over one set by
    // user(). A null J makes a user without a name.
    o.insert(QStringLiteral("fullName"), fullName);
    o.insert(QStringLiteral("companyName"), J(QStringLiteral("تيرافو للتقسيط")));
    return J(o);
}

// Without "dashboard.view" the shell lands on the customer list, so every dashboard request
// the server sees is the test's own page's.
const QStringList approver{QStringLiteral("orders.approve")};

// A signed-in session with a dashboard page. The server exists as soon as the Desk does, so tests
// set their routes before they call open(). The page is declared last and so released first.
struct Desk
{
    Signed s;
    std::shared_ptr<DashboardModel> m;

    // Signs in (the shell's own dashboard loads and settles first), then opens a page.
    bool open(const QStringList &permissions = approver, const J &fullName = J(QStringLiteral("كريم بن علي")))
    {
        if (!s.start(person(permissions, fullName)))
            return false;
        // Sign-in makes requests of its own; clearing the log here lets the counts in the tests
        // start with this page's first load.
        s.server.clearLog();
        m = PageModel::make<DashboardModel>(s.shell());
        return settled();
    }
    // This returns at once when the page is idle, so it must follow a call that has already made
    // it busy. load() and the decisions do that before they return.
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    fake::FakeServer &server() { return s.server; }
};

} // namespace

// init and cleanup run around each test function and, for tests with a _data slot, around each
// row. Every run therefore starts from the same pinned time, and a time pinned in one cannot leak
// into the next.
class TestDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A Thursday in December, before noon in Algiers.
        pin = std::make_unique<Clock::Pin>(QDateTime(QDate(2026, 12, 17), QTime(9, 30), Qt::LocalTime));
    }
    // cleanup runs after a failed test too, so the clock is released whatever the outcome.
    void cleanup() { pin.reset(); }

    void placeholdersBeforeTheReply();
    void textsOfAReply();
    void replyThatIsNoObject();
    void greeting_data();
    void greeting();
    void changePhrase_data();
    void changePhrase();
    void trendLabels_data();
    void trendLabels();
    void approvalsByPermission_data();
    void approvalsByPermission();
    void failedApprovalsKeepTheFigures();
    void hugeNamesReadAtOnce();
    void decisionAndItsReload_data();
    void decisionAndItsReload();
    void failedDecisionKeepsTheRow();
    void staleLoadDropped();
    void doubleClickSendsOnce();

private:
    std::unique_ptr<Clock::Pin> pin;
};

void TestDashboard::placeholdersBeforeTheReply()
{
    Desk d;
    // The delay of 400 ms leaves time to read the page before its first reply.
    d.server().on("GET", "api/dashboard", Reply::json(figures()).delayed(400));
    d.server().on("GET", "api/approvals", Reply::json(rows(2)));
    // Desk::open() waits until the page has settled, which would skip the very state checked here,
    // so the test signs in and makes the page itself.
    QVERIFY(d.s.start(person(approver)));
    d.m = PageModel::make<DashboardModel>(d.s.shell());
    DashboardModel &m = *d.m;
    // The load starts with the page, not with its screen.
    QVERIFY(m.isBusy());
    QVERIFY(!m.hasData());
    // The four main figures show a dash before the reply, while the notes below are empty. A zero
    // would look like a real figure.
    for (const QString &text : {m.sales(), m.rate(), m.overdue(), m.newCustomers()})
        QCOMPARE(text, QStringLiteral("—"));
    for (const QString &text : {m.salesNote(), m.rateNote(), m.overdueNote(), m.newCustomersNote(), m.awaitingNote(), m.monthTitle()})
        QVERIFY(text.isEmpty());
    QVERIFY(!m.hasAwaiting());
    QVERIFY(m.trend().isEmpty());
    QVERIFY(m.slices().isEmpty());
    QVERIFY(!m.rec());
    QCOMPARE(m.recMatchedPct(), 0.0);
    QVERIFY(m.approvals().isEmpty());
    // The count of waiting approvals is the exception: it reads 0 and not a dash.
    QCOMPARE(m.pending(), QStringLiteral("0"));
    // With no month yet, the title ends in the blank that would stand before it.
    QCOMPARE(Bidi::bare(m.salesTitle()), QStringLiteral("مبيعات "));
    QCOMPARE(Bidi::bare(m.overdueCaption()), QStringLiteral("— مليون DA"));
    // The header is whole from the start.
    QCOMPARE(Bidi::bare(m.greeting()), QStringLiteral("صباح الخير، كريم"));
    // The header needs no reply: the date comes from the pinned clock, the company from the
    // signed-in user.
    QCOMPARE(Bidi::bare(m.subtitle()), QStringLiteral("الخميس 17 ديسمبر 2026 · تيرافو للتقسيط"));

    QVERIFY(d.settled());
    QVERIFY(m.hasData());
    QCOMPARE(m.approvals().size(), 2);
}

void TestDashboard::textsOfAReply()
{
    Desk d;
    d.server().on("GET", "api/dashboard", Reply::json(figures()));
    d.server().on("GET", "api/approvals", Reply::json(rows(5)));
    QVERIFY(d.open());
    const DashboardModel &m = *d.m;
    // Large sums are shown in millions with one decimal: 12,345,678 reads 12.3, and the overdue
    // 6,240,000 reads 6.2.
    QCOMPARE(Bidi::bare(m.sales()), QStringLiteral("12.3"));
    QCOMPARE(Bidi::bare(m.rate()), QStringLiteral("87.5"));
    // The value behind the text stays unrounded: 87.46 here, 87.5 on the screen.
    QCOMPARE(m.rateValue(), 87.46);
    QCOMPARE(Bidi::bare(m.overdue()), QStringLiteral("6.2"));
    QCOMPARE(Bidi::bare(m.newCustomers()), QStringLiteral("64"));
    QCOMPARE(Bidi::bare(m.salesNote()), QStringLiteral("زيادة 12.5% عن الشهر الماضي · 148 فاتورة"));
    QCOMPARE(Bidi::bare(m.overdueNote()), QStringLiteral("1,234 عميل · 56 تجاوزوا 90 يوماً"));
    QCOMPARE(Bidi::bare(m.awaitingNote()), QStringLiteral("بانتظار نتيجة البريد · 212 عميل"));
    // The sign turns into the word for a fall, and the number is shown without it. 3.25 lies
    // halfway between two decimals and comes out as 3.2, not 3.3.
    QCOMPARE(Bidi::bare(m.newCustomersNote()), QStringLiteral("تراجع 3.2% · أغلبهم من مديرية التربية"));
    // Each amount of the rate note keeps its left-to-right mark.
    QCOMPARE(Bidi::bare(m.rateNote()), QStringLiteral("12.5M DA من 15.0M DA"));
    // Counted on the raw text, since the comparison above goes through Bidi::bare. There is one
    // mark for each of the two amounts.
    QCOMPARE(m.rateNote().count(QChar(0x200E)), 2);
    QVERIFY(m.hasAwaiting());
    // This amount is written out in full with two decimals, not in millions, and is compared with
    // its mark in place.
    QCOMPARE(m.awaitingAmount(), QStringLiteral("\u200E1,865,400.50 DA"));
    QCOMPARE(Bidi::bare(m.monthTitle()), QStringLiteral("ديسمبر 2026"));
    QCOMPARE(Bidi::bare(m.salesTitle()), QStringLiteral("مبيعات ديسمبر 2026"));

    // Trend points in the reply's order, numbers read tolerantly.
    const auto trend = m.trend();
    QCOMPARE(trend.size(), 2);
    QCOMPARE(trend[0].label, QStringLiteral("مارس"));
    QCOMPARE(trend[0].due, 100.0);
    // "2026-1" is read as January although it lacks the leading zero.
    QCOMPARE(trend[1].label, QStringLiteral("جانفي"));
    // The text "50" reads as 50 and, on the next line, true reads as 1.
    QCOMPARE(trend[1].due, 50.0);
    QCOMPARE(trend[1].collected, 1.0);

    // Seven buckets: the sixth and seventh take the first and second colours again.
    const auto slices = m.slices();
    QCOMPARE(slices.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // A slice pairs the amount with its colour; amounts 1 to 7 prove that the order of the
        // buckets is kept.
        QCOMPARE(slices[i].first, double(i + 1));
        QCOMPARE(slices[i].second, DashboardModel::bucketColors().at(i % 5));
    }
    // The loop compares the slices with the palette itself, so a changed palette would pass it.
    // These two checks fix the colours at its ends.
    QCOMPARE(DashboardModel::bucketColors().first(), QColor(QStringLiteral("#E3B341")));
    QCOMPARE(DashboardModel::bucketColors().last(), QColor(QStringLiteral("#687387")));

    QVERIFY(m.rec());
    // Excess lines count along with the matched ones: (150 + 10) / 200 is 80 percent; the matched
    // lines alone would give 75.
    QCOMPARE(m.recMatchedPct(), 80.0);
    // The count reads 5 although the page keeps three rows, so it must not be taken from the size
    // of the kept list.
    QCOMPARE(m.pending(), QStringLiteral("5"));
    // Five rows waiting: the first three are kept, in the server's order.
    QCOMPARE(m.approvals().size(), 3);
    QCOMPARE(m.approvals().at(2).id(), QStringLiteral("r3"));
}

void TestDashboard::replyThatIsNoObject()
{
    Desk d;
    // The body is empty with status 200. Such a reply counts as data with nothing in it, not as an
    // error, so the dashes give way to zeros.
    d.server().on("GET", "api/dashboard", Reply::raw("", 200, "application/json"));
    // Without permissions the page does not ask for approvals, so no route is set for them.
    QVERIFY(d.open({}));
    const DashboardModel &m = *d.m;
    QVERIFY(!m.hasError());
    QVERIFY(m.hasData());
    QCOMPARE(Bidi::bare(m.rate()), QStringLiteral("0.0"));
    QCOMPARE(Bidi::bare(m.sales()), QStringLiteral("0.0"));
    QCOMPARE(Bidi::bare(m.overdue()), QStringLiteral("0.0"));
    QCOMPARE(Bidi::bare(m.newCustomers()), QStringLiteral("0"));
    QCOMPARE(Bidi::bare(m.salesNote()), QStringLiteral("دون تغيير عن الشهر الماضي · 0 فاتورة"));
    QCOMPARE(Bidi::bare(m.overdueNote()), QStringLiteral("0 عميل · 0 تجاوزوا 90 يوماً"));
    QCOMPARE(Bidi::bare(m.awaitingNote()), QStringLiteral("بانتظار نتيجة البريد · 0 عميل"));
    // A missing employer reads as a dash, and a missing change is worded as no change.
    QCOMPARE(Bidi::bare(m.newCustomersNote()), QStringLiteral("دون تغيير · أغلبهم من —"));
    QVERIFY(m.monthTitle().isEmpty());
    QVERIFY(!m.hasAwaiting());
    QVERIFY(!m.rec());
    QVERIFY(m.trend().isEmpty());
}

void TestDashboard::greeting_data()
{
    QTest::addColumn<QTime>("at");
    QTest::addColumn<J>("fullName");
    QTest::addColumn<QString>("greeting");
    // The leading blanks must not count as an empty first name; the greeting still finds the first
    // word.
    const J name(QStringLiteral("  كريم بن علي"));
    QTest::newRow("11:59") << QTime(11, 59) << name << QStringLiteral("صباح الخير، كريم");
    // The morning greeting covers 00:00 to 11:59, and the other one starts at 12:00 sharp.
    QTest::newRow("12:00") << QTime(12, 0) << name << QStringLiteral("مساء الخير، كريم");
    QTest::newRow("23:59") << QTime(23, 59) << name << QStringLiteral("مساء الخير، كريم");
    QTest::newRow("00:00") << QTime(0, 0) << name << QStringLiteral("صباح الخير، كريم");
    // Without a name the greeting still ends in its comma and blank. A name made of blanks gives
    // the same.
    QTest::newRow("no name") << QTime(8, 0) << J() << QStringLiteral("صباح الخير، ");
    QTest::newRow("empty name") << QTime(18, 0) << J(QStringLiteral("  ")) << QStringLiteral("مساء الخير، ");
}

void TestDashboard::greeting()
{
    QFETCH(QTime, at);
    QFETCH(J, fullName);
    QFETCH(QString, greeting);
    Desk d;
    d.server().on("GET", "api/dashboard", Reply::json(figures()));
    QVERIFY(d.open({}, fullName));
    // The clock is pinned again after the page has loaded, so the greeting has to read the time
    // when it is called. This pin goes at the end of the function, before cleanup releases the one
    // from init.
    Clock::Pin now(QDateTime(QDate(2026, 12, 17), at, Qt::LocalTime));
    QCOMPARE(Bidi::bare(d.m->greeting()), greeting);
}

void TestDashboard::changePhrase_data()
{
    QTest::addColumn<J>("value");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("12.5") << J(12.5) << QStringLiteral("زيادة 12.5%");
    QTest::newRow("-3.25") << J(-3.25) << QStringLiteral("تراجع 3.2%");
    // true counts as 1 and so reads as a rise of 1.0 percent.
    QTest::newRow("true") << J(true) << QStringLiteral("زيادة 1.0%");
    QTest::newRow("missing") << J() << QStringLiteral("دون تغيير");
    QTest::newRow("zero") << J(0) << QStringLiteral("دون تغيير");
    // Text that is no number is treated like zero or a missing value, while "7.25" in the next row
    // is read as a number.
    QTest::newRow("no number") << J(QStringLiteral("كثير")) << QStringLiteral("دون تغيير");
    QTest::newRow("a number as text") << J(QStringLiteral("7.25")) << QStringLiteral("زيادة 7.2%");
}

void TestDashboard::changePhrase()
{
    QFETCH(J, value);
    QFETCH(QString, phrase);
    // changePhrase is static, so the rows need neither a page nor a server.
    QCOMPARE(Bidi::bare(DashboardModel::changePhrase(value)), phrase);
}

void TestDashboard::trendLabels_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("label");
    QTest::newRow("2026-03") << "2026-03" << QStringLiteral("مارس");
    QTest::newRow("2026-1") << "2026-1" << QStringLiteral("جانفي");
    // Months out of range go to the nearest end: 00 gives January and 13 gives December. A part
    // that is no number, or an empty text, also ends at January.
    QTest::newRow("2026-00") << "2026-00" << QStringLiteral("جانفي");
    QTest::newRow("2026-13") << "2026-13" << QStringLiteral("ديسمبر");
    // The day after the month is ignored.
    QTest::newRow("2026-12-01") << "2026-12-01" << QStringLiteral("ديسمبر");
    QTest::newRow("2026-ab") << "2026-ab" << QStringLiteral("جانفي");
    QTest::newRow("empty") << "" << QStringLiteral("جانفي");
}

void TestDashboard::trendLabels()
{
    QFETCH(QString, month);
    QFETCH(QString, label);
    QCOMPARE(DashboardModel::trendLabel(month), label);
}

void TestDashboard::approvalsByPermission_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<J>("reply");
    // "asked" is the number of approvals requests after the first load, "kept" the number of rows
    // the page then holds.
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    QTest::newRow("orders.approve") << QStringList{"orders.approve"} << rows(5) << 1 << 3;
    QTest::newRow("requests.approve only") << QStringList{"requests.approve"} << rows(2) << 1 << 2;
    // Permissions are matched with their case: "Orders.Approve" does not count as
    // "orders.approve".
    QTest::newRow("neither") << QStringList{"orders.create", "Orders.Approve"} << rows(5) << 0 << 0;
    // The two rows sit inside an object and are not looked for there: the page keeps none and
    // reports no error.
    QTest::newRow("a reply that is no list") << QStringList{"orders.approve"} << obj({{"items", rows(2)}}) << 1 << 0;
}

void TestDashboard::approvalsByPermission()
{
    QFETCH(QStringList, permissions);
    QFETCH(J, reply);
    QFETCH(int, asked);
    QFETCH(int, kept);
    Desk d;
    d.server().on("GET", "api/dashboard", Reply::json(figures()));
    d.server().on("GET", "api/approvals", Reply::json(reply));
    QVERIFY(d.open(permissions));
    QCOMPARE(d.server().count("GET", "api/approvals"), asked);
    QCOMPARE(d.m->approvals().size(), kept);
    QVERIFY(!d.m->hasError());
    if (kept > 0) {
        // Whether to ask is decided at each load: a user who may no longer approve has none.
        d.s.h.app->api->user = person({});
        // The user has just lost the permissions, so this load must send no approvals request and
        // must also drop the rows of the load before.
        d.m->load();
        QVERIFY(d.settled());
        QCOMPARE(d.server().count("GET", "api/approvals"), asked);
        QVERIFY(d.m->approvals().isEmpty());
    }
    // The figures come first, then the approvals, one after the other.
    const QList<fake::Request> log = d.server().log();
    QCOMPARE(log.first().path, QStringLiteral("api/dashboard"));
    // The figures are asked for with a plain GET, with neither a body nor a query.
    QVERIFY(log.first().body.isEmpty());
    QVERIFY(log.first().query.isEmpty());
}

// A shop's name and a subtitle of 10 MB each: the rows, read as often as the screen reads them,
// cost what they cost for short names.
void TestDashboard::hugeNamesReadAtOnce()
{
    // 5 << 20 is 5,242,880 characters, and U+0645 takes two bytes in UTF-8, which makes 10 MB for
    // each text.
    const J huge(QString(5 << 20, QChar(0x0645)));
    J::Object day = figures().rawObj();
    day.insert(QStringLiteral("shopSales"), J(J::Array{obj({{"shopName", huge}, {"amount", J(100)}})}));
    J::Object approval = row(1).rawObj();
    approval.insert(QStringLiteral("shopName"), huge);
    approval.insert(QStringLiteral("subtitle"), huge);
    Desk d;
    d.server().on("GET", "api/dashboard", Reply::json(J(day)));
    d.server().on("GET", "api/approvals", Reply::json(J(J::Array{J(approval)})));
    // Desk::open() gives a load five seconds, which may be too short for replies of this size, so
    // the page is made here and given a longer wait.
    QVERIFY(d.s.start(person(approver)));
    d.m = PageModel::make<DashboardModel>(d.s.shell());
    // Replies of 20 MB: as long as a loaded machine takes to send and read them.
    QVERIFY(QTest::qWaitFor([&] { return !d.m->isBusy(); }, fake::patient(60000)));
    // Timing starts after the load, so parsing the replies is not counted, just the reads below.
    fake::ThreadCpu cpu;
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(d.m->approvalRows().size(), 1);
        QCOMPARE(d.m->shopRows().size(), 1);
    }
    // The loop makes 40 reads, so 1000 ms leaves 25 ms for each on average. Work that goes through
    // the whole of a huge text on each read would add up against this limit.
    QVERIFY2(cpu.elapsedMs() < fake::patient(1000), qPrintable(QString::number(cpu.elapsedMs())));
}

void TestDashboard::failedApprovalsKeepTheFigures()
{
    Desk d;
    // The replies are used in order, one for each request. Different sales figures show which of
    // them the page has taken over.
    d.server().on("GET", "api/dashboard", QList<Reply>{Reply::json(figures(1'000'000)), Reply::json(figures(9'000'000))});
    d.server().on("GET", "api/approvals", QList<Reply>{Reply::json(rows(2)), Reply::json(obj({{"message", J("تعذّر")}}), 500)});
    QVERIFY(d.open());
    QCOMPARE(Bidi::bare(d.m->sales()), QStringLiteral("1.0"));
    d.m->load();
    QVERIFY(d.m->isBusy());
    // The figures stay as they were while the reload runs.
    QCOMPARE(Bidi::bare(d.m->sales()), QStringLiteral("1.0"));
    QVERIFY(d.settled());
    // The second figures did arrive, with sales of 9.0, yet the page still shows 1.0 below. A load
    // is applied when both of its requests succeed, so figures and approvals stay from the same
    // load.
    QCOMPARE(d.server().count("GET", "api/dashboard"), 2);
    QCOMPARE(d.m->errorText(), QStringLiteral("تعذّر"));
    QCOMPARE(Bidi::bare(d.m->sales()), QStringLiteral("1.0"));
    QCOMPARE(d.m->approvals().size(), 2);
    // The next load clears the error when it starts.
    d.m->load();
    QVERIFY(!d.m->hasError());
    QVERIFY(d.settled());
}

void TestDashboard::decisionAndItsReload_data()
{
    QTest::addColumn<bool>("approve");
    QTest::newRow("approve") << true;
    QTest::newRow("reject") << false;
}

void TestDashboard::decisionAndItsReload()
{
    QFETCH(bool, approve);
    Desk d;
    // The slash in the id is the point of this row: put into the path as it is, it would split the
    // id into two segments.
    const J odd = obj({{"id", J("x/1")}, {"kind", J("device")}, {"title", J("جهاز")}});
    d.server().on("GET", "api/dashboard", Reply::json(figures()));
    d.server().on("GET", "api/approvals", QList<Reply>{Reply::json(J(J::Array{odd, row(2)})).delayed(0),
                                                         Reply::json(J(J::Array{row(2)})).delayed(300)});
    // The route is given with the plain slash; how the id was really sent is checked on the raw
    // target further down.
    const QString path = QStringLiteral("api/approvals/device/x/1/") + (approve ? "approve" : "reject");
    d.server().on("POST", path, Reply::json(obj({{"id", J("x/1")}})));
    QVERIFY(d.open());
    QCOMPARE(d.m->approvals().size(), 2);
    // From here the log holds the decision and its reload alone.
    d.server().clearLog();

    d.m->decideAt(0, approve);
    QVERIFY(d.m->isBusy());
    // The approvals are the last request of the reload, and their reply is held back for 300 ms.
    // Waiting for the request therefore stops the test after the decision but before the list
    // changes.
    QTRY_COMPARE(d.server().count("GET", "api/approvals"), 1);
    // value(0) gives an empty request when none was logged, so the comparison below fails in the
    // normal way instead of reading past the end.
    const fake::Request post = d.server().requests("POST", path).value(0);
    // The id must travel with its slash encoded as %2F.
    QCOMPARE(post.rawTarget, QByteArray("/api/approvals/device/x%2F1/") + (approve ? "approve" : "reject"));
    QCOMPARE(post.body, QByteArray("{}"));
    // The decided row stays until the reload's reply drops it.
    QCOMPARE(d.m->approvals().size(), 2);
    QVERIFY(d.m->isBusy());
    QVERIFY(d.settled());
    // One decision leads to one reload, not to several.
    QCOMPARE(d.server().count("GET", "api/dashboard"), 1);
    QCOMPARE(d.m->approvals().size(), 1);
    QCOMPARE(d.m->approvals().first().id(), QStringLiteral("r2"));
    QVERIFY(!d.m->hasError());
}

void TestDashboard::failedDecisionKeepsTheRow()
{
    Desk d;
    d.server().on("GET", "api/dashboard", Reply::json(figures()));
    d.server().on("GET", "api/approvals", Reply::json(rows(2)));
    d.server().on("POST", "api/approvals/order/r1/reject", Reply::json(obj({{"message", J("لا يمكن رفضه")}}), 403));
    QVERIFY(d.open());
    d.server().clearLog();
    // This goes through decide() with the row itself, where the other tests use decideAt() with an
    // index.
    d.m->decide(d.m->approvals().first(), false);
    QVERIFY(d.settled());
    QCOMPARE(d.m->errorText(), QStringLiteral("لا يمكن رفضه"));
    // A refused decision starts no reload: the page shows the server's message and leaves its rows
    // alone.
    QCOMPARE(d.server().count("GET", "api/dashboard"), 0);
    QCOMPARE(d.m->approvals().size(), 2);
}

// A refresh pressed while a slow load runs: the slow one's reply, arriving last, is dropped.
void TestDashboard::staleLoadDropped()
{
    Desk d;
    // One reply for each of the three loads: the one in open(), the slow one and the refresh. The
    // sales figures 1.0, 2.0 and 3.0 tell them apart.
    d.server().on("GET", "api/dashboard", QList<Reply>{Reply::json(figures(1'000'000)), Reply::json(figures(2'000'000)).delayed(500),
                                                         Reply::json(figures(3'000'000))});
    d.server().on("GET", "api/approvals", Reply::json(rows(1)));
    QVERIFY(d.open());
    d.m->load();
    // The slow request must be at the server before the next load starts; otherwise the refresh
    // could be the one to take the delayed reply.
    QTRY_COMPARE(d.server().count("GET", "api/dashboard"), 2);
    d.m->load();
    QTRY_COMPARE(Bidi::bare(d.m->sales()), QStringLiteral("3.0"));
    QVERIFY(d.settled());
    QCOMPARE(Bidi::bare(d.m->sales()), QStringLiteral("3.0"));
    QVERIFY(!d.m->hasError());
}

void TestDashboard::doubleClickSendsOnce()
{
    Desk d;
    d.server().on("GET", "api/dashboard", Reply::json(figures()));
    d.server().on("GET", "api/approvals", Reply::json(rows(2)));
    d.server().on("POST", "api/approvals/order/r1/approve", Reply::json(obj({{"id", J("r1")}})).delayed(100));
    QVERIFY(d.open());
    // All three calls come before the event loop runs again, so the first decision is still under
    // way. The second repeats it and the third is for another row; both are ignored, as the counts
    // of 1 and 0 show.
    d.m->decideAt(0, true);
    d.m->decideAt(0, true);
    d.m->decideAt(1, false);
    QVERIFY(d.settled());
    QCOMPARE(d.server().count("POST", "api/approvals/order/r1/approve"), 1);
    QCOMPARE(d.server().count("POST", "api/approvals/order/r2/reject"), 0);
}

// As the test class lives in this .cpp, its moc output is included below, once the class is
// complete.
QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
