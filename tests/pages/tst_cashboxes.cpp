// The cash boxes page over HTTP: the default box, the figures before and after the summary,
// picks whose replies overtake each other or fail; the card texts; the two wrapping layouts of
// the money pages (box cards, and the new-voucher card's fields), both the kit's FlowRow.
#include "../app/Harness.h"
#include "CashBoxesCardInfo.h"
#include "CashBoxesModel.h"
#include "Layout/FlowRow.h"

#include <QSet>
#include <QTest>

namespace {

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The id is repeated in the name and in the code ("531-" + id), so a title or subtitle shows which
// box it came from. The label differs from the raw kind, which lets a test tell the two apart:
// "Bank" gives "نوع Bank".
J box(const J &id, const QString &kind, const QString &currency = QStringLiteral("DZD"))
{
    return obj({{"id", id}, {"name", J("صندوق " + id.str())}, {"kind", J(kind)}, {"kindLabel", J("نوع " + kind)},
                {"code", J("531-" + id.str())}, {"currency", J(currency)}});
}

// Every movement is a Receipt; the "+" sign checked at the end of the picks test rests on that.
J movement(const QString &no)
{
    return obj({{"id", J(no)}, {"no", J(no)}, {"kind", J("Receipt")}, {"amount", J(100)}, {"currency", J("DZD")}});
}

// Holds a fake server session and the page model under test. The request handlers capture `this`,
// so an instance must stay where it is once open() has run. `m` is declared after `s`, so the
// fixture lets go of the model before the session is destroyed.
struct Boxes
{
    Signed s;
    std::shared_ptr<CashBoxesModel> m;
    J summary;
    // Read when a request is handled, so a delay set after open() affects only later picks. A box
    // that isn't listed answers with no delay.
    QHash<QString, int> delays;      // a box's movements answer after this many ms
    QSet<QString> failing;           // a box whose movements fail

    // Both handlers are registered before the model is made, because creating the model is what
    // starts the loading. Returns false if the session does not start, in which case `m` is still
    // null, or if the model is still busy when settle() gives up.
    bool open(J reply)
    {
        summary = std::move(reply);
        if (!s.start(user({"vouchers.manage"})))
            return false;
        s.server.on("GET", "api/finance/boxes", [this](const fake::Request &) { return fake::Reply::json(summary); });
        s.server.on("GET", "api/finance/vouchers", [this](const fake::Request &r) {
            const QString id = r.query.queryItemValue("boxId", QUrl::FullyDecoded);
            // Checked before the delay is looked up, so a failing box answers at once even if it
            // also has an entry in `delays`.
            if (failing.contains(id))
                return fake::Reply::json(obj({{"message", J("تعذّر تحميل الحركة")}}), 500);
            J::Array items;
            // Movements are numbered "<box id>-0" to "<box id>-2", so the first row on the page
            // tells whose reply it shows.
            for (int i = 0; i < 3; ++i)
                items.append(movement(id + "-" + QString::number(i)));
            return fake::Reply::json(obj({{"items", J(items)}})).delayed(delays.value(id));
        });
        m = PageModel::make<CashBoxesModel>(s.shell());
        return settle();
    }
    // Runs the event loop until the model is idle, for at most 5 seconds. It does not prove that a
    // reply to an abandoned pick has arrived; a test that needs that must wait for it separately.
    bool settle() { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    // Box ids in the order they were requested, with repeats kept and failed requests included.
    QStringList asked() const
    {
        QStringList out;
        for (const fake::Request &r : s.server.requests("GET", "api/finance/vouchers"))
            out << r.query.queryItemValue("boxId", QUrl::FullyDecoded);
        return out;
    }
};

// Gives nested braces a type: the templated << of a test row cannot deduce one from a bare braced
// list.
QList<QSizeF> sizes(std::initializer_list<QSizeF> list)
{
    return QList<QSizeF>(list);
}

} // namespace

// Qt Test runs each slot once per row of the _data slot with the same name. Tests that need a
// server build their own Boxes, so no state passes from one test or row to the next.
class TestCashBoxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void defaultBox_data();
    void defaultBox();
    void figures();
    void picksShowOnlyTheirOwnMovements();
    void cardTexts_data();
    void cardTexts();
    void boxesFlow_data();
    void boxesFlow();
    void fieldsFlow_data();
    void fieldsFlow();
};

