// The reconciliation page's models over real HTTP: months and lines, stale replies, the manual
// link, the upload of the post's files, the column-mapped import, approval, report, and the
// action lists with their CSV export.
#include "Bidi.h"
#include "ReadingOrder.h"
#include "../app/Harness.h"
#include "Clock.h"
#include "CustomerFileModel.h"
#include "ReconcileActionList.h"
#include "ReconcileFiles.h"
#include "ReconcileImportModel.h"
#include "ReconcileModel.h"
#include "SampleServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the JSON bodies that the fake server answers with and that the tests compare against. An
// empty list gives an object without members, which is how a reply lacking the expected fields is
// made.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Pairs with obj() for nested replies. arr({}) is an empty array, used for an upload that the
// server accepts without reporting a batch.
J arr(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

// Keeps the order of the keys. start() lists 2025-03 before 2025-02, and 2025-03 is the month the
// first load must open.
J monthList(const QStringList &keys)
{
    J::Array out;
    for (const QString &k : keys)
        out.append(obj({{"month", J(k)}, {"status", J("Review")}, {"files", J(2)}}));
    return J(out);
}

// The numbers are chosen for derivedValues(): 1800 collected of 2400 expected is 75%. No other
// amounts are given, so the collected part has the whole meter. A review count above zero opens
// the month on the review tab, and zero opens it on "all".
J monthData(const QString &label, int review, const QString &status = QStringLiteral("Review"))
{
    return obj({{"label", J(label)}, {"status", J(status)}, {"reviewLines", J(review)}, {"totalLines", J(45)},
                {"expected", obj({{"count", J(10)}, {"amount", J(2400)}})},
                {"collected", obj({{"count", J(8)}, {"amount", J(1800)}})}});
}

// Holds one item whatever the total says: the total drives the paging, while the item's id and
// name tell a test which reply is on screen.
J lines(int total, const QString &first = QStringLiteral("x"))
{
    return obj({{"items", arr({obj({{"id", J(first)}, {"name", J(first)}})})}, {"total", J(total)}});
}

// Paths of the requests to the deductions routes and customers, in arrival order.
QStringList trail(const fake::FakeServer &server)
{
    QStringList out;
    for (const auto &r : server.log()) {
        // The slash after "customers" matters: requests below a customer are kept, but the link
        // panel's search, which goes to "api/customers" itself, is left out. The importer's
        // "api/setup" is left out too, so the exact lists compared in the tests hold only the
        // page's own loads and posts.
        if (r.path.startsWith(QLatin1String("api/deductions")) || r.path.startsWith(QLatin1String("api/customers/")))
            out << QString::fromLatin1(r.method) + u' ' + r.path;
    }
    return out;
}

// A signed-in session on a fake server and the page model under test. m is declared after s, so
// this reference to the model is released before the session it works with.
struct Page
{
    Signed s;
    std::shared_ptr<ReconcileModel> m;

    // Signs in, sets the replies for two months and loads the page. The replies must be in place
    // before open(), since making the model starts its first load. A test that needs other replies
    // for that load signs in through s and calls open() itself.
    bool start(const QStringList &months = {QStringLiteral("2025-03"), QStringLiteral("2025-02")})
    {
        if (!s.start(user({"deductions.manage", "customers.view"})))
            return false;
        s.server.on("GET", "api/deductions/months", fake::Reply::json(monthList(months)));
        s.server.on("GET", "api/deductions/month/2025-03", fake::Reply::json(monthData("مارس 2025", 3)));
        // February differs from March on purpose: the empty label makes the page name the month
        // from its key, zero review lines open it on "all", and its Approved status rules out an
        // approval.
        s.server.on("GET", "api/deductions/month/2025-02", fake::Reply::json(monthData("", 0, "Approved")));
        s.server.on("GET", "api/deductions/month/2025-03/lines", fake::Reply::json(lines(45)));
        s.server.on("GET", "api/deductions/month/2025-02/lines", fake::Reply::json(lines(5, "feb")));
        return open();
    }
    bool open()
    {
        // Drops what was logged before, so trail() and the counts start with the page's own first
        // request.
        s.server.clearLog();
        m = PageModel::make<ReconcileModel>(s.shell());
        return idle();
    }
    // Returns at once if the model is already idle, so it covers a call only when that call marks
    // the model busy before it returns. It watches the page model alone: the importer and the
    // action list have a busy state of their own, which the tests wait on separately.
    bool idle() { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

// A folder of files for an upload, and the answers of the open and save panels.
struct Files
{
    // The folder is deleted with this object, so a test has to keep it until the upload has read
    // its files.
    QTemporaryDir dir;
    // The file closes when f goes out of scope, so the bytes are on disk by the time the caller
    // has the URL.
    QUrl put(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return QUrl::fromLocalFile(f.fileName());
    }
    // Nothing is written under this name, so reading the URL fails, which is the unreadable file
    // of upload_data().
    QUrl missing(const QString &name) { return QUrl::fromLocalFile(dir.filePath(name)); }
};

// Gives one name per request, taken from the first file part in its body, so comparing the list
// checks the number of posts and their order as well as the names. Each request must carry a file.
QList<QString> formFileNames(const QList<fake::Request> &requests)
{
    QList<QString> out;
    for (const auto &r : requests) {
        // The marker filename=" is 10 characters long, so the name runs from at + 10 to the next
        // quote. For filename="a.txt" the closing quote is at at + 15, and 15 - 10 leaves the 5
        // characters of the name.
        const qsizetype at = r.body.indexOf("filename=\"");
        const qsizetype end = r.body.indexOf('"', at + 10);
        out << QString::fromUtf8(r.body.mid(at + 10, end - at - 10));
    }
    return out;
}

// A CSV reader: fields split at commas outside quotes, doubled quotes inside quotes, lines at
// CR LF outside quotes.
QList<QStringList> readCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote has to be tested before the single one, or the first quote of a
            // pair would close the field. The extra step of i skips the second quote.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            // A lone line feed does not end a row, and inside quotes not even CR LF does, so a
            // note of two lines stays one field.
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A row is added only when its CR LF is reached. A text that ends in CR LF therefore gives no
    // empty row at the end: a header and three records are exactly four rows.
    return rows;
}

} // namespace

// Each test makes its own Page, with its own server and model, so the tests share only the static
// delays and panel hooks that init() sets again. The usual course is to set replies, act on the
// model, wait until it is idle, then check both the model's state and the requests that reached
// the server.
class TestReconcile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each test function and before each data row. The short
        // pauses keep typed searches quick; tests that wait for a pause to end read the same
        // variable or wait for the request itself.
        ReconcileModel::linkDelayMs = 20;
        ReconcileModel::queryDelayMs = 30;
        // The tests set these hooks to lambdas that capture their local variables by reference.
        // Cleared here, a hook cannot be called in a later test, after those variables are gone.
        ReconcileFiles::pick = nullptr;
        ReconcileFiles::save = nullptr;
    }
    void firstLoadOpensTheNewestMonthOnItsReviewTab();
    void emptyMonthsLoadNothing();
    void derivedValues();
    void nextMonth_data();
    void nextMonth();
    void staleMonthReplyNeverShowsBesideAnotherKey();
    void failedMonthKeepsTheShownMonthAndRetries();
    void linesPagingMovesWithTheReplyAndDropsStaleOnes();
    void aLongerReplyKeepsOnlyThePageAskedFor();
    void refundLineOpensTheFileOtherLinesTheLinkPanel();
    void linkPostsOnceAndReloadsInOrder();
    void upload_data();
    void upload();
    void uploadIgnoresASecondCallAndNoPanelWhileUploading();
    void guess_data();
    void guess();
    void accountFromTheFileName();
    void importSendsTheMappingAndReloads();
    void importTakesAFileOnlyWithItsOwnHeaders();
    void importRefusesWithoutRequiredColumns();
    void approveOnlyUnderReviewAndNotBusy();
    void fileNamesReadInOrder();
    void reportIsSavedWhereChosenAndOpened();
    void actionListPagesAndStaleReplies();
    void exportWritesEveryPageByteForByte();
    void csvFields();
    void actionRowClosesTheSheetAndOpensTheFile();
};

