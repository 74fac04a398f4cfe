// The vouchers page over HTTP: the first load and its switch to the waiting vouchers, the list's
// path and stale replies, a saved voucher, the decisions; the new-voucher form's default box,
// checks and body; the row texts seen from no box and from each side of a transfer.
#include "../app/Harness.h"
#include "Bidi.h"
#include "Fmt.h"
#include "VouchersFormModel.h"
#include "VouchersModel.h"
#include "VouchersRowInfo.h"

#include <QTest>

namespace {

// Takes the members as a braced list, so the replies below can be written inline as key and value
// pairs and nested without naming the map type.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// The id doubles as the name. An empty currency stands for dinars in the tests below, and an empty
// shop for a box that belongs to none.
J box(const QString &id, const QString &kind, const QString &currency, const QString &shop = {}, double balance = 1000)
{
    return obj({{"id", J(id)}, {"name", J(id)}, {"kind", J(kind)}, {"currency", J(currency)},
                {"shopName", J(shop)}, {"balance", J(balance)}});
}

// The order of the boxes matters: "eur" comes before "cash1", so it is the first cash box and the
// default for a user without a matching shop. "post" is the one box of its shop and is not cash.
// `balance` reaches "bank" and "cash1"; the others keep 1000. Categories are written "Kind:name",
// and one name holds a colon itself, so just the first colon may split it.
J boxesReply(int pending, double balance = 1000)
{
    return obj({{"boxes", J(J::Array{box("bank", "Bank", "DZD", "", balance), box("eur", "Cash", "EUR"),
                                     box("cash1", "Cash", "DZD", "وهران", balance), box("cash2", "Cash", "", "عنابة"),
                                     box("post", "Postal", "DZD", "الجزائر")})},
                {"categories", strings({"Receipt:تحصيل قسط", "Receipt:بيع نقدي", "Payment:تسديد مورد",
                                        "Payment:إرجاع سحب زائد", "Payment:أجور:شهرية", "Transfer:تحويل"})},
                {"pendingApproval", J(pending)}});
}

// The kind, label and amount are fixed whatever was posted. A saved payment therefore still comes
// back as "سند قبض" with 1500, which is what the toasts are compared with.
J voucher(const QString &id, const QString &status = QStringLiteral("Approved"))
{
    return obj({{"id", J(id)}, {"no", J("V-" + id)}, {"kind", J("Receipt")}, {"kindLabel", J("سند قبض")},
                {"status", J(status)}, {"amount", J(1500.0)}, {"currency", J("DZD")}});
}

// Without a shop the user stays as user() built it; no empty shopName is written over it.
J signedUser(const QStringList &permissions, const QString &shop = {})
{
    J::Object u = user(permissions).rawObj();
    if (!shop.isEmpty())
        u.insert(QStringLiteral("shopName"), J(shop));
    return J(u);
}

// A server with the boxes and a list of 95 vouchers; page 2 answers after `slowPage2` ms.
struct Vouchers
{
    // Declared before `m`, so on destruction the model's pointer is released first, while the
    // server and shell still exist.
    Signed s;
    std::shared_ptr<VouchersModel> m;
    // The reply handlers read these fields at each request, so a test may set them before open()
    // or change them between two loads.
    int pending = 0;
    int slowPage2 = 0;
    double balance = 1000;

