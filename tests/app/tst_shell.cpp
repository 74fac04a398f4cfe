// The shell: the menu for several permission sets, soon and hidden keys, page creation,
// navigation with the back stack and the leave guard, company switch, sign-out, printing and
// the review count, over real HTTP.
#include "Harness.h"

#include "Await.h"
#include "FakeServer.h"
#include "LeaveGuard.h"
#include "LeavePromptModel.h"
#include "PlaceholderModel.h"
#include "QuickSearch.h"
#include "SampleServer.h"

#include "AfterSaleModel.h"
#include "CamTestModel.h"
#include "ChequeModel.h"
#include "CountReviewModel.h"
#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "DashboardModel.h"
#include "DeskCountModel.h"
#include "EmployeePerformanceModel.h"
#include "LateModel.h"
#include "NewCustomerModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "SaleModel.h"
#include "ShopSettingsModel.h"
#include "SupplierPageModel.h"
#include "WatchEmployeeModel.h"

#include <QtTest>

#include <qcoro/qcorotimer.h>

using namespace fake;

namespace {

// The menu as one line: "group:key,key[badge]|group:...".
QString describe(const QList<NavGroup> &groups)
{
    // A group prints as its title, a colon and its keys, so a sales group with cust and a review
    // count of 7 reads "المبيعات:cust,review[7]". A group without items would still print its
    // title and colon, so a stray empty group makes a comparison fail.
    QStringList out;
    for (const NavGroup &g : groups) {
        QStringList keys;
        // The bracket shows whatever the item's count holds, be it a number or the word for soon.
        // An item without a count prints as the bare key, so a count of zero must reach the menu
        // as no count at all: "0" would print as "review[0]".
        for (const NavItem &item : g.items)
            keys.append(item.key + (item.count ? QLatin1Char('[') + *item.count + QLatin1Char(']') : QString()));
        out.append(g.title + QLatin1Char(':') + keys.join(QLatin1Char(',')));
    }
    return out.join(QLatin1Char('|'));
}

// A page that guards a draft, as the sale order does.
class GuardPage : public PageModel, public LeaveGuard
{
public:
    // While true, leaving the page must bring up the leave prompt. Set to false, the shell
    // switches at once and calls keep() behind the user's back. Tests flip it in mid-run, so it
    // must be read at each switch and not once per page.
    bool asks = true;
    // Read after the wait in keep(), so the value at the end of the wait decides the result, not
    // the one at the call.
    bool keepWorks = true;
    int keeps = 0;
    int discards = 0;

    bool askOnLeave() const override { return asks; }
    QCoro::Task<bool> keep() override
    {
        // Counted before the wait, so a test can see that a keep has begun while it is still
        // running.
        ++keeps;
        // The wait makes keep() truly asynchronous. Without it the task would finish inside the
        // call, and the tests could not see a busy prompt or an old page held alive by its running
        // keep.
        auto waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await waiting;
        co_return keepWorks;
    }
    QCoro::Task<> discard() override
    {
        // Unlike keep(), this finishes without suspending and cannot report a failure.
        ++discards;
        co_return;
    }
};

// Pages of two kinds, each opened for a record; a subclass is a kind of its own.
class FilePage : public PageModel
{
public:
    // The arguments are dropped, so the page itself cannot say which record it was opened for.
    // Whoever decides that two openings are the same has to compare the arguments given to open().
    FilePage(ShellModel *, const QString &, std::optional<QString> = std::nullopt) {}
};
// Takes the same arguments as FilePage and differs from it in type alone, which shows whether
// open() also compares the kind of page. A dynamic_cast to FilePage would accept a CasePage, so
// such a cast is not enough to tell them apart.
class CasePage : public FilePage
{
public:
    using FilePage::FilePage;
};

// Every kind of page that one page opens for a record, each opened as its openers do; `second`
// is a click on the same row once its list was reloaded.
struct RecordKind
{
    // Doubles as the failure message of the checks, so a failing loop names the page it stopped
    // at.
    const char *kind;
    // Opens the page through the shell and returns what the shell gives back, which may be the
    // page already shown. Most entries ignore the flag, because their arguments are plain ids that
    // a reload does not change.
    std::function<std::shared_ptr<PageModel>(bool second)> open;
};

// The lambdas capture by copy, so the two task rows outlive this function. The shell is copied as
// a bare pointer, though, so the list may be used only while that shell lives.
QList<RecordKind> recordKinds(ShellModel *shell)
{
    const J task(J::Object{{QStringLiteral("id"), J("t-1")}, {QStringLiteral("status"), J("Review")}});
    // Same id as the row above but another status, as after a reload. The count review is opened
    // with the whole row, so the second opening finds the first page only if rows are matched by
    // id and not by their full content.
    const J later(J::Object{{QStringLiteral("id"), J("t-1")}, {QStringLiteral("status"), J("Approved")}});
    // Some classes appear twice, once with an id and once without, such as "cheque" and "new
    // cheque". An absent id has to match another absent id as well, or a double click on a "new"
    // button would open two empty forms.
    return {
        {"customer file", [=](bool) { return shell->open<CustomerFileModel>(QStringLiteral("c-1"), std::nullopt); }},
        {"count review", [=](bool second) { return shell->open<CountReviewModel>(second ? later : task); }},
        {"desk count", [=](bool) { return shell->open<DeskCountModel>(QStringLiteral("d-1")); }},
        {"cheque", [=](bool) { return shell->open<ChequeModel>(QStringLiteral("a-1")); }},
        {"new cheque", [=](bool) { return shell->open<ChequeModel>(std::nullopt); }},
        {"purchase", [=](bool) { return shell->open<PurchaseDetailModel>(QStringLiteral("p-1")); }},
        {"purchase return", [=](bool) { return shell->open<PurchaseReturnModel>(QStringLiteral("p-1"), QStringLiteral("r-1"), std::nullopt); }},
        {"new purchase return", [=](bool) { return shell->open<PurchaseReturnModel>(std::nullopt, std::nullopt, std::nullopt); }},
        {"purchase editor", [=](bool) { return shell->open<PurchaseInvoiceModel>(QStringLiteral("p-1"), false, std::nullopt); }},
        {"new purchase", [=](bool) { return shell->open<PurchaseInvoiceModel>(std::nullopt, true, std::nullopt); }},
        {"supplier", [=](bool) { return shell->open<SupplierPageModel>(QStringLiteral("s-1"), std::weak_ptr<PurchasesModel>()); }},
        {"employee", [=](bool) { return shell->open<EmployeePerformanceModel>(QStringLiteral("e-1"), QStringLiteral("week"), J::Array{}); }},
        {"price watch case", [=](bool) { return shell->open<WatchEmployeeModel>(QStringLiteral("e-1"), std::nullopt, QStringLiteral("week")); }},
        {"late customer", [=](bool) { return shell->open<LateModel>(task, false, QStringLiteral("call")); }},
        {"camera test", [=](bool) { return shell->open<CamTestModel>(QStringLiteral("s-1")); }},
        {"new customer", [=](bool) { return shell->open<NewCustomerModel>(); }},
        {"kept order", [=](bool) { return shell->open<SaleModel>(std::nullopt, QStringLiteral("o-1")); }},
    };
}

// Null when the page shown is of another type, so it serves both as a type check and as access.
// The pointer is borrowed: it is good only while the shell or the test still holds the page, so
// fetch it again after a switch.
template <class T>
T *pageAs(ShellModel *shell)
{
    return dynamic_cast<T *>(shell->page().get());
}

} // namespace

