// The screenshot tour's review-notes flow ("FLOW=notes12"): the dashboard, the late list, a
// customer file, the sale page in its states, the order approvals, the agreements and a cheque
// proposal. Sample rows are put into the page models only; the one sale draft the sale page saves
// by itself is deleted before the flow ends.

#include "Snapshotter.h"

#include "API.h"
#include "AgreementsModel.h"
#include "AppModel.h"
#include "ChequeModel.h"
#include "CustomerFileModel.h"
#include "DashboardModel.h"
#include "Fmt.h"
#include "JSON.h"
#include "LateModel.h"
#include "OrdersModel.h"
#include "SaleModel.h"
#include "ShellModel.h"
#include "SnapshotHooks.h"

#include <QQuickWindow>
#include <QUuid>

#include <cmath>

namespace Snapshotter {

namespace {

// Only saleAgreements reads this, as part of the first sample agreement's name.
const QString sampleTown = QStringLiteral("البليدة");

// Each call gives another id, in upper case and without braces, so sample rows never share an id
// and no id can be expected to come back in a later run.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

J object(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// Works on a copy of the members, so `base` keeps its own values and several variants can be made
// from one row. The caller must pass something that holds an object, which is why the approvals
// step checks the kind first.
J with(const J &base, std::initializer_list<std::pair<QString, J>> changes)
{
    J::Object o = base.rawObj();
    for (const auto &[key, value] : changes)
        o.insert(key, value);
    return J(o);
}

J texts(const QStringList &list)
{
    J::Array out;
    for (const QString &s : list)
        out.append(J(s));
    return J(out);
}

// A missing text still gives a member in the row: the key is there with J() as its value, rather
// than being left out.
J optText(const std::optional<QString> &text)
{
    return text ? J(*text) : J();
}

// The first agreement is tied to the given shop and the second lists no shop. Ids are made anew on
// each call, so rows from two calls must not be matched by id; the approvals step takes only the
// first one's name.
QList<J> saleAgreements(const QString &shop)
{
    return {
        object({{QStringLiteral("id"), J(newUuid())},
                {QStringLiteral("name"), J(QStringLiteral("بلدية ") + sampleTown + QStringLiteral(" (مثال)"))},
                {QStringLiteral("shopIds"), texts({shop})}}),
        object({{QStringLiteral("id"), J(newUuid())},
                {QStringLiteral("name"), J(QStringLiteral("مديرية التربية (مثال)"))},
                {QStringLiteral("shopIds"), J(J::Array())}}),
    };
}

// Builds one row of the agreements page from real shops and made-up figures. An absent
// `lastCheque` goes with a `lastMonths` of 0 in the sample rows.
J fake(const QString &name, const QString &payer, const J::Array &shops, qint64 active, double due,
       const std::optional<QString> &lastCheque, qint64 lastMonths, bool isActive)
{
    J::Array ids;
    J::Array names;
    // Ids and names are filled in the same pass, so position i in "shopIds" and in "shopNames" is
    // the same shop.
    for (const J &shop : shops) {
        ids.append(J(shop.id()));
        names.append(J(shop["name"].str()));
    }
    return object({{QStringLiteral("id"), J(newUuid())},
                   {QStringLiteral("name"), J(name)},
                   {QStringLiteral("payer"), J(payer)},
                   {QStringLiteral("notes"), J(QStringLiteral("مثال للتحقق من الشكل فقط"))},
                   {QStringLiteral("isActive"), J(isActive)},
                   {QStringLiteral("shopIds"), J(ids)},
                   {QStringLiteral("shopNames"), J(names)},
                   {QStringLiteral("activeCustomers"), J(active)},
                   {QStringLiteral("dueThisMonth"), J(due)},
                   {QStringLiteral("lastChequeDate"), optText(lastCheque)},
                   {QStringLiteral("lastChequeMonths"), J(lastMonths)}});
}

// Expects at least two shops, which its caller checks; with fewer, some rows would cover no shop
// at all.
J::Array sampleAgreementRows(const J::Array &shops)
{
    // With exactly two shops there is no index 2 to start from, so the first shop is taken. With
    // three or more it is the third one.
    const J::Array third = shops.size() == 2 ? shops.mid(0, 1) : shops.mid(2, 1);
    // The slices follow the number of shops: the inactive last row takes the final two, so with
    // five shops it starts at index 3. The lower bound of 0 keeps that start from going negative.
    // The inactive row also has no customers and nothing due.
    return {
        fake(QStringLiteral("بلدية (مثال)"), QStringLiteral("بلدية · المحاسب الرئيسي"), shops.mid(0, 2), 214, 771600,
             QStringLiteral("2026-11-05"), 1, true),
        fake(QStringLiteral("مديرية التربية (مثال)"), QStringLiteral("مديرية التربية"), shops.mid(0, 5), 402, 1318400,
             QStringLiteral("2026-10-02"), 5, true),
        fake(QStringLiteral("ولاية (مثال)"), QStringLiteral("مديرية الإدارة المحلية"), third, 57, 198900, std::nullopt, 0, true),
        fake(QStringLiteral("بلدية موقوفة (مثال)"), QStringLiteral("البلدية"), shops.mid(qMax<qsizetype>(0, shops.size() - 2)),
             0, 0, std::nullopt, 0, false),
    };
}

// `months` may be empty and `note` absent, as in the sample's excluded line and its plain lines.
J chequeLine(const QString &name, const QString &account, const QString &invoice, const QStringList &months,
             double expected, double allocated, bool included, const std::optional<QString> &note)
{
    return object({{QStringLiteral("customerAccountId"), J(newUuid())},
                   {QStringLiteral("customerName"), J(name)},
                   {QStringLiteral("accountNo"), J(account)},
                   {QStringLiteral("invoiceNo"), J(invoice)},
                   {QStringLiteral("months"), texts(months)},
                   {QStringLiteral("expected"), J(expected)},
                   {QStringLiteral("allocated"), J(allocated)},
                   {QStringLiteral("included"), J(included)},
                   {QStringLiteral("note"), optText(note)}});
}

// The totals are written out, not summed from the lines, so a change to one figure must be carried
// through by hand. The difference is the amount less what was expected: 48900 - 44400 = 4500.
J sampleChequePreview()
{
    const QStringList both{QStringLiteral("2026-11"), QStringLiteral("2026-12")};
    // The lines cover the separate cases: the first takes the whole surplus (7200 + 4500 = 11700),
    // the next two match exactly, the fourth owes a single month, and the last is left out with 0
    // allocated and a note giving the reason.
    J::Array lines{
        chequeLine(QStringLiteral("عميل أول (مثال)"), QStringLiteral("1000001"), QStringLiteral("41207"), both, 7200, 11700,
                   true, QStringLiteral("+ 4,500.00 DA الفرق على قسط 01/2027")),
        chequeLine(QStringLiteral("عميل ثانٍ (مثال)"), QStringLiteral("1000002"), QStringLiteral("41322"), both, 7200, 7200,
                   true, std::nullopt),
        chequeLine(QStringLiteral("عميل ثالث (مثال)"), QStringLiteral("1000003"), QStringLiteral("40918"), both, 9000, 9000,
                   true, std::nullopt),
        chequeLine(QStringLiteral("عميل رابع (مثال)"), QStringLiteral("1000004"), QStringLiteral("41044"),
                   {QStringLiteral("2026-12")}, 3600, 3600, true, QStringLiteral("قسط 11/2026 سُدّد نقداً في المحل")),
        chequeLine(QStringLiteral("عميل خامس (مثال)"), QStringLiteral("1000005"), QStringLiteral("40633"), {}, 6400, 0,
                   false, QStringLiteral("أُخرج يدوياً: ترك العمل")),
    };
    return object({{QStringLiteral("customers"), J(5)},
                   {QStringLiteral("installments"), J(9)},
                   {QStringLiteral("expected"), J(44400)},
                   {QStringLiteral("amount"), J(48900)},
                   {QStringLiteral("difference"), J(4500)},
                   {QStringLiteral("lines"), J(lines)}});
}

// The pointer turns null by itself if the window is destroyed during the tour, and the call then
// does nothing. The width is the same for every shot; only the height varies.
void resizeTo(const QPointer<QQuickWindow> &window, int height)
{
    if (window)
        resize(window, QSize(1440, height));
}

} // namespace

// The checklist as the flow prints it: ["label=true", ...].
QString checklistText(const QList<SaleSubmission::Check> &checks)
{
    QStringList parts;
    for (const auto &check : checks)
        parts.append(check.label + QLatin1Char('=') + yes(check.done));
    return quotedList(parts);
}

// 20 % of the total, to whole hundreds (half away from zero).
double downPaymentFor(double total)
{
    // Dividing by 100 before rounding is what makes the step a whole hundred: 48600 gives 9720,
    // then 97.2, then 97, so 9700. A total below 250 comes out as 0, which the caller avoids by
    // asking only above 2000.
    return std::round(total * 0.2 / 100) * 100;
}

// The steps run in order and lean on each other: the customers found in step 3 decide which pages
// open, and the draft saved in step 8 is the one reopened, shown for approval and deleted later.
// The parameters are taken by value so that they stay alive in the coroutine across its
// suspensions. It ends early when there is no customer to sell to or no sale page opens.
QCoro::Task<> flowNotes12(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    // Null when the shell has no app, so each step that asks the server tests it first.
    const std::shared_ptr<API> api = shell->app ? shell->app->api : nullptr;
    const QPointer<QQuickWindow> window = tourWindow();
    // Holds at most one id, set once the sale page has saved its draft. While it is empty, the
    // reopening, the approvals and the deletion are skipped.
    QStringList createdDrafts;

    // 1-2. The dashboard and the late list.
    shell->navigate(QStringLiteral("dash"));
    // The page is looked up again at each check instead of being held, since the lookup gives null
    // until the dashboard is the current page. The result of the wait is not used, so later code
    // that needs a page tests for it again.
    auto waiting1 = wait(15, [shell] {
        const auto dash = currentPage<DashboardModel>(shell);
        return dash && dash->data();
    });
    co_await waiting1;
    auto shooting1 = shot(QStringLiteral("n01-dashboard"), out, all);
    co_await shooting1;
    shell->navigate(QStringLiteral("late"));
    // Both conditions are needed: a page that is not busy may not have its data yet, and one with
    // data may still be loading.
    auto waiting2 = wait(30, [shell] {
        const auto late = currentPage<LateModel>(shell);
        return late && !late->isBusy() && late->data();
    });
    co_await waiting2;
    if (const auto late = currentPage<LateModel>(shell)) {
        print(QStringLiteral("late: count ") + late->count() + QStringLiteral(", awaiting ")
              + QString::number(late->awaitingCount()) + QLatin1Char(' ') + late->awaitingAmount()
              + QStringLiteral(", title: ") + late->awaitingTitle() + QLatin1Char(' ') + late->awaitingText());
    }
    auto pausing1 = pause(800);
    co_await pausing1;
    auto shooting2 = shot(QStringLiteral("n02-late"), out, all);
    co_await shooting2;

    // 3. One customer awaiting the post's result and one with a recent sale.
    J::Array rows;
    // If the list can't be read, `rows` stays empty. Both searches then find nobody and the flow
    // stops at "no customer".
    if (api) {
        try {
            auto getting1 = api->get(QStringLiteral("api/customers?pageSize=60&q="));
            const J reply = co_await getting1;
            rows = reply["items"].arr();
        } catch (...) {
        }
    }
    std::optional<QString> awaitingCustomer;
    std::optional<QString> recentSaleCustomer;
    // Costs up to two requests per customer, for at most the 60 asked for, and stops as soon as
    // both are found. One customer may fill both roles.
    for (const J &row : rows) {
        if (awaitingCustomer && recentSaleCustomer)
            break;
        if (!api)
            break;
        J customer;
        try {
            auto getting2 = api->get(QStringLiteral("api/customers/") + API::seg(row.id()));
            customer = co_await getting2;
        } catch (...) {
            // A customer that can't be read is passed over, so one failed request doesn't end the
            // search.
            continue;
        }
        if (!awaitingCustomer && customer["awaitingPost"].num() > 0)
            awaitingCustomer = row.id();
        // The cheap tests on the customer already in hand come first, so the last sale is asked
        // for only where it could count.
        if (!recentSaleCustomer && customer["status"].str() == QLatin1String("Regular")
            && customer["review"].str() == QLatin1String("Approved")) {
            J last;
            try {
                auto getting3 = api->get(QStringLiteral("api/orders/last-sale?customerId=") + API::q(row.id()));
                last = co_await getting3;
            } catch (...) {
                // Nothing is lost by moving on here, because the test for an awaiting customer has
                // already been made on this row.
                continue;
            }
            // An absent invoice number and an empty one both mean that this customer doesn't
            // qualify.
            if (last["invoiceNo"].opt() && !last["invoiceNo"].str().isEmpty())
                recentSaleCustomer = row.id();
        }
    }
    print(QStringLiteral("awaiting customer: ") + yes(awaitingCustomer.has_value())
          + QStringLiteral(", recent-sale customer: ") + yes(recentSaleCustomer.has_value()));

    // 4. The awaiting customer's file, its invoice awaiting the post selected.
    if (awaitingCustomer) {
        resizeTo(window, 1100);
        shell->open<CustomerFileModel>(*awaitingCustomer, std::nullopt);
        auto waiting3 = wait(15, [shell] {
            const auto file = currentPage<CustomerFileModel>(shell);
            return file && file->file();
        });
        co_await waiting3;
        // The wait may have ended without the file, so page and file are both tested again before
        // the invoices are read.
        if (const auto file = currentPage<CustomerFileModel>(shell); file && file->file()) {
            for (const J &invoice : (*file->file())["invoices"].arr()) {
                // The first matching invoice is selected. If none matches, the shot is taken with
                // the page's own selection.
                if (invoice["status"].str() == QLatin1String("AwaitingPost")) {
                    file->selectInvoice(invoice.id());
                    break;
                }
            }
        }
        auto pausing2 = pause(900);
        co_await pausing2;
        auto shooting3 = shot(QStringLiteral("n03-customer"), out, all);
        co_await shooting3;
    }

    // 5-6. The sale's customer and its sale page.
    std::optional<QString> saleCustomer = recentSaleCustomer;
    // Falls back to the first regular customer of the list, going by the list row alone, without
    // the approval and last-sale tests. The sale pages can then still be shown, though without a
    // known recent sale.
    if (!saleCustomer) {
        for (const J &row : rows) {
            if (row["status"].str() == QLatin1String("Regular")) {
                saleCustomer = row.id();
                break;
            }
        }
    }
    if (!saleCustomer) {
        print(QStringLiteral("no customer"));
        co_return;
    }
    // This height serves all the shots from n04 to n07; the window goes back to 900 for the strip
    // of open sales.
    resizeTo(window, 2050);
    shell->newSale(*saleCustomer);
    auto pausing3 = pause(2500);
    co_await pausing3;
    // Tested only after the sale page has been opened, since that page is what sets the hook.
    // Calling an empty std::function would throw. The hook finishes before the flow makes its own
    // edits.
    if (SnapshotHooks::saleSetup) {
        auto preparing = SnapshotHooks::saleSetup(shell->page());
        co_await preparing;
    }
    const auto sale = currentPage<SaleModel>(shell);
    if (!sale)
        co_return;
    // `cart` and `submission` are plain pointers obtained from the page. The shared pointer `sale`
    // stays in the coroutine, so the page remains alive across the suspensions, even after step 14
    // puts another page in its place.
    SaleCart *cart = sale->cart();
    SaleSubmission *submission = sale->submission();

    // 7-8. An intermediary's referral; the draft saves itself.
    cart->setReferral(QStringLiteral("Intermediary"));
    // The relation is printed again in step 15 from the reopened draft, along with the referral
    // and the down payment, so the output shows whether these edits came back from the server.
    cart->setIntermediaryFirst(QStringLiteral("سمير"));
    cart->setIntermediaryLast(QStringLiteral("بلقاسم"));
    cart->setIntermediaryRelation(QStringLiteral("زميل في العمل"));
    // Without a preview there is no total to work from, and the down payment is left as it is. For
    // a total of 30000 it becomes 6000.
    if (cart->preview() && (*cart->preview())["total"].num() > 2000)
        cart->setDownPayment(Fmt::plain(downPaymentFor((*cart->preview())["total"].num())));
    // An order id alone is not enough, as a later save may still be running. The state must also
    // begin with the word for "saved"; no state yet counts as an empty text and fails that test.
    auto waiting4 = wait(20, [sale] {
        const auto *s = sale->submission();
        return s->orderId() && !s->saving() && sale->cart()->preview()
            && s->saveState().value_or(QString()).startsWith(QStringLiteral("محفوظ"));
    });
    co_await waiting4;
    // If the wait ended with no draft on the server, the list stays empty and nothing is deleted
    // later.
    if (submission->orderId())
        createdDrafts = {*submission->orderId()};
    // Reads the preview at the time of the call, so the same lambda serves the cash sale below. A
    // printed total of -1 means there was no preview.
    const auto total = [cart] { return cart->preview() ? (*cart->preview())["total"].num() : -1.0; };
    print(QStringLiteral("sale: preview total ") + real(total()) + QStringLiteral(" discount ") + real(cart->discount())
          + QStringLiteral(" monthly ") + real(cart->monthlyValue()) + QStringLiteral(" lastSale ")
          + yes(sale->lastSale().has_value()) + QStringLiteral(" draft ") + submission->orderNo()
          + QStringLiteral(" checklist ") + checklistText(submission->checklist()));
    auto pausing4 = pause(600);
    co_await pausing4;
    auto shooting4 = shot(QStringLiteral("n04-sale"), out, all);
    co_await shooting4;
    sale->setRevealSection(QStringLiteral("referral"));
    auto pausing5 = pause(700);
    co_await pausing5;
    auto shooting5 = shot(QStringLiteral("n04b-sale-bottom"), out, all);
    co_await shooting5;

    // 10. The item search.
    const QString word = cart->lines().isEmpty() ? QStringLiteral("ثلاجة") : firstWord(cart->lines().first().item["name"].str());
    // The word comes from the first item of the order when there is one, so the search is likely
    // to find something; an empty cart uses a fixed word instead.
    sale->search()->setItemQuery(word);
    auto waiting5 = wait(15, [sale] { return !sale->search()->itemResults().isEmpty(); });
    co_await waiting5;
    auto pausing6 = pause(500);
    co_await pausing6;
    sale->search()->moveSelection(1);
    sale->setRevealSection(QStringLiteral("items"));
    print(QStringLiteral("search '") + word + QStringLiteral("': ") + QString::number(sale->search()->itemResults().size())
          + QStringLiteral(" results, stock shown ") + yes(cart->stock().has_value()));
    auto shooting6 = shot(QStringLiteral("n05-search"), out, all);
    co_await shooting6;

    // 11. An agreement plan.
    sale->search()->setItemQuery(QString());
    sale->setRevealSection(QStringLiteral("top"));
    // Agreements already in the cart are kept. The sample ones go in before the kind changes, so
    // the list is there when the agreement plan is chosen.
    if (cart->agreements().isEmpty())
        cart->setAllAgreements(saleAgreements(cart->shop()));
    cart->setKind(QStringLiteral("Agreement"));
    auto pausing7 = pause(600);
    co_await pausing7;
    // The last section asked for was already "top". Clearing it first makes the second request a
    // change of value instead of a repeat, and the cash sale does the same.
    sale->setRevealSection(QString());
    sale->setRevealSection(QStringLiteral("top"));
    auto pausing8 = pause(700);
    co_await pausing8;
    auto shooting7 = shot(QStringLiteral("n06-sale-agreement"), out, all);
    co_await shooting7;

    // 12. A cash sale.
    cart->setCash(true);
    // An error ends the wait as well, so a refused cash sale is shown with its message, which the
    // line printed below repeats.
    auto waiting6 = wait(15, [sale] { return sale->cart()->preview() || sale->hasError(); });
    co_await waiting6;
    sale->setRevealSection(QString());
    sale->setRevealSection(QStringLiteral("top"));
    auto pausing9 = pause(900);
    co_await pausing9;
    print(QStringLiteral("cash: total ") + real(total()) + QStringLiteral(" error ")
          + (sale->hasError() ? sale->errorText() : QStringLiteral("-")));
    auto shooting8 = shot(QStringLiteral("n07-sale-cash"), out, all);
    co_await shooting8;

    // 13. Back to instalments on a postal account.
    cart->setCash(false);
    cart->setKind(QStringLiteral("Ccp"));
    auto waiting7 = wait(20, [sale] { return !sale->submission()->saving() && sale->cart()->preview(); });
    co_await waiting7;
    auto pausing10 = pause(1800);
    co_await pausing10;
    // The wait before the pause can be met before the autosave of the last edit has begun. The
    // pause gives it time to start and this wait sees it end, so that saving and starting anew
    // doesn't meet a save under way.
    auto waiting8 = wait(20, [sale] { return !sale->submission()->saving(); });
    co_await waiting8;

    // 14. Save and start a new sale: the strip of open sales.
    submission->saveAndNew();
    // The old and the new page have the same type, so only the comparison with `sale` tells them
    // apart. It is reliable because the old page is still held and its address can't be reused.
    auto waiting9 = wait(20, [shell, sale] {
        const auto now = currentPage<SaleModel>(shell);
        return now && now != sale && !now->isBusy();
    });
    co_await waiting9;
    auto pausing11 = pause(1200);
    co_await pausing11;
    const auto fresh = currentPage<SaleModel>(shell);
    // Prints -1 when no sale page is current, which keeps that case apart from a strip with 0 open
    // sales.
    print(QStringLiteral("strip: %1 open sale(s)").arg(fresh ? fresh->submission()->openSales().size() : -1));
    resizeTo(window, 900);
    auto shooting9 = shot(QStringLiteral("n08-sale-new-strip"), out, all);
    co_await shooting9;

    // 15. The draft reopened from the strip.
    if (fresh && !createdDrafts.isEmpty()) {
        std::optional<J> row;
        // The strip can hold the seller's other drafts too, so the row is picked by the id saved
        // earlier and not by its place.
        for (const J &r : fresh->submission()->openSales()) {
            if (r.id() == createdDrafts.first()) {
                row = r;
                break;
            }
        }
        if (row) {
            fresh->submission()->openSale(*row);
            const QString rowId = row->id();
            // The page is looked up afresh because opening a draft may replace it. A page without
            // an order id never equals `rowId`, so an empty new sale can't end the wait; the
            // preview is needed for the prices in the shot.
            auto waiting10 = wait(20, [shell, rowId] {
                const auto now = currentPage<SaleModel>(shell);
                return now && now->submission()->orderId() == rowId && now->cart()->preview();
            });
            co_await waiting10;
            auto pausing12 = pause(1000);
            co_await pausing12;
            const auto now = currentPage<SaleModel>(shell);
            print(QStringLiteral("reopened from strip: referral ") + (now ? now->cart()->referral() : QStringLiteral("-"))
                  + QStringLiteral(" relation ") + (now ? now->cart()->intermediaryRelation() : QStringLiteral("-"))
                  + QStringLiteral(" down ") + (now ? now->cart()->downPayment() : QStringLiteral("-")));
            auto shooting10 = shot(QStringLiteral("n09-sale-reopened"), out, all);
            co_await shooting10;
        }
    }

    // 16-17. The approvals with sample rows, then the draft deleted.
    if (!createdDrafts.isEmpty() && api) {
        // The draft is read back to serve as the base of the sample rows. If that fails, only the
        // approval shots are skipped; the deletion below still runs.
        std::optional<J> order;
        try {
            auto getting4 = api->get(QStringLiteral("api/orders/") + API::seg(createdDrafts.first()));
            order = co_await getting4;
        } catch (...) {
        }
        if (order) {
            const J o = *order;
            print(QStringLiteral("draft order: plan ") + o["plan"].str() + QStringLiteral(" label ") + o["planLabel"].str()
                  + QStringLiteral(" discount ") + real(o["proposedDiscount"].num()) + QStringLiteral(" referral ")
                  + o["referral"].str() + QStringLiteral(" recent ") + o["recentSale"]["invoiceNo"].str());
            shell->navigate(QStringLiteral("orders"));
            auto waiting11 = wait(15, [shell] {
                const auto orders = currentPage<OrdersModel>(shell);
                return orders && !orders->isBusy();
            });
            co_await waiting11;
            if (const auto orders = currentPage<OrdersModel>(shell)) {
                // The new status is set on a local copy only, and the order on the server stays a
                // draft. This row keeps the draft's own id. A reply that isn't an object is
                // replaced by an empty one, because `with` needs members to copy.
                const J first = with(o.kind() == J::Kind::Obj ? o : J(J::Object()), {{QStringLiteral("status"), J("Pending")}});
                // Starts from the first row and so keeps its pending status and whatever isn't
                // listed here. The new id keeps the two rows apart, and the other changes turn it
                // into a direct agreement sale with no discount, down payment, recent sale or
                // statement.
                const J second = with(first, {{QStringLiteral("id"), J(newUuid())},
                                              {QStringLiteral("plan"), J("Agreement")},
                                              {QStringLiteral("planLabel"), J(QStringLiteral("اتفاقية ") + saleAgreements(QString()).first()["name"].str())},
                                              {QStringLiteral("referral"), J("Direct")},
                                              {QStringLiteral("proposedDiscount"), J(0)},
                                              {QStringLiteral("downPayment"), J(0)},
                                              {QStringLiteral("recentSale"), J()},
                                              {QStringLiteral("statement"), J(J::Array())}});
                // The samples are added after the orders already loaded, so real pending orders
                // stay in the shot.
                orders->setOrders(orders->orders() + J::Array{first, second});
                auto pausing13 = pause(600);
                co_await pausing13;
                auto shooting11 = shot(QStringLiteral("n10-approval"), out, all);
                co_await shooting11;
                orders->choose(first, QStringLiteral("accept"));
                auto pausing14 = pause(400);
                co_await pausing14;
                auto shooting12 = shot(QStringLiteral("n11-approval-accept"), out, all);
                co_await shooting12;
            }
        }
        // Comes after the read and the shots, which need the draft. Each id has its own try, so
        // one failure doesn't stop the rest, and the "deleted" line is printed only after the
        // request has succeeded.
        for (const QString &id : createdDrafts) {
            try {
                auto posting1 = api->post(QStringLiteral("api/orders/") + API::seg(id) + QStringLiteral("/delete"));
                co_await posting1;
                print(QStringLiteral("cleanup: deleted draft ") + id);
            } catch (...) {
            }
        }
    }

    // 18. What drafts are left.
    if (api) {
        try {
            auto getting5 = api->get(QStringLiteral("api/orders?status=Draft"));
            const J left = co_await getting5;
            // This reply is itself the array, unlike the customers' reply with its "items". It
            // counts all the drafts returned, so a number above 0 doesn't by itself mean that this
            // flow left one behind.
            print(QStringLiteral("drafts left: %1").arg(left.arr().size()));
        } catch (...) {
        }
    }

    // 19. The agreements page with sample rows and a new agreement's form.
    resizeTo(window, 1250);
    shell->navigate(QStringLiteral("agr"));
    auto waiting12 = wait(15, [shell] {
        const auto agr = currentPage<AgreementsModel>(shell);
        return agr && !agr->isBusy();
    });
    co_await waiting12;
    if (const auto agr = currentPage<AgreementsModel>(shell)) {
        // Real agreements are never replaced. The samples need two shops for their slices, so with
        // fewer the page is shown empty.
        if (agr->items().isEmpty() && agr->shops().size() >= 2) {
            agr->setItems(sampleAgreementRows(agr->shops()));
            agr->select(agr->items().first());
        }
        auto pausing15 = pause(700);
        co_await pausing15;
        auto shooting13 = shot(QStringLiteral("n12-agreements"), out, all);
        co_await shooting13;
        agr->newAgreement();
        auto pausing16 = pause(400);
        co_await pausing16;
        auto shooting14 = shot(QStringLiteral("n13-agreement-new"), out, all);
        co_await shooting14;
    }

    // 20. A paying body's cheque with its proposal.
    const auto cheque = shell->open<ChequeModel>(std::nullopt);
    // The page returned by `open` is held directly, so the checks from here on need no lookup of
    // the current page.
    auto waiting13 = wait(15, [cheque] { return !cheque->isBusy(); });
    co_await waiting13;
    cheque->setChequeNo(QStringLiteral("4471209"));
    cheque->setBank(QStringLiteral("الخزينة العمومية"));
    // With real agreements the proposal comes from the page's own preview; without any, a sample
    // one is put in by hand.
    if (!cheque->agreements().isEmpty()) {
        auto waiting14 = wait(15, [cheque] { return cheque->preview().has_value(); });
        co_await waiting14;
        const double expected = cheque->preview() ? (*cheque->preview())["expected"].num() : 0;
        // Pays 4500 more than expected so that the proposal has a surplus to place: 44400 expected
        // gives 48900. If no preview came, the amount is just 4500.
        cheque->setAmount(Fmt::plain(cheque->preview() ? expected + 4500 : 4500));
        // A preview from before the amount was typed may still be there, so its mere presence
        // proves nothing; an amount above 0 shows that the new figure has been taken in.
        auto waiting15 = wait(15, [cheque] { return cheque->preview() && (*cheque->preview())["amount"].num() > 0; });
        co_await waiting15;
        auto pausing17 = pause(900);
        co_await pausing17;
    } else {
        cheque->setAgreements({object({{QStringLiteral("id"), J("00000000-0000-0000-0000-000000000001")},
                                       {QStringLiteral("name"), J(QStringLiteral("بلدية (مثال)"))},
                                       {QStringLiteral("isActive"), J(true)}})});
        // Must be the same id as in the agreement just set, or the choice would match nothing in
        // the list.
        cheque->setAgreementId(QStringLiteral("00000000-0000-0000-0000-000000000001"));
        auto pausing18 = pause(800);
        co_await pausing18;
        // The same amount as in the sample preview, so that the field and the proposal agree.
        cheque->setAmount(QStringLiteral("48900"));
        auto pausing19 = pause(800);
        co_await pausing19;
        // The error is cleared and the sample put in only after the pauses, since the edits above
        // may have set off a preview of their own whose outcome would otherwise take the sample's
        // place.
        cheque->setError(std::nullopt);
        cheque->setPreview(sampleChequePreview());
        auto pausing20 = pause(900);
        co_await pausing20;
    }
    auto shooting15 = shot(QStringLiteral("n14-cheque"), out, all);
    co_await shooting15;
    resizeTo(window, 900);
}

} // namespace Snapshotter
