// The sale page's screen rules: the marked item name, the cells and chips that depend on one
// value, and what the model adds for the screen (the strip's tabs, the alert's text, the
// statement badge, the done view's note and ways on, the hovered result).

#include "SaleFixture.h"
#include "SaleScreen.h"

#include "Clock.h"
#include "Fmt.h"
#include "CustomerFileModel.h"
#include "ShellModel.h"
#include "ShownText.h"

#include <QtTest>

using namespace sale;

// Checks the sale page's display rules at two levels. The static SaleScreen functions are called
// directly with plain values, and their returned text, maps or column widths are compared. The
// other tests start a Fixture, register fake server replies, open a sale model and read what its
// submission, files, search and cart parts expose. Replies arrive through the event loop, so those
// tests wait with the QTRY macros before they read loaded state. Each test builds its own Fixture,
// so no model or server state passes from one to the next.
class TestSaleScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs the private slots as tests, and a slot ending in _data first, to supply the rows
    // for its namesake. The two names must stay in step, or the test runs without its table and
    // QFETCH fails.
    void highlightMarksTheFirstMatch_data();
    void highlightMarksTheFirstMatch();
    void boldPartsEscapeNames();
    void cellsAndChips();
    void stockCell();
    void resultColumns_data();
    void resultColumns();
    void tabsOfTheStrip();
    void alertBadgeAndBreadcrumb();
    void doneViewNoteAndWaysOn();
    void hoverSelectsWithinTheResults();
};

void TestSaleScreen::highlightMarksTheFirstMatch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("marked");   // empty: no mark

    QTest::newRow("case") << QStringLiteral("Samsung TV SAM") << QStringLiteral("sam") << QStringLiteral("Sam");
    QTest::newRow("first only") << QStringLiteral("tv tv") << QStringLiteral("tv") << QStringLiteral("tv");
    // The spaces and tabs around the query are dropped before the search, so the mark covers the
    // word alone and not the blank before it in the name.
    QTest::newRow("trimmed") << QStringLiteral("ثلاجة كبيرة") << QStringLiteral(" \tكبيرة\t ") << QStringLiteral("كبيرة");
    QTest::newRow("phrase") << QStringLiteral("غسالة 8 كغ") << QStringLiteral("غسالة 8") << QStringLiteral("غسالة 8");
    // Both words are in the name, but not side by side. The query is looked for as one piece, so
    // nothing is marked.
    QTest::newRow("not word by word") << QStringLiteral("غسالة 8 كغ") << QStringLiteral("غسالة كغ") << QString();
    // Vowel signs in the name do not prevent a match, and stay with their letters.
    QTest::newRow("arabic marks in name") << QStringLiteral("ثَلّاجة") << QStringLiteral("ثلا") << QStringLiteral("ثَلّا");
    // Here the signs are in the query and the name has none. They are ignored on both sides, and
    // the mark is cut from the name as it is written, never from the query.
    QTest::newRow("arabic marks in query") << QStringLiteral("ثلاجة") << QStringLiteral("ثَلا") << QStringLiteral("ثلا");
    QTest::newRow("latin accents") << QStringLiteral("Télévision") << QStringLiteral("tele") << QStringLiteral("Télé");
    // An item can be listed because its code matched. The name then holds nothing of the query and
    // must stay unmarked.
    QTest::newRow("code hit") << QStringLiteral("تلفاز") << QStringLiteral("TV-55") << QString();
    QTest::newRow("blank query") << QStringLiteral("تلفاز") << QStringLiteral("  ") << QString();
    // Only what the screen shows of a long name is looked through: a hit past it has nothing to mark.
    QTest::newRow("past what is shown") << QString(ShownText::most, u'a') + QStringLiteral("zz") << QStringLiteral("zz") << QString();
}