// Each test signs in against a server of its own and the class has no fields, so a test can be
// added, moved or run alone. A slot ending in _data fills the table for the slot of the same name,
// which then runs once per row with a fresh shell.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildsTheMenu_data();
    void buildsTheMenu();
    void withoutUserOnlyTheOpenItems();
    void reviewBadgeFollowsTheCount();
    void newestReviewCountWins();
    void titlesAndPages();
    void placeholdersForSoonAndUnknownKeys();
    void pushBackAndOpeners();
    void pushOverTheSameRecord_data();
    void pushOverTheSameRecord();
    void everyRecordPageOpensOnce();
    void everyPageDropsItsToastOnAnError();
    void searchOpensTheTrimmedList();
    void showSetsThePageDirectly();
    void guardThatAsks();
    void guardThatDoesNotAskKeepsInTheBackground();
    void promptReplacedByAProgramSwitch();
    void programSwitchOnceThePageStopsAsking();
    void stayDropsAnAfterSaleMadeBeforehand();
    void companySwitch();
    void failedCompanySwitchKeepsTheSession();
    void lateFailureOfAnOlderSwitch();
    void switchWhileAGuardAsks();
    void prints_data();
    void prints();
    void printFailureGoesToThePage();
};

// The expected menus spell out rules that hold across the rows. The keys price and apps appear
// whatever the permissions, and the first page is dash for the row with dashboard.view and cust
// for the others, even where cust is not in the menu.
void TestShell::buildsTheMenu_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QStringList>("soon");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("firstPage");

    QTest::newRow("no permissions") << QStringList{} << QStringList{} << QStringList{}
                                    << "المبيعات:price|التطبيقات:apps" << "cust";
    // A soon key the user may use stays in its place and carries the word for soon where a count
    // would stand.
    QTest::newRow("seller") << QStringList{"customers.view", "orders.create", "aftersale.request", "payments.create"}
                            << QStringList{"price", "aftersale"} << QStringList{}
                            << "المبيعات:cust,sale,orders,aftersale[قريباً],price[قريباً]|التحصيل:agr|التطبيقات:apps"
                            << "cust";
    // The key req is the exception to the badge: while soon it is left out altogether. The
    // reveal-all row below holds the same employees.view and gets req right after leave, so it is
    // the soon list, not the permission, that hides it here.
    QTest::newRow("staff, req hidden while soon") << QStringList{"dashboard.view", "employees.view"} << QStringList{"req"}
                                                  << QStringList{}
                                                  << "الرئيسية:dash|المبيعات:price|الموظفون:att,leave|التطبيقات:apps"
                                                  << "dash";
    QTest::newRow("soon customers keep their item") << QStringList{"customers.view"} << QStringList{"cust"} << QStringList{}
                                                    << "المبيعات:cust[قريباً],price|التطبيقات:apps" << "cust";
    // The keys shops and shopstmt exclude each other. With both permissions the user gets shops
    // alone; in the next row shops is soon, so it gives way to shopstmt instead of showing a
    // badge.
    QTest::newRow("shops set-up hides shop settings") << QStringList{"shops.setup", "settings.manage"} << QStringList{}
                                                      << QStringList{}
                                                      << "المبيعات:price|التحصيل:agr|الإعدادات:shops|التطبيقات:apps" << "cust";
    QTest::newRow("soon shops give shop settings") << QStringList{"shops.setup", "settings.manage"} << QStringList{"shops"}
                                                   << QStringList{}
                                                   << "المبيعات:price|التحصيل:agr|الإعدادات:shopstmt|التطبيقات:apps" << "cust";
    QTest::newRow("shop settings without shops set-up") << QStringList{"settings.manage"} << QStringList{} << QStringList{}
                                                        << "المبيعات:price|التحصيل:agr|الإعدادات:shopstmt|التطبيقات:apps" << "cust";
    // Five keys are listed as soon, yet none is badged or missing: with this argument the menu is
    // built as if the list were empty.
    QTest::newRow("reveal-all lifts soon") << QStringList{"employees.view", "advances.manage", "watch.prices"}
                                           << QStringList{"req", "advances", "watch", "price", "apps"}
                                           << QStringList{"--reveal-all"}
                                           << "المبيعات:price|الموظفون:att,leave,req,advances,watch|التطبيقات:apps" << "cust";
    QTest::newRow("stock and finance") << QStringList{"inventory.manage", "purchases.manage", "vouchers.manage", "journals.manage"}
                                       << QStringList{} << QStringList{}
                                       << "المبيعات:price|التحصيل:vch|المخزون:items,trf,inv,purch|المالية:cash,jrnl|التطبيقات:apps"
                                       << "cust";
}

