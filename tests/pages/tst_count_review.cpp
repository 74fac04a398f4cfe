// The count review's model over HTTP: the first load, the title and subtitle, the filters and
// the recount list, decisions typed or chosen, recounts, approval and cancellation, the photo of
// an unrecognised barcode, the CSV file byte for byte and its save; and the faults mended on
// the way (Arabic-Indic digits dropped, stale replies applied, formulas in the file, a failed
// write said nothing, double approval).
#include "Bidi.h"
#include "../app/Harness.h"
#include "Attachment.h"
#include "Clock.h"
#include "CountLines.h"
#include "CountReviewModel.h"
#include "FilePick.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a JSON object from name and value pairs, so that a reply can be written inline. Tests
// that need a variation copy a built value with rawObj() and insert over the member they change.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// One worker's count of a line. The default time, 09:14 UTC, is what the row tests later expect as
// 10:14, an hour ahead in Algiers; the initials are the first character of the name.
J entry(qint64 q, const QString &by, const QString &at = QStringLiteral("2026-03-05T09:14:00Z"), const QString &note = {})
{
    return obj({{"quantity", J(q)}, {"by", J(by)}, {"initials", J(by.left(1))}, {"at", J(at)}, {"note", J(note)}});
}

// One line of the review with 10 expected and no movement since. Left at their defaults, approved
// and difference are null, which stands for undecided and differs from an approved quantity of 0.
// An empty state is sent as an empty text here, not left out.
J line(const QString &id, const QString &state, J::Array entries = {}, J approved = J(), J difference = J())
{
    return obj({{"lineId", J(id)}, {"code", J("C-" + id)}, {"name", J("صنف " + id)}, {"expectedAtCount", J(10)},
                {"movedAfter", J(0)}, {"movedNote", J("")}, {"entries", J(entries)}, {"approved", approved},
                {"difference", difference}, {"state", J(state)}, {"recount", J(false)},
                {"missingSerials", J(J::Array{})}, {"extraSerials", J(J::Array{})}});
}

// The task behind the title, subtitle and file name expected below. Its id matches the t1 in the
// routes, and its two workers let the subtitle show how names are joined.
J task(const QString &status = QStringLiteral("Open"))
{
    return obj({{"id", J("t1")}, {"no", J("17")}, {"branch", J("القبة")}, {"date", J("2026-03-04T08:00:00Z")},
                {"deadline", J("2026-03-05T16:00:00Z")}, {"kind", J("Manual")}, {"sentBy", J("كريم")},
                {"status", J(status)},
                {"workers", J(J::Array{obj({{"fullName", J("ياسين مراد")}}), obj({{"fullName", J("نسيمة بوعلام")}})})}});
}

// Wraps lines in a whole review reply. The summary figures are fixed and do not follow the lines
// passed in, so a test that changes lines must not read them as totals. canApprove stays false
// too, and the approval tests still expect approve() to send its request.
J review(J::Array lines, const QString &status = QStringLiteral("Open"))
{
    return obj({{"task", task(status)}, {"lines", J(lines)}, {"matching", J(1)}, {"short", J(0)}, {"over", J(0)},
                {"twice", J(1)}, {"disagree", J(1)}, {"notCounted", J(1)}, {"unknown", J(J::Array{})},
                {"canApprove", J(false)}, {"blockReason", J("")}});
}

// Four lines that differ in what the filters look at: a is counted once and matches, b has two
// counts that differ (7 and 5), c has no count, and d has three counts but an empty state.
const J L1 = line("a", "match", {entry(10, "ياسين")}, J(10), J(0));
const J L2 = line("b", "disagree", {entry(7, "ياسين"), entry(5, "نسيمة")});
const J L3 = line("c", "not_counted");
// The quantity 4 appears twice on purpose: the menu in rowTexts must offer it once, while the
// columns still speak of three counts.
const J L4 = line("d", "", {entry(3, "أمين"), entry(4, "نسيمة"), entry(4, "ياسين")});
// Built from the four lines above, so it must stay below them: constants at namespace scope in one
// source file are initialised in the order they are written.
const J R = review({L1, L2, L3, L4});

// A signed-in user allowed to manage the inventory. An empty role leaves the member out altogether
// instead of sending an empty text, which is how the "no role" row gets its user.
J withRole(const QString &role)
{
    J::Object u = user({"inventory.manage"}).rawObj();
    if (!role.isEmpty())
        u.insert("role", J(role));
    return J(u);
}

// A signed-in session with the model on top of it. The session is declared first, so the page's
// hold on the model is released before the session it was made from is destroyed.
struct Page
{
    Signed s;
    std::shared_ptr<CountReviewModel> m;

    // Signs in, sets the review route, then makes the model, which loads by itself. The route must
    // be set before the model is made, and the log is cleared in between so that it holds just the
    // page's own requests. False means that the sign-in failed or the page was still busy after
    // five seconds. Tests that need a slow or failing first reply do these steps by hand.
    bool open(const J &rev = R, const QString &role = QStringLiteral("manager"), const J &taskRow = obj({{"id", J("t1")}}))
    {
        if (!s.start(withRole(role)))
            return false;
        s.server.on("GET", "api/counts/t1/review", fake::Reply::json(rev));
        s.server.clearLog();
        m = PageModel::make<CountReviewModel>(s.shell(), taskRow);
        return idle();
    }
    // Runs the event loop until the model has nothing under way, for five seconds at most, and
    // returns false on a timeout, so its result has to be checked. It needs the model to exist
    // already.
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    // The logged requests as method and raw target, in the order of the log, so one comparison
    // checks what was asked, how often and in which sequence.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const fake::Request &r : s.server.log())
            out.append(r.method + ' ' + r.rawTarget);
        return out;
    }
    // The body of the last matching request, so after several decisions it shows the newest one.
    // With no match it gives a null value, and the comparison in the test fails instead of reading
    // past an empty list.
    J bodyOf(const QByteArray &method, const QString &path) const
    {
        const auto found = s.server.requests(method, path);
        return found.isEmpty() ? J() : found.last().json();
    }
    // Looks a line up in the record the model holds now, not in the constants above, which is how
    // a test sees whether a reply was taken. It reads through review(), so a record must have been
    // loaded; an unknown id gives a null value.
    J lineOf(const QString &id) const
    {
        for (const J &l : (*m->review())["lines"].arr()) {
            if (l["lineId"].str() == id)
                return l;
        }
        return {};
    }
};

