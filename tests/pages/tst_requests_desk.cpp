// The requests desk's model over HTTP: busy from creation, the desk and shop-list paths, the
// search, the selection as replies come and go, who decides which request, the custody return
// test, decisions and their bodies, notes and reload, the return confirmation, the assignment
// sheet (employees fetched once, its body, its errors, one send at a time) and stale replies.
#include "../app/Harness.h"
#include "Bidi.h"
#include "Clock.h"
#include "RequestDetail.h"
#include "RequestsDeskModel.h"
#include "Write.h"

#include <QTest>

// Most of these tests put a RequestsDeskModel behind a signed-in session against a fake HTTP
// server, then check both what the model shows and which requests reached the server. A test
// registers its routes first, because the model starts loading as soon as it is made; open() then
// signs in, clears the request log and waits for the first desk reply. Replies given as a list are
// served in order, so the order of loads in a test decides which reply a step gets. Assertions on
// absence wait a short while first, and delayed replies hold a window open for a second press or a
// late answer. The last two tests call the RequestDetail functions directly, without a server.
Q_DECLARE_METATYPE(fake::Fault)

namespace {

using fake::Reply;

// Lets a test write a JSON object as a braced list of pairs, with nested J values allowed.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// Toasts and fact values are compared in this form, so the expected strings in the tests can be
// written as plain text.
QString bare(const QString &text)
{
    return Bidi::bare(text);
}

// Gives the raw targets in the order the server logged them. The route is matched by path alone,
// while the raw target keeps the query string and its percent-encoding, so a test can check both.
QStringList paths(const fake::FakeServer &server, const QString &path)
{
    QStringList out;
    for (const fake::Request &r : server.requests("GET", path))
        out.append(QString::fromUtf8(r.rawTarget));
    return out;
}

// Builds the signed-in user. The default employeeId "me" differs from the "e-<id>" that item()
// gives its requests, so by default nobody looks at their own request. A null shopId and one this
// helper leaves out (withShop false) are separate cases, and isForMe_data tests both.
J person(const QStringList &permissions, const J &employeeId = J("me"), const J &shopId = J(), bool withShop = true)
{
    J::Object o = user(permissions).rawObj();
    o.insert(QStringLiteral("employeeId"), employeeId);
    if (withShop)
        o.insert(QStringLiteral("shopId"), shopId);
    return J(o);
}

// A pending leave request waiting for the shop manager. Entries in more are inserted last and
// replace the defaults, so a row names just what differs: item("1", "x", {{"status",
// J("Approved")}}) keeps employeeId "e-1" but is no longer pending.
J item(const QString &id, const QString &name, std::initializer_list<std::pair<QString, J>> more = {})
{
    J::Object o{{"id", J(id)}, {"type", J("leave")}, {"typeLabel", J("إجازة")}, {"status", J("Pending")}, {"waitingFor", J("shop_manager")},
                {"employeeId", J(QStringLiteral("e-") + id)}, {"employeeName", J(name)}};
    for (const auto &[k, v] : more)
        o.insert(k, v);
    return J(o);
}

// The counts are fixed and do not follow items, so an empty desk still reports three leaves.
// Custody is sent as the string "2" to cover a count that arrives as text.
J deskReply(const J::Array &items)
{
    return obj({{"items", J(items)}, {"typeCounts", obj({{"leave", J(3)}, {"custody", J("2")}})}, {"pending", J(5)}, {"waitingForMe", J(2)}});
}

// Used where rights should not be what stops an action. It includes scope.all_shops, so a model
// opened with it also asks for the shop list.
const QStringList everything{QStringLiteral("employees.view"), QStringLiteral("requests.approve"), QStringLiteral("advances.manage"),
                             QStringLiteral("scope.all_shops"), QStringLiteral("customers.approve")};

// The model is declared after the session, so its pointer is released first and the session and
// server are still there at that moment.
struct Desk
{
    Signed s;
    std::shared_ptr<RequestsDeskModel> m;
    fake::FakeServer &server() { return s.server; }

    // Call it after the desk route is registered. It returns false when sign-in fails or the first
    // load takes over five seconds, so callers wrap it in QVERIFY.
    bool open(const J &u = person(everything))
    {
        // One shop, for users who may see the list. Tests that start the session themselves skip
        // this route and get a 404 for it.
        s.server.on("GET", "api/setup", Reply::json(obj({{"shops", J(J::Array{obj({{"id", J("s1")}, {"name", J("القبة")}})})}})));
        if (!s.start(u))
            return false;
        // Drops what sign-in sent, so later counts start with the page's own requests.
        s.server.clearLog();
        m = PageModel::make<RequestsDeskModel>(s.shell());
        return settled();
    }
    // Runs the event loop until the model is idle, and returns at once if it already is. Work that
    // is not yet marked busy must therefore be waited for by another sign, such as a request
    // count.
    bool settled() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

} // namespace

class TestRequestsDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. The expected deadlines and times depend on
    // this moment: 09:30 local on 17 December stands for 08:30 UTC in the expected strings, so
    // they assume a local zone one hour ahead of UTC.
    void init() { pin = std::make_unique<Clock::Pin>(QDateTime(QDate(2026, 12, 17), QTime(9, 30), Qt::LocalTime)); }
    // Releases the pinned clock before the next init() makes a new one.
    void cleanup() { pin.reset(); }

    void pathsAndShops();
    void shopsOnlyForAllShops();
    void search();
    void selection();
    void countsAndTitles();
    void isForMe_data();
    void isForMe();
    void canConfirmReturn_data();
    void canConfirmReturn();
    void rejectNeedsAReason();
    void decisions_data();
    void decisions();
    void decisionRefusedWhenAlreadyMade();
    void confirmReturn();
    void assignmentSheet();
    void assignmentBodies_data();
    void assignmentBodies();
    void assignmentErrors();
    void correctedAfterALostReplyIsOneAssignment_data();
    void correctedAfterALostReplyIsOneAssignment();
    void staleDeskDropped();
    void facts_data();
    void facts();
    void plan();

private:
    // Held in the class because the pin has to outlive init() and last through the test body.
    std::unique_ptr<Clock::Pin> pin;
};