    // Signs in, puts up the replies and makes the page, then waits for its first load. Returns
    // false when the sign-in fails or the load takes over five seconds, so callers wrap it in
    // QVERIFY.
    bool open(const QStringList &permissions = {"vouchers.manage"}, const QString &shop = {})
    {
        // Shortens the typing pauses: 300 ms becomes 15 and 200 ms becomes 10. The value is static
        // and must be set before the model is made and the tests compute their waits from it.
        PageModel::debounceScale = 0.05;
        if (!s.start(signedUser(permissions, shop)))
            return false;
        s.server.on("GET", "api/finance/boxes", [this](const fake::Request &) {
            return fake::Reply::json(boxesReply(pending, balance));
        });
        // Each page holds one voucher named after the page asked for, such as "p3", so a test can
        // tell whose answer is on show. The total stays at 95, which makes three pages of 40.
        s.server.on("GET", "api/finance/vouchers", [this](const fake::Request &r) {
            const QString page = r.query.queryItemValue("page");
            const auto reply = fake::Reply::json(obj({{"items", J(J::Array{voucher("p" + page)})}, {"total", J(95)}}));
            return page == QLatin1String("2") ? reply.delayed(slowPage2) : reply;
        });
        // A receipt is approved at once and any other kind waits for approval, which is how one
        // handler leads to both toast texts after a save.
        s.server.on("POST", "api/finance/vouchers", [](const fake::Request &r) {
            J::Object v = voucher("new", r.json()["kind"].str() == QLatin1String("Receipt") ? "Approved" : "Pending").rawObj();
            return fake::Reply::json(J(v));
        });
        // The id "v/1" holds a slash, so it spans two segments of these paths.
        for (const char *action : {"approve", "reject", "cancel"})
            s.server.on("POST", QStringLiteral("api/finance/vouchers/v/1/") + action, fake::Reply::json(voucher("v/1")));
        // Made after the replies are in place, because the first load asks for both the boxes and
        // the list without a further call from the test.
        m = PageModel::make<VouchersModel>(s.shell());
        return settle();
    }
    // Both models must be idle, as a save in the form also sets off a reload of the page. False
    // after five seconds.
    bool settle() { return QTest::qWaitFor([&] { return !m->isBusy() && !m->form->isBusy(); }, 5000); }
    QList<fake::Request> lists() const { return s.server.requests("GET", "api/finance/vouchers"); }
    // Valid once open() has made the model; before that `m` is null.
    VouchersFormModel &form() const { return *m->form; }
};

} // namespace

// Qt Test runs each slot, once per row where a slot of the same name ending in _data exists. Each
// run builds its own Vouchers, so no server, form or list carries over from one row to the next.
class TestVouchers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLoadSwitchesToWaiting_data();
    void firstLoadSwitchesToWaiting();
    void listPathAndSearch();
    void newestPageWins();
    void savedVoucherReturnsToAll();
    void refreshFailureAfterSaveShowsOnThePage();
    void decisions();
    void pageText_data();
    void pageText();
    void defaultBox_data();
    void defaultBox();
    void categoriesByKind();
    void checks_data();
    void checks();
    void bodies();
    void customerSearchAndPick();
    void rowInfo_data();
    void rowInfo();
    void rowTexts();
};

// Two conditions must both hold for the switch: the right to approve and at least one waiting
// voucher. The second and third rows each take one of them away.
void TestVouchers::firstLoadSwitchesToWaiting_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<int>("pending");
    QTest::addColumn<QString>("filter");
    QTest::newRow("approver, 3 waiting") << QStringList{"vouchers.approve"} << 3 << "Pending";
    QTest::newRow("approver, none waiting") << QStringList{"vouchers.approve"} << 0 << "All";
    QTest::newRow("no right to approve") << QStringList{"vouchers.manage"} << 3 << "All";
}

// The number waiting arrives with the boxes, so the single list request can carry the status
// "Pending" just if it is sent after that reply. Asking for the list at once and again after the
// switch would make two requests and fail the count.
void TestVouchers::firstLoadSwitchesToWaiting()
{
    QFETCH(QStringList, permissions);
    QFETCH(int, pending);
    QFETCH(QString, filter);
    Vouchers v;
    v.pending = pending;
    QVERIFY(v.open(permissions));
    QCOMPARE(v.m->filter(), filter);
    // The text gives the count in every row, zero included, and also to a user who may not
    // approve.
    QCOMPARE(v.m->pendingText(), QString::number(pending) + " بانتظار الاعتماد");
    QCOMPARE(v.form().allBoxes().size(), 5);
    QCOMPARE(v.m->total(), 95);
    // The list is asked for once, the approver's filter included.
    QCOMPARE(v.lists().size(), 1);
    const auto last = v.lists().last();
    // The filter "All" goes out as an empty status, not as the word.
    QCOMPARE(last.query.queryItemValue("status"), filter == "Pending" ? "Pending" : "");
    QCOMPARE(last.query.queryItemValue("kind"), QString());
    QVERIFY(!last.query.hasQueryItem("pageSize"));
}

