// The order approvals page: the list by status, decisions and the life of a discount choice,
// stale replies, the statement file, and the texts of a card.
#include "../app/Harness.h"
#include "Bidi.h"
#include "Fmt.h"
#include "OrdersModel.h"
#include "PrivateFiles.h"
#include "ReadingOrder.h"
#include "SaleModel.h"

#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

namespace {

// Turns a braced list of name and value pairs into a JSON object, so that rows can be written
// inline and nested. An empty list gives an object with no members, which the referral table uses
// as a row where everything is missing.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// Makes the smallest row the tests need. The discount defaults to 0, which counts as no discount:
// p1 is made with 500 and must have a choice before approval, p2 is made without and can be
// approved at once.
J order(const QString &id, const QString &status, double proposed = 0)
{
    return obj({{"id", J(id)}, {"status", J(status)}, {"proposedDiscount", J(proposed)}, {"customerAccountId", J("c/1")}});
}

// A server that lists the orders of a status; status "Pending" answers after `slowMs`.
struct Orders
{
    // Declared before the model pointer, so on destruction that pointer is released first, while
    // the session and its server still exist.
    Signed s;
    std::shared_ptr<OrdersModel> m;

    // Signs in, sets up the list route, creates the model and waits for its first load. The route
    // has to be in place before the model is made, because the model starts loading on creation.
    // The result is false when signing in fails or the model is still busy after 5 seconds, so
    // callers wrap it in QVERIFY.
    bool open(const QStringList &permissions = {"orders.approve"}, int slowMs = 0)
    {
        if (!s.start(user(permissions)))
            return false;
        // The delay is captured by value because the handler goes on answering after open() has
        // returned.
        s.server.on("GET", "api/orders", [slowMs](const fake::Request &r) {
            const QString status = r.query.queryItemValue("status");
            J::Array rows;
            // Two separate tests rather than an else, so that an empty status passes both.
            // "Pending" gives p1 and p2, "Draft" gives d1, an empty status gives all three, and
            // another status such as "Approved" gives an empty array.
            if (status == QLatin1String("Pending") || status.isEmpty())
                rows << order("p1", "Pending", 500) << order("p2", "Pending");
            if (status == QLatin1String("Draft") || status.isEmpty())
                rows << order("d1", "Draft");
            const auto reply = fake::Reply::json(J(rows));
            return status == QLatin1String("Pending") ? reply.delayed(slowMs) : reply;
        });
        m = PageModel::make<OrdersModel>(s.shell());
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    // The list requests so far, the one made by open() included. Tests therefore note the size
    // before an action and compare against it, rather than count from zero.
    QList<fake::Request> lists() const { return s.server.requests("GET", "api/orders"); }
    // Ids in the order the model holds them. Waiting on these shows that a particular list has
    // arrived, which the busy flag alone can't tell.
    QStringList ids() const
    {
        QStringList out;
        for (const J &o : m->orders())
            out << o.id();
        return out;
    }
};

} // namespace

// Qt Test runs each slot as a test of its own, and a slot ending in _data fills the table for its
// namesake, which then runs once per row. The tests that declare an Orders drive a live model
// against the fake server and share no session with each other. The others pass hand-made rows to
// static functions of OrdersModel and need neither server nor event loop.
class TestOrders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void busyFromCreationAndTheFilter();
    void replyNotAListEmptiesWithoutError();
    void decisionBodiesAndTheDiscountChoice();
    void refusedDecisionKeepsTheChoice();
    void choicesSurviveTabsAndReturn();
    void newestListWins_data();
    void newestListWins();
    void doubleClickDecidesOnce();
    void statementOpensTheFirstFile();
    void statementFailure();
    void amountAndPlan_data();
    void amountAndPlan();
    void referral_data();
    void referral();
    void statement_data();
    void statement();
    void otherTexts();
    void card();
    void cardsAreMadeOncePerList();
    void approvalNeedsItsPermission();
};