// The expected rule is the first box whose kind is exactly "Bank", else the first box, else none.
// `asked` lists the movement requests that should follow, at most one.
void TestCashBoxes::defaultBox_data()
{
    QTest::addColumn<J>("boxes");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("first bank") << J(J::Array{box("c", "Cash"), box("b1", "Bank"), box("b2", "Bank")}) << QStringList{"b1"};
    QTest::newRow("no bank: first box") << J(J::Array{box("c", "Cash"), box("p", "Postal")}) << QStringList{"c"};
    QTest::newRow("lower-case bank is no bank") << J(J::Array{box("c", "Cash"), box("b", "bank")}) << QStringList{"c"};
    QTest::newRow("no boxes") << J(J::Array{}) << QStringList{};
    // The null value stands for a reply with no "boxes" key at all, as opposed to the empty array
    // above.
    QTest::newRow("boxes missing") << J() << QStringList{};
    // A numeric id is selected under J.id's hash text, and that text is what is asked for.
    const J numbered = obj({{"id", J(7)}, {"kind", J("Bank")}});
    QTest::newRow("numeric id") << J(J::Array{numbered}) << QStringList{numbered.id()};
}

void TestCashBoxes::defaultBox()
{
    QFETCH(J, boxes);
    QFETCH(QStringList, asked);
    Boxes b;
    QVERIFY(b.open(boxes.isNull() ? obj({}) : obj({{"boxes", boxes}})));
    QCOMPARE(b.asked(), asked);
    // The requested id doubles as the expected selection. With no requests, value(0) gives an
    // empty string, which matches the fallback for no selection.
    QCOMPARE(b.m->selectedId().value_or(QString()), asked.value(0));
    QCOMPARE(b.m->hasSelected(), !asked.isEmpty());
    if (asked.isEmpty()) {
        QCOMPARE(b.m->selectedTitle(), QString());
        QCOMPARE(b.m->selectedSub(), QString());
    } else {
        QCOMPARE(b.m->movements().size(), 3);
    }
}

void TestCashBoxes::figures()
{
    // Sets up the session by hand because Boxes::open() returns only after loading, when the
    // dashes would already be gone.
    Boxes b;
    QVERIFY(b.s.start(user({"vouchers.manage"})));
    // Before the reply: dashes and an empty pending note.
    b.s.server.on("GET", "api/finance/boxes",
                  fake::Reply::json(obj({{"pendingApproval", J(2.5)}, {"pendingAmount", J(12500)},
                                         {"receiptsMonth", J(1234.5)}, {"boxes", J(J::Array{})}})).delayed(150));
    b.m = PageModel::make<CashBoxesModel>(b.s.shell());
    // These checks run right after creation, with no wait in between and the reply held back for
    // 150 ms, so they see the state before the summary.
    QCOMPARE(b.m->total(), QStringLiteral("—"));
    QCOMPARE(b.m->receipts(), QStringLiteral("—"));
    QCOMPARE(b.m->payments(), QStringLiteral("—"));
    QCOMPARE(b.m->pending(), QString());
    QCOMPARE(b.m->pendingCount(), QString());
    QVERIFY(b.settle());
    // The reply has no total, and once loaded that reads as zero, not as a dash. Expected amounts
    // start with U+200E, the left-to-right mark, so a plain "0.00 DA" would not match.
    QCOMPARE(b.m->total(), QStringLiteral("\u200E0.00 DA"));
    QCOMPARE(b.m->receipts(), QStringLiteral("\u200E1,234.50 DA"));
    // The same count of 2.5 is rounded to 3 in the sentence but kept as 2.5 in pendingCount.
    QCOMPARE(b.m->pending(), QStringLiteral("3 سندات · \u200E12,500.00 DA"));
    QCOMPARE(b.m->pendingCount(), QStringLiteral("2.5"));
    QCOMPARE(b.s.server.requests("GET", "api/finance/vouchers").size(), 0);

    // A count past any meaning reads "—", as a figure does on every page: not "1e+30".
    for (const QByteArray &count : {QByteArray("1e30"), QByteArray("1234567890123456789012345678901")}) {
        Boxes past;
        QVERIFY(past.s.start(user({"vouchers.manage"})));
        past.s.server.on("GET", "api/finance/boxes",
                         fake::Reply::raw(R"({"pendingApproval":)" + count + R"(,"pendingAmount":12500,"boxes":[]})", 200,
                                          "application/json"));
        past.m = PageModel::make<CashBoxesModel>(past.s.shell());
        QVERIFY(past.settle());
        QCOMPARE(past.m->pendingCount(), QStringLiteral("—"));
        QCOMPARE(past.m->pending(), QStringLiteral("— سندات · \u200E12,500.00 DA"));
    }
}

