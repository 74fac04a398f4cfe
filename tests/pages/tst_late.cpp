// The late-instalments page's model over HTTP: the listing's query string, filters and chips,
// the debounced search, paging and the figures, stale replies, the setup load, the call list,
// and the wording of the customers awaiting the post's result.
#include "../app/Harness.h"
#include "Clock.h"
#include "LateModel.h"
#include "ReconcileFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <QTest>

namespace {

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

J rows(int n, const QString &prefix = QStringLiteral("r"))
{
    J::Array out;
    for (int i = 0; i < n; ++i)
        out.append(obj({{"customerAccountId", J(prefix + QString::number(i))}, {"name", J("عميل")}}));
    return J(out);
}

J listing(qint64 total, int rowsOnPage = 3, const QString &prefix = QStringLiteral("r"))
{
    return obj({{"count", J(50)}, {"openCases", J(20)}, {"overdue", J(1234567.5)}, {"threshold", J(2)},
                {"stages", J(J::Array{obj({{"stage", J("اتصال")}, {"count", J(12)}})})},
                {"reasons", J(J::Array{obj({{"key", J("short")}})})},
                {"postalAccounts", J(J::Array{obj({{"id", J("P9")}})})},
                {"awaitingCustomers", J(37)}, {"awaitingAmount", J(1500000)}, {"nextResultDate", J("2025-07-12")},
                {"knownUntil", J("2025-06-30T00:00:00Z")}, {"reasonsUntil", J("2025-06")},
                {"page", obj({{"items", rows(rowsOnPage, prefix)}, {"total", J(total)}})}});
}

const QString Path = QStringLiteral("api/followup/late");

struct Page
{
    Signed s;
    std::shared_ptr<LateModel> m;

    bool open(std::optional<J> focus = std::nullopt, J first = listing(85),
              J setup = obj({{"shops", J(J::Array{obj({{"id", J("S1")}})})}, {"sale", obj({{"deductionDay", J(25)}})}}))
    {
        if (!s.start(user({"followup.manage"})))
            return false;
        s.server.on("GET", Path, fake::Reply::json(first));
        s.server.on("GET", "api/setup", fake::Reply::json(setup));
        s.server.clearLog();
        m = PageModel::make<LateModel>(s.shell(), std::move(focus), false, QStringLiteral("call"));
        return idle();
    }
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    QList<QByteArray> lists() const
    {
        QList<QByteArray> out;
        for (const fake::Request &r : s.server.requests("GET", Path))
            out.append(r.rawTarget);
        return out;
    }
};

} // namespace

class TestLate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { LateModel::searchDelayMs = 300; }
    void cleanup() { ReconcileFiles::save = nullptr; }
    void firstListingAndSetup();
    void focusRowIsTheStartSearch();
    void setupFallsBackToThirty_data();
    void setupFallsBackToThirty();
    void queryString_data();
    void queryString();
    void filtersAndChips();
    void searchIsDebounced();
    void pagingAndFigures();
    void figuresBeforeTheFirstReply();
    void newestReplyWins();
    void failedListingKeepsTheLastGoodReply();
    void callList();
    void exportSavesAndOpens();
    void exportCancelledSendsNothing();
    void cycle_data();
    void cycle();
    void awaitingTitleNoun_data();
    void awaitingTitleNoun();
    void awaitingFigures();
};

void TestLate::firstListingAndSetup()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.lists(), (QList<QByteArray>{"/api/followup/late?bucket=&stage=&reason=&q=&page=1"}));
    QTRY_COMPARE(p.m->deductionDay(), 25);
    QCOMPARE(p.m->shops().size(), 1);
    QCOMPARE(p.m->items().size(), 3);
    QVERIFY(!p.m->hasError());
}

void TestLate::focusRowIsTheStartSearch()
{
    Page p;
    QVERIFY(p.open(obj({{"accountNo", J("12345")}, {"customerAccountId", J("r1")}})));
    QCOMPARE(p.m->query(), QStringLiteral("12345"));
    QTest::qWait(400); // past the search delay: the start value reloads nothing of its own
    QCOMPARE(p.lists(), (QList<QByteArray>{"/api/followup/late?bucket=&stage=&reason=&q=12345&page=1"}));
}

