// The late-instalments page's model over HTTP: the listing's query string, filters and chips,
// the debounced search, paging and the figures, stale replies, the setup load, the call list,
// and the wording of the customers awaiting the post's result.
#include "Bidi.h"
#include "ReadingOrder.h"
#include "../app/Harness.h"
#include "Clock.h"
#include "LateModel.h"
#include "ReconcileFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QTest>
#include <QThread>

namespace {

// Later members go in after earlier ones, so tests can write a reply as one nested expression. The
// pairs come from an initializer list, whose elements are const, so the loop copies keys and
// values into the object.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Ids run from prefix0 to prefix(n-1). A test that gives two replies different prefixes can tell
// from the first id which reply the model kept, as newestReplyWins does with "old" and "new". With
// n at 0 the array is empty.
J rows(int n, const QString &prefix = QStringLiteral("r"))
{
    J::Array out;
    for (int i = 0; i < n; ++i)
        out.append(obj({{"customerAccountId", J(prefix + QString::number(i))}, {"name", J("عميل")}}));
    return J(out);
}

// The total is independent of the number of rows sent: listing(85) has three rows but still makes
// three pages of 40. Several expected figures come from these numbers, such as the 30 customers
// without a case, which is count 50 less openCases 20. Changing a value here means changing the
// texts checked below.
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

// Routes and log look-ups take the path without its leading slash, while the raw targets compared
// in the tests carry it.
const QString Path = QStringLiteral("api/followup/late");

// A signed-in session with the page model on top of it. The model is declared after the session,
// so the fixture lets go of it first, while the shell it was built on is still there.
struct Page
{
    Signed s;
    std::shared_ptr<LateModel> m;

    // Brings the page up to its first finished listing. False means that the sign-in failed or
    // that the model was still busy after five seconds. The setup load does not count as busy, so
    // it may still be under way when this returns true; tests that need its values poll for them.
    bool open(std::optional<J> focus = std::nullopt, J first = listing(85),
              J setup = obj({{"shops", J(J::Array{obj({{"id", J("S1")}})})}, {"sale", obj({{"deductionDay", J(25)}})}}))
    {
        if (!s.start(user({"followup.manage"})))
            return false;
        // Replies must be registered before the model is made, because making it starts the first
        // listing and the setup load.
        s.server.on("GET", Path, fake::Reply::json(first));
        s.server.on("GET", "api/setup", fake::Reply::json(setup));
        // Drops what was logged up to here, so that the log starts with the model's own requests.
        s.server.clearLog();
        m = PageModel::make<LateModel>(s.shell(), std::move(focus), false, QStringLiteral("call"));
        return idle();
    }
    // Runs the event loop until the model is not busy, and returns at once if it already is not.
    // Work that does not raise the busy flag is therefore not waited for: a search still in its
    // delay, the setup load or the call list.
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    // The listing requests in the order they arrived, with the target as sent: percent-encoding is
    // still visible, so the tests check the encoding as well as the values.
    QList<QByteArray> lists() const
    {
        QList<QByteArray> out;
        for (const fake::Request &r : s.server.requests("GET", Path))
            out.append(r.rawTarget);
        return out;
    }
};

} // namespace

// The slots run in the order of declaration, and each one builds its own session and model. What
// they share is static: the search delay and the save hook, which init and cleanup put back.
class TestLate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so the shorter delay set by
    // searchIsDebounced does not reach the tests after it.
    void init() { LateModel::searchDelayMs = 300; }
    // The export tests install hooks that capture their own locals by reference. Qt Test calls
    // this after a failed test too, so no later export can run a hook whose locals are gone.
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
    void pickLoadsTheCase();
    void caseOperation_data();
    void caseOperation();
    void operationsNeedTheirGuard();
    void focusCustomer_data();
    void focusCustomer();
    void slowCaseReplyIsOvertaken();
    void failedCaseLoadKeepsNoOtherCustomersCase();
    void screenTexts();
};

void TestLate::firstListingAndSetup()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.lists(), (QList<QByteArray>{"/api/followup/late?bucket=&stage=&reason=&q=&page=1"}));
    // Polled, since open() does not wait for the setup reply. The shops come from that same reply
    // and can be read directly once the day is there.
    QTRY_COMPARE(p.m->deductionDay(), 25);
    QCOMPARE(p.m->shops().size(), 1);
    QCOMPARE(p.m->items().size(), 3);
    QVERIFY(!p.m->hasError());
}

// The focus row's account number becomes the search text, and the very first listing already
// carries it. Waiting past the search delay shows that setting this start value did not also arm
// the delayed search, which would add a second, identical request.
void TestLate::focusRowIsTheStartSearch()
{
    Page p;
    QVERIFY(p.open(obj({{"accountNo", J("12345")}, {"customerAccountId", J("r1")}})));
    QCOMPARE(p.m->query(), QStringLiteral("12345"));
    fake::pastDelay(LateModel::searchDelayMs); // the start value reloads nothing of its own
    QVERIFY(p.idle());
    QCOMPARE(p.lists(), (QList<QByteArray>{"/api/followup/late?bucket=&stage=&reason=&q=12345&page=1"}));
}