// One filter value feeds two query members: "Transfer" goes into `kind`, while "Pending" goes into
// `status`. The whole raw target is compared, so the order of the members and the empty ones count
// too.
void TestVouchers::listPathAndSearch()
{
    Vouchers v;
    QVERIFY(v.open());
    QCOMPARE(v.lists().first().rawTarget, QByteArray("/api/finance/vouchers?kind=&status=&page=1&q="));
    v.m->setFilter("Transfer");
    QVERIFY(v.settle());
    QCOMPARE(v.lists().last().rawTarget, QByteArray("/api/finance/vouchers?kind=Transfer&status=&page=1&q="));
    v.m->next();
    QVERIFY(v.settle());
    QCOMPARE(v.m->page(), 2);
    const int before = v.lists().size();
    // Two quick edits within one pause must give one request, with the last text and its outer
    // spaces trimmed.
    v.m->setQuery("  أحمد ب");
    v.m->setQuery("  أحمد بن ");
    // Waiting for the request first keeps settle() from passing on the idle state before the
    // search pause has run out.
    QVERIFY(QTest::qWaitFor([&] { return v.lists().size() > before; }, 3000));
    QVERIFY(v.settle());
    fake::pastDelay(int(300 * PageModel::debounceScale));   // the list's search pause
    QCOMPARE(v.lists().size(), before + 1);
    // The search began on page 2; a new query starts again from the first page.
    QCOMPARE(v.m->page(), 1);
    QCOMPARE(v.lists().last().query.queryItemValue("q", QUrl::FullyDecoded), "أحمد بن");
    // The last page goes no further.
    v.m->setPage(3);
    const int atEnd = v.lists().size();
    v.m->next();
    // 95 vouchers at 40 a page end on page 3, so next() has nowhere to go.
    QCOMPARE(v.m->page(), 3);
    QCOMPARE(v.lists().size(), atEnd);
}

// Page 2 is held back 400 ms while page 3 answers at once, so the older answer falls due last. The
// model must drop it, or the list would show "p2" under page number 3.
void TestVouchers::newestPageWins()
{
    Vouchers v;
    v.slowPage2 = 400;
    QVERIFY(v.open());
    const int asked = v.lists().size();
    v.m->next();
    QTRY_COMPARE(v.lists().size(), asked + 1);   // page 2 is on its way
    // Puts the page at 2 whether or not the first request has already moved it, so that next()
    // leads to 3.
    v.m->setPage(2);
    v.m->next();
    QVERIFY(v.settle());
    // settle() may return as soon as page 3 is in. Without this wait the test could end before the
    // late answer had its chance to do harm.
    fake::pastDelay(v.slowPage2);   // the first page 2 answer is due
    QCOMPARE(v.m->page(), 3);
    QCOMPARE(v.m->items().first().id(), "p3");
}

// Follows a save from the form to the page: the form closes, the filter goes from "Pending" back
// to "All", and the boxes are loaded again for their new balances.
void TestVouchers::savedVoucherReturnsToAll()
{
    Vouchers v;
    v.pending = 2;
    QVERIFY(v.open({"vouchers.approve"}));
    QCOMPARE(v.m->filter(), "Pending");
    v.m->setCreating(true);
    // The kind goes before the category, because changing the kind selects the first category of
    // the new one.
    v.form().setKind("Payment");
    v.form().setCategory(QStringLiteral("أجور:شهرية"));
    v.form().setAmount("2500");
    v.form().setParty("  ");
    // Changed after the first load, so 777 can reach the form just through the reload that follows
    // the save.
    v.balance = 777;
    v.form().save();
    QVERIFY(v.settle());
    QCOMPARE(v.form().errorText(), QString());
    QVERIFY(!v.m->creating());
    // The status "Pending" in the reply chooses this wording; the label and number are the reply's
    // as well, hence a receipt's label after a payment.
    QCOMPARE(v.m->toast().value_or(""), "حُفظ سند قبض V-new وأُرسل للمدير المالي للاعتماد");
    QCOMPARE(v.m->filter(), "All");
    QCOMPARE(v.m->page(), 1);
    // The typed values are gone, the choices stay, the balance is the new one.
    QCOMPARE(v.form().amount(), QString());
    QCOMPARE(v.form().kind(), "Payment");
    QCOMPARE(v.form().category().value_or(""), "أجور:شهرية");
    QCOMPARE(v.form().boxId().value_or(""), "eur");
    // The euro box keeps its 1000 in the sample, so the bank box is chosen to see the new balance.
    v.form().setBoxId("bank");
    QCOMPARE(v.form().boxBalance(), "الرصيد " + Fmt::money(777.0));
    // A receipt gets the recorded text with its amount.
    v.form().setKind("Receipt");
    v.form().setCategory(QStringLiteral("بيع نقدي"));
    v.form().setAmount("10");
    v.form().save();
    QVERIFY(v.settle());
    // The amount is the 1500 of the server's reply, not the 10 typed in.
    QCOMPARE(v.m->toast().value_or(""), "تم تسجيل سند قبض V-new · " + Fmt::money(1500.0));
}