// Does not use open(), which would wait until the model is idle and so hide the busy state at
// creation. The 150 ms delay keeps the first load in flight while that is checked.
void TestRequestsDesk::pathsAndShops()
{
    Desk d;
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})).delayed(150));
    QVERIFY(d.s.start(person(everything)));
    d.server().clearLog();
    d.m = PageModel::make<RequestsDeskModel>(d.s.shell());
    // Busy from the moment the page exists.
    QVERIFY(d.m->isBusy());
    QVERIFY(d.settled());
    // The page already starts on this status, so setting it again adds no request: the expected
    // list has four paths for the creation and the three real changes.
    d.m->setStatus(QStringLiteral("mine"));
    d.m->setType(QStringLiteral("custody"));
    QVERIFY(d.settled());
    // The space checks the encoding, since it must arrive as %20. While no shop is set the shopId
    // parameter is left out, whereas an empty type is still sent as "type=".
    d.m->setShopId(QStringLiteral("s 1"));
    QVERIFY(d.settled());
    d.m->setStatus(QStringLiteral("done"));
    QVERIFY(d.settled());
    // The search text filters what is loaded and does not become part of the path, so no fifth
    // entry is expected.
    d.m->setQuery(QStringLiteral("x"));
    QCOMPARE(paths(d.server(), "api/requests/desk"),
             (QStringList{"/api/requests/desk?status=mine&type=", "/api/requests/desk?status=mine&type=custody",
                          "/api/requests/desk?status=mine&type=custody&shopId=s%201", "/api/requests/desk?status=done&type=custody&shopId=s%201"}));
    // A failed shop list is silent and leaves none.
    QCOMPARE(d.server().count("GET", "api/setup"), 1);
    QCOMPARE(d.m->shops().size(), 0);   // the harness's server has no set-up route: 404
    QVERIFY(!d.m->hasError());
}

void TestRequestsDesk::shopsOnlyForAllShops()
{
    {
        // The two cases sit in separate scopes so that each has its own server, session and
        // request log.
        Desk d;
        d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
        QVERIFY(d.open());
        // open() waits for the desk, not for the shop list, so the shops get a wait of their own.
        QVERIFY(QTest::qWaitFor([&] { return d.m->shops().size() == 1; }, 3000));
    }
    {
        Desk d;
        d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
        QVERIFY(d.open(person({QStringLiteral("employees.view"), QStringLiteral("requests.approve")})));
        // Gives a wrongly sent request time to reach the server before the count is taken as zero.
        QTest::qWait(100);
        QCOMPARE(d.server().count("GET", "api/setup"), 0);
        QVERIFY(d.m->shops().isEmpty());
    }
}

// The search matches a part of the employee name, takes case into account, and ignores spaces and
// tabs at the ends of the query.
void TestRequestsDesk::search()
{
    Desk d;
    d.server().on("GET", "api/requests/desk",
                  Reply::json(deskReply({item("1", "نسيمة بوعلام"), item("2", "Karim Haddad"), item("3", "رضا قاسمي")})));
    QVERIFY(d.open());
    // Reads the visible items afresh on each call, so it reflects the query set just before.
    const auto names = [&] {
        QStringList out;
        for (const J &r : d.m->items())
            out.append(r["employeeName"].str());
        return out;
    };
    d.m->setQuery(QStringLiteral("  "));
    QCOMPARE(names().size(), 3);
    // Trimmed to "Haddad", which matches inside the second name. Without the trimming the leading
    // tab would match nothing.
    d.m->setQuery(QStringLiteral("\t Haddad  "));
    QCOMPARE(names(), QStringList{"Karim Haddad"});
    // Same letters in lower case, no match: the comparison is case-sensitive.
    d.m->setQuery(QStringLiteral("haddad"));
    QVERIFY(names().isEmpty());
    d.m->setQuery(QStringLiteral("قاس"));
    QCOMPARE(names(), QStringList{"رضا قاسمي"});
    // A line break is not trimmed.
    d.m->setQuery(QStringLiteral("قاس\n"));
    QVERIFY(names().isEmpty());
    // The one request is from opening the page; none of the queries caused a load.
    QCOMPARE(d.server().count("GET", "api/requests/desk"), 1);
}

void TestRequestsDesk::selection()
{
    Desk d;
    const J a = item("a", "نسيمة");
    const J b = item("b", "رضا");
    const J c = item("c", "سارة");
    // open() takes the first reply and the three load() calls take the others in turn. The second
    // lists c before b, so keeping b there proves that the selection is held by id and not
    // replaced by the first record.
    d.server().on("GET", "api/requests/desk",
                  QList<Reply>{Reply::json(deskReply({a, b, c})), Reply::json(deskReply({c, b})), Reply::json(deskReply({a})), Reply::json(deskReply({}))});
    QVERIFY(d.open());
    // With nothing chosen yet, the first record of the first reply becomes the selection.
    QCOMPARE(*d.m->selectedId(), QStringLiteral("a"));
    // Select first, then type: selecting empties the reason, so the other order would lose the
    // text checked further down.
    d.m->select(b);
    d.m->setRejecting(true);
    d.m->setRejectReason(QStringLiteral("سبب"));
    QCOMPARE(d.m->selected()->id(), QStringLiteral("b"));
    // A selection filtered out by the search shows the first visible record, id kept.
    d.m->setQuery(QStringLiteral("سارة"));
    QCOMPARE(d.m->selected()->id(), QStringLiteral("c"));
    QCOMPARE(*d.m->selectedId(), QStringLiteral("b"));
    // With the filter gone, the kept id b points at a visible record again before the reload.
    d.m->setQuery(QString());
    // A reply that still holds the selection keeps it; the reject box closes, its text stays.
    d.m->load();
    QVERIFY(d.settled());
    QCOMPARE(*d.m->selectedId(), QStringLiteral("b"));
    QVERIFY(!d.m->rejecting());
    QCOMPARE(d.m->rejectReason(), QStringLiteral("سبب"));
    // Gone from the reply: the first visible record; none when nothing is left.
    d.m->load();
    QVERIFY(d.settled());
    QCOMPARE(*d.m->selectedId(), QStringLiteral("a"));
    d.m->load();
    QVERIFY(d.settled());
    QVERIFY(!d.m->selectedId());
    QVERIFY(!d.m->selected());
    // Selecting empties the reason.
    d.m->select(a);
    QVERIFY(d.m->rejectReason().isEmpty());
}