// Setup replies that give no usable deduction day: the object is missing, the day is zero, the day
// is text rather than a number, or the whole reply is an array.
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
    // The server counts the request before the model has dealt with the answer. The short wait
    // after it gives the reply time to arrive; without it the checks could pass on the state from
    // before the reply.
    QTRY_COMPARE(p.s.server.count("GET", "api/setup"), 1);
    QTest::qWait(50);
    QCOMPARE(p.m->deductionDay(), 30);
    QVERIFY(!p.m->hasError());

    // The same promise for a refused setup load. This page is put together by hand because open()
    // registers its setup argument as a successful reply.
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
    // The first four keys are sent even when empty, whereas shopId and postalId are left out
    // unless they have a value. The page number is not part of this string; the listing request
    // adds it.
    QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << "bucket=&stage=&reason=&q=";
    QTest::newRow("shop and postal") << QStringList{"", "", "", "", "S1", "P9"}
                                     << "bucket=&stage=&reason=&q=&shopId=S1&postalId=P9";
    QTest::newRow("postal only") << QStringList{"b1", "", "", "", "", "P9"} << "bucket=b1&stage=&reason=&q=&postalId=P9";
    // Spaces and tabs at the ends go, and the space inside becomes %20. The Arabic letters stay
    // readable in this string and are percent-encoded when the request is sent, as the stage in
    // filtersAndChips shows.
    QTest::newRow("search trimmed, inner space encoded") << QStringList{"", "", "", "  أحمد 12\t", "", ""}
                                                         << "bucket=&stage=&reason=&q=أحمد%2012";
    // Characters with a meaning in a query string must be escaped inside a value. Left as it is,
    // "a&b" would end the bucket at "a" and start another parameter.
    QTest::newRow("reserved characters") << QStringList{"a&b", "x=y", "s#", "", "S&1", "P/9"}
                                         << "bucket=a%26b&stage=x%3Dy&reason=s%23&q=&shopId=S%261&postalId=P%2F9";
}

void TestLate::queryString()
{
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    // The arguments are all strings, so a swapped pair would still compile. The order is bucket,
    // stage, reason, query, shop, postal account.
    QCOMPARE(LateModel::filters(values[0], values[1], values[2], values[3], values[4], values[5]), expected);
}