void TestLate::setupFallsBackToThirty_data()
{
    QTest::addColumn<J>("setup");
    QTest::newRow("no sale") << obj({{"shops", J(J::Array{})}});
    QTest::newRow("day 0") << obj({{"sale", obj({{"deductionDay", J(0)}})}});
    QTest::newRow("not a number") << obj({{"sale", obj({{"deductionDay", J("12")}})}});
    QTest::newRow("not an object") << J(J::Array{});
}

// The setup load is silent whatever it gets: no error, no busy flag, the usual day.
void TestLate::setupFallsBackToThirty()
{
    QFETCH(J, setup);
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85), setup));
    QTRY_COMPARE(p.s.server.count("GET", "api/setup"), 1);
    QTest::qWait(50);
    QCOMPARE(p.m->deductionDay(), 30);
    QVERIFY(!p.m->hasError());

    Page failed;
    QVERIFY(failed.s.start(user({"followup.manage"})));
    failed.s.server.on("GET", Path, fake::Reply::json(listing(85)));
    failed.s.server.on("GET", "api/setup", fake::Reply::json(obj({{"message", J("x")}}), 500));
    failed.m = PageModel::make<LateModel>(failed.s.shell());
    QVERIFY(failed.idle());
    QTRY_COMPARE(failed.s.server.count("GET", "api/setup"), 1);
    QTest::qWait(50);
    QCOMPARE(failed.m->deductionDay(), 30);
    QVERIFY(failed.m->shops().isEmpty());
    QVERIFY(!failed.m->hasError());
}

void TestLate::queryString_data()
{
    QTest::addColumn<QStringList>("values"); // bucket, stage, reason, query, shopId, postalId
    QTest::addColumn<QString>("expected");
    QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << "bucket=&stage=&reason=&q=";
    QTest::newRow("shop and postal") << QStringList{"", "", "", "", "S1", "P9"}
                                     << "bucket=&stage=&reason=&q=&shopId=S1&postalId=P9";
    QTest::newRow("postal only") << QStringList{"b1", "", "", "", "", "P9"} << "bucket=b1&stage=&reason=&q=&postalId=P9";
    QTest::newRow("search trimmed, inner space encoded") << QStringList{"", "", "", "  أحمد 12\t", "", ""}
                                                         << "bucket=&stage=&reason=&q=أحمد%2012";
    QTest::newRow("reserved characters") << QStringList{"a&b", "x=y", "s#", "", "S&1", "P/9"}
                                         << "bucket=a%26b&stage=x%3Dy&reason=s%23&q=&shopId=S%261&postalId=P%2F9";
}

void TestLate::queryString()
{
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(LateModel::filters(values[0], values[1], values[2], values[3], values[4], values[5]), expected);
}

void TestLate::filtersAndChips()
{
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    p.m->next();
    QVERIFY(p.idle());
    QCOMPARE(p.m->page(), 2);

    p.m->setReasonValue(QStringLiteral("short"));
    QVERIFY(p.idle());
    p.m->setReasonValue(QStringLiteral("short")); // the value it holds: nothing is sent
    QVERIFY(p.idle());
    p.m->setReason(QStringLiteral("short")); // the selected chip again clears it
    QVERIFY(p.idle());
    p.m->setBucket(QStringLiteral("b2"));
    QVERIFY(p.idle());
    p.m->setStage(QStringLiteral("اتصال"));
    QVERIFY(p.idle());
    p.m->setShopId(QStringLiteral("S1"));
    QVERIFY(p.idle());
    QCOMPARE(p.lists(), (QList<QByteArray>{
                            "/api/followup/late?bucket=&stage=&reason=&q=&page=1",
                            "/api/followup/late?bucket=&stage=&reason=&q=&page=2",
                            "/api/followup/late?bucket=&stage=&reason=short&q=&page=1",
                            "/api/followup/late?bucket=&stage=&reason=&q=&page=1",
                            "/api/followup/late?bucket=b2&stage=&reason=&q=&page=1",
                            "/api/followup/late?bucket=b2&stage=%D8%A7%D8%AA%D8%B5%D8%A7%D9%84&reason=&q=&page=1",
                            "/api/followup/late?bucket=b2&stage=%D8%A7%D8%AA%D8%B5%D8%A7%D9%84&reason=&q=&shopId=S1&page=1",
                        }));
    QCOMPARE(p.m->stage(), QStringLiteral("اتصال"));
}