// Sets the session up by hand instead of calling open(), which returns only after the first load
// and would miss the state this test looks at.
void TestOrders::busyFromCreationAndTheFilter()
{
    Orders o;
    QVERIFY(o.s.start(user({"orders.approve"})));
    // The delay holds the first reply back while the two checks after creation run.
    o.s.server.on("GET", "api/orders", fake::Reply::json(J(J::Array{})).delayed(150));
    o.m = PageModel::make<OrdersModel>(o.s.shell());
    QVERIFY(o.m->isBusy());
    QVERIFY(!o.m->isEmpty());                       // nothing announced while the first load runs
    QTRY_VERIFY(o.m->isEmpty());
    QCOMPARE(o.lists().first().rawTarget, QByteArray("/api/orders?status=Pending"));
    // Choosing the filter already in force must send nothing. The first load and "All" make two
    // requests; a reload here would make three, which the count repeated after the model is idle
    // would catch.
    o.m->setFilter("Pending");                      // the tab already shown
    o.m->setFilter("All");
    QTRY_COMPARE(o.lists().size(), 2);
    // "All" goes out as a status with an empty value, not as the word itself.
    QCOMPARE(o.lists().last().rawTarget, QByteArray("/api/orders?status="));
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(o.lists().size(), 2);
}

void TestOrders::replyNotAListEmptiesWithoutError()
{
    Orders o;
    QVERIFY(o.open());
    QCOMPARE(o.m->orders().size(), 2);
    // Registering the route again replaces the handler from open(). The new reply is a successful
    // one, but it wraps its rows in an object where the model expects a bare array. The two orders
    // already listed must go, and no error may appear.
    o.s.server.on("GET", "api/orders", fake::Reply::json(obj({{"items", J(J::Array{})}})));
    o.m->setFilter("Draft");
    QTRY_VERIFY(o.m->isEmpty());
    QVERIFY(!o.m->hasError());
}

void TestOrders::decisionBodiesAndTheDiscountChoice()
{
    Orders o;
    QVERIFY(o.open());
    o.s.server.on("POST", "api/orders/p1/approve", fake::Reply::json(J(J::Object{})));
    o.s.server.on("POST", "api/orders/p1/reject", fake::Reply::json(J(J::Object{})));
    o.s.server.on("POST", "api/orders/p2/approve", fake::Reply::json(J(J::Object{})));
    // Copies of the rows, used after the list has been reloaded several times. The choice is found
    // again through such a copy, so it can't depend on the row still being the one in the list.
    const J p1 = o.m->orders().at(0);
    const J p2 = o.m->orders().at(1);

    // A proposed discount needs a choice first: nothing goes out, the page says why.
    o.m->decide(p1, true);
    QCOMPARE(o.m->errorText(), OrdersModel::needsChoiceText());
    QVERIFY(!o.m->isBusy());
    QCOMPARE(o.s.server.count("POST", "api/orders/p1/approve"), 0);

    // The first of two choices for the same order. The later "accept" replaces it, as the body
    // sent further down shows with true.
    o.m->choose(p1, "reject");
    QVERIFY(!o.m->hasError());                      // a choice clears the message
    QCOMPARE(o.m->choiceOf(p1), QStringLiteral("reject"));
    o.m->choose(p1, "accept");
    // The draft list doesn't contain p1, so going there and back shows that a choice outlives the
    // absence of its order from the list.
    o.m->setFilter("Draft");
    QTRY_COMPARE(o.ids(), QStringList{"d1"});
    o.m->setFilter("Pending");
    QTRY_COMPARE(o.ids().size(), 2);
    const int loads = o.lists().size();
    o.m->decide(p1, true);
    // An accepted decision causes exactly one reload. The request is awaited first and the idle
    // state after it, so that the checks below see the reloaded list.
    QTRY_COMPARE(o.lists().size(), loads + 1);      // reloaded under the current filter
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(o.s.server.requests("POST", "api/orders/p1/approve").last().body, QByteArray(R"({"acceptDiscount":true})"));
    QCOMPARE(o.lists().last().query.queryItemValue("status"), QStringLiteral("Pending"));
    QCOMPARE(o.m->choiceOf(p1), QString());         // dropped once accepted, though the row is listed again

    // Rejecting never carries the choice; approving an order without a discount sends {}.
    o.m->choose(p1, "accept");
    o.m->decide(p1, false);
    QTRY_COMPARE(o.s.server.count("POST", "api/orders/p1/reject"), 1);
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(o.s.server.requests("POST", "api/orders/p1/reject").first().body, QByteArray("{}"));
    // p2 has a discount of 0. The choice is made on purpose, to show that it is the discount on
    // the row and not a stored choice that puts acceptDiscount in the body.
    o.m->choose(p2, "reject");
    o.m->decide(p2, true);
    QTRY_COMPARE(o.s.server.count("POST", "api/orders/p2/approve"), 1);
    QCOMPARE(o.s.server.requests("POST", "api/orders/p2/approve").first().body, QByteArray("{}"));
}