void TestRequestsDesk::countsAndTitles()
{
    Desk d;
    // The delay leaves time to read a count before any reply has come, when it must be 0.
    d.server().on("GET", "api/requests/desk", QList<Reply>{Reply::json(deskReply({})).delayed(150), Reply::json(deskReply({}))});
    QVERIFY(d.s.start(person(everything)));
    d.m = PageModel::make<RequestsDeskModel>(d.s.shell());
    QCOMPARE(d.m->count(QStringLiteral("leave")), 0);
    QVERIFY(d.settled());
    QCOMPARE(d.m->count(QStringLiteral("leave")), 3);
    // Sent as text, read as the number 2.
    QCOMPARE(d.m->count(QStringLiteral("custody")), 2);
    // A type missing from the reply's counts gives 0.
    QCOMPARE(d.m->count(QStringLiteral("visitor")), 0);
    const QList<std::pair<QString, QString>> titles{{"mine", "بانتظار قرارك"}, {"pending", "كل المعلّقة"}, {"done", "المنتهية"}, {"all", "كل الطلبات"}};
    for (const auto &[status, title] : titles) {
        // The title follows the chosen status at once and does not wait for the load that the
        // change starts.
        d.m->setStatus(status);
        QCOMPARE(d.m->listTitle(), title);
    }
    // Lets the loads started by the loop finish before the desk is torn down.
    QVERIFY(d.settled());
}

// Each row changes little from a request that would be for the user, so a false result points to
// one condition. The baseline is a pending request, not assigned from the desk, of another
// employee, waiting for a role whose right the user holds.
void TestRequestsDesk::isForMe_data()
{
    QTest::addColumn<J>("user");
    QTest::addColumn<J>("request");
    QTest::addColumn<bool>("forMe");
    const QStringList finance{QStringLiteral("advances.manage")};
    const QStringList manager{QStringLiteral("requests.approve")};
    // item("1") belongs to employee "e-1", the same id as this user. Holding all the listed rights
    // does not let a person decide their own request.
    QTest::newRow("own request, every right") << person(everything, J("e-1")) << item("1", "x") << false;
    // Two empty ids give false as well, although the rights, status and waiting role would
    // otherwise allow the decision.
    QTest::newRow("both ids empty") << person(everything, J("")) << item("1", "x", {{"employeeId", J("")}}) << false;
    QTest::newRow("manager") << person(manager) << item("1", "x") << true;
    QTest::newRow("manager lacks right") << person(finance) << item("1", "x") << false;
    // A named assigner marks a request that came from the desk itself, which nobody there decides.
    // The next row shows that a null counts as no assigner.
    QTest::newRow("assigned from the desk") << person(everything) << item("1", "x", {{"assignedBy", J("كريم")}}) << false;
    QTest::newRow("assignedBy null") << person(everything) << item("1", "x", {{"assignedBy", J()}}) << true;
    // Finance decisions belong to someone with no shop. A missing shopId and a null one both count
    // as none, while "s1" two rows down rules the user out despite the right.
    QTest::newRow("finance, no shop member") << person(finance, J("me"), J(), false) << item("1", "x", {{"waitingFor", J("finance")}}) << true;
    QTest::newRow("finance, shop null") << person(finance) << item("1", "x", {{"waitingFor", J("finance")}}) << true;
    QTest::newRow("finance of a shop") << person(finance, J("me"), J("s1")) << item("1", "x", {{"waitingFor", J("finance")}}) << false;
    QTest::newRow("finance needs the right") << person(manager) << item("1", "x", {{"waitingFor", J("finance")}}) << false;
    QTest::newRow("waits for the employee") << person(everything) << item("1", "x", {{"waitingFor", J("employee")}}) << false;
    QTest::newRow("waits for nobody named") << person(everything) << item("1", "x", {{"waitingFor", J("")}}) << false;
    // The status is matched exactly: "Pending" counts, "pending" does not.
    QTest::newRow("lower-case pending") << person(everything) << item("1", "x", {{"status", J("pending")}}) << false;
    QTest::newRow("approved") << person(everything) << item("1", "x", {{"status", J("Approved")}}) << false;
}

// The desk is loaded empty on purpose: the answer comes from the request passed in and the
// signed-in user, not from the loaded list.
void TestRequestsDesk::isForMe()
{
    QFETCH(J, user);
    QFETCH(J, request);
    QFETCH(bool, forMe);
    Desk d;
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
    QVERIFY(d.open(user));
    QCOMPARE(d.m->isForMe(request), forMe);
}

void TestRequestsDesk::canConfirmReturn_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<J>("request");
    QTest::addColumn<bool>("can");
    // Both times are passed as J so that a row can give null, an empty string or a real time.
    const auto custody = [](const J &asked, const J &back) {
        return item("1", "x", {{"type", J("custody")}, {"returnRequestedAt", asked}, {"returnedAt", back}});
    };
    QTest::newRow("asked") << everything << custody(J("2026-12-17T08:00:00Z"), J()) << true;
    // requests.approve is enough by itself, and an empty returnedAt counts as not yet returned.
    QTest::newRow("approver only") << QStringList{"requests.approve"} << custody(J("2026-12-17T08:00:00Z"), J("")) << true;
    QTest::newRow("not asked") << everything << custody(J(), J()) << false;
    // An empty string counts as no return asked for, just like null.
    QTest::newRow("asked empty") << everything << custody(J(""), J()) << false;
    QTest::newRow("already back") << everything << custody(J("2026-12-17T08:00:00Z"), J("2026-12-17T09:00:00Z")) << false;
    QTest::newRow("no right") << QStringList{"employees.view"} << custody(J("2026-12-17T08:00:00Z"), J()) << false;
    // item() makes this a leave, so a return time alone is not enough; the type has to be custody.
    QTest::newRow("not custody") << everything << item("1", "x", {{"returnRequestedAt", J("2026-12-17T08:00:00Z")}}) << false;
}