// Keeps the order of the lines, so comparing the result checks the sequence as well as the
// selection.
QStringList ids(const J::Array &lines)
{
    QStringList out;
    for (const J &l : lines)
        out.append(l["lineId"].str());
    return out;
}

} // namespace

// Qt Test runs these slots in the order they are declared and feeds each test from the slot of the
// same name ending in _data. Tests that need a page build their own, so records and typed texts do
// not pass between them; the time zone and the two hooks for opening and saving files are shared
// by the whole process.
class TestCountReview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other slots, so the zone is set before a page turns a time into text. The
    // expected hours below are one ahead of the UTC times in the replies.
    void initTestCase() { qputenv("TZ", "Africa/Algiers"); }
    void beforeTheFirstReply();
    void loadsAndDescribes();
    void idFromAHashWhenNotText();
    void failedFirstLoad();
    void filtersAndRecountIds_data();
    void filtersAndRecountIds();
    void roles_data();
    void roles();
    void readWhole_data();
    void readWhole();
    void stateTexts_data();
    void stateTexts();
    void commitTyped_data();
    void commitTyped();
    void typedKeepsNumbersOnly();
    void decisionsAndFailures();
    void rowActionsSendTheirLine();
    void recountToasts_data();
    void recountToasts();
    void approveAndCancel();
    void approveSendsOnce();
    void staleRepliesDropped();
    void rowTexts();
    void photo();
    void attachmentExt_data();
    void attachmentExt();
    void csvBytes();
    void csvEdges();
    void exportSaves();
};

// Looks at the page while its first reply is still on the way. The reply is held back for 300 ms,
// and the steps of Page::open() are written out because open() would wait for the load to end.
void TestCountReview::beforeTheFirstReply()
{
    Page p;
    QVERIFY(p.s.start(withRole("manager")));
    p.s.server.on("GET", "api/counts/t1/review", fake::Reply::json(R).delayed(300));
    p.m = PageModel::make<CountReviewModel>(p.s.shell(), obj({{"id", J("t1")}}));
    QVERIFY(p.m->isBusy());
    QVERIFY(p.m->task().isNull());
    QVERIFY(p.m->lines().isEmpty());
    // With no task yet the branch is blank and the date is a dash, so the screen can bind to these
    // texts before there is a record.
    QCOMPARE(p.m->title(), QStringLiteral("مراجعة جرد:  · —"));
    QCOMPARE(p.m->subtitle(), QStringLiteral("مكتبي · "));
    QVERIFY(p.idle());
    QVERIFY(p.m->hasReview());
}

void TestCountReview::loadsAndDescribes()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.targets(), (QList<QByteArray>{"GET /api/counts/t1/review"}));
    QCOMPARE(p.m->taskId, QStringLiteral("t1"));
    QCOMPARE(p.m->title(), QStringLiteral("مراجعة جرد: القبة · 04/03/2026"));
    // The deadline in the computer's zone: 16:00 UTC is 17:00 in Algiers.
    QCOMPARE(p.m->subtitle(), QStringLiteral("يدوي · كريم · عدّه ياسين مراد ونسيمة بوعلام · الموعد 05/03 17:00"));
    QVERIFY(p.m->isOpen());
    QVERIFY(!p.m->hasError());

    // A deadline that does not read shows a dash; no workers, no workers' part.
    J::Object t = task().rawObj();
    // The text is not a date, so the reading fails and the subtitle has to fall back to the dash.
    // The task is otherwise unchanged, which keeps the kind and the sender in the expected text.
    t.insert("deadline", J("soon"));
    t.insert("workers", J(J::Array{}));
    J::Object r = R.rawObj();
    r.insert("task", J(t));
    Page q;
    QVERIFY(q.open(J(r)));
    QCOMPARE(q.m->subtitle(), QStringLiteral("يدوي · كريم · الموعد —"));
}

// A task row whose id is a number opens under the row's hash text, and the path carries it.
void TestCountReview::idFromAHashWhenNotText()
{
    Page p;
    QVERIFY(p.s.start(withRole("manager")));
    const J row = obj({{"id", J(5)}, {"no", J("9")}});
    // No review route is set for this id, because the reply does not matter: the test looks at the
    // id the model took and at the path it asked for.
    p.m = PageModel::make<CountReviewModel>(p.s.shell(), row);
    QVERIFY(p.idle());
    QCOMPARE(p.m->taskId, row.id());
    QCOMPARE(p.s.server.count("GET", "api/counts/" + row.id() + "/review"), 1);
}

// A first load that fails leaves no record: the page shows the server's own message from the 404
// body, and the row list stays empty.
void TestCountReview::failedFirstLoad()
{
    Page p;
    QVERIFY(p.s.start(withRole("manager")));
    p.s.server.on("GET", "api/counts/t1/review", fake::Reply::json(obj({{"message", J("المهمة غير موجودة")}}), 404));
    p.m = PageModel::make<CountReviewModel>(p.s.shell(), obj({{"id", J("t1")}}));
    QVERIFY(p.idle());
    QVERIFY(!p.m->hasReview());
    QCOMPARE(p.m->errorText(), QStringLiteral("المهمة غير موجودة"));
    QCOMPARE(p.m->rowList()->count(), 0);
}

