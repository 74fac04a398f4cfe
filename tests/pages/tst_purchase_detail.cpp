// The purchase details page over HTTP: the purchase and then its returns in one load, the
// header texts, the totals, the return button, failures of either request, the back link and
// the ways into a return.

#include "Bidi.h"
#include "PurchaseFixture.h"

#include "PurchaseDetailModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "ShellModel.h"

#include <QtTest>

using namespace purchase;

namespace {

// The routes, the purchase document and the expected request targets are all built from this one
// id, so changing it here keeps them matched.
const QString pid = QStringLiteral("9c000000-0000-4000-8000-000000000003");

// A full purchase whose totals can't be had by adding up its lines: 4 × 52000 + 10 × 7400 is
// 282000 against a goodsTotal of 290800, and 4 + 10 is 14 pieces against 16 units. A test that
// expects 290800 and 16 therefore shows the figures come from the document. The second line has
// its quantity as text and carries no landed cost or serials.
J purchaseDoc()
{
    return obj({{"id", J(pid)}, {"no", J("ACH-2026-0090")}, {"status", J("Approved")}, {"supplierName", J("شركة النور")},
                {"supplierRef", J("NR-5391")}, {"date", J("2026-11-18T09:00:00Z")}, {"warehouse", J("المركزي")},
                {"createdBy", J("ياسين")}, {"receivedBy", J("سارة")}, {"note", J("مستعجلة")},
                {"total", J(298800)}, {"goodsTotal", J(290800)}, {"transportCost", J(8000)}, {"units", J(16)},
                {"lines", arr({obj({{"itemName", J("غسالة")}, {"quantity", J(4)}, {"unitCost", J(52000)}, {"landedCost", J(53430.53)},
                                    {"serials", arr({J("WM-1"), J("WM-2")})}}),
                               obj({{"itemName", J("أواني")}, {"quantity", J("10")}, {"unitCost", J(7400)}})})}});
}

// The second return has no id, date or total on purpose of the tests below: openReturnAt(1) has to
// find some other id for it, and its Draft status checks a second badge label.
J returnsReply()
{
    return obj({{"items", arr({obj({{"id", J("r1")}, {"no", J("RET-12")}, {"date", J("2026-11-25")}, {"total", J(54000)},
                                    {"status", J("Approved")}, {"lines", arr({obj({{"quantity", J(1)}})})}}),
                               obj({{"no", J("RET-13")}, {"status", J("Draft")}, {"lines", arr({obj({{"quantity", J(2)}})})}})})},
                {"total", J(2)}});
}

} // namespace

// Qt calls init() before each test function and before each data row, so every run starts from the
// two default replies. A test that needs another answer registers the same route again before it
// opens the page, and the later reply wins.
class TestPurchaseDetail : public QObject
{
    Q_OBJECT

    Fixture f;

    // Builds the model and spins the event loop until its first load ends, for at most 5 seconds.
    // A timeout records a failure but doesn't stop the test, and the model is returned still busy.
    // The model isn't put in the shell, so tests about navigation have to show or push it
    // themselves.
    std::shared_ptr<PurchaseDetailModel> open(const QString &id = pid)
    {
        auto m = PageModel::make<PurchaseDetailModel>(f.shell(), id);
        if (!QTest::qWaitFor([&] { return !m->isBusy(); }, 5000))
            QTest::qFail("the first load did not end", __FILE__, __LINE__);
        return m;
    }

private Q_SLOTS:
    void init()
    {
        // The fixture is a member and lives as long as the test object, so it is destroyed and
        // built again in the same storage. This drops the request log and the replies of the
        // previous test. The two lines must stay together and in this order, or the storage would
        // hold no live fixture, or two built over each other.
        f.~Fixture();
        new (&f) Fixture;
        // If this fails, Qt skips the test function instead of running it without a server.
        QVERIFY(f.start());
        f.server().on("GET", "api/purchases/" + pid, fake::Reply::json(purchaseDoc()));
        // Registered without a query, yet it answers the request that carries ?purchaseId=.
        f.server().on("GET", "api/purchase-returns", fake::Reply::json(returnsReply()));
    }

