// The new-customer form (its checks, its body byte for byte, where it goes after saving) and
// the review queue (rows, summary, reloads, the newest reply).
#include "Bidi.h"
#include "../app/Harness.h"
#include "CustomerFileModel.h"
#include "NewCustomerModel.h"
#include "ReviewQueueModel.h"

#include <QTest>

namespace {

// Takes the members as a braced list, so a nested reply can be written as one expression. Each
// pair is inserted whatever its value, a null J included.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Works on the raw object of the harness's user and sets "shopId" on it, so the permissions stay
// as user() wrote them. Passing J() as the shop gives a user without one, which bodyBytes needs.
J signedUser(const QStringList &permissions, const J &shop)
{
    J::Object u = user(permissions).rawObj();
    u.insert("shopId", shop);
    return J(u);
}

// A signed-in session with the form as its current page. m stays null until open() has signed in,
// so a test has to check the result of open() before it touches the model. Being declared after s,
// m lets go of the model before the session is torn down.
struct Form
{
    Signed s;
    std::shared_ptr<NewCustomerModel> m;

    // Returns false when sign-in fails or when the setup request has not reached the server within
    // 5 seconds.
    bool open(const QStringList &permissions, J shop = J("shop-1"), fake::Reply setup = fake::Reply::json(J()))
    {
        if (!s.start(signedUser(permissions, shop)))
            return false;
        // The reply must be in place before the model is made and pushed, because the setup
        // request goes out from there with no further call.
        s.server.on("GET", "api/setup", setup);
        m = PageModel::make<NewCustomerModel>(s.shell());
        s.shell()->push(m);
        // This waits for the request to arrive, not for its answer. The form can still be busy
        // when open() returns, so tests that read the lookups wait again.
        return QTest::qWaitFor([&] { return s.server.count("GET", "api/setup") == 1; }, 5000);
    }
};

} // namespace

// Qt Test runs the slots in their declared order and feeds each "_data" table to the slot of the
// same name. Every test starts its own session, so none depends on what an earlier one left
// behind.
class TestNewCustomerQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lookups();
    void lookupFailureIsQuiet();
    void needsApproval();
    void checks_data();
    void checks();
    void bodyBytes();
    void savedOpensTheDocs();
    void serverRefusal();
    void queueRows_data();
    void queueRows();
    void summary();
    void queueLoads();
    void newestReplyWins();
    void opensOnDocs();
};

// Lookups are sorted by "kind": of the four entries two are employers and one is an area, while
// the "other" entry lands in neither list. Postal accounts come from an array of their own.
void TestNewCustomerQueue::lookups()
{
    Form f;
    const J setup = obj({{"lookups", J(J::Array{obj({{"kind", J("employer")}, {"id", J("e1")}, {"name", J("التربية")}}),
                                                 obj({{"kind", J("area")}, {"id", J("a1")}, {"name", J("القبة")}}),
                                                 obj({{"kind", J("employer")}, {"name", J("بلا معرّف")}}),
                                                 obj({{"kind", J("other")}, {"id", J("x")}})})},
                         {"postalAccounts", J(J::Array{obj({{"id", J("p1")}, {"name", J("حساب")}})})}});
    QVERIFY(f.open({"customers.edit"}, J("s"), fake::Reply::json(setup)));
    QTRY_COMPARE(f.m->employers().size(), 2);
    QVERIFY(!f.m->isBusy());
    QCOMPARE(f.m->areas().size(), 1);
    QCOMPARE(f.m->postalAccounts().size(), 1);
    const QVariantList options = f.m->employerOptions();
    // Two employers plus the leading prompt make three. Each option is a pair of id and label, and
    // the prompt's id is empty, so leaving it chosen means no employer.
    QCOMPARE(options.size(), 3);
    QCOMPARE(options[0].toList(), (QVariantList{QString(), QStringLiteral("اختر جهة العمل")}));
    QCOMPARE(options[1].toList(), (QVariantList{QStringLiteral("e1"), QStringLiteral("التربية")}));
    // An element without "id" is still listed, under its hash text.
    QVERIFY(!options[2].toList()[0].toString().isEmpty());
}

// A 500 on setup must not stop the user from filling in the form: the busy state ends, the
// server's message is not shown as an error, and the area list shrinks to a single option.
void TestNewCustomerQueue::lookupFailureIsQuiet()
{
    Form f;
    QVERIFY(f.open({"customers.edit"}, J("s"), fake::Reply::json(J(J::Object{{"message", J("x")}}), 500)));
    QTRY_VERIFY(!f.m->isBusy());
    QVERIFY(!f.m->hasError());
    QCOMPARE(f.m->areaOptions().size(), 1);
}

