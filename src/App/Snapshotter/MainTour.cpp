// The main tour of pages and the documents tour.

#include "Snapshotter.h"

#include "API.h"
#include "AfterSaleModel.h"
#include "AppModel.h"
#include "AttendanceModel.h"
#include "CashBoxesModel.h"
#include "CountsModel.h"
#include "CustomerDocsModel.h"
#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "DashboardModel.h"
#include "JSON.h"
#include "JournalModel.h"
#include "LateModel.h"
#include "LeaveModel.h"
#include "LeavePromptModel.h"
#include "MobileAppsModel.h"
#include "NewCustomerModel.h"
#include "OrdersModel.h"
#include "PlaceholderModel.h"
#include "ReconcileModel.h"
#include "ReviewQueueModel.h"
#include "ShellModel.h"
#include "SnapshotHooks.h"
#include "StockModel.h"
#include "TransfersModel.h"
#include "UpdateModel.h"
#include "Updater.h"
#include "VouchersModel.h"

#include <QQuickWindow>

namespace Snapshotter {

namespace {

// The family name typed into the customer search: several sample customers carry it, some of
// them with instalments overdue.
const QString sampleFamily = QStringLiteral("عمراني");

// What the main tour carries from step to step.
struct Walk
{
    std::shared_ptr<ShellModel> shell;
    QString out;
    Only only;
    // The sale page the tour opened; its own draft is discarded when a switch finds its prompt.
    std::weak_ptr<PageModel> sale;