void TestReconcile::firstLoadOpensTheNewestMonthOnItsReviewTab()
{
    Page p;
    QVERIFY(p.start());
    QCOMPARE(p.m->month(), QStringLiteral("2025-03"));
    QCOMPARE(p.m->tab(), QStringLiteral("review"));
    // The order is part of the check: the month's data comes before its lines, because the number
    // of lines to review decides which tab the lines are asked for.
    QCOMPARE(trail(p.s.server), (QStringList{"GET api/deductions/months", "GET api/deductions/month/2025-03",
                                             "GET api/deductions/month/2025-03/lines"}));
    const auto q = p.s.server.requests("GET", "api/deductions/month/2025-03/lines").first().query;
    QCOMPARE(q.queryItemValue("tab"), QStringLiteral("review"));
    QCOMPARE(q.queryItemValue("page"), QStringLiteral("1"));
    QCOMPARE(q.queryItemValue("pageSize"), QStringLiteral("30"));
    // A month without lines to review opens on "all", with one lines request.
    p.s.server.clearLog();
    p.m->select(QStringLiteral("2025-02"));
    QVERIFY(p.idle());
    QCOMPARE(p.m->tab(), QStringLiteral("all"));
    // One request shows that the tab is settled before the lines are asked for. Asking for the
    // review tab first and then for "all" would make two.
    QCOMPARE(p.s.server.count("GET", "api/deductions/month/2025-02/lines"), 1);
    QCOMPARE(p.m->label(), QStringLiteral("فيفري 2025"));   // no label: from the key
    // The month shown again sends nothing.
    p.s.server.clearLog();
    p.m->select(QStringLiteral("2025-02"));
    QVERIFY(p.idle());
    QCOMPARE(trail(p.s.server), QStringList{});
}

void TestReconcile::emptyMonthsLoadNothing()
{
    Page p;
    // Page::start() is not used here, because it would set the usual month list and load it at
    // once.
    QVERIFY(p.s.start(user({"deductions.manage"})));
    // The reply is a single object where a list is expected. The page must take it as no months at
    // all and ask for nothing further, rather than read the key inside it.
    p.s.server.on("GET", "api/deductions/months", fake::Reply::json(obj({{"month", J("2025-03")}})));
    QVERIFY(p.open());
    QVERIFY(p.m->months().isEmpty());
    QVERIFY(!p.m->hasData());
    QCOMPARE(trail(p.s.server), QStringList{"GET api/deductions/months"});
    QVERIFY(!p.m->nextMonth());
}

void TestReconcile::derivedValues()
{
    Page p;
    QVERIFY(p.start());
    // 1800 of 2400 is 75%. The characters around it are a left-to-right isolate and its end, which
    // keep the number and its percent sign in order inside Arabic text.
    QCOMPARE(p.m->collectedPct(), QStringLiteral("\u206675%\u2069"));
    QCOMPARE(p.m->pageText(), QStringLiteral("1 – 30 من 45"));
    QCOMPARE(p.m->tabCount("review"), 3);
    // A tab name the page does not know gives the month's total of 45 lines rather than zero.
    QCOMPARE(p.m->tabCount("nonsense"), 45);
    const auto meter = p.m->meter();
    QCOMPARE(meter.size(), 4);
    QCOMPARE(meter.first().share, 1.0);   // only "collected" has money
    // The row number is padded to four digits, and a row without one counts as 0. A longer number
    // is not cut, as 12345 shows.
    QCOMPARE(ReconcileModel::rowNo(obj({})), QStringLiteral("#0000"));
    QCOMPARE(ReconcileModel::rowNo(obj({{"rowNo", J(12345)}})), QStringLiteral("#12345"));
    QCOMPARE(ReconcileModel::matchText(obj({{"customerName", J("أمين")}, {"invoiceNo", J("F-12")}, {"installmentSeq", J(3)}})),
             QStringLiteral("أمين · F-12 · القسط 3"));
    // Parts that are absent or null are left out together with their separator, so the name stands
    // alone.
    QCOMPARE(ReconcileModel::matchText(obj({{"customerName", J("أمين")}, {"installmentSeq", J()}})), QStringLiteral("أمين"));
    // The sums run over all the batches: 812 + 640 = 1,452 lines, and the matched count includes
    // the excess, (600 + 4) + (600 + 10) = 1,214.
    QCOMPARE(ReconcileModel::uploadToast(J::Array{obj({{"lineCount", J(812)}, {"matched", J(600)}, {"excess", J(4)}}),
                                                  obj({{"lineCount", J(640)}, {"matched", J(600)}, {"excess", J(10)}})}),
             QStringLiteral("تم رفع ملفات البريد: 1,452 سطراً · طابق آلياً 1,214"));
    // Here too matched and excess are added, 1200 + 14 = 1214, but this text writes only the line
    // count with a thousands separator.
    QCOMPARE(ReconcileModel::importToast(obj({{"lineCount", J(1452)}, {"matched", J(1200)}, {"excess", J(14)}})),
             QStringLiteral("تم استيراد 1,452 سطراً · مطابق آلياً 1214"));
    QCOMPARE(ReconcileModel::monthName("2025-12"), QStringLiteral("ديسمبر"));
    // A month part that is not a number gives the first month's name instead of an empty text.
    QCOMPARE(ReconcileModel::monthName("2025-xx"), QStringLiteral("جانفي"));
}

void TestReconcile::nextMonth_data()
{
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("next");
    // December rolls over into January of the next year. The last two rows have no next month: the
    // month part must have two digits and the year must be a number.
    QTest::newRow("year end") << "2025-12" << "2026-01";
    QTest::newRow("within") << "2025-03" << "2025-04";
    QTest::newRow("short") << "2025-3" << "";
    QTest::newRow("no year") << "abcd-03" << "";
}

void TestReconcile::nextMonth()
{
    QFETCH(QString, newest);
    QFETCH(QString, next);
    // "No next month" comes back as an empty optional, which value_or turns into the empty text of
    // the data rows.
    QCOMPARE(ReconcileModel::nextMonthOf(newest).value_or(QString()), next);
}