// The two sessions differ in one permission, "customers.approve", so that alone decides whether a
// new customer has to wait for approval.
void TestNewCustomerQueue::needsApproval()
{
    Form clerk;
    QVERIFY(clerk.open({"customers.edit"}));
    QVERIFY(clerk.m->needsApproval());
    Form manager;
    QVERIFY(manager.open({"customers.edit", "customers.approve"}));
    QVERIFY(!manager.m->needsApproval());
}

// An empty error column means the form must be sent; otherwise it holds the exact text shown.
void TestNewCustomerQueue::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nationalId");
    QTest::addColumn<QString>("error");
    const QString nameError = QStringLiteral("اكتب اسم العميل الكامل.");
    const QString idError = QStringLiteral("رقم التعريف الوطني من 18 رقماً.");
    // A no-break space and a tab count as blank too, so the name is refused although it is not an
    // empty string.
    QTest::newRow("blank name") << " \u00A0\t " << "" << nameError;
    QTest::newRow("17 digits") << "أمين" << "12345678901234567" << idError;
    QTest::newRow("19 digits") << "أمين" << "1234567890123456789" << idError;
    // Seventeen digits and a letter make 18 characters, so a check of the length alone would let
    // this through.
    QTest::newRow("a letter") << "أمين" << "12345678901234567A" << idError;
    // Nine digits, a space and eight digits are also 18 characters, but with 17 digits among them.
    // Spaces inside the number are not skipped.
    QTest::newRow("inner space") << "أمين" << "123456789 12345678" << idError;
    QTest::newRow("18 digits") << "أمين" << "123456789012345678" << "";
    QTest::newRow("18 Arabic-Indic digits") << "أمين" << "١٢٣٤٥٦٧٨٩٠١٢٣٤٥٦٧٨" << "";
    // The national number is optional: left empty, it does not hold up the save.
    QTest::newRow("none") << "أمين" << "" << "";
}

// Checks both sides of each case: the text the user sees, and whether a request left at all. A
// refused form must send no POST.
void TestNewCustomerQueue::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, nationalId);
    QFETCH(QString, error);
    Form f;
    QVERIFY(f.open({"customers.edit"}));
    f.s.server.on("POST", "api/customers", fake::Reply::json(obj({{"id", J("new")}})));
    // A successful save goes on to open the new customer's file, which asks for this address.
    f.s.server.on("GET", "api/customers/new", fake::Reply::json(obj({{"id", J("new")}})));
    f.m->fullName = name;
    f.m->nationalId = nationalId;
    f.m->save();
    QTRY_VERIFY(!f.m->isBusy());
    QCOMPARE(f.m->errorText(), error);
    QCOMPARE(f.s.server.count("POST", "api/customers"), error.isEmpty() ? 1 : 0);
}

// Fixes the order of the keys and how each field is cleaned. The name loses its outer tab, space
// and no-break space but keeps the double space inside; the national number is trimmed but keeps
// its Arabic-Indic digits; a phone of one space and the untouched fields go out as null.
void TestNewCustomerQueue::bodyBytes()
{
    Form f;
    QVERIFY(f.open({"customers.edit"}));
    f.s.server.on("POST", "api/customers", fake::Reply::json(obj({{"id", J("new")}})));
    f.m->fullName = "\t أمينة  بوزيد \u00A0";
    f.m->nationalId = "  ١٢٣٤٥٦٧٨٩٠١٢٣٤٥٦٧٨ ";
    f.m->phone = " ";
    f.m->employer = "e1";
    // Unlike the name, the account number is sent exactly as typed, trailing line break included.
    // In the raw string below, \n is therefore the two-character JSON escape.
    f.m->deductionAccount = "0012 clé 90\n";
    f.m->save();
    QTRY_COMPARE(f.s.server.count("POST", "api/customers"), 1);
    QCOMPARE(f.s.server.requests("POST", "api/customers")[0].body,
             QByteArray(R"({"fullName":"أمينة  بوزيد","nationalId":"١٢٣٤٥٦٧٨٩٠١٢٣٤٥٦٧٨","phone":null,"address":null,)"
                        R"("employerId":"e1","areaId":null,"postalAccountId":null,"deductionAccountNumber":"0012 clé 90\n",)"
                        R"("shopId":"shop-1"})"));

    // A user without a shop sends null.
    Form noShop;
    QVERIFY(noShop.open({"customers.edit"}, J()));
    noShop.s.server.on("POST", "api/customers", fake::Reply::json(obj({{"id", J("new")}})));
    noShop.m->fullName = "x";
    noShop.m->save();
    QTRY_COMPARE(noShop.s.server.count("POST", "api/customers"), 1);
    QVERIFY(noShop.s.server.requests("POST", "api/customers")[0].body.endsWith(R"("shopId":null})"));
}