// A pick empties the movements at once; a late reply for a box no longer picked is dropped; a
// failed pick leaves the new box selected over an empty list, with the error shown.
void TestCashBoxes::picksShowOnlyTheirOwnMovements()
{
    Boxes b;
    // Order matters, since pickAt() takes an index: 1 is slow, 2 is cash, 3 is bad. The bank box
    // is the default and is loaded by open().
    QVERIFY(b.open(obj({{"boxes", J(J::Array{box("bank", "Bank"), box("slow", "Cash"), box("cash", "Cash"),
                                                     box("bad", "Cash", "")})}})));
    QCOMPARE(b.m->movements().first()["no"].str(), QStringLiteral("bank-0"));
    QCOMPARE(b.m->selectedTitle(), QStringLiteral("حركة صندوق bank"));
    // Made up of the number of movements shown, the kind label and the account code.
    QCOMPARE(b.m->selectedSub(), QStringLiteral("آخر 3 حركة · نوع Bank · حساب 531-bank"));

    b.delays.insert("slow", 400);
    // The next three checks run before any waiting, so the selection and the emptied list must
    // change inside pickAt() itself.
    b.m->pickAt(1);
    QCOMPARE(b.m->selectedId().value_or(QString()), QStringLiteral("slow"));
    QVERIFY(b.m->movements().isEmpty());
    QCOMPARE(b.m->selectedSub(), QStringLiteral("آخر 0 حركة · نوع Cash · حساب 531-slow"));
    // Picked while the slow box's answer is still 400 ms away; this box has no delay, so its reply
    // overtakes the other.
    b.m->pickAt(2);
    QVERIFY(b.settle());
    // Without this wait the checks below could pass simply because the stale reply had not come
    // yet.
    fake::pastDelay(b.delays.value("slow"));   // the slow box's answer is due
    QCOMPARE(b.m->selectedId().value_or(QString()), QStringLiteral("cash"));
    QCOMPARE(b.m->movements().first()["no"].str(), QStringLiteral("cash-0"));

    b.failing.insert("bad");
    b.m->pickAt(3);
    QVERIFY(b.settle());
    QCOMPARE(b.m->selectedId().value_or(QString()), QStringLiteral("bad"));
    QVERIFY(b.m->movements().isEmpty());
    QVERIFY(b.m->hasError());

    // Picking the same box again repeats the request and clears the error.
    b.failing.clear();
    b.m->pickAt(3);
    QVERIFY(b.settle());
    QVERIFY(!b.m->hasError());
    QCOMPARE(b.m->movements().size(), 3);
    // The overtaken and the failed requests both count, and the second "bad" shows that picking
    // the selected box again sends a new request.
    QCOMPARE(b.asked(), (QStringList{"bank", "slow", "cash", "bad", "bad"}));
    // Movements are seen from the picked box's side.
    QCOMPARE(b.m->property("movementRows").toList().first().toMap()["sign"].toString(), QStringLiteral("+"));
}