void TestOrders::refusedDecisionKeepsTheChoice()
{
    Orders o;
    QVERIFY(o.open());
    // The server refuses with a 409 and a message of its own, which the page must show word for
    // word.
    o.s.server.on("POST", "api/orders/p1/approve", fake::Reply::json(obj({{"message", J("الطلب ليس بانتظار الاعتماد.")}}), 409));
    const J p1 = o.m->orders().first();
    o.m->choose(p1, "reject");
    // Noted before the decision: an unchanged count afterwards shows that a refusal doesn't reload
    // the list, unlike an accepted decision. The choice stays as well, so the user can try again
    // without choosing anew.
    const int loads = o.lists().size();
    o.m->decide(p1, true);
    QTRY_COMPARE(o.m->errorText(), QStringLiteral("الطلب ليس بانتظار الاعتماد."));
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(o.m->choiceOf(p1), QStringLiteral("reject"));
    QCOMPARE(o.lists().size(), loads);
    QCOMPARE(o.s.server.requests("POST", "api/orders/p1/approve").first().body, QByteArray(R"({"acceptDiscount":false})"));
}

void TestOrders::choicesSurviveTabsAndReturn()
{
    Orders o;
    QVERIFY(o.open());
    ShellModel *shell = o.s.shell();
    // The model has to be the page on show before another is pushed over it, otherwise back()
    // would have nothing of this test to return to.
    shell->show(o.m, QStringLiteral("orders"));
    o.m->choose(o.m->orders().first(), "accept");
    const int loads = o.lists().size();
    shell->push(PageModel::make<PageModel>());
    shell->back();
    // Compares pointers, so the page returned to must be the very same model and not a new one
    // with equal content. The cast is there because the shell deals in the base type.
    QCOMPARE(shell->page(), std::static_pointer_cast<PageModel>(o.m));
    QVERIFY(!o.m->isBusy());
    QCOMPARE(o.lists().size(), loads);              // no reload on return
    QCOMPARE(o.m->choiceOf(o.m->orders().first()), QStringLiteral("accept"));
}

void TestOrders::newestListWins_data()
{
    QTest::addColumn<bool>("leftFails");
    QTest::newRow("a late reply") << false;
    QTest::newRow("a late failure") << true;
}

// Two quick tab changes: the slower reply of the tab left behind never replaces the newer one,
// and its failure says nothing over the newer list.
void TestOrders::newestListWins()
{
    QFETCH(bool, leftFails);
    Orders o;
    // After open() the filter is "Pending", and setting it again would send nothing. Moving to
    // "Draft" first makes the later change to "Pending" a real request.
    QVERIFY(o.open({"orders.approve"}, 0));
    o.m->setFilter("Draft");
    QTRY_COMPARE(o.ids(), QStringList{"d1"});
    // Answers "Pending" 300 ms late, as a list or as a 500, and other statuses at once with a1.
    // The replies thus arrive in the opposite order to the requests.
    o.s.server.on("GET", "api/orders", [leftFails](const fake::Request &r) {
        if (r.query.queryItemValue("status") != QLatin1String("Pending"))
            return fake::Reply::json(J(J::Array{order("a1", "Approved")}));
        const fake::Reply left = leftFails ? fake::Reply::json(J(J::Object{{"message", J("عطل")}}), 500)
                                           : fake::Reply::json(J(J::Array{order("p1", "Pending")}));
        return left.delayed(300);
    });
    o.m->setFilter("Pending");
    o.m->setFilter("Approved");
    QTRY_COMPARE(o.ids(), QStringList{"a1"});
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(o.ids(), QStringList{"a1"});
    QCOMPARE(o.m->filter(), QStringLiteral("Approved"));
    QCOMPARE(o.m->errorText(), QString());
}