// A slow reply for one month, overtaken by a click on another: the key and the data shown are
// the newer month's, and approving acts on it.
void TestReconcile::staleMonthReplyNeverShowsBesideAnotherKey()
{
    Page p;
    QVERIFY(p.start());
    // Both months are under review, so the status would not stop an approval of either one; only
    // the key the model holds decides which month is approved.
    p.s.server.on("GET", "api/deductions/month/2025-02", fake::Reply::json(monthData("فيفري", 0, "Review")).delayed(300));
    p.s.server.on("GET", "api/deductions/month/2025-01", fake::Reply::json(monthData("جانفي", 0, "Review")));
    p.s.server.on("GET", "api/deductions/month/2025-01/lines", fake::Reply::json(lines(1, "jan")));
    const int asked = p.s.server.count("GET", "api/deductions/month/2025-02");
    p.m->select(QStringLiteral("2025-02"));
    // The second click must come after the first request has reached the server. Without this wait
    // the slow reply might not exist yet, and nothing would be overtaken.
    QTRY_COMPARE(p.s.server.count("GET", "api/deductions/month/2025-02"), asked + 1);   // on its way
    p.m->select(QStringLiteral("2025-01"));
    QTRY_COMPARE(p.m->month(), QStringLiteral("2025-01"));
    QVERIFY(p.idle());
    QCOMPARE(p.m->month(), QStringLiteral("2025-01"));
    QCOMPARE(p.m->label(), QStringLiteral("جانفي"));
    QCOMPARE(p.m->lines().first()["id"].str(), QStringLiteral("jan"));
    // Only January has an approve route here, and the count below shows that the approval went to
    // the month on screen.
    p.s.server.on("POST", "api/deductions/month/2025-01/approve", fake::Reply::json(monthData("جانفي", 0, "Approved")));
    p.m->approve();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/deductions/month/2025-01/approve"), 1);
}

void TestReconcile::failedMonthKeepsTheShownMonthAndRetries()
{
    Page p;
    QVERIFY(p.start());
    // The replies are used in turn: the first request for February fails and the second succeeds.
    p.s.server.on("GET", "api/deductions/month/2025-02", QList<fake::Reply>{
        SampleServer::error(500, QStringLiteral("تعطل"), QStringLiteral("x")), fake::Reply::json(monthData("", 0))});
    p.m->select(QStringLiteral("2025-02"));
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("تعطل"));
    // Key and label stay together on March. A page that moved its key before the reply arrived
    // would show March's figures under February's key.
    QCOMPARE(p.m->month(), QStringLiteral("2025-03"));
    QCOMPARE(p.m->label(), QStringLiteral("مارس 2025"));
    // Selecting the month on screen sends nothing, but the failed month never became the one on
    // screen, so the same click is a real retry.
    p.m->select(QStringLiteral("2025-02"));
    QVERIFY(p.idle());
    QCOMPARE(p.m->month(), QStringLiteral("2025-02"));
}

void TestReconcile::linesPagingMovesWithTheReplyAndDropsStaleOnes()
{
    Page p;
    QVERIFY(p.start());
    const QString path = QStringLiteral("api/deductions/month/2025-03/lines");
    // The item's id names the page it was asked for, so a check can tell whose reply is shown.
    // Only page 2 is slow, which leaves time to overtake it.
    p.s.server.on("GET", path, [](const fake::Request &r) {
        const QString page = r.query.queryItemValue("page");
        const auto reply = fake::Reply::json(lines(45, "p" + page));
        return page == QLatin1String("2") ? reply.delayed(250) : reply;
    });
    p.m->next();
    QCOMPARE(p.m->page(), 1);   // until its reply
    QTRY_COMPARE(p.m->page(), 2);
    // Page 2 starts at 30 + 1 = 31 and ends at the total of 45, not at 60.
    QCOMPARE(p.m->pageText(), QStringLiteral("31 – 45 من 45"));
    p.m->next();                                           // the last page: nothing
    QVERIFY(p.idle());
    // The two requests are the first load's page 1 and the one for page 2. 45 lines make two pages
    // of 30, so the second next() sent nothing.
    QCOMPARE(p.s.server.count("GET", path), 2);
    // A slow page overtaken by another tab: only the newer reply shows.
    p.m->prev();
    QTRY_COMPARE(p.m->page(), 1);
    p.m->next();
    // Changes the tab while page 2 is still on its way. The new request is for page 1, and its
    // reply alone may set the page and the lines.
    p.m->setTab(QStringLiteral("rejected"));
    QVERIFY(p.idle());
    // Being idle is not enough here: the late answer could still arrive after the checks. Waiting
    // past its delay gives it the chance to do harm first.
    fake::pastDelay(250);   // the slow page's answer is due
    QCOMPARE(p.m->page(), 1);
    QCOMPARE(p.m->lines().first()["id"].str(), QStringLiteral("p1"));
    QCOMPARE(p.s.server.requests("GET", path).last().query.queryItemValue("tab"), QStringLiteral("rejected"));
    // Typing sends one request after the pause, trimmed, from page 1.
    const int typed = p.s.server.count("GET", path);
    p.m->setQuery(QStringLiteral("أ"));
    p.m->setQuery(QStringLiteral("  أمين "));
    // Two changes of the text within the pause make one request, so the count rises by exactly
    // one.
    QTRY_COMPARE(p.s.server.count("GET", path), typed + 1);
    QVERIFY(p.idle());
    const auto last = p.s.server.requests("GET", path).last();
    QCOMPARE(last.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("أمين"));
    QCOMPARE(last.query.queryItemValue("page"), QStringLiteral("1"));
    // The same tab again sends nothing; another tab goes back to page 1.
    const int before = p.s.server.count("GET", path);
    p.m->setTab(QStringLiteral("rejected"));
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("GET", path), before);
}

// A server that answers a 30-line ask with a thousand lines: the page keeps and lists 30.
void TestReconcile::aLongerReplyKeepsOnlyThePageAskedFor()
{
    Page p;
    QVERIFY(p.start());
    J::Array many;
    // The ids run from l0, so the thirtieth and last line that may be kept is l29.
    for (int i = 0; i < 1000; ++i)
        many.append(obj({{"id", J(QStringLiteral("l%1").arg(i))}, {"name", J(QStringLiteral("n%1").arg(i))}}));
    p.s.server.on("GET", "api/deductions/month/2025-03/lines", fake::Reply::json(obj({{"items", J(many)}, {"total", J(1000)}})));
    // The page opened on the review tab, so this is a real change and loads the lines again, now
    // from the long reply.
    p.m->setTab(QStringLiteral("all"));
    QVERIFY(p.idle());
    QCOMPARE(p.m->lines().size(), qsizetype(ReconcileModel::pageSize));
    // The rows that are drawn are checked as well as the kept data, since either of them could
    // outgrow the page.
    QCOMPARE(p.m->lineRows().size(), qsizetype(ReconcileModel::pageSize));
    QCOMPARE(p.m->lines().last()["id"].str(), QStringLiteral("l29"));
    QVERIFY2(p.m->pageText().startsWith(QStringLiteral("1 – 30 من ")), qPrintable(p.m->pageText()));
}