// As with isForMe, the request is not in the loaded desk, so its own fields decide.
void TestRequestsDesk::canConfirmReturn()
{
    QFETCH(QStringList, rights);
    QFETCH(J, request);
    QFETCH(bool, can);
    Desk d;
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
    QVERIFY(d.open(person(rights)));
    QCOMPARE(d.m->canConfirmReturn(request), can);
}

// The reason is checked before anything is sent. The error is therefore there right after
// decide(), with no waiting, and the reject box stays open for the user to fill in.
void TestRequestsDesk::rejectNeedsAReason()
{
    Desk d;
    const J r = item("1", "نسيمة");
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({r})));
    QVERIFY(d.open());
    d.m->setRejecting(true);
    // Spaces and a tab trim to nothing, so this counts as no reason.
    d.m->setRejectReason(QStringLiteral(" \t "));
    d.m->decide(r, false);
    QCOMPARE(d.m->errorText(), QStringLiteral("اكتب سبب الرفض."));
    QVERIFY(d.m->rejecting());
    QVERIFY(!d.m->isBusy());
    QCOMPARE(d.server().count("POST", "api/approvals/request/1/reject"), 0);
}

void TestRequestsDesk::decisions_data()
{
    QTest::addColumn<bool>("approve");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    // The test types a reason in both rows; an approval must still send a null note.
    QTest::newRow("approve") << true << QByteArray(R"({"note":null})") << "اعتُمد طلب إجازة لـنسيمة بوعلام";
    // In the raw string \t is a backslash and a t, the JSON escape for the tab typed in the middle
    // of the reason. That inner tab is kept, while the spaces and the tab at the ends are trimmed.
    QTest::newRow("reject") << false << QByteArray(R"({"note":"ضغط\tالعمل"})") << "رُفض طلب إجازة لـنسيمة بوعلام";
}

void TestRequestsDesk::decisions()
{
    QFETCH(bool, approve);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);
    Desk d;
    // The slash in the id must be escaped, or it would split the path into one more segment. The
    // server matches the route in decoded form, so the escape can be seen only in the raw target.
    const J r = item("r/1", "نسيمة بوعلام");
    // The reload after the decision gets the empty desk, which shows that the list was really
    // fetched again.
    d.server().on("GET", "api/requests/desk", QList<Reply>{Reply::json(deskReply({r})), Reply::json(deskReply({}))});
    const QString path = QStringLiteral("api/approvals/request/r/1/") + (approve ? "approve" : "reject");
    // The delay keeps the first decision in flight while the second press is made.
    d.server().on("POST", path, Reply::json(r).delayed(100));
    QVERIFY(d.open());
    // A baseline, because the badge may already have been fetched by now; the end of the test
    // looks for a rise, not for a fixed number.
    const int badges = d.server().count("GET", "api/customers/review/count");
    d.m->setRejecting(true);
    d.m->setRejectReason(QStringLiteral("  ضغط\tالعمل \t"));
    d.m->decide(r, approve);
    // A second press while the first is on its way sends nothing.
    d.m->decide(r, approve);
    QVERIFY(d.settled());
    QVERIFY2(!d.m->hasError(), qPrintable(d.m->errorText()));
    const auto posts = d.server().requests("POST", path);
    QCOMPARE(posts.size(), 1);
    QByteArray target = "/" + path.toUtf8();
    // replace() changes target in place and returns it, giving "/api/approvals/request/r%2F1/"
    // followed by the action.
    QCOMPARE(posts[0].rawTarget, target.replace("r/1", "r%2F1"));
    QCOMPARE(posts[0].body, body);
    QCOMPARE(bare(d.m->toastText()), toast);
    QVERIFY(!d.m->rejecting());
    QVERIFY(d.m->rejectReason().isEmpty());
    // Reloaded within the decision, then the review badge.
    QVERIFY(d.m->items().isEmpty());
    // The badge request is waited for separately, since the model may already be idle before it
    // arrives.
    QVERIFY(QTest::qWaitFor([&] { return d.server().count("GET", "api/customers/review/count") > badges; }, 3000));
}

// The approval reached the server but its reply was lost; the repeated press is refused as no
// longer pending: the request read back moved on to the finance, so the page says it was made.
void TestRequestsDesk::decisionRefusedWhenAlreadyMade()
{
    Desk d;
    const J r = item("1", "نسيمة");
    const J moved = item("1", "نسيمة", {{"waitingFor", J("finance")}});
    // Tells the two reads apart by their query. A desk load carries a status and gets the old
    // record; the read-back after a refusal carries none and gets the one that has moved on.
    d.server().on("GET", "api/requests/desk", [&](const fake::Request &q) {
        return Reply::json(deskReply({q.query.queryItemValue(QStringLiteral("status")).isEmpty() ? moved : r}));
    });
    // The 409 alone would be an error. The record moving from the shop manager to finance is what
    // turns it into a success below.
    d.server().on("POST", "api/approvals/request/1/approve", Reply::json(obj({{"message", J("لم يعد بانتظار القرار.")}}), 409));
    QVERIFY(d.open());
    d.m->decide(r, true);
    QVERIFY(d.settled());
    QVERIFY2(!d.m->hasError(), qPrintable(d.m->errorText()));
    QCOMPARE(bare(d.m->toastText()), QStringLiteral("اعتُمد طلب إجازة لـنسيمة"));

    // A refusal whose read-back shows nothing done stands.
    d.server().on("POST", "api/approvals/request/1/reject", Reply::json(obj({{"message", J("مرفوض.")}}), 422));
    // Needed to pass the check for an empty reason, so that the rejection reaches the server. The
    // read-back still gives a pending request, which is no sign of a rejection, so the 422 message
    // is shown.
    d.m->setRejectReason(QStringLiteral("سبب"));
    d.m->decide(r, false);
    QVERIFY(d.settled());
    QCOMPARE(d.m->errorText(), QStringLiteral("مرفوض."));
    // The refusal stands alone: the approval's toast before it is gone.
    QCOMPARE(d.m->toastText(), QString());
    // After a refusal the typed reason is kept for another try; a successful decision empties it.
    QCOMPARE(d.m->rejectReason(), QStringLiteral("سبب"));
}