void TestLate::searchIsDebounced()
{
    LateModel::searchDelayMs = 120;
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    p.m->next();
    QVERIFY(p.idle());
    p.s.server.clearLog();
    p.m->setQuery(QStringLiteral("a"));
    QTest::qWait(30);
    p.m->setQuery(QStringLiteral("ab"));
    QTest::qWait(30);
    p.m->setQuery(QStringLiteral("abc"));
    QTest::qWait(60);
    QCOMPARE(p.lists().size(), 0); // still typing
    QTRY_COMPARE(p.lists().size(), 1);
    QVERIFY(p.idle());
    QTest::qWait(200);
    QCOMPARE(p.lists(), (QList<QByteArray>{"/api/followup/late?bucket=&stage=&reason=&q=abc&page=1"}));
    QCOMPARE(p.m->page(), 1);
}

void TestLate::pagingAndFigures()
{
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    QCOMPARE(p.m->pageText(), QStringLiteral("1 – 40 من 85"));
    QCOMPARE(p.m->total(), 85);
    QCOMPARE(p.m->count(), QStringLiteral("50"));
    QCOMPARE(p.m->overdue(), QString(QChar(0x200E)) + QStringLiteral("1,234,567.50 DA"));
    QCOMPARE(p.m->rule(), QStringLiteral("المتأخر: من مرّ عليه شهران دون أي اقتطاع وعليه أقساط مستحقة"));
    const QVariantList stages = p.m->stages();
    QCOMPARE(stages.size(), 2);
    QCOMPARE(stages[0].toMap(), (QVariantMap{{"key", "none"}, {"label", "دون ملف"}, {"count", qint64(30)}}));
    QCOMPARE(stages[1].toMap(), (QVariantMap{{"key", "اتصال"}, {"label", "اتصال"}, {"count", qint64(12)}}));
    QCOMPARE(p.m->reasons().size(), 1);
    QCOMPARE(p.m->postals().size(), 1);

    p.m->prev(); // page 1: nothing
    p.m->next();
    QVERIFY(p.idle());
    p.m->next();
    QVERIFY(p.idle());
    QCOMPARE(p.m->page(), 3);
    QCOMPARE(p.m->pageText(), QStringLiteral("81 – 85 من 85"));
    p.m->next(); // the last page: nothing
    QVERIFY(p.idle());
    QCOMPARE(p.lists().size(), 3);
    p.m->prev();
    QVERIFY(p.idle());
    QCOMPARE(p.lists().last(), QByteArray("/api/followup/late?bucket=&stage=&reason=&q=&page=2"));

    QCOMPARE(LateModel::pageText(1, 0), QStringLiteral("0 – 0 من 0"));
    QCOMPARE(LateModel::pageText(2, 1234), QStringLiteral("41 – 80 من 1,234"));
    QCOMPARE(LateModel::ruleText(3), QStringLiteral("المتأخر: من مرّ عليه 3 أشهر دون أي اقتطاع وعليه أقساط مستحقة"));
    QCOMPARE(LateModel::ruleText(12), QStringLiteral("المتأخر: من مرّ عليه 12 شهراً دون أي اقتطاع وعليه أقساط مستحقة"));
}

void TestLate::figuresBeforeTheFirstReply()
{
    Signed s;
    QVERIFY(s.start(user({"followup.manage"})));
    s.server.on("GET", Path, fake::Reply::hang());
    auto m = PageModel::make<LateModel>(s.shell());
    QCOMPARE(m->count(), QStringLiteral("—"));
    QCOMPARE(m->overdue(), QStringLiteral("—"));
    QCOMPARE(m->pageText(), QString());
    QCOMPARE(m->rule(), QString());
    QVERIFY(m->stages().isEmpty());
    QCOMPARE(m->total(), 0);
    m->next(); // no data: nothing
    QCOMPARE(m->page(), 1);
    QCOMPARE(m->awaitingCount(), 0);
    QCOMPARE(m->awaitingAmount(), QString());
    QCOMPARE(m->knownUntil(), QString());
    QCOMPARE(m->reasonsUntil(), QString());
    QCOMPARE(m->awaitingTitle(), QStringLiteral("0 عميلاً قُدِّمت أقساطهم للبريد ولم تصل نتيجتها بعد"));
    QCOMPARE(m->awaitingText(), QStringLiteral("لا يظهرون في قائمة المتأخرين حتى تصل نتيجة البريد."));
}