// The POST succeeds and the reload of the boxes after it fails with 500. The error belongs to the
// page, since the voucher is saved; shown in the form, it would invite a second save of the same
// voucher.
void TestVouchers::refreshFailureAfterSaveShowsOnThePage()
{
    Vouchers v;
    QVERIFY(v.open());
    v.s.server.on("GET", "api/finance/boxes", fake::Reply::json(obj({{"message", J("الخادم مشغول")}}), 500));
    v.m->setCreating(true);
    v.form().setCategory(QStringLiteral("بيع نقدي"));
    v.form().setAmount("10");
    v.form().save();
    QVERIFY(v.settle());
    QVERIFY(!v.m->creating());
    QCOMPARE(v.form().errorText(), QString());
    QVERIFY(v.m->hasError());
    QCOMPARE(v.s.server.requests("POST", "api/finance/vouchers").size(), 1);
}

// The toasts take the number from the server's reply, "V-v/1", and not from the voucher passed in,
// which says "V-1".
void TestVouchers::decisions()
{
    Vouchers v;
    QVERIFY(v.open());
    const J one = obj({{"id", J("v/1")}, {"no", J("V-1")}});
    // Approve and reject carry a null note; a double click sends once.
    v.m->decide(one, "approve", std::nullopt);
    // Set before decide() returns, without waiting for the server, which is what lets the second
    // call be ignored.
    QVERIFY(v.m->deciding());
    v.m->decide(one, "approve", std::nullopt);
    QVERIFY(v.settle());
    QVERIFY(!v.m->deciding());
    const auto approved = v.s.server.requests("POST", "api/finance/vouchers/v/1/approve");
    QCOMPARE(approved.size(), 1);
    // The note is sent as an explicit null; an empty object would not match.
    QCOMPARE(approved.first().body, QByteArray(R"({"note":null})"));
    QCOMPARE(v.m->toast().value_or(""), "اعتُمد V-v/1 وسُجّل قيده");
    v.m->decide(one, "reject", std::nullopt);
    QVERIFY(v.settle());
    QCOMPARE(v.m->toast().value_or(""), "رُفض V-v/1");
    // A blank cancel reason is refused before anything is sent.
    v.m->toggleCancel("v/1");
    // Two spaces count as blank. The id stays marked for cancelling, so the reason can be given in
    // the next call.
    v.m->decide(one, "cancel", QStringLiteral("  "));
    QCOMPARE(v.m->errorText(), "اكتب سبب الإلغاء.");
    QCOMPARE(v.s.server.requests("POST", "api/finance/vouchers/v/1/cancel").size(), 0);
    v.m->decide(one, "cancel", QStringLiteral("خطأ في المبلغ"));
    QVERIFY(v.settle());
    QCOMPARE(v.s.server.requests("POST", "api/finance/vouchers/v/1/cancel").first().json()["note"].str(), "خطأ في المبلغ");
    // Once the server has accepted the cancel, the id leaves the set that toggleCancel() put it
    // in.
    QVERIFY(!v.m->cancelling().contains("v/1"));
    QCOMPARE(v.m->toast().value_or(""), "أُلغي V-v/1");
}

// With 40 a page, page 3 starts at 2 × 40 + 1 = 81 and its end is cut from 120 to the total of 95.
// An empty list starts at 0, not 1.
void TestVouchers::pageText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 1 << 0 << "0 – 0 من 0";
    QTest::newRow("last page") << 3 << 95 << "81 – 95 من 95";
    QTest::newRow("grouped total") << 1 << 1234 << "1 – 40 من 1,234";
}

void TestVouchers::pageText()
{
    QFETCH(int, page);
    QFETCH(int, total);
    QFETCH(QString, text);
    QCOMPARE(VouchersModel::pageTextOf(page, total), text);
}

// The shop is matched first, whatever the kind of box; failing that, the first box of kind "Cash"
// is taken, even in euros.
void TestVouchers::defaultBox_data()
{
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("boxId");
    QTest::newRow("the shop's box even if not cash") << "الجزائر" << "post";
    QTest::newRow("no shop: first cash box") << "" << "eur";
    QTest::newRow("unknown shop: first cash box") << "قسنطينة" << "eur";
}