void TestShell::buildsTheMenu()
{
    QFETCH(QStringList, permissions);
    QFETCH(QStringList, soon);
    QFETCH(QStringList, arguments);
    QFETCH(QString, menu);
    QFETCH(QString, firstPage);
    Signed s;
    QVERIFY(s.start(user(permissions, soon), arguments));
    QCOMPARE(describe(s.shell()->groups()), menu);
    QCOMPARE(s.shell()->activeKey(), firstPage);
    // The first page is set and not pushed, so back has nowhere to go after sign-in.
    QVERIFY(s.shell()->history().isEmpty());
    // A soon key shows the placeholder.
    const bool soonFirst = soon.contains(firstPage) && !arguments.contains("--reveal-all");
    // This test has to come first. In the row with soon customers the first page is also "cust",
    // and the next branch would wrongly expect the real customer list there.
    if (soonFirst)
        QVERIFY(pageAs<PlaceholderModel>(s.shell()));
    else if (firstPage == QLatin1String("cust"))
        QVERIFY(pageAs<CustomersModel>(s.shell()));
    else
        QVERIFY(pageAs<DashboardModel>(s.shell()));
    // No row grants customers.approve, and without it the shell must not ask the server for the
    // review count.
    QCOMPARE(s.server.count("GET", "api/customers/review/count"), 0);
}

void TestShell::withoutUserOnlyTheOpenItems()
{
    Signed s;
    QVERIFY(s.start(user({"dashboard.view", "customers.view"})));
    // Signing in first gives an app with everything a shell needs; then only the user is taken
    // away. The second shell is built on that app, so its menu can no longer draw on
    // dashboard.view and it falls back to cust as its first page.
    s.h.app->api->user.reset();
    const auto shell = ShellModel::create(s.h.app.get());
    QCOMPARE(describe(shell->groups()), QStringLiteral("المبيعات:price|التطبيقات:apps"));
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
}

void TestShell::reviewBadgeFollowsTheCount()
{
    Signed s;
    // The 7 is the review count the server answers with. It arrives after sign-in, hence the
    // waiting comparison before the menu is read.
    QVERIFY(s.start(user({"customers.view", "customers.approve"}), {}, 7));
    QTRY_COMPARE(s.shell()->reviewCount(), 7);
    QCOMPARE(describe(s.shell()->groups()), QStringLiteral("المبيعات:cust,review[7],price|التطبيقات:apps"));
    s.server.on("GET", "api/customers/review/count", Reply::json(J(0)));
    s.shell()->refreshReviewCount();
    QTRY_COMPARE(s.shell()->reviewCount(), 0);
    QCOMPARE(describe(s.shell()->groups()), QStringLiteral("المبيعات:cust,review,price|التطبيقات:apps"));
    // A failure changes nothing.
    s.server.on("GET", "api/customers/review/count", Reply::empty(500));
    s.shell()->refreshReviewCount();
    // The third request is the failing one: the first came with the sign-in and the second with
    // the refresh that brought 0.
    QTRY_COMPARE(s.server.count("GET", "api/customers/review/count"), 3);
    // The server logs a request before the shell has handled its reply. The short wait lets the
    // failure arrive, so that the comparison below is not made too early.
    QTest::qWait(30);
    QCOMPARE(s.shell()->reviewCount(), 0);
}

// Two fetches overlap and the older reply arrives last: the count of the newer one stays.
void TestShell::newestReviewCountWins()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "customers.approve"}), {}, 1));
    QTRY_COMPARE(s.shell()->reviewCount(), 1);
    // The replies are handed out in order: the first refresh gets 5 after 150 ms, the second gets
    // 2 at once. If the shell took replies as they come, the badge would go 1, 2, 5 and end on the
    // outdated number.
    s.server.on("GET", "api/customers/review/count", QList<Reply>{Reply::json(J(5)).delayed(150), Reply::json(J(2))});
    s.shell()->refreshReviewCount();
    s.shell()->refreshReviewCount();
    QTRY_COMPARE(s.shell()->reviewCount(), 2);
    fake::pastDelay(150);   // the older answer is due
    QCOMPARE(s.shell()->reviewCount(), 2);
    QCOMPARE(describe(s.shell()->groups()), QStringLiteral("المبيعات:cust,review[2],price|التطبيقات:apps"));
}

void TestShell::titlesAndPages()
{
    Signed s;
    QVERIFY(s.start(user({"employees.view"}, {"req"})));
    ShellModel *shell = s.shell();
    QCOMPARE(shell->title("price"), QStringLiteral("التسعيرة"));
    QCOMPARE(shell->title("att"), QStringLiteral("الحضور والانصراف"));
    // A hidden soon key and an unknown key both give an empty title, so an empty title does not
    // tell which of the two it was.
    QCOMPARE(shell->title("req"), QString());
    QCOMPARE(shell->title("nothing"), QString());
    // Null stands for "no page for this key", and it is what sends navigate() to a placeholder. A
    // caller has to check for it.
    QVERIFY(!ShellModel::makePage("price", shell));
    QVERIFY(!ShellModel::makePage("nothing", shell));
    // The user holds employees.view alone, yet these pages are made. Permissions shape the menu
    // and not makePage(), so a caller must not take a page returned here as leave to show it.
    QVERIFY(dynamic_cast<CustomersModel *>(ShellModel::makePage("cust", shell).get()));
    QVERIFY(dynamic_cast<SaleModel *>(ShellModel::makePage("sale", shell).get()));
    QVERIFY(dynamic_cast<ShopSettingsModel *>(ShellModel::makePage("shopstmt", shell).get()));
    // Held in a local so that the page outlives the cast on the next line. In the lines above, the
    // temporary lasts to the end of the statement, which is just long enough.
    auto purchases = ShellModel::makePage("purch", shell);
    QCOMPARE(dynamic_cast<PurchasesModel *>(purchases.get())->tab(), QStringLiteral("invoices"));
}