// Tests the match and the map handed to the screen against the same row, so the two can't drift
// apart. Both count positions in the original name, vowel signs included: for the query of three
// letters in the row with signs in the name, the length is five.
void TestSaleScreen::highlightMarksTheFirstMatch()
{
    QFETCH(QString, name);
    QFETCH(QString, query);
    QFETCH(QString, marked);
    const auto found = Fmt::match(name, query);
    QCOMPARE(found.has_value(), !marked.isEmpty());
    const QVariantMap shown = SaleScreen::mark(name, query);
    if (!found) {
        // No match is told by a start of -1, since 0 is a valid start: the "case" row matches at
        // the very beginning of the name.
        QCOMPARE(shown.value(QStringLiteral("from")).toInt(), -1);
        return;
    }
    QCOMPARE(name.mid(found->first, found->second), marked);
    QCOMPARE(name.mid(shown.value(QStringLiteral("from")).toInt(), shown.value(QStringLiteral("length")).toInt()), marked);
}

void TestSaleScreen::boldPartsEscapeNames()
{
    // Both parts are escaped, the bold one and the plain one, and only the b tags are real markup.
    // Without this an item named "<i>" would change the style of the text instead of being shown.
    QCOMPARE(SaleScreen::boldThen(QStringLiteral("<i>"), QStringLiteral("&")), QStringLiteral("<b>&lt;i&gt;</b>&amp;"));
    QCOMPARE(SaleScreen::plainThenBold(QStringLiteral("<"), QStringLiteral("ب")), QStringLiteral("&lt;<b>ب</b>"));
}

void TestSaleScreen::cellsAndChips()
{
    const QString lrm(QChar(0x200E));
    // Arabic uses the plural word for 3 to 10 months and another form from 11 on. Both ends of the
    // plural range are checked; 2 shares the form used for 12.
    QCOMPARE(SaleScreen::monthsUnit(2), QStringLiteral("شهراً"));
    QCOMPARE(SaleScreen::monthsUnit(3), QStringLiteral("أشهر"));
    QCOMPARE(SaleScreen::monthsUnit(10), QStringLiteral("أشهر"));
    QCOMPARE(SaleScreen::monthsUnit(12), QStringLiteral("شهراً"));

    const QVariantList priced{12, 24};
    // The arguments are the months, the number of cart lines and the months that have a price. 9
    // is missing from 12 and 24 while the cart has a line, so the chip is dimmed.
    QVERIFY(SaleScreen::unpriced(9, 1, priced));
    QVERIFY(!SaleScreen::unpriced(12, 1, priced));
    QVERIFY(!SaleScreen::unpriced(9, 0, priced));   // an empty cart dims nothing
    QVERIFY(!SaleScreen::unpriced(9, 2, {}));       // nor does a missing preview

    // The amount starts with the invisible left-to-right mark, U+200E, which keeps digits and
    // currency in order inside right-to-left text. The comparison is exact, so the mark must be in
    // the expected text too.
    QCOMPARE(SaleScreen::unitPriceText(1234.5), lrm + QStringLiteral("1,234.50 DA"));
    QCOMPARE(SaleScreen::unitPriceText(QVariant()), QStringLiteral("لا يوجد سعر"));
    QCOMPARE(SaleScreen::lineAmount(1000, 3), lrm + QStringLiteral("3,000.00 DA"));
    // A missing price gives a dash rather than a zero amount, which would read as a free item.
    QCOMPARE(SaleScreen::lineAmount(QVariant(), 3), QStringLiteral("—"));
    QCOMPARE(SaleScreen::resultPrice(QVariant()), QStringLiteral("دون سعر"));

    // Wraps one value as an item's tracksSerial field. Numbers other than zero and numeric text
    // count as yes, so 2 and "1" pass, while the word "true" as text does not. An item without the
    // field counts as no.
    const auto tracks = [](const J &v) { return SaleScreen::tracksSerial(obj({{"tracksSerial", v}}).toVariant()); };
    QVERIFY(tracks(J(true)));
    QVERIFY(tracks(J("1")));
    QVERIFY(tracks(J(2)));
    QVERIFY(!tracks(J("0")));
    QVERIFY(!tracks(J("true")));
    QVERIFY(!tracks(J(false)));
    QVERIFY(!SaleScreen::tracksSerial(obj({}).toVariant()));
}