void TestVouchers::defaultBox()
{
    QFETCH(QString, shop);
    QFETCH(QString, boxId);
    Vouchers v;
    QVERIFY(v.open({"vouchers.manage"}, shop));
    QCOMPARE(v.form().boxId().value_or(""), boxId);
    // A second load replaces the user's pick.
    v.form().setBoxId("bank");
    // Handed straight to the form without the server, so just the form's own choice is tested.
    v.form().load(boxesReply(0));
    QCOMPARE(v.form().boxId().value_or(""), boxId);
    // Without a cash box nothing is chosen and the save says so.
    v.form().load(obj({{"boxes", J(J::Array{box("b", "Bank", "DZD")})}}));
    // The one box is a bank without a shop name, so neither the shop rule nor the cash rule picks
    // it, in any of the rows.
    QCOMPARE(v.form().boxId(), std::nullopt);
    QCOMPARE(v.form().check().value_or(""), "اختر الصندوق.");
}

// Categories keep the order of the reply and lose their kind prefix, so "Payment:أجور:شهرية"
// becomes "أجور:شهرية".
void TestVouchers::categoriesByKind()
{
    Vouchers v;
    QVERIFY(v.open({"vouchers.manage", "purchases.manage"}));
    QCOMPARE(v.form().categories(), QStringList({"تحصيل قسط", "بيع نقدي"}));
    QVERIFY(v.form().forCustomer());
    // Must be in place before the kind changes: "Payment" selects the supplier settlement, its
    // first category, and that fetches the suppliers.
    v.s.server.on("GET", "api/purchases", fake::Reply::json(obj({{"suppliers", J(J::Array{obj({{"id", J("s1")}})})}})));
    v.form().setKind("Payment");
    QCOMPARE(v.form().categories(), QStringList({"تسديد مورد", "إرجاع سحب زائد", "أجور:شهرية"}));
    QCOMPARE(v.form().category().value_or(""), "تسديد مورد");
    QVERIFY(QTest::qWaitFor([&] { return v.form().suppliers().size() == 1; }, 3000));
    // Leaving the supplier category and coming back must not fetch the suppliers again, as the
    // single request below shows.
    v.form().setCategory(QStringLiteral("أجور:شهرية"));
    v.form().setCategory(QStringLiteral("تسديد مورد"));
    QVERIFY(v.settle());
    const auto fetched = v.s.server.requests("GET", "api/purchases");
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.first().query.queryItemValue("status"), "Draft");
}

// The rows fix the order of the checks: the box, then the amount, then the customer or supplier.
// The first row lacks box, amount and customer and gets the box message. "١٢٠٠" in Arabic digits
// passes as an amount, so that row reaches the customer check.
void TestVouchers::checks_data()
{
    QTest::addColumn<QString>("boxId");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("no box first") << "" << "Receipt" << "تحصيل قسط" << "" << "اختر الصندوق.";
    QTest::newRow("unknown box") << "gone" << "Receipt" << "بيع نقدي" << "5" << "اختر الصندوق.";
    QTest::newRow("zero") << "bank" << "Receipt" << "تحصيل قسط" << "0" << "أدخل المبلغ.";
    QTest::newRow("negative") << "bank" << "Receipt" << "بيع نقدي" << "-5" << "أدخل المبلغ.";
    QTest::newRow("not a number") << "bank" << "Receipt" << "بيع نقدي" << "abc" << "أدخل المبلغ.";
    QTest::newRow("collection needs the customer") << "bank" << "Receipt" << "تحصيل قسط" << "١٢٠٠" << "اختر العميل.";
    QTest::newRow("refund needs the customer") << "bank" << "Payment" << "إرجاع سحب زائد" << "5" << "اختر العميل.";
    QTest::newRow("supplier settlement needs the supplier") << "bank" << "Payment" << "تسديد مورد" << "5" << "اختر المورد.";
    QTest::newRow("fine") << "bank" << "Receipt" << "بيع نقدي" << "5" << "";
}

void TestVouchers::checks()
{
    QFETCH(QString, boxId);
    QFETCH(QString, kind);
    QFETCH(QString, category);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    Vouchers v;
    QVERIFY(v.open({"vouchers.manage", "purchases.manage"}));
    v.s.server.on("GET", "api/purchases", fake::Reply::json(obj({{"suppliers", J(J::Array{})}})));
    v.form().setKind(kind);
    v.form().setCategory(category);
    // An empty id in the row means no choice at all, while "gone" is a choice that is not among
    // the boxes; both get the same message.
    v.form().setBoxId(boxId.isEmpty() ? std::nullopt : std::optional(boxId));
    v.form().setAmount(amount);
    QCOMPARE(v.form().check().value_or(""), message);
    // The valid row stops here, as saving it would post a voucher and fail the checks on a refused
    // save.
    if (message.isEmpty())
        return;
    v.form().save();
    QVERIFY(v.settle());
    QCOMPARE(v.form().errorText(), message);
    QCOMPARE(v.s.server.requests("POST", "api/finance/vouchers").size(), 0);
}