void TestReconcile::refundLineOpensTheFileOtherLinesTheLinkPanel()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/customers", fake::Reply::json(obj({{"items", arr({obj({{"id", J("c9")}})})}})));
    QVERIFY(p.s.shell()->page() != nullptr);
    p.s.shell()->show(p.m, QStringLiteral("rec"));
    // The id contains a slash on purpose: written into the path as it is, it would split into two
    // segments and address another route.
    p.m->act(obj({{"action", J("refund")}, {"customerAccountId", J("c/7")}, {"customerAccountNo", J("A-1")}}));
    QTRY_VERIFY(qobject_cast<CustomerFileModel *>(p.s.shell()->page().get()));
    auto *file = qobject_cast<CustomerFileModel *>(p.s.shell()->page().get());
    QCOMPARE(file->customerId, QStringLiteral("c/7"));
    QCOMPARE(file->tab(), QStringLiteral("deductions"));
    QVERIFY(!p.m->linkOpen());
    // The file's one deductions load, its id in a segment of its own.
    const auto sentDeductions = [&] {
        for (const auto &r : p.s.server.log()) {
            // Compares the raw target, because a decoded path shows c/7 whether or not the slash
            // was encoded when it was sent.
            if (r.rawTarget == "/api/customers/c%2F7/deductions")
                return true;
        }
        return false;
    };
    QTRY_VERIFY(sentDeductions());

    // A refund without a customer, and any other line, opens the panel with the account number
    // or the name as the search.
    p.m->act(obj({{"action", J("refund")}, {"customerAccountNo", J("A-1")}}));
    QVERIFY(p.m->linkOpen());
    // Without a customer to open, a refund is handled like any other line, and the account number
    // is what the search starts with. The next call has no account number and starts with the
    // name.
    QCOMPARE(p.m->linkQuery(), QStringLiteral("A-1"));
    QTRY_COMPARE(p.m->linkResults().size(), 1);
    p.m->act(obj({{"action", J("link")}, {"name", J(" x ")}}));
    QCOMPARE(p.m->linkQuery(), QStringLiteral(" x "));
    // Waits until the typing pause is over, so that a search would have gone out by now. The field
    // keeps " x " as it is, but trimmed it is one letter, too short to search for.
    fake::pastDelay(ReconcileModel::linkDelayMs);
    QVERIFY(p.m->linkResults().isEmpty());   // one letter: no request, no results
    QCOMPARE(p.s.server.count("GET", "api/customers"), 1);
    // A month load closes the panel.
    p.m->select(QStringLiteral("2025-02"));
    QVERIFY(p.idle());
    QVERIFY(!p.m->linkOpen());
}

void TestReconcile::linkPostsOnceAndReloadsInOrder()
{
    Page p;
    QVERIFY(p.start());
    // The batch id holds a space, which the posted path must carry through. The delay keeps the
    // link busy long enough for the second linkTo() to meet it.
    p.s.server.on("POST", "api/deductions/b 1/lines/l1/match", fake::Reply::json(J()).delayed(150));
    p.m->act(obj({{"id", J("l1")}, {"batchId", J("b 1")}, {"rowNo", J(7)}, {"name", J("أمين")}}));
    p.m->linkTo(obj({{"id", J("cust")}, {"fullName", J("أمين سعدي")}}));
    QVERIFY(p.m->linkBusy());
    p.m->linkTo(obj({{"id", J("other")}}));   // a double click: still one link
    // Cleared before the test waits again, so the link's own post still lands in the log and can
    // be checked as the first step of the trail. Clearing after idle() would lose it.
    p.s.server.clearLog();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/deductions/b 1/lines/l1/match"), 1);
    QCOMPARE(p.s.server.requests("POST", "api/deductions/b 1/lines/l1/match").first().json(), obj({{"customerAccountId", J("cust")}}));
    QCOMPARE(p.m->toastText(), QStringLiteral("رُبط السطر #0007 بالعميل أمين سعدي"));
    QVERIFY(!p.m->linkOpen());
    QVERIFY(!p.m->linkBusy());
    // The reload starts only after the post, so the lists that come back already include the new
    // link. It takes the same three steps as the first load.
    QCOMPARE(trail(p.s.server), (QStringList{"POST api/deductions/b 1/lines/l1/match", "GET api/deductions/months",
                                             "GET api/deductions/month/2025-03", "GET api/deductions/month/2025-03/lines"}));
    // With the panel closed nothing is posted.
    p.m->linkTo(obj({{"id", J("cust")}}));
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/deductions/b 1/lines/l1/match"), 1);
}