void TestShell::placeholdersForSoonAndUnknownKeys()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"}, {"cust", "price"})));
    ShellModel *shell = s.shell();
    // A soon key shows the placeholder even though it has a page.
    QVERIFY(pageAs<PlaceholderModel>(shell));
    QCOMPARE(pageAs<PlaceholderModel>(shell)->title(), QStringLiteral("العملاء"));
    shell->navigate("price");
    QCOMPARE(pageAs<PlaceholderModel>(shell)->title(), QStringLiteral("التسعيرة"));
    QVERIFY(!pageAs<PlaceholderModel>(shell)->view().isEmpty());
    // An unknown key does not fall back to the first page: it becomes the active key and shows a
    // placeholder without a title.
    shell->navigate("zzz");
    QCOMPARE(pageAs<PlaceholderModel>(shell)->title(), QString());
    QCOMPARE(shell->activeKey(), QStringLiteral("zzz"));
}

void TestShell::pushBackAndOpeners()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage"})));
    ShellModel *shell = s.shell();
    // Counts prompts through the whole test and is read at its end. The zero there also covers the
    // untouched sale form that back() leaves: a page that can guard a draft must not ask when
    // there is nothing to lose.
    QSignalSpy prompts(shell, &ShellModel::leavePromptChanged);
    shell->back();                                   // empty stack: nothing
    QVERIFY(pageAs<CustomersModel>(shell));
    const auto list = shell->page();

    auto file = PageModel::make<PageModel>();
    // A push puts the page shown on the stack and leaves the menu mark alone, since the new page
    // belongs to no menu key. Compare newSale() below, which also pushes but moves the mark to
    // "sale".
    shell->push(file);
    QCOMPARE(shell->page(), file);
    QCOMPARE(shell->history(), QList<std::shared_ptr<PageModel>>{list});
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));

    shell->newSale("cust-1");
    QCOMPARE(pageAs<SaleModel>(shell)->customerId, std::optional<QString>("cust-1"));
    QCOMPARE(shell->activeKey(), QStringLiteral("sale"));
    QCOMPARE(shell->history().size(), 2);
    shell->back();
    QCOMPARE(shell->page(), file);
    QCOMPARE(shell->activeKey(), QStringLiteral("sale"));   // the mark stays

    // The file lists inv-1 first, and with an amount remaining, while the request below names
    // inv-9. The page must end on the invoice it was opened for and not on the first or the unpaid
    // one.
    s.server.on("GET", "api/customers/cust-1",
                fake::Reply::json(J(J::Object{{"id", J("cust-1")},
                                              {"invoices", J(J::Array{J(J::Object{{"id", J("inv-1")}, {"remaining", J(5)}}),
                                                                      J(J::Object{{"id", J("inv-9")}})})}})));
    shell->openAfterSale("cust-1", QStringLiteral("inv-9"));
    QTRY_COMPARE(pageAs<AfterSaleModel>(shell)->invoiceId(), QStringLiteral("inv-9"));
    QCOMPARE(shell->activeKey(), QStringLiteral("aftersale"));
    // Two pages, the customer list and the bare page: back() had already taken the sale off, so it
    // does not count here.
    QCOMPARE(shell->history().size(), 2);

    // Unlike the two openers above, this one acts as a menu switch and empties the stack.
    shell->openPurchases("returns");
    QCOMPARE(pageAs<PurchasesModel>(shell)->tab(), QStringLiteral("returns"));
    QCOMPARE(shell->activeKey(), QStringLiteral("purch"));
    QVERIFY(shell->history().isEmpty());

    // Navigating to the key shown builds a new page and empties the stack.
    shell->push(PageModel::make<PageModel>());
    // The purchases page that was shown before the push. Holding it keeps its address in use, so
    // the comparison below cannot be fooled by a new page built at the same place in memory.
    const auto before = shell->history().first();
    shell->navigate("purch");
    QVERIFY(shell->page() != before);
    QVERIFY(shell->history().isEmpty());
    QCOMPARE(prompts.count(), 0);
}

// A second opening of the page shown (a double click on a row) makes no page and leaves the
// stack as it is; other arguments or another kind of page open a page.
void TestShell::pushOverTheSameRecord_data()
{
    // Each row gives the second opening; the first is FilePage for "e-1" with the tab left out. An
    // argument left out, one given as nullopt and one holding an empty string must count as the
    // same, while "docs" makes it another page.
    QTest::addColumn<bool>("sameKind");
    QTest::addColumn<QString>("record");
    QTest::addColumn<std::optional<QString>>("tab");
    QTest::addColumn<bool>("opened");
    const std::optional<QString> none;
    QTest::newRow("same kind, same record") << true << "e-1" << none << false;
    QTest::newRow("same kind, defaults given") << true << "e-1" << std::optional<QString>(QString()) << false;
    QTest::newRow("same kind, another record") << true << "e-2" << none << true;
    QTest::newRow("same kind, another argument") << true << "e-1" << std::optional<QString>("docs") << true;
    QTest::newRow("another kind, same record") << false << "e-1" << none << true;
}

