// The screenshot tour's paging flow ("FLOW=paging"): the supplier list, one supplier's file with
// its statement tabs and the stock list, at later pages, searched and filtered.

#include "Snapshotter.h"

#include "JSON.h"
#include "PurchasesModel.h"
#include "ShellModel.h"
#include "StockModel.h"
#include "SupplierPageModel.h"

namespace Snapshotter {

// The sample supplier: the one "PAGING_SUPPLIER" names, else the one with the largest
// "purchasedYear" (the first of equals).
std::optional<J> pagingSupplier(const QList<J> &suppliers, const std::optional<QString> &wanted)
{
    // This also protects first() below, which needs at least one element.
    if (suppliers.isEmpty())
        return std::nullopt;
    // A wanted id that matches no row is no error: the search falls through to the largest
    // purchasedYear.
    if (wanted) {
        for (const J &row : suppliers) {
            if (row.id() == *wanted)
                return row;
        }
    }
    // A pointer avoids copying a row for each better candidate; it stays valid because the list
    // does not change here, and the winner is copied on return.
    const J *best = &suppliers.first();
    for (const J &row : suppliers) {
        // The strict comparison keeps the first of equals: with 500, 900, 900 the second row wins
        // and the third does not replace it.
        if (row["purchasedYear"].num() > (*best)["purchasedYear"].num())
            best = &row;
    }
    return *best;
}

// The parameters are taken by value so that the coroutine frame owns them across its suspensions;
// references could dangle once the caller has gone on. If an expected page does not open, the flow
// ends there and keeps the shots already made.
QCoro::Task<> flowPaging(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    shell->openPurchases(QStringLiteral("suppliers"));
    const auto m = std::dynamic_pointer_cast<PurchasesModel>(shell->page());
    if (!m)
        co_return;
    // With no suppliers at all this runs to its limit and the tour goes on; pagingSupplier() then
    // returns nothing and ends the flow.
    auto waiting1 = wait(20, [m] { return m->suppliersLoaded() && !m->suppliers().isEmpty(); });
    co_await waiting1;
    auto pausing1 = pause(800);
    co_await pausing1;
    print(QStringLiteral("flow suppliers: %1, rows on page: %2").arg(m->suppliers().size()).arg(m->supplierRows().size()));
    auto shooting1 = shot(QStringLiteral("p1-suppliers"), out, all);
    co_await shooting1;
    // The list is left on page 3 on purpose of the later check: the print after back() reads the
    // same model and shows which page it is on by then.
    m->setSupplierPage(3);
    auto pausing2 = pause(800);
    co_await pausing2;
    auto shooting2 = shot(QStringLiteral("p2-suppliers-page3"), out, all);
    co_await shooting2;

    // Holds its own copy of the row, so the name is still there for the search further down,
    // whatever the list has loaded since.
    const auto supplier = pagingSupplier(m->suppliers(), setting(env, QStringLiteral("PAGING_SUPPLIER")));
    if (!supplier)
        co_return;
    shell->open<SupplierPageModel>(supplier->id(), std::weak_ptr<PurchasesModel>(m));
    const auto sp = std::dynamic_pointer_cast<SupplierPageModel>(shell->page());
    if (!sp)
        co_return;
    auto waiting2 = wait(20, [sp] { return sp->file() && !sp->isBusy(); });
    co_await waiting2;
    auto pausing3 = pause(800);
    co_await pausing3;
    // Reads the file at each call, so the same lambda serves the first tab and the invoices tab;
    // -1 tells a missing file from a total of 0.
    const auto movesTotal = [sp] { return sp->file() ? (*sp->file())["movesTotal"].integer() : qint64(-1); };
    print(QStringLiteral("flow supplier: moves total %1, on page %2").arg(movesTotal()).arg(sp->moves().size()));
    auto shooting3 = shot(QStringLiteral("p3-supplier"), out, all);
    co_await shooting3;
    sp->go(4);
    // Being idle is not enough, as that could be true before the move starts; the page number
    // shows that it took effect.
    auto waiting3 = wait(20, [sp] { return !sp->isBusy() && sp->page() == 4; });
    co_await waiting3;
    auto pausing4 = pause(600);
    co_await pausing4;
    auto shooting4 = shot(QStringLiteral("p4-supplier-page4"), out, all);
    co_await shooting4;
    sp->setTab(QStringLiteral("invoices"));
    // The tour comes from page 4, so page 1 shows that the tab change has reset the paging.
    auto waiting4 = wait(20, [sp] { return !sp->isBusy() && sp->page() == 1; });
    co_await waiting4;
    auto pausing5 = pause(600);
    co_await pausing5;
    print(QStringLiteral("flow supplier invoices: %1").arg(movesTotal()));
    auto shooting5 = shot(QStringLiteral("p5-supplier-invoices"), out, all);
    co_await shooting5;
    sp->setTab(QStringLiteral("payments"));
    // The invoices tab was already on page 1, so the page number could not tell the old tab from
    // the new one; only idleness is awaited.
    auto waiting5 = wait(20, [sp] { return !sp->isBusy(); });
    co_await waiting5;
    auto pausing6 = pause(600);
    co_await pausing6;
    auto shooting6 = shot(QStringLiteral("p6-supplier-payments"), out, all);
    co_await shooting6;
    sp->back();
    // Compares pointers: the very same list model must be showing again, not a new one of the same
    // type.
    auto waiting6 = wait(15, [shell, m] { return shell->page() == m; });
    co_await waiting6;
    auto pausing7 = pause(600);
    co_await pausing7;
    print(QStringLiteral("flow back on suppliers page %1").arg(m->supplierPage()));
    auto shooting7 = shot(QStringLiteral("p7-suppliers-back"), out, all);
    co_await shooting7;
    m->setSupplierQuery(firstWord((*supplier)["name"].str()));
    // Pause first, then wait: the other way round, the idle test could pass before the search has
    // begun.
    auto pausing8 = pause(1200);
    co_await pausing8;
    auto waiting7 = wait(15, [m] { return !m->isBusy(); });
    co_await waiting7;
    auto shooting8 = shot(QStringLiteral("p8-suppliers-search"), out, all);
    co_await shooting8;

    shell->navigate(QStringLiteral("items"));
    const auto st = std::dynamic_pointer_cast<StockModel>(shell->page());
    if (!st)
        co_return;
    auto waiting8 = wait(30, [st] { return st->data() && !st->isBusy(); });
    co_await waiting8;
    auto pausing9 = pause(1000);
    co_await pausing9;
    print(QStringLiteral("flow stock: %1 items, page %2, rows %3").arg(st->totalItems()).arg(st->page()).arg(st->items().size()));
    auto shooting9 = shot(QStringLiteral("p9-stock"), out, all);
    co_await shooting9;
    // The page change is followed by an explicit load() here, unlike the query and low-stock
    // changes below.
    st->setPage(2);
    st->load();
    auto waiting9 = wait(30, [st] { return !st->isBusy() && st->page() == 2; });
    co_await waiting9;
    auto pausing10 = pause(800);
    co_await pausing10;
    auto shooting10 = shot(QStringLiteral("p10-stock-page2"), out, all);
    co_await shooting10;
    st->setQuery(setting(env, QStringLiteral("TERAVO_ITEM_QUERY")).value_or(QStringLiteral("ثلاجة")));
    auto pausing11 = pause(600);
    co_await pausing11;
    auto waiting10 = wait(30, [st] { return !st->isBusy(); });
    co_await waiting10;
    auto pausing12 = pause(800);
    co_await pausing12;
    print(QStringLiteral("flow stock search: %1 items, page %2").arg(st->totalItems()).arg(st->page()));
    auto shooting11 = shot(QStringLiteral("p11-stock-search"), out, all);
    co_await shooting11;
    // Clears the search before the low-stock filter goes on, so that the count printed next is not
    // narrowed by the earlier query.
    st->setQuery(QString());
    st->setLowOnly(true);
    auto pausing13 = pause(600);
    co_await pausing13;
    auto waiting11 = wait(30, [st] { return !st->isBusy(); });
    co_await waiting11;
    auto pausing14 = pause(800);
    co_await pausing14;
    print(QStringLiteral("flow stock low: %1 items, page %2").arg(st->totalItems()).arg(st->page()));
    auto shooting12 = shot(QStringLiteral("p12-stock-low"), out, all);
    co_await shooting12;
}

} // namespace Snapshotter