void TestReconcile::upload_data()
{
    QTest::addColumn<QStringList>("names");          // "name=content"; "!name" is a missing file
    QTest::addColumn<bool>("monthsFail");
    // "posted" lists the files sent as post files, in order, "kept" is the file handed to the
    // column-mapped import, and "reloads" counts the requests for the month list, failed ones
    // included.
    QTest::addColumn<QStringList>("posted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("reloads");

    // The handler in upload() counts 800 lines for the first file and 1600 for the second, 2,400
    // together, and 600 + 6 matched for each, 1,212 together.
    const QString ok = QStringLiteral("تم رفع ملفات البريد: 2,400 سطراً · طابق آلياً 1,212");
    QTest::newRow("two accepted") << QStringList{"a.txt=POST1", "B.TXT=POST2"} << false << QStringList{"a.txt", "B.TXT"}
                                  << "" << ok << "" << 1;
    // Sheets are not posted as post files. The first one is kept for the column mapping and a
    // further one is named in the error, while the text file is still uploaded. The extension
    // counts whatever its case.
    QTest::newRow("txt, sheet, csv") << QStringList{"a.txt=POST1", "r.xlsx=X", "r.Csv=C"} << false << QStringList{"a.txt"}
                                     << "r.xlsx" << "تم رفع ملفات البريد: 800 سطراً · طابق آلياً 606"
                                     << "«r.Csv»: يُستورد ملف واحد بربط الأعمدة في كل مرة." << 1;
    // A text file that the server refuses as a post file may still be a plain table, so the first
    // one is kept for the mapping without an error. The second is reported with the server's
    // message. Nothing was accepted, so nothing is reloaded.
    QTest::newRow("not post files") << QStringList{"n1.txt=NOPE", "n2.txt=NOPE"} << false << QStringList{"n1.txt", "n2.txt"}
                                    << "n1.txt" << "" << "«n2.txt»: ليس ملف البريد" << 0;
    QTest::newRow("sheets only") << QStringList{"a.csv=1", "b.xlsx=2"} << false << QStringList{} << "a.csv" << ""
                                 << "«b.xlsx»: يُستورد ملف واحد بربط الأعمدة في كل مرة." << 0;
    // A file that cannot be read is reported and the rest of the list goes on.
    QTest::newRow("unreadable") << QStringList{"!gone.txt", "a.txt=POST1"} << false << QStringList{"a.txt"} << ""
                                << "تم رفع ملفات البريد: 800 سطراً · طابق آلياً 606" << "تعذّرت قراءة الملف «gone.txt»." << 1;
    // Errors are collected one to a line: the failing month list adds its message after the one
    // about the second sheet instead of replacing it, and the kept file still opens the import
    // panel.
    QTest::newRow("failing reload keeps the lines and the kept file")
        << QStringList{"x.csv=1", "a.txt=POST1", "y.csv=2"} << true << QStringList{"a.txt"} << "x.csv"
        << "تم رفع ملفات البريد: 800 سطراً · طابق آلياً 606"
        << "«y.csv»: يُستورد ملف واحد بربط الأعمدة في كل مرة.\nالقائمة معطلة" << 1;
    QTest::newRow("empty list") << QStringList{} << false << QStringList{} << "" << "" << "" << 0;
}

void TestReconcile::upload()
{
    QFETCH(QStringList, names);
    QFETCH(bool, monthsFail);
    QFETCH(QStringList, posted);
    QFETCH(QString, kept);
    QFETCH(QString, toast);
    QFETCH(QString, error);
    QFETCH(int, reloads);

    Page p;
    QVERIFY(p.start());
    p.s.server.on("POST", "api/deductions/import-post", [](const fake::Request &r) {
        // A blank line ends the headers of a form part, so this looks at the first bytes of the
        // uploaded file: content that does not begin with POST is refused.
        if (!r.body.contains("\r\n\r\nPOST"))
            return SampleServer::error(400, QStringLiteral("ليس ملف البريد"), QStringLiteral("not_post_file"));
        const int n = r.body.contains("POST2") ? 2 : 1;
        return fake::Reply::json(arr({obj({{"lineCount", J(800 * n)}, {"matched", J(600)}, {"excess", J(6)}, {"month", J("2025-02")}})}));
    });
    p.s.server.on("POST", "api/deductions/columns", fake::Reply::json(obj({{"headers", arr({J("Montant")})}})));
    p.s.server.on("GET", "api/setup", fake::Reply::json(obj({})));
    if (monthsFail)
        p.s.server.on("GET", "api/deductions/months", SampleServer::error(500, QStringLiteral("القائمة معطلة"), QStringLiteral("x")));
    Files f;
    QList<QUrl> urls;
    for (const QString &n : names) {
        // An entry is either "!name", which is not written, or "name=content", split at the first
        // equals sign.
        if (n.startsWith(u'!'))
            urls << f.missing(n.mid(1));
        else
            urls << f.put(n.section(u'=', 0, 0), n.section(u'=', 1).toUtf8());
    }
    // Removes the page's first load from the log, so the months counted below belong to the
    // upload.
    p.s.server.clearLog();
    p.m->upload(urls);
    QVERIFY(p.idle());
    QVERIFY(!p.m->uploading());
    QCOMPARE(formFileNames(p.s.server.requests("POST", "api/deductions/import-post")), posted);
    QCOMPARE(p.m->toastText(), toast);
    // File names inside a message carry direction marks; Bidi::bare takes them out so that the
    // plain text can be compared.
    QCOMPARE(Bidi::bare(p.m->errorText()), error);
    QCOMPARE(p.s.server.count("GET", "api/deductions/months"), reloads);
    // The accepted batch says it belongs to 2025-02, so the reload must leave March and show that
    // month. With a failing list there is nothing to move to.
    if (reloads && !monthsFail)
        QCOMPARE(p.m->month(), QStringLiteral("2025-02"));
    QCOMPARE(p.m->importing(), !kept.isEmpty());
    if (!kept.isEmpty()) {
        // The page's idle state does not cover the importer, which reads the headers by itself, so
        // the name is waited for.
        QTRY_COMPARE(p.m->importer()->fileNameText(), kept);
        QCOMPARE(formFileNames(p.s.server.requests("POST", "api/deductions/columns")), QStringList{kept});
    }
}

void TestReconcile::uploadIgnoresASecondCallAndNoPanelWhileUploading()
{
    Page p;
    QVERIFY(p.start());
    // The delay keeps the first upload running while the second upload and the file chooser are
    // tried.
    p.s.server.on("POST", "api/deductions/import-post", fake::Reply::json(arr({})).delayed(200));
    int asked = 0;
    // Answers in place of the file panel and counts how often it is asked for. The captures of a
    // coroutine lambda live in the lambda itself, so it must stay in the hook until the coroutine
    // has finished.
    ReconcileFiles::pick = [&asked](QString, QStringList, bool) -> QCoro::Task<QList<QUrl>> {
        ++asked;
        co_return QList<QUrl>{};
    };
    Files f;
    p.m->upload({f.put("a.txt", "POST")});
    p.m->upload({f.put("b.txt", "POST")});
    p.m->chooseFiles();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/deductions/import-post"), 1);
    QCOMPARE(asked, 0);
    // The same call once the upload is over does open the panel, which shows that the zero above
    // came from the running upload and not from a hook that is never reached.
    p.m->chooseFiles();
    QTRY_COMPARE(asked, 1);
}

void TestReconcile::guess_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("columns");   // account, name, reference, amount, date, status
    // The expected list has one entry per field, in the order above, and an empty text where no
    // header fits: here reference, date and status.
    QTest::newRow("french") << QStringList{"N° CCP", "Nom et prénom", "Montant"}
                            << QStringList{"N° CCP", "Nom et prénom", "", "Montant", "", ""};
    // A header is not used up by a match: "Account name" fits both the account and the name, and
    // comes before "Nom".
    QTest::newRow("one header, two fields") << QStringList{"Account name", "Nom"}
                                            << QStringList{"Account name", "Account name", "", "", "", ""};
    // Matching looks for a word anywhere in the header, so "Nombre" fits the name field through
    // its first three letters, and being the earlier header it wins over the exact "Nom".
    QTest::newRow("header order decides") << QStringList{"Nombre de jours", "Nom"}
                                          << QStringList{"", "Nombre de jours", "", "", "", ""};
    // Letters are compared with their accents, so neither header is found here, while the same
    // words without accents are found in the next row.
    QTest::newRow("accents kept") << QStringList{"État", "Référence"} << QStringList{"", "", "", "", "", ""};
    QTest::newRow("case ignored") << QStringList{"ETAT", "Reference"} << QStringList{"", "", "Reference", "", "", "ETAT"};
    QTest::newRow("arabic") << QStringList{"رقم الحساب", "الاسم", "المرجع", "المبلغ", "تاريخ الاقتطاع", "الحالة"}
                            << QStringList{"رقم الحساب", "الاسم", "المرجع", "المبلغ", "تاريخ الاقتطاع", "الحالة"};
    QTest::newRow("none") << QStringList{} << QStringList{"", "", "", "", "", ""};
}

void TestReconcile::guess()
{
    QFETCH(QStringList, headers);
    QFETCH(QStringList, columns);
    QStringList got;
    // keywords has one list of words per field, in the order of the expected columns, so the
    // results can be compared position by position.
    for (const QStringList &words : ReconcileImportModel::keywords)
        got << ReconcileImportModel::guess(words, headers);
    QCOMPARE(got, columns);
}

void TestReconcile::accountFromTheFileName()
{
    const J::Array ns{obj({{"id", J("n")}, {"name", J("Nord")}}), obj({{"id", J("s")}, {"name", J("Sud")}})};
    QCOMPARE(ReconcileImportModel::proposeAccount("resultat SUD mars.xlsx", ns), QStringLiteral("s"));
    // No account name occurs in the file name, so the first account is proposed.
    QCOMPARE(ReconcileImportModel::proposeAccount("mars.xlsx", ns), QStringLiteral("n"));
    const J::Array eo{obj({{"id", J("e")}, {"name", J("Est")}}), obj({{"id", J("o")}, {"name", J("Ouest")}})};
    // "ouest" contains "est", so both accounts fit. The first in the list is taken, even though
    // the other is the longer match.
    QCOMPARE(ReconcileImportModel::proposeAccount("ouest.xlsx", eo), QStringLiteral("e"));
    QCOMPARE(ReconcileImportModel::proposeAccount("x.xlsx", {}), QString());
}