void TestShell::pushOverTheSameRecord()
{
    QFETCH(bool, sameKind);
    QFETCH(QString, record);
    QFETCH(std::optional<QString>, tab);
    QFETCH(bool, opened);
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    ShellModel *shell = s.shell();
    const std::shared_ptr<PageModel> first = shell->open<FilePage>(QStringLiteral("e-1"));
    QCOMPARE(shell->page(), first);
    QCOMPARE(shell->history().size(), 1);

    // When the opening counts as a repeat, open() returns the page already shown, so callers get a
    // usable page in both cases and can go on with it.
    const std::shared_ptr<PageModel> next = sameKind ? shell->open<FilePage>(record, tab) : shell->open<CasePage>(record, tab);
    QCOMPARE(next == first, !opened);
    QCOMPARE(shell->page(), next);
    QCOMPARE(shell->history().size(), opened ? 2 : 1);
    // Back leads to the first page, or, with no second page, to the one below it.
    shell->back();
    // With a second page the stack was list and first, so back shows the first page. Without one
    // it held only the list, so back leaves the first page too and the comparison is false.
    QCOMPARE(shell->page() == first, opened);
    // Back on the first page, the same opening is a page again.
    if (opened) {
        // A page closed with back must not be handed out again. The test still holds the old one
        // in `next`, so a differing pointer really means a new page.
        const auto again = sameKind ? shell->open<FilePage>(record, tab) : shell->open<CasePage>(record, tab);
        QVERIFY(again != next);
    }
}

// Every kind of page that one page opens for a record, opened twice as a double click does:
// one page, made once, and back leads to the page below it.
void TestShell::everyRecordPageOpensOnce()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage", "inventory.manage", "payments.create"})));
    ShellModel *shell = s.shell();
    const auto below = shell->page();
    const QList<RecordKind> kinds = recordKinds(shell);
    for (const auto &k : kinds) {
        const auto first = k.open(false);
        QVERIFY2(first && shell->page() == first, k.kind);
        // One page on the stack in each round, because the back() that ends a round returns to the
        // same starting page. A kind that pushed twice would show here as 2.
        QCOMPARE(shell->history().size(), 1);
        const auto second = k.open(true);
        QVERIFY2(second == first && shell->page() == first, k.kind);
        QCOMPARE(shell->history().size(), 1);
        shell->back();
        QVERIFY2(shell->page() == below, k.kind);
    }

    // A new sale and an after-sale request from a customer's file: a second press opens nothing.
    shell->newSale(QStringLiteral("c-1"));
    // These openers take their own path through the shell and not the list above, so the double
    // press is checked for them separately.
    const auto sale = shell->page();
    shell->newSale(QStringLiteral("c-1"));
    QCOMPARE(shell->page(), sale);
    QCOMPARE(shell->history().size(), 1);
    shell->back();
    shell->openAfterSale(QStringLiteral("c-1"), QStringLiteral("i-1"));
    const auto afterSale = shell->page();
    shell->openAfterSale(QStringLiteral("c-1"), QStringLiteral("i-1"));
    QCOMPARE(shell->page(), afterSale);
    QCOMPARE(shell->history().size(), 1);
}

// Every page that shows a success text keeps it in the page base: an error shown after a save
// (a refusal, a failed reload) takes its place, and the page's screen is told. Over every page
// of the menu and every page opened for a record.
void TestShell::everyPageDropsItsToastOnAnError()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage", "inventory.manage", "payments.create"})));
    ShellModel *shell = s.shell();
    // The list owns the pages. Those opened through the shell are taken off the stack again right
    // away and would otherwise be gone before the checks.
    QList<std::pair<QString, std::shared_ptr<PageModel>>> pages;
    // The key price is missing on purpose: makePage() returns null for it, and the check for a
    // page below would fail.
    for (const char *key : {"dash", "apps", "cust", "sale", "orders", "aftersale", "rec", "purch", "items", "trf", "inv",
                            "review", "late", "jrnl", "vch", "cash", "agr", "perf", "att", "leave", "req", "advances",
                            "shops", "shopstmt", "watch"})
        pages.append({QString::fromLatin1(key), ShellModel::makePage(QString::fromLatin1(key), shell)});
    for (const RecordKind &k : recordKinds(shell)) {
        // Opening and going straight back keeps each kind on the same starting page, so no opening
        // can be taken for a repeat of the one before.
        pages.append({QString::fromLatin1(k.kind), k.open(false)});
        shell->back();
    }
    int withToast = 0;
    for (const auto &[name, page] : pages) {
        QVERIFY2(page, qPrintable(name));
        // The checks start once the page is idle, so that a load still under way cannot change the
        // texts between two of them.
        QVERIFY2(QTest::qWaitFor([&] { return !page->isBusy(); }), qPrintable(name));
        const QMetaObject *meta = page->metaObject();
        // Looked up by name at run time, because the pages share no type that is known to have the
        // property. A negative index means the page shows no success text, and it is skipped.
        const int index = meta->indexOfProperty("toast");
        if (index < 0)
            continue;
        ++withToast;
        const QMetaProperty toast = meta->property(index);
        QVERIFY2(toast.hasNotifySignal(), qPrintable(name));
        // The spy is built from the property's own notify signal, whatever its name, since that is
        // the signal a bound screen listens to. Without it the old text would stay on the screen
        // although the value had changed.
        QSignalSpy told(page.get(), toast.notifySignal());
        page->setToast(QStringLiteral("حُفظ"));
        QVERIFY2(toast.read(page.get()).toString() == QStringLiteral("حُفظ"), qPrintable(name + QStringLiteral(": the toast is the page's own")));
        QVERIFY2(told.count() >= 1, qPrintable(name));
        // Emptied so that the count after setError() covers that call alone and not the signal
        // setToast() has already sent.
        told.clear();
        page->setError(QStringLiteral("رُفض"));
        QVERIFY2(toast.read(page.get()).toString().isEmpty(), qPrintable(name));
        QVERIFY2(told.count() >= 1, qPrintable(name));
        QCOMPARE(page->errorText(), QStringLiteral("رُفض"));
    }
    // The floor keeps the loop honest. If the property were renamed, each page would be skipped
    // and the test would pass without checking anything. Of the 42 pages, 25 by key and 17 by
    // record, at least 21 have to take part.
    QVERIFY(withToast > 20);
}