void TestCountReview::filtersAndRecountIds_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("all") << "all" << QStringList{"a", "b", "c", "d"};
    // A line without a state stays among the differences.
    QTest::newRow("diff") << "diff" << QStringList{"b", "c", "d"};
    // Means two counts or more: b has two and d has three. The state plays no part, as d has none.
    QTest::newRow("twice") << "twice" << QStringList{"b", "d"};
    // A filter name the model does not know shows the whole list, the same as "all".
    QTest::newRow("unknown filter") << "other" << QStringList{"a", "b", "c", "d"};
}

void TestCountReview::filtersAndRecountIds()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    Page p;
    QVERIFY(p.open());
    // Cleared after the load, so the check for an empty log further down speaks of the filter
    // alone.
    p.s.server.clearLog();
    p.m->setFilter(filter);
    QCOMPARE(ids(p.m->lines()), shown);
    QCOMPARE(p.m->rowList()->count(), shown.size());
    // The recount list counts every line, whatever the filter; the filter asks nothing.
    QCOMPARE(p.m->recountIds(), (QStringList{"b", "c"}));
    // The number in brackets is the size of the recount list: b because its counts disagree and c
    // because nobody counted it, which makes 2. Line d has no state, so it is listed among the
    // differences but not asked for again.
    QCOMPARE(p.m->recountTitle(), QStringLiteral("إعادة عدّ المختلفة وغير المعدودة (2)"));
    QCOMPARE(p.s.server.log().size(), 0);
    // The figures count every line.
    QCOMPARE(p.m->stats().first().toMap()["number"].toString(), QStringLiteral("4"));
    QCOMPARE(p.m->stats().last().toMap()["after"].toString(), QStringLiteral("/4"));
}

// Approval is refused to the exact text "Storekeeper". The comparison minds the case, and a user
// without a role may approve.
void TestCountReview::roles_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("may");
    QTest::newRow("manager") << "manager" << true;
    QTest::newRow("no role") << "" << true;
    QTest::newRow("storekeeper") << "Storekeeper" << false;
    QTest::newRow("lower case") << "storekeeper" << true;
}

void TestCountReview::roles()
{
    QFETCH(QString, role);
    QFETCH(bool, may);
    Page p;
    QVERIFY(p.open(R, role));
    QCOMPARE(p.m->canApproveRole(), may);
}

// How typed text becomes a whole number: blanks around it and one leading sign are accepted, and
// digits of the three scripts may be mixed. Whatever else stands in the text gives no value at
// all, not the part that could be read.
void TestCountReview::readWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");   // -999 for none
    QTest::newRow("plain") << "12" << qint64(12);
    QTest::newRow("blanks around") << " \t12 " << qint64(12);
    QTest::newRow("plus") << "+4" << qint64(4);
    QTest::newRow("minus") << "-3" << qint64(-3);
    QTest::newRow("arabic-indic") << QString::fromUtf8("١٢") << qint64(12);
    QTest::newRow("eastern arabic-indic") << QString::fromUtf8("۷") << qint64(7);
    QTest::newRow("mixed digits") << QString::fromUtf8("1٥") << qint64(15);
    QTest::newRow("decimal") << "12.5" << qint64(-999);
    QTest::newRow("space inside") << "1 2" << qint64(-999);
    QTest::newRow("empty") << "" << qint64(-999);
    QTest::newRow("sign alone") << "-" << qint64(-999);
    QTest::newRow("two signs") << "+-1" << qint64(-999);
    QTest::newRow("letters") << "12a" << qint64(-999);
    // Twenty nines are more than a signed 64-bit number can hold, whose largest value is
    // 9223372036854775807. The expected result is no value, not a wrapped or clamped number.
    QTest::newRow("past 64 bits") << "99999999999999999999" << qint64(-999);
}

void TestCountReview::readWhole()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    const auto n = CountLines::readWhole(text);
    // The number -999 marks the rows that expect no value, so no row may use it as a real
    // quantity. value_or lets an unexpected empty result fail the comparison with -999 in the
    // message.
    if (value == -999)
        QVERIFY(!n);
    else
        QCOMPARE(n.value_or(-999), value);
}

// The label and the colour key for each state. The label carries the size of the difference
// without its sign, so -3 and 3 both read as 3 short. The recount flag changes the label of an
// undecided line but not that of a disagreement.
void TestCountReview::stateTexts_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<J>("difference");
    QTest::addColumn<bool>("recount");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("status");
    QTest::newRow("match") << "match" << J(0) << false << "مطابق" << "Approved";
    QTest::newRow("short negative") << "short" << J(-3) << false << "نقص 3" << "Late";
    QTest::newRow("short positive") << "short" << J(3) << false << "نقص 3" << "Late";
    QTest::newRow("over") << "over" << J(2) << false << "زيادة 2" << "Due";
    QTest::newRow("not counted") << "not_counted" << J() << false << "لم يُعدّ" << "grey";
    QTest::newRow("disagree with recount") << "disagree" << J() << true << "لم يُحدَّد" << "grey";
    QTest::newRow("undecided recounted") << "undecided" << J() << true << "إعادة عدّ" << "grey";
    QTest::newRow("missing state") << "" << J() << false << "لم يُحدَّد" << "grey";
    QTest::newRow("case matters") << "Match" << J() << false << "لم يُحدَّد" << "grey";
}

void TestCountReview::stateTexts()
{
    QFETCH(QString, state);
    QFETCH(J, difference);
    QFETCH(bool, recount);
    QFETCH(QString, label);
    QFETCH(QString, status);
    J::Object l{{"difference", difference}, {"recount", J(recount)}};
    // An empty state leaves the member out, so this row tests a line that has no state at all,
    // unlike the line d above, whose state is an empty text.
    if (!state.isEmpty())
        l.insert("state", J(state));
    QCOMPARE(CountReviewView::stateLabel(J(l)), label);
    QCOMPARE(CountReviewView::stateStatus(J(l)), status);
}