// One form goes through four saves. The typed values are cleared after each and the choices stay,
// so a later part sets again what it needs and also proves that leftovers of an earlier one are
// not sent.
void TestVouchers::bodies()
{
    Vouchers v;
    QVERIFY(v.open({"vouchers.manage", "purchases.manage"}));
    v.s.server.on("GET", "api/purchases", fake::Reply::json(obj({{"suppliers", J(J::Array{})}})));
    auto &f = v.form();
    // Gives the body of the newest POST, or a null J when the models do not settle or nothing was
    // posted.
    const auto sent = [&] {
        f.save();
        const bool ok = v.settle();
        const auto posts = v.s.server.requests("POST", "api/finance/vouchers");
        return ok && !posts.isEmpty() ? posts.last().json() : J();
    };

    // A collection from a customer on a dinar box: no rate even after one was typed elsewhere,
    // no cheque number for cash, a blank party is null.
    f.setBoxId("cash1");
    f.pick(obj({{"id", J("acc-7")}, {"overdue", J(1500.0)}}));
    // The amount was empty, so the customer's overdue fills it, written without decimals when it
    // is whole.
    QCOMPARE(f.amount(), "1500");
    f.setRate("140");
    f.setChequeNo("991");
    f.setParty(" \t");
    J body = sent();
    // Members that do not apply are sent as null, not left out; the lines below go through all 13.
    QCOMPARE(body.rawObj().size(), 13);
    QCOMPARE(body["kind"].str(), "Receipt");
    QCOMPARE(body["cashBoxId"].str(), "cash1");
    QVERIFY(body["toCashBoxId"].isNull());
    QCOMPARE(body["amount"].num(), 1500.0);
    // has() tells a null rate from a missing one.
    QVERIFY(body.has("rate") && body["rate"].isNull());
    QVERIFY(body["toAmount"].isNull());
    QCOMPARE(body["category"].str(), "تحصيل قسط");
    QCOMPARE(body["method"].str(), "Cash");
    QVERIFY(body["chequeNo"].isNull());
    QCOMPARE(body["customerAccountId"].str(), "acc-7");
    QVERIFY(body["supplierId"].isNull());
    QVERIFY(body["party"].isNull());
    // An untouched description goes as a string, unlike a blank party, which becomes null.
    QCOMPARE(body["description"].kind(), J::Kind::Str);

    // A supplier settlement by cheque from a box without a currency (dinars: no rate).
    f.setKind("Payment");
    f.setBoxId("cash2");
    f.setSupplierId("s9");
    f.setMethod("Cheque");
    f.setAmount("3000.5");
    f.setRate("7");
    f.setParty(" مورد ");
    body = sent();
    QCOMPARE(body["supplierId"].str(), "s9");
    // With the method "Cheque" the number is sent even when empty; "991" from the first part is
    // gone.
    QCOMPARE(body["chequeNo"].str(), "");
    QVERIFY(body["rate"].isNull());
    QVERIFY(body["customerAccountId"].isNull());
    // A party with any text goes as typed, outer spaces included; just a wholly blank one turns
    // into null.
    QCOMPARE(body["party"].str(), " مورد ");
    QCOMPARE(body["amount"].num(), 3000.5);

    // A transfer from euros to dinars: the received amount and the rate go along.
    f.setKind("Transfer");
    // The method is a choice that outlives the save, so the cheque of the part before must be
    // undone.
    f.setMethod("Cash");
    f.setBoxId("eur");
    f.setToBoxId("bank");
    // True because the two boxes differ in currency, EUR against DZD; the form's currency follows
    // the source box.
    QVERIFY(f.needsToAmount());
    f.setAmount("100");
    f.setRate("150");
    f.setToAmount("15000");
    QCOMPARE(f.currency(), "EUR");
    body = sent();
    QCOMPARE(body["toCashBoxId"].str(), "bank");
    QCOMPARE(body["rate"].num(), 150.0);
    QCOMPARE(body["toAmount"].num(), 15000.0);
    QVERIFY(body["supplierId"].isNull());
    // Between two dinar boxes (one without a currency) nothing arrives in another currency.
    f.setBoxId("cash2");
    QVERIFY(!f.needsToAmount());
    QCOMPARE(f.currency(), "DZD");
    f.setAmount("100");
    f.setToAmount("5");
    body = sent();
    QVERIFY(body["toAmount"].isNull());
    QVERIFY(body["rate"].isNull());
}