// Walks through the filters one at a time and then compares the whole request log, which shows
// both what was sent and what was not.
void TestLate::filtersAndChips()
{
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    // Starts from page 2, so that the next request shows a filter change going back to page 1.
    p.m->next();
    QVERIFY(p.idle());
    QCOMPARE(p.m->page(), 2);

    // setReasonValue sets the value and is idempotent, while setReason toggles: given the value
    // already held, it clears the filter.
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
    // Seven requests for eight steps counting the first load, as the repeated reason adds none.
    // Filters accumulate: the bucket stays while the stage and the shop are added.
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

// Typing sends one request, for the final text, once the delay has passed since the last key. The
// search also returns to page 1, which is why the test first moves to page 2.
void TestLate::searchIsDebounced()
{
    // Long enough for two 30 ms pauses to fit inside the delay, short enough to keep the test
    // quick. It is set before the page is made.
    LateModel::searchDelayMs = 120;
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    p.m->next();
    QVERIFY(p.idle());
    p.s.server.clearLog();
    // Keys 30 ms apart, with no event handled between them: no delay can run out meanwhile,
    // however busy the machine is.
    QElapsedTimer clock;
    clock.start();
    p.m->setQuery(QStringLiteral("a"));
    QThread::msleep(30);
    p.m->setQuery(QStringLiteral("ab"));
    QThread::msleep(30);
    p.m->setQuery(QStringLiteral("abc"));
    // Read right after the last key, so the time measured from here can be a little shorter than
    // the timer's own. With 120 ms and a timer 5% early, 114 ms may pass; the limit of 110 leaves
    // room for that small difference.
    const qint64 last = clock.elapsed();
    QCOMPARE(p.lists().size(), 0); // still typing
    QTRY_COMPARE(p.lists().size(), 1);
    // The delay counts from the last key (a coarse timer may run 5% early).
    QVERIFY2(clock.elapsed() - last >= 110, qPrintable(QString::number(clock.elapsed() - last)));
    QVERIFY(p.idle());
    // A second full delay, to show that the first two keys left no timer of their own behind.
    fake::pastDelay(LateModel::searchDelayMs);
    QCOMPARE(p.lists(), (QList<QByteArray>{"/api/followup/late?bucket=&stage=&reason=&q=abc&page=1"}));
    QCOMPARE(p.m->page(), 1);
}

// Checks the figures of one reply, then steps through 85 customers at 40 a page, to both ends and
// back.
void TestLate::pagingAndFigures()
{
    Page p;
    QVERIFY(p.open(std::nullopt, listing(85, 40)));
    QCOMPARE(p.m->pageText(), QStringLiteral("1 – 40 من 85"));
    QCOMPARE(p.m->total(), 85);
    QCOMPARE(p.m->count(), QStringLiteral("50"));
    // The amount begins with a left-to-right mark, so that the digits and the currency keep their
    // order inside Arabic text.
    QCOMPARE(p.m->overdue(), QString(QChar(0x200E)) + QStringLiteral("1,234,567.50 DA"));
    // The threshold of 2 uses the Arabic dual, with no digit. The static calls at the end cover
    // the other forms: 3 takes the plural noun and 12 the singular one.
    QCOMPARE(p.m->rule(), QStringLiteral("المتأخر: من مرّ عليه شهران دون أي اقتطاع وعليه أقساط مستحقة"));
    const QVariantList stages = p.m->stages();
    // One more entry than the server sent. The model puts "none" in front for customers without a
    // case: 50 counted less 20 open cases gives 30. The stages from the reply follow with their
    // own counts.
    QCOMPARE(stages.size(), 2);
    QCOMPARE(stages[0].toMap(), (QVariantMap{{"key", "none"}, {"label", "دون ملف"}, {"count", qint64(30)}}));
    QCOMPARE(stages[1].toMap(), (QVariantMap{{"key", "اتصال"}, {"label", "اتصال"}, {"count", qint64(12)}}));
    QCOMPARE(p.m->reasons().size(), 1);
    QCOMPARE(p.m->postals().size(), 1);

    // At page 1 this must neither send a request nor mark the page busy, so the next() right after
    // it still takes effect.
    p.m->prev(); // page 1: nothing
    p.m->next();
    QVERIFY(p.idle());
    p.m->next();
    QVERIFY(p.idle());
    QCOMPARE(p.m->page(), 3);
    // The range comes from the page number and the total, not from the rows received: the fake
    // server sends 40 rows here as well, yet the text ends at 85. Page 3 starts at 2 × 40 + 1 =
    // 81.
    QCOMPARE(p.m->pageText(), QStringLiteral("81 – 85 من 85"));
    p.m->next(); // the last page: nothing
    QVERIFY(p.idle());
    // The first load, page 2 and page 3. The steps beyond either end added nothing.
    QCOMPARE(p.lists().size(), 3);
    p.m->prev();
    QVERIFY(p.idle());
    QCOMPARE(p.lists().last(), QByteArray("/api/followup/late?bucket=&stage=&reason=&q=&page=2"));

    // With no customers the range starts at 0, not at 1. For page 2 of 1,234 it is 40 + 1 = 41 to
    // 80, with the total grouped by thousands.
    QCOMPARE(LateModel::pageText(1, 0), QStringLiteral("0 – 0 من 0"));
    QCOMPARE(LateModel::pageText(2, 1234), QStringLiteral("41 – 80 من 1,234"));
    QCOMPARE(LateModel::ruleText(3), QStringLiteral("المتأخر: من مرّ عليه 3 أشهر دون أي اقتطاع وعليه أقساط مستحقة"));
    QCOMPARE(LateModel::ruleText(12), QStringLiteral("المتأخر: من مرّ عليه 12 شهراً دون أي اقتطاع وعليه أقساط مستحقة"));
}

// What the page shows while its first listing is still out. The session is set up by hand, because
// open() waits for the model to be idle and that does not happen with a reply that hangs.
void TestLate::figuresBeforeTheFirstReply()
{
    Signed s;
    QVERIFY(s.start(user({"followup.manage"})));
    s.server.on("GET", Path, fake::Reply::hang());
    auto m = PageModel::make<LateModel>(s.shell());
    // The main figures show a dash for "not known yet", while the paging text, the rule and the
    // dates stay empty. The numeric getters give 0.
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
    // With no result date there is no presented date to name, so the title takes its short form,
    // with the count at 0.
    QCOMPARE(m->awaitingTitle(), QStringLiteral("0 عميلاً قُدِّمت أقساطهم للبريد ولم تصل نتيجتها بعد"));
    QCOMPARE(m->awaitingText(), QStringLiteral("لا يظهرون في قائمة المتأخرين حتى تصل نتيجة البريد."));
}

// Two quick filter changes whose replies come back in reverse order: the second one stays.
void TestLate::newestReplyWins()
{
    Page p;
    QVERIFY(p.open());
    // Replies in a list are handed out in the order of the requests: the first filter change gets
    // the slow answer and the second gets the quick one.
    p.s.server.on("GET", Path, QList<fake::Reply>{fake::Reply::json(listing(11, 3, "old")).delayed(300),
                                                  fake::Reply::json(listing(22, 3, "new"))});
    // No waiting between the two changes, so both listings are wanted at the same time.
    p.m->setBucket(QStringLiteral("b1"));
    p.m->setBucket(QStringLiteral("b2"));
    QVERIFY(p.idle());
    fake::pastDelay(300);   // the older answer is due
    // The total and the rows are both checked, so a mix of the two replies would show as well.
    QCOMPARE(p.m->total(), 22);
    QCOMPARE(p.m->items().first()["customerAccountId"].str(), QStringLiteral("new0"));
    QVERIFY(!p.m->isBusy());
}

// A refused listing raises the error but leaves the total and the rows of the last good reply on
// screen, so the user does not lose the list to a failed page turn.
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
    // A filter is set first, so that the printed list can be seen to follow what the page shows.
    p.m->setShopId(QStringLiteral("S1"));
    QVERIFY(p.idle());
    p.m->printCalls();
    QVERIFY(!p.m->isBusy()); // the call list leaves the page usable
    // The call list does not raise the busy flag, so idle() would return before the request is
    // made; the server's count is polled instead.
    QTRY_COMPARE(p.s.server.count("POST", "api/print/link"), 1);
    const J body = J::parse(p.s.server.requests("POST", "api/print/link").first().body).value();
    QCOMPARE(body["kind"].str(), QStringLiteral("calls"));
    QCOMPARE(body["id"].str(), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    // The same filter string as the listing but without a page number, so what is sent is the
    // whole filter and not the page on screen.
    QCOMPARE(body["query"].str(), QStringLiteral("bucket=&stage=&reason=&q=&shopId=S1"));
    // The link from the reply is handed on to be opened, a step that comes after the request and
    // so is polled too.
    QTRY_COMPARE(p.s.h.opened.size(), 1);
}

// Late in the evening in UTC is already the next day here: the file takes the local date.
void TestLate::exportSavesAndOpens()
{
    // Fixes the clock at 23:30 UTC on 4 March. In a zone an hour ahead that is 00:30 on 5 March,
    // the date the file name must carry. The pin is tied to this scope.
    Clock::Pin pin(QDateTime::fromString(QStringLiteral("2026-03-04T23:30:00Z"), Qt::ISODate));
    QTemporaryDir dir;
    QString proposed;
    // Takes the place of the save dialog. A coroutine lambda reads its captures through the lambda
    // object, not from a copy in the coroutine, so the hook has to stay installed until the export
    // has finished with it.
    ReconcileFiles::save = [&](QString, QString name, QStringList) -> QCoro::Task<QUrl> {
        proposed = name;
        co_return QUrl::fromLocalFile(dir.filePath(name));   // the name proposed, as most keep it
    };
    Page p;
    QVERIFY(p.open());
    p.s.server.on("GET", "api/followup/late/export", fake::Reply::raw("PK-bytes"));
    // Set before exporting, so that the export's own query string can be seen to carry the filter.
    p.m->setBucket(QStringLiteral("b1"));
    QVERIFY(p.idle());
    p.m->exportExcel();
    // The toast holds invisible direction marks, which bare() strips for this comparison. The
    // reading-order check below needs them and therefore takes the raw text.
    QTRY_COMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("حُفظ الملف: المتأخرات 2026-03-05.xlsx"));
    QCOMPARE(proposed, QStringLiteral("المتأخرات 2026-03-05.xlsx"));
    // The Arabic name reads first, then its date and extension as one block left to right.
    const QString fault = ReadingOrder::misplaced(p.m->toastText(), {"حُفظ الملف", "المتأخرات", "2026-03-05.xlsx"});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The listing's filters without a page: the export is not limited to the page on screen.
    QCOMPARE(p.s.server.requests("GET", "api/followup/late/export").first().rawTarget,
             QByteArray("/api/followup/late/export?bucket=b1&stage=&reason=&q="));
    QFile saved(dir.filePath(proposed));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("PK-bytes"));
    // The saved file is opened from the place the user chose.
    QCOMPARE(p.s.h.opened, (QList<QUrl>{QUrl::fromLocalFile(dir.filePath(proposed))}));
    QVERIFY(!p.m->hasError());

    // A refused download: the error, no toast, nothing opened.
    Page refused;
    QVERIFY(refused.open());
    // The save hook is still installed, so a place is chosen again and the request does go out; it
    // is the server's answer that fails.
    refused.s.server.on("GET", "api/followup/late/export", fake::Reply::json(obj({{"message", J("x")}}), 500));
    refused.m->exportExcel();
    QTRY_VERIFY(refused.m->hasError());
    QVERIFY(refused.idle());
    QCOMPARE(refused.m->toastText(), QString());
    QVERIFY(refused.s.h.opened.isEmpty());
}

