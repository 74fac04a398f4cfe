// One customer's deduction year: the single load and its failures, the derived values, the
// attempts shown before "older months", and the row texts of the tab and the summary cards.
#include "Bidi.h"
#include "../app/Harness.h"
#include "CustomerDeductionsModel.h"
#include "CustomerFileModel.h"
#include "SampleServer.h"

#include <QTest>

namespace {

// Builds a JSON object from key and value pairs; nested calls make nested replies, and an empty
// list gives an object without members.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Makes a reply with one attempt for each entry, in the given order. "-" gives an attempt with no
// month member at all, which is not the same as an empty month.
J attempts(const QStringList &months)
{
    J::Array out;
    for (const QString &m : months)
        out.append(m == QLatin1String("-") ? obj({}) : obj({{"month", J(m)}}));
    return obj({{"hasData", J(true)}, {"attempts", J(out)}});
}

// Keeps one signed-in session and the latest model, so a test can call load() several times and
// check a different reply each time.
struct Deductions
{
    Signed s;
    std::shared_ptr<CustomerDeductionsModel> m;

    bool load(fake::Reply reply, const QString &id = QStringLiteral("c1"))
    {
        // The port is zero until the server runs, so only the first load signs in and later ones
        // reuse that session.
        if (!s.server.port() && !s.start(user({"customers.view"})))
            return false;
        // The reply is registered before load(), so that the request finds it.
        s.server.on("GET", "api/customers/" + id + "/deductions", reply);
        m = std::make_shared<CustomerDeductionsModel>(s.shell(), id);
        m->load();
        // True means the load has ended, not that it succeeded: loaded() also turns true after a
        // server error or an unreadable body, as failures() relies on.
        return QTest::qWaitFor([&] { return m->loaded(); }, 5000);
    }
};

} // namespace

class TestCustomerDeductions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void beforeTheReply();
    void failures();
    void derived();
    void visibleAttempts_data();
    void visibleAttempts();
    void rowTexts();
    void fileLoadsOnceWhateverItsTab();
};

void TestCustomerDeductions::beforeTheReply()
{
    // load() is never called here, so the model can do without a shell; its getters must cope with
    // having no data.
    CustomerDeductionsModel m(nullptr, QStringLiteral("c1"));
    QVERIFY(!m.hasData());
    QVERIFY(!m.reason());
    QCOMPARE(m.year(), QString());
    QVERIFY(m.months().isEmpty() && m.orders().isEmpty() && m.visibleAttempts().isEmpty());
    QVERIFY(m.stats().isNull());
    QCOMPARE(m.hiddenMonths(), 0);
}

// A server error shows its message; any other failure the unexpected-error text, never "no data".
void TestCustomerDeductions::failures()
{
    Deductions d;
    QVERIFY(d.load(SampleServer::error(500, QStringLiteral("تعطل الخادم"), QStringLiteral("x"))));
    QCOMPARE(d.m->errorText(), QStringLiteral("تعطل الخادم"));
    // After a failure data() holds nothing, unlike the empty body below, where it holds a JSON
    // null.
    QVERIFY(!d.m->data());
    QVERIFY(!d.m->present());
    // The status is 200, so the error can only come from reading the body.
    QVERIFY(d.load(fake::Reply::raw("{not json", 200, "application/json")));
    QVERIFY(d.m->hasError());
    QVERIFY(!d.m->present());
    // An empty body: data is JSON null, no data to show, no error.
    QVERIFY(d.load(fake::Reply::empty(200)));
    QVERIFY(d.m->data().has_value());
    QVERIFY(!d.m->hasData());
    QVERIFY(d.m->present());
    // The year of a null body reads as the number 0, whereas before any reply the text is empty.
    QCOMPARE(d.m->year(), QStringLiteral("0"));
    // The id goes into its own path segment.
    QVERIFY(d.load(fake::Reply::json(obj({{"hasData", J(true)}})), QStringLiteral("a/b")));
    QVERIFY(d.m->hasData());
}