// Each row is one box as the server would send it, followed by the texts its card must show. Bank
// and postal boxes have their own icons; a cash box gets the wallet for dinars and the coins for
// another currency.
void TestCashBoxes::cardTexts_data()
{
    QTest::addColumn<J>("box");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("dzd");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("today");
    const QString lrm = QStringLiteral("\u200E");
    const QString none = QStringLiteral("لا حركة اليوم");
    // The shop name wins over the kind label, which is the subtitle only when no shop is given.
    // With neither inToday nor outToday present, the card says there was no movement today.
    QTest::newRow("dinar cash box")
        << obj({{"kind", J("Cash")}, {"currency", J("DZD")}, {"balance", J(1500.5)}, {"shopName", J("محل البليدة")},
                {"kindLabel", J("صندوق")}})
        << "wallet" << "DA" << lrm + "1,500.50 DA" << "" << "محل البليدة" << none;
    // Balances are written in full, while today's figures are shortened: 1500 becomes 1.5K. A zero
    // on one side is still shown beside the other side's amount.
    QTest::newRow("euro cash box, money in only")
        << obj({{"kind", J("Cash")}, {"currency", J("EUR")}, {"balance", J(3250)}, {"balanceDzd", J(812500)},
                {"kindLabel", J("صندوق")}, {"inToday", J(1500)}, {"outToday", J(0)}})
        << "hand-coins" << "EUR" << lrm + "3,250.00 EUR" << "≈ " + lrm + "812,500.00 DA" << "صندوق"
        << "اليوم: داخل " + lrm + "1.5K EUR · خارج " + lrm + "0 EUR";
    // A box without a currency holds dinars: no second figure, a wallet.
    QTest::newRow("no currency")
        << obj({{"kind", J("Cash")}, {"balance", J(96000)}, {"balanceDzd", J(96000)}, {"kindLabel", J("صندوق")}})
        << "wallet" << "DA" << lrm + "96,000.00 DA" << "" << "صندوق" << none;
    // A dinar value of zero still gets its second line, because the currency is foreign. The
    // amount sent as the string "2500000" is read as a number and shown as 2.5M, while 999 stays
    // unshortened.
    QTest::newRow("bank in euros")
        << obj({{"kind", J("Bank")}, {"currency", J("EUR")}, {"balanceDzd", J(0)}, {"inToday", J("2500000")}, {"outToday", J(999)}})
        << "landmark" << "EUR" << lrm + "0.00 EUR" << "≈ " + lrm + "0.00 DA" << ""
        << "اليوم: داخل " + lrm + "2.5M EUR · خارج " + lrm + "999 EUR";
    // A boolean true counts as 1, and the absent inToday is shown as 0.
    QTest::newRow("postal") << obj({{"kind", J("Postal")}, {"currency", J("DZD")}, {"outToday", J(true)}})
                            << "banknote" << "DA" << lrm + "0.00 DA" << "" << "" << "اليوم: داخل " + lrm + "0 DA · خارج " + lrm + "1 DA";
    // Every field lookup on a plain string must fall back to the defaults of an empty dinar cash
    // box.
    QTest::newRow("not an object") << J("x") << "wallet" << "DA" << lrm + "0.00 DA" << "" << "" << none;
}

void TestCashBoxes::cardTexts()
{
    QFETCH(J, box);
    const CashBoxesCardInfo card{box};
    QTEST(card.icon(), "icon");
    QTEST(card.currencyLabel(), "badge");
    QTEST(card.balance(), "balance");
    QTEST(card.dzd(), "dzd");
    QTEST(card.sub(), "sub");
    QTEST(card.today(), "today");
}

// A card starts a new line when it would pass the given width. The measured width is the proposed
// one, or the sum of the cards when none is proposed; the height is the sum of the tallest card in
// each line.
void TestCashBoxes::boxesFlow_data()
{
    QTest::addColumn<qreal>("width");          // < 0: none proposed
    QTest::addColumn<QList<QSizeF>>("cards");
    QTest::addColumn<QSizeF>("measured");
    QTest::addColumn<QList<QPointF>>("placed"); // at that width (10,000 when none)
    const QSizeF c(272, 138);
    QTest::newRow("none") << 300.0 << QList<QSizeF>{} << QSizeF(300, 0) << QList<QPointF>{};
    QTest::newRow("three a line") << 830.0 << QList<QSizeF>{c, c, c, c} << QSizeF(830, 276)
                                  << QList<QPointF>{{0, 0}, {272, 0}, {544, 0}, {0, 138}};
    // 3 × 272 = 816, so a line filled to the last unit does not wrap; one unit less, in the next
    // row, pushes the third card down.
    QTest::newRow("exactly three") << 816.0 << QList<QSizeF>{c, c, c, c} << QSizeF(816, 276)
                                   << QList<QPointF>{{0, 0}, {272, 0}, {544, 0}, {0, 138}};
    QTest::newRow("one short of three") << 815.0 << QList<QSizeF>{c, c, c} << QSizeF(815, 276)
                                        << QList<QPointF>{{0, 0}, {272, 0}, {0, 138}};
    // A 272 card never fits in 200, yet the first one stays at the top with no empty line before
    // it.
    QTest::newRow("wider than the column") << 200.0 << QList<QSizeF>{c, c} << QSizeF(200, 276)
                                           << QList<QPointF>{{0, 0}, {0, 138}};
    QTest::newRow("no width: one line") << -1.0 << QList<QSizeF>{c, c, c} << QSizeF(816, 138)
                                        << QList<QPointF>{{0, 0}, {272, 0}, {544, 0}};
    // 200 + 200 fits in 500 and the third card would reach 600, so it wraps below the 80-high
    // card: 80 + 30 = 110.
    QTest::newRow("tallest of a line") << 500.0 << QList<QSizeF>{{200, 50}, {200, 80}, {200, 30}} << QSizeF(500, 110)
                                       << QList<QPointF>{{0, 0}, {200, 0}, {0, 80}};
}