void TestRequestsDesk::confirmReturn()
{
    Desk d;
    const J r = item("c1", "هشام زروقي", {{"type", J("custody")}, {"returnRequestedAt", J("2026-12-17T08:00:00Z")}});
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({r})));
    // Slow enough for the second confirmReturn() to come while the first is still out. One POST
    // must result.
    d.server().on("POST", "api/requests/c1/return/confirm", Reply::json(r).delayed(100));
    QVERIFY(d.open());
    d.m->confirmReturn(r);
    d.m->confirmReturn(r);
    QVERIFY(d.settled());
    // The model can be idle between the confirmation and the reload, so the second desk request is
    // awaited first and its end after that.
    QTRY_COMPARE(d.server().count("GET", "api/requests/desk"), 2);
    QVERIFY(d.settled());
    const auto posts = d.server().requests("POST", "api/requests/c1/return/confirm");
    QCOMPARE(posts.size(), 1);
    // The confirmation is carried by the path alone, with no body.
    QVERIFY(posts[0].body.isEmpty());
    QCOMPARE(bare(d.m->toastText()), QStringLiteral("أُكّد استلام عهدة هشام زروقي"));
}

void TestRequestsDesk::assignmentSheet()
{
    Desk d;
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
    d.server().on("GET", "api/employees",
                  Reply::json(J(J::Array{obj({{"id", J("e1")}, {"fullName", J("ياسين")}}), obj({{"id", J("e2")}, {"fullName", J("أمين")}})})));
    QVERIFY(d.open());
    const QDateTime due = d.m->assignDue();
    // The default deadline is 24 hours after the pinned clock: 09:30 on 18 December.
    QCOMPARE(due, Clock::now().addSecs(86'400));
    d.m->openAssign();
    QVERIFY(d.m->assigning());
    QVERIFY(QTest::qWaitFor([&] { return d.m->employees().size() == 2; }, 3000));
    // With no earlier choice, the first employee in the reply is preselected.
    QCOMPARE(d.m->assignEmployee(), QStringLiteral("e1"));
    // The sheet closed and opened again: no new fetch; the employee and deadline kept, the
    // texts and the deadline switch emptied.
    d.m->setAssignEmployee(QStringLiteral("e2"));
    d.m->setAssignTitle(QStringLiteral("جرد"));
    d.m->setAssignNote(QStringLiteral("ملاحظة"));
    d.m->setAssignHasDue(true);
    // Two days past the default, so a deadline reset on reopening would show up as a difference.
    const QDateTime later = due.addDays(2);
    d.m->setAssignDue(later);
    d.m->setAssigning(false);
    d.m->openAssign();
    // Time for a second employee request to appear, if one were sent.
    QTest::qWait(50);
    QCOMPARE(d.server().count("GET", "api/employees"), 1);
    QCOMPARE(d.m->assignEmployee(), QStringLiteral("e2"));
    QCOMPARE(d.m->assignDue(), later);
    QVERIFY(d.m->assignTitle().isEmpty());
    QVERIFY(d.m->assignNote().isEmpty());
    QVERIFY(!d.m->assignHasDue());
    // True although the title was just emptied, so it does not depend on the form's content. A
    // missing title is reported by sendAssign().
    QVERIFY(d.m->canAssign());
}

void TestRequestsDesk::assignmentBodies_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("hasDue");
    QTest::addColumn<QByteArray>("body");
    // An empty note is sent as null. The deadline is null because its switch is off, even though
    // assignDue() holds a default.
    QTest::newRow("no note, no deadline") << "" << false << QByteArray(R"({"employeeId":"e1","title":"جرد الرف","note":null,"dueAt":null})");
    // Unlike the title, the note is not trimmed, so two spaces are sent as two spaces. The
    // deadline is the untouched default: 09:30 local on 17 December plus 24 hours is 08:30 UTC on
    // the 18th.
    QTest::newRow("spaces as typed, deadline in UTC")
        << "  " << true << QByteArray(R"({"employeeId":"e1","title":"جرد الرف","note":"  ","dueAt":"2026-12-18T08:30:00Z"})");
}

void TestRequestsDesk::assignmentBodies()
{
    QFETCH(QString, note);
    QFETCH(bool, hasDue);
    QFETCH(QByteArray, body);
    Desk d;
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
    // No full name here, so the name in the toast must come from the reply to the assignment.
    d.server().on("GET", "api/employees", Reply::json(J(J::Array{obj({{"id", J("e1")}})})));
    d.server().on("POST", "api/requests/assign",
                  Reply::json(obj({{"id", J("n1")}, {"employeeName", J("ياسين مراد")}}), 201).delayed(100));
    QVERIFY(d.open());
    d.m->openAssign();
    // An employee has to be chosen before sending, and the choice is made when the list arrives.
    QVERIFY(QTest::qWaitFor([&] { return !d.m->assignEmployee().isEmpty(); }, 3000));
    // The title is trimmed at both ends, while the space between its two words stays.
    d.m->setAssignTitle(QStringLiteral(" \tجرد الرف "));
    d.m->setAssignNote(note);
    d.m->setAssignHasDue(hasDue);
    d.m->sendAssign();
    // The sheet has its own sending flag, set at once, so the second sendAssign() below is dropped
    // while the first is in flight.
    QVERIFY(d.m->sending());
    d.m->sendAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->sending(); }, 3000));
    const auto posts = d.server().requests("POST", "api/requests/assign");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts[0].body, body);
    // The key lets a repeat be recognised as the same assignment, which the lost-reply test relies
    // on.
    QVERIFY(!posts[0].header("Idempotency-Key").isEmpty());
    QVERIFY(!d.m->assigning());
    QCOMPARE(bare(d.m->toastText()), QStringLiteral("أُرسل التكليف إلى ياسين مراد، ويصله على هاتفه"));
    // The first desk request came from opening, the second from the reload after a successful
    // assignment.
    QVERIFY(QTest::qWaitFor([&] { return d.server().count("GET", "api/requests/desk") == 2; }, 3000));
    QVERIFY(d.settled());
}