// A search needs two characters and runs after a pause. Picking a customer clears the query and
// the results, and fills the amount just when it is empty and something is overdue.
void TestVouchers::customerSearchAndPick()
{
    Vouchers v;
    QVERIFY(v.open());
    v.s.server.on("GET", "api/customers", fake::Reply::json(obj({{"items", J(J::Array{obj({{"id", J("c1")}})})}})));
    auto &f = v.form();
    const int before = v.s.server.requests("GET", "api/customers").size();
    f.setCustomerQuery("a");
    // Waits past the 10 ms that the scaled pause lasts, so a request for the single letter would
    // have gone out by now.
    fake::pastDelay(int(200 * PageModel::debounceScale));   // the customer search's pause
    QCOMPARE(v.s.server.requests("GET", "api/customers").size(), before);
    f.setCustomerQuery("ab");
    QVERIFY(QTest::qWaitFor([&] { return f.customerResults().size() == 1; }, 3000));
    const auto sent = v.s.server.requests("GET", "api/customers");
    QCOMPARE(sent.size(), before + 1);
    QCOMPARE(sent.last().query.queryItemValue("pageSize"), "5");
    QCOMPARE(sent.last().query.queryItemValue("q"), "ab");
    // A typed amount stays; an overdue of nothing fills nothing.
    f.setAmount("20");
    f.pick(obj({{"id", J("c1")}, {"overdue", J(900.0)}}));
    QCOMPARE(f.amount(), "20");
    QVERIFY(f.customerResults().isEmpty());
    QCOMPARE(f.customerQuery(), QString());
    f.setAmount("");
    f.pick(obj({{"id", J("c2")}, {"overdue", J(0.0)}}));
    // An overdue of zero leaves the field empty, not "0".
    QCOMPARE(f.amount(), QString());

    // A row of the results, as the list's click picks it: its overdue fills the amount.
    v.s.server.on("GET", "api/customers",
                  fake::Reply::json(obj({{"items", J(J::Array{obj({{"id", J("c3")}, {"overdue", J(42500.5)}})})}})));
    f.setAmount("");
    f.setCustomerQuery("fa");
    // The pick before emptied the results, so one row here can come just from the new search.
    QVERIFY(QTest::qWaitFor([&] { return f.customerResults().size() == 1; }, 3000));
    f.pickAt(0);
    QCOMPARE(f.amount(), "42500.5");
    QVERIFY(f.customerResults().isEmpty());
}

namespace {

// Names no destination box: seen from any box other than "src", the voucher counts as arriving.
J transfer(bool withToAmount)
{
    J::Object t{{"kind", J("Transfer")}, {"cashBoxId", J("src")}, {"amount", J(300.5)}, {"currency", J("EUR")}};
    if (withToAmount)
        t.insert(QStringLiteral("toAmount"), J(45000.0));
    return J(t);
}

} // namespace

void TestVouchers::rowInfo_data()
{
    QTest::addColumn<J>("voucher");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("icon");
    // The left-to-right mark leads each amount, to hold digits and currency in order within Arabic
    // text. The minus is U+2212, not the keyboard hyphen, and the comparison is exact.
    const QString lrm(QChar(0x200E));
    const QString minus(QChar(0x2212));
    const J receipt = obj({{"kind", J("Receipt")}, {"amount", J(12500.0)}, {"currency", J("DZD")}});
    const J payment = obj({{"kind", J("Payment")}, {"amount", J(12500.0)}, {"currency", J("")}});
    QTest::newRow("receipt, no box") << receipt << "" << "+" << lrm + "12,500.00 DA" << "#15803D" << "trending-down";
    QTest::newRow("receipt, a box") << receipt << "src" << "+" << lrm + "12,500.00 DA" << "#15803D" << "trending-down";
    QTest::newRow("payment") << payment << "src" << minus << lrm + "12,500.00 DA" << "#0E1A2E" << "trending-up";
    // With no box chosen, a transfer reads as it does from its source: money going out, in the
    // source's currency.
    QTest::newRow("transfer, no box") << transfer(true) << "" << minus << lrm + "300.50 EUR" << "#14417E" << "arrow-left-right";
    QTest::newRow("transfer, source") << transfer(true) << "src" << minus << lrm + "300.50 EUR" << "#14417E" << "arrow-left-right";
    // What arrives is in the destination's currency (here dinars, the box's currency empty or "DZD").
    QTest::newRow("transfer, destination") << transfer(true) << "dst" << "+" << lrm + "45,000.00 DA" << "#15803D" << "arrow-left-right";
    // Without a received amount the row falls back to the sent amount together with its currency,
    // 300.50 EUR, but still with a plus.
    QTest::newRow("transfer without toAmount, destination") << transfer(false) << "dst" << "+" << lrm + "300.50 EUR" << "#15803D" << "arrow-left-right";
    // An unknown kind takes the payment's sign and colour with the transfer's icon, and a missing
    // currency reads as dinars.
    QTest::newRow("other kind") << obj({{"kind", J("Odd")}, {"amount", J(1.0)}}) << "src" << minus << lrm + "1.00 DA" << "#0E1A2E" << "arrow-left-right";
}