void TestSaleScreen::stockCell()
{
    const QVariant tv = obj({{"id", J("tv")}}).toVariant();
    const QVariant radio = obj({{"id", J("radio")}}).toVariant();
    // With no stock map at all the cell is hidden. That differs from a map that lacks the item,
    // which is checked at the end of this test.
    QVERIFY(!SaleScreen::stockCell(QVariant(), tv)[QStringLiteral("shown")].toBool());

    const QVariantMap stock{{QStringLiteral("tv"), 0}, {QStringLiteral("fridge"), 1200}};
    const QVariantMap out = SaleScreen::stockCell(stock, tv);
    QVERIFY(out[QStringLiteral("out")].toBool());
    QCOMPARE(out[QStringLiteral("text")].toString(), QStringLiteral("0"));
    const QVariantMap many = SaleScreen::stockCell(stock, obj({{"id", J("fridge")}}).toVariant());
    QCOMPARE(many[QStringLiteral("text")].toString(), QStringLiteral("1,200"));
    QVERIFY(!many[QStringLiteral("out")].toBool());
    // Not listed: a dash, and the item counts as in stock.
    const QVariantMap unknown = SaleScreen::stockCell(stock, radio);
    QCOMPARE(unknown[QStringLiteral("text")].toString(), QStringLiteral("—"));
    QVERIFY(!unknown[QStringLiteral("out")].toBool());
}

void TestSaleScreen::tabsOfTheStrip()
{
    // The pinned clock must come before the timestamp below is taken. The draft's creation time
    // then equals the current time, and its tab reads "now" however slowly the test runs.
    const Clock::Pin pin(QDateTime(QDate(2031, 3, 4), QTime(10, 0)));
    Fixture f;
    const QString now = Clock::now().toUTC().toString(Qt::ISODate);
    QVERIFY(f.start());
    f.server().on("GET", "api/orders", fake::Reply::json(arr({
        obj({{"id", J("d1")}, {"customerName", J("سليم قاسمي")}, {"lines", arr({J(1)})}, {"createdAt", J(now)},
             {"createdBy", J(seller)}}),
        obj({{"id", J("d2")}, {"lines", arr({})}, {"createdBy", J(seller)}}),
    })));
    auto m = f.open();
    QTRY_COMPARE(m->submission()->openSales().size(), 2);

    // The order being edited comes first while it is not among the open sales.
    QVariantList tabs = m->submission()->tabs();
    // Two listed drafts plus the unsaved sale make three tabs.
    QCOMPARE(tabs.size(), 3);
    QVariantMap current = tabs[0].toMap();
    QCOMPARE(current[QStringLiteral("key")].toString(), QStringLiteral("current"));
    QCOMPARE(current[QStringLiteral("initials")].toString(), QStringLiteral("؟"));
    QCOMPARE(current[QStringLiteral("name")].toString(), QStringLiteral("بيعة دون عميل"));
    QCOMPARE(current[QStringLiteral("meta")].toString(), QStringLiteral("دون أصناف · لم تُحفظ بعد"));
    QVERIFY(current[QStringLiteral("on")].toBool());
    QVERIFY(!current[QStringLiteral("closable")].toBool());
    const QVariantMap first = tabs[1].toMap();
    QCOMPARE(first[QStringLiteral("key")].toString(), QStringLiteral("d1"));
    QCOMPARE(first[QStringLiteral("meta")].toString(), QStringLiteral("صنف واحد · الآن"));
    QVERIFY(!first[QStringLiteral("on")].toBool());
    QVERIFY(first[QStringLiteral("closable")].toBool());
    // Each tab carries the order it was made from, so code that acts on a tab can reach the full
    // row and not just its key.
    QCOMPARE(J::convert(first[QStringLiteral("row")])["id"].str(), QStringLiteral("d1"));
    // The draft d2 came without a customer name, and its tab's name is left empty. Only the
    // unsaved sale's tab was seen above to get the "sale without a customer" wording.
    QCOMPARE(tabs[2].toMap()[QStringLiteral("name")].toString(), QString());

    // Once saved and listed, its own tab is the current one and the extra tab goes.
    f.server().on("POST", "api/orders", fake::Reply::json(obj({{"id", J("d3")}, {"no", J("BC-3")}})));
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    m->pickCustomer(customer("c1"));
    QTRY_VERIFY(m->customer());
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    // This reply replaces the earlier list, so the next fetch returns d3 alone. Its id equals the
    // order being edited, which is why one tab is left and not two.
    f.server().on("GET", "api/orders", fake::Reply::json(arr({
        obj({{"id", J("d3")}, {"customerName", J("أمين سعدي")}, {"lines", arr({J(1)})}, {"createdBy", J(seller)}}),
    })));
    QTRY_COMPARE(m->submission()->orderId().value_or(QString()), QStringLiteral("d3"));
    QTRY_COMPARE(m->submission()->tabs().size(), 1);
    tabs = m->submission()->tabs();
    QCOMPARE(tabs[0].toMap()[QStringLiteral("key")].toString(), QStringLiteral("d3"));
    QVERIFY(tabs[0].toMap()[QStringLiteral("on")].toBool());
}