void TestCountReview::commitTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("decided");   // -1: nothing sent
    QTest::newRow("spaces around") << " 12 " << qint64(12);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("arabic-indic") << QString::fromUtf8("١٢") << qint64(12);
    QTest::newRow("emptied") << "" << qint64(-1);
    QTest::newRow("letters only") << "ab" << qint64(-1);
    // The field keeps numbers only: a sign or a point never reaches the reader.
    QTest::newRow("minus") << "-1" << qint64(1);
    QTest::newRow("point") << "1.5" << qint64(15);
}

// The whole way of a typed quantity: type() cleans and keeps it under the line's id, commitTyped()
// turns it into a decision, and the reply becomes the new record. For the typed text "1.5" the
// point is dropped, 15 is sent, and the field then shows 15.
void TestCountReview::commitTyped()
{
    QFETCH(QString, typed);
    QFETCH(qint64, decided);
    Page p;
    QVERIFY(p.open());
    J::Object decidedLine = L2.rawObj();
    decidedLine.insert("approved", J(decided));
    p.s.server.on("PUT", "api/counts/t1/decisions", fake::Reply::json(review({L1, J(decidedLine), L3, L4})));
    p.s.server.clearLog();
    // Even an emptied field or one with letters alone leaves an entry under b. That tells a field
    // the user has touched from one left alone, and committing has to remove the entry in both
    // cases.
    p.m->type(L2, typed);
    QVERIFY(p.m->typed().contains("b"));
    p.m->commitTyped(L2);
    QVERIFY(p.idle());
    QVERIFY(!p.m->typed().contains("b"));
    // With no digits left there is nothing to decide: no request goes out, and the field falls
    // back to the record, where b is still undecided and so shows nothing.
    if (decided < 0) {
        QCOMPARE(p.s.server.log().size(), 0);
        QCOMPARE(p.m->approvedText(L2), QString());
        return;
    }
    // Compared as exact bytes: the body names the one line, not the whole list, and the quantity
    // goes as a number, not as text.
    QCOMPARE(p.bodyOf("PUT", "api/counts/t1/decisions").toJson(),
             QByteArray("{\"lines\":[{\"lineId\":\"b\",\"approved\":") + QByteArray::number(decided) + "}]}");
    // Asked with the line from the new record. L2 is a constant and still undecided, so it would
    // not show what the server answered.
    QCOMPARE(p.m->approvedText(p.lineOf("b")), QString::number(decided));
}

void TestCountReview::typedKeepsNumbersOnly()
{
    Page p;
    QVERIFY(p.open());
    // type() returns the text the field should now hold, so the screen can put it back in place of
    // what was entered.
    QCOMPARE(p.m->type(L3, QStringLiteral("1 2a")), QStringLiteral("12"));
    QCOMPARE(p.m->approvedText(L3), QStringLiteral("12"));
    // The point goes but the digits stay in the script they were typed in. They become a number
    // when the text is committed, as the Arabic-Indic row of commitTyped shows.
    QCOMPARE(p.m->type(L3, QString::fromUtf8("٣.٤")), QString::fromUtf8("٣٤"));
    // A line with "approved" 0 shows 0; an undecided one with nothing typed shows nothing.
    QCOMPARE(p.m->approvedText(line("z", "match", {}, J(0))), QStringLiteral("0"));
    QCOMPARE(p.m->approvedText(L2), QString());
    // The typed text survives a filter change.
    p.m->setFilter("twice");
    // Line c is not in the "twice" list, so its typed text has to be kept by line id and not with
    // the visible rows.
    QCOMPARE(p.m->approvedText(L3), QString::fromUtf8("٣٤"));
    // Committing nothing typed does nothing.
    p.s.server.clearLog();
    p.m->commitTyped(L2);
    QCOMPARE(p.s.server.log().size(), 0);
}

// A decision sends one line; a failed one keeps the record and drops the typed text.
void TestCountReview::decisionsAndFailures()
{
    Page p;
    QVERIFY(p.open());
    J::Object d = L2.rawObj();
    d.insert("approved", J(5));
    d.insert("state", J("short"));
    d.insert("difference", J(-5));
    p.s.server.on("PUT", "api/counts/t1/decisions", fake::Reply::json(review({L1, J(d), L3, L4})));
    // A typed 6 waits in the field when 5 is chosen: the choice is what goes up. The typed text is
    // gone before the reply arrives, which is why the check stands ahead of idle().
    p.m->type(L2, "6");
    p.m->decide(L2, 5);
    QVERIFY(!p.m->typed().contains("b"));
    QVERIFY(p.idle());
    QCOMPARE(p.bodyOf("PUT", "api/counts/t1/decisions").toJson(), QByteArray("{\"lines\":[{\"lineId\":\"b\",\"approved\":5}]}"));
    QCOMPARE(p.lineOf("b")["approved"].integer(), 5);
    QVERIFY(!p.m->toast());

    // From here the same route refuses with a message. The quantity taken from the first reply
    // must outlive this failure.
    p.s.server.on("PUT", "api/counts/t1/decisions", fake::Reply::json(obj({{"message", J("هذا الجرد مغلق.")}}), 409));
    p.m->type(L3, "4");
    p.m->decide(L3, 4);
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("هذا الجرد مغلق."));
    QCOMPARE(p.lineOf("b")["approved"].integer(), 5);
    // Line c has no approved quantity in the record, so with its typed 4 dropped the field is
    // empty again.
    QCOMPARE(p.m->approvedText(L3), QString());
    QVERIFY(!p.m->toast());
}