void TestRequestsDesk::assignmentErrors()
{
    Desk d;
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
    // The first fetch fails and the second succeeds, so the page must ask again when the sheet is
    // reopened.
    d.server().on("GET", "api/employees", QList<Reply>{Reply::json(obj({{"message", J("x")}}), 500), Reply::json(J(J::Array{obj({{"id", J("e1")}})}))});
    d.server().on("POST", "api/requests/assign",
                  QList<Reply>{Reply::json(obj({{"message", J("الموظف موقوف.")}}), 422), Reply::json(obj({{"ok", J(true)}}))});
    QVERIFY(d.open());
    // The employee list failed: nobody to choose.
    d.m->openAssign();
    QVERIFY(QTest::qWaitFor([&] { return d.server().count("GET", "api/employees") == 1; }, 3000));
    // The count rises when the request arrives; this wait lets the failed reply reach the model
    // too.
    QTest::qWait(50);
    // With a title present, the missing employee is the one thing wrong.
    d.m->setAssignTitle(QStringLiteral("جرد"));
    d.m->sendAssign();
    QCOMPARE(d.m->assignErrorText(), QStringLiteral("اختر الموظف."));
    // Opened again after an empty list: fetched again.
    d.m->openAssign();
    // Opening the sheet clears the last error at once, before the employees arrive.
    QVERIFY(d.m->assignErrorText().isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return d.m->assignEmployee() == QLatin1String("e1"); }, 3000));
    // Trims to nothing, so it is refused on the page; the zero count below covers this and the
    // missing employee.
    d.m->setAssignTitle(QStringLiteral(" \t "));
    d.m->sendAssign();
    QCOMPARE(d.m->assignErrorText(), QStringLiteral("اكتب ما المطلوب."));
    QCOMPARE(d.server().count("POST", "api/requests/assign"), 0);
    // The server's refusal in the sheet, which stays open with its input.
    d.m->setAssignTitle(QStringLiteral("جرد"));
    d.m->sendAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->sending(); }, 3000));
    QCOMPARE(d.m->assignErrorText(), QStringLiteral("الموظف موقوف."));
    QVERIFY(d.m->assigning());
    QCOMPARE(d.m->assignTitle(), QStringLiteral("جرد"));
    // A reply that is not the record is no success.
    d.m->sendAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->sending(); }, 3000));
    QVERIFY(d.m->assigning());
    QVERIFY(!d.m->assignErrorText().isEmpty());
    QVERIFY(d.m->toastText().isEmpty());
}

void TestRequestsDesk::correctedAfterALostReplyIsOneAssignment_data()
{
    // A test column needs a type known to the meta-type system, which the declaration at the top
    // provides for this one.
    QTest::addColumn<fake::Fault>("fault");
    QTest::addColumn<bool>("stored");
    // The flag says whether the server kept the record before the connection failed. The page sees
    // a lost reply either way and cannot tell the cases apart until it sends again.
    QTest::newRow("cut after it was stored") << fake::Fault::Cut << true;
    QTest::newRow("closed after it was stored") << fake::Fault::Closed << true;
    QTest::newRow("closed before it was stored") << fake::Fault::Closed << false;
}

// The reply to an assignment is lost; the user corrects the title and sends again. The second
// try repeats the first one's key, so the server holds one assignment: the first, when it was
// stored (and the sheet says so), else the corrected one.
void TestRequestsDesk::correctedAfterALostReplyIsOneAssignment()
{
    QFETCH(fake::Fault, fault);
    QFETCH(bool, stored);
    Desk d;
    // Makes the server treat a repeated key as the same write: it answers with the first stored
    // result and does not make a second record.
    d.server().honourIdempotencyKeys();
    d.server().on("GET", "api/requests/desk", Reply::json(deskReply({})));
    d.server().on("GET", "api/employees", Reply::json(J(J::Array{obj({{"id", J("e1")}}), obj({{"id", J("e2")}})})));
    // Echoes what was sent, so the record that comes back shows which version was kept. In the
    // stored rows the second try gets the first title and employee e1, not the corrected ones, and
    // the page can notice the difference.
    d.server().on("POST", "api/requests/assign", [](const fake::Request &r) {
        const J sent = J::parse(r.body).value_or(J());
        // The record made, as the server keeps it.
        return Reply::json(obj({{"id", J("n1")}, {"employeeId", sent["employeeId"]}, {"employeeName", J("ياسين مراد")},
                                {"title", sent["title"]}, {"note", sent["note"]}, {"dueAt", sent["dueAt"]}}),
                           201);
    });
    QVERIFY(d.open());
    d.m->openAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->assignEmployee().isEmpty(); }, 3000));
    d.m->setAssignTitle(QStringLiteral("جرد الرف"));
    // Must be set before sending. It affects the next assignment request, so the second try gets
    // through.
    d.server().failNext("POST", "api/requests/assign", fault, stored);
    d.m->sendAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->sending(); }, 5000));
    // No reply means the outcome is unknown, so the sheet shows that text and stays open and does
    // not claim a failure.
    QCOMPARE(d.m->assignErrorText(), Write::unknownText({QStringLiteral("التكليف"), false}));
    QVERIFY(d.m->assigning());

    // Both the title and the employee change, so the body differs from the first try; the key must
    // stay the same regardless.
    d.m->setAssignTitle(QStringLiteral("جرد الرف الثاني"));
    d.m->setAssignEmployee(QStringLiteral("e2"));
    d.m->sendAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->sending(); }, 5000));
    const auto posts = d.server().requests("POST", "api/requests/assign");
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
    // Two requests arrived, but one record was made.
    QCOMPARE(d.server().made("POST", "api/requests/assign"), 1);
    if (stored) {
        // The sheet stays open because the correction was not saved, and a success toast would
        // suggest that it was.
        QVERIFY(d.m->assigning());
        QCOMPARE(bare(d.m->assignErrorText()),
                 QStringLiteral("حُفظ التكليف إلى ياسين مراد كما أُرسل أول مرة، قبل التعديل؛ لم يُرسل التعديل. وإرسال النموذج من جديد يُنشئ سجلاً آخر."));
        QVERIFY(d.m->toastText().isEmpty());
    } else {
        // Nothing had been stored, so the second try made the corrected record and ends like an
        // ordinary success.
        QVERIFY(!d.m->assigning());
        QVERIFY(d.m->assignErrorText().isEmpty());
        QCOMPARE(bare(d.m->toastText()), QStringLiteral("أُرسل التكليف إلى ياسين مراد، ويصله على هاتفه"));
    }
    QVERIFY(d.settled());

    // The outcome known, the next assignment is a new one.
    d.m->openAssign();
    // Opening emptied the title, so a new one is needed; the employee chosen earlier is kept.
    d.m->setAssignTitle(QStringLiteral("تنظيف الواجهة"));
    d.m->sendAssign();
    QVERIFY(QTest::qWaitFor([&] { return !d.m->sending(); }, 5000));
    QCOMPARE(d.server().made("POST", "api/requests/assign"), 2);
    // Index 2 is the third request. A reused key here would return the earlier record and no
    // second one would be made.
    QVERIFY(d.server().requests("POST", "api/requests/assign")[2].header("Idempotency-Key") != posts[0].header("Idempotency-Key"));
}