// The file's place is asked for before the download starts. An empty URL means the user cancelled,
// so the server is never asked for the export and the page is usable again.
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
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("GET", "api/followup/late/export"), 0);
    QVERIFY(!p.m->isBusy());
}

// Each row gives the server's next result date and the deduction day, then the two sentences
// expected for 37 customers.
void TestLate::cycle_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The last retry is two days before the result: 12 July gives 10 July. The deduction was
    // presented on the chosen day of the month before that, 30 June. The file is named after the
    // month of the last retry, July.
    QTest::newRow("july") << "2025-07-12" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/06 ولم تصل نتيجتها بعد"
                          << "— البريد يعيد المحاولة كل يوم حتى 10/07. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف جويلية (حوالي 12/07/2025).";
    // Crossing a month backwards: two days before 1 March 2025 is 27 February, so the file is
    // February's and the presentation falls in January, although the result itself comes in March.
    QTest::newRow("start of march") << "2025-03-01" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/01 ولم تصل نتيجتها بعد"
                                    << "— البريد يعيد المحاولة كل يوم حتى 27/02. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف فيفري (حوالي 01/03/2025).";
    // Day 31 does not exist in February, so the presented date is held at the month's last day,
    // 28/02.
    QTest::newRow("short february") << "2025-03-30" << 31 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 28/02 ولم تصل نتيجتها بعد"
                                    << "— البريد يعيد المحاولة كل يوم حتى 28/03. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف مارس (حوالي 30/03/2025).";
    // The month before January is December of the previous year: a result on 5 January means
    // retries until the 3rd and a presentation on 30/12.
    QTest::newRow("across the year") << "2025-01-05" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/12 ولم تصل نتيجتها بعد"
                                     << "— البريد يعيد المحاولة كل يوم حتى 03/01. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف جانفي (حوالي 05/01/2025).";
    // An instant late on 11 July in UTC is already 12 July here: the local calendar counts for the
    // cycle; the "about" date is the server's own text, shown as sent.
    QTest::newRow("timestamp, local day") << "2025-07-11T23:30:00Z" << 30 << "37 عميلاً قُدِّمت أقساطهم للبريد يوم 30/06 ولم تصل نتيجتها بعد"
                                          << "— البريد يعيد المحاولة كل يوم حتى 10/07. لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف جويلية (حوالي 11/07/2025).";
    // With an empty date, or with text that is no date as in the next row, both sentences drop
    // their dates instead of showing a wrong one.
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
    // The two dates go separate ways: the presented date into the title, the last retry into the
    // text. The text also gets the server's own value for its "about" date.
    const auto [presented, retryUntil] = LateModel::cycleDates(next, day);
    QCOMPARE(LateModel::awaitingTitle(37, presented), title);
    QCOMPARE(LateModel::awaitingText(retryUntil, next), text);
}

