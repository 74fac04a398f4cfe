// The purchases part of the screenshot tour's main tour: the purchase lists, a fresh purchase
// invoice with its searches and inline forms, one purchase's details and a return of it. The
// two drafts it makes through the pages are cancelled before it ends.

#include "Snapshotter.h"

#include "Fmt.h"
#include "JSON.h"
#include "PurchaseDetailModel.h"
#include "PurchaseDraft.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "QuickItemModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"

namespace Snapshotter {

namespace {

// Tells whether a part of the tour has to run: an unset filter wants everything, otherwise one
// matching name is enough. A name missing from the caller's list is not noticed here, so the lists
// must follow the shot names.
bool wants(const Only &only, std::initializer_list<const char *> names)
{
    if (!only)
        return true;
    for (const char *name : names) {
        if (only->contains(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

QString itemQuery()
{
    // An unset variable and an empty one both arrive as an empty string, so both give the default
    // word.
    const QString value = qEnvironmentVariable("TERAVO_ITEM_QUERY");
    return value.isEmpty() ? QStringLiteral("ثلاجة") : value;
}

// Walks the tabs of one PurchasesModel. The invoices tab is opened even when only a later tab is
// wanted, because the other tabs are reached through the same page.
QCoro::Task<> lists(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    shell->openPurchases(QStringLiteral("invoices"));
    // Rows and summary are tested separately so that the shot does not show one without the other;
    // a summary counting 0 suppliers keeps this waiting to its limit.
    auto waiting1 = waitForPage<PurchasesModel>(shell, 20, [](const PurchasesModel &p) {
        return !p.rows().isEmpty() && p.summary()["suppliers"].integer() > 0;
    });
    co_await waiting1;
    auto pausing1 = pause(1500);
    co_await pausing1;
    auto shooting1 = shot(QStringLiteral("e1-purchases"), out, only);
    co_await shooting1;
    const auto m = currentPage<PurchasesModel>(shell);
    if (!m)
        co_return;
    if (wants(only, {"e1b-drafts"})) {
        m->setTab(QStringLiteral("drafts"));
        // A fixed pause rather than a wait for a row, which would run to its limit whenever there
        // are no drafts.
        auto pausing2 = pause(1500);
        co_await pausing2;
        auto shooting2 = shot(QStringLiteral("e1b-drafts"), out, only);
        co_await shooting2;
    }
    if (wants(only, {"e1c-returns"})) {
        m->setTab(QStringLiteral("returns"));
        auto waiting2 = wait(15, [m] { return !m->returns().isEmpty(); });
        co_await waiting2;
        auto shooting3 = shot(QStringLiteral("e1c-returns"), out, only);
        co_await shooting3;
    }
    if (wants(only, {"e3-suppliers"})) {
        m->setTab(QStringLiteral("suppliers"));
        auto waiting3 = wait(20, [m] { return m->suppliersLoaded() && !m->suppliers().isEmpty(); });
        co_await waiting3;
        auto pausing3 = pause(600);
        co_await pausing3;
        auto shooting4 = shot(QStringLiteral("e3-suppliers"), out, only);
        co_await shooting4;
    }
}

// Fills one draft through the editor's own methods, in the order a user would: supplier, item,
// line values, then the two inline forms. The draft is cancelled only at the end, so all the shots
// show the same invoice.
QCoro::Task<> invoice(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    shell->openPurchases(QStringLiteral("invoices"));
    shell->open<PurchaseInvoiceModel>(std::nullopt, true, std::nullopt);
    const auto editor = currentPage<PurchaseInvoiceModel>(shell);
    if (!editor)
        co_return;
    // Needs both the draft and the warehouses, which may arrive at different times.
    auto waiting4 = wait(15, [editor] { return editor->current() && !editor->warehouses().isEmpty(); });
    co_await waiting4;
    editor->toggleSupplier();
    auto waiting5 = wait(15, [editor] { return !editor->supplierHits().isEmpty(); });
    co_await waiting5;
    auto pausing4 = pause(400);
    co_await pausing4;
    auto shooting5 = shot(QStringLiteral("e2d-supplier-pick"), out, only);
    co_await shooting5;
    const QList<J> suppliers = editor->supplierHits();
    // Prefers a supplier with a positive balance and falls back to the first hit; with no hits
    // none is picked and the tour goes on.
    if (const auto owed = firstPositive(suppliers, QStringLiteral("balance")))
        editor->pickSupplier(*owed);
    else if (!suppliers.isEmpty())
        editor->pickSupplier(suppliers.first());

    editor->setItemQuery(itemQuery());
    auto waiting6 = wait(15, [editor] { return editor->resultsOpen() && !editor->itemHits().isEmpty(); });
    co_await waiting6;
    auto pausing5 = pause(400);
    co_await pausing5;
    auto shooting6 = shot(QStringLiteral("e2b-item-search"), out, only);
    co_await shooting6;
    // Holding the draft here keeps it readable after the editor has dropped it from its tabs,
    // which the cancel check at the end relies on.
    const std::shared_ptr<PurchaseDraft> draft = editor->current();
    const QList<J> hits = editor->itemHits();
    if (!draft || hits.isEmpty())
        co_return;
    // Prefers the first hit that tracks serials, because only such a line reaches the serial entry
    // below; without one the first hit is used and that step is skipped.
    J item = hits.first();
    for (const J &hit : hits) {
        if (hit["tracksSerial"].boolean()) {
            item = hit;
            break;
        }
    }
    editor->addHit(item);
    // Emptying the query and closing the results keeps the search list out of the form's shot.
    editor->setItemQuery(QString());
    editor->closeResults();

    if (!draft->lines().isEmpty()) {
        // This is a copy: changes to the line reach the draft only through setLines().
        QList<PLine> lines = draft->lines();
        PLine &line = lines.first();
        line.qty = 3;
        // The cost is text. One that cannot be read, or is zero or less, is replaced: "0" becomes
        // 52,000.00, while "1500" stays.
        const auto cost = Fmt::number(line.cost);
        if (!cost || *cost <= 0)
            line.cost = QStringLiteral("52,000.00");
        draft->setLines(lines);
        if (line.tracksSerial) {
            // Entries are keyed by line id, and addSerial() is given only that id, so the text has
            // to be stored in the draft before the call.
            QHash<QUuid, QString> entries = draft->serialEntries();
            entries.insert(line.id, QStringLiteral("SNP-77120 SNP-77121"));
            draft->setSerialEntries(entries);
            draft->addSerial(line.id);
        }
    }
    draft->setSupplierRef(QStringLiteral("FA-2026/1184"));
    draft->setTransport(QStringLiteral("12,000.00"));
    auto pausing6 = pause(2500);
    co_await pausing6;
    auto shooting7 = shot(QStringLiteral("e2-purchase-form"), out, only);
    co_await shooting7;

    editor->newItem();
    auto pausing7 = pause(800);
    co_await pausing7;
    auto shooting8 = shot(QStringLiteral("e2c-quick-item"), out, only);
    co_await shooting8;
    // Closes the item form before the supplier form opens, so each shot shows one of them. The
    // callback is tested too, as a form may carry none.
    if (const auto form = editor->quickItem(); form && form->close)
        form->close();
    editor->newSupplier();
    auto pausing8 = pause(800);
    co_await pausing8;
    auto shooting9 = shot(QStringLiteral("e2e-new-supplier"), out, only);
    co_await shooting9;
    if (const auto form = editor->supplierForm(); form && form->close)
        form->close();

    // Waits for the draft to settle, since serverId is read next and a save still under way could
    // set it later. An error or unsaved changes also count as settled, or a failed save would use
    // up the whole wait.
    auto waiting7 = wait(20, [draft] {
        const QString state = draft->state();
        return (state == QLatin1String("saved") || state == QLatin1String("error") || state == QLatin1String("dirty"))
            && !draft->saving();
    });
    co_await waiting7;
    // Without a server id there is no stored draft to cancel.
    if (!draft->serverId)
        co_return;
    editor->cancelDraft();
    // Looks for the draft itself among the open tabs, by pointer, so another draft opened in its
    // place does not count as this one.
    const auto gone = [editor, draft] { return !editor->tabs().contains(draft); };
    auto waiting8 = wait(15, [editor, draft, gone] { return !editor->isBusy() && draft->serverId && gone(); });
    co_await waiting8;
    // "cancelled" only for a draft the editor let go; a wait that ran out says so.
    if (gone())
        print(QStringLiteral("draft cancelled"));
    else
        print(QStringLiteral("draft cancel failed: ") + (editor->hasError() ? editor->errorText() : QStringLiteral("timed out")));
}

// Chooses one approved purchase, shows its details and then starts a return, preferably of the
// same purchase. The return draft is cancelled at the end and the outcome printed.
QCoro::Task<> detailAndReturn(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    shell->openPurchases(QStringLiteral("invoices"));
    const auto list = currentPage<PurchasesModel>(shell);
    if (!list)
        co_return;
    auto waiting9 = wait(20, [list] { return !list->isBusy() && !list->rows().isEmpty(); });
    co_await waiting9;
    // Two passes: an approved purchase that is not legacy wins even when a legacy one stands
    // before it. For a draft, an approved legacy row and an approved ordinary row, the third is
    // chosen; without the third, the second is.
    std::optional<J> chosen;
    for (const J &row : list->rows()) {
        if (row["status"].str() == QLatin1String("Approved") && !row["legacy"].boolean()) {
            chosen = row;
            break;
        }
    }
    if (!chosen) {
        for (const J &row : list->rows()) {
            if (row["status"].str() == QLatin1String("Approved")) {
                chosen = row;
                break;
            }
        }
    }
    if (!chosen)
        co_return;
    if (wants(only, {"e5-detail"})) {
        shell->open<PurchaseDetailModel>(chosen->id());
        // Asks the shell for the page at each check rather than once, so a page that is not there
        // yet simply counts as not ready.
        auto waiting10 = wait(15, [shell] {
            const auto detail = currentPage<PurchaseDetailModel>(shell);
            return detail && detail->p();
        });
        co_await waiting10;
        auto pausing9 = pause(500);
        co_await pausing9;
        auto shooting10 = shot(QStringLiteral("e5-detail"), out, only);
        co_await shooting10;
    }
    // Stops before a return is opened, so a tour that wants only the details makes no return
    // draft.
    if (!wants(only, {"e4-return", "e4a-return-pick"}))
        co_return;
    const auto ret = shell->open<PurchaseReturnModel>(std::nullopt, std::nullopt, std::nullopt);
    auto waiting11 = wait(15, [ret] { return !ret->pickRows().isEmpty(); });
    co_await waiting11;
    auto pausing10 = pause(400);
    co_await pausing10;
    auto shooting11 = shot(QStringLiteral("e4a-return-pick"), out, only);
    co_await shooting11;
    const J::Array rows = ret->pickRows();
    if (rows.isEmpty())
        co_return;
    // The purchase chosen above may be missing from the rows offered for return; the first row
    // then takes its place.
    J picked = rows.first();
    for (const J &row : rows) {
        if (row.id() == chosen->id()) {
            picked = row;
            break;
        }
    }
    ret->pick(picked);
    auto waiting12 = wait(15, [ret] { return ret->source() && !ret->lines().isEmpty() && !ret->isBusy(); });
    co_await waiting12;
    // One unit on the first line with something left to return is enough. The loop ends right
    // after inc(), so it does not go on over lines that call may have changed. If nothing is
    // available, no quantity is raised.
    for (const RLine &line : ret->lines()) {
        if (line.l["available"].integer() > 0) {
            ret->inc(line.id());
            break;
        }
    }
    ret->setReason(QStringLiteral("عيب في الصنع"));
    auto pausing11 = pause(2500);
    co_await pausing11;
    auto shooting12 = shot(QStringLiteral("e4-return"), out, only);
    co_await shooting12;
    // The cancel is awaited to its end, so saved() and finished() below describe the outcome and
    // not a step in between.
    auto cancelDraftNow1 = ret->cancelDraftNow();
    co_await cancelDraftNow1;
    // Nothing was stored, so there is no number to report and no cancel to judge.
    if (!ret->saved()) {
        print(QStringLiteral("no return draft made"));
        co_return;
    }
    const QString no = (*ret->saved())["no"].str();
    // The cancel swallows its own failure: only a return the page finished counts as cancelled.
    if (ret->finished())
        print(QStringLiteral("return draft ") + no + QStringLiteral(" cancelled"));
    else
        print(QStringLiteral("return draft ") + no + QStringLiteral(" cancel failed: ")
              + (ret->hasError() ? ret->errorText() : QStringLiteral("not cancelled")));
}

} // namespace

// Runs the parts one after another, as they all steer the same shell. Each list must name the
// shots its part takes: a new shot left out here would be skipped whenever it is the only one
// asked for.
QCoro::Task<> purchaseShots(std::shared_ptr<ShellModel> shell, QString out, Only only)
{
    if (wants(only, {"e1-purchases", "e1b-drafts", "e1c-returns", "e3-suppliers"})) {
        auto lists1 = lists(shell, out, only);
        co_await lists1;
    }
    if (wants(only, {"e2-purchase-form", "e2d-supplier-pick", "e2b-item-search", "e2c-quick-item", "e2e-new-supplier"})) {
        auto invoice1 = invoice(shell, out, only);
        co_await invoice1;
    }
    if (wants(only, {"e5-detail", "e4-return", "e4a-return-pick"})) {
        auto detailAndReturn1 = detailAndReturn(shell, out, only);
        co_await detailAndReturn1;
    }
}

} // namespace Snapshotter