void TestCashBoxes::boxesFlow()
{
    QFETCH(qreal, width);
    QFETCH(QList<QSizeF>, cards);
    QFETCH(QList<QPointF>, placed);
    const auto proposed = width < 0 ? std::nullopt : std::optional<qreal>(width);
    // CashBoxesFlow: no spacing, the cards carry their own margins.
    QTEST(FlowRow::sizeThatFits(proposed, cards, 0, 0), "measured");
    const QSizeF size = FlowRow::sizeThatFits(proposed, cards, 0, 0);
    // The origin is off zero so that a placement ignoring the bounds' position would fail. With no
    // width proposed, 10,000 leaves room for the three cards on one line.
    const QRectF bounds(5, 7, width < 0 ? 10000 : width, size.height());
    QList<QPointF> expected;
    for (const QPointF &p : placed)
        expected << p + QPointF(5, 7);
    QCOMPARE(FlowRow::placeSubviews(bounds, cards, 0, 0), expected);
}

// The gap between fields is 10. `measured` and `placed` have no gap between lines; only
// `spacedHeight` adds 6 for each line after the first.
void TestCashBoxes::fieldsFlow_data()
{
    QTest::addColumn<qreal>("width");          // < 0: none offered
    QTest::addColumn<QList<QSizeF>>("items");
    QTest::addColumn<QSizeF>("measured");
    QTest::addColumn<QList<QPointF>>("placed");
    QTest::addColumn<qreal>("spacedHeight");   // with 6 between lines
    QTest::newRow("nothing, no width") << -1.0 << QList<QSizeF>{} << QSizeF(0, 0) << QList<QPointF>{} << 0.0;
    QTest::newRow("nothing, 300") << 300.0 << QList<QSizeF>{} << QSizeF(300, 0) << QList<QPointF>{} << 0.0;
    // 140 + 10 + 140 = 290 fits; the third field would end at 440 and wraps. Two lines of 40 give
    // 80, or 86 with the gap.
    QTest::newRow("140s at 300") << 300.0 << sizes({{140, 40}, {140, 40}, {140, 40}}) << QSizeF(300, 80)
                                 << QList<QPointF>{{0, 0}, {150, 0}, {0, 40}} << 86.0;
    // 145 + 10 + 145 is exactly 300, so the spacing after the last field of a line must not count
    // when deciding whether to wrap.
    QTest::newRow("145s: the edge stays") << 300.0 << sizes({{145, 40}, {145, 40}, {145, 40}}) << QSizeF(300, 80)
                                          << QList<QPointF>{{0, 0}, {155, 0}, {0, 40}} << 86.0;
    // 100 + 10 + 50 + 10 = 170: the trailing gap counts in the ideal width.
    QTest::newRow("ideal width keeps the last spacing") << -1.0 << sizes({{100, 30}, {50, 20}}) << QSizeF(170, 30)
                                                        << QList<QPointF>{{0, 0}, {110, 0}} << 30.0;
    // The 300-wide field takes a line of its own, and the field after it starts another. The
    // heights 10 + 20 + 10 make 40, and two gaps of 6 make 52.
    QTest::newRow("too wide: alone") << 100.0 << sizes({{50, 10}, {300, 20}, {40, 10}}) << QSizeF(100, 40)
                                     << QList<QPointF>{{0, 0}, {0, 10}, {0, 30}} << 52.0;
}

void TestCashBoxes::fieldsFlow()
{
    QFETCH(qreal, width);
    QFETCH(QList<QSizeF>, items);
    QFETCH(QList<QPointF>, placed);
    const auto offered = width < 0 ? std::nullopt : std::optional<qreal>(width);
    // VouchersFlow: its unsized width keeps the spacing after the last field.
    QTEST(FlowRow::sizeThatFits(offered, items, 10, 0, true), "measured");
    // The bounds have zero height, yet later lines are still expected below the first: wrapping
    // depends on the width alone. The huge width stands in for no limit.
    QCOMPARE(FlowRow::placeSubviews(QRectF(0, 0, width < 0 ? 1e9 : width, 0), items, 10, 0), placed);
    // Lines add their spacing between them, not after the last.
    QTEST(FlowRow::sizeThatFits(offered, items, 10, 6, true).height(), "spacedHeight");
}

// Supplies main() with a Qt application object. The moc include below is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCashBoxes)
#include "tst_cashboxes.moc"