void TestOrders::doubleClickDecidesOnce()
{
    Orders o;
    QVERIFY(o.open());
    // The delay keeps the first decision under way when the second call comes. The second must be
    // dropped, not queued, so the server counts one request. Rejecting p2 needs no choice.
    o.s.server.on("POST", "api/orders/p2/reject", fake::Reply::json(J(J::Object{})).delayed(100));
    const J p2 = o.m->orders().at(1);
    o.m->decide(p2, false);
    o.m->decide(p2, false);
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(o.s.server.count("POST", "api/orders/p2/reject"), 1);
}

void TestOrders::statementOpensTheFirstFile()
{
    QTemporaryDir root;
    // Declared after the temporary folder, so the pin is released before that folder is deleted.
    const PrivateFiles::Pin pin(root.path());
    QStringList opened;
    // Stands in for opening the document: the path is recorded and nothing is launched.
    SaleModel::openFile = [&opened](const QString &path) { opened << path; return true; };
    Orders o;
    QVERIFY(o.open());
    o.s.server.on("GET", "api/customers/c/1/documents/d 1/file", fake::Reply::raw("%PDF-1"));
    // Two files, of which only the first may be fetched and opened. Its ids contain a slash and a
    // space to test the address, and its extension is in capitals to test the name on disk.
    const J row = obj({{"customerAccountId", J("c/1")},
                       {"statement", J(J::Array{obj({{"id", J("d 1")}, {"fileName", J("كشف.PDF")}}),
                                                obj({{"id", J("d2")}, {"fileName", J("b.pdf")}})})}});
    o.m->openStatement(row);
    QTRY_COMPARE(opened.size(), 1);
    SaleModel::openFile = nullptr;
    const auto sent = o.s.server.log().last();
    // The raw target shows the escaping that the route above hides: "c/1" becomes c%2F1 and so
    // stays one path segment, and "d 1" becomes d%201.
    QCOMPARE(sent.rawTarget, QByteArray("/api/customers/c%2F1/documents/d%201/file"));
    // The extension comes from the file name in the row, with its capitals kept.
    QVERIFY(opened.first().endsWith(".PDF"));
    QFile file(opened.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-1"));

    // No files: nothing asked, nothing said.
    const int before = o.s.server.log().size();
    // A row without a statement member. The whole request log is compared, so a request of any
    // kind would be noticed.
    o.m->openStatement(obj({{"customerAccountId", J("c1")}}));
    QVERIFY(!o.m->isBusy());
    QCOMPARE(o.s.server.log().size(), before);
    QVERIFY(!o.m->hasError());
}

void TestOrders::statementFailure()
{
    Orders o;
    QVERIFY(o.open());
    // No route is registered for this file, so fetching it fails. The page then shows its own
    // fixed sentence.
    o.m->openStatement(obj({{"customerAccountId", J("c1")}, {"statement", J(J::Array{obj({{"id", J("gone")}})})}}));
    QTRY_COMPARE(o.m->errorText(), QStringLiteral("تعذّر فتح الملف."));
}

void TestOrders::amountAndPlan_data()
{
    QTest::addColumn<J>("row");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("plan");
    // Gives the rows the same figures, each different from the others, so the amount shown tells
    // which field was read: 90,000 is the total, 80,000 the financed sum, 75,000 the financed sum
    // after discount.
    const auto row = [](const QString &plan, int months, const QString &decision, double proposed) {
        return obj({{"plan", J(plan)}, {"months", J(months)}, {"total", J(90000)}, {"financed", J(80000)},
                    {"financedAfterDiscount", J(75000)}, {"downPayment", J(10000)}, {"monthly", J(6666.67)},
                    {"monthlyAfterDiscount", J(6250)}, {"proposedDiscount", J(proposed)}, {"discountDecision", J(decision)}});
    };
    // Paying in cash outweighs the rest of the row: the 12 months and the discount of 500 are
    // ignored and the full total is shown.
    QTest::newRow("cash") << row("Cash", 12, "", 500) << "90,000.00 DA" << "يُدفع نقداً كاملاً";
    // With 0 months there is nothing to spread, so an agreement reads like cash.
    QTest::newRow("agreement of 0 months") << row("Agreement", 0, "", 0) << "90,000.00 DA" << "يُدفع نقداً كاملاً";
    // A discount nobody has decided on is already counted in: 75,000 financed and 6,250 a month.
    // Only the decision against it, two rows down, brings back 80,000 and 6,666.67.
    QTest::newRow("undecided discount applies") << row("Ccp", 12, "", 500) << "75,000.00 DA"
                                               << "\u200E10,000.00 DA دفعة أولى · \u200E6,250.00 DA × 12";
    QTest::newRow("accepted") << row("Ccp", 12, "Accepted", 500) << "75,000.00 DA" << "\u200E10,000.00 DA دفعة أولى · \u200E6,250.00 DA × 12";
    QTest::newRow("decided against") << row("Ccp", 12, "Rejected", 500) << "80,000.00 DA"
                                     << "\u200E10,000.00 DA دفعة أولى · \u200E6,666.67 DA × 12";
    // The after-discount fields are filled in here too, but with a proposed discount of 0 they
    // must not be used.
    QTest::newRow("no discount") << row("General", 6, "", 0) << "80,000.00 DA" << "\u200E10,000.00 DA دفعة أولى · \u200E6,666.67 DA × 6";
    // Missing numbers read as 0: the down payment turns into words saying there is none, while the
    // monthly figure is still written, as 0.00.
    QTest::newRow("no down payment, no monthly")
        << obj({{"plan", J("General")}, {"months", J(9)}, {"financed", J(1)}}) << "1.00 DA" << "دون دفعة أولى · \u200E0.00 DA × 9";
}

void TestOrders::amountAndPlan()
{
    QFETCH(J, row);
    QFETCH(QString, amount);
    QFETCH(QString, plan);
    // The formatted amount starts with a left-to-right mark. It is added here so that the table
    // can hold plain figures.
    QCOMPARE(Fmt::money(OrdersModel::amount(row)), QStringLiteral("\u200E") + amount);
    const QString shown = OrdersModel::plan(row);
    // Compares the wording with the direction marks left out on both sides. Whether the marks do
    // their work is checked separately, by the layout test below.
    QCOMPARE(Bidi::bare(shown), Bidi::bare(plan));
    // Laid out, the line reads right to left from its first part, each amount whole.
    QStringList pieces;
    // Cuts the expected line into the pieces that must stay whole. "10,000.00 DA دفعة أولى ·
    // 6,250.00 DA × 12" gives "10,000.00 DA", "دفعة", "أولى", "6,250.00 DA", "×" and "12". A part
    // without an amount stays in one piece.
    for (const QString &part : Bidi::bare(plan).split(QStringLiteral(" · "))) {
        const qsizetype da = part.indexOf(QStringLiteral(" DA"));
        if (da < 0) {
            pieces << part;
            continue;
        }
        // The 3 is the length of " DA", so the currency stays with its figure.
        pieces << part.left(da + 3);
        for (const QString &rest : part.mid(da + 3).split(u' ', Qt::SkipEmptyParts))
            pieces << rest;
    }
    // An empty result means that each piece is where it should be. Otherwise the text serves as
    // the failure message.
    const QString fault = ReadingOrder::misplaced(shown, pieces);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestOrders::referral_data()
{
    QTest::addColumn<J>("row");
    QTest::addColumn<QString>("text");          // "-" for none
    // A direct referral ignores the intermediary's name even when the row has one.
    QTest::newRow("direct") << obj({{"referral", J("Direct")}, {"intermediaryFirstName", J("x")}}) << "مباشر";
    QTest::newRow("both names and relation")
        << obj({{"referral", J("Intermediary")}, {"intermediaryFirstName", J("سليم")}, {"intermediaryLastName", J("بوعلام")},
                {"intermediaryRelation", J("ابن العم")}})
        << "عن طريق وسيط: سليم بوعلام · ابن العم";
    // The prefix keeps its trailing space when no name follows, and in the next row the separator
    // adds its own, hence the two spaces there.
    QTest::newRow("no names") << obj({{"referral", J("Intermediary")}}) << "عن طريق وسيط: ";
    QTest::newRow("relation only") << obj({{"referral", J("Intermediary")}, {"intermediaryRelation", J("جار")}})
                                   << "عن طريق وسيط:  · جار";
    // A missing first name leaves no extra space before the last name.
    QTest::newRow("last name only") << obj({{"referral", J("Intermediary")}, {"intermediaryLastName", J("قاسي")}})
                                    << "عن طريق وسيط: قاسي";
    // The value is matched by exact case, so "direct" counts as unknown and gives no text at all,
    // which is not the same as an empty text.
    QTest::newRow("other") << obj({{"referral", J("direct")}}) << "-";
    QTest::newRow("missing") << obj({}) << "-";
}

void TestOrders::referral()
{
    QFETCH(J, row);
    QFETCH(QString, text);
    QCOMPARE(OrdersModel::referral(row).value_or(QStringLiteral("-")), text);
}

void TestOrders::statement_data()
{
    QTest::addColumn<J>("row");
    QTest::addColumn<bool>("chip");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    // Makes a list of n files with ids f0, f1 and so on. Only their number matters to the texts.
    const auto files = [](int n) {
        J::Array list;
        for (int i = 0; i < n; ++i)
            list << obj({{"id", J(QStringLiteral("f%1").arg(i))}});
        return J(list);
    };
    QTest::newRow("one file") << obj({{"status", J("Pending")}, {"plan", J("General")}, {"statement", files(1)}})
                              << true << "كشف الحساب: 1 ملف" << "ok";
    // The noun after the number changes with the count: one, two and eleven files each have their
    // own form in this table.
    QTest::newRow("two files") << obj({{"status", J("Approved")}, {"statement", files(2)}}) << true << "كشف الحساب: 2 ملفان" << "ok";
    QTest::newRow("eleven files") << obj({{"status", J("Draft")}, {"statement", files(11)}}) << true << "كشف الحساب: 11 ملفات" << "ok";
    // A rejected order hides the chip, yet its text and status are still worked out as for one
    // file. The three functions are independent, so a caller must ask whether to show the chip.
    QTest::newRow("rejected with files") << obj({{"status", J("Rejected")}, {"statement", files(1)}}) << false << "كشف الحساب: 1 ملف" << "ok";
    // No files though the shop requires them: the one case here that reads as late.
    QTest::newRow("ccp draft without files, required")
        << obj({{"status", J("Draft")}, {"plan", J("Ccp")}, {"statementRequired", J(true)}}) << true << "بدون كشف الحساب" << "late";
    QTest::newRow("allowed without") << obj({{"status", J("Pending")}, {"plan", J("Ccp")}, {"statementRequired", J(false)}})
                                     << true << "بدون كشف (مسموح لهذا المحل)" << "grey";
    // The text and status equal those of the row above, but with this plan the chip is hidden. The
    // missing statementRequired counts as not required.
    QTest::newRow("general without files") << obj({{"status", J("Pending")}, {"plan", J("General")}}) << false
                                           << "بدون كشف (مسموح لهذا المحل)" << "grey";
}

void TestOrders::statement()
{
    QFETCH(J, row);
    QFETCH(bool, chip);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QCOMPARE(OrdersModel::showStatementChip(row), chip);
    QCOMPARE(OrdersModel::statementText(row), text);
    QCOMPARE(OrdersModel::statementStatus(row), status);
}

void TestOrders::otherTexts()
{
    // The creation time in the computer's zone (the suite runs at UTC+1); "—" when unreadable.
    const J base = obj({{"shopName", J("محل البليدة")}, {"createdBy", J("سمير")}, {"createdAt", J("2026-12-15T09:40:00Z")}});
    // 09:40 UTC becomes 10:40 one hour to the east, written as day/month and time.
    QCOMPARE(Bidi::bare(OrdersModel::meta(base)), QStringLiteral("محل البليدة · سمير · 15/12 10:40"));
    // A default value, an empty string, a word and a number: none can be read as a time, and each
    // must cost only the time, leaving shop and creator in place.
    for (const J &when : {J(), J(""), J("yesterday"), J(5)}) {
        J::Object o = base.rawObj();
        o.insert("createdAt", when);
        QCOMPARE(Bidi::bare(OrdersModel::meta(J(o))), QStringLiteral("محل البليدة · سمير · —"));
    }

    const J sale = obj({{"recentSale", obj({{"invoiceNo", J("F-9")}, {"daysAgo", J(1240)}, {"date", J("2023-07-28T00:00:00Z")},
                                            {"description", J("غسالة")}, {"months", J(12)}})}});
    QCOMPARE(OrdersModel::recentSale(sale).value_or("-"), QStringLiteral("آخر بيعة قبل 1,240 يوماً"));
    QCOMPARE(OrdersModel::recentSaleHelp(sale), QStringLiteral("آخر عملية بيع بتاريخ 28/07/2023 · فاتورة F-9 · غسالة · 12 شهراً"));
    // With an empty invoice number there is no recent sale to announce, even though daysAgo is
    // set. The help text is still built if asked for: a dash for the date, nothing for invoice and
    // description, and no months part for 0.
    const J noInvoice = obj({{"recentSale", obj({{"invoiceNo", J("")}, {"daysAgo", J(3)}, {"months", J(0)}})}});
    QVERIFY(!OrdersModel::recentSale(noInvoice));
    QVERIFY(!OrdersModel::recentSale(obj({{"recentSale", J()}})));
    QCOMPARE(OrdersModel::recentSaleHelp(noInvoice), QStringLiteral("آخر عملية بيع بتاريخ — · فاتورة  · "));

    QCOMPARE(OrdersModel::discountDecided(obj({{"proposedDiscount", J(6500)}, {"discountDecision", J("Accepted")}})).value_or("-"),
             QStringLiteral("التخفيض \u200E6,500.00 DA مقبول"));
    QCOMPARE(OrdersModel::discountDecided(obj({{"proposedDiscount", J(6500)}, {"discountDecision", J("Rejected")}})).value_or("-"),
             QStringLiteral("التخفيض \u200E6,500.00 DA مرفوض"));
    // The line needs both a decision and a discount above 0. This row lacks the first, the next
    // lacks the second.
    QVERIFY(!OrdersModel::discountDecided(obj({{"proposedDiscount", J(6500)}})));
    QVERIFY(!OrdersModel::discountDecided(obj({{"proposedDiscount", J(0)}, {"discountDecision", J("Accepted")}})));
    // A discount sent as a string is read as a number where possible: "12" counts as a discount,
    // "abc" does not.
    QVERIFY(!OrdersModel::hasDiscount(obj({{"proposedDiscount", J("abc")}})));
    QVERIFY(OrdersModel::hasDiscount(obj({{"proposedDiscount", J("12")}})));

    QCOMPARE(Bidi::bare(OrdersModel::customer(obj({{"customerName", J("أمين")}, {"customerEmployer", J("البريد")}}))), QStringLiteral("أمين · البريد"));
    QCOMPARE(Bidi::bare(OrdersModel::customer(obj({{"customerName", J("أمين")}}))), QStringLiteral("أمين"));
    QCOMPARE(Bidi::bare(OrdersModel::items(obj({{"lines", J(J::Array{obj({{"itemName", J("تلفاز")}}), obj({{"itemName", J("حامل")}})})}}))),
             QStringLiteral("تلفاز + حامل"));
    // A row that isn't an object gives an empty text rather than an error.
    QCOMPARE(Bidi::bare(OrdersModel::items(J(5))), QString());
    // Paired by index with the plans below. The last pair shows that lowercase "cash" isn't
    // recognised and ends up with the same icon as "Ccp".
    const QStringList icons = {"banknote", "store", "handshake", "landmark", "landmark"};
    const QStringList plans = {"Cash", "General", "Agreement", "Ccp", "cash"};
    for (int i = 0; i < plans.size(); ++i)
        QCOMPARE(OrdersModel::planIcon(obj({{"plan", J(plans[i])}})), icons[i]);
}

// What a card shows beside the row texts: the pending badge, the marks that keep figures in
// order, and the discount box.
void TestOrders::card()
{
    const J pending = obj({{"status", J("Pending")}, {"plan", J("Ccp")}, {"months", J(12)}, {"proposedDiscount", J(6500)},
                           {"discountPct", J(12.5)}, {"downPayment", J(15000)}});
    const QVariantMap c = OrdersModel::cardOf(pending);
    // A pending order gets a colour and a text of its own. Other orders, as the approved one
    // below, hand over their status as the badge and leave the text unset.
    QCOMPARE(c["badge"].toString(), QStringLiteral("blue"));
    QCOMPARE(c["badgeText"].toString(), QStringLiteral("بانتظار الاعتماد"));
    QVERIFY(c["discountBox"].toBool());
    QCOMPARE(c["plan"].toString(), OrdersModel::plan(pending));
    // U+200F starts the line as right-to-left, and U+2066 to U+2069 isolate the percentage as a
    // left-to-right run, so that its digits and sign keep their order inside the Arabic sentence.
    QCOMPARE(c["basis"].toString(), QStringLiteral("\u200F\u206612.5%\u2069 من الدفعة الأولى (\u200E15,000.00 DA) · حسبه النظام تلقائياً"));
    QCOMPARE(c["referralIcon"].toString(), QStringLiteral("users"));

    // The box needs a pending order and a discount together. This row has the discount only, and
    // the bare pending row below has the status only.
    const QVariantMap approved = OrdersModel::cardOf(obj({{"status", J("Approved")}, {"proposedDiscount", J(6500)}}));
    QCOMPARE(approved["badge"].toString(), QStringLiteral("Approved"));
    QVERIFY(!approved["badgeText"].isValid());      // the kit's own label
    QVERIFY(!approved["discountBox"].toBool());
    QVERIFY(!OrdersModel::cardOf(obj({{"status", J("Pending")}}))["discountBox"].toBool());
    QCOMPARE(OrdersModel::cardOf(obj({{"referral", J("Direct")}}))["referralIcon"].toString(), QStringLiteral("user"));
}

// The cards as a list model: a row's card is made when the view asks for it, then kept until
// other orders come.
void TestOrders::cardsAreMadeOncePerList()
{
    Orders o;
    QVERIFY(o.open());
    // The same list object is used before and after the filter changes: new orders reset it and
    // don't replace it.
    OrderCards *cards = o.m->cardList();
    const auto card = [&](int row) { return cards->data(cards->index(row), OrderCards::CardRole).toMap(); };
    QCOMPARE(cards->rowCount(), 2);
    QCOMPARE(cards->roleNames().value(OrderCards::CardRole), QByteArray("card"));
    const QVariantMap first = card(0);
    QCOMPARE(first["id"].toString(), QStringLiteral("p1"));
    QCOMPARE(first, OrdersModel::cardOf(o.m->orders().first()));
    // Equal maps would prove nothing, as a rebuilt card is equal too. isSharedWith is true only
    // while both maps use the same data.
    QVERIFY(card(0).isSharedWith(first));           // kept, not made again
    // Rows run from 0 to 1, so 2 is just past the end and must give an invalid value.
    QVERIFY(!cards->data(cards->index(2), OrderCards::CardRole).isValid());
    o.m->choose(o.m->orders().first(), "accept");   // a choice is no new list
    QVERIFY(card(0).isSharedWith(first));

    // Attached before the filter changes, so it counts the reset that the new list brings. There
    // must be one, not one for clearing and another for filling.
    QSignalSpy resets(cards, &QAbstractItemModel::modelReset);
    o.m->setFilter("Draft");
    QTRY_VERIFY(!o.m->isBusy());
    QCOMPARE(resets.size(), 1);
    QCOMPARE(cards->rowCount(), 1);
    QCOMPARE(card(0)["id"].toString(), QStringLiteral("d1"));
    QCOMPARE(first["id"].toString(), QStringLiteral("p1"));   // a card read before stays whole
}

void TestOrders::approvalNeedsItsPermission()
{
    // Signed in without orders.approve. The list still loads, since open() succeeds; only the
    // right to approve is missing.
    Orders seller;
    QVERIFY(seller.open({"orders.create"}));
    QVERIFY(!seller.m->canApprove());
    Orders manager;
    QVERIFY(manager.open({"orders.create", "orders.approve"}));
    QVERIFY(manager.m->canApprove());
}

// Generates main() for this one class. The moc output is included after it because a Q_OBJECT
// class defined in a .cpp file needs its meta-object code compiled in the same file.
QTEST_MAIN(TestOrders)
#include "tst_orders.moc"