void TestReconcile::importSendsTheMappingAndReloads()
{
    // The importer proposes the current month, so the clock is held at April 2025 before the page
    // is made; otherwise the check for 2025-04 would depend on the day of the run.
    Clock::Pin pin(QDateTime(QDate(2025, 4, 9), QTime(10, 0)));
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/setup", fake::Reply::json(obj({{"postalAccounts", arr({obj({{"id", J("n")}, {"name", J("Nord")}}),
                                                                                      obj({{"id", J("s")}, {"name", J("Sud")}})})}})));
    p.s.server.on("POST", "api/deductions/columns", fake::Reply::json(obj({{"headers", arr({J("N° CCP"), J("Montant"), J("Nom")})}})));
    p.s.server.on("POST", "api/deductions/import", fake::Reply::json(obj({{"lineCount", J(1452)}, {"matched", J(1200)}, {"excess", J(14)}})));
    auto *i = p.m->importer();
    QCOMPARE(i->month(), QStringLiteral("2025-04"));
    p.m->setImporting(true);
    // The length is given because the first byte is zero: read as a C string, the literal would
    // end there. Two bytes and four letters make 6, and the upload must carry them all.
    i->load(QStringLiteral("sud.xlsx"), QByteArray("\x00\x01xlsx", 6));
    QTRY_VERIFY(i->hasFile() && !i->isBusy());
    QCOMPARE(i->postalAccount(), QStringLiteral("s"));
    QCOMPARE(i->accountColumn(), QStringLiteral("N° CCP"));
    // Differs from the proposed April, so the body below shows that the chosen month is the one
    // sent.
    i->setMonth(QStringLiteral("2025-03"));
    p.s.server.clearLog();
    i->importFile();
    QTRY_VERIFY(!p.m->importing());
    QVERIFY(p.idle());
    QTRY_VERIFY(!i->isBusy());
    const auto sent = p.s.server.requests("POST", "api/deductions/import").first();
    // Checks a whole form field: its name, the blank line that ends the part's headers, the value,
    // and the line break after it, so that a longer value would not pass.
    QVERIFY(sent.body.contains("name=\"postalAccountId\"\r\n\r\ns\r\n"));
    QVERIFY(sent.body.contains("name=\"month\"\r\n\r\n2025-03\r\n"));
    QVERIFY(sent.body.contains(QByteArray("\x00\x01xlsx", 6)));
    const J mapping = *J::parse(i->mapping());
    // Fields without a column are not all sent alike: reference and date go as empty texts, status
    // as null. The first row is given as the header row.
    QCOMPARE(mapping, obj({{"accountColumn", J("N° CCP")}, {"nameColumn", J("Nom")}, {"referenceColumn", J("")},
                           {"amountColumn", J("Montant")}, {"dateColumn", J("")}, {"statusColumn", J()}, {"headerRow", J(1)}}));
    QVERIFY(sent.body.contains(i->mapping()));
    QCOMPARE(p.m->toastText(), QStringLiteral("تم استيراد 1,452 سطراً · مطابق آلياً 1214"));
    // A successful import drops the file but keeps the chosen columns, so the next file with the
    // same headers needs no new mapping.
    QVERIFY(!i->hasFile());
    QCOMPARE(i->accountColumn(), QStringLiteral("N° CCP"));
    // No "month" in the reply: the month on screen is reloaded.
    QCOMPARE(trail(p.s.server), (QStringList{"POST api/deductions/import", "GET api/deductions/months",
                                             "GET api/deductions/month/2025-03", "GET api/deductions/month/2025-03/lines"}));
}

// A failed header request, and a slower first load overtaken by a second: the file shown always
// goes with its own headers and account.
void TestReconcile::importTakesAFileOnlyWithItsOwnHeaders()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/setup", fake::Reply::json(obj({{"postalAccounts", arr({obj({{"id", J("n")}, {"name", J("Nord")}}),
                                                                                      obj({{"id", J("s")}, {"name", J("Sud")}})})}})));
    p.s.server.on("POST", "api/deductions/columns", [](const fake::Request &r) {
        // The answer depends on the file's content, so each load below picks its own outcome:
        // refused, slow or immediate.
        if (r.body.contains("broken"))
            return SampleServer::error(400, QStringLiteral("لا يُقرأ"), QStringLiteral("bad"));
        if (r.body.contains("slow"))
            return fake::Reply::json(obj({{"headers", arr({J("slow ccp")})}})).delayed(250);
        return fake::Reply::json(obj({{"headers", arr({J("ccp fast")})}}));
    });
    auto *i = p.m->importer();
    i->load(QStringLiteral("sud.xlsx"), "ok");
    QTRY_VERIFY(i->hasFile() && !i->isBusy());
    i->load(QStringLiteral("nord.xlsx"), "broken");
    QTRY_VERIFY(!i->isBusy());
    QCOMPARE(i->errorText(), QStringLiteral("لا يُقرأ"));
    // The refused file changes nothing but the error: name, bytes and account are still those of
    // the first file. A mix of the new name and the old headers could send the wrong columns.
    QCOMPARE(i->fileNameText(), QStringLiteral("sud.xlsx"));
    QCOMPARE(i->fileShown(), Bidi::file(QStringLiteral("sud.xlsx")));
    QCOMPARE(*i->bytes(), QByteArray("ok"));
    QCOMPARE(i->postalAccount(), QStringLiteral("s"));
    // The second load starts while the first still waits for its headers. Name, columns and
    // account must all come from the second, and "nord" in its name moves the account from Sud to
    // Nord.
    i->load(QStringLiteral("first.xlsx"), "slow");
    i->load(QStringLiteral("nord second.xlsx"), "fast");
    QTRY_VERIFY(!i->isBusy());
    QCOMPARE(i->fileNameText(), QStringLiteral("nord second.xlsx"));
    QCOMPARE(i->accountColumn(), QStringLiteral("ccp fast"));
    QCOMPARE(i->postalAccount(), QStringLiteral("n"));
    // The postal accounts are read once and reused for all four loads.
    QCOMPARE(p.s.server.count("GET", "api/setup"), 1);
    QVERIFY(!p.m->hasError());   // the import's errors are its own
}

void TestReconcile::importRefusesWithoutRequiredColumns()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/setup", fake::Reply::json(obj({})));
    p.s.server.on("POST", "api/deductions/columns", fake::Reply::json(obj({{"headers", arr({J("ccp"), J("montant")})}})));
    auto *i = p.m->importer();
    // Refused before any file is loaded, with the same text as for a missing column or account.
    i->importFile();
    QCOMPARE(i->errorText(), ReconcileImportModel::missingText);
    i->load(QStringLiteral("a.csv"), "x");
    QTRY_VERIFY(i->hasFile() && !i->isBusy());
    // Both required columns are found in these headers, so the postal account is all that is
    // lacking, and that alone must stop the import.
    i->importFile();   // no postal account on the server
    QCOMPARE(i->errorText(), ReconcileImportModel::missingText);
    QCOMPARE(p.s.server.count("POST", "api/deductions/import"), 0);
}