void TestCustomerDeductions::derived()
{
    Deductions d;
    // hasData arrives as the number 1 and must still count as true. The reason is plain text: it
    // is kept as it came but brings up no tips.
    QVERIFY(d.load(fake::Reply::json(obj({{"hasData", J(1)}, {"year", J(2025)}, {"reason", J("text")},
                                          {"stats", obj({{"monthsCollected", J(9)}, {"monthsPresented", J(11)},
                                                         {"collectedAmount", J(37000)}, {"averageDay", J(12)},
                                                         {"lastSuccess", J("2025-03-07")}})}}))));
    QVERIFY(d.m->hasData());
    QCOMPARE(d.m->year(), QStringLiteral("2025"));
    QCOMPARE(*d.m->reason(), J("text"));
    QVERIFY(!d.m->showTips());
    const auto rows = d.m->statRows();
    QCOMPARE(rows[0].toMap()["value"].toString(), QStringLiteral("9 / 11"));
    QCOMPARE(rows[1].toMap()["label"].toString(), QStringLiteral("مقتطع في 2025"));
    QCOMPARE(rows[2].toMap()["value"].toString(), QStringLiteral("اليوم 12"));
    // The date is cut to day and month: 2025-03-07 gives 07/03. A value without a day, such as
    // 2025-03, gives a dash.
    QCOMPARE(rows[3].toMap()["value"].toString(), QStringLiteral("07/03"));
    QCOMPARE(CustomerDeductionsModel::lastSuccess(J("2025-03")), QStringLiteral("—"));
    QCOMPARE(CustomerDeductionsModel::lastSuccess(J()), QStringLiteral("—"));
    QVERIFY(d.load(fake::Reply::json(obj({{"hasData", J(true)}, {"reason", J()},
                                          {"stats", obj({{"averageDay", J()}})}}))));
    // A JSON null reason counts as no reason, and a null average day shows a dash instead of day
    // 0.
    QVERIFY(!d.m->reason());
    QCOMPARE(d.m->statRows()[2].toMap()["value"].toString(), QStringLiteral("—"));
    QVERIFY(d.load(fake::Reply::json(obj({{"hasData", J(true)}, {"reason", obj({{"key", J("rejected")}, {"title", J("لا رصيد")}})}}))));
    QVERIFY(d.m->showTips());
    QCOMPARE(d.m->reasonTitle(), QStringLiteral("سبب التأخر: لا رصيد"));
    // The reason has a title but no detail, so the detail stays empty.
    QCOMPARE(d.m->reasonDetail(), QString());
}

void TestCustomerDeductions::visibleAttempts_data()
{
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<int>("shown");
    // Hidden counts months, not attempts: in "groups" both D attempts are left out, yet the number
    // is 1.
    QTest::addColumn<int>("hidden");
    // Once seven attempts are listed, only those of a month already listed are added. Here the
    // seventh is the first C, the second C still joins it to make 8, and D is held back.
    QTest::newRow("groups") << QStringList{"A", "A", "A", "B", "B", "B", "C", "C", "D", "D"} << 8 << 1;
    QTest::newRow("eight months") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << 7 << 1;
    // The late A joins because its month is already listed, although it follows G; H would be a
    // new month and stays hidden.
    QTest::newRow("a listed month comes back") << QStringList{"A", "B", "C", "D", "E", "F", "G", "A", "H"} << 8 << 1;
    // Attempts without a month share one group, so all nine show.
    QTest::newRow("no month is one month") << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-"} << 9 << 0;
    QTest::newRow("few") << QStringList{"A", "B"} << 2 << 0;
}

void TestCustomerDeductions::visibleAttempts()
{
    QFETCH(QStringList, months);
    QFETCH(int, shown);
    QFETCH(int, hidden);
    Deductions d;
    QVERIFY(d.load(fake::Reply::json(attempts(months))));
    QCOMPARE(d.m->visibleAttempts().size(), shown);
    QCOMPARE(d.m->hiddenMonths(), hidden);
    QCOMPARE(d.m->olderText(), QStringLiteral("عرض الشهور السابقة (%1)").arg(hidden));
    // Showing all lifts the limit, so the list matches the reply and no month is left to count.
    d.m->setShowAll(true);
    QCOMPARE(d.m->visibleAttempts().size(), months.size());
    QCOMPARE(d.m->hiddenMonths(), 0);
}