// The Arabic noun follows the number: 3 to 10 take the plural, the other counts here the singular
// form, 0 and 2 included. The last row also checks the thousands separator. The space closing each
// expected start makes the whole noun count, not just its first letters.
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
    // Needed before the title is read: until the setup arrives the day is not yet 25, and the
    // presented date would be a different one.
    QTRY_COMPARE(p.m->deductionDay(), 25);
    QCOMPARE(p.m->awaitingCount(), 37);
    // Large amounts are shortened here: 1,500,000 becomes 1.5M. The model's text carries direction
    // marks, hence ltr() on the expected side and bare() for the note.
    QCOMPARE(p.m->awaitingAmount(), Bidi::ltr(QStringLiteral("1.5M DA")));
    QCOMPARE(Bidi::bare(p.m->awaitingNote()), QStringLiteral("1.5M DA · ليسوا متأخرين"));
    QCOMPARE(p.m->knownUntil(), QStringLiteral("30/06/2025"));
    QCOMPARE(p.m->reasonsUntil(), QStringLiteral("جوان 2025"));
    // The result is expected on 12 July, so the retries end on 10 July and the presentation is the
    // 25th of the month before, 25/06.
    QCOMPARE(p.m->awaitingTitle(), QStringLiteral("37 عميلاً قُدِّمت أقساطهم للبريد يوم 25/06 ولم تصل نتيجتها بعد"));
}

namespace {

// A row of the listing with the name and account derived from the id: "a" has the account "A-a".
// Without a case the caseId key is left out altogether instead of being sent as null.
J lateRow(const QString &id, const J &caseId = J())
{
    J::Object o{};
    o.insert("customerAccountId", J(id));
    o.insert("fullName", J("عميل " + id));
    o.insert("accountNo", J("A-" + id));
    o.insert("monthsWithoutPayment", J(4));
    if (!caseId.isNull())
        o.insert("caseId", caseId);
    return J(o);
}

// The usual listing with its page replaced by the given rows. The total equals their number, so
// with these few rows there is a single page.
J withRows(J::Array items)
{
    J::Object o = listing(items.size()).rawObj();
    o.insert("page", obj({{"items", J(items)}, {"total", J(qint64(items.size()))}}));
    return J(o);
}

// The reply to loading a case and also to the operations on it. Its customer has to match the row
// picked in the test.
J caseOf(const QString &id, const QString &customer, const QString &stage = QStringLiteral("اتصال أول"))
{
    return obj({{"id", J(id)}, {"customerAccountId", J(customer)}, {"customerName", J("عميل " + customer)},
                {"stage", J(stage)}, {"stages", J(J::Array{J("اتصال أول"), J("زيارة")})}, {"notes", J(J::Array{})}});
}

} // namespace

// A row without a case selects with no request; one with a case loads it, its id one path segment.
void TestLate::pickLoadsTheCase()
{
    Page p;
    // The case id holds a slash on purpose. The fake route is written with the plain slash, but
    // the raw target must show it as %2F, or the id would split into two path segments.
    QVERIFY(p.open(std::nullopt, withRows({lateRow("a"), lateRow("b", J("C/1"))})));
    p.s.server.on("GET", "api/followup/cases/C/1", fake::Reply::json(caseOf("C/1", "b")));
    // Set to something other than "call", so that callAt() can be seen to change the kind while
    // leaving the text alone.
    p.m->setNoteKind(QStringLiteral("promise"));
    p.m->setNoteText(QStringLiteral("نص"));
    p.m->pickAt(0);
    QVERIFY(!p.m->isBusy());
    QCOMPARE(p.m->currentId(), QStringLiteral("a"));
    QVERIFY(!p.m->hasFile());
    p.m->callAt(1);
    QCOMPARE(p.m->noteKind(), QStringLiteral("call")); // the typed text stays
    QCOMPARE(p.m->noteText(), QStringLiteral("نص"));
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.log().last().rawTarget, QByteArray("/api/followup/cases/C%2F1"));
    QCOMPARE(p.m->caseView().value("stage").toString(), QStringLiteral("اتصال أول"));
    // Closing the panel drops the selection and its case but keeps the text being typed.
    p.m->closePanel();
    QVERIFY(!p.m->hasCurrent());
    QVERIFY(!p.m->hasFile());
    QCOMPARE(p.m->noteText(), QStringLiteral("نص"));
}

void TestLate::caseOperation_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("form"); // kind, text, promise date, promise amount
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QStringList>("after"); // the form after the reply
    QTest::addColumn<int>("listings");      // reloads of the listing

    // A form with every field filled in. Comparing it with the form after the reply shows which
    // fields an operation clears and which it leaves for the user.
    const QStringList leftover{"call", "رد", "2025-07-20", "15000"};
    // Opening sends the customer alone and does not touch the form. The listing is reloaded once,
    // which brings in the row's new case id.
    QTest::newRow("open") << "open" << leftover << "api/followup/cases" << QByteArray(R"({"customerAccountId":"a"})")
                          << "فُتح ملف متابعة لـ عميل a في مرحلة «اتصال أول»." << leftover << 1;
    // The promise fields belong to the kind "promise". For a call they go out as null even though
    // the form still holds a date and an amount; after the reply everything but the kind is
    // cleared. Notes reload no listing.
    QTest::newRow("call note drops the promise")
        << "note" << leftover << "api/followup/cases/C1/notes"
        << QByteArray(R"({"kind":"call","text":"رد","promiseDate":null,"promiseAmount":null})") << ""
        << QStringList{"call", "", "", ""} << 0;
    // The amount is typed in Arabic-Indic digits and must reach the server as the plain number
    // 15000.
    QTest::newRow("promise")
        << "note" << QStringList{"promise", "وعد", "2025-07-20", "١٥٠٠٠"} << "api/followup/cases/C1/notes"
        << QByteArray(R"({"kind":"promise","text":"وعد","promiseDate":"2025-07-20","promiseAmount":15000})") << ""
        << QStringList{"promise", "", "", ""} << 0;
    // An amount that cannot be read is sent as null, as is an empty date, and the note goes out
    // all the same.
    QTest::newRow("promise, amount not a number, no date")
        << "note" << QStringList{"promise", "", "", "كثير"} << "api/followup/cases/C1/notes"
        << QByteArray(R"({"kind":"promise","text":"","promiseDate":null,"promiseAmount":null})") << ""
        << QStringList{"promise", "", "", ""} << 0;
    QTest::newRow("move") << "move" << leftover << "api/followup/cases/C1/stage" << QByteArray(R"({"stage":"زيارة"})")
                          << "انتقل ملف عميل a إلى «زيارة»." << leftover << 1;
    // Closing uses the stage request with an empty stage and the close flag, and takes the typed
    // text as its note. That text is then cleared, while the promise fields stay.
    QTest::newRow("close") << "close" << leftover << "api/followup/cases/C1/stage"
                           << QByteArray(R"({"stage":"","close":true,"note":"رد"})") << "أُغلق ملف عميل a."
                           << QStringList{"call", "", "2025-07-20", "15000"} << 1;
}

