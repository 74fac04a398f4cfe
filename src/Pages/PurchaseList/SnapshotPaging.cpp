// The screenshot tour's paging flow ("FLOW=paging"): the supplier list, one supplier's file with
// its statement tabs and the stock list, at later pages, searched and filtered.

#include "Snapshotter.h"

#include "JSON.h"
#include "PurchasesModel.h"
#include "ShellModel.h"
#include "StockModel.h"
#include "SupplierPageModel.h"

namespace Snapshotter {

namespace {

// An empty value counts as absent.
std::optional<QString> setting(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

QString firstWord(const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

// The sample supplier: the one "PAGING_SUPPLIER" names, else the one with the largest
// "purchasedYear" (the first of equals).
std::optional<J> pagingSupplier(const QList<J> &suppliers, const std::optional<QString> &wanted)
{
    if (suppliers.isEmpty())
        return std::nullopt;
    if (wanted) {
        for (const J &row : suppliers) {
            if (row.id() == *wanted)
                return row;
        }
    }
    const J *best = &suppliers.first();
    for (const J &row : suppliers) {
        if (row["purchasedYear"].num() > (*best)["purchasedYear"].num())
            best = &row;
    }
    return *best;
}

QCoro::Task<> flowPaging(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    shell->openPurchases(QStringLiteral("suppliers"));
    const auto m = std::dynamic_pointer_cast<PurchasesModel>(shell->page());
    if (!m)
        co_return;
    co_await wait(20, [m] { return m->suppliersLoaded() && !m->suppliers().isEmpty(); });
    co_await pause(800);
    print(QStringLiteral("flow suppliers: %1, rows on page: %2").arg(m->suppliers().size()).arg(m->supplierRows().size()));
    co_await shot(QStringLiteral("p1-suppliers"), out, all);
    m->setSupplierPage(3);
    co_await pause(800);
    co_await shot(QStringLiteral("p2-suppliers-page3"), out, all);

    const auto supplier = pagingSupplier(m->suppliers(), setting("PAGING_SUPPLIER"));
    if (!supplier)
        co_return;
    shell->push(PageModel::make<SupplierPageModel>(shell.get(), supplier->id(), std::weak_ptr<PurchasesModel>(m)));
    const auto sp = std::dynamic_pointer_cast<SupplierPageModel>(shell->page());
    if (!sp)
        co_return;
    co_await wait(20, [sp] { return sp->file() && !sp->isBusy(); });
    co_await pause(800);
    const auto movesTotal = [sp] { return sp->file() ? (*sp->file())["movesTotal"].integer() : qint64(-1); };
    print(QStringLiteral("flow supplier: moves total %1, on page %2").arg(movesTotal()).arg(sp->moves().size()));
    co_await shot(QStringLiteral("p3-supplier"), out, all);
    sp->go(4);
    co_await wait(20, [sp] { return !sp->isBusy() && sp->page() == 4; });
    co_await pause(600);
    co_await shot(QStringLiteral("p4-supplier-page4"), out, all);
    sp->setTab(QStringLiteral("invoices"));
    co_await wait(20, [sp] { return !sp->isBusy() && sp->page() == 1; });
    co_await pause(600);
    print(QStringLiteral("flow supplier invoices: %1").arg(movesTotal()));
    co_await shot(QStringLiteral("p5-supplier-invoices"), out, all);
    sp->setTab(QStringLiteral("payments"));
    co_await wait(20, [sp] { return !sp->isBusy(); });
    co_await pause(600);
    co_await shot(QStringLiteral("p6-supplier-payments"), out, all);
    sp->back();
    co_await wait(15, [shell, m] { return shell->page() == m; });
    co_await pause(600);
    print(QStringLiteral("flow back on suppliers page %1").arg(m->supplierPage()));
    co_await shot(QStringLiteral("p7-suppliers-back"), out, all);
    m->setSupplierQuery(firstWord((*supplier)["name"].str()));
    co_await pause(1200);
    co_await wait(15, [m] { return !m->isBusy(); });
    co_await shot(QStringLiteral("p8-suppliers-search"), out, all);

    shell->navigate(QStringLiteral("items"));
    const auto st = std::dynamic_pointer_cast<StockModel>(shell->page());
    if (!st)
        co_return;
    co_await wait(30, [st] { return st->data() && !st->isBusy(); });
    co_await pause(1000);
    print(QStringLiteral("flow stock: %1 items, page %2, rows %3").arg(st->totalItems()).arg(st->page()).arg(st->items().size()));
    co_await shot(QStringLiteral("p9-stock"), out, all);
    st->setPage(2);
    st->load();
    co_await wait(30, [st] { return !st->isBusy() && st->page() == 2; });
    co_await pause(800);
    co_await shot(QStringLiteral("p10-stock-page2"), out, all);
    st->setQuery(setting("TERAVO_ITEM_QUERY").value_or(QStringLiteral("ثلاجة")));
    co_await pause(600);
    co_await wait(30, [st] { return !st->isBusy(); });
    co_await pause(800);
    print(QStringLiteral("flow stock search: %1 items, page %2").arg(st->totalItems()).arg(st->page()));
    co_await shot(QStringLiteral("p11-stock-search"), out, all);
    st->setQuery(QString());
    st->setLowOnly(true);
    co_await pause(600);
    co_await wait(30, [st] { return !st->isBusy(); });
    co_await pause(800);
    print(QStringLiteral("flow stock low: %1 items, page %2").arg(st->totalItems()).arg(st->page()));
    co_await shot(QStringLiteral("p12-stock-low"), out, all);
}

} // namespace Snapshotter