void TestShell::searchOpensTheTrimmedList()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    ShellModel *shell = s.shell();
    shell->push(PageModel::make<PageModel>());
    const auto shown = shell->page();
    // Text that is empty once trimmed is no search: the page and the stack stay as they are.
    shell->setSearchText(" \t ");
    shell->search();
    QCOMPARE(shell->page(), shown);
    QCOMPARE(shell->history().size(), 1);

    shell->setSearchText(QStringLiteral("  أمين \t"));
    shell->search();
    QCOMPARE(pageAs<CustomersModel>(shell)->query(), QStringLiteral("أمين"));
    QVERIFY(shell->history().isEmpty());
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
    // Only the query is trimmed. The box keeps what the user typed, so the text does not jump
    // while they may still be editing it.
    QCOMPARE(shell->searchText(), QStringLiteral("  أمين \t"));
    QVERIFY(!shell->quick().isOpen());
}

void TestShell::showSetsThePageDirectly()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    ShellModel *shell = s.shell();
    auto guard = PageModel::make<GuardPage>();
    shell->push(guard);
    auto next = PageModel::make<PageModel>();
    // Goes round the leave step: the guard would ask, yet there is no prompt and no keep. The
    // replaced page is not put on the stack either, which still holds just the customer list. A
    // caller that must not lose a draft needs navigate() or push().
    shell->show(next, "late");
    QCOMPARE(shell->page(), next);
    QCOMPARE(shell->activeKey(), QStringLiteral("late"));
    QCOMPARE(shell->history().size(), 1);
    QVERIFY(!shell->leavePrompt());
    QCOMPARE(guard->keeps, 0);
}

void TestShell::guardThatAsks()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage"})));
    ShellModel *shell = s.shell();
    auto guard = PageModel::make<GuardPage>();
    shell->push(guard);

    // Stay: the prompt closes and nothing else changes.
    shell->navigate("purch");
    QVERIFY(shell->leavePrompt());
    QCOMPARE(shell->page(), guard);
    shell->leavePrompt()->stay();
    QVERIFY(!shell->leavePrompt());
    QCOMPARE(shell->page(), guard);
    QCOMPARE(shell->history().size(), 1);

    // A keep that fails keeps the prompt open with its message.
    guard->keepWorks = false;
    shell->navigate("purch");
    // A copy of the pointer, so the test can show that later steps act on this same prompt and are
    // not answered by a new one.
    const auto prompt = shell->leavePrompt();
    prompt->keep();
    // Busy from the moment keep() is called until the guard's 20 ms are over. A stay in between
    // would close the prompt while its keep could still carry out the switch.
    QVERIFY(prompt->busy());
    prompt->stay();                                  // ignored while busy
    QCOMPARE(shell->leavePrompt(), prompt);
    QTRY_VERIFY(!prompt->busy());
    QCOMPARE(prompt->errorText(), LeavePromptModel::keepFailedText());
    QCOMPARE(shell->leavePrompt(), prompt);
    QCOMPARE(shell->page(), guard);

    // The next keep clears the message; when it works the switch goes on.
    guard->keepWorks = true;
    // The same prompt is used again after its failure, so a failed keep must leave the waiting
    // action in place for the next try.
    prompt->keep();
    QVERIFY(!prompt->hasError());
    QTRY_VERIFY(!shell->leavePrompt());
    QVERIFY(pageAs<PurchasesModel>(shell));
    QVERIFY(shell->history().isEmpty());

    // Discard: the draft goes, the switch goes on, and push keeps the guarded page below.
    shell->push(guard);
    auto file = PageModel::make<PageModel>();
    shell->push(file);
    QVERIFY(shell->leavePrompt());
    shell->leavePrompt()->discard();
    QTRY_VERIFY(!shell->leavePrompt());
    QCOMPARE(guard->discards, 1);
    QCOMPARE(shell->page(), file);
    QCOMPARE(shell->history().last(), std::static_pointer_cast<PageModel>(guard));
}

void TestShell::guardThatDoesNotAskKeepsInTheBackground()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage"})));
    ShellModel *shell = s.shell();
    auto guard = PageModel::make<GuardPage>();
    guard->asks = false;
    shell->push(guard);
    // The test gives up its own reference on the next line. From then on the pointer expires as
    // soon as neither the shell nor the running keep holds the page.
    std::weak_ptr<GuardPage> watch = guard;
    guard.reset();

    shell->navigate("purch");
    QVERIFY(!shell->leavePrompt());
    QVERIFY(pageAs<PurchasesModel>(shell));
    // The keep task holds the old page until it returns.
    QVERIFY(!watch.expired());
    // Read at once, before the 20 ms are over: the count rises at the start of keep().
    QCOMPARE(watch.lock()->keeps, 1);
    QTRY_VERIFY(watch.expired());
    QVERIFY(!shell->hasError());

    // A background keep that fails is shown, not dropped.
    auto failing = PageModel::make<GuardPage>();
    failing->asks = false;
    failing->keepWorks = false;
    shell->push(failing);
    // The stack step back runs the same background keep as a menu switch. The error belongs to the
    // shell, because the page that failed is no longer shown.
    shell->back();
    QTRY_COMPARE(shell->errorText(), ShellModel::backgroundKeepFailedText());
}

