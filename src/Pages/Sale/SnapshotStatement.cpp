// The screenshot tour's statement flow ("STATEMENT_FLOW"): a sale draft that saves itself, a
// statement file, the leave prompt kept, the draft found and reopened, a second draft discarded
// through the prompt, and the first one deleted. A user who manages settings gets one shot of
// the shops' sale rules instead.

#include "Snapshotter.h"

#include "API.h"
#include "AppModel.h"
#include "CustomersModel.h"
#include "JSON.h"
#include "LeavePromptModel.h"
#include "OrdersModel.h"
#include "SaleModel.h"
#include "ShellModel.h"
#include "ShopSettingsModel.h"
#include "SnapshotHooks.h"
#include "controls/FileDrop.h"

#include <QDir>
#include <QQuickWindow>

namespace Snapshotter {

namespace {

// Leading word of the state text that counts as a finished save. saved() matches on this wording,
// so a change to the page's text makes the waits below run out.
const QString savedPrefix = QStringLiteral("محفوظ");

// True once the draft has an id, no save is running and the state text reports success. All three
// are needed: after a first save the id stays set while later saves run, and an absent text counts
// as not saved.
bool saved(const SaleModel *sale)
{
    const auto *s = sale->submission();
    return s->orderId() && !s->saving() && s->saveState().value_or(QString()).startsWith(savedPrefix);
}

// Null until the shell has an app, so callers test the result before using it.
std::shared_ptr<API> client(const std::shared_ptr<ShellModel> &shell)
{
    return shell->app ? shell->app->api : nullptr;
}

// The shops' sale rules page once its shops have come.
bool shopRulesReady(const PageModel *page)
{
    // The cast gives null for a missing page or one of another type, so this can be polled while
    // navigation is still under way. An empty shop list counts as not ready.
    const auto *rules = dynamic_cast<const ShopSettingsModel *>(page);
    return rules && !rules->isBusy() && !rules->shops().isEmpty();
}

// Takes its arguments by value so the coroutine frame owns them across each suspension. The
// optional setup hook runs after the pause, on whichever page the shell shows by then.
QCoro::Task<> openSale(std::shared_ptr<ShellModel> shell, QString customerId)
{
    shell->newSale(customerId);
    auto pausing1 = pause(2500);
    co_await pausing1;
    if (SnapshotHooks::saleSetup) {
        auto preparing = SnapshotHooks::saleSetup(shell->page());
        co_await preparing;
    }
}

} // namespace

QCoro::Task<> statementFlow(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    const std::shared_ptr<API> api = client(shell);
    // Without a client or a signed-in user this is false and the sale flow runs. The branch
    // returns before any draft is created, so it has nothing to clean up.
    if (api && api->user && (*api->user)["permissions"].strings().contains(QStringLiteral("settings.manage"))) {
        shell->navigate(QStringLiteral("shopstmt"));
        auto waiting1 = wait(15, [shell] { return shopRulesReady(shell->page().get()); });
        co_await waiting1;
        // The check that the shot shows the rules, not a wait that ran out.
        print(QStringLiteral("shop rules shown: ") + QLatin1String(shopRulesReady(shell->page().get()) ? "true" : "false"));
        auto pausing2 = pause(800);
        co_await pausing2;
        auto shooting1 = shot(QStringLiteral("s7-shops"), out, only);
        co_await shooting1;
        co_return;
    }

    shell->navigate(QStringLiteral("cust"));
    const auto list = currentPage<CustomersModel>(shell);
    if (!list)
        co_return;
    // Tests whether the variable is set, not whether it has text: one set to nothing is still used
    // as the query.
    list->setQuery(qEnvironmentVariableIsSet("STATEMENT_CUSTOMER") ? qEnvironmentVariable("STATEMENT_CUSTOMER")
                                                                   : QStringLiteral("عمراني"));
    // An idle list may mean the search has not begun yet, so the pause comes before the busy
    // check; without it the wait could pass at once on the old rows.
    auto pausing3 = pause(900);
    co_await pausing3;
    auto waiting2 = wait(15, [list] { return !list->isBusy(); });
    co_await waiting2;
    const J::Array rows = list->items();
    if (rows.isEmpty()) {
        print(QStringLiteral("no customer"));
        co_return;
    }
    // Takes the first row with status Regular, or the very first row if there is none. With
    // Regular in rows two and three, row two is used.
    J customer = rows.first();
    for (const J &row : rows) {
        if (row["status"].str() == QLatin1String("Regular")) {
            customer = row;
            break;
        }
    }
    auto openSale1 = openSale(shell, customer.id());
    co_await openSale1;
    const auto sale = currentPage<SaleModel>(shell);
    if (!sale)
        co_return;
    // A QPointer turns null if the window is destroyed during one of the many suspensions before
    // the second resize.
    QPointer<QQuickWindow> window = tourWindow();
    resize(window, QSize(1440, 1500));
    sale->cart()->setDownPayment(QStringLiteral("5000"));
    auto waiting3 = wait(20, [sale] { return saved(sale.get()); });
    co_await waiting3;
    // Reads the amount from the computed preview rather than the input field; -1 in the log means
    // there was no preview.
    const auto down = [sale] {
        const auto &preview = sale->cart()->preview();
        return preview ? (*preview)["downPayment"].num() : -1.0;
    };
    print(QStringLiteral("autosave: ") + sale->submission()->saveState().value_or(QStringLiteral("-"))
          + QStringLiteral(" id=") + sale->submission()->orderId().value_or(QStringLiteral("-"))
          + QStringLiteral(" down=") + real(down()));
    auto shooting2 = shot(QStringLiteral("a1-autosave"), out, only);
    co_await shooting2;

    const QString pdf = QDir::temp().filePath(QStringLiteral("كشف-حساب-CCP-3-أشهر.pdf"));
    samplePdf(pdf);
    sale->files()->addStatementFiles({QUrl::fromLocalFile(pdf)});
    // The emptiness test matters because none_of is true for an empty list, which would end the
    // wait before the file is listed. The sale must be saved again as well.
    auto waiting4 = wait(20, [sale] {
        const auto &files = sale->files()->statement();
        return saved(sale.get()) && !files.isEmpty()
            && std::none_of(files.begin(), files.end(), [](const StatementFile &f) { return f.pending(); });
    });
    co_await waiting4;
    const auto &files = sale->files()->statement();
    print(QStringLiteral("statement after autosave: %1 file(s), pending=%2")
              .arg(files.size())
              .arg(std::count_if(files.begin(), files.end(), [](const StatementFile &f) { return f.pending(); })));
    // A counter rather than a flag: adding one changes the value on each request, even if the
    // statement was revealed before.
    sale->setRevealStatement(sale->revealStatement() + 1);
    auto pausing4 = pause(600);
    co_await pausing4;

    // The setting is static, not tied to one drop area, so it is switched off again right after
    // the shot to keep it out of later ones.
    FileDrop::setForceHover(true);
    auto shooting3 = shot(QStringLiteral("a3-drop-highlight"), out, only);
    co_await shooting3;
    FileDrop::setForceHover(false);

    // Copied before leaving the page; it later identifies the draft in the orders list and in the
    // cleanup.
    const std::optional<QString> kept = sale->submission()->orderId();
    shell->navigate(QStringLiteral("dash"));
    auto pausing5 = pause(500);
    co_await pausing5;
    print(QStringLiteral("leave prompt shown: ") + yes(shell->leavePrompt() != nullptr)
          + QStringLiteral(", still on sale: ") + yes(shell->page() == sale));
    auto shooting4 = shot(QStringLiteral("a4-leave-modal"), out, only);
    co_await shooting4;
    if (const auto prompt = shell->leavePrompt())
        prompt->keep();
    // Both conditions count: the prompt must be gone and the held-back navigation must have left
    // the sale page.
    auto waiting5 = wait(15, [shell] { return !shell->leavePrompt() && !currentPage<SaleModel>(shell); });
    co_await waiting5;

    resize(window, QSize(1440, 900));
    shell->navigate(QStringLiteral("orders"));
    // The page is looked up on each poll, since the orders page may not exist yet when the wait
    // starts.
    auto waiting6 = wait(15, [shell] {
        const auto orders = currentPage<OrdersModel>(shell);
        return orders && !orders->isBusy();
    });
    co_await waiting6;
    if (const auto orders = currentPage<OrdersModel>(shell))
        orders->setFilter(QStringLiteral("Draft"));
    auto waiting7 = wait(15, [shell] {
        const auto orders = currentPage<OrdersModel>(shell);
        return orders && !orders->isBusy() && orders->filter() == QLatin1String("Draft");
    });
    co_await waiting7;
    const auto orders = currentPage<OrdersModel>(shell);
    const J::Array drafts = orders ? orders->orders() : J::Array();
    // Stays empty if the draft never got an id or is not listed; the reopening part is then
    // skipped.
    std::optional<J> keptRow;
    for (const J &row : drafts) {
        if (kept && row.id() == *kept) {
            keptRow = row;
            break;
        }
    }
    print(QStringLiteral("drafts: %1, kept draft listed: ").arg(drafts.size()) + yes(keptRow.has_value()));
    auto shooting5 = shot(QStringLiteral("a5-orders-drafts"), out, only);
    co_await shooting5;

    if (keptRow) {
        if (currentPage<OrdersModel>(shell))
            shell->open<SaleModel>(std::nullopt, keptRow->id());
        auto waiting8 = wait(20, [shell] {
            const auto reopened = currentPage<SaleModel>(shell);
            return reopened && !reopened->isBusy() && reopened->cart()->preview();
        });
        co_await waiting8;
        auto pausing6 = pause(800);
        co_await pausing6;
        const auto reopened = currentPage<SaleModel>(shell);
        // Prints the input field this time, not the preview, to show that the 5000 entered earlier
        // came back with the draft.
        print(QStringLiteral("reopened down payment field: '")
              + (reopened ? reopened->cart()->downPayment() : QStringLiteral("-")) + QStringLiteral("'"));
        auto shooting6 = shot(QStringLiteral("a6-draft-reopened"), out, only);
        co_await shooting6;
        // Nothing was edited since reopening, so leaving is expected to reach the orders page with
        // no prompt.
        shell->navigate(QStringLiteral("orders"));
        auto pausing7 = pause(500);
        co_await pausing7;
        print(QStringLiteral("reopened draft left without prompt: ")
              + yes(!shell->leavePrompt() && currentPage<OrdersModel>(shell)));
    }

    auto openSale2 = openSale(shell, customer.id());
    co_await openSale2;
    if (const auto second = currentPage<SaleModel>(shell)) {
        // No down payment is entered here; the save depends on what openSale and its hook have set
        // up.
        auto waiting9 = wait(20, [second] { return saved(second.get()); });
        co_await waiting9;
        const std::optional<QString> secondId = second->submission()->orderId();
        shell->navigate(QStringLiteral("dash"));
        auto pausing8 = pause(400);
        co_await pausing8;
        if (const auto prompt = shell->leavePrompt())
            prompt->discard();
        auto waiting10 = wait(15, [shell] { return !shell->leavePrompt() && !currentPage<SaleModel>(shell); });
        co_await waiting10;
        // Without an id there is nothing to ask about: the draft counts as not deleted.
        bool deleted = false;
        if (secondId && api) {
            // The outcome is read back from the server, where a discarded draft is an order with
            // status Cancelled. A failed request leaves the flag false, and swallowing the
            // exception lets the cleanup below still run.
            try {
                auto getting1 = api->get(QStringLiteral("api/orders/") + API::seg(*secondId));
                const J order = co_await getting1;
                deleted = order["status"].str() == QLatin1String("Cancelled");
            } catch (...) {
            }
        }
        print(QStringLiteral("discarded draft ") + second->submission()->orderNo() + QStringLiteral(" deleted: ")
              + yes(deleted));
    }

    // Goes by the saved id, not by keptRow, so the first draft is deleted even if the list did not
    // show it. Failures are only logged.
    if (kept && api) {
        try {
            auto posting1 = api->post(QStringLiteral("api/orders/") + API::seg(*kept) + QStringLiteral("/delete"));
            co_await posting1;
            print(QStringLiteral("cleanup: deleted kept draft"));
        } catch (const std::exception &e) {
            print(QStringLiteral("cleanup: kept draft not deleted: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            print(QStringLiteral("cleanup: kept draft not deleted: ") + QStringLiteral("unknown error"));
        }
    }
}

} // namespace Snapshotter