void TestSaleScreen::alertBadgeAndBreadcrumb()
{
    Fixture f;
    f.server().on("GET", "api/orders/d9", fake::Reply::json(obj({{"id", J("d9")}, {"no", J("BC-9")}, {"shopId", J(shopA)}})));
    QVERIFY(f.start());
    auto m = f.open();
    QCOMPARE(m->breadcrumb(), QStringLiteral("الطلبات والفواتير ‹ طلب بيع جديد"));
    QCOMPARE(f.open(std::nullopt, QStringLiteral("d9"))->breadcrumb(), QStringLiteral("الطلبات والفواتير ‹ المسودات"));

    QCOMPARE(m->submission()->closeMessage(), QString());
    m->submission()->setConfirmClose(obj({{"id", J("d1")}, {"customerName", J("سليم")}}));
    QCOMPARE(m->submission()->closeMessage(), QStringLiteral("تُحذف مسودة «سليم» من البيعات المفتوحة ولا يمكن استرجاعها."));
    // A name that isn't text, here the number 5, is treated as empty. The quotes stay in the
    // sentence with nothing between them.
    m->submission()->setConfirmClose(obj({{"id", J("d1")}, {"customerName", J(5)}}));
    QCOMPARE(m->submission()->closeMessage(), QStringLiteral("تُحذف مسودة «» من البيعات المفتوحة ولا يمكن استرجاعها."));

    // The badge: late while required and empty, grey while optional and empty, ok with a file.
    QCOMPARE(m->files()->statementBadge(), QStringLiteral("late"));
    // Whether a statement is required depends on the shop: changing to shopB is enough to turn the
    // empty badge from late to grey.
    m->cart()->setShop(shopB);
    QCOMPARE(m->files()->statementBadge(), QStringLiteral("grey"));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("s.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file gets one byte and is closed before it is added, so the content is on disk when the
    // model looks at it.
    file.write("x");
    file.close();
    m->files()->addStatementFiles({QUrl::fromLocalFile(file.fileName())});
    QCOMPARE(m->files()->statementBadge(), QStringLiteral("ok"));
}

// Runs a full submit for each mix of permissions, discount and status, then checks where the
// customer's file opens. The note needs a discount and the Pending status, whoever is signed in.
// The way to approvals needs a discount and the orders.approve permission, and stays when the
// status is Approved.
void TestSaleScreen::doneViewNoteAndWaysOn()
{
    struct Case
    {
        const char *name;
        QStringList permissions;
        J discount;
        QString status;
        bool note;
        bool approvals;
    };
    // This local list hides the name seller that tabsOfTheStrip uses as a creator's id. Inside
    // this test it means a set of permissions.
    const QStringList seller{QStringLiteral("orders.create"), QStringLiteral("customers.view"), QStringLiteral("dashboard.view")};
    const QStringList manager = seller + QStringList{QStringLiteral("orders.approve")};
    const QList<Case> cases{
        {"manager, discount", manager, J(1500), QStringLiteral("Pending"), true, true},
        {"seller, discount", seller, J(1500), QStringLiteral("Pending"), true, false},
        {"manager, no discount", manager, J(0), QStringLiteral("Pending"), false, false},
        {"manager, discount as null", manager, J(), QStringLiteral("Pending"), false, false},
        {"manager, text discount", manager, J("200"), QStringLiteral("Pending"), true, true},
        {"approved with discount", manager, J(1500), QStringLiteral("Approved"), false, true},
    };
    for (const Case &c : cases) {
        Fixture f;
        // Permissions are set before start, and every case has a fresh Fixture, so one case's
        // rights and replies can't reach the next.
        f.permissions = c.permissions;
        QVERIFY(f.start());
        const J sent = obj({{"id", J("o1")}, {"no", J("BC-1")}, {"status", J(c.status)}, {"proposedDiscount", c.discount},
                            {"customerName", J("أمين سعدي")}});
        f.server().on("POST", "api/orders", fake::Reply::json(sent));
        // The reply to PUT has no status or discount. What the done view shows of them has to come
        // from the POST or submit reply, which both return the full order.
        f.server().on("PUT", "api/orders/o1", fake::Reply::json(obj({{"id", J("o1")}, {"no", J("BC-1")}})));
        f.server().on("POST", "api/orders/o1/submit", fake::Reply::json(sent));
        auto m = f.ready();
        m->cart()->setCash(true);
        m->cart()->setReferral(QStringLiteral("Direct"));
        QTRY_VERIFY(m->submission()->canSave());
        m->submission()->submit();
        // The case name is given as the failure message because this loop has no QtTest rows to
        // say which case failed.
        QTRY_VERIFY2(m->submission()->created(), c.name);
        QCOMPARE(!m->submission()->doneNote().isEmpty(), c.note);
        QCOMPARE(m->submission()->showApprovals(), c.approvals);
        // The full wording is compared only for a numeric discount, which is 1500 wherever a note
        // is expected. The case with "200" as text checks just that a note appears.
        if (c.note && c.discount.kind() == J::Kind::Num)
            QCOMPARE(m->submission()->doneNote(), QStringLiteral("في الطلب تخفيض مقترح \u200E1,500.00 DA بانتظار قبول الإدارة أو رفضه في «الطلبات والاعتماد»."));
    }

    // The customer's file is pushed over the done view; without a customer nothing happens.
    Fixture f;
    QVERIFY(f.start());
    auto bare = f.open();
    f.shell()->show(bare, QStringLiteral("sale"));
    bare->openCustomerFile();
    QVERIFY(!bare->isBusy());
    // The shell returns its page as a PageModel pointer, so the model is cast to the same pointer
    // type before the two are compared.
    QCOMPARE(f.shell()->page(), std::static_pointer_cast<PageModel>(bare));
    const J sent = obj({{"id", J("o1")}, {"no", J("BC-1")}, {"status", J("Pending")}});
    f.server().on("POST", "api/orders", fake::Reply::json(sent));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(sent));
    f.server().on("POST", "api/orders/o1/submit", fake::Reply::json(sent));
    auto m = f.ready();
    f.shell()->show(m, QStringLiteral("sale"));
    m->cart()->setCash(true);
    QTRY_VERIFY(m->submission()->canSave());
    m->submission()->submit();
    QTRY_VERIFY(m->submission()->created());
    m->openCustomerFile();
    QTRY_VERIFY(dynamic_cast<CustomerFileModel *>(f.shell()->page().get()));
    QCOMPARE(dynamic_cast<CustomerFileModel *>(f.shell()->page().get())->customerId, QStringLiteral("c1"));
    // The history holds the sale that was just left and nothing else. The bare sale shown earlier
    // isn't in it: show doesn't stack pages, while opening the customer's file does.
    QCOMPARE(f.shell()->history().size(), 1);
    QCOMPARE(f.shell()->history()[0], std::static_pointer_cast<PageModel>(m));
}