// Each case operation's request and body, what it leaves in the form, its toast and its reload.
void TestLate::caseOperation()
{
    QFETCH(QString, op);
    QFETCH(QStringList, form);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);
    QFETCH(QStringList, after);
    QFETCH(int, listings);

    Page p;
    const bool open = op == QStringLiteral("open");
    // Opening needs a row without a case; the other operations need one that has it, which picking
    // the row then loads.
    QVERIFY(p.open(std::nullopt, withRows({lateRow("a", open ? J() : J("C1"))})));
    p.s.server.on("GET", "api/followup/cases/C1", fake::Reply::json(caseOf("C1", "a")));
    const QString stage = op == QStringLiteral("move") ? QStringLiteral("زيارة") : QStringLiteral("اتصال أول");
    p.s.server.on("POST", path, fake::Reply::json(caseOf("C1", "a", stage)));
    p.m->pickAt(0);
    QVERIFY(p.idle());
    p.m->setNoteKind(form[0]);
    p.m->setNoteText(form[1]);
    p.m->setPromiseDate(form[2]);
    p.m->setPromiseAmount(form[3]);
    // Cleared after the pick, so the counts below cover the operation alone.
    p.s.server.clearLog();
    // From here on the listing shows the row with its case. For "open" this is the reload through
    // which the selected row gets its case id.
    p.s.server.on("GET", Path, fake::Reply::json(withRows({lateRow("a", J("C1"))})));

    if (open)
        p.m->openCase();
    else if (op == QStringLiteral("note"))
        p.m->addNote();
    else if (op == QStringLiteral("move"))
        p.m->moveStage(stage);
    else
        p.m->closeCase();
    QVERIFY(p.m->isBusy()); // the panel's buttons wait for it
    QVERIFY(p.idle());
    QVERIFY2(!p.m->hasError(), qPrintable(p.m->errorText()));

    const QList<fake::Request> posts = p.s.server.requests("POST", path);
    QCOMPARE(posts.size(), 1);
    // Compared byte for byte, so the order of the keys and the difference between null and a
    // missing key both count.
    QCOMPARE(posts.first().body, body);
    QCOMPARE(p.m->toastText(), toast);
    QCOMPARE((QStringList{p.m->noteKind(), p.m->noteText(), p.m->promiseDate(), p.m->promiseAmount()}), after);
    QCOMPARE(p.lists().size(), listings);
    QVERIFY(p.m->hasFile());
    // The stage shown is the one in the operation's own reply: for "move" the fake server answers
    // with the new stage.
    QCOMPARE(p.m->caseView().value("stage").toString(), stage);
    // After opening, the selection is the listed row that now carries the case.
    QCOMPARE(p.m->current().value()["caseId"].str(), QStringLiteral("C1"));
}

// The operations are tried in states that do not allow them: opening with nothing selected, then
// noting, moving and closing on a customer without a case. Nothing is sent and the page does not
// become busy.
void TestLate::operationsNeedTheirGuard()
{
    Page p;
    QVERIFY(p.open(std::nullopt, withRows({lateRow("a")})));
    p.s.server.clearLog();
    p.m->openCase();  // no customer
    p.m->pickAt(0);   // no case
    p.m->addNote();
    p.m->moveStage(QStringLiteral("زيارة"));
    p.m->closeCase();
    // An index past the end leaves the earlier selection as it was.
    p.m->pickAt(7);   // no such row
    QVERIFY(!p.m->isBusy());
    QVERIFY(p.s.server.log().isEmpty());
    QCOMPARE(p.m->currentId(), QStringLiteral("a"));
}

void TestLate::focusCustomer_data()
{
    QTest::addColumn<J>("listed");        // the focus customer's row in the listing, or null
    QTest::addColumn<int>("opened");      // cases posted
    QTest::addColumn<int>("loaded");      // cases fetched
    QTest::addColumn<QString>("months");  // the panel's months figure
    QTest::newRow("listed with a case") << lateRow("f", J("C9")) << 0 << 1 << "4 أشهر";
    QTest::newRow("listed without one") << lateRow("f") << 1 << 0 << "4 أشهر";
    // Awaiting the post's result, so not listed: the row from the file has no case id and no
    // months; the customer may well have a case, so none is opened unasked.
    QTest::newRow("not listed") << J() << 0 << 0 << "—";
}

