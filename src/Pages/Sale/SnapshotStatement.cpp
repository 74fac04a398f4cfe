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
#include "SnapshotHooks.h"
#include "controls/FileDrop.h"

#include <QDir>
#include <QQuickWindow>

namespace Snapshotter {

namespace {

const QString savedPrefix = QStringLiteral("محفوظ");

bool saved(const SaleModel *sale)
{
    const auto *s = sale->submission();
    return s->orderId() && !s->saving() && s->saveState().value_or(QString()).startsWith(savedPrefix);
}

template <class T>
std::shared_ptr<T> currentPage(const std::shared_ptr<ShellModel> &shell)
{
    return std::dynamic_pointer_cast<T>(shell->page());
}

std::shared_ptr<API> client(const std::shared_ptr<ShellModel> &shell)
{
    return shell->app ? shell->app->api : nullptr;
}

// The shops' sale rules page: not built yet, so it is recognised by its class name and its list
// of shops; until it exists the wait runs out and the shot shows what the key opens.
bool shopRulesReady(const PageModel *page)
{
    return page && QLatin1String(page->metaObject()->className()) == QLatin1String("ShopSettingsModel")
        && !page->isBusy() && !page->property("shops").toList().isEmpty();
}

QCoro::Task<> openSale(std::shared_ptr<ShellModel> shell, QString customerId)
{
    shell->newSale(customerId);
    co_await pause(2500);
    if (SnapshotHooks::saleSetup) {
        auto preparing = SnapshotHooks::saleSetup(shell->page());
        co_await preparing;
    }
}

} // namespace

QCoro::Task<> statementFlow(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    const std::shared_ptr<API> api = client(shell);
    if (api && api->user && (*api->user)["permissions"].strings().contains(QStringLiteral("settings.manage"))) {
        shell->navigate(QStringLiteral("shopstmt"));
        co_await wait(15, [shell] { return shopRulesReady(shell->page().get()); });
        co_await pause(800);
        co_await shot(QStringLiteral("s7-shops"), out, only);
        co_return;
    }

    shell->navigate(QStringLiteral("cust"));
    const auto list = currentPage<CustomersModel>(shell);
    if (!list)
        co_return;
    list->setQuery(qEnvironmentVariableIsSet("STATEMENT_CUSTOMER") ? qEnvironmentVariable("STATEMENT_CUSTOMER")
                                                                   : QStringLiteral("عمراني"));
    co_await pause(900);
    co_await wait(15, [list] { return !list->isBusy(); });
    const J::Array rows = list->items();
    if (rows.isEmpty()) {
        print(QStringLiteral("no customer"));
        co_return;
    }
    J customer = rows.first();
    for (const J &row : rows) {
        if (row["status"].str() == QLatin1String("Regular")) {
            customer = row;
            break;
        }
    }
    co_await openSale(shell, customer.id());
    const auto sale = currentPage<SaleModel>(shell);
    if (!sale)
        co_return;
    QPointer<QQuickWindow> window = tourWindow();
    resize(window, QSize(1440, 1500));
    sale->cart()->setDownPayment(QStringLiteral("5000"));
    co_await wait(20, [sale] { return saved(sale.get()); });
    const auto down = [sale] {
        const auto &preview = sale->cart()->preview();
        return preview ? (*preview)["downPayment"].num() : -1.0;
    };
    print(QStringLiteral("autosave: ") + sale->submission()->saveState().value_or(QStringLiteral("-"))
          + QStringLiteral(" id=") + sale->submission()->orderId().value_or(QStringLiteral("-"))
          + QStringLiteral(" down=") + real(down()));
    co_await shot(QStringLiteral("a1-autosave"), out, only);

    const QString pdf = QDir::temp().filePath(QStringLiteral("كشف-حساب-CCP-3-أشهر.pdf"));
    samplePdf(pdf);
    sale->files()->addStatementFiles({QUrl::fromLocalFile(pdf)});
    co_await wait(20, [sale] {
        const auto &files = sale->files()->statement();
        return saved(sale.get()) && !files.isEmpty()
            && std::none_of(files.begin(), files.end(), [](const StatementFile &f) { return f.pending(); });
    });
    const auto &files = sale->files()->statement();
    print(QStringLiteral("statement after autosave: %1 file(s), pending=%2")
              .arg(files.size())
              .arg(std::count_if(files.begin(), files.end(), [](const StatementFile &f) { return f.pending(); })));
    sale->setRevealStatement(sale->revealStatement() + 1);
    co_await pause(600);

    FileDrop::setForceHover(true);
    co_await shot(QStringLiteral("a3-drop-highlight"), out, only);
    FileDrop::setForceHover(false);

    const std::optional<QString> kept = sale->submission()->orderId();
    shell->navigate(QStringLiteral("dash"));
    co_await pause(500);
    print(QStringLiteral("leave prompt shown: ") + yes(shell->leavePrompt() != nullptr)
          + QStringLiteral(", still on sale: ") + yes(shell->page() == sale));
    co_await shot(QStringLiteral("a4-leave-modal"), out, only);
    if (const auto prompt = shell->leavePrompt())
        prompt->keep();
    co_await wait(15, [shell] { return !shell->leavePrompt() && !currentPage<SaleModel>(shell); });

    resize(window, QSize(1440, 900));
    shell->navigate(QStringLiteral("orders"));
    co_await wait(15, [shell] {
        const auto orders = currentPage<OrdersModel>(shell);
        return orders && !orders->isBusy();
    });
    if (const auto orders = currentPage<OrdersModel>(shell))
        orders->setFilter(QStringLiteral("Draft"));
    co_await wait(15, [shell] {
        const auto orders = currentPage<OrdersModel>(shell);
        return orders && !orders->isBusy() && orders->filter() == QLatin1String("Draft");
    });
    const auto orders = currentPage<OrdersModel>(shell);
    const J::Array drafts = orders ? orders->orders() : J::Array();
    std::optional<J> keptRow;
    for (const J &row : drafts) {
        if (kept && row.id() == *kept) {
            keptRow = row;
            break;
        }
    }
    print(QStringLiteral("drafts: %1, kept draft listed: ").arg(drafts.size()) + yes(keptRow.has_value()));
    co_await shot(QStringLiteral("a5-orders-drafts"), out, only);

    if (keptRow) {
        if (const auto list2 = currentPage<OrdersModel>(shell))
            shell->push(PageModel::make<SaleModel>(shell.get(), std::nullopt, keptRow->id()));
        co_await wait(20, [shell] {
            const auto reopened = currentPage<SaleModel>(shell);
            return reopened && !reopened->isBusy() && reopened->cart()->preview();
        });
        co_await pause(800);
        const auto reopened = currentPage<SaleModel>(shell);
        print(QStringLiteral("reopened down payment field: '")
              + (reopened ? reopened->cart()->downPayment() : QStringLiteral("-")) + QStringLiteral("'"));
        co_await shot(QStringLiteral("a6-draft-reopened"), out, only);
        shell->navigate(QStringLiteral("orders"));
        co_await pause(500);
        print(QStringLiteral("reopened draft left without prompt: ")
              + yes(!shell->leavePrompt() && currentPage<OrdersModel>(shell)));
    }

    co_await openSale(shell, customer.id());
    if (const auto second = currentPage<SaleModel>(shell)) {
        co_await wait(20, [second] { return saved(second.get()); });
        const std::optional<QString> secondId = second->submission()->orderId();
        shell->navigate(QStringLiteral("dash"));
        co_await pause(400);
        if (const auto prompt = shell->leavePrompt())
            prompt->discard();
        co_await wait(15, [shell] { return !shell->leavePrompt() && !currentPage<SaleModel>(shell); });
        // Without an id there is nothing to ask about: the draft counts as not deleted.
        bool deleted = false;
        if (secondId && api) {
            try {
                const J order = co_await api->get(QStringLiteral("api/orders/") + API::seg(*secondId));
                deleted = order["status"].str() == QLatin1String("Cancelled");
            } catch (...) {
            }
        }
        print(QStringLiteral("discarded draft ") + second->submission()->orderNo() + QStringLiteral(" deleted: ")
              + yes(deleted));
    }

    if (kept && api) {
        try {
            co_await api->post(QStringLiteral("api/orders/") + API::seg(*kept) + QStringLiteral("/delete"));
            print(QStringLiteral("cleanup: deleted kept draft"));
        } catch (const std::exception &e) {
            print(QStringLiteral("cleanup: kept draft not deleted: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            print(QStringLiteral("cleanup: kept draft not deleted: ") + QStringLiteral("unknown error"));
        }
    }
}

} // namespace Snapshotter