// Two quick filter changes whose replies come back in reverse order: the second one stays.
void TestLate::newestReplyWins()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("GET", Path, QList<fake::Reply>{fake::Reply::json(listing(11, 3, "old")).delayed(300),
                                                  fake::Reply::json(listing(22, 3, "new"))});
    p.m->setBucket(QStringLiteral("b1"));
    p.m->setBucket(QStringLiteral("b2"));
    QVERIFY(p.idle());
    QTest::qWait(400);
    QCOMPARE(p.m->total(), 22);
    QCOMPARE(p.m->items().first()["customerAccountId"].str(), QStringLiteral("new0"));
    QVERIFY(!p.m->isBusy());
}

void TestLate::failedListingKeepsTheLastGoodReply()
{
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    p.s.server.on("GET", Path, fake::Reply::json(obj({{"message", J("رفض الخادم")}}), 500));
    p.m->next();
    QVERIFY(p.idle());
    QVERIFY(p.m->hasError());
    QCOMPARE(p.m->total(), 85);
    QCOMPARE(p.m->items().size(), 40);
}

void TestLate::callList()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("POST", "api/print/link", fake::Reply::json(obj({{"url", J("https://print.example/c/1")}})));
    p.m->setShopId(QStringLiteral("S1"));
    QVERIFY(p.idle());
    p.m->printCalls();
    QVERIFY(!p.m->isBusy()); // the call list leaves the page usable
    QTRY_COMPARE(p.s.server.count("POST", "api/print/link"), 1);
    const J body = J::parse(p.s.server.requests("POST", "api/print/link").first().body).value();
    QCOMPARE(body["kind"].str(), QStringLiteral("calls"));
    QCOMPARE(body["id"].str(), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    QCOMPARE(body["query"].str(), QStringLiteral("bucket=&stage=&reason=&q=&shopId=S1"));
    QTRY_COMPARE(p.s.h.opened.size(), 1);
}

// Late in the evening in UTC is already the next day here: the file takes the local date.
void TestLate::exportSavesAndOpens()
{
    Clock::Pin pin(QDateTime::fromString(QStringLiteral("2026-03-04T23:30:00Z"), Qt::ISODate));
    QTemporaryDir dir;
    QString proposed;
    ReconcileFiles::save = [&](QString, QString name, QStringList) -> QCoro::Task<QUrl> {
        proposed = name;
        co_return QUrl::fromLocalFile(dir.filePath(QStringLiteral("late.xlsx")));
    };
    Page p;
    QVERIFY(p.open());
    p.s.server.on("GET", "api/followup/late/export", fake::Reply::raw("PK-bytes"));
    p.m->setBucket(QStringLiteral("b1"));
    QVERIFY(p.idle());
    p.m->exportExcel();
    QTRY_COMPARE(p.m->toastText(), QStringLiteral("حُفظ الملف: late.xlsx"));
    QCOMPARE(proposed, QStringLiteral("المتأخرات 2026-03-05.xlsx"));
    QCOMPARE(p.s.server.requests("GET", "api/followup/late/export").first().rawTarget,
             QByteArray("/api/followup/late/export?bucket=b1&stage=&reason=&q="));
    QFile saved(dir.filePath(QStringLiteral("late.xlsx")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("PK-bytes"));
    QCOMPARE(p.s.h.opened, (QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("late.xlsx")))}));
    QVERIFY(!p.m->hasError());

    // A refused download: the error, no toast, nothing opened.
    Page refused;
    QVERIFY(refused.open());
    refused.s.server.on("GET", "api/followup/late/export", fake::Reply::json(obj({{"message", J("x")}}), 500));
    refused.m->exportExcel();
    QTRY_VERIFY(refused.m->hasError());
    QVERIFY(refused.idle());
    QCOMPARE(refused.m->toastText(), QString());
    QVERIFY(refused.s.h.opened.isEmpty());
}