void TestSaleScreen::hoverSelectsWithinTheResults()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    m->search()->setItemQuery(QStringLiteral("صنف"));
    // Two results make 0 and 1 the valid positions, which the calls below rely on.
    QTRY_COMPARE(m->search()->itemResults().size(), 2);
    m->search()->select(1);
    QCOMPARE(m->search()->selected(), 1);
    // 2 is one past the end and -1 is before the start. Both are ignored and neither clears nor
    // clamps the selection, so 1 stays selected.
    m->search()->select(2);
    m->search()->select(-1);
    QCOMPARE(m->search()->selected(), 1);
    m->search()->addSelected();
    QCOMPARE(m->cart()->lines().size(), 1);
    // The second result is the one added, which shows that the selection counts from zero and that
    // addSelected follows it.
    QCOMPARE(m->cart()->lines()[0].id(), QStringLiteral("i2"));
}

// The price keeps its widest text; the brand takes its own up to 150 and gives way, down to its
// title, before the item's least.
void TestSaleScreen::resultColumns_data()
{
    QTest::addColumn<qreal>("stock");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("price");
    QTest::addColumn<qreal>("brand");
    QTest::addColumn<QString>("spec");
    // The expected text lists the item, stock, brand and price columns in that order. The item
    // takes the remaining width with a least of 140, and the others have fixed widths.
    QTest::newRow("room for all") << 70.0 << 1200.0 << 130.0 << 70.0 << "*>140,70,70,130";
    QTest::newRow("brand capped") << 70.0 << 1200.0 << 130.0 << 400.0 << "*>140,70,150,130";
    // The brand gets what the rest leaves: 446 - 140 - 70 - 130 = 106, below the 150 it asks for.
    QTest::newRow("brand gives way") << 70.0 << 446.0 << 130.0 << 150.0 << "*>140,70,106,130";
    // Here the sum is 300 - 140 - 70 - 130 = -40, so the brand stops at its title's width of 60
    // and the columns together need more than the width given.
    QTest::newRow("down to its title") << 70.0 << 300.0 << 130.0 << 150.0 << "*>140,70,60,130";
    // A stock width of 0 drops the column from the text instead of writing a zero. The brand then
    // has 446 - 140 - 130 = 176 to use, and its cap of 150 applies.
    QTest::newRow("no stock column") << 0.0 << 446.0 << 130.0 << 200.0 << "*>140,150,130";
    // Widths are rounded up, so text is never cut by a fraction: 129.2 becomes 130, where rounding
    // to the nearest would give 129.
    QTest::newRow("whole points") << 69.5 << 1200.0 << 129.2 << 69.1 << "*>140,70,70,130";
}

void TestSaleScreen::resultColumns()
{
    QFETCH(qreal, stock);
    QFETCH(qreal, width);
    QFETCH(qreal, price);
    QFETCH(qreal, brand);
    QFETCH(QString, spec);
    // The price is passed before the brand, though the brand comes first in the result. The last
    // argument, 60, is the width of the brand's title, the least that column may shrink to.
    QCOMPARE(SaleScreen::resultsSpec(width, stock, price, brand, 60), spec);
}

// Supplies main for this test program. The moc file is included after it because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestSaleScreen)
#include "tst_sale_screen.moc"