void TestReconcile::approveOnlyUnderReviewAndNotBusy()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("POST", "api/deductions/month/2025-03/approve", fake::Reply::json(monthData("مارس 2025", 0, "Approved")));
    // Marks the page busy, so that the approval right after it falls into a running load.
    p.m->loadLines();
    p.m->approve();   // lines are loading: nothing
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/deductions/month/2025-03/approve"), 0);
    p.s.server.clearLog();
    p.m->approve();
    p.m->approve();   // busy: one approval
    QVERIFY(p.idle());
    QCOMPARE(p.m->toastText(), QStringLiteral("اعتُمد شهر مارس 2025: سُجّلت الاقتطاعات دفعات على الأقساط"));
    // The approval stands once in the trail although it was called twice, and the full reload
    // follows it.
    QCOMPARE(trail(p.s.server), (QStringList{"POST api/deductions/month/2025-03/approve", "GET api/deductions/months",
                                             "GET api/deductions/month/2025-03", "GET api/deductions/month/2025-03/lines"}));
    p.s.server.on("GET", "api/deductions/month/2025-03", fake::Reply::json(monthData("مارس 2025", 0, "Approved")));
    p.m->select("2025-02");
    QVERIFY(p.idle());
    // February is approved in the replies of start(), and the page is idle, so only the status can
    // stop this call.
    p.m->approve();   // "Approved"
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/deductions/month/2025-02/approve"), 0);
}

// The import panel's file box and the month's file cards show an Arabic file name with its
// dates in order and its extension last.
void TestReconcile::fileNamesReadInOrder()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/setup", fake::Reply::json(obj({{"postalAccounts", arr({obj({{"id", J("s")}, {"name", J("Sud")}})})}})));
    p.s.server.on("POST", "api/deductions/columns", fake::Reply::json(obj({{"headers", arr({J("ccp")})}})));
    auto *i = p.m->importer();
    i->load(QStringLiteral("المتأخرات 19-12-2026.xlsx"), "ok");
    QTRY_VERIFY(i->hasFile() && !i->isBusy());
    QCOMPARE(Bidi::bare(i->fileShown()), QStringLiteral("المتأخرات 19-12-2026.xlsx"));
    // Checks the order in which the parts are read on screen, which can differ from the order they
    // are stored in when Arabic, digits and Latin letters meet. An empty result means no part is
    // out of place.
    QString fault = ReadingOrder::misplaced(i->fileShown(), {"المتأخرات", "19-12-2026.xlsx"});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const QVariant &card : p.m->fileCards()) {
        const QString name = card.toMap().value(QStringLiteral("fileName")).toString();
        QCOMPARE(name, Bidi::file(Bidi::bare(name)));
    }
}

void TestReconcile::reportIsSavedWhereChosenAndOpened()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/deductions/month/2025-03/report", fake::Reply::raw("PK-bytes"));
    QTemporaryDir dir;
    QString proposed;
    QUrl answer;
    // Answers in place of the save panel and records the proposed name. An empty URL means the
    // panel was cancelled, which is what "answer" holds at first.
    ReconcileFiles::save = [&](QString, QString name, QStringList) -> QCoro::Task<QUrl> {
        proposed = name;
        co_return QUrl(answer);   // a copy: the test keeps its answer
    };
    p.m->report();   // cancelled: nothing sent
    QTRY_COMPARE(proposed, QStringLiteral("تقرير الاقتطاع 2025-03.xlsx"));
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("GET", "api/deductions/month/2025-03/report"), 0);
    answer = QUrl::fromLocalFile(dir.filePath("شهر مارس.xlsx"));
    proposed.clear();
    p.m->report();
    QTRY_COMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("حُفظ تقرير مارس 2025: شهر مارس.xlsx"));
    // An Arabic file name reads name first, its extension last.
    const QString fault = ReadingOrder::misplaced(p.m->toastText(), {"حُفظ تقرير", "مارس 2025", "شهر مارس", "xlsx"});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QFile f(answer.toLocalFile());
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QDir(dir.path()).entryList(QDir::Files).join(",") + " " + answer.toLocalFile()));
    QCOMPARE(f.readAll(), QByteArray("PK-bytes"));
    // The harness records what the page asks to open, here the saved file and nothing else.
    QCOMPARE(p.s.h.opened, QList<QUrl>{answer});
    // A refused download writes nothing and opens nothing.
    p.s.server.on("GET", "api/deductions/month/2025-03/report", fake::Reply::json(obj({}), 500));
    answer = QUrl::fromLocalFile(dir.filePath("again.xlsx"));
    p.m->report();
    QTRY_COMPARE(p.m->errorText(), QStringLiteral("تعذّر فتح الملف."));
    QVERIFY(!QFile::exists(answer.toLocalFile()));
    // The count is still the one from the successful report.
    QCOMPARE(p.s.h.opened.size(), 1);
}

void TestReconcile::actionListPagesAndStaleReplies()
{
    Page p;
    QVERIFY(p.start());
    // The key holds a space, so the request has to encode it as %20; the raw target is checked for
    // that below.
    const QString path = QStringLiteral("api/deductions/month/2025-03/actions/no debt");
    p.s.server.on("GET", path, [](const fake::Request &r) {
        const int page = r.query.queryItemValue("page").toInt();
        const auto reply = fake::Reply::json(obj({{"items", arr({obj({{"fullName", J(QString::number(page))}})})}, {"total", J(250)}}));
        return page == 2 ? reply.delayed(250) : reply;
    });
    p.m->openAction(obj({{"key", J("no debt")}, {"title", J("t")}}));
    // Opening another action replaces the model's list. Holding a shared reference keeps this one
    // alive for the comparison at the end, and also rules out that the new list lands at the same
    // address.
    auto list = std::static_pointer_cast<ReconcileActionList>(p.m->actionList()->shared_from_this());
    QTRY_COMPARE(list->total(), 250);
    QCOMPARE(list->pageText(), QStringLiteral("1 – 100 من 250"));
    // No page size is sent: the list works with pages of 100, so a total of 250 makes three pages.
    QVERIFY(!p.s.server.requests("GET", path).first().query.hasQueryItem("pageSize"));
    QCOMPARE(p.s.server.requests("GET", path).first().rawTarget, QByteArray("/api/deductions/month/2025-03/actions/no%20debt?page=1"));
    list->next();
    // The step counts from the page last asked for, not from the one shown. Counting from the
    // shown page 1 would ask for page 2 twice.
    list->next();   // counted from page 2 while it loads: page 3
    QTRY_VERIFY(!list->isBusy());
    fake::pastDelay(250);   // page 2's slow answer is due
    QCOMPARE(list->page(), 3);
    QCOMPARE(list->items().first()["fullName"].str(), QStringLiteral("3"));
    // Page 3 starts at 2 × 100 + 1 = 201 and is cut at the total of 250.
    QCOMPARE(list->pageText(), QStringLiteral("201 – 250 من 250"));
    list->next();   // the last page
    // Checked without waiting: a further page would have marked the list busy at once.
    QVERIFY(!list->isBusy());
    // Another action replaces the list.
    p.m->openAction(obj({{"key", J("other")}}));
    QVERIFY(p.m->actionList() != list.get());
    QCOMPARE(p.m->actionList()->page(), 1);
}