// The screen acts by row; acting rebuilds the rows, and the request still names its line.
void TestCountReview::rowActionsSendTheirLine()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("PUT", "api/counts/t1/decisions", fake::Reply::json(R));
    p.s.server.on("POST", "api/counts/t1/recount", fake::Reply::json(R));
    // Rows count from 0 in the list as shown, so 1 is b and 2 is c. The replies repeat R, which
    // keeps the same order after each rebuild and lets the later calls use the same numbers.
    p.m->decideAt(1, 5);
    QVERIFY(p.idle());
    QCOMPARE(p.bodyOf("PUT", "api/counts/t1/decisions").toJson(), QByteArray("{\"lines\":[{\"lineId\":\"b\",\"approved\":5}]}"));
    QCOMPARE(p.m->typeAt(2, QStringLiteral("3")), QStringLiteral("3"));
    p.m->commitAt(2);
    QVERIFY(p.idle());
    QCOMPARE(p.bodyOf("PUT", "api/counts/t1/decisions").toJson(), QByteArray("{\"lines\":[{\"lineId\":\"c\",\"approved\":3}]}"));
    p.m->recountAt(2);
    QVERIFY(p.idle());
    QCOMPARE(p.bodyOf("POST", "api/counts/t1/recount").toJson(), QByteArray("{\"lineIds\":[\"c\"]}"));
    // Past the rows, nothing.
    p.s.server.clearLog();
    // Both ends are tried: 40 lies past the four rows and -1 before the first. Neither may reach
    // the server.
    p.m->decideAt(40, 1);
    p.m->commitAt(-1);
    QCOMPARE(p.s.server.log().size(), 0);
}

void TestCountReview::recountToasts_data()
{
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("toast");
    QTest::newRow("one") << QStringList{"b"} << "طُلب إعادة عدّ الصنف، ووصل العمال إشعار";
    QTest::newRow("two") << QStringList{"b", "c"} << "طُلب إعادة عدّ 2 أصناف، ووصل العمال إشعار";
    QTest::newRow("eleven") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}
                            << "طُلب إعادة عدّ 11 أصناف، ووصل العمال إشعار";
}

void TestCountReview::recountToasts()
{
    QFETCH(QStringList, sent);
    QFETCH(QString, toast);
    Page p;
    QVERIFY(p.open());
    p.s.server.on("POST", "api/counts/t1/recount", fake::Reply::json(R));
    p.s.server.clearLog();
    // An empty list asks for nothing, so no request with an empty lineIds goes out.
    p.m->recount({});
    QCOMPARE(p.s.server.log().size(), 0);
    // The ids go up as given and in the same order. The row with eleven uses ids that are not in
    // the record, so recount() does not check them against its lines.
    p.m->recount(sent);
    QVERIFY(p.idle());
    J::Array expected;
    for (const QString &id : sent)
        expected.append(J(id));
    QCOMPARE(p.bodyOf("POST", "api/counts/t1/recount").toJson(), obj({{"lineIds", J(expected)}}).toJson());
    QCOMPARE(p.m->toastText(), toast);
}

void TestCountReview::approveAndCancel()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("POST", "api/counts/t1/approve-review", fake::Reply::json(obj({{"ok", J(true)}})));
    p.s.server.on("POST", "api/counts/t1/cancel", fake::Reply::json(obj({{"ok", J(true)}})));
    // Replaces the route after the page has loaded, so the next reading reports the task as
    // approved. The reply to the approval holds no record, and the new status can come from this
    // reading alone.
    p.s.server.on("GET", "api/counts/t1/review", fake::Reply::json(review({L1}, "Approved")));
    p.m->setConfirmApprove(true);
    p.s.server.clearLog();
    p.m->approve();
    // The confirmation closes as soon as the approval is started, without waiting for the server.
    QVERIFY(!p.m->confirmApprove());
    QVERIFY(p.idle());
    // The order matters: the record is read again after the approval has been answered, since
    // reading it earlier could still show the task as open.
    QCOMPARE(p.targets(), (QList<QByteArray>{"POST /api/counts/t1/approve-review", "GET /api/counts/t1/review"}));
    QVERIFY(p.s.server.log().first().body.isEmpty());
    QCOMPARE(p.m->toastText(), QStringLiteral("اعتُمد الجرد وسُوّي المخزون"));
    QVERIFY(!p.m->isOpen());
    QCOMPARE(p.m->statusKey(), QStringLiteral("Approved"));
    QCOMPARE(p.m->closedNote(), QStringLiteral("اعتُمد هذا الجرد وسُوّي المخزون."));

    // Cancelled; the reading after it fails: the error shows, the toast and record stay.
    Page c;
    QVERIFY(c.open());
    c.s.server.on("POST", "api/counts/t1/cancel", fake::Reply::json(obj({{"ok", J(true)}})));
    c.s.server.on("GET", "api/counts/t1/review", fake::Reply::json(obj({{"message", J("تعذّر")}}), 500));
    c.m->setConfirmCancel(true);
    c.m->cancelTask();
    QVERIFY(!c.m->confirmCancel());
    QVERIFY(c.idle());
    QCOMPARE(c.m->errorText(), QStringLiteral("تعذّر"));
    QVERIFY(!c.m->toast());
    // The cancellation was accepted, but the record held is the old one, so the page still counts
    // as open. The toast waits for a reading that succeeds, which the second cancelTask() below
    // brings.
    QVERIFY(c.m->isOpen());

    c.s.server.on("GET", "api/counts/t1/review", fake::Reply::json(review({L1}, "Cancelled")));
    c.m->cancelTask();
    QVERIFY(c.idle());
    QCOMPARE(c.m->toastText(), QStringLiteral("أُلغي الجرد"));
    QCOMPARE(c.m->closedNote(), QStringLiteral("هذا الجرد مغلق."));
}

// A second approval while the first runs is not sent.
void TestCountReview::approveSendsOnce()
{
    Page p;
    QVERIFY(p.open());
    // The delay keeps the first approval under way while the next two calls are made. Without it,
    // a second request could be missed or sent for other reasons than the one tested.
    p.s.server.on("POST", "api/counts/t1/approve-review", fake::Reply::json(obj({{"ok", J(true)}})).delayed(200));
    p.s.server.clearLog();
    p.m->approve();
    p.m->approve();
    // A cancellation is held back by the running approval as well, so the two cannot cross on the
    // server.
    p.m->cancelTask();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/counts/t1/approve-review"), 1);
    QCOMPARE(p.s.server.count("POST", "api/counts/t1/cancel"), 0);
}