void TestShell::promptReplacedByAProgramSwitch()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage"})));
    ShellModel *shell = s.shell();
    auto guard = PageModel::make<GuardPage>();
    shell->push(guard);
    shell->navigate("purch");
    const auto first = shell->leavePrompt();
    // The two actions differ in their tab, which shows later which one ran: navigate("purch")
    // gives the "invoices" tab, this one "returns".
    shell->openPurchases("returns");
    QVERIFY(shell->leavePrompt() != first);
    shell->leavePrompt()->discard();
    QTRY_VERIFY(!shell->leavePrompt());
    // The newer action ran, the forgotten one did not.
    QCOMPARE(pageAs<PurchasesModel>(shell)->tab(), QStringLiteral("returns"));
    // The test still holds the replaced prompt and answers it late. Its action must be dead by
    // then; if it ran, the page would go back to the "invoices" tab.
    first->discard();
    QTRY_VERIFY(!first->busy());
    QCOMPARE(pageAs<PurchasesModel>(shell)->tab(), QStringLiteral("returns"));
}

// A program switch arrives while a prompt is open, but the page has stopped asking meanwhile:
// the switch goes on, and the old prompt closes instead of running its action later.
void TestShell::programSwitchOnceThePageStopsAsking()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "purchases.manage"})));
    ShellModel *shell = s.shell();
    auto guard = PageModel::make<GuardPage>();
    shell->push(guard);
    shell->navigate("purch");
    const auto first = shell->leavePrompt();
    QVERIFY(first);
    // The open prompt is not told of this change. The next switch has to ask the page afresh and
    // not conclude from the prompt that it still guards.
    guard->asks = false;
    shell->openPurchases("returns");
    QVERIFY(!shell->leavePrompt());
    QCOMPARE(pageAs<PurchasesModel>(shell)->tab(), QStringLiteral("returns"));
    QTRY_COMPARE(guard->keeps, 1);      // kept in the background, as for any page that does not ask
    first->keep();
    QTRY_VERIFY(!first->busy());
    QCOMPARE(pageAs<PurchasesModel>(shell)->tab(), QStringLiteral("returns"));
    QCOMPARE(shell->activeKey(), QStringLiteral("purch"));
}

void TestShell::stayDropsAnAfterSaleMadeBeforehand()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    ShellModel *shell = s.shell();
    auto guard = PageModel::make<GuardPage>();
    shell->push(guard);
    shell->openAfterSale("c", std::nullopt);
    // The model was made before the guard step; staying drops it, with the prompt, unseen.
    const std::weak_ptr<LeavePromptModel> prompt = shell->leavePrompt();
    QVERIFY(!prompt.expired());
    shell->leavePrompt()->stay();
    QVERIFY(prompt.expired());
    QCOMPARE(shell->page(), guard);
    // The mark moves only with the switch itself, so a refused after-sale leaves it on the
    // customer list.
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
}

void TestShell::companySwitch()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view", "dashboard.view"})));
    ShellModel *shell = s.shell();
    // The new company's user may approve customers: the menu and the badge follow.
    const J next = user({"customers.view", "customers.approve"}, {}, QStringLiteral("c2"));
    s.server.on("POST", "api/auth/switch-company",
                Reply::json(J(J::Object{{"accessToken", J("a2")}, {"refreshToken", J("r2")}, {"user", next}})).delayed(50));
    s.server.on("GET", "api/customers/review/count", Reply::json(J(3)));
    // The old user starts on dash, so the test moves to cust first and pushes a page to have a
    // stack that the switch must clear.
    shell->navigate("cust");
    shell->push(PageModel::make<PageModel>());
    const auto before = shell->history().first();

    shell->switchCompany("c1");                      // the company in use: nothing
    QVERIFY(!shell->isBusy());
    shell->switchCompany("c2");
    // The switcher shows the chosen company before the server has answered; the user record
    // follows only with the reply, which the 50 ms delay makes visible. A failed switch therefore
    // has to put the old company back.
    QCOMPARE(shell->currentCompany(), QStringLiteral("c2"));
    QVERIFY(shell->isBusy());
    QTRY_VERIFY(!shell->isBusy());
    QCOMPARE(s.server.count("POST", "api/auth/switch-company"), 1);
    QCOMPARE(s.server.requests("POST", "api/auth/switch-company")[0].json()["companyId"].str(), QStringLiteral("c2"));
    QCOMPARE(shell->user()["companyId"].str(), QStringLiteral("c2"));
    QVERIFY(!shell->hasError());
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
    QVERIFY(pageAs<CustomersModel>(shell));
    QVERIFY(shell->page() != before);
    QVERIFY(shell->history().isEmpty());
    QTRY_COMPARE(shell->reviewCount(), 3);
    QCOMPARE(describe(shell->groups()), QStringLiteral("المبيعات:cust,review[3],price|التطبيقات:apps"));
}

void TestShell::failedCompanySwitchKeepsTheSession()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    // The seller may use the second company only.
    QTRY_COMPARE(h.app->login()->companies().size(), 2);
    h.app->login()->setSelectedCompanyText(QStringLiteral("6f1c2a3e-0b7d-4c11-9a52-1d0e8b3f7a02"));
    QVERIFY(h.signIn("seller", "seller123"));
    ShellModel *shell = h.shell();
    // Menu, page and company are copied before the attempt and compared afterwards, so a switch
    // that changed something and then failed would be caught.
    const QList<NavGroup> menu = shell->groups();
    const auto page = shell->page();
    const QString company = shell->currentCompany();
    shell->switchCompany(QStringLiteral("6f1c2a3e-0b7d-4c11-9a52-1d0e8b3f7a01"));
    QTRY_VERIFY(!shell->isBusy());
    QCOMPARE(shell->errorText(), QStringLiteral("لا يمكنك الدخول إلى هذه الشركة."));
    QCOMPARE(shell->currentCompany(), company);
    QCOMPARE(shell->user()["companyId"].str(), company);
    QCOMPARE(shell->page(), page);
    QCOMPARE(shell->groups(), menu);
    // The session still works on the old company.
    shell->setSearchText(QStringLiteral("أمين"));
    QTRY_VERIFY(shell->quick().isOpen());
}