void TestLate::exportCancelledSendsNothing()
{
    bool asked = false;
    ReconcileFiles::save = [&](QString, QString, QStringList) -> QCoro::Task<QUrl> {
        asked = true;
        co_return QUrl();
    };
    Page p;
    QVERIFY(p.open());
    p.m->exportExcel();
    QTRY_VERIFY(asked);
    QTest::qWait(50);
    QCOMPARE(p.s.server.count("GET", "api/followup/late/export"), 0);
    QVERIFY(!p.m->isBusy());
}

void TestLate::cycle_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("july") << "2025-07-12" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/06 ولم تصل نتيجتها بعد"
                          << "— البريد يعيد المحاولة كل يوم حتى 10/07. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف جويلية (حوالي 12/07/2025).";
    QTest::newRow("start of march") << "2025-03-01" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/01 ولم تصل نتيجتها بعد"
                                    << "— البريد يعيد المحاولة كل يوم حتى 27/02. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف فيفري (حوالي 01/03/2025).";
    QTest::newRow("short february") << "2025-03-30" << 31 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 28/02 ولم تصل نتيجتها بعد"
                                    << "— البريد يعيد المحاولة كل يوم حتى 28/03. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف مارس (حوالي 30/03/2025).";
    QTest::newRow("across the year") << "2025-01-05" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/12 ولم تصل نتيجتها بعد"
                                     << "— البريد يعيد المحاولة كل يوم حتى 03/01. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف جانفي (حوالي 05/01/2025).";
    // An instant late on 11 July in UTC is already 12 July here: the local calendar counts for the
    // cycle; the "about" date is the server's own text, shown as sent.
    QTest::newRow("timestamp, local day") << "2025-07-11T23:30:00Z" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/06 ولم تصل نتيجتها بعد"
                                          << "— البريد يعيد المحاولة كل يوم حتى 10/07. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف جويلية (حوالي 11/07/2025).";
    QTest::newRow("none") << "" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد ولم تصل نتيجتها بعد"
                          << "لا يظهرون في قائمة المتأخرين حتى تصل نتيجة البريد.";
    QTest::newRow("unreadable") << "soon" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد ولم تصل نتيجتها بعد"
                                << "لا يظهرون في قائمة المتأخرين حتى تصل نتيجة البريد.";
}

void TestLate::cycle()
{
    QFETCH(QString, next);
    QFETCH(int, day);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const auto [presented, retryUntil] = LateModel::cycleDates(next, day);
    QCOMPARE(LateModel::awaitingTitle(37, presented), title);
    QCOMPARE(LateModel::awaitingText(retryUntil, next), text);
}

void TestLate::awaitingTitleNoun_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("start");
    QTest::newRow("0") << qint64(0) << "0 عميلاً ";
    QTest::newRow("2") << qint64(2) << "2 عميلاً ";
    QTest::newRow("3") << qint64(3) << "3 عملاء ";
    QTest::newRow("5") << qint64(5) << "5 عملاء ";
    QTest::newRow("10") << qint64(10) << "10 عملاء ";
    QTest::newRow("11") << qint64(11) << "11 عميلاً ";
    QTest::newRow("1200") << qint64(1200) << "1,200 عميلاً ";
}

void TestLate::awaitingTitleNoun()
{
    QFETCH(qint64, n);
    QFETCH(QString, start);
    QVERIFY2(LateModel::awaitingTitle(n, std::nullopt).startsWith(start), qPrintable(LateModel::awaitingTitle(n, std::nullopt)));
}

// The page's own figures, with the deduction day the setup gave (25) in the presented date.
void TestLate::awaitingFigures()
{
    Page p;
    QVERIFY(p.open());
    QTRY_COMPARE(p.m->deductionDay(), 25);
    QCOMPARE(p.m->awaitingCount(), 37);
    QCOMPARE(p.m->awaitingAmount(), QString(QChar(0x200E)) + QStringLiteral("1.5M DA"));
    QCOMPARE(p.m->knownUntil(), QStringLiteral("30/06/2025"));
    QCOMPARE(p.m->reasonsUntil(), QStringLiteral("جوان 2025"));
    QCOMPARE(p.m->awaitingTitle(), QStringLiteral("37 عميلاً قُدِّمت أقساطهم للبريد يوم 25/06 ولم تصل نتيجتها بعد"));
}

QTEST_MAIN(TestLate)
#include "tst_late.moc"