void TestRequestsDesk::staleDeskDropped()
{
    Desk d;
    // Served in order: opening, the pending tab (600 ms late), the finished tab, then a failure.
    d.server().on("GET", "api/requests/desk",
                  QList<Reply>{Reply::json(deskReply({item("1", "first")})), Reply::json(deskReply({item("2", "old")})).delayed(600),
                               Reply::json(deskReply({item("3", "new")})), Reply::json(obj({{"message", J("تعذّر")}}), 500)});
    QVERIFY(d.open());
    // The all-pending tab's reply comes late, after the finished tab's.
    d.m->setStatus(QStringLiteral("pending"));
    // The pending request must reach the server before the tab changes, or the finished tab could
    // take the delayed reply.
    QVERIFY(QTest::qWaitFor([&] { return d.server().count("GET", "api/requests/desk") == 2; }, 3000));
    d.m->setStatus(QStringLiteral("done"));
    QVERIFY(d.settled());
    // Longer than the 600 ms delay, so the old reply has arrived and had its chance to replace the
    // newer one.
    QTest::qWait(800);
    QCOMPARE(d.m->items().first()["employeeName"].str(), QStringLiteral("new"));
    // The newest load for another tab fails: the old tab's requests go with it.
    d.m->setStatus(QStringLiteral("mine"));
    // The failed load also ends the busy state, and its error is then shown over an empty list.
    QVERIFY(d.settled());
    QVERIFY(d.m->hasError());
    QVERIFY(d.m->items().isEmpty());
    QVERIFY(!d.m->selected());
}

// The rows fix the labels, their order and which lines are left out. A missing value can give an
// empty text, a dash, a default or no line at all, depending on the field.
void TestRequestsDesk::facts_data()
{
    QTest::addColumn<J>("request");
    QTest::addColumn<QStringList>("shown");   // "label=value", "*" before a large value
    // Builds the JSON array of custody items from plain strings.
    const auto items = [](std::initializer_list<const char *> list) {
        J::Array out;
        for (const char *i : list)
            out.append(J(i));
        return J(out);
    };
    QTest::newRow("advance") << obj({{"type", J("advance")}, {"amount", J(60000)}})
                             << QStringList{"المبلغ المطلوب=*60,000.00 DA", "السبب="};
    // A missing amount is shown as zero here, while custody without an amount shows a dash.
    QTest::newRow("advance, no amount") << obj({{"type", J("advance")}, {"reason", J("دراسة")}})
                                        << QStringList{"المبلغ المطلوب=*0.00 DA", "السبب=دراسة"};
    QTest::newRow("custody bare") << obj({{"type", J("custody")}}) << QStringList{"ما يستلمه=", "القيمة=—"};
    // An amount sent as text is still formatted as money, and the items are joined with the Arabic
    // comma. The return line appears once a return was asked for.
    QTest::newRow("custody asked back")
        << obj({{"type", J("custody")}, {"custodyItems", items({"حاسوب", "Scanner"})}, {"amount", J("85000")},
                {"returnRequestedAt", J("2026-12-16T10:00:00Z")}})
        << QStringList{"ما يستلمه=حاسوب، Scanner", "القيمة=85,000.00 DA", "الإرجاع=طلب إرجاع بانتظار تأكيدك"};
    // With both times present, the actual return wins over the request for it.
    QTest::newRow("custody returned")
        << obj({{"type", J("custody")}, {"returnRequestedAt", J("2026-12-16T10:00:00Z")}, {"returnedAt", J("2026-12-17T08:00:00Z")}})
        << QStringList{"ما يستلمه=", "القيمة=—", "الإرجاع=أُرجعت 17/12"};
    QTest::newRow("leave of three days") << obj({{"type", J("leave")}, {"kind", J("annual")}, {"days", J("3")}, {"date", J("2025-03-07")},
                                                 {"endDate", J("2025-03-09")}, {"reason", J("سفر")}})
                                         << QStringList{"النوع=سنوية", "المدة=3 يوم", "من=07/03/2025", "إلى=09/03/2025", "السبب=سفر"};
    // Zero days stays zero, while the row below shows one day when the number is missing. Without
    // an end date the start date is used for both ends, an unknown kind becomes a dash, and a
    // missing reason gives no line.
    QTest::newRow("leave, zero days, odd kind") << obj({{"type", J("leave")}, {"kind", J("paid")}, {"days", J(0)}, {"date", J("2025-03-07")}})
                                                << QStringList{"النوع=—", "المدة=0 يوم", "من=07/03/2025", "إلى=07/03/2025"};
    QTest::newRow("leave bare") << obj({{"type", J("leave")}}) << QStringList{"النوع=—", "المدة=1 يوم", "من=—", "إلى=—"};
    // Both times are missing, so just the separator between them is left.
    QTest::newRow("exit bare") << obj({{"type", J("exit")}}) << QStringList{"اليوم=—", "الوقت= – ", "السبب="};
    QTest::newRow("mission") << obj({{"type", J("mission")}, {"reason", J("شحنة")}, {"date", J("2025-03-07")}, {"time", J("14:00")}, {"note", J("ثلاجات")}})
                             << QStringList{"المكان=شحنة", "الموعد=07/03/2025 · 14:00", "ملاحظة=ثلاجات"};
    // Done wins over accepted, and their values need not be readable times: being present is
    // enough. The deadline is shown in local time, 08:30 UTC as 09:30.
    QTest::newRow("assignment done") << obj({{"type", J("assignment")}, {"title", J("جرد")}, {"dueAt", J("2026-12-18T08:30:00Z")},
                                             {"note", J("الرف")}, {"acceptedAt", J("x")}, {"doneAt", J("y")}})
                                     << QStringList{"المطلوب=جرد", "الموعد النهائي=18/12 09:30", "تفاصيل=الرف", "الحالة=أُنجز"};
    QTest::newRow("assignment accepted") << obj({{"type", J("assignment")}, {"acceptedAt", J("x")}})
                                         << QStringList{"المطلوب=", "الموعد النهائي=—", "الحالة=قبِله الموظف"};
    QTest::newRow("assignment new") << obj({{"type", J("assignment")}}) << QStringList{"المطلوب=", "الموعد النهائي=—", "الحالة=لم يقبله بعد"};
    QTest::newRow("manual out") << obj({{"type", J("manual_attendance")}, {"kind", J("out")}, {"date", J("2025-03-07")}, {"time", J("17:05")}})
                                << QStringList{"النوع=خروج", "اليوم والوقت=07/03/2025 · 17:05", "السبب="};
    // Without a leaving time the visitor counts as still inside; 08:15 UTC is shown as 09:15.
    QTest::newRow("visitor inside") << obj({{"type", J("visitor")}, {"visitorName", J("Karim")}, {"createdAt", J("2026-12-17T08:15:00Z")}})
                                    << QStringList{"الزائر=Karim", "الهاتف=—", "الجهة=—", "سبب الزيارة=—", "الدخول والخروج=09:15 – لم يخرج بعد"};
    // A leaving time that cannot be read is a dash and not "still inside", because a value was
    // given.
    QTest::newRow("visitor out unreadable") << obj({{"type", J("visitor")}, {"visitorPhone", J("0550123456")}, {"visitorOutAt", J("later")}})
                                            << QStringList{"الزائر=", "الهاتف=0550123456", "الجهة=—", "سبب الزيارة=—", "الدخول والخروج=— – —"};
    // Types are matched by case, so "Leave" is handled as an unknown type. Its heading falls back
    // to the reason when there is no title; in the next row a title is present and the reason is
    // not shown.
    QTest::newRow("capital type") << obj({{"type", J("Leave")}, {"reason", J("سبب")}, {"note", J("ن")}}) << QStringList{"العنوان=سبب", "التفاصيل=ن"};
    QTest::newRow("other") << obj({{"type", J("other")}, {"title", J("دوام")}, {"reason", J("سبب")}}) << QStringList{"العنوان=دوام"};
}