// Two decisions in flight: the older reply, arriving last, does not replace the newer one.
void TestCountReview::staleRepliesDropped()
{
    Page p;
    QVERIFY(p.open());
    J::Object older = L2.rawObj();
    older.insert("approved", J(7));
    J::Object newer = L2.rawObj();
    newer.insert("approved", J(5));
    // The replies are handed out in the order the requests arrive: the first waits 300 ms, the
    // second goes back at once. So the reply with 7 comes in after the reply with 5.
    p.s.server.on("PUT", "api/counts/t1/decisions", QList<fake::Reply>{fake::Reply::json(review({J(older)})).delayed(300),
                                                                       fake::Reply::json(review({J(newer)}))});
    p.m->decide(L2, 7);
    // The first decision must reach the server before the second is sent. Otherwise the two could
    // arrive the other way round and 5 would get the delayed reply.
    QVERIFY(p.s.server.waitForRequests(1));
    p.m->decide(L2, 5);
    QVERIFY(p.idle());
    QCOMPARE(p.lineOf("b")["approved"].integer(), 5);
}

void TestCountReview::rowTexts()
{
    // Movements, serials and notes, as the row shows them.
    J::Array missing;
    // One more than the row lists: six missing serials are shown and the seventh is summed up in
    // the "more" text. With the two extra ones the heading counts 7 + 2 = 9.
    for (int i = 1; i <= 7; ++i)
        missing.append(J(QStringLiteral("S-%1").arg(i)));
    J::Object l = line("m", "short", {entry(9, "ياسين", "2026-03-05T09:14:00Z", "واحدة مكسورة")}, J(), J(-1)).rawObj();
    l.insert("movedAfter", J(-3));
    l.insert("missingSerials", J(missing));
    l.insert("extraSerials", J(J::Array{obj({{"serial", J("X-1")}, {"where", J("")}}), obj({{"serial", J("X-2")}, {"where", J("في القبة")}})}));
    l.insert("tracksSerial", J(true));
    QVariantMap row = CountReviewModel::lineRow(J(l), true, {});
    QCOMPARE(Bidi::bare(row["code"].toString()), QStringLiteral("C-m · تسلسلي"));
    QCOMPARE(row["movedIcon"].toString(), QStringLiteral("shopping-cart"));
    QCOMPARE(row["noteKind"].toString(), QStringLiteral("serials"));
    QCOMPARE(row["noteText"].toString(), QStringLiteral("الأرقام (9)"));
    QCOMPARE(row["missing"].toStringList().size(), 6);
    QCOMPARE(row["missing"].toStringList().first(), QStringLiteral("المفقودة: S-1"));
    QCOMPARE(row["missingMore"].toString(), QStringLiteral("و1 أرقام أخرى مفقودة"));
    // An extra serial with no known place gets a standing explanation, while one with a place
    // shows that place instead.
    QCOMPARE(row["extra"].toList().first().toMap()["note"].toString(), QStringLiteral("غير مسجلة في هذا المحل — ربما تحويل لم يُستلم"));
    QCOMPARE(row["extra"].toList().last().toMap()["note"].toString(), QStringLiteral("في القبة"));
    // Undecided on an open task, so the row waits for a decision. It is not hot, because a plain
    // shortage is not a dispute between counts.
    QVERIFY(row["awaiting"].toBool());
    QVERIFY(!row["hot"].toBool());
    // The count's time in Algiers, and its tooltip with the counter's note.
    QCOMPARE(row["c0"].toMap()["time"].toString(), QStringLiteral("10:14"));
    QCOMPARE(row["c0"].toMap()["tip"].toString(), QStringLiteral("اعتماد هذا العدّ · واحدة مكسورة"));
    QVERIFY(!row["c1"].toMap()["has"].toBool());

    // Without serials the note falls to the counter's note, then to the balance now.
    l.insert("missingSerials", J(J::Array{}));
    l.insert("extraSerials", J(J::Array{}));
    QCOMPARE(CountReviewModel::lineRow(J(l), false, {})["noteText"].toString(), QStringLiteral("«واحدة مكسورة»"));
    l.insert("entries", J(J::Array{entry(9, "ياسين")}));
    row = CountReviewModel::lineRow(J(l), false, {});
    // The balance now is the quantity expected at the count plus what moved since: 10 + (-3) = 7.
    // It shows here because there are no serials and the new entry has no note.
    QCOMPARE(row["noteText"].toString(), QStringLiteral("الرصيد الآن 7"));
    QVERIFY(!row["awaiting"].toBool());
    QCOMPARE(row["c0"].toMap()["tip"].toString(), QString());

    // Three counts: the second column says one more; the menu lists each count once, ascending.
    row = CountReviewModel::lineRow(L4, true, {});
    QCOMPARE(row["c0"].toMap()["time"].toString(), QStringLiteral("10:14"));
    // A row has two count columns, so the second one also tells how many counts are left over:
    // three entries less two columns gives +1.
    QCOMPARE(row["c1"].toMap()["time"].toString(), QStringLiteral("10:14 · +1"));
    QVariantList menu = row["menu"].toList();
    // Counts of 3, 4 and 4 give two choices, and the system's quantity of 10 adds the third.
    QCOMPARE(menu.size(), 3);
    QCOMPARE(menu[0].toMap()["label"].toString(), QStringLiteral("3 (من العدّ)"));
    QCOMPARE(menu[1].toMap()["label"].toString(), QStringLiteral("4 (من العدّ)"));
    QCOMPARE(menu[2].toMap()["label"].toString(), QStringLiteral("10 (كما في النظام)"));
    QVERIFY(!row["hot"].toBool());

    // A disagreement: the second count amber, the chip and the recount button on an open task;
    // on a closed one the chip and the recount already asked.
    row = CountReviewModel::lineRow(L2, true, {});
    QVERIFY(row["hot"].toBool());
    QVERIFY(row["disagree"].toBool());
    QVERIFY(!row["c0"].toMap()["amber"].toBool());
    QVERIFY(row["c1"].toMap()["amber"].toBool());
    QCOMPARE(row["noteKind"].toString(), QStringLiteral("recount"));
    QCOMPARE(row["noteText"].toString(), QStringLiteral("إعادة عدّ"));
    // The choices are sorted by quantity, not by who counted first: b was counted as 7 and then 5,
    // and 5 leads the menu.
    QCOMPARE(row["menu"].toList().first().toMap()["label"].toString(), QStringLiteral("5 (من العدّ)"));
    J::Object closed = L2.rawObj();
    closed.insert("recount", J(true));
    row = CountReviewModel::lineRow(J(closed), false, {});
    QCOMPARE(row["noteKind"].toString(), QStringLiteral("recounted"));
    QVERIFY(row["disagree"].toBool());
    // Nobody counted it: "طلب عدّه" with the send icon, and only the system's quantity.
    row = CountReviewModel::lineRow(L3, true, {});
    QCOMPARE(row["noteText"].toString(), QStringLiteral("طلب عدّه"));
    QCOMPARE(row["noteIcon"].toString(), QStringLiteral("send"));
    QCOMPARE(row["menu"].toList().size(), 1);
    // Undecided with a count is hot; without one it is not.
    QVERIFY(CountReviewModel::lineRow(line("u", "undecided", {entry(1, "x")}), true, {})["hot"].toBool());
    QVERIFY(!CountReviewModel::lineRow(line("u", "undecided"), true, {})["hot"].toBool());
}