// The form leaves the back stack: back from the new file returns to the list.
void TestNewCustomerQueue::savedOpensTheDocs()
{
    Form f;
    QVERIFY(f.open({"customers.edit"}));
    // Pushing the form put the page before it at the end of the history. That same object must
    // still be last after the save.
    const auto list = f.s.shell()->history().last();
    f.s.server.on("POST", "api/customers", fake::Reply::json(obj({{"id", J("n1")}})));
    f.s.server.on("GET", "api/customers/n1", fake::Reply::json(obj({{"id", J("n1")}})));
    f.m->fullName = "x";
    f.m->save();
    QTRY_VERIFY(dynamic_cast<CustomerFileModel *>(f.s.shell()->page().get()));
    // The wait above leaves the test if the page is of another type, so a static cast is enough
    // here.
    auto *file = static_cast<CustomerFileModel *>(f.s.shell()->page().get());
    QCOMPARE(file->customerId, QStringLiteral("n1"));
    QCOMPARE(file->tab(), QStringLiteral("docs"));
    // One entry means the form was replaced by the file rather than kept behind it.
    QCOMPARE(f.s.shell()->history().size(), 1);
    QCOMPARE(f.s.shell()->history().last(), list);
}

// When the server refuses, its message is shown word for word, the typed name is kept and the form
// remains the current page, so the user can correct it and send again.
void TestNewCustomerQueue::serverRefusal()
{
    Form f;
    QVERIFY(f.open({"customers.edit"}));
    f.s.server.on("POST", "api/customers", fake::Reply::json(J(J::Object{{"message", J("الهاتف مطلوب.")}}), 422));
    f.m->fullName = "x";
    f.m->save();
    QTRY_VERIFY(!f.m->isBusy());
    QCOMPARE(f.m->errorText(), QStringLiteral("الهاتف مطلوب."));
    QCOMPARE(f.m->fullName, QStringLiteral("x"));
    QCOMPARE(f.s.shell()->page(), std::static_pointer_cast<PageModel>(f.m));
}

// Covers the fallbacks of a row: a missing count reads as 0, and a missing or empty shop, author
// or date becomes a dash.
void TestNewCustomerQueue::queueRows_data()
{
    QTest::addColumn<J>("item");
    QTest::addColumn<QString>("docs");
    QTest::addColumn<double>("docsValue");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("medium");
    QTest::addColumn<bool>("noFindings");
    QTest::addColumn<bool>("notRead");
    QTest::addColumn<QString>("meta");
    // With nothing required the percentage is 0, not a division by zero, even though two documents
    // are done.
    QTest::newRow("nothing required") << obj({{"docsDone", J(2)}, {"docsRequired", J(0)}, {"analyzed", J(true)}})
                                      << "2 / 0" << 0.0 << "" << "" << true << false << "— · — · —";
    // 3 of 6 documents give 50. The time is shown one hour ahead of UTC, so 09:41Z reads 10:41.
    QTest::newRow("two important") << obj({{"docsDone", J(3)}, {"docsRequired", J(6)}, {"high", J(2)}, {"analyzed", J(true)},
                                           {"shopName", J("البليدة")}, {"createdBy", J("سمير")}, {"createdAt", J("2026-03-01T09:41:00Z")}})
                                   << "3 / 6" << 50.0 << "2 مهم" << "" << false << false << "البليدة · سمير · 01/03/2026 10:41";
    // Without "analyzed" the file counts as not read, yet its one medium finding is still shown. A
    // date that cannot be parsed gives a dash.
    QTest::newRow("not read") << obj({{"medium", J(1)}, {"createdAt", J("not a date")}, {"shopName", J("")}})
                              << "0 / 0" << 0.0 << "" << "1 للتحقق" << false << true << "— · — · —";
}

// row() is static and turns one JSON item into display values, so neither a session nor a server
// is needed.
void TestNewCustomerQueue::queueRows()
{
    QFETCH(J, item);
    const QVariantMap row = ReviewQueueModel::row(item);
    QTEST(row["docs"].toString(), "docs");
    QTEST(row["docsValue"].toDouble(), "docsValue");
    QTEST(row["high"].toString(), "high");
    QTEST(row["medium"].toString(), "medium");
    QTEST(row["noFindings"].toBool(), "noFindings");
    QTEST(row["notRead"].toBool(), "notRead");
    QTEST(row["meta"].toString(), "meta");
}

