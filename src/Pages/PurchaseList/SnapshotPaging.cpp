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
    auto task1 = wait(20, [m] { return m->suppliersLoaded() && !m->suppliers().isEmpty(); });
    co_await task1;
    auto task2 = pause(800);
    co_await task2;
    print(QStringLiteral("flow suppliers: %1, rows on page: %2").arg(m->suppliers().size()).arg(m->supplierRows().size()));
    auto task3 = shot(QStringLiteral("p1-suppliers"), out, all);
    co_await task3;
    m->setSupplierPage(3);
    auto task4 = pause(800);
    co_await task4;
    auto task5 = shot(QStringLiteral("p2-suppliers-page3"), out, all);
    co_await task5;

    const auto supplier = pagingSupplier(m->suppliers(), setting("PAGING_SUPPLIER"));
    if (!supplier)
        co_return;
    shell->push(PageModel::make<SupplierPageModel>(shell.get(), supplier->id(), std::weak_ptr<PurchasesModel>(m)));
    const auto sp = std::dynamic_pointer_cast<SupplierPageModel>(shell->page());
    if (!sp)
        co_return;
    auto task6 = wait(20, [sp] { return sp->file() && !sp->isBusy(); });
    co_await task6;
    auto task7 = pause(800);
    co_await task7;
    const auto movesTotal = [sp] { return sp->file() ? (*sp->file())["movesTotal"].integer() : qint64(-1); };
    print(QStringLiteral("flow supplier: moves total %1, on page %2").arg(movesTotal()).arg(sp->moves().size()));
    auto task8 = shot(QStringLiteral("p3-supplier"), out, all);
    co_await task8;
    sp->go(4);
    auto task9 = wait(20, [sp] { return !sp->isBusy() && sp->page() == 4; });
    co_await task9;
    auto task10 = pause(600);
    co_await task10;
    auto task11 = shot(QStringLiteral("p4-supplier-page4"), out, all);
    co_await task11;
    sp->setTab(QStringLiteral("invoices"));
    auto task12 = wait(20, [sp] { return !sp->isBusy() && sp->page() == 1; });
    co_await task12;
    auto task13 = pause(600);
    co_await task13;
    print(QStringLiteral("flow supplier invoices: %1").arg(movesTotal()));
    auto task14 = shot(QStringLiteral("p5-supplier-invoices"), out, all);
    co_await task14;
    sp->setTab(QStringLiteral("payments"));
    auto task15 = wait(20, [sp] { return !sp->isBusy(); });
    co_await task15;
    auto task16 = pause(600);
    co_await task16;
    auto task17 = shot(QStringLiteral("p6-supplier-payments"), out, all);
    co_await task17;
    sp->back();
    auto task18 = wait(15, [shell, m] { return shell->page() == m; });
    co_await task18;
    auto task19 = pause(600);
    co_await task19;
    print(QStringLiteral("flow back on suppliers page %1").arg(m->supplierPage()));
    auto task20 = shot(QStringLiteral("p7-suppliers-back"), out, all);
    co_await task20;
    m->setSupplierQuery(firstWord((*supplier)["name"].str()));
    auto task21 = pause(1200);
    co_await task21;
    auto task22 = wait(15, [m] { return !m->isBusy(); });
    co_await task22;
    auto task23 = shot(QStringLiteral("p8-suppliers-search"), out, all);
    co_await task23;

    shell->navigate(QStringLiteral("items"));
    const auto st = std::dynamic_pointer_cast<StockModel>(shell->page());
    if (!st)
        co_return;
    auto task24 = wait(30, [st] { return st->data() && !st->isBusy(); });
    co_await task24;
    auto task25 = pause(1000);
    co_await task25;
    print(QStringLiteral("flow stock: %1 items, page %2, rows %3").arg(st->totalItems()).arg(st->page()).arg(st->items().size()));
    auto task26 = shot(QStringLiteral("p9-stock"), out, all);
    co_await task26;
    st->setPage(2);
    st->load();
    auto task27 = wait(30, [st] { return !st->isBusy() && st->page() == 2; });
    co_await task27;
    auto task28 = pause(800);
    co_await task28;
    auto task29 = shot(QStringLiteral("p10-stock-page2"), out, all);
    co_await task29;
    st->setQuery(setting("TERAVO_ITEM_QUERY").value_or(QStringLiteral("ثلاجة")));
    auto task30 = pause(600);
    co_await task30;
    auto task31 = wait(30, [st] { return !st->isBusy(); });
    co_await task31;
    auto task32 = pause(800);
    co_await task32;
    print(QStringLiteral("flow stock search: %1 items, page %2").arg(st->totalItems()).arg(st->page()));
    auto task33 = shot(QStringLiteral("p11-stock-search"), out, all);
    co_await task33;
    st->setQuery(QString());
    st->setLowOnly(true);
    auto task34 = pause(600);
    co_await task34;
    auto task35 = wait(30, [st] { return !st->isBusy(); });
    co_await task35;
    auto task36 = pause(800);
    co_await task36;
    print(QStringLiteral("flow stock low: %1 items, page %2").arg(st->totalItems()).arg(st->page()));
    auto task37 = shot(QStringLiteral("p12-stock-low"), out, all);
    co_await task37;
}

} // namespace Snapshotter