void TestCountReview::photo()
{
    QTemporaryDir root;
    // Pins the private files under the temporary folder for this test. The folder is declared
    // first, so the pin is released before the folder is removed.
    PrivateFiles::Pin pin(root.path());
    QStringList opened;
    // Stands in for opening the file on the desktop: it notes the path and reports success. It
    // refers to the local list, so it is taken back at the end of the test.
    Attachment::openFile = [&](const QString &path) { opened.append(path); return true; };
    J::Object r = R.rawObj();
    // The barcode is shaped like a path on purpose. It is text from the server and must not decide
    // where the photo is written or what it is called.
    const J report = obj({{"id", J("rep-1")}, {"barcode", J("../../613")}, {"quantity", J(2)}, {"by", J("ياسين")},
                          {"at", J("")}, {"note", J("")}, {"photoFileId", J("f1")}});
    r.insert("unknown", J(J::Array{report, obj({{"id", J("rep-2")}, {"barcode", J("88")}, {"photoFileId", J("")}})}));
    Page p;
    QVERIFY(p.open(J(r)));
    // The heading counts every report, with or without a photo.
    const int head = int(p.m->lines().size());
    QCOMPARE(p.m->rowList()->at(head)["text"].toString(), QStringLiteral("باركود مجهول أبلغ عنه العمال (2)"));
    QCOMPARE(p.m->rowList()->at(head + 1)["meta"].toString(), QStringLiteral("ياسين · —"));
    QVERIFY(p.m->rowList()->at(head + 1)["hasPhoto"].toBool());
    QVERIFY(!p.m->rowList()->at(head + 2)["hasPhoto"].toBool());

    p.s.server.on("GET", "api/counts/reports/rep-1/photo", fake::Reply::raw(QByteArray("\xFF\xD8\xFF\xE0 jpeg", 9), 200, "image/jpeg"));
    p.m->openPhotoAt(head + 1);
    QVERIFY(p.idle());
    QCOMPARE(opened.size(), 1);
    // Only a fresh name and the extension the bytes show reach the disk.
    const QFileInfo file(opened.first());
    QCOMPARE(file.absolutePath(), Attachment::tempFolder());
    QCOMPARE(file.suffix(), QStringLiteral("jpg"));
    // A random hex name, which may hold "613" by chance; nothing of the barcode's path.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{32}$")).match(file.completeBaseName()).hasMatch(),
             qPrintable(file.fileName()));

    // The photo now fails with an empty body, so the page shows its own general text. The count of
    // opened files stays at 1, since nothing was fetched to open.
    p.s.server.on("GET", "api/counts/reports/rep-1/photo", fake::Reply::empty(404));
    p.m->openPhotoAt(head + 1);
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("تعذّر فتح الملف."));
    QCOMPARE(opened.size(), 1);
    Attachment::openFile = nullptr;
}

// The extension comes from the first bytes of the content, not from a name or a declared type.
// Content that is too short or not recognised becomes bin.
void TestCountReview::attachmentExt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("ext");
    QTest::newRow("empty") << QByteArray() << "bin";
    QTest::newRow("pdf exactly") << QByteArray("%PDF") << "pdf";
    QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF", 3) << "jpg";
    QTest::newRow("two jpeg bytes") << QByteArray("\xFF\xD8", 2) << "bin";
    QTest::newRow("png") << QByteArray("\x89PNG\r\n", 6) << "png";
    // The length is given because the bytes hold zeros, and without it the array would end at the
    // first one. The name of the format starts at byte 8, so 11 bytes are one short of it, and a
    // RIFF file of another kind does not pass.
    QTest::newRow("webp") << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << "webp";
    QTest::newRow("riff wave") << QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16) << "bin";
    QTest::newRow("webp in 11 bytes") << QByteArray("RIFF\x10\0\0\0WEB", 11) << "bin";
    // The literal is split because a hex escape takes in as many hex digits as follow, and the f
    // of ftyp is one. The mp42 row below gives the same extension, so the brand after ftyp does
    // not change the result here.
    QTest::newRow("heic") << QByteArray("\0\0\0\x18" "ftypheic", 12) << "heic";
    QTest::newRow("mp4 brand") << QByteArray("\0\0\0\x18" "ftypmp42", 12) << "heic";
    QTest::newRow("text") << QByteArray("hello world!") << "bin";
}