void TestReconcile::exportWritesEveryPageByteForByte()
{
    Page p;
    QVERIFY(p.start());
    const QString path = QStringLiteral("api/deductions/month/2025-03/actions/nodebt");
    // The total claims 5 records, but the pages hold only 1 + 2, so the export cannot stop by the
    // count and has to end at the empty third page. The records cover quotes, a comma, a line
    // break, absent fields and an item that is no object.
    p.s.server.on("GET", path, [](const fake::Request &r) {
        const int page = r.query.queryItemValue("page").toInt();
        J::Array items;
        if (page == 1)
            items = {obj({{"fullName", J("سعيد \"الأستاذ\"")}, {"accountNo", J(1001)}, {"deductionAccountNumber", J("0077")},
                          {"reference", J("R-1")}, {"amount", J(1500)}, {"note", J("سطر, ثم\nسطر")}})};
        else if (page == 2)
            items = {obj({{"fullName", J("ب")}, {"amount", J("1234.5")}}), J("not an object")};
        return fake::Reply::json(obj({{"items", J(items)}, {"total", J(5)}}));
    });
    QTemporaryDir dir;
    const QUrl where = QUrl::fromLocalFile(dir.filePath("out.csv"));
    QString proposed;
    ReconcileFiles::save = [&](QString, QString name, QStringList) -> QCoro::Task<QUrl> {
        proposed = name;
        co_return where;
    };
    p.m->openAction(obj({{"key", J("nodebt")}, {"title", J("بلا رصيد")}}));
    auto *list = p.m->actionList();
    QTRY_VERIFY(!list->isBusy());
    list->exportCsv();
    QTRY_VERIFY(!list->toastText().isEmpty());
    QCOMPARE(proposed, QStringLiteral("بلا رصيد - 2025-03.csv"));
    // The item that is no object counts too: it is written as a row of empty texts with the amount
    // 0, so no record disappears from the file.
    QCOMPARE(Bidi::bare(list->toastText()), QStringLiteral("صُدّرت 3 سطراً إلى out.csv"));
    // One request filled the list when it was opened. The export then read from page 1 again, for
    // pages 1, 2 and 3.
    QCOMPARE(p.s.server.count("GET", path), 1 + 3);   // the third page came back empty
    QFile f(where.toLocalFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark, which tells a spreadsheet the encoding of
    // the Arabic text. Text columns are quoted even when empty and even when the value was a
    // number, as 1001 was; the amount stays bare so that it reads as a number.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
                                + QStringLiteral("الاسم,رقم الحساب,الحساب البريدي,المرجع,المبلغ,ملاحظة\r\n"
                                                 "\"سعيد \"\"الأستاذ\"\"\",\"1001\",\"0077\",\"R-1\",1500,\"سطر, ثم\nسطر\"\r\n"
                                                 "\"ب\",\"\",\"\",\"\",1234.5,\"\"\r\n"
                                                 "\"\",\"\",\"\",\"\",0,\"\"\r\n").toUtf8();
    QCOMPARE(bytes, expected);
    // Skips the three bytes of the byte order mark, which would otherwise become part of the first
    // header. Reading the rows back shows that the quoting can be undone.
    const auto rows = readCsv(QString::fromUtf8(bytes.mid(3)));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[1], (QStringList{"سعيد \"الأستاذ\"", "1001", "0077", "R-1", "1500", "سطر, ثم\nسطر"}));
    QCOMPARE(rows[2][4], QStringLiteral("1234.5"));
    // A failing page writes nothing.
    p.s.server.on("GET", path, SampleServer::error(500, QStringLiteral("معطل"), QStringLiteral("x")));
    // The file of the first export has to go first, or the check below would find it and say
    // nothing about the failed one.
    QFile::remove(where.toLocalFile());
    list->exportCsv();
    QTRY_COMPARE(list->errorText(), QStringLiteral("معطل"));
    QVERIFY(!QFile::exists(where.toLocalFile()));
}

void TestReconcile::csvFields()
{
    // Without records there is still the byte order mark and the header line, ended by CR LF.
    QCOMPARE(ReconcileActionList::csv({}), QByteArray("\xEF\xBB\xBF") + QStringLiteral("الاسم,رقم الحساب,الحساب البريدي,المرجع,المبلغ,ملاحظة\r\n").toUtf8());
    // Takes the fifth field of the first record. Splitting at commas is enough here because the
    // other columns are empty.
    const auto amount = [](const J &v) {
        const QByteArray line = ReconcileActionList::csv({obj({{"amount", v}})}).split('\n').at(1);
        return QString::fromUtf8(line).section(u',', 4, 4);
    };
    QCOMPARE(amount(J(1500)), QStringLiteral("1500"));
    // The amount is rounded and written without needless zeros, so 99.999 gives 100. Null and text
    // that is no number give 0, so the column holds only numbers.
    QCOMPARE(amount(J(99.999)), QStringLiteral("100"));
    QCOMPARE(amount(J()), QStringLiteral("0"));
    QCOMPARE(amount(J("abc")), QStringLiteral("0"));
    // A text a spreadsheet would run as a formula is written as text, in every text column.
    const QByteArray formulas = ReconcileActionList::csv({obj({{"fullName", J("=HYPERLINK(\"http://x\")")},
                                                               {"accountNo", J("+1")}, {"deductionAccountNumber", J("-1")},
                                                               {"reference", J("@A1")}, {"note", J("\t=1+2")},
                                                               {"amount", J(-5)}})});
    // An apostrophe goes before a text that begins with =, +, -, @ or a tab. The amount -5 stays
    // as it is, because it is written as a number and not as text. The carriage return at the end
    // is left over from splitting at the line feed.
    QCOMPARE(formulas.split('\n').at(1),
             QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\",\"'+1\",\"'-1\",\"'@A1\",-5,\"'\t=1+2\"\r"));
}

void TestReconcile::actionRowClosesTheSheetAndOpensTheFile()
{
    Page p;
    QVERIFY(p.start());
    p.s.server.on("GET", "api/deductions/month/2025-03/actions/k",
                  fake::Reply::json(obj({{"items", arr({obj({{"customerAccountId", J("c5")}})})}, {"total", J(1)}})));
    // The page has to be the one the shell shows, so that back() has it to return to.
    p.s.shell()->show(p.m, QStringLiteral("rec"));
    p.m->openAction(obj({{"key", J("k")}}));
    QTRY_COMPARE(p.m->actionList()->items().size(), 1);
    p.m->actionList()->open(0);
    // The sheet is closed before the customer's file opens, so coming back shows the page without
    // it.
    QVERIFY(!p.m->actionList());
    QTRY_VERIFY(qobject_cast<CustomerFileModel *>(p.s.shell()->page().get()));
    QCOMPARE(qobject_cast<CustomerFileModel *>(p.s.shell()->page().get())->tab(), QStringLiteral("deductions"));
    p.s.shell()->back();
    // The same model comes back, not a new one, so the page keeps its month, tab and lines.
    QTRY_COMPARE(p.s.shell()->page().get(), p.m.get());
}

QTEST_MAIN(TestReconcile)
#include "tst_reconcile.moc"