    void loadsThePurchaseThenItsReturns()
    {
        // Made directly and not through open(), which would wait for the load and hide the state
        // before it. Nothing may run the event loop until QTRY_VERIFY below, or a reply could
        // arrive during the first checks.
        auto m = PageModel::make<PurchaseDetailModel>(f.shell(), pid);
        // Before any reply: a bare title, no badge, empty lines, zero totals, "—" counts.
        QCOMPARE(m->title(), QStringLiteral("فاتورة شراء"));
        QVERIFY(!m->loaded());
        QCOMPARE(m->badge(), std::make_pair(QStringLiteral("grey"), QString()));
        QVERIFY(m->info().isEmpty() && m->who().isEmpty() && !m->canReturn());
        QCOMPARE(m->totalAmount(), QStringLiteral("0.00"));
        // The text begins with a left-to-right mark, which keeps the number and DA in order inside
        // Arabic text. totalAmount() has neither mark nor currency.
        QCOMPARE(m->totals()[0].toMap()["value"].toString(), QStringLiteral("\u200E0.00 DA"));
        QCOMPARE(m->totals()[2].toMap()["value"].toString(), QStringLiteral("—"));
        QCOMPARE(m->totals()[3].toMap()["value"].toString(), QStringLiteral("—"));
        QTRY_VERIFY(!m->isBusy());
        // The prefix matches both api/purchases and api/purchase-returns and leaves out other
        // requests. The raw target keeps the query, and comparing the whole list also catches a
        // repeated request.
        QStringList order;
        for (const auto &r : f.server().log())
            if (r.path.startsWith(QLatin1String("api/purchase")))
                order << QString::fromUtf8(r.rawTarget);
        QCOMPARE(order, (QStringList{"/api/purchases/" + pid, "/api/purchase-returns?purchaseId=" + pid}));
        QCOMPARE(m->title(), QStringLiteral("فاتورة شراء ACH-2026-0090"));
        QCOMPARE(m->badge(), std::make_pair(QStringLiteral("Approved"), QStringLiteral("مستلمة")));
        QVERIFY(m->canReturn());
        QCOMPARE(m->totalAmount(), QStringLiteral("298,800.00"));
        QCOMPARE(m->totals()[0].toMap()["value"].toString(), QStringLiteral("\u200E290,800.00 DA"));
        QCOMPARE(m->totals()[1].toMap()["value"].toString(), QStringLiteral("\u200E8,000.00 DA"));
        QCOMPARE(m->totals()[2].toMap()["value"].toString(), QStringLiteral("2 أصناف"));
        QCOMPARE(m->totals()[3].toMap()["value"].toString(), QStringLiteral("16 قطعة"));
        QCOMPARE(m->lineList()->count(), 2);
        const QVariantMap first = m->lineList()->at(0);
        QCOMPARE(first["landedCost"].toString(), QStringLiteral("\u200E53,430.53 DA"));
        QCOMPARE(first["serials"].toStringList(), (QStringList{"WM-1", "WM-2"}));
        QCOMPARE(m->lineList()->at(1)["quantity"].toString(), QStringLiteral("10"));   // a numeric text
        QCOMPARE(m->lineList()->at(1)["serials"].toStringList(), QStringList());
        QCOMPARE(m->returnRows().size(), 2);
        // The expected text is built with the same Bidi helpers, so the invisible marks around the
        // date match too. A single piece is worded, not written as a number.
        QCOMPARE(m->returnRows()[0].toMap()["sub"].toString(), Bidi::line({Bidi::ltr(QStringLiteral("25/11/2026")), QStringLiteral("قطعة واحدة")}));
        QCOMPARE(m->returnRows()[1].toMap()["badgeLabel"].toString(), QStringLiteral("مسودة"));
        QVERIFY(!m->hasError());
    }

    void headerTexts_data()
    {
        QTest::addColumn<J>("doc");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("who");
        QTest::newRow("everything") << purchaseDoc()
                                    << QStringLiteral("شركة النور  ·  فاتورة المورد NR-5391  ·  18/11/2026  ·  المركزي")
                                    << QStringLiteral("أدخلها ياسين  ·  استلمها سارة  ·  مستعجلة");
        QTest::newRow("not received, no ref, no note")
            << obj({{"supplierName", J("ورشة")}, {"supplierRef", J("")}, {"date", J("2026-01-02")}, {"warehouse", J("القبة")}, {"createdBy", J("كريم")}})
            << QStringLiteral("ورشة  ·  02/01/2026  ·  القبة") << QStringLiteral("أدخلها كريم");
        // Supplier, date and warehouse keep their places when missing, the date as "—", while an
        // absent supplier reference, receiver or note goes together with its separator.
        QTest::newRow("nothing") << obj({}) << QStringLiteral("  ·  —  ·  ") << QStringLiteral("أدخلها ");
    }

    void headerTexts()
    {
        QFETCH(J, doc);
        QFETCH(QString, info);
        QFETCH(QString, who);
        f.server().on("GET", "api/purchases/" + pid, fake::Reply::json(doc));
        auto m = open();
        QCOMPARE(m->info(), info);
        QCOMPARE(m->who(), who);
        // As drawn, the same words with each part isolated; an empty part is left out.
        if (!doc["supplierName"].str().isEmpty()) {
            // bare() takes the direction marks off before comparing. Without a supplier the drawn
            // line leaves out the empty part and so differs from info(), hence the condition.
            QCOMPARE(Bidi::bare(m->infoShown()), info);
            QCOMPARE(Bidi::bare(m->whoShown()), who);
        }
    }