void TestCountReview::attachmentExt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ext);
    QCOMPARE(Attachment::ext(bytes), ext);
}

// Compares the whole file with its expected bytes. Texts are quoted and their inner quotes
// doubled, and a text that starts with = or - gets an apostrophe in front so that a spreadsheet
// does not take it for a formula. Numbers stay bare, so -2 and -1 have no apostrophe.
void TestCountReview::csvBytes()
{
    J::Object a = line("a", "short", {entry(9, "ياسين")}, J(), J(-1)).rawObj();
    a.insert("code", J("RF-1"));
    a.insert("name", J("ثلاجة، 310 \"لتر\""));
    a.insert("movedAfter", J(-2));
    // Three counts, but the file has two count columns, so the third one is not written. The
    // approved 0 is written as 0, while the undecided line above leaves its field empty.
    J::Object b = line("b", "disagree", {entry(7, "ياسين"), entry(5, "نسيمة"), entry(6, "أمين")}, J(0), J(0)).rawObj();
    b.insert("code", J("=SUM(A1)"));
    b.insert("name", J("-خلاط\nكبير"));
    const J rev = review({J(a), J(b)});
    // The byte order mark comes first so that spreadsheet programs read the Arabic as UTF-8. Rows
    // are parted by a line feed and none follows the last row; the line feed inside the quoted
    // name stays as it is.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
                                + QStringLiteral("الرمز,الصنف,في النظام وقت العدّ,حركة بعد العدّ,العدّ الأول,العدّ الثاني,المعتمد,الفرق,الحالة\n"
                                                 "\"RF-1\",\"ثلاجة، 310 \"\"لتر\"\"\",10,-2,\"9 (ياسين)\",,,-1,\"نقص 1\"\n"
                                                 "\"'=SUM(A1)\",\"'-خلاط\nكبير\",10,0,\"7 (ياسين)\",\"5 (نسيمة)\",0,0,\"لم يُحدَّد\"")
                                      .toUtf8();
    QCOMPARE(CountReviewModel::csv(rev), expected);
    QCOMPARE(CountReviewModel::csvName(rev), QStringLiteral("جرد-17.csv"));
}

void TestCountReview::csvEdges()
{
    // No lines: the mark and the header, no line feed.
    const QByteArray header = QStringLiteral("الرمز,الصنف,في النظام وقت العدّ,حركة بعد العدّ,العدّ الأول,العدّ الثاني,المعتمد,الفرق,الحالة").toUtf8();
    // Lines that are not a list count as an empty list, so the file is still well formed.
    QCOMPARE(CountReviewModel::csv(obj({{"lines", J("not a list")}})), QByteArray("\xEF\xBB\xBF") + header);
    // Missing members: empty texts, 0, empty fields; no task number, no number in the name.
    QCOMPARE(CountReviewModel::csv(obj({{"lines", J(J::Array{obj({})})}})),
             QByteArray("\xEF\xBB\xBF") + header + QStringLiteral("\n\"\",\"\",0,0,,,,,\"لم يُحدَّد\"").toUtf8());
    QCOMPARE(CountReviewModel::csvName(obj({})), QStringLiteral("جرد-.csv"));
}

void TestCountReview::exportSaves()
{
    QTemporaryDir dir;
    Page p;
    QVERIFY(p.open());
    // Leaves two of the four lines on screen, so a file made from the visible rows would differ
    // from the one expected below.
    p.m->setFilter("twice");
    QList<FileSave> asked;
    QUrl answer;
    // Takes the place of the save dialog: it notes what was asked and answers at once. The answer
    // is captured by reference, so changing the variable between exports decides what the next
    // dialog returns; its first value, an empty URL, stands for a cancelled dialog.
    FilePicks::saveFile = [&](FileSave s) -> QCoro::Task<QUrl> {
        asked.append(s);
        co_return answer;
    };

    // Cancelled: nothing written, nothing shown.
    p.m->exportCsv();
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked.first().proposedName, QStringLiteral("جرد-17.csv"));
    QCOMPARE(asked.first().nameFilters, QStringList{"CSV (*.csv)"});
    QTRY_VERIFY(!p.m->isBusy());
    QVERIFY(!p.m->toast());

    // Saved: every line, whatever the filter.
    answer = QUrl::fromLocalFile(dir.filePath("جرد-17.csv"));
    p.m->exportCsv();
    QTRY_VERIFY(p.m->toast());
    QCOMPARE(Bidi::bare(p.m->toastText()), QStringLiteral("صُدّر الجرد إلى جرد-17.csv"));
    QFile f(dir.filePath("جرد-17.csv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared with the output for the whole record, so the content on disk is checked byte for
    // byte against csv(), which csvBytes tests by itself.
    QCOMPARE(f.readAll(), CountReviewModel::csv(*p.m->review()));
    QVERIFY(!p.m->hasError());

    // A place that cannot be written says so.
    answer = QUrl::fromLocalFile(dir.filePath("no-such-folder/x.csv"));
    // The folder does not exist, so the file cannot be created there. The toast of the successful
    // export is still up at this point, and the failure has to clear it.
    p.m->exportCsv();
    QTRY_COMPARE(p.m->errorText(), QStringLiteral("تعذّر حفظ الملف."));
    // The failure stands alone: the export before it no longer says it was saved.
    QCOMPARE(p.m->toastText(), QString());
    // The hook refers to local variables of this test, so it must not stay set once they are gone.
    FilePicks::saveFile = nullptr;
}

QTEST_MAIN(TestCountReview)
#include "tst_count_review.moc"