void TestRequestsDesk::facts()
{
    QFETCH(J, request);
    QFETCH(QStringList, shown);
    QStringList got;
    // Large values get their star here, so size, label, text and order are compared in one list.
    for (const RequestDetail::Fact &f : RequestDetail::facts(request))
        got << f.label + u'=' + (f.large ? QStringLiteral("*") : QString()) + Bidi::bare(f.value);
    QCOMPARE(got, shown);
}

void TestRequestsDesk::plan()
{
    // Collects the month names, which show both the starting month and any month skipped.
    const auto months = [](const RequestDetail::Plan &p) {
        QStringList out;
        for (const auto &c : p.cells)
            out << c.month;
        return out;
    };
    // From the month after today; the 31st lands on the shorter month's last day, no month skipped.
    const J three = obj({{"type", J("advance")}, {"amount", J(30000)}, {"months", J(3)}});
    // One month after 31 January would be 31 February, so it becomes the 28th; March and April
    // follow.
    RequestDetail::Plan p = RequestDetail::plan(three, QDate(2026, 1, 31));
    QCOMPARE(months(p), (QStringList{"فيفري", "مارس", "أفريل"}));
    // 30,000 over three months is 10,000 each.
    QCOMPARE(Bidi::bare(p.cells[0].amount), QStringLiteral("10,000.00 DA"));
    QCOMPARE(p.beyond, 0);
    // Ten months: six cells and four beyond; the monthly deduction wins over the division.
    const J ten = obj({{"type", J("advance")}, {"amount", J(60000)}, {"months", J("10")}, {"monthlyDeduction", J("2500")}});
    // Starts in December and runs over the new year to May. The months and the deduction are given
    // as text and still read as numbers.
    p = RequestDetail::plan(ten, QDate(2026, 11, 30));
    QCOMPARE(months(p), (QStringList{"ديسمبر", "جانفي", "فيفري", "مارس", "أفريل", "ماي"}));
    // Dividing 60,000 by ten would give 6,000; the stated 2,500 is used instead.
    QCOMPARE(Bidi::bare(p.cells[5].amount), QStringLiteral("2,500.00 DA"));
    QCOMPARE(p.beyond, 4);
    // No months, or not an advance: no plan.
    QVERIFY(RequestDetail::plan(obj({{"type", J("advance")}, {"amount", J(100)}, {"months", J(0)}}), QDate(2026, 1, 1)).cells.isEmpty());
    // Missing months are treated like zero months, so nothing is divided.
    QVERIFY(RequestDetail::plan(obj({{"type", J("advance")}, {"amount", J(100)}}), QDate(2026, 1, 1)).cells.isEmpty());
    QVERIFY(RequestDetail::plan(obj({{"type", J("custody")}, {"months", J(3)}}), QDate(2026, 1, 1)).cells.isEmpty());
}

// The generated meta-object code is included below because the Q_OBJECT class is defined in this
// .cpp; it has to follow the class.
QTEST_MAIN(TestRequestsDesk)
#include "tst_requests_desk.moc"