    // Only a status of exactly "Approved" gives the return button; a migrated one still does.
    void canReturn_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<bool>("expected");
        QTest::newRow("received") << "Approved" << false << true;
        QTest::newRow("migrated, received") << "Approved" << true << true;
        QTest::newRow("lower case") << "approved" << false << false;
        QTest::newRow("draft") << "Draft" << false << false;
        QTest::newRow("cancelled") << "Cancelled" << false << false;
    }

    // newReturn() is called even where the button is not offered: the page must then stay the
    // same, so the model itself has to refuse.
    void canReturn()
    {
        QFETCH(QString, status);
        QFETCH(bool, legacy);
        QFETCH(bool, expected);
        f.server().on("GET", "api/purchases/" + pid, fake::Reply::json(obj({{"status", J(status)}, {"legacy", J(legacy)}})));
        auto m = open();
        QCOMPARE(m->canReturn(), expected);
        const auto before = f.shell()->page();
        m->newReturn();
        QCOMPARE(f.shell()->page() != before, expected);
        // The archive label replaces the one for Approved, though the return is still allowed.
        if (legacy)
            QCOMPARE(m->badgeLabel(), QStringLiteral("أرشيف"));
    }

    void failures()
    {
        // The purchase fails: nothing shown, the returns never asked for.
        f.server().on("GET", "api/purchases/" + pid, fake::Reply::json(obj({{"message", J("الفاتورة غير موجودة.")}}), 404));
        auto m = open();
        QVERIFY(!m->loaded());
        QCOMPARE(m->errorText(), QStringLiteral("الفاتورة غير موجودة."));
        // The count covers everything since init(), so it has to be checked before the next
        // open(), which does ask for the returns.
        QCOMPARE(f.count("GET", "api/purchase-returns"), 0);
        // Only the returns fail: the purchase shows, no returns, the error too.
        f.server().on("GET", "api/purchases/" + pid, fake::Reply::json(purchaseDoc()));
        f.server().on("GET", "api/purchase-returns", fake::Reply::json(obj({{"message", J("تعذر جلب المردودات.")}}), 500));
        m = open();
        QVERIFY(m->loaded());
        QVERIFY(m->returnRows().isEmpty());
        QCOMPARE(m->errorText(), QStringLiteral("تعذر جلب المردودات."));
        // A returns reply that is no object gives no returns and no error.
        f.server().on("GET", "api/purchase-returns", fake::Reply::json(arr({J(1)})));
        // The purchase route still gives the good document from the step before, so only the shape
        // of the returns reply differs.
        m = open();
        QVERIFY(m->returnRows().isEmpty());
        QVERIFY(!m->hasError());
    }

    void backAndReturns()
    {
        auto m = open();
        // With an empty back stack the back link opens the purchases page on its invoices.
        f.shell()->show(m, QStringLiteral("purch"));
        m->goBack();
        auto *list = dynamic_cast<PurchasesModel *>(f.shell()->page().get());
        QVERIFY(list);
        QCOMPARE(list->tab(), QStringLiteral("invoices"));
        // Pushed over the list: back returns to it.
        const auto opener = f.shell()->page();
        // Unlike show() above, push() leaves the opener to go back to, and the check below wants
        // that same page object, not a new one.
        f.shell()->push(m);
        m->goBack();
        QCOMPARE(f.shell()->page(), opener);
        // Each return opens with this purchase; one without an id text by its hash.
        f.shell()->show(m, QStringLiteral("purch"));
        m->openReturnAt(1);
        auto *ret = dynamic_cast<PurchaseReturnModel *>(f.shell()->page().get());
        QVERIFY(ret);
        QCOMPARE(ret->purchaseId, std::optional<QString>(pid));
        // Equal ids alone would also pass if both were empty, so the next check rules that out.
        QCOMPARE(ret->returnId(), std::optional<QString>(m->returns()[1].id()));
        QVERIFY(!ret->returnId()->isEmpty());
        f.shell()->show(m, QStringLiteral("purch"));
        m->openReturnAt(0);
        ret = dynamic_cast<PurchaseReturnModel *>(f.shell()->page().get());
        QCOMPARE(ret->returnId(), std::optional<QString>(QStringLiteral("r1")));
        // The return button: this purchase, no return yet.
        f.shell()->show(m, QStringLiteral("purch"));
        m->newReturn();
        ret = dynamic_cast<PurchaseReturnModel *>(f.shell()->page().get());
        // No return id means a new return, while the purchase id is still passed on.
        QVERIFY(ret && !ret->returnId());
        QCOMPARE(ret->purchaseId, std::optional<QString>(pid));
    }

    void printsThePurchase()
    {
        f.server().on("POST", "api/print/link", fake::Reply::json(obj({{"url", J("https://print.example/p")}})));
        auto m = open();
        m->printIt();
        // printIt() returns before the request has reached the server, so the count is polled.
        QTRY_COMPARE(f.count("POST", "api/print/link"), 1);
        const J body = f.server().requests("POST", "api/print/link").last().json();
        QCOMPARE(body["kind"].str(), QStringLiteral("purchase"));
        QCOMPARE(body["id"].str(), pid);
    }
};

// The test class is declared in this .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestPurchaseDetail)
#include "tst_purchase_detail.moc"