// A page pushed from a customer file with the open-case flag.
void TestLate::focusCustomer()
{
    QFETCH(J, listed);
    QFETCH(int, opened);
    QFETCH(int, loaded);
    QFETCH(QString, months);

    // Built by hand, as open() passes the open-case flag as false.
    Page p;
    QVERIFY(p.s.start(user({"followup.manage"})));
    J::Array items{lateRow("x")};
    if (!listed.isNull())
        items.append(listed);
    // The first reply is for the initial listing. When a case gets opened, the reload takes the
    // second one, where the customer's row has the case id.
    p.s.server.on("GET", Path, QList<fake::Reply>{fake::Reply::json(withRows(items)),
                                                  fake::Reply::json(withRows({lateRow("x"), lateRow("f", J("C9"))}))});
    p.s.server.on("GET", "api/setup", fake::Reply::json(obj({})));
    p.s.server.on("GET", "api/followup/cases/C9", fake::Reply::json(caseOf("C9", "f")));
    p.s.server.on("POST", "api/followup/cases", fake::Reply::json(caseOf("C9", "f")));
    // The row as the customer file gives it: it has a phone, but neither a case id nor the months
    // without payment.
    const J focus = obj({{"customerAccountId", J("f")}, {"fullName", J("عميل f")}, {"accountNo", J("A-f")},
                         {"phone", J("0550")}, {"overdue", J(100)}, {"balance", J(900)}});
    p.m = PageModel::make<LateModel>(p.s.shell(), focus, true, QStringLiteral("call"));
    QVERIFY(p.idle());
    QVERIFY2(!p.m->hasError(), qPrintable(p.m->errorText()));
    QCOMPARE(p.s.server.count("POST", "api/followup/cases"), opened);
    QCOMPARE(p.s.server.count("GET", "api/followup/cases/C9"), loaded);
    QCOMPARE(p.m->currentId(), QStringLiteral("f"));
    // There is a case to show when one was either opened or fetched; a customer who is not listed
    // gets neither.
    QCOMPARE(p.m->hasFile(), opened + loaded > 0);
    QCOMPARE(p.m->panel().value("months").toString(), months);
    // Shows which row the panel uses. The listed row has no phone, so the account stands alone;
    // the row from the customer file adds its phone.
    QCOMPARE(Bidi::bare(p.m->panel().value("sub").toString()), QStringLiteral("A-f") + (listed.isNull() ? "  ·  0550" : ""));
    if (opened) {
        QCOMPARE(p.s.server.requests("POST", "api/followup/cases").first().body, QByteArray(R"({"customerAccountId":"f"})"));
        QCOMPARE(p.m->toastText(), QStringLiteral("فُتح ملف متابعة لـ عميل f في مرحلة «اتصال أول»."));
        QCOMPARE(p.m->current().value()["caseId"].str(), QStringLiteral("C9"));
    }
    // Used once: a later listing selects nothing again.
    p.m->closePanel();
    // Where no case was opened, this request gets the second prepared reply, which lists the focus
    // customer with a case. A focus still pending would select that row.
    p.m->setBucket(QStringLiteral("b1"));
    QVERIFY(p.idle());
    QVERIFY(!p.m->hasCurrent());
}

// The first customer's case arrives after the second was chosen: it is not shown.
void TestLate::slowCaseReplyIsOvertaken()
{
    Page p;
    QVERIFY(p.open(std::nullopt, withRows({lateRow("a", J("CA")), lateRow("b", J("CB"))})));
    p.s.server.on("GET", "api/followup/cases/CA", fake::Reply::json(caseOf("CA", "a")).delayed(300));
    p.s.server.on("GET", "api/followup/cases/CB", fake::Reply::json(caseOf("CB", "b")));
    p.m->pickAt(0);
    // Waits until the first request has reached the server, so that a reply really is outstanding
    // when the second customer is picked.
    QTRY_COMPARE(p.s.server.count("GET", "api/followup/cases/CA"), 1);   // on its way
    p.m->pickAt(1);
    QTRY_VERIFY(p.m->hasFile());
    QVERIFY(p.idle());
    fake::pastDelay(300);   // a's late answer is due
    // Still one request: the overtaken load is not repeated.
    QCOMPARE(p.s.server.count("GET", "api/followup/cases/CA"), 1);
    QCOMPARE(p.m->currentId(), QStringLiteral("b"));
    QCOMPARE(p.m->file().value()["id"].str(), QStringLiteral("CB"));

    // A note then goes to the second customer's case.
    p.s.server.on("POST", "api/followup/cases/CB/notes", fake::Reply::json(caseOf("CB", "b")));
    // The note's address comes from the case on show, so a late reply taken by mistake would send
    // it to the wrong customer.
    p.m->addNote();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/followup/cases/CB/notes"), 1);
}

void TestLate::failedCaseLoadKeepsNoOtherCustomersCase()
{
    Page p;
    QVERIFY(p.open(std::nullopt, withRows({lateRow("a", J("CA")), lateRow("b", J("CB"))})));
    p.s.server.on("GET", "api/followup/cases/CA", fake::Reply::json(caseOf("CA", "a")));
    p.s.server.on("GET", "api/followup/cases/CB", fake::Reply::json(obj({{"message", J("تعذّر")}}), 500));
    // A case is loaded first, so that there is something of another customer's that could be left
    // behind.
    p.m->pickAt(0);
    QVERIFY(p.idle());
    QVERIFY(p.m->hasFile());
    p.m->pickAt(1);
    QVERIFY(!p.m->hasFile()); // at once, not only when the load fails
    QVERIFY(p.idle());
    QVERIFY(p.m->hasError());
    QCOMPARE(p.m->currentId(), QStringLiteral("b"));
    QVERIFY(!p.m->hasFile());
    p.s.server.clearLog();
    // The selected customer does have a case, but it failed to load, and a note needs the loaded
    // one.
    p.m->addNote(); // nothing to note on: nothing reaches customer a's case
    QVERIFY(p.idle());
    QVERIFY(p.s.server.log().isEmpty());
}