void TestCustomerDeductions::rowTexts()
{
    using M = CustomerDeductionsModel;
    // The month "2025-3" lacks its two-digit form, so the date stays blank in the state line. A
    // carried order names the carried balance in its title in place of the invoice number.
    const auto card = M::orderCard(obj({{"active", J(true)}, {"carried", J(true)}, {"invoiceNo", J("F-1")}, {"reference", J("R-9")},
                                        {"firstMonth", J("2025-3")}, {"postalAccountName", J("CCP")}, {"monthlyAmount", J(5000)}}));
    QCOMPARE(Bidi::bare(card["title"].toString()), QStringLiteral("أمر R-9 · رصيد مرحّل"));
    QCOMPARE(Bidi::bare(card["state"].toString()), QStringLiteral("ساري · منذ  · CCP"));
    QCOMPARE(card["amount"].toString(), QStringLiteral("5,000.00"));
    const QVariantMap dated = M::orderCard(obj({{"active", J(true)}, {"firstMonth", J("2025-03")}, {"invoiceNo", J("F-1")}, {"reference", J("R-9")}}));
    QCOMPARE(Bidi::bare(dated["state"].toString()), QStringLiteral("ساري · منذ 03/2025 · "));
    QCOMPARE(Bidi::bare(M::orderCard(obj({{"reference", J("R")}}))["title"].toString()), QStringLiteral("أمر R"));
    // Codes, dates and the currency are isolated in right-to-left lines: "DA" reads before
    // "شهرياً", the reference and the invoice number in their places.
    QCOMPARE(dated["title"].toString(), Bidi::rtl(QStringLiteral("أمر ") + Bidi::ltr("R-9") + QStringLiteral(" · فاتورة ") + Bidi::ltr("F-1")));
    QVERIFY(dated["state"].toString().contains(Bidi::ltr("03/2025")));
    QCOMPARE(card["perMonth"].toString(), Bidi::rtl(Bidi::ltr("DA") + QStringLiteral(" شهرياً")));

    // The first word becomes the first line and the rest the second; a separator right after that
    // word is dropped, while a later one stays.
    QCOMPARE(M::captionLines("partial", obj({{"caption", J("جزئي 2,000 · من 5,000")}})), (QStringList{"جزئي", "2,000 · من 5,000"}));
    QCOMPARE(M::captionLines("partial", obj({{"caption", J("نصف · الأمر")}})), (QStringList{"نصف", "الأمر"}));
    // A dash caption gives way to the day, on a single line.
    QCOMPARE(M::captionLines("ok", obj({{"caption", J("—")}, {"day", J("يوم 25")}})), QStringList{"يوم 25"});
    QCOMPARE(M::captionLines("waiting", obj({{"caption", J("بانتظار ملف البريد")}})), (QStringList{"بانتظار", "ملف البريد"}));
    // An idle month shows a dash even when an amount is expected.
    QCOMPARE(M::monthAmount(obj({{"status", J("idle")}, {"expected", J(500)}})), QStringLiteral("—"));
    // An amount sent as text is still read as a number. The leading left-to-right mark keeps the
    // figure and the currency in order within Arabic text.
    QCOMPARE(M::monthAmount(obj({{"status", J("waiting")}, {"expected", J("500")}})), QStringLiteral("\u200E500.00 DA"));
    QCOMPARE(M::monthAmount(obj({{"status", J("waiting")}, {"expected", J(0)}})), QStringLiteral("—"));
    QCOMPARE(M::monthAmount(obj({{"status", J("ok")}, {"collected", J(5000)}})), QStringLiteral("\u200E5,000.00 DA"));
    // An unknown status still gets a complete cell, with the minus icon and a solid border.
    const auto odd = M::monthCell(obj({{"status", J("strange")}, {"expected", J(7)}}));
    QCOMPARE(odd["icon"].toString(), QStringLiteral("minus"));
    QCOMPARE(odd["amountColor"].toString(), QStringLiteral("#0E1A2E"));
    QCOMPARE(odd["dashed"].toBool(), false);
    QCOMPARE(M::monthCell(obj({{"status", J("none")}}))["dashedRing"].toBool(), true);
}

void TestCustomerDeductions::fileLoadsOnceWhateverItsTab()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    // The delay keeps the reply on its way while the file model is dropped below.
    s.server.on("GET", "api/customers/c1/deductions", fake::Reply::json(obj({{"hasData", J(true)}})).delayed(100));
    auto file = PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1"), QStringLiteral("schedule"));
    // A weak pointer watches the model without keeping it alive, so its end shows that the
    // finished load let go of it.
    std::weak_ptr<CustomerDeductionsModel> weak = file->deductions;
    file.reset();   // the load holds the model until its reply
    QVERIFY(!weak.expired());
    QTRY_VERIFY(weak.expired());
    QCOMPARE(s.server.count("GET", "api/customers/c1/deductions"), 1);
}

QTEST_MAIN(TestCustomerDeductions)
#include "tst_customer_deductions.moc"