    // An unset `only` skips nothing; once set, it is the complete list of shot names to take.
    bool skips(const QString &name) const { return only && !only->contains(name); }
};

// A switch the tour's sale page holds back with its prompt: the tour discards its own draft
// there, so that the pages after it open and no draft is left behind.
QCoro::Task<> passSalePrompt(Walk &tour)
{
    const std::shared_ptr<LeavePromptModel> prompt = tour.shell->leavePrompt();
    const auto sale = tour.sale.lock();
    // Just the prompt guarding the tour's own sale page is answered here. A prompt for another
    // page stays open, and once the sale page is gone `lock()` gives null and nothing is
    // discarded.
    if (!prompt || !sale || prompt->guardPage != sale)
        co_return;
    prompt->discard();
    const auto shell = tour.shell;
    // The lambda holds its own copy of the shell pointer, so the poll does not depend on `tour`.
    // If the prompt is still there after 15 seconds the wait simply ends, and the tour goes on.
    auto waiting1 = wait(15, [shell] { return !shell->leavePrompt(); });
    co_await waiting1;
}

// One page of the tour: switch to `key`, wait until a `T` page is current and idle (and
// `ready` holds), let it settle, shoot.
template <class T>
QCoro::Task<> page(Walk &tour, QString key, QString name, double settle, std::function<bool(T *)> ready = {})
{
    // Tested before navigating, so a skipped page costs no switch. A sale prompt that is open then
    // stays open until the next step that is not skipped.
    if (tour.skips(name))
        co_return;
    tour.shell->navigate(key);
    // The switch may be held by the leave guard of the sale page; without this answer the wait
    // below would run to its limit with the sale page still shown.
    auto passSalePrompt1 = passSalePrompt(tour);
    co_await passSalePrompt1;
    const auto shell = tour.shell;
    // Reaching the limit raises no error: the shot below is then taken of whatever page is
    // current.
    auto waiting2 = wait(15, [shell, ready] {
        T *p = currentPage<T>(shell).get();
        return p && !p->isBusy() && (!ready || ready(p));
    });
    co_await waiting2;
    // `settle` is in seconds, so 1.2 gives 1200 ms. With a time scale of 1, a page that is ready
    // at once is grabbed after 700 ms from `wait`, these 1200 ms and 400 ms from `shot`, 2300 ms
    // in all.
    auto pausing1 = pause(int(settle * 1000));
    co_await pausing1;
    auto shooting1 = shot(name, tour.out, tour.only);
    co_await shooting1;
}

// Takes two shots from one customer: the file, then a new sale for the same id. It searches the
// customer list, picks a row, opens its file and starts the sale over it, leaving that page in
// `tour.sale` for later steps to pass.
QCoro::Task<> customerStep(Walk &tour)
{
    // Both names must be unwanted to leave here. When just the sale is asked for, the search still
    // runs, since the sale needs the customer's id; `shot` then drops the unwanted picture.
    if (tour.skips(QStringLiteral("d3-customer")) && tour.skips(QStringLiteral("d4-sale")))
        co_return;
    const auto shell = tour.shell;
    shell->navigate(QStringLiteral("cust"));
    // The page is read straight after the switch. If the switch was held or brought another kind
    // of page, the cast gives null and the step ends without shots.
    const auto list = std::dynamic_pointer_cast<CustomersModel>(shell->page());
    if (!list)
        co_return;
    list->setQuery(sampleFamily);
    // Gives the typed query time to start its request; a list that has not begun loading would
    // pass the idle test below with its old rows.
    auto pausing2 = pause(900);
    co_await pausing2;
    auto waiting3 = wait(15, [list] { return !list->isBusy(); });
    co_await waiting3;
    const QList<J> rows = list->items();
    // Preference order: a customer with something overdue, then one with a balance, then the first
    // row found. An empty result ends the step.
    std::optional<J> row = firstPositive(rows, QStringLiteral("overdue"));
    if (!row)
        row = firstPositive(rows, QStringLiteral("balance"));
    if (!row && !rows.isEmpty())
        row = rows.first();
    if (!row)
        co_return;
    const QString id = row->id();
    shell->open<CustomerFileModel>(id, std::nullopt);
    // The file alone: its documents bundle may come later and is not needed for this shot.
    auto waiting4 = wait(15, [shell] {
        auto *file = currentPage<CustomerFileModel>(shell).get();
        return file && file->file();
    });
    co_await waiting4;
    auto shooting2 = shot(QStringLiteral("d3-customer"), tour.out, tour.only);
    co_await shooting2;
    shell->newSale(id);
    auto pausing3 = pause(2500);
    co_await pausing3;
    // Held weakly, so the tour does not keep the page alive once the shell has let it go.
    tour.sale = shell->page();
    // The hook is optional and is awaited before the shot, so the picture shows the page as the
    // hook left it.
    if (SnapshotHooks::saleSetup) {
        auto preparing = SnapshotHooks::saleSetup(shell->page());
        co_await preparing;
    }
    auto shooting3 = shot(QStringLiteral("d4-sale"), tour.out, tour.only);
    co_await shooting3;
}

// Stands in for the server's manifest when that cannot be fetched, so the update dialog can be
// shown without one.
UpdateManifest sampleManifest()
{
    UpdateManifest m;
    m.date = QStringLiteral("2026-11-16");
    m.file = QStringLiteral("dl/x.dmg");
    m.size = 9961472;
    m.releases = {{QStringLiteral("1.0.0"), QStringLiteral("2026-11-16"), {QStringLiteral("نسخة ماك")}}};
    return m;
}

// Shows the update dialog over the current page, shoots its sheet and closes it. The manifest is
// the server's or the sample, with an invented 9.0.0 release put on top.
QCoro::Task<> updateStep(Walk &tour)
{
    // A guarded pointer, because the application object may be destroyed while this coroutine is
    // suspended; it is tested again after each wait that precedes a use.
    const QPointer<AppModel> app = tour.shell->app;
    if (!app)
        co_return;
    const QString server = app->settings.serverUrl;
    std::optional<UpdateManifest> fetched;
    try {
        auto task1 = Updater::fetch(server);
        // A failed fetch leaves `fetched` empty, and the sample is used instead.
        fetched = co_await task1;
    } catch (...) {
    }
    UpdateManifest manifest = fetched.value_or(sampleManifest());
    // The version and the first entry of the release list are changed together, so both name
    // 9.0.0. With the sample, the list becomes 9.0.0, then 1.0.0.
    manifest.version = QStringLiteral("9.0.0");
    manifest.releases.prepend({QStringLiteral("9.0.0"), QStringLiteral("2026-12-01"),
                               {QStringLiteral("مثال لإصدار لاحق: تحسينات في سرعة البحث عن العملاء"),
                                QStringLiteral("إصلاحات صغيرة في الطباعة")}});
    if (!app)
        co_return;
    app->openUpdateDialog(std::make_shared<UpdateModel>(server, manifest, false));
    // `shotSheet` has no pause of its own, unlike `shot`, and saves nothing if no sheet is shown
    // yet.
    auto pausing4 = pause(1000);
    co_await pausing4;
    auto shooting4 = shotSheet(QStringLiteral("u1-ready"), tour.out, tour.only);
    co_await shooting4;
    if (app)
        app->closeUpdateDialog();
}

} // namespace

QCoro::Task<> mainTour(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    // The steps take `tour` by reference. It lives in this coroutine's frame, and each step is
    // awaited to its end before the next starts, so the reference stays valid.
    Walk tour{shell, out, only, {}};
    // An idle dashboard may still have nothing to show, so this step also waits for its data.
    auto task2 = page<DashboardModel>(tour, QStringLiteral("dash"), QStringLiteral("d2-dashboard"), 1.2,
                                  [](DashboardModel *p) { return p->hasData(); });
    co_await task2;
    auto task3 = page<CustomersModel>(tour, QStringLiteral("cust"), QStringLiteral("d3a-customers"), 1.2,
                                  [](CustomersModel *p) { return !p->items().isEmpty(); });
    co_await task3;
    auto customerStep1 = customerStep(tour);
    co_await customerStep1;
    auto task4 = page<OrdersModel>(tour, QStringLiteral("orders"), QStringLiteral("d6-orders"), 1.2);
    co_await task4;
    auto task5 = page<ReconcileModel>(tour, QStringLiteral("rec"), QStringLiteral("d5-reconcile"), 2);
    co_await task5;
    auto task6 = page<VouchersModel>(tour, QStringLiteral("vch"), QStringLiteral("b1-vouchers"), 2);
    co_await task6;
    auto task7 = page<LateModel>(tour, QStringLiteral("late"), QStringLiteral("b2-late"), 2);
    co_await task7;
    auto task8 = page<StockModel>(tour, QStringLiteral("items"), QStringLiteral("b3-stock"), 2);
    co_await task8;
    auto task9 = page<TransfersModel>(tour, QStringLiteral("trf"), QStringLiteral("b4-transfers"), 2);
    co_await task9;
    auto task10 = page<CountsModel>(tour, QStringLiteral("inv"), QStringLiteral("b5-counts"), 2);
    co_await task10;
    auto task11 = page<CashBoxesModel>(tour, QStringLiteral("cash"), QStringLiteral("b6-cash"), 2);
    co_await task11;
    auto task12 = page<JournalModel>(tour, QStringLiteral("jrnl"), QStringLiteral("b7-journal"), 2);
    co_await task12;
    auto task13 = page<AttendanceModel>(tour, QStringLiteral("att"), QStringLiteral("b8-attendance"), 2);
    co_await task13;
    auto task14 = page<LeaveModel>(tour, QStringLiteral("leave"), QStringLiteral("b9-leave"), 2);
    co_await task14;
    auto task15 = page<AfterSaleModel>(tour, QStringLiteral("aftersale"), QStringLiteral("c1-aftersale"), 2);
    co_await task15;
    // A prompt still open (every page step above skipped) is answered before the purchases.
    auto passSalePrompt2 = passSalePrompt(tour);
    co_await passSalePrompt2;
    auto purchaseShots1 = purchaseShots(shell, out, only);
    co_await purchaseShots1;
    auto task16 = page<MobileAppsModel>(tour, QStringLiteral("apps"), QStringLiteral("d8-apps"), 1.2);
    co_await task16;
    // The server's list of pages coming soon applies again: "vch" shows its placeholder there.
    if (shell->app && shell->app->api)
        shell->app->api->revealAll = false;
    // The key used for the vouchers shot earlier, now expected to bring a placeholder. The flag
    // has to be cleared before this switch; with the vouchers page shown instead, the wait would
    // last its full 15 seconds.
    auto task17 = page<PlaceholderModel>(tour, QStringLiteral("vch"), QStringLiteral("f1-soon"), 1.2);
    co_await task17;
    auto updateStep1 = updateStep(tour);
    co_await updateStep1;
}

// Shoots the review queue, the given customer's documents, the card of a customer with a balance,
// and the new customer form. Apart from the review queue, the pages are opened whatever `only`
// holds, and `shot` decides which pictures are saved.
QCoro::Task<> docsTour(std::shared_ptr<ShellModel> shell, QString out, Only only, QString customerId)
{
    if (!only || only->contains(QStringLiteral("r1-review"))) {
        shell->navigate(QStringLiteral("review"));
        auto waiting5 = wait(15, [shell] {
            auto *queue = currentPage<ReviewQueueModel>(shell).get();
            return queue && !queue->isBusy() && !queue->items().isEmpty();
        });
        co_await waiting5;
        auto pausing5 = pause(1200);
        co_await pausing5;
        auto shooting5 = shot(QStringLiteral("r1-review"), out, only);
        co_await shooting5;
    }
    // Guarded because the window could close during the waits; `resize` does nothing with null.
    QPointer<QQuickWindow> tall = tourWindow();
    // The extra height lets more of the documents fit in one picture. The window goes back to 900
    // high after the shot, so the later ones have the usual size.
    resize(tall, QSize(1440, 2300));
    shell->open<CustomerFileModel>(customerId, QStringLiteral("docs"));
    // Needs both the file and its documents bundle, which may arrive later, hence twice the usual
    // limit.
    auto waiting6 = wait(30, [shell] {
        auto *file = currentPage<CustomerFileModel>(shell).get();
        return file && file->file() && file->docs && file->docs->bundle;
    });
    co_await waiting6;
    auto pausing6 = pause(1200);
    co_await pausing6;
    auto shooting6 = shot(QStringLiteral("r2-docs"), out, only);
    co_await shooting6;
    resize(tall, QSize(1440, 900));

    shell->navigate(QStringLiteral("cust"));
    auto waiting7 = wait(15, [shell] {
        auto *list = currentPage<CustomersModel>(shell).get();
        return list && !list->items().isEmpty();
    });
    co_await waiting7;
    // Asked for again because the wait may have run out with another page shown; the card is then
    // left out.
    if (auto *list = currentPage<CustomersModel>(shell).get()) {
        // Unlike the main tour's customer step there is no second choice: without a positive
        // balance no card is shot.
        if (const auto row = firstPositive(list->items(), QStringLiteral("balance"))) {
            shell->open<CustomerFileModel>(row->id(), std::nullopt);
            auto waiting8 = wait(15, [shell] {
                auto *file = currentPage<CustomerFileModel>(shell).get();
                return file && file->file();
            });
            co_await waiting8;
            auto shooting7 = shot(QStringLiteral("r4-card"), out, only);
            co_await shooting7;
        }
    }
    shell->open<NewCustomerModel>();
    // The form is ready for its picture once its list of employers has been filled.
    auto waiting9 = wait(15, [shell] {
        auto *form = currentPage<NewCustomerModel>(shell).get();
        return form && !form->employers().isEmpty();
    });
    co_await waiting9;
    auto shooting8 = shot(QStringLiteral("r3-new"), out, only);
    co_await shooting8;
}

} // namespace Snapshotter