// The texts the rows, cards and panel show.
void TestLate::screenTexts()
{
    // One and two months have words of their own without a digit, 3 to 10 take the plural, and 0
    // and 11 the singular form. A missing number becomes a dash, not a zero.
    for (const auto &[n, text] : QList<std::pair<J, QString>>{{J(1), "شهر"}, {J(2), "شهران"}, {J(0), "0 شهراً"},
                                                              {J(3), "3 أشهر"}, {J(10), "10 أشهر"}, {J(11), "11 شهراً"},
                                                              {J(), "—"}})
        QCOMPARE(LateModel::monthsText(n), text);

    // A row with next to nothing in it. A null caseId counts as no case, and missing months show
    // as 0 here, unlike the dash that monthsText gives for a null.
    const QVariantMap bare = LateModel::rowTexts(obj({{"customerAccountId", J("a")}, {"caseId", J()}}));
    QCOMPARE(bare["lastPayment"].toString(), QStringLiteral("لم يدفع"));
    QCOMPARE(bare["months"].toString(), QStringLiteral("0 شهراً"));
    QCOMPARE(bare["hasCase"].toBool(), false);
    QCOMPARE(bare["hasReason"].toBool(), false);
    QCOMPARE(bare["shop"].toString(), QStringLiteral("—"));
    QCOMPARE(bare["lastDeduction"].toString(), QStringLiteral("لم يُقتطع"));
    QCOMPARE(bare["overdue"].toString(), QString(QChar(0x200E)) + QStringLiteral("0.00 DA"));

    // A case id that is a number counts as a case too. The subtitle joins account and employer,
    // and the reason's tip puts title and detail on two lines.
    const QVariantMap full = LateModel::rowTexts(
        obj({{"caseId", J(7)}, {"accountNo", J("12")}, {"employerName", J("البلدية")}, {"lastDeduction", J("2025-05-03T10:00:00Z")},
             {"reason", obj({{"key", J("short")}, {"title", J("أقل")}, {"detail", J("تفصيل")}})},
             {"recent", J(J::Array{J("ok"), J("rejected")})}}));
    QCOMPARE(full["hasCase"].toBool(), true);
    QCOMPARE(Bidi::bare(full["sub"].toString()), QStringLiteral("12  ·  البلدية"));
    QCOMPARE(full["lastDeduction"].toString(), QStringLiteral("03/05/2025"));
    QCOMPARE(full["reasonTip"].toString(), QStringLiteral("أقل\nتفصيل"));
    QCOMPARE(full["recent"].toStringList(), (QStringList{"ok", "rejected"}));

    Page p;
    J::Object reply = listing(3).rawObj();
    // Values in unexpected types: a count sent as text is still shown, and an amount of true reads
    // as 1. The key "cash" has a short chip text of its own, while the key "x" falls back to its
    // label.
    reply.insert("reasons", J(J::Array{obj({{"key", J("cash")}, {"label", J("دفع نقداً")}, {"count", J("4")}, {"amount", J(true)}}),
                                       obj({{"key", J("x")}, {"label", J("سبب آخر")}})}));
    reply.insert("buckets", J(J::Array{obj({{"key", J("b1")}, {"label", J("شهران")}, {"count", J(7)}, {"amount", J(25000)}})}));
    // The text "1" counts as true.
    reply.insert("postFileLate", J("1"));
    reply.insert("dueActions", J(3));
    QVERIFY(p.open(std::nullopt, J(reply)));
    const QVariantList groups = p.m->reasonGroups();
    QCOMPARE(groups[0].toMap()["chip"].toString(), QStringLiteral("نقداً"));
    QCOMPARE(groups[0].toMap()["count"].toString(), QStringLiteral("4"));
    QCOMPARE(groups[0].toMap()["amount"].toString(), QString(QChar(0x200E)) + QStringLiteral("1 DA"));
    QCOMPARE(groups[1].toMap()["chip"].toString(), QStringLiteral("سبب آخر"));
    QVERIFY(p.m->postFileLate());
    QCOMPARE(p.m->dueActions(), QStringLiteral("3 إجراء حان موعده"));
    QCOMPARE(p.m->summaryTitle(), QStringLiteral("متأخرون فعلاً"));
    QCOMPARE(p.m->summaryNote(), QStringLiteral("حسب ملف البريد: 30/06/2025"));
    // An option is a pair of key and label, with the count in brackets after the label. The stage
    // list starts with an empty key, which matches the unset filter, followed by the computed
    // "none" entry: 50 less 20 is 30.
    QCOMPARE(p.m->bucketOptions().last().toList(), (QVariantList{"b1", "شهران (7)"}));
    QCOMPARE(p.m->stageOptions().first().toList(), (QVariantList{"", "كل المراحل"}));
    QCOMPARE(p.m->stageOptions()[1].toList(), (QVariantList{"none", "دون ملف (30)"}));
    QVERIFY(p.m->postalOptions().isEmpty()); // one account: no drop-down
    QCOMPARE(p.m->buckets().first().toMap()["amount"].toString(), QString(QChar(0x200E)) + QStringLiteral("25K DA"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// at the end, after the declaration.
QTEST_MAIN(TestLate)
#include "tst_late.moc"