void TestVouchers::rowInfo()
{
    QFETCH(J, voucher);
    QFETCH(QString, box);
    QFETCH(QString, sign);
    QFETCH(QString, amount);
    QFETCH(QString, color);
    QFETCH(QString, icon);
    // An empty box in the row stands for the list seen from no box.
    const VouchersRowInfo r{voucher, box.isEmpty() ? std::nullopt : std::optional(box)};
    QCOMPARE(r.sign(), sign);
    QCOMPARE(r.amountText(), amount);
    QCOMPARE(r.amountColor(), color);
    QCOMPARE(r.icon(), icon);
}

void TestVouchers::rowTexts()
{
    const auto row = [](J v) { return VouchersRowInfo{std::move(v), std::nullopt}; };
    const J full = obj({{"date", J("2025-03-14T10:00:00Z")}, {"methodLabel", J("شيك")}, {"chequeNo", J("4471")},
                        {"createdBy", J("سليم")}, {"category", J("تحصيل قسط")}, {"customerName", J("أمين")},
                        {"party", J("مورد")}, {"cashBoxName", J("أ")}, {"toCashBoxName", J("ب")},
                        {"customerAccountId", J("c1")}});
    QCOMPARE(Bidi::bare(row(full).meta()), "14/03/2025 · شيك رقم 4471 · سليم");
    // Both a customer and a party are given; the customer's name wins.
    QCOMPARE(row(full).title(), "تحصيل قسط · أمين");
    QCOMPARE(row(full).boxes(), "أ ← ب");
    QVERIFY(row(full).hasCustomer());
    QCOMPARE(Bidi::bare(row(obj({{"date", J("2025-03-14")}, {"chequeNo", J("")}})).meta()), "14/03/2025");
    // A missing date becomes a dash. The two spaces come from the empty method label before "رقم".
    QCOMPARE(Bidi::bare(row(obj({{"chequeNo", J("12")}})).meta()), "— ·  رقم 12");
    QCOMPARE(Bidi::bare(row(obj({})).meta()), "—");
    // An empty customer name counts as none, so the party steps in.
    QCOMPARE(row(obj({{"category", J("ك")}, {"customerName", J("")}, {"party", J("مورد")}})).title(), "ك · مورد");
    QCOMPARE(row(obj({{"category", J("ك")}})).title(), "ك");
    // The separator stays when the category is missing.
    QCOMPARE(row(obj({{"customerName", J("أمين")}})).title(), " · أمين");
    QCOMPARE(row(obj({{"cashBoxName", J("أ")}, {"toCashBoxName", J("")}})).boxes(), "أ");
    QVERIFY(!row(obj({})).hasCustomer());
    // The dinar equivalent: none for dinars (an empty currency included), the rate without
    // needless decimals.
    const auto dzd = [&](const QString &currency, double rate) {
        // The amount and rate are present for every currency, so an empty text for dinars comes
        // from the currency alone.
        return row(obj({{"currency", J(currency)}, {"amountDzd", J(40500.0)}, {"rate", J(rate)}})).dzd();
    };
    QCOMPARE(dzd("DZD", 1), QString());
    QCOMPARE(dzd("", 1), QString());
    QCOMPARE(Bidi::bare(dzd("EUR", 135)), "≈ " + Bidi::bare(Fmt::money(40500.0)) + " · سعر 135");
    QCOMPARE(Bidi::bare(dzd("EUR", 135.5)), "≈ " + Bidi::bare(Fmt::money(40500.0)) + " · سعر 135.5");
    // At most two decimals are kept, rounded: 135.456 gives 135.46, while 135 gets none.
    QCOMPARE(Bidi::bare(dzd("EUR", 135.456)), "≈ " + Bidi::bare(Fmt::money(40500.0)) + " · سعر 135.46");
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestVouchers)
#include "tst_vouchers.moc"