// A second switch starts while the first still waits; the first then fails. The switcher stays
// on the company of the second, which the session now runs under.
void TestShell::lateFailureOfAnOlderSwitch()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    ShellModel *shell = s.shell();
    const J third = J(J::Object{{"accessToken", J("a3")}, {"refreshToken", J("r3")},
                                {"user", user({"customers.view"}, {}, "c3")}});
    // The first request, for c2, is refused after 150 ms; the second, for c3, is accepted at once.
    // A failure that simply restored the company from before its own request would put the
    // switcher back while the session runs under c3.
    s.server.on("POST", "api/auth/switch-company",
                QList<Reply>{Reply::json(J(J::Object{{"message", J("no")}}), 403).delayed(150), Reply::json(third)});
    shell->switchCompany("c2");
    shell->switchCompany("c3");
    QTRY_COMPARE(s.server.count("POST", "api/auth/switch-company"), 2);
    QTRY_VERIFY(!shell->isBusy());
    QCOMPARE(shell->user()["companyId"].str(), QStringLiteral("c3"));
    QCOMPARE(shell->currentCompany(), QStringLiteral("c3"));
}

void TestShell::switchWhileAGuardAsks()
{
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    ShellModel *shell = s.shell();
    s.server.on("POST", "api/auth/switch-company",
                Reply::json(J(J::Object{{"accessToken", J("a2")}, {"refreshToken", J("r2")},
                                        {"user", user({"customers.view"}, {}, "c2")}})));
    auto guard = PageModel::make<GuardPage>();
    shell->show(guard, "sale");
    shell->switchCompany("c2");
    // The prompt appears after the session has moved: the user is already of c2 while the guarded
    // page of the old company is still shown. Staying on the page cannot undo the switch, so only
    // the page change waits for the answer.
    QTRY_VERIFY(shell->leavePrompt());
    QCOMPARE(shell->user()["companyId"].str(), QStringLiteral("c2"));
    QCOMPARE(shell->page(), std::static_pointer_cast<PageModel>(guard));
}

// Links with http and https are opened, other schemes are not. The long row is 28 characters of
// address plus 2472 of filler, 2500 in all, and is compared whole, so a cut or a length limit
// anywhere on the way would show.
void TestShell::prints_data()
{
    QTest::addColumn<std::optional<QString>>("query");
    QTest::addColumn<QString>("reply");          // the "url" the server sends; "-" for a reply without it
    QTest::addColumn<bool>("opens");
    QTest::newRow("http link") << std::optional<QString>() << "http://127.0.0.1/p/1" << true;
    QTest::newRow("https link with a query") << std::optional<QString>("month=3") << "https://print.example/p" << true;
    QTest::newRow("file address is not opened") << std::optional<QString>() << "file:///etc/passwd" << false;
    QTest::newRow("script address is not opened") << std::optional<QString>() << "javascript:alert(1)" << false;
    QTest::newRow("no url") << std::optional<QString>() << "-" << false;
    // A long signed address is opened whole, to its last character.
    QTest::newRow("address of 2,500 characters") << std::optional<QString>()
        << QStringLiteral("https://print.example/p?sig=") + QString(2472, u'a') << true;
}

void TestShell::prints()
{
    QFETCH(std::optional<QString>, query);
    QFETCH(QString, reply);
    QFETCH(bool, opens);
    Signed s;
    QVERIFY(s.start(user({"customers.view"})));
    s.server.on("POST", "api/print/link",
                Reply::json(reply == QLatin1String("-") ? J(J::Object{}) : J(J::Object{{"url", J(reply)}})));
    QVERIFY(await(s.shell()->print("invoice", "id-1", query)).ok());
    // value(0) yields a default request when none was sent, so a missing call fails the
    // comparisons below and does not crash the test.
    const J body = s.server.requests("POST", "api/print/link").value(0).json();
    QStringList keys = body.rawObj().keys();
    keys.sort();
    // The exact set of keys is compared: without a query the key must be left out and not sent as
    // null.
    QCOMPARE(keys, query ? QStringList({"id", "kind", "query"}) : QStringList({"id", "kind"}));
    QCOMPARE(body["kind"].str(), QStringLiteral("invoice"));
    QCOMPARE(s.h.opened, opens ? QList<QUrl>{QUrl(reply)} : QList<QUrl>{});
    // A link that is not opened leaves no error text on the page either.
    QVERIFY(!s.shell()->page()->hasError());
}

void TestShell::printFailureGoesToThePage()
{
    SampleServer server;
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    ShellModel *shell = h.shell();
    // The sample server's link points back at itself.
    QVERIFY(await(shell->print("schedule", "c-1")).ok());
    QCOMPARE(h.opened.size(), 1);
    QCOMPARE(h.opened[0].path(), QStringLiteral("/print/schedule/c-1"));

    // An empty kind makes the server refuse. The task still ends normally, since print() turns the
    // refusal into the page's error text; a caller cannot learn of it from the task's result.
    QVERIFY(await(shell->print("", "c-1")).ok());
    QCOMPARE(shell->page()->errorText(), QStringLiteral("طلب غير صالح."));
    QCOMPARE(h.opened.size(), 1);
    QVERIFY(!shell->hasError());

    // No browser to open the link: the page says so.
    shell->page()->setError(std::nullopt);
    // Makes opening a link fail. The harness still records the address, so the count goes to 2 and
    // shows that the shell did try before it reported the failure.
    h.browser = false;
    QVERIFY(await(shell->print("schedule", "c-1")).ok());
    QCOMPARE(h.opened.size(), 2);
    QCOMPARE(shell->page()->errorText(), ShellModel::printFailedText());
}

// Runs on a QCoreApplication without a GUI application, so the shell and the page models used here
// must work without windows, fonts or a display.
QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