// Of the six rows, three are Pending and one is NeedsInfo, which gives the 3 and the 1 in the
// text. Rejected and Approved files are left out of both numbers.
void TestNewCustomerQueue::summary()
{
    Signed s;
    QVERIFY(s.start(user({"customers.approve"})));
    J::Array rows;
    for (const char *review : {"Pending", "Pending", "NeedsInfo", "Rejected", "Pending", "Approved"})
        rows.append(obj({{"review", J(review)}}));
    s.server.on("GET", "api/customers/review", fake::Reply::json(J(rows)));
    auto m = PageModel::make<ReviewQueueModel>(s.shell());
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(Bidi::bare(m->summary()), QStringLiteral("3 ملف ينتظر الاعتماد · 1 أُعيد للمحل"));
}

// The replies are used in turn, one per request: two delayed empty lists, then a failure. The
// delays keep a load running long enough to see that the empty notice stays hidden meanwhile.
void TestNewCustomerQueue::queueLoads()
{
    Signed s;
    QVERIFY(s.start(user({"customers.approve"})));
    s.server.on("GET", "api/customers/review",
                QList<fake::Reply>{fake::Reply::json(J(J::Array{})).delayed(150), fake::Reply::json(J(J::Array{})).delayed(100),
                                   fake::Reply::json(J(J::Object{{"message", J("تعذّر.")}}), 500)});
    auto m = PageModel::make<ReviewQueueModel>(s.shell());
    QVERIFY(m->isBusy());
    QVERIFY(!m->showEmpty());
    QTRY_VERIFY(!m->isBusy());
    QVERIFY(m->loaded());
    QVERIFY(m->showEmpty());
    QCOMPARE(m->summary(), QStringLiteral("لا ملفات تنتظر المراجعة"));
    QCOMPARE(s.server.requests("GET", "api/customers/review")[0].query.toString(), QStringLiteral("status=open"));
    m->setShowAll(false);                      // the same value sends nothing
    QCOMPARE(s.server.count("GET", "api/customers/review"), 1);
    m->setShowAll(true);
    QVERIFY(!m->showEmpty());                  // a load runs
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(s.server.requests("GET", "api/customers/review")[1].query.toString(), QStringLiteral("status=all"));
    // The third request gets the 500. Its message is shown, but loaded() stays true because
    // earlier loads succeeded.
    m->load();
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(m->errorText(), QStringLiteral("تعذّر."));
    QVERIFY(m->loaded());
}

void TestNewCustomerQueue::newestReplyWins()
{
    Signed s;
    QVERIFY(s.start(user({"customers.approve"})));
    s.server.on("GET", "api/customers/review", fake::Reply::json(J(J::Array{})));
    auto m = PageModel::make<ReviewQueueModel>(s.shell());
    QTRY_VERIFY(!m->isBusy());
    // The open queue answers late; the list of all, asked after it, must stay.
    s.server.on("GET", "api/customers/review", [](const fake::Request &r) {
        // One handler serves both requests and tells them apart by "status". The older one takes
        // 400 ms and the newer 50 ms, so the answers arrive in reverse order.
        const bool all = r.query.queryItemValue("status") == QLatin1String("all");
        const J rows(J::Array{obj({{"id", J(all ? "all" : "open")}})});
        return fake::Reply::json(rows).delayed(all ? 50 : 400);
    });
    // Both calls are made without waiting between them, so the second request starts while the
    // first is still out.
    m->load();
    m->setShowAll(true);
    QTRY_VERIFY(!m->isBusy());
    // Without this pause the test could finish before the late answer arrives, and would pass even
    // if that answer replaced the list.
    fake::pastDelay(400);   // the open queue's late answer is due
    QCOMPARE(m->items().size(), 1);
    QCOMPARE(m->items()[0].id(), QStringLiteral("all"));
}

// The queue is first made the shell's current page, so opening a file moves it to the history and
// back returns to the same queue object.
void TestNewCustomerQueue::opensOnDocs()
{
    Signed s;
    QVERIFY(s.start(user({"customers.approve"})));
    s.server.on("GET", "api/customers/review", fake::Reply::json(J(J::Array{obj({{"id", J("c9")}})})));
    s.server.on("GET", "api/customers/c9", fake::Reply::json(obj({{"id", J("c9")}})));
    auto m = PageModel::make<ReviewQueueModel>(s.shell());
    s.shell()->show(m, "review");
    QTRY_VERIFY(!m->isBusy());
    m->open("c9");
    // Read without waiting: open() has to change the page at once, before the customer's data has
    // arrived.
    auto *file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
    QVERIFY(file);
    QCOMPARE(file->tab(), QStringLiteral("docs"));
    QCOMPARE(s.shell()->history().last(), std::static_pointer_cast<PageModel>(m));
}

QTEST_MAIN(TestNewCustomerQueue)
#include "tst_newcustomer_queue.moc"
