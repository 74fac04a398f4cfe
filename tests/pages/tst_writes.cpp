// Every write of every page against the sample server while the network loses the reply (no
// reply, cut, not JSON, closed before a byte), after the server stored the write or before it:
// after the fault and the user's next press the server holds the write once, and the page never
// tells it done while the server lacks it.

#include "../app/Harness.h"
#include "AdvancesModel.h"
#include "AfterSaleModel.h"
#include "Bidi.h"
#include "AgreementsModel.h"
#include "CamTestModel.h"
#include "ShopsSetupModel.h"
#include "ChequeModel.h"
#include "CountOrderForm.h"
#include "CountsModel.h"
#include "CustomerDocsModel.h"
#include "DashboardModel.h"
#include "Await.h"
#include "CountReviewModel.h"
#include "CustomerFileModel.h"
#include "CustomerVideosModel.h"
#include "DeskCountModel.h"
#include "EmployeePerformanceModel.h"
#include "JournalModel.h"
#include "LateModel.h"
#include "LeaveModel.h"
#include "LeavePromptModel.h"
#include "NewCustomerModel.h"
#include "OrdersModel.h"
#include "PTyping.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "QuickItemModel.h"
#include "ReconcileImportModel.h"
#include "ReconcileModel.h"
#include "RequestsDeskModel.h"
#include "SampleServer.h"
#include "ShopSettingsModel.h"
#include "SupplierFormModel.h"
#include "SupplierPageModel.h"
#include "TransfersModel.h"
#include "VouchersFormModel.h"
#include "VouchersModel.h"
#include "WatchEmployeeModel.h"
#include "Recorder.h"
#include "Write.h"

#include <QtTest>

#include <QTemporaryDir>

#include <functional>
#include <memory>

// The macro specialises a Qt template, so it stands at global scope, ahead of the unnamed
// namespace. With the type known to Qt's meta-object system, the data tables can carry a fault in
// a column and the test can fetch it back by type.
Q_DECLARE_METATYPE(fake::Fault)

namespace {

// The sample server, signed in as the administrator.
struct Env
{
    // Declared before the harness on purpose of lifetime: members are destroyed in reverse order,
    // so the app and its pages go first, while the server they talk to still exists. Swapping the
    // two lines would take the server away under a page that still has a request out.
    SampleServer server;
    Harness h;

    // Gives false when the sample data did not load, the port could not be opened, the sign-in
    // failed or the first page stayed busy for five seconds. Callers check it before they build a
    // page, since the builders below use the shell and the server without asking again.
    bool start()
    {
        if (!server.loadError().isEmpty() || !server.listen())
            return false;
        // Listening comes first because the base address handed to the app is that of the running
        // server. The sign-in that follows still has the usual time limit; the short one is set
        // only after it, so a slow machine does not fail the sign-in.
        h.start(server.baseUrl());
        if (!h.signIn(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        // A reply that never comes is given up soon.
        h.app->api->timeouts.json = 400;
        // The start page loads on its own after the sign-in. Waiting until it is idle keeps its
        // requests from mixing with those of the page under test; a shell with no page counts as
        // idle.
        return QTest::qWaitFor([&] { return !h.shell()->page() || !h.shell()->page()->isBusy(); }, 5000);
    }
    ShellModel *shell() const { return h.shell(); }
    fake::FakeServer &fake() { return server.fake(); }

    // A read of the server's state, as the test's own look: with the usual time limit, not the
    // short one the page's writes are given, however busy the machine.
    J get(const QString &path)
    {
        // std::exchange sets the default limit and hands back the one in force. It holds only
        // while the call is being started and is put back before the wait, because the event loop
        // runs during that wait and a page's request begun then must still get the short limit.
        const int pages = std::exchange(h.app->api->timeouts.json, API::Timeouts{}.json);
        auto reading = h.app->api->get(path);
        h.app->api->timeouts.json = pages;
        const auto out = fake::await(std::move(reading), 30000);
        if (!out.value)
            qWarning() << "read failed" << path << (out.error ? out.error->message : out.other);
        // A failed read is logged and comes back as a default J, not as an error. The counts built
        // on it then see no matching record, so when a count is unexpectedly low the log's "read
        // failed" line is the first thing to look at.
        return out.value.value_or(J());
    }

    // A write of someone else's, made on the server before the page's own.
    bool post(const QString &path)
    {
        // The limit is swapped for the start of the call and restored before the wait, as in
        // get(). The result tells only whether a value came back; the reply itself is dropped. The
        // request goes through the app's own API object, so it carries the same signed-in session
        // as the page.
        const int pages = std::exchange(h.app->api->timeouts.json, API::Timeouts{}.json);
        auto posting = h.app->api->post(path, Body::object());
        h.app->api->timeouts.json = pages;
        return fake::await(std::move(posting), 30000).value.has_value();
    }
};

// One write as a user makes it.
struct Case
{
    // The builders below fill a Case by position, so the order of these members is part of their
    // contract: method, path, press, idle, said, done, held and, where needed, unseen. Method and
    // path both arm the fault and count the requests in the log, so they must name exactly the
    // request the press sends.
    QByteArray method;                 // the request whose reply the fault takes
    QString path;
    // Called once or twice by the test. The lambdas capture the page's shared pointer by value,
    // and this is what keeps the page alive after its builder has returned. Records they need are
    // captured as copies too, so a second press asks for the same thing even if the page has
    // reloaded its list.
    std::function<void()> press;       // the user's press
    // Has to cover each busy flag the write raises, such as a form's own next to the page's. If it
    // turned true too early, the test would count the server's records and read the page's text
    // while the write or its read-back is still under way.
    std::function<bool()> idle;        // the page has ended its work
    std::function<QString()> said;     // what the page tells: its toast or error line
    // Must be false until the write is told as made. Where a page can show some other toast, the
    // builders compare the start of the text or the page's state instead of only asking whether
    // there is a toast.
    std::function<bool()> done;        // the page shows the write as made
    // The test compares this with its value before the press, so it may start above zero. Builders
    // that can only answer 0 or 1 need it to start at 0, and several check that while preparing,
    // because a state already reached could not rise by one.
    std::function<int()> held;         // how many times the server holds the write
    // What the page tells when its read-back cannot show the write (empty when it can): a reply
    // lost after the server stored the write leaves it unknown.
    QString unseen = {};
};


// False once a case could not be set up: the test says so before it presses anything.
bool prepared = true;

// Waits up to five seconds for a page to be ready. The wait is the left operand, so it runs even
// when an earlier step has failed, and the result is then joined with what was there. One failure
// therefore sticks until a test sets the flag back to true before its next build.
template <class F>
void prepare(F ready)
{
    prepared = QTest::qWaitFor(ready, 5000) && prepared;
}

// The common form of prepare(): the page is ready when it is no longer busy. Pages that load a
// second thing, or start loading late, need a condition of their own, as the builders that wait
// for a detail, a preview or a customer show.
template <class M>
void settled(const std::shared_ptr<M> &m)
{
    prepare([&] { return !m->isBusy(); });
}

// Counts instead of stopping at the first match, because a write made twice must show up as 2. A
// predicate that is too wide would hide or invent such a double, so the callers match on a marker
// or an id.
int count(const J &list, const std::function<bool(const J &)> &match)
{
    int n = 0;
    for (const J &row : list.arr())
        n += match(row) ? 1 : 0;
    return n;
}

// These ids name records in the sample server's data. The builders address them directly instead
// of searching for them, so the sample has to keep them.
const QString box1 = QStringLiteral("b0c1a2d3-0001-4a00-9000-000000000001");
const QString customer = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");
const QString supplier1 = QStringLiteral("5b000000-0000-4000-8000-000000000001");

// --- the writes ---

Case voucher(Env &e)
{
    // The form's party and description both get the same marker text, which occurs in no other
    // write here. The server's search by that text then finds this voucher alone, however many
    // others the sample holds.
    auto m = PageModel::make<VouchersModel>(e.shell());
    settled(m);
    const QString marker = QStringLiteral("شاهد-سند");
    auto form = m->form;
    form->setKind(QStringLiteral("Payment"));
    form->setBoxId(box1);
    form->setCategory(QStringLiteral("أجور:شهرية"));
    form->setAmount(QStringLiteral("1250"));
    form->setParty(marker);
    form->setDescription(marker);
    return {"POST", "api/finance/vouchers",
            [form] { form->save(); },
            [m, form] { return !m->isBusy() && !form->isBusy(); },
            [m, form] { return form->hasError() ? form->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            [&e, marker] {
                // Reads the search's total and not the length of its items, so the number does not
                // depend on how many rows the server puts on a page. The marker is Arabic and goes
                // through API::q() to be fit for a query string.
                return int(e.get(QStringLiteral("api/finance/vouchers?q=") + API::q(marker))["total"].integer());
            }};
}

Case voucherApproval(Env &e)
{
    // The voucher to approve is taken from the server's list of pending ones, not from the page's.
    // The sample must hold at least one, as first() needs a list that is not empty. The copy
    // captured by the press keeps both tries on the same voucher.
    auto m = PageModel::make<VouchersModel>(e.shell());
    settled(m);
    const J list = e.get(QStringLiteral("api/finance/vouchers?status=Pending"));
    const J pending = list["items"].arr().first();
    const QString path = QStringLiteral("api/finance/vouchers/") + pending.id() + QStringLiteral("/approve");
    return {"POST", path,
            [m, pending] { m->decide(pending, QStringLiteral("approve"), std::nullopt); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            [&e, pending] {
                // Once approved, the voucher is gone from the pending list, so it is looked up by
                // its number. The search may return more than one row, hence the match on id as
                // well as on the status.
                const J found = e.get(QStringLiteral("api/finance/vouchers?q=") + API::q(pending["no"].str()));
                return count(found["items"], [&](const J &v) { return v.id() == pending.id() && v["status"].str() == "Approved"; });
            }};
}

Case supplierPayment(Env &e)
{
    // The supplier is given by id and the link to a purchases page is an empty weak pointer, so
    // this page stands alone. The payment it sends goes to the vouchers' route, the same as a
    // voucher typed in the vouchers page.
    auto m = PageModel::make<SupplierPageModel>(e.shell(), supplier1, std::weak_ptr<PurchasesModel>());
    settled(m);
    m->setPayBox(box1);
    m->setPayAmount(QStringLiteral("777"));
    // This form types no text of its own, so the amount serves as the marker. A voucher of 777
    // already in the sample would do no harm, since the test looks only at the difference from
    // before the press.
    const auto held = [&e] {
        return count(e.get(QStringLiteral("api/finance/vouchers?kind=Payment"))["items"],
                     [](const J &v) { return v["amount"].num() == 777; });
    };
    return {"POST", "api/finance/vouchers",
            [m] { m->pay(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            held};
}

Case customerPayment(Env &e)
{
    // The payment is recognised by its reference. The server's customer file shows it among the
    // recent payments, which is also why the count is read from the file and not from the
    // payments' route.
    auto m = PageModel::make<CustomerFileModel>(e.shell(), customer, std::nullopt);
    settled(m);
    m->setPayAmount(QStringLiteral("1000"));
    m->setPayReference(QStringLiteral("شاهد-دفعة"));
    return {"POST", "api/payments",
            [m] { m->savePayment(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            [&e] {
                return count(e.get(QStringLiteral("api/customers/") + customer)["recentPayments"],
                             [](const J &p) { return p["reference"].str() == QStringLiteral("شاهد-دفعة"); });
            }};
}

Case journalEntry(Env &e)
{
    auto m = PageModel::make<JournalModel>(e.shell());
    settled(m);
    m->startAdd();
    // Only adds what is missing to reach two lines, so it works whatever number of lines a new
    // entry starts with.
    while (m->draft().size() < 2)
        m->addLine();
    // Lines are addressed by their id, not their position, so the id is looked up for each call.
    // The two lines balance: 500 on the debit side of 411 and 500 on the credit side of 401.
    const auto id = [m](int i) { return m->draft()[i].id.toString(QUuid::WithoutBraces); };
    m->setLineAccount(id(0), QStringLiteral("411"));
    m->setLineDebit(id(0), QStringLiteral("500"));
    m->setLineAccount(id(1), QStringLiteral("401"));
    m->setLineCredit(id(1), QStringLiteral("500"));
    m->setNewDescription(QStringLiteral("شاهد-قيد"));
    return {"POST", "api/finance/journal",
            [m] { m->saveEntry(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            [&e, m] {
                // The entry is looked for on the first page of the month that the journal page
                // shows, with no search text. The page's own path() builds the address, so the
                // test reads the same list the user would see.
                return count(e.get(JournalModel::path(m->month(), QString(), 1))["entries"],
                             [](const J &x) { return x["description"].str() == QStringLiteral("شاهد-قيد"); });
            }};
}

Case orderDecision(Env &e)
{
    auto m = PageModel::make<OrdersModel>(e.shell());
    settled(m);
    J order;
    // Takes the first order without a discount; the isNull() test keeps later matches from
    // replacing it.
    for (const J &o : m->orders())
        if (!OrdersModel::hasDiscount(o) && order.isNull())
            order = o;
    const QString id = order.id();
    // This page tells success by silence: no error, and the order gone from its list. That is why
    // the text is only the error text, and why the shown state needs both conditions; a vanished
    // row next to an error would not count as made.
    return {"POST", QStringLiteral("api/orders/") + id + QStringLiteral("/reject"),
            [m, order] { m->decide(order, false); },
            [m] { return !m->isBusy(); },
            [m] { return m->errorText(); },
            [m, id] { return !m->hasError() && count(J(m->orders()), [&](const J &o) { return o.id() == id; }) == 0; },
            [&e, id] { return e.get(QStringLiteral("api/orders/") + id)["status"].str() == QLatin1String("Rejected") ? 1 : 0; }};
}

// The home page's first pending approval, approved from the page.
Case dashboardDecision(Env &e)
{
    // The press acts on the first row by its position, so the id and kind for the path and the
    // count are taken from that same row beforehand. The server's side counts as 1 once the row is
    // absent from its list of approvals, which makes the count before the press 0.
    auto m = PageModel::make<DashboardModel>(e.shell());
    settled(m);
    const J row = m->approvals().value(0);
    const QString id = row.id();
    const auto pending = [id](const J &list) { return count(list, [&](const J &r) { return r.id() == id; }); };
    return {"POST", QStringLiteral("api/approvals/") + row["kind"].str() + u'/' + id + QStringLiteral("/approve"),
            [m] { m->decideAt(0, true); },
            [m] { return !m->isBusy(); },
            [m] { return m->errorText(); },
            [m, pending] { return !m->hasError() && pending(J(m->approvals())) == 0; },
            [&e, pending] { return pending(e.get(QStringLiteral("api/approvals"))) == 0 ? 1 : 0; },
            // The pending list shows a decided row gone, never whether approved or rejected.
            Write::unknownText({QStringLiteral("القرار"), false})};
}

// The leave page's first pending request, approved.
Case leaveDecision(Env &e)
{
    auto m = PageModel::make<LeaveModel>(e.shell());
    settled(m);
    const J item = m->items().value(0);
    // An empty id would produce a path that no request matches, and the test would fail much later
    // with a confusing message. Marking the setup as failed stops it before the first press.
    prepared = prepared && !item.id().isEmpty();
    const QString id = item.id();
    // The request is looked for in the server's list of approved ones with no filter on the type.
    // It is not in that list while pending, so the count goes from 0 to 1.
    return {"POST", QStringLiteral("api/approvals/request/") + id + QStringLiteral("/approve"),
            [m, item] { m->decide(item, true); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return m->toast().has_value(); },
            [&e, id] { return count(e.get(QStringLiteral("api/staff/requests?status=Approved&type="))["items"], [&](const J &r) { return r.id() == id; }); }};
}

// The requests desk's first request awaiting the administrator that one approval closes.
Case deskDecision(Env &e)
{
    auto m = PageModel::make<RequestsDeskModel>(e.shell());
    settled(m);
    J item;
    // Keeps the first request that waits for the shop manager and is no advance. If the sample has
    // none, the item stays null and the setup is marked as failed.
    for (const J &r : m->items())
        if (item.isNull() && r["waitingFor"].str() == QLatin1String("shop_manager") && r["type"].str() != QLatin1String("advance"))
            item = r;
    prepared = prepared && !item.isNull();
    const QString id = item.id();
    return {"POST", QStringLiteral("api/approvals/request/") + id + QStringLiteral("/approve"),
            [m, item] { m->decide(item, true); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return m->toast().has_value(); },
            [&e, id] {
                // The list of finished requests alone is not proof of an approval, so the status
                // is compared too.
                return count(e.get(QStringLiteral("api/requests/desk?status=done&type="))["items"],
                             [&](const J &r) { return r.id() == id && r["status"].str() == QLatin1String("Approved"); });
            }};
}

// The custody item whose return waits for the desk's confirmation.
Case custodyReturn(Env &e)
{
    auto m = PageModel::make<RequestsDeskModel>(e.shell());
    settled(m);
    // The page opens on another status, while a custody item waiting for its return is found among
    // the finished requests. Changing the status loads the list again, hence the second wait
    // before the items are read.
    m->setStatus(QStringLiteral("done"));
    settled(m);
    J item;
    for (const J &r : m->items())
        if (item.isNull() && m->canConfirmReturn(r))
            item = r;
    prepared = prepared && !item.isNull();
    const QString id = item.id();
    // The page itself decides which row can be confirmed, through canConfirmReturn(); the server's
    // proof is a return date that is no longer empty on the same request.
    return {"POST", QStringLiteral("api/requests/") + id + QStringLiteral("/return/confirm"),
            [m, item] { m->confirmReturn(item); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return m->toast().has_value(); },
            [&e, id] {
                return count(e.get(QStringLiteral("api/requests/desk?status=done&type=custody"))["items"],
                             [&](const J &r) { return r.id() == id && !r["returnedAt"].str().isEmpty(); });
            }};
}

// The same return confirmed from the advances page.
Case advancesReturn(Env &e)
{
    auto m = PageModel::make<AdvancesModel>(e.shell());
    settled(m);
    J item;
    for (const J &c : m->custody())
        if (item.isNull() && c["state"].str() == QLatin1String("return_pending"))
            item = c;
    prepared = prepared && !item.isNull();
    // Here the rows are custody items, and the request they belong to is named by their requestId.
    // The path and the count both use it, not the row's own id.
    const QString id = item["requestId"].str();
    return {"POST", QStringLiteral("api/requests/") + id + QStringLiteral("/return/confirm"),
            [m, item] { m->confirm(item); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return m->toast().has_value(); },
            [&e, id] {
                // Goes by the state changing from return_pending to returned in the same list the
                // item was chosen from, so the match can be at most the one row that held the id.
                return count(e.get(QStringLiteral("api/requests/advances"))["custody"],
                             [&](const J &c) { return c["requestId"].str() == id && c["state"].str() == QLatin1String("returned"); });
            }};
}

// A new assignment sent from the desk's sheet.
Case assignment(Env &e)
{
    auto m = PageModel::make<RequestsDeskModel>(e.shell());
    settled(m);
    m->openAssign();
    // Opening the sheet also loads the employees, and a first one is chosen when they arrive.
    // Sending before that would go out without an employee, so the setup waits for the choice.
    prepare([&] { return !m->assignEmployee().isEmpty(); });
    const QString marker = QStringLiteral("شاهد-تكليف");
    m->setAssignTitle(marker);
    // Both flags are watched because the sheet has its own sending state. The write counts as
    // shown only when the toast is up and the sheet has closed; a toast over an open sheet is not
    // enough.
    return {"POST", "api/requests/assign",
            [m] { m->sendAssign(); },
            [m] { return !m->sending() && !m->isBusy(); },
            [m] { return m->assignError() ? m->assignErrorText() : m->toastText(); },
            [m] { return m->toast().has_value() && !m->assigning(); },
            [&e, marker] {
                return count(e.get(QStringLiteral("api/requests/desk?status=pending&type=assignment"))["items"],
                             [&](const J &r) { return r["title"].str() == marker; });
            }};
}

// The transfers page with a transfer on its way, nothing of it received yet, open.
std::pair<std::shared_ptr<TransfersModel>, QString> sentTransfer(Env &e)
{
    // Returns the page together with the id of the transfer it has open. The loop ends at the
    // first transfer that is sent and has no received units, because the row index doubles as the
    // stop condition.
    auto m = PageModel::make<TransfersModel>(e.shell());
    settled(m);
    int row = -1;
    for (int i = 0; i < m->items().size() && row < 0; ++i)
        if (m->items()[i]["status"].str() == QLatin1String("Sent") && m->items()[i]["receivedUnits"].integer() == 0)
            row = i;
    prepared = prepared && row >= 0;
    // Without a match the index is -1 and must not be used on the list. The setup is already
    // marked as failed, so the empty id returned here is not pressed on by the test.
    if (row < 0)
        return {m, QString()};
    const QString id = m->items()[row].id();
    m->selectRow(row);
    // Selecting a row loads its detail in the background. The later receive() and cancelTransfer()
    // take no id, so the wait goes on until the open detail is that of the chosen transfer and not
    // merely until the page is idle.
    prepare([&] { return !m->isBusy() && m->detail() && m->detail()->id() == id; });
    return {m, id};
}

Case transferReceipt(Env &e)
{
    // Receipt and cancellation start from the same helper and the same kind of transfer. They do
    // not disturb each other, because the test builds a new server and app for each row.
    const auto open = sentTransfer(e);
    const auto m = open.first;
    const QString id = open.second;
    return {"POST", QStringLiteral("api/stock/transfers/") + id + QStringLiteral("/receive"),
            [m] { m->receive(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            [&e, id] {
                return e.get(QStringLiteral("api/stock/transfers/") + id)["status"].str() == QLatin1String("Received") ? 1 : 0;
            }};
}

Case transferCancel(Env &e)
{
    const auto open = sentTransfer(e);
    const auto m = open.first;
    const QString id = open.second;
    return {"POST", QStringLiteral("api/stock/transfers/") + id + QStringLiteral("/cancel"),
            [m] { m->cancelTransfer(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value(); },
            [&e, id] {
                // The detail is read by id, since its status is the fact in question: 0 while it
                // is anything else, 1 once cancelled.
                return e.get(QStringLiteral("api/stock/transfers/") + id)["status"].str() == QLatin1String("Cancelled") ? 1 : 0;
            }};
}

// The current month, open in the sample journal: locked once.
Case journalLock(Env &e)
{
    auto m = PageModel::make<JournalModel>(e.shell());
    settled(m);
    const QString month = m->month();
    // Searches the server's list of periods for the month on the page and answers 0 when the month
    // is not listed, which is how an open month without a record is read.
    const auto locked = [&e, month] {
        for (const J &p : e.get(QStringLiteral("api/finance/journal?month=") + month)["periods"].arr())
            if (p["month"].str() == month)
                return p["locked"].boolean() ? 1 : 0;
        return 0;
    };
    // A month that is locked from the start would make the count 1 before the press, and it could
    // not rise. The same lambda serves here and as the count itself, so both read the state in one
    // way.
    prepared = prepared && locked() == 0;
    return {"POST", "api/finance/periods",
            [m] { m->lock(); },
            [m] { return !m->isBusy() && !m->posting(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()).startsWith(QStringLiteral("أُقفل شهر")); },
            locked};
}

Case newCustomer(Env &e)
{
    // The page is also pushed on the shell, unlike the pages above. Saving leads on to the new
    // customer's file, and success is recognised by the shell's current page having become one; a
    // page outside the shell could not show that.
    auto m = PageModel::make<NewCustomerModel>(e.shell());
    e.shell()->push(m);
    m->fullName = QStringLiteral("شاهد عميل جديد");
    m->nationalId = QStringLiteral("109870123456789012");
    m->phone = QStringLiteral("0550123456");
    return {"POST", "api/customers",
            [m] { m->save(); },
            [m] { return !m->isBusy(); },
            [m] { return m->errorText(); },
            [&e] { return dynamic_cast<CustomerFileModel *>(e.shell()->page().get()) != nullptr; },
            [&e] {
                return int(e.get(QStringLiteral("api/customers?q=") + API::q(QStringLiteral("شاهد عميل جديد")))["total"].integer());
            }};
}

const QString warehouse1 = QStringLiteral("a1f0c3d2-1111-4a00-9000-000000000001");
const QString plainItem = QStringLiteral("1e000000-0000-4000-8000-000000000003");

// An open purchase editor with one complete draft, its supplier reference a marker to find it by.
std::shared_ptr<PurchaseInvoiceModel> purchaseEditor(Env &e, const QString &marker)
{
    // Opens the editor on a new purchase and fills what a send needs: supplier, warehouse, one
    // item and the reference. The reference goes in as the marker by which the server's rows are
    // searched later, so each caller passes a different one.
    auto m = PageModel::make<PurchaseInvoiceModel>(e.shell(), std::nullopt, true, std::nullopt);
    settled(m);
    const J supplier = e.get(QStringLiteral("api/suppliers?q=") + API::q(QStringLiteral("الأمل"))).arr().first();
    m->current()->setSupplier(supplier);
    m->current()->setWarehouse(warehouse1);
    J hit;
    // Looks for an item that is not tracked by serial number, first among the hits for FR and
    // then, if none fits, in the unfiltered list. The null test keeps the first fitting hit. The
    // hit must not be null by the time it is added.
    for (const J &h : e.get(QStringLiteral("api/purchases/items?q=") + API::q(QStringLiteral("FR")))["items"].arr())
        if (!h["tracksSerial"].boolean() && hit.isNull())
            hit = h;
    if (hit.isNull())
        for (const J &h : e.get(QStringLiteral("api/purchases/items?q="))["items"].arr())
            if (!h["tracksSerial"].boolean() && hit.isNull())
                hit = h;
    m->addHit(hit);
    m->current()->setSupplierRef(marker);
    return m;
}

int purchases(Env &e, const QString &marker, const QString &status)
{
    int n = 0;
    // Drafts and the rest are asked for separately and the two counts are added, so a purchase
    // that changed from draft to approved is still found. An empty status accepts each row with
    // the marker; a status given narrows it.
    for (const char *which : {"drafts", "all"})
        n += count(e.get(QStringLiteral("api/purchases/rows?status=") + QLatin1String(which) + QStringLiteral("&q=") + API::q(marker))["items"],
                   [&](const J &row) { return status.isEmpty() || row["status"].str() == status; });
    return n;
}

Case purchaseDraft(Env &e)
{
    // The draft is counted whatever its status, and the page has to show both a toast and the
    // state "saved". The editor's own saving flag is part of being idle, because a draft's save
    // does not have to make the whole page busy.
    auto m = purchaseEditor(e, QStringLiteral("REF-DRAFT"));
    return {"POST", "api/purchases",
            [m] { m->saveDraft(); },
            [m] { return !m->isBusy() && !m->current()->saving(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->hasToast() && m->current()->state() == QLatin1String("saved"); },
            [&e] { return purchases(e, QStringLiteral("REF-DRAFT"), QString()); }};
}

Case purchaseReceipt(Env &e)
{
    // Receiving straight from an unsaved editor also goes out as a POST to the purchases' route.
    // Counting only approved rows separates a received purchase from one that was merely stored as
    // a draft.
    auto m = purchaseEditor(e, QStringLiteral("REF-RECV"));
    return {"POST", "api/purchases",
            [m] { m->receive(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()).startsWith(QStringLiteral("استُلمت ")); },
            [&e] { return purchases(e, QStringLiteral("REF-RECV"), QStringLiteral("Approved")); }};
}

Case purchaseCancel(Env &e)
{
    auto m = purchaseEditor(e, QStringLiteral("REF-CANCEL"));
    // A cancellation is addressed to a purchase on the server, so the draft has to be saved first.
    // This save happens before the test arms its fault, which therefore hits the cancellation and
    // not the save.
    m->saveDraft();
    prepare([&] { return m->current()->state() == QLatin1String("saved") && !m->current()->saving(); });
    // Holds a value only after a save has ended well, so this read relies on the wait above it.
    const QString id = *m->current()->serverId;
    return {"POST", QStringLiteral("api/purchases/") + id + QStringLiteral("/cancel"),
            [m] { m->cancelDraft(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()).startsWith(QStringLiteral("أُلغيت")); },
            [&e, id] { return e.get(QStringLiteral("api/purchases/") + id)["status"].str() == QLatin1String("Cancelled") ? 1 : 0; }};
}

const QString returnPurchase = QStringLiteral("9e000000-0000-4000-8000-000000000002");
const QString returnLine = QStringLiteral("7e000000-0000-4000-8000-000000000021");

Case returnApproval(Env &e)
{
    auto m = PageModel::make<PurchaseReturnModel>(e.shell(), returnPurchase, std::nullopt, std::nullopt);
    settled(m);
    // Puts one unit of the line into the return. The count further down depends on it being a
    // single unit, since it measures units and not returns.
    m->inc(returnLine);
    const auto returned = [&e] {
        for (const J &l : e.get(QStringLiteral("api/purchases/") + returnPurchase + QStringLiteral("/returnable"))["lines"].arr())
            if (l["purchaseLineId"].str() == returnLine)
                return int(l["returned"].integer());
        // A line the server does not list gives -1, which cannot be confused with a line of which
        // nothing was returned.
        return -1;
    };
    // Taken once, before the approval. The count is then the units returned since: with 2 returned
    // earlier the base is 2, and after the approval the server says 3, so the count is 1.
    const int base = returned();
    return {"POST", "api/purchase-returns",
            [m] { m->approve(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return Bidi::bare(m->toast().value_or(QString())).startsWith(QStringLiteral("اعتُمد المردود")); },
            [returned, base] { return returned() - base; }};
}

Case returnCancel(Env &e)
{
    // Opens an existing return by its id, the second argument, with no purchase given. The page
    // shows no toast here that the test could read; it is finished without an error, and its text
    // is the error text alone.
    const QString id = QStringLiteral("9f000000-0000-4000-8000-000000000002");
    auto m = PageModel::make<PurchaseReturnModel>(e.shell(), std::nullopt, id, std::nullopt);
    settled(m);
    return {"POST", QStringLiteral("api/purchase-returns/") + id + QStringLiteral("/cancel"),
            [m] { m->cancel(); },
            [m] { return !m->isBusy() && !m->cancelling(); },
            [m] { return m->errorText(); },
            [m] { return m->finished() && !m->hasError(); },
            [&e, id] { return e.get(QStringLiteral("api/purchase-returns/") + id)["status"].str() == QLatin1String("Cancelled") ? 1 : 0; }};
}

Case afterSaleDecision(Env &e)
{
    auto m = PageModel::make<AfterSaleModel>(e.shell(), std::nullopt, std::nullopt);
    settled(m);
    J row;
    // Takes the first pending request of the list. Its customer is remembered as well, because a
    // decided request is looked for through that customer's requests.
    for (const J &r : m->items())
        if (r["status"].str() == QLatin1String("Pending") && row.isNull())
            row = r;
    const QString id = row.id();
    const QString customerId = row["customerAccountId"].str();
    return {"POST", QStringLiteral("api/aftersale/") + id + QStringLiteral("/reject"),
            [m, row] { m->decide(row, false); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return Bidi::bare(m->toast().value_or(QString())).startsWith(QStringLiteral("رُفض")); },
            [&e, id, customerId] {
                return count(e.get(QStringLiteral("api/aftersale?customerId=") + API::q(customerId))["items"],
                             [&](const J &r) { return r.id() == id && r["status"].str() == QLatin1String("Rejected"); });
            }};
}

Case monthApproval(Env &e)
{
    // The month is a fixed one from the sample, not the current one, so the case does not change
    // with the day the test is run.
    const QString month = QStringLiteral("2026-11");
    auto m = PageModel::make<ReconcileModel>(e.shell());
    settled(m);
    m->select(month);
    // Being idle is not enough: the month asked for must be the one shown and its approval must be
    // offered. Otherwise the press could act on the month the page opened with, or do nothing.
    prepare([&] { return !m->isBusy() && m->month() == month && m->canApprove(); });
    return {"POST", QStringLiteral("api/deductions/month/") + month + QStringLiteral("/approve"),
            [m] { m->approve(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()).startsWith(QStringLiteral("اعتُمد شهر")); },
            [&e, month] { return e.get(QStringLiteral("api/deductions/month/") + month)["status"].str() == QLatin1String("Approved") ? 1 : 0; }};
}

Case deskCountApproval(Env &e)
{
    // A count of the sample that is ready for approval, opened directly by its id. Success is read
    // from the toast's first words, so the rest of the text may carry details.
    const QString id = QStringLiteral("c7a10000-0000-4000-8000-000000000004");
    auto m = PageModel::make<DeskCountModel>(e.shell(), id);
    settled(m);
    return {"POST", QStringLiteral("api/stock/counts/") + id + QStringLiteral("/approve"),
            [m] { m->approve(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()).startsWith(QStringLiteral("اعتُمد الجرد")); },
            [&e, id] { return e.get(QStringLiteral("api/stock/counts/") + id)["status"].str() == QLatin1String("Approved") ? 1 : 0; }};
}

Case transferSend(Env &e)
{
    auto m = PageModel::make<TransfersModel>(e.shell());
    settled(m);
    m->startCreate();
    // The units that can be sent are loaded after the creation form opens. The first of them is
    // ticked below, which needs the list to have arrived.
    prepare([&] { return !m->isBusy() && !m->available().isEmpty(); });
    m->toggle(m->available().first().id());
    m->setNote(QStringLiteral("شاهد-تحويل"));
    return {"POST", "api/stock/transfers",
            [m] { m->send(); },
            [m] { return !m->isBusy() && !m->sending(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return Bidi::bare(m->toast().value_or(QString())).startsWith(QStringLiteral("أُرسل التحويل")); },
            [&e] {
                // This route answers with a bare array, so the reply itself is counted and not an
                // items member. The note is the marker.
                return count(e.get(QStringLiteral("api/stock/transfers")),
                             [](const J &t) { return t["note"].str() == QStringLiteral("شاهد-تحويل"); });
            }};
}

Case afterSaleRequest(Env &e)
{
    const QString id = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0101");
    auto m = PageModel::make<AfterSaleModel>(e.shell(), id, std::nullopt);
    // The page was given a customer and loads them on its own, so the wait asks for the customer
    // to be there as well as for the page to be idle before the kind and the reason are typed.
    prepare([&] { return !m->isBusy() && m->hasCustomer(); });
    m->setKind(QStringLiteral("WriteOff"));
    m->setReason(QStringLiteral("شاهد-طلب"));
    return {"POST", "api/aftersale",
            [m] { m->submit(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return Bidi::bare(m->toast().value_or(QString())).startsWith(QStringLiteral("أُرسل الطلب")); },
            [&e, id] {
                return count(e.get(QStringLiteral("api/aftersale?customerId=") + id)["items"],
                             [](const J &r) { return r["reason"].str() == QStringLiteral("شاهد-طلب"); });
            }};
}

Case supplierForm(Env &e)
{
    const QString name = QStringLiteral("شاهد مورد جديد");
    // This dialog is not a page and has no toast; it reports success through a callback. The flag
    // lives in a shared pointer because both the callback and the case hold on to it after this
    // function has returned. Nothing sets it back, so it tells whether a save was reported at all.
    auto saved = std::make_shared<bool>(false);
    auto f = SupplierFormModel::make(e.h.app->api, std::nullopt, name, false, [saved](const J &) { *saved = true; }, [] {});
    return {"POST", "api/suppliers",
            [f] { f->save(); },
            [f] { return !f->busy(); },
            [f] { return f->errorText(); },
            [saved] { return *saved; },
            [&e, name] { return int(e.get(QStringLiteral("api/suppliers?q=") + API::q(name)).arr().size()); }};
}

Case quickItem(Env &e)
{
    // Uses the same callback and shared flag as the supplier's dialog. The name doubles as the
    // marker, and the count compares it exactly, because the item search may also return similar
    // names.
    const QString name = QStringLiteral("شاهد صنف جديد");
    auto made = std::make_shared<bool>(false);
    auto f = QuickItemModel::make(e.h.app->api, name, [made](const J &, qint64, double) { *made = true; }, [] {});
    // The form fills in the suggested code when it has loaded: a press before that sends
    // another form than the retry after it.
    (void)QTest::qWaitFor([f] { return !f->code.isEmpty(); }, fake::patient(8000));
    f->cost = QStringLiteral("100");
    return {"POST", "api/items",
            [f] { f->create(); },
            [f] { return !f->busy(); },
            [f] { return f->errorText(); },
            [made] { return *made; },
            [&e, name] {
                return count(e.get(QStringLiteral("api/purchases/items?q=") + API::q(name))["items"],
                             [&](const J &i) { return i["name"].str() == name; });
            }};
}

Case followUpCase(Env &e)
{
    auto m = PageModel::make<LateModel>(e.shell(), std::nullopt, false, QString());
    settled(m);
    int row = -1;
    // Finds the first late customer who has no case yet. Picking the row loads more, so the page
    // has to settle again before the customer's id is read and the case opened.
    for (int i = 0; i < m->items().size() && row < 0; ++i)
        if (m->items()[i]["caseId"].isNull())
            row = i;
    m->pickAt(row);
    settled(m);
    const QString id = m->items()[row]["customerAccountId"].str();
    return {"POST", "api/followup/cases",
            [m] { m->openCase(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()).startsWith(QStringLiteral("فُتح ملف متابعة")); },
            [&e, id] {
                int n = 0;
                // The late list is paged and the customer may be on a later page, so pages are
                // read until one comes back empty. This ends because pages past the last one hold
                // no items. The count is over all of them, so a customer listed twice with a case
                // would show as 2.
                for (int page = 1;; ++page) {
                    const J rows = e.get(QStringLiteral("api/followup/late?page=%1").arg(page))["page"]["items"];
                    if (rows.arr().isEmpty())
                        return n;
                    n += count(rows, [&](const J &r) { return r["customerAccountId"].str() == id && !r["caseId"].isNull(); });
                }
            }};
}

Case countReviewClose(Env &e)
{
    const QString id = QStringLiteral("c7a10000-0000-4000-8000-000000000001");
    // The page takes a count's record but needs only its id here; it loads the rest itself. The
    // other two cases on this page are opened the same way.
    auto m = PageModel::make<CountReviewModel>(e.shell(), J(J::Object{{QStringLiteral("id"), J(id)}}));
    settled(m);
    return {"POST", QStringLiteral("api/counts/") + id + QStringLiteral("/cancel"),
            [m] { m->cancelTask(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().value_or(QString()) == QStringLiteral("أُلغي الجرد"); },
            [&e, id] {
                // The state is read from the same address the page loads, where the count is
                // nested under task.
                return e.get(QStringLiteral("api/counts/") + id + QStringLiteral("/review"))["task"]["status"].str()
                               == QLatin1String("Cancelled") ? 1 : 0;
            }};
}

Case agreement(Env &e)
{
    // An agreement needs a name and at least the one shop ticked here. The name is the marker, and
    // the page's toast is a plain string, so an empty one means that nothing has been told.
    auto m = PageModel::make<AgreementsModel>(e.shell());
    settled(m);
    const QString marker = QStringLiteral("شاهد-اتفاقية");
    m->newAgreement();
    m->setName(marker);
    m->toggleShop(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001"));
    return {"POST", "api/agreements",
            [m] { m->save(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toast(); },
            [m] { return !m->toast().isEmpty(); },
            [&e, marker] { return count(e.get(QStringLiteral("api/agreements")), [&](const J &a) { return a["name"].str() == marker; }); }};
}

Case cheque(Env &e)
{
    auto m = PageModel::make<ChequeModel>(e.shell(), QStringLiteral("a9e1b2c3-0000-4000-8000-000000000001"));
    settled(m);
    m->setChequeNo(QStringLiteral("CH-شاهد"));
    m->setAmount(QStringLiteral("9000"));
    // Typing the amount starts a proposal of how the cheque is spread. The wait covers the preview
    // being there, no newer proposal on its way and the page idle, so that both presses send the
    // same spread.
    prepare([m] { return m->hasPreview() && !m->proposalPending() && !m->isBusy(); });
    // The count comes from the fake server's own tally of records made on this route, not from a
    // read. A repeated request answered from the first one's record does not add to it, while a
    // second record would.
    return {"POST", "api/agreements/cheques",
            [m] { m->save(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->savedTitle(); },
            [m] { return m->hasSaved(); },
            [&e] { return e.fake().made("POST", QStringLiteral("api/agreements/cheques")); }};
}

Case countOrder(Env &e)
{
    auto m = PageModel::make<CountsModel>(e.shell());
    settled(m);
    m->newOrder();
    CountOrderForm *form = m->order();
    // The form may be missing if the page did not open one; the setup is then marked as failed two
    // lines on instead of crashing here.
    if (form)
        form->toggleBranch(QStringLiteral("w1000000-0000-4000-8000-000000000002"));
    prepared = prepared && form;
    // The form disappears once the order is sent, so idle, text and success all ask for it anew at
    // each call. Its error text goes first, then the page's toast; success needs the form gone and
    // a toast shown.
    return {"POST", "api/counts/orders",
            [m] { m->sendOrder(); },
            [m] { return !m->isBusy() && (!m->order() || !m->order()->busy()); },
            [m] { return m->order() && !m->order()->errorText().isEmpty() ? m->order()->errorText() : m->toastText(); },
            [m] { return !m->order() && !m->toastText().isEmpty(); },
            [&e] { return e.fake().made("POST", QStringLiteral("api/counts/orders")); }};
}

Case postalImport(Env &e)
{
    auto m = PageModel::make<ReconcileModel>(e.shell());
    settled(m);
    ReconcileImportModel *i = m->importer();
    m->setImporting(true);
    // The file is built in memory: the four bytes with which a zip archive, and so an xlsx file,
    // begins, then 12 characters of text. The length 16 is given explicitly and has to be changed
    // along with the bytes.
    i->load(QStringLiteral("نتيجة.xlsx"), QByteArray("PK\x03\x04 sample file", 16));
    prepare([i] { return i->hasFile() && !i->isBusy(); });
    // Chooses an account only when the page has not chosen one by itself, so that the import is
    // complete either way.
    if (i->postalAccount().isEmpty())
        i->setPostalAccount(QStringLiteral("p1"));
    return {"POST", "api/deductions/import",
            [i] { i->importFile(); },
            [m, i] { return !m->isBusy() && !i->isBusy(); },
            [m, i] { return !i->errorText().isEmpty() ? i->errorText() : m->toastText(); },
            [m] { return !m->importing() && m->toastText().startsWith(QStringLiteral("تم استيراد")); },
            [&e] { return e.fake().made("POST", QStringLiteral("api/deductions/import")); }};
}

Case postResultFile(Env &e)
{
    auto m = PageModel::make<ReconcileModel>(e.shell());
    settled(m);
    // The folder and its file are deleted with the last copy of this pointer. The press captures
    // it without using it, so the file is still there when a second press reads it again.
    auto dir = std::make_shared<QTemporaryDir>();
    QFile f(dir->filePath(QStringLiteral("result.txt")));
    // Opening and writing are part of the setup's check, and the file is closed before its address
    // is used. Closing also flushes it; an upload before that could read an empty file.
    prepared = prepared && f.open(QIODevice::WriteOnly) && f.write("POST 0012345 67 2500.00") > 0;
    f.close();
    const QUrl url = QUrl::fromLocalFile(f.fileName());
    return {"POST", "api/deductions/import-post",
            [m, url, dir] { m->upload({url}); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return m->toastText().startsWith(QStringLiteral("تم رفع ملفات البريد")); },
            [&e] { return e.fake().made("POST", QStringLiteral("api/deductions/import-post")); }};
}

const QString reviewed = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e04");

std::shared_ptr<CustomerDocsModel> docs(Env &e)
{
    // Unlike the other pages this one is made by its own make() and loads only when start() is
    // called. It belongs to the customer whose documents the cases below change.
    auto m = CustomerDocsModel::make(e.shell(), reviewed);
    m->start();
    prepare([m] { return !m->isBusy(); });
    return m;
}

J bundleOf(Env &e)
{
    return e.get(QStringLiteral("api/customers/") + reviewed + QStringLiteral("/documents"));
}

Case documentUpload(Env &e)
{
    auto m = docs(e);
    // Same arrangement as for the post's result file: the press holds the folder so that the file
    // outlives this function.
    auto dir = std::make_shared<QTemporaryDir>();
    QFile f(dir->filePath(QStringLiteral("شاهد-وثيقة.pdf")));
    prepared = prepared && f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4 sample") > 0;
    f.close();
    const QUrl url = QUrl::fromLocalFile(f.fileName());
    return {"POST", QStringLiteral("api/customers/") + reviewed + QStringLiteral("/documents"),
            [m, url, dir] { m->addFiles(QStringLiteral("كشف الراتب"), QStringLiteral("SalarySlip"), std::optional<QList<QUrl>>({url})); },
            [m] { return !m->isBusy(); },
            [m] { return !m->errorText().isEmpty() ? m->errorText() : m->toastText(); },
            [m] { return m->toastText().startsWith(QStringLiteral("أُضيف")); },
            [&e] {
                // Documents are told apart by file name here, which is why the name is a marker
                // and not something the sample might hold.
                return count(bundleOf(e)["documents"], [](const J &d) { return d["fileName"].str() == QStringLiteral("شاهد-وثيقة.pdf"); });
            }};
}

Case documentRemoval(Env &e)
{
    auto m = docs(e);
    const QString doc = QStringLiteral("d0c00020-0000-4000-8000-000000000000");
    // The count is turned round: 1 when the document is absent. It must therefore be present at
    // the start, which gives 0 before the press.
    return {"POST", QStringLiteral("api/customers/") + reviewed + QStringLiteral("/documents/") + doc + QStringLiteral("/remove"),
            [m, doc] { m->remove(doc); },
            [m] { return !m->isBusy(); },
            [m] { return !m->errorText().isEmpty() ? m->errorText() : m->toastText(); },
            [m] { return m->toastText().startsWith(QStringLiteral("سُحب الملف")); },
            [&e, doc] { return count(bundleOf(e)["documents"], [&](const J &d) { return d.id() == doc; }) == 0 ? 1 : 0; }};
}

Case documentReview(Env &e)
{
    auto m = docs(e);
    // The expected toast is asked of the model itself, so the case follows the model's wording for
    // an approval. The server's proof is the customer's state having become Approved.
    return {"POST", QStringLiteral("api/customers/") + reviewed + QStringLiteral("/review"),
            [m] { m->decide(QStringLiteral("Approve")); },
            [m] { return !m->isBusy(); },
            [m] { return !m->errorText().isEmpty() ? m->errorText() : m->toastText(); },
            [m] { return m->toastText() == CustomerDocsModel::decisionToast(QStringLiteral("Approve")); },
            [&e] { return bundleOf(e)["review"].str() == QLatin1String("Approved") ? 1 : 0; }};
}

Case recount(Env &e)
{
    const QString id = QStringLiteral("c7a10000-0000-4000-8000-000000000001");
    auto m = PageModel::make<CountReviewModel>(e.shell(), J(J::Object{{QStringLiteral("id"), J(id)}}));
    settled(m);
    // Finds one line of the count on the server and gives a default J when it is not there. The
    // lambda is used for the precondition and again for the count, so each call is a fresh read.
    const auto line = [&e, id] {
        for (const J &l : e.get(QStringLiteral("api/counts/") + id + QStringLiteral("/review"))["lines"].arr())
            if (l["lineId"].str() == QLatin1String("l01"))
                return l;
        return J();
    };
    // The line must not be marked for a recount already, or the press would leave the count where
    // it was.
    prepared = prepared && !line()["recount"].boolean();
    return {"POST", QStringLiteral("api/counts/") + id + QStringLiteral("/recount"),
            [m] { m->recount({QStringLiteral("l01")}); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return m->toastText().startsWith(QStringLiteral("طُلب إعادة عدّ")); },
            [line] { return line()["recount"].boolean() ? 1 : 0; }};
}

Case lineDecision(Env &e)
{
    const QString id = QStringLiteral("c7a10000-0000-4000-8000-000000000001");
    auto m = PageModel::make<CountReviewModel>(e.shell(), J(J::Object{{QStringLiteral("id"), J(id)}}));
    settled(m);
    const auto line = [&e, id] {
        for (const J &l : e.get(QStringLiteral("api/counts/") + id + QStringLiteral("/review"))["lines"].arr())
            if (l["lineId"].str() == QLatin1String("l02"))
                return l;
        return J();
    };
    const J asked = line();
    // The line has to exist and hold another quantity than 7. If it already held 7, the count
    // would be 1 before the press, and the page would show the write as made without it.
    prepared = prepared && !asked.isNull() && asked["approved"].integer() != 7;
    return {"PUT", QStringLiteral("api/counts/") + id + QStringLiteral("/decisions"),
            [m, asked] { m->decide(asked, 7); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : QString(); },
            // The line shows the quantity decided only once the server holds it.
            [m] {
                // The kind is compared before the number so that a line without a decision, whose
                // member is no number, is not taken for a decided one.
                for (const J &l : m->lines())
                    if (l["lineId"].str() == QLatin1String("l02"))
                        return l["approved"].kind() == J::Kind::Num && l["approved"].integer() == 7;
                return false;
            },
            [line] { return line()["approved"].integer() == 7 ? 1 : 0; }};
}

// An employee's phone may take screenshots: the setting changed from the performance page.
Case appSetting(Env &e)
{
    const QString id = QStringLiteral("e5000000-0000-4000-8000-000000000002");
    auto m = PageModel::make<EmployeePerformanceModel>(e.shell(), id, QStringLiteral("week"), J::Array{});
    // The page takes the employee from a list it loads, so it must be idle and have found the
    // employee. The settings call is addressed to that id.
    prepare([&] { return !m->isBusy() && m->employee(); });
    const auto allowed = [&e, id] {
        for (const J &r : e.get(QStringLiteral("api/employees")).arr())
            if (r.id() == id)
                return r["allowScreenshots"].boolean() ? 1 : 0;
        return 0;
    };
    // Starts from an employee for whom the setting is off, because turning on what is already on
    // would leave nothing to count.
    prepared = prepared && allowed() == 0;
    return {"PUT", QStringLiteral("api/employees/") + id + QStringLiteral("/app-settings"),
            [m] { m->setScreenshots(true); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return !m->hasError() && m->toast() && m->allowScreenshots(); },
            allowed};
}

using Make = Case (*)(Env &);
// A simulated print on the camera test page: the server makes one clip around now on the shop's
// main camera, which the shop's agent pulls later.
Case camTestPrint(Env &e)
{
    auto m = PageModel::make<CamTestModel>(e.shell(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001"));
    prepare([m] { return m->storage().has_value() && !m->isBusy(); });
    // The route lists all test clips. Those marked direct come from another button of the page, so
    // only the others are counted as simulated prints.
    const auto printed = [](const J &list) { return count(list, [](const J &r) { return !r["direct"].boolean(); }); };
    return {"POST", QStringLiteral("api/videos/test"),
            [m] { m->simulate(); },
            [m] { return !m->isBusy() && !m->simulating(); },
            [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
            [m] { return m->toast().has_value() && !m->hasError(); },
            [&e, printed] { return printed(e.get(QStringLiteral("api/videos/test"))); }};
}

// A camera save of a shop: the server's record holds the settings once, whatever the tries.
Case cameraSave(Env &e)
{
    const QString id = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000003");
    auto m = PageModel::make<ShopsSetupModel>(e.shell());
    prepare([m] { return !m->isBusy() && m->shop().has_value(); });
    // The selection is a prefix and an id: "s:" chooses a shop, as here, and "w:" a warehouse
    // further down. The page opens on some other shop, so leaving this out would save the wrong
    // one.
    m->setSelection(QStringLiteral("s:") + id);
    const QString host = QStringLiteral("10.9.9.9");
    const auto saved = [&e, id, host] {
        return count(e.get(QStringLiteral("api/setup/shops")),
                     [&](const J &r) { return r.id() == id && r["dvrHost"].str() == host; });
    };
    prepared = prepared && saved() == 0;
    // The host is typed inside the press and not while preparing, so the form holds it at each
    // try. Success is not taken from the toast alone: the shop on the page must show the new host
    // as well.
    return {"PUT", QStringLiteral("api/setup/shops/") + id + QStringLiteral("/cameras"),
            [m, host] { m->host = host; m->saveCameras(); },
            [m] { return !m->isBusy() && !m->saving(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m, id, host] { return !m->hasError() && m->toast() && m->shop()->id() == id && (*m->shop())["dvrHost"].str() == host; },
            saved};
}

const QString cameraShop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000003");

// The camera form of the shop saved once as the page shows it, so that the shop list holds
// every value the form sends (the sample's record has a few the form puts right).
void camerasSavedAsShown(Env &e)
{
    // This page serves only the one save and is dropped at the end. The cases then open a new
    // page, whose form starts from what the server holds after it.
    auto first = PageModel::make<ShopsSetupModel>(e.shell());
    prepare([first] { return !first->isBusy() && first->shop().has_value(); });
    first->setSelection(QStringLiteral("s:") + cameraShop);
    first->saveCameras();
    prepare([first] { return !first->isBusy() && !first->saving() && first->toast().has_value(); });
    // The save above went to the same address as the one under test. The log is emptied so that
    // the request counts begin at zero; the test expects exactly one request after the first
    // press.
    e.fake().clearLog();
}

// A new recorder password for a shop that holds one, nothing else changed: the shop list tells
// only that there is a password, so no read-back shows this save.
Case cameraPassword(Env &e)
{
    camerasSavedAsShown(e);
    auto m = PageModel::make<ShopsSetupModel>(e.shell());
    prepare([m] { return !m->isBusy() && m->shop().has_value(); });
    m->setSelection(QStringLiteral("s:") + cameraShop);
    const QString typed = QStringLiteral("new@5678");
    // The recorder's own route shows the password, which the shop list does not. The test can
    // therefore know what the page cannot: whether the server took the new one.
    const auto saved = [&e, typed] {
        return e.get(QStringLiteral("api/videos/dvr?shopId=") + cameraShop)["password"].str() == typed ? 1 : 0;
    };
    // The shop must already have a password, otherwise the list would change from having none to
    // having one and the page could recognise its save after all.
    prepared = prepared && saved() == 0 && (*m->shop())["dvrHasPassword"].boolean();
    // An emptied password field is part of success, since the page clears what was typed once it
    // is saved. The last member is the text for a lost reply, which the test expects whenever the
    // server stored the write.
    return {"PUT", QStringLiteral("api/setup/shops/") + cameraShop + QStringLiteral("/cameras"),
            [m, typed] { m->password = typed; m->saveCameras(); },
            [m] { return !m->isBusy() && !m->saving(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return !m->hasError() && m->toast() && m->password.isEmpty(); },
            saved,
            Write::unknownText({QStringLiteral("الإعدادات"), true})};
}

// A shop's place and zone saved from the set-up page.
Case shopPlace(Env &e)
{
    const QString id = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000003");
    auto m = PageModel::make<ShopsSetupModel>(e.shell());
    prepare([m] { return !m->isBusy() && m->shop().has_value(); });
    m->setSelection(QStringLiteral("s:") + id);
    // Coordinates pass through text and JSON as floating point, so they are compared within a
    // small margin instead of exactly. The margin is far below the last digit typed, 0.00001.
    const auto placed = [](const J &r) { return std::abs(r["latitude"].num() - 36.70001) < 1e-9; };
    const auto saved = [&e, id, placed] {
        return count(e.get(QStringLiteral("api/setup/shops")), [&](const J &r) { return r.id() == id && placed(r); });
    };
    prepared = prepared && saved() == 0;
    return {"PUT", QStringLiteral("api/setup/shops/") + id + QStringLiteral("/location"),
            [m] { m->setLatText(QStringLiteral("36.70001")); m->saveLocation(); },
            [m] { return !m->isBusy() && !m->saving(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m, id, placed] { return !m->hasError() && m->toast() && m->shop()->id() == id && placed(*m->shop()); },
            saved};
}

// A warehouse given a place of its own on the set-up page.
Case warehousePlace(Env &e)
{
    const QString id = QStringLiteral("b7a1c2d3-0000-4000-8000-000000000002");
    auto m = PageModel::make<ShopsSetupModel>(e.shell());
    prepare([m] { return !m->isBusy() && m->shop().has_value(); });
    m->setSelection(QStringLiteral("w:") + id);
    const auto placed = [id](const J &shop) {
        // Warehouses are nested inside their shop, so the helper counts within one shop's list and
        // can be used both on the shop the page shows and on each shop of the server's list.
        return count(shop["warehouses"], [&](const J &w) { return w.id() == id && std::abs(w["latitude"].num() - 36.72) < 1e-9; });
    };
    const auto saved = [&e, placed] { return count(e.get(QStringLiteral("api/setup/shops")), [&](const J &r) { return placed(r) == 1; }); };
    prepared = prepared && saved() == 0;
    return {"PUT", QStringLiteral("api/setup/warehouses/") + id + QStringLiteral("/location"),
            [m] { m->setPin(36.72, 3.18); m->saveWarehouse(); },
            [m] { return !m->isBusy() && !m->saving(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m, placed] { return !m->hasError() && m->toast() && placed(*m->shop()) == 1; },
            saved};
}

// A shop allowed to send a sale order without the statement, from the sale rules page.
Case saleRule(Env &e)
{
    // The write is per shop: while it runs, saving() names the shop, so idle also asks for that to
    // be empty. The page must then show the shop as allowed, not only a toast.
    const QString id = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000003");
    auto m = PageModel::make<ShopSettingsModel>(e.shell());
    prepare([m] { return !m->isBusy() && !m->shops().isEmpty(); });
    const auto allowed = [&e, id] {
        return count(e.get(QStringLiteral("api/shops")), [&](const J &r) { return r.id() == id && r["allowOrderWithoutStatement"].boolean(); });
    };
    prepared = prepared && allowed() == 0;
    return {"PUT", QStringLiteral("api/shops/") + id + QStringLiteral("/settings"),
            [m, id] { m->save(id, true); },
            [m] { return !m->isBusy() && m->saving().isEmpty(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m, id] { return !m->hasError() && m->toast() && m->allow(id); },
            allowed};
}

// A customer's sale clip kept for good from the videos tab.
Case clipKeep(Env &e)
{
    auto m = PageModel::make<CustomerVideosModel>(e.shell(), customer);
    // This tab does not load by itself; the call here starts it. The clip under test is the one
    // the page selects after loading, because toggleKeep() works on the selection and takes no id.
    m->load(false);
    prepare([m] { return m->loaded() && !m->isBusy(); });
    const QString id = m->selectedIdText();
    // Counts the clip only while its keep mark is on. The press is a toggle, so a second try that
    // took the mark off again would be seen here as 0.
    const auto kept = [id](const J &list) {
        return count(list, [&](const J &r) { return r.id() == id && r["keep"].boolean(); });
    };
    return {"POST", QStringLiteral("api/videos/") + id + QStringLiteral("/keep"),
            [m] { m->toggleKeep(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return !m->hasError() && m->toast().has_value(); },
            [&e, kept] { return kept(e.get(QStringLiteral("api/videos/customer/") + customer)); }};
}

// The price watch's case file: the sample employee without a case opens one; the one with an
// open case marks a look-up and closes the case.
const QString watchNoCase = QStringLiteral("e5000000-0000-4000-8000-000000000002");
const QString watchOpenCase = QStringLiteral("e5000000-0000-4000-8000-000000000001");

// Opens the case file for the past week and waits until its content is there. With no look-up
// given, the page selects one itself, which the marking case relies on.
std::shared_ptr<WatchEmployeeModel> watchFile(Env &e, const QString &employee)
{
    auto m = PageModel::make<WatchEmployeeModel>(e.shell(), employee, std::nullopt, QStringLiteral("week"));
    prepare([m] { return m->hasPage() && !m->isBusy(); });
    return m;
}

Case watchCaseOpening(Env &e)
{
    auto m = watchFile(e, watchNoCase);
    const QString file = QStringLiteral("api/watch/employee/") + watchNoCase;
    // Asking for the clips is what opens a case for an employee without one, so the request goes
    // to the cases' route. The page shows it by its open case together with a toast.
    return {"POST", QStringLiteral("api/watch/cases"),
            [m] { m->fetchClips(); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return !m->hasError() && m->caseOpen() && m->toast().has_value(); },
            [&e, file] { return e.get(file)["case"]["status"].str() == QLatin1String("Open") ? 1 : 0; }};
}

Case watchMark(Env &e)
{
    auto m = watchFile(e, watchOpenCase);
    // The mark goes to the selected look-up, so its id is remembered before the press in case the
    // selection moves afterwards.
    const QString id = m->selectedId();
    m->setNote(QStringLiteral("شاهد-علامة"));
    const QString file = QStringLiteral("api/watch/employee/") + watchOpenCase;
    // The open case's id is part of the address. Reading it this way needs an open case, which
    // this employee has in the sample.
    const QString path = QStringLiteral("api/watch/cases/") + (*m->openCase()).id() + QStringLiteral("/marks");
    return {"POST", path,
            [m] { m->mark(QStringLiteral("suspicious")); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return !m->hasError() && m->toast().has_value(); },
            [&e, file, id] {
                return count(e.get(file)["items"], [&](const J &l) { return l["id"].str() == id && l["verdict"].str() == QLatin1String("suspicious"); });
            }};
}

Case watchClose(Env &e)
{
    // Closing needs the open case as well, and its id is read before the press because the page no
    // longer has an open case afterwards. The outcome on the server is the proof, since a closed
    // state alone would not tell which outcome was stored.
    auto m = watchFile(e, watchOpenCase);
    const QString file = QStringLiteral("api/watch/employee/") + watchOpenCase;
    const QString path = QStringLiteral("api/watch/cases/") + (*m->openCase()).id() + QStringLiteral("/close");
    return {"POST", path,
            [m] { m->close(QStringLiteral("warning")); },
            [m] { return !m->isBusy(); },
            [m] { return m->hasError() ? m->errorText() : m->toastText(); },
            [m] { return !m->hasError() && !m->caseOpen() && m->toast().has_value(); },
            [&e, file] { return e.get(file)["case"]["outcome"].str() == QLatin1String("warning") ? 1 : 0; }};
}

// The test's rows carry an index into this list, and the name is shown in the row's title. A new
// write needs a builder and one line here; with four faults, each stored or not, the 51 entries
// make 408 rows.
const QList<std::pair<const char *, Make>> writes{
    {"agreement", agreement},
    {"cheque", cheque},
    {"count order", countOrder},
    {"postal import", postalImport},
    {"post result file", postResultFile},
    {"document upload", documentUpload},
    {"document removal", documentRemoval},
    {"document review", documentReview},
    {"recount", recount},
    {"line decision", lineDecision},
    {"transfer cancel", transferCancel},
    {"journal lock", journalLock},
    {"voucher", voucher},
    {"voucher approval", voucherApproval},
    {"supplier payment", supplierPayment},
    {"customer payment", customerPayment},
    {"journal entry", journalEntry},
    {"order decision", orderDecision},
    {"dashboard decision", dashboardDecision},
    {"leave decision", leaveDecision},
    {"desk decision", deskDecision},
    {"custody return", custodyReturn},
    {"advances return", advancesReturn},
    {"assignment", assignment},
    {"transfer receipt", transferReceipt},
    {"new customer", newCustomer},
    {"purchase draft", purchaseDraft},
    {"purchase receipt", purchaseReceipt},
    {"purchase cancel", purchaseCancel},
    {"return approval", returnApproval},
    {"return cancel", returnCancel},
    {"after-sale decision", afterSaleDecision},
    {"month approval", monthApproval},
    {"desk count approval", deskCountApproval},
    {"transfer", transferSend},
    {"after-sale request", afterSaleRequest},
    {"supplier", supplierForm},
    {"quick item", quickItem},
    {"follow-up case", followUpCase},
    {"count review close", countReviewClose},
    {"app setting", appSetting},
    {"camera test print", camTestPrint},
    {"camera save", cameraSave},
    {"camera password", cameraPassword},
    {"shop place", shopPlace},
    {"warehouse place", warehousePlace},
    {"sale rule", saleRule},
    {"clip keep", clipKeep},
    {"price watch case", watchCaseOpening},
    {"price watch mark", watchMark},
    {"price watch close", watchClose},
};

// A page that saves by itself, shown in the shell with a stored draft and then one more edit.
struct SelfSaving
{
    // Keeps the page alive for the test. The guard beside it is a plain pointer to the same
    // object, so it is valid only as long as this pointer or the shell holds the page.
    std::shared_ptr<PageModel> page;
    LeaveGuard *guard = nullptr;
    QByteArray method;                 // the save the edit needs
    QString path;
    QString note;                      // what the sign-in page names when the session ends
    std::function<bool()> saved;       // the server holds the edit
};

SelfSaving purchasePage(Env &e)
{
    // The page is shown in the shell, because closing the window and ending the session look at
    // the page there. The draft is saved once and then edited, so the edit goes out as a change
    // (PUT) of a purchase the server already has.
    auto m = purchaseEditor(e, QStringLiteral("REF-CLOSE"));
    e.shell()->show(m, QStringLiteral("purchases"));
    m->saveDraft();
    prepare([&] { return m->current()->state() == QLatin1String("saved") && !m->current()->saving(); });
    const QString id = *m->current()->serverId;
    // Read after the save, as the expected sentence on the sign-in page names the purchase by this
    // number.
    const QString no = m->current()->noText();
    // This edit stays unsaved when the builder returns: the pause before a draft saves itself is
    // stretched for these tests. Both tests that use it depend on that.
    m->current()->setNote(QStringLiteral("آخر تعديل"));
    return {m, m.get(), "PUT", QStringLiteral("api/purchases/") + id,
            QStringLiteral("لم تُحفظ آخر تعديلات فاتورة الشراء ") + no + QLatin1Char('.'),
            [&e, id] { return e.get(QStringLiteral("api/purchases/") + id)["note"].str() == QStringLiteral("آخر تعديل"); }};
}

SelfSaving returnPage(Env &e)
{
    // The return already exists on the server, so no first save is needed; typing the note is the
    // unsaved edit. Its number is read from the loaded record for the expected sentence.
    const QString id = QStringLiteral("9f000000-0000-4000-8000-000000000002");
    auto m = PageModel::make<PurchaseReturnModel>(e.shell(), std::nullopt, id, std::nullopt);
    settled(m);
    e.shell()->show(m, QStringLiteral("purchases"));
    const QString no = m->saved() ? (*m->saved())["no"].str() : QString();
    m->setNote(QStringLiteral("آخر تعديل"));
    return {m, m.get(), "PUT", QStringLiteral("api/purchase-returns/") + id,
            QStringLiteral("لم تُحفظ آخر تعديلات المردود ") + no + QLatin1Char('.'),
            [&e, id] { return e.get(QStringLiteral("api/purchase-returns/") + id)["note"].str() == QStringLiteral("آخر تعديل"); }};
}

using Open = SelfSaving (*)(Env &);
const QList<std::pair<const char *, Open>> selfSaving{{"purchase invoice", purchasePage}, {"purchase return", returnPage}};

// One create's form as a user fills it: the first version (0) and a correction (1), each with a
// marker the server's record shows.
struct Form
{
    // The builders fill the first members by position up to held and set the later ones by name.
    // The same method and path arm the fault, count the requests and choose the reply to cut.
    QByteArray method;
    QString path;
    // The word by which the page's sentences call the record. The flag goes with the Arabic
    // grammar: it is true for feminine nouns such as الفاتورة, whose sentence reads "تكون الفاتورة
    // محفوظة".
    Write::Noun noun;
    // Must work twice on the same form, because a correction types version 1 over version 0. Forms
    // with ticked items have to untick the first version's choice, and a form emptied in between
    // has to be filled completely.
    std::function<void(int)> fill;       // types version 0 or 1 into the form
    std::function<void()> press;         // the send
    std::function<bool()> idle;
    std::function<QString()> said;       // the page's toast or error line
    // A negative answer means that the sample has no list to look in. The test then counts the
    // records made on the route instead of the records of each version.
    std::function<int(int)> held;        // how many records of version 0 or 1 the server holds
    // The page's "new" operation, which empties the form (the page then fills version 1); none:
    // the form lives as long as its page, and another page is another form.
    std::function<void()> fresh = {};
    // What the page's text names of each version's record (empty: it names neither).
    std::function<QString(int)> named = {};
    // After a correction that was not stored: the form still holds it.
    std::function<bool()> keeps = {};
    // The create's reply cut to the members the page reads of it (a list's reply on the same path
    // passes as it is); none: the sample's reply holds only those.
    std::function<J(const J &)> cut = {};
    // Whether the record shows which try the server holds, by the sample's reply and by the cut
    // one (with the read-back where there is one).
    bool tells = true;
    bool cutTells = true;
    // After a send that could not tell: what the page must then be (the print's agent stopped).
    std::function<bool()> pointed = {};
};

// A reply object with only the members `keep`; anything else (a list's reply) as it is.
std::function<J(const J &)> only(QStringList keep, QString listMark = {})
{
    // Copies over only those members that the reply really has, so a missing one stays missing and
    // is not added as null. With {"no"} kept and "items" as the mark, a reply of no and amount
    // becomes no alone, while a list with its items passes whole.
    return [keep, listMark](const J &reply) {
        if (reply.kind() != J::Kind::Obj || (!listMark.isEmpty() && reply.has(listMark)))
            return reply;
        J::Object out;
        for (const QString &k : keep)
            if (reply.has(k))
                out.insert(k, reply[k]);
        return J(out);
    };
}

QString marked(const char *what, int v)
{
    // Version 0 ends in "-أول" and any other in "-ثان", so CH gives CH-أول and CH-ثان. Neither
    // contains the other, which the test needs when it checks that the page names one version and
    // not the other.
    return QString::fromUtf8(what) + (v == 0 ? QStringLiteral("-أول") : QStringLiteral("-ثان"));
}

// What each create's page reads of its reply.
J voucherCut(const J &reply)
{
    return only({QStringLiteral("status"), QStringLiteral("kindLabel"), QStringLiteral("no"), QStringLiteral("amount"),
                 QStringLiteral("currency")},
                QStringLiteral("items"))(reply);
}

// A payment is answered with the customer's file. The file stays whole apart from its recent
// payments, each of which is cut to the members the page reads; the reference and the source are
// among them, so the cut reply can still tell the versions apart.
J paymentCut(const J &file)
{
    J::Array payments;
    for (const J &p : file["recentPayments"].arr())
        payments.append(only({QStringLiteral("date"), QStringLiteral("amount"), QStringLiteral("sourceLabel"),
                              QStringLiteral("reference")})(p));
    J::Object out = file.rawObj();
    out.insert(QStringLiteral("recentPayments"), J(payments));
    return J(out);
}

J transferCut(const J &reply)
{
    // The detail (read by id) passes whole: only the create's reply is cut.
    if (reply.has(QStringLiteral("lines")) && !reply.has(QStringLiteral("units")))
        return reply;
    // The list on this route is an array, which only() passes on unchanged. Neither the note nor
    // the serials are kept, so which version the server holds must come from the detail that
    // passed above.
    return only({QStringLiteral("id"), QStringLiteral("no"), QStringLiteral("units"), QStringLiteral("from"),
                 QStringLiteral("to")})(reply);
}

J supplierCut(const J &reply)
{
    if (reply.kind() != J::Kind::Obj)
        return reply;
    // Accepts the record either nested under supplier or as the reply itself, and gives it back
    // nested in both cases. The page must therefore be able to read the nested shape.
    const J held = reply.has(QStringLiteral("supplier")) ? reply["supplier"] : reply;
    return J(J::Object{{QStringLiteral("supplier"),
                        only({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("address"),
                              QStringLiteral("rc"), QStringLiteral("nif"), QStringLiteral("category")})(held)}});
}

// An order is answered with an array of the tasks it made, one object each, so each element is cut
// and not the reply as a whole. The branch stays and the note goes, which decides what the two
// count order forms can tell.
J countCut(const J &reply)
{
    if (reply.kind() != J::Kind::Arr)
        return reply;
    J::Array out;
    for (const J &task : reply.arr())
        out.append(only({QStringLiteral("no"), QStringLiteral("branch")})(task));
    return J(out);
}

Form agreementForm(Env &e)
{
    auto m = PageModel::make<AgreementsModel>(e.shell());
    settled(m);
    const QString shop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");
    const auto named = [](int v) { return marked("اتفاقية", v); };
    m->newAgreement();
    // A shop is ticked before the first fill, which changes only the name. The ticking is a
    // toggle, so it is done once per new form; twice would take the shop off again.
    m->toggleShop(shop);
    Form f{"POST", "api/agreements", {QStringLiteral("الاتفاقية"), true},
           [m, named](int v) { m->setName(named(v)); },
           [m] { m->save(); },
           [m] { return !m->isBusy(); },
           [m] { return m->hasError() ? m->errorText() : m->toast(); },
           [&e, named](int v) { return count(e.get(QStringLiteral("api/agreements")), [&](const J &a) { return a["name"].str() == named(v); }); }};
    // A new agreement starts empty, and the shop has to be ticked again before version 1 is typed.
    f.fresh = [m, shop] {
        m->newAgreement();
        m->toggleShop(shop);
    };
    f.named = named;
    // Only the id is left of the reply, yet the form is still expected to tell which version is
    // stored, because the page can read the agreements back.
    f.cut = only({QStringLiteral("id")});
    return f;
}

Form voucherForm(Env &e)
{
    auto m = PageModel::make<VouchersModel>(e.shell());
    settled(m);
    auto form = m->form;
    form->setKind(QStringLiteral("Payment"));
    form->setBoxId(box1);
    form->setCategory(QStringLiteral("أجور:شهرية"));
    // Party and description carry the version's marker and the amount differs too, so the versions
    // differ in several members at once. No fresh operation is given; the test then builds a
    // second page as the new form.
    const auto named = [](int v) { return marked("سند", v); };
    Form f{"POST", "api/finance/vouchers", {QStringLiteral("السند"), false},
           [form, named](int v) {
               form->setAmount(v == 0 ? QStringLiteral("1000") : QStringLiteral("2222"));
               form->setParty(named(v));
               form->setDescription(named(v));
           },
           [form] { form->save(); },
           [m, form] { return !m->isBusy() && !form->isBusy(); },
           [m, form] { return form->hasError() ? form->errorText() : m->toast().value_or(QString()); },
           [&e, named](int v) {
               return int(e.get(QStringLiteral("api/finance/vouchers?q=") + API::q(named(v)))["total"].integer());
           }};
    // Reads the form through its Qt properties, as the QML page does. The corrected amount must
    // still be there next to the party.
    f.keeps = [form, named] {
        return form->property("party").toString() == named(1) && form->property("amount").toString() == QStringLiteral("2222");
    };
    f.cut = voucherCut;
    return f;
}

Form supplierPaymentForm(Env &e)
{
    auto m = PageModel::make<SupplierPageModel>(e.shell(), supplier1, std::weak_ptr<PurchasesModel>());
    settled(m);
    m->startPay();
    m->setPayBox(box1);
    // The amounts stand for the versions, since the payment has no text of its own: 777 for the
    // first, 778 for the correction.
    const auto amount = [](int v) { return v == 0 ? 777 : 778; };
    Form f{"POST", "api/finance/vouchers", {QStringLiteral("سند الصرف"), false},
           [m, amount](int v) { m->setPayAmount(QString::number(amount(v))); },
           [m] { m->pay(); },
           [m] { return !m->isBusy(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, amount](int v) {
               return count(e.get(QStringLiteral("api/finance/vouchers?kind=Payment"))["items"],
                            [&](const J &x) { return x["amount"].num() == amount(v); });
           }};
    // startPay() closes the payment panel when it is open. The second call opens it again in that
    // case, so the form ends up open and new either way.
    f.fresh = [m] {
        m->startPay();
        if (!m->paying())
            m->startPay();
    };
    f.named = [amount](int v) { return QString::number(amount(v)); };
    // The cut reply has only the voucher's number. The versions differ in the amount alone, so
    // with it the page cannot tell which one is stored, as the next line says.
    f.cut = only({QStringLiteral("no")}, QStringLiteral("items"));
    f.cutTells = false;
    return f;
}

Form customerPaymentForm(Env &e)
{
    auto m = PageModel::make<CustomerFileModel>(e.shell(), customer, std::nullopt);
    settled(m);
    m->startPayment();
    const auto named = [](int v) { return marked("دفعة", v); };
    Form f{"POST", "api/payments", {QStringLiteral("الدفعة"), true},
           [m, named](int v) {
               // Both the amount and the reference change with the version; the reference is what
               // the count goes by.
               m->setPayAmount(v == 0 ? QStringLiteral("1000") : QStringLiteral("1100"));
               m->setPayReference(named(v));
           },
           [m] { m->savePayment(); },
           [m] { return !m->isBusy(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, named](int v) {
               return count(e.get(QStringLiteral("api/customers/") + customer)["recentPayments"],
                            [&](const J &p) { return p["reference"].str() == named(v); });
           }};
    f.fresh = [m] { m->startPayment(); };
    f.cut = paymentCut;
    return f;
}

// Shared by the journal's forms and the test of a lost entry. It can be called again on a form
// already filled: no lines are added beyond two, and the accounts and the balanced 500 are simply
// typed over.
void journalLines(const std::shared_ptr<JournalModel> &m)
{
    while (m->draft().size() < 2)
        m->addLine();
    const auto id = [m](int i) { return m->draft()[i].id.toString(QUuid::WithoutBraces); };
    m->setLineAccount(id(0), QStringLiteral("411"));
    m->setLineDebit(id(0), QStringLiteral("500"));
    m->setLineAccount(id(1), QStringLiteral("401"));
    m->setLineCredit(id(1), QStringLiteral("500"));
}

Form journalForm(Env &e)
{
    auto m = PageModel::make<JournalModel>(e.shell());
    settled(m);
    m->startAdd();
    const auto named = [](int v) { return marked("قيد", v); };
    Form f{"POST", "api/finance/journal", {QStringLiteral("القيد"), false},
           [m, named](int v) {
               // The lines are typed at each fill, because a new entry starts without them, while
               // for a correction this changes nothing. Only the description then differs between
               // the versions.
               journalLines(m);
               m->setNewDescription(named(v));
           },
           [m] { m->saveEntry(); },
           [m] { return !m->isBusy() && !m->posting(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, m, named](int v) {
               return count(e.get(JournalModel::path(m->month(), QString(), 1))["entries"],
                            [&](const J &x) { return x["description"].str() == named(v); });
           }};
    f.fresh = [m] { m->startAdd(); };
    f.keeps = [m, named] { return m->adding() && m->newDescription() == named(1); };
    // Nothing is kept of the create's reply, so an empty object reaches the page; the journal's
    // list passes because it has entries. The page then has nothing to compare, hence the flag
    // below.
    f.cut = only({}, QStringLiteral("entries"));
    f.cutTells = false;
    return f;
}

Form assignmentForm(Env &e)
{
    auto m = PageModel::make<RequestsDeskModel>(e.shell());
    settled(m);
    m->openAssign();
    prepare([&] { return !m->assignEmployee().isEmpty(); });
    const auto named = [](int v) { return marked("تكليف", v); };
    Form f{"POST", "api/requests/assign", {QStringLiteral("التكليف"), false},
           [m, named](int v) { m->setAssignTitle(named(v)); },
           [m] { m->sendAssign(); },
           [m] { return !m->sending() && !m->isBusy(); },
           [m] { return m->assignError() ? m->assignErrorText() : m->toastText(); },
           [&e, named](int v) {
               return count(e.get(QStringLiteral("api/requests/desk?status=pending&type=assignment"))["items"],
                            [&](const J &r) { return r["title"].str() == named(v); });
           }};
    // The sheet is closed and opened again, which is how a user gets an empty one.
    f.fresh = [m] {
        m->setAssigning(false);
        m->openAssign();
    };
    f.keeps = [m, named] { return m->assigning() && m->assignTitle() == named(1); };
    // The employee's name is the same for both versions, so a reply that holds only this cannot
    // show which title was stored.
    f.cut = only({QStringLiteral("employeeName")}, QStringLiteral("items"));
    f.cutTells = false;
    return f;
}

Form newCustomerForm(Env &e)
{
    auto m = PageModel::make<NewCustomerModel>(e.shell());
    e.shell()->push(m);
    const auto named = [](int v) { return marked("عميل", v); };
    // Gives null unless the shell's current page is a customer's file. The page under test and the
    // file that follows it are both asked for, as the toast after a save is on the file and an
    // error is on the form.
    const auto file = [&e]() -> CustomerFileModel * { return dynamic_cast<CustomerFileModel *>(e.shell()->page().get()); };
    Form f{"POST", "api/customers", {QStringLiteral("العميل"), false},
           [m, named](int v) {
               m->fullName = named(v);
               // The national number and the phone differ in their last digit, so the two versions
               // are different customers in every member typed here.
               m->nationalId = v == 0 ? QStringLiteral("109870123456789012") : QStringLiteral("109870123456789013");
               m->phone = v == 0 ? QStringLiteral("0550123456") : QStringLiteral("0550123457");
           },
           [m] { m->save(); },
           [m, file] { return !m->isBusy() && (!file() || !file()->isBusy()); },
           [m, file] { return !m->errorText().isEmpty() || !file() ? m->errorText() : file()->toastText(); },
           [&e, named](int v) { return int(e.get(QStringLiteral("api/customers?q=") + API::q(named(v)))["total"].integer()); }};
    f.cut = only({QStringLiteral("id")}, QStringLiteral("items"));
    return f;
}

Form transferForm(Env &e)
{
    auto m = PageModel::make<TransfersModel>(e.shell());
    settled(m);
    m->startCreate();
    prepare([&] { return !m->isBusy() && !m->available().isEmpty(); });
    if (!m->available().isEmpty())
        m->toggle(m->available().first().id());
    // The chosen unit stays the same for both versions; only the note changes. The form below this
    // one in the table changes the unit instead.
    const auto named = [](int v) { return marked("تحويل", v); };
    Form f{"POST", "api/stock/transfers", {QStringLiteral("التحويل"), false},
           [m, named](int v) { m->setNote(named(v)); },
           [m] { m->send(); },
           [m] { return !m->isBusy() && !m->sending(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, named](int v) {
               return count(e.get(QStringLiteral("api/stock/transfers")), [&](const J &t) { return t["note"].str() == named(v); });
           }};
    f.cut = transferCut;
    return f;
}

Form afterSaleForm(Env &e)
{
    const QString id = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0101");
    auto m = PageModel::make<AfterSaleModel>(e.shell(), id, std::nullopt);
    prepare([&] { return !m->isBusy() && m->hasCustomer(); });
    m->setKind(QStringLiteral("WriteOff"));
    const auto named = [](int v) { return marked("طلب", v); };
    Form f{"POST", "api/aftersale", {QStringLiteral("الطلب"), false},
           [m, named](int v) { m->setReason(named(v)); },
           [m] { m->submit(); },
           [m] { return !m->isBusy(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, id, named](int v) {
               return count(e.get(QStringLiteral("api/aftersale?customerId=") + id)["items"],
                            [&](const J &r) { return r["reason"].str() == named(v); });
           }};
    // No other record operation of the page is given, so a new form is a new page. After a
    // correction that was not stored, the reason typed must still be the corrected one.
    f.keeps = [m, named] { return m->reason() == named(1); };
    f.cut = only({QStringLiteral("no"), QStringLiteral("kindLabel"), QStringLiteral("effect")}, QStringLiteral("items"));
    return f;
}

Form supplierDialogForm(Env &e)
{
    auto saved = std::make_shared<QString>();
    // The callback stores the name of the supplier it is given, whether nested under supplier or
    // not. That name stands in for a toast: the dialog's text is its error if it has one,
    // otherwise the name reported as saved.
    auto d = SupplierFormModel::make(e.h.app->api, std::nullopt, QString(), false, [saved](const J &r) {
        *saved = (Write::named(r["supplier"]) ? r["supplier"] : r)["name"].str();
    }, [] {});
    const auto named = [](int v) { return marked("مورد", v); };
    Form f{"POST", "api/suppliers", {QStringLiteral("المورد"), false},
           [d, named](int v) { d->setName(named(v)); },
           [d] { d->save(); },
           [d] { return !d->busy(); },
           [d, saved] { return !d->errorText().isEmpty() ? d->errorText() : *saved; },
           [&e, named](int v) {
               return count(e.get(QStringLiteral("api/suppliers?q=") + API::q(named(v))), [&](const J &x) { return x["name"].str() == named(v); });
           }};
    f.named = named;
    f.keeps = [d, named] { return d->name() == named(1); };
    f.cut = supplierCut;
    return f;
}

Form quickItemForm(Env &e)
{
    // As in the supplier's dialog, the callback's name serves as the text told on success.
    auto made = std::make_shared<QString>();
    auto d = QuickItemModel::make(e.h.app->api, QString(), [made](const J &item, qint64, double) { *made = item["name"].str(); }, [] {});
    (void)QTest::qWaitFor([d] { return !d->code.isEmpty(); }, fake::patient(8000));
    // Set after the wait for the suggested code, so both versions are sent with the same code and
    // cost and differ in the name alone.
    d->cost = QStringLiteral("100");
    const auto named = [](int v) { return marked("صنف", v); };
    Form f{"POST", "api/items", {QStringLiteral("الصنف"), false},
           [d, named](int v) { d->name = named(v); },
           [d] { d->create(); },
           [d] { return !d->busy(); },
           [d, made] { return !d->errorText().isEmpty() ? d->errorText() : *made; },
           [&e, named](int v) {
               return count(e.get(QStringLiteral("api/purchases/items?q=") + API::q(named(v)))["items"],
                            [&](const J &i) { return i["name"].str() == named(v); });
           }};
    f.named = named;
    f.keeps = [d, named] { return d->name == named(1); };
    f.cut = only({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("tracksSerial")});
    return f;
}

Form caseNoteForm(Env &e)
{
    auto m = PageModel::make<LateModel>(e.shell(), std::nullopt, false, QString());
    settled(m);
    int row = -1;
    // The opposite choice to the opening of a case: the first late customer who already has one,
    // since a note needs a case to belong to.
    for (int i = 0; i < m->items().size() && row < 0; ++i)
        if (!m->items()[i]["caseId"].isNull())
            row = i;
    prepared = prepared && row >= 0;
    if (row >= 0)
        m->pickAt(row);
    prepare([m] { return !m->isBusy() && m->hasFile(); });
    // Empty when no file has loaded. The setup is marked as failed then, so the path built from it
    // is not used for a send.
    const QString caseId = m->file() ? (*m->file())["id"].str() : QString();
    const auto named = [](int v) { return marked("ملاحظة", v); };
    Form f{"POST", QStringLiteral("api/followup/cases/") + caseId + QStringLiteral("/notes"), {QStringLiteral("الملاحظة"), true},
           [m, named](int v) { m->setNoteText(named(v)); },
           [m] { m->addNote(); },
           [m] { return !m->isBusy(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, caseId, named](int v) {
               return count(e.get(QStringLiteral("api/followup/cases/") + caseId)["notes"], [&](const J &n) { return n["text"].str() == named(v); });
           }};
    f.keeps = [m, named] { return m->noteText() == named(1); };
    return f;
}

Form chequeForm(Env &e)
{
    auto m = PageModel::make<ChequeModel>(e.shell(), QStringLiteral("a9e1b2c3-0000-4000-8000-000000000001"));
    settled(m);
    const auto named = [](int v) { return marked("CH", v); };
    const auto ready = [m] { return m->hasPreview() && !m->proposalPending() && !m->isBusy(); };
    // No list tells the cheques of each version, so the count answers -1 and the saved title,
    // which names the cheque's number, shows which one the page believes is stored.
    Form f{"POST", "api/agreements/cheques", {QStringLiteral("الشيك"), false},
           [m, named, ready](int v) {
               // Changing the amount starts a new proposal, so the fill itself waits for it. A
               // press straight after typing could otherwise go out with the spread of the earlier
               // amount.
               m->setChequeNo(named(v));
               m->setAmount(v == 0 ? QStringLiteral("9000") : QStringLiteral("9900"));
               prepare(ready);
           },
           [m] { m->save(); },
           [m] { return !m->isBusy(); },
           [m] { return m->hasError() ? m->errorText() : m->savedTitle(); },
           // The sample keeps no list of cheques: the records made are counted, and the saved
           // line names which.
           [](int) { return -1; }};
    f.fresh = [m] { m->another(); };
    f.named = named;
    f.cut = only({QStringLiteral("id"), QStringLiteral("chequeNo"), QStringLiteral("amount"), QStringLiteral("customers"),
                  QStringLiteral("agreementName"), QStringLiteral("fromMonth"), QStringLiteral("toMonth"),
                  QStringLiteral("hasImage")});
    return f;
}

// The camera test's simulated print: its record is the clip the server makes on the chosen
// shop's main camera, and the page's temporary agent pulls it.
const QString printShop0 = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");
const QString printShop1 = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002");

Form printForm(Env &e)
{
    auto m = PageModel::make<CamTestModel>(e.shell(), printShop0);
    prepare([m] { return m->storage().has_value() && !m->isBusy(); });
    const auto shop = [](int v) { return v == 0 ? printShop0 : printShop1; };
    // The two versions are two shops, and the noun is left empty because the page has no such word
    // for a print. The rows marked direct are left out of the count here too.
    Form f{"POST", "api/videos/test", {},
           [m, shop](int v) { m->setPlaceId(shop(v)); },
           [m] { m->simulate(); },
           [m] { return !m->isBusy() && !m->simulating(); },
           [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); },
           [&e, shop](int v) {
               return count(e.get(QStringLiteral("api/videos/test")), [&](const J &r) { return !r["direct"].boolean() && r["shopId"].str() == shop(v); });
           }};
    // The shops' names as the sample shows them. The test reads them only where the page is
    // expected to know which version is stored, which here is the case of a new form.
    f.named = [](int v) { return v == 0 ? QStringLiteral("باب الزوار") : QStringLiteral("القبة"); };
    // The reply names no clip: after a change of shop no agent pulls one, since the page cannot
    // know which shop's clip the server made.
    f.tells = false;
    f.cutTells = false;
    // Goes with the page not knowing the shop: after such a send it must have no temporary agent
    // left, as the agent could be pulling for the wrong shop.
    f.pointed = [m] { return !m->tempAgent(); };
    return f;
}


Form countOrderForm(Env &e)
{
    auto m = PageModel::make<CountsModel>(e.shell());
    settled(m);
    const QString branch = QStringLiteral("w1000000-0000-4000-8000-000000000002");
    // One lambda opens the form the first time and again as the fresh operation. A new order has
    // no branch ticked, so the branch is part of it.
    const auto open = [m, branch] {
        m->newOrder();
        if (m->order())
            m->order()->toggleBranch(branch);
    };
    open();
    prepared = prepared && m->order();
    const auto named = [](int v) { return marked("جرد", v); };
    // Asked of the page at each use instead of kept as a pointer, because the page drops the form
    // once the order is sent.
    const auto form = [m] { return m->order(); };
    Form f{"POST", "api/counts/orders", {QStringLiteral("أمر الجرد"), false},
           [form, named](int v) {
               if (form())
                   form()->setNote(named(v));
           },
           [m] { m->sendOrder(); },
           [m] { return !m->isBusy() && (!m->order() || !m->order()->busy()); },
           [m] { return m->order() && !m->order()->errorText().isEmpty() ? m->order()->errorText() : m->toastText(); },
           [&e, named](int v) {
               return count(e.get(QStringLiteral("api/counts/tasks?status=open")), [&](const J &t) { return t["note"].str() == named(v); });
           }};
    f.fresh = open;
    f.keeps = [form, named] { return form() && form()->note() == named(1); };
    f.cut = countCut;
    // The cut tasks hold a number and a branch, and the branch is the same for both versions, so
    // nothing is left that tells the notes apart.
    f.cutTells = false;
    return f;
}

// A document's upload: the file chosen again with other bytes while the first one's outcome is
// unknown. Nothing the server shows of a document tells its bytes.
Form documentForm(Env &e)
{
    auto m = docs(e);
    auto dir = std::make_shared<QTemporaryDir>();
    // Both versions are written to this one path. The page sees the same file name and address
    // twice, and only the bytes inside differ.
    const QString path = dir->filePath(QStringLiteral("شاهد-نسخة.pdf"));
    const QUrl url = QUrl::fromLocalFile(path);
    Form f{"POST", QStringLiteral("api/customers/") + reviewed + QStringLiteral("/documents"), {QStringLiteral("المستند"), false},
           [path](int v) {
               QFile file(path);
               // The flag comes last in the condition so that the file is written in any case.
               // Truncating matters when a shorter text follows a longer one; otherwise the old
               // end would stay behind.
               prepared = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                          && file.write(v == 0 ? "%PDF-1.4 first" : "%PDF-1.4 second, corrected") > 0 && prepared;
           },
           [m, url, dir] { m->addFiles(QStringLiteral("كشف الراتب"), QStringLiteral("SalarySlip"), std::optional<QList<QUrl>>({url})); },
           [m] { return !m->isBusy(); },
           [m] { return !m->errorText().isEmpty() ? m->errorText() : m->toastText(); },
           [](int) { return -1; }};
    f.tells = false;
    return f;
}

// The same creates corrected in a member that the record shows otherwise than as typed.

// The vouchers' method, which the voucher shows by its label.
Form voucherMethodForm(Env &e)
{
    // Starts from the plain voucher form to take over its method, path, noun and cut. Each
    // function that touches a page is then replaced, because the inherited ones still point at the
    // first form's page. The other corrected forms below are built the same way.
    Form f = voucherForm(e);
    auto m = PageModel::make<VouchersModel>(e.shell());
    settled(m);
    auto form = m->form;
    form->setKind(QStringLiteral("Payment"));
    form->setBoxId(box1);
    form->setCategory(QStringLiteral("أجور:شهرية"));
    form->setAmount(QStringLiteral("1300"));
    const QString marker = QStringLiteral("سند-طريقة");
    form->setParty(marker);
    const auto method = [](int v) { return v == 0 ? QStringLiteral("Cash") : QStringLiteral("Transfer"); };
    f.fill = [form, method](int v) { form->setMethod(method(v)); };
    f.press = [form] { form->save(); };
    f.idle = [m, form] { return !m->isBusy() && !form->isBusy(); };
    f.said = [m, form] { return form->hasError() ? form->errorText() : m->toast().value_or(QString()); };
    // Marker and amount are alike in both versions, so they are told apart by the label the server
    // shows. The model's own methodLabel() gives the expected label for each code.
    f.held = [&e, marker, method](int v) {
        return count(e.get(QStringLiteral("api/finance/vouchers?q=") + API::q(marker))["items"], [&](const J &x) {
            return x["methodLabel"].str() == VouchersFormModel::methodLabel(method(v));
        });
    };
    f.keeps = [form, method] { return form->property("method").toString() == method(1); };
    // The cut voucher has no method label, and the method is the only difference, so the cut reply
    // cannot tell.
    f.cutTells = false;
    return f;
}

// The customer payment's source, which the file shows by its label.
Form paymentSourceForm(Env &e)
{
    Form f = customerPaymentForm(e);
    auto m = PageModel::make<CustomerFileModel>(e.shell(), customer, std::nullopt);
    settled(m);
    m->startPayment();
    const QString marker = QStringLiteral("دفعة-مصدر");
    // Only the source changes between versions. The cut payment keeps the source's label, so this
    // form can tell from both replies and the inherited flags stay as they are.
    const auto source = [](int v) { return v == 0 ? QStringLiteral("Cash") : QStringLiteral("BankTransfer"); };
    f.fill = [m, marker, source](int v) {
        m->setPayAmount(QStringLiteral("1200"));
        m->setPayReference(marker);
        m->setPaySource(source(v));
    };
    f.press = [m] { m->savePayment(); };
    f.idle = [m] { return !m->isBusy(); };
    f.said = [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); };
    f.held = [&e, marker, source](int v) {
        return count(e.get(QStringLiteral("api/customers/") + customer)["recentPayments"], [&](const J &p) {
            return p["reference"].str() == marker && p["sourceLabel"].str() == CustomerFileModel::sourceLabel(source(v));
        });
    };
    f.fresh = [m] { m->startPayment(); };
    return f;
}

// The transfer's units: another unit of the same count, which only the transfer's detail shows.
Form transferUnitsForm(Env &e)
{
    Form f = transferForm(e);
    auto m = PageModel::make<TransfersModel>(e.shell());
    settled(m);
    m->startCreate();
    // Needs two units that can be sent, one for each version.
    prepare([&] { return !m->isBusy() && m->available().size() >= 2; });
    const QString marker = QStringLiteral("تحويل-قطع");
    m->setNote(marker);
    // A copy taken now, so the two versions mean the same units even after the page has loaded its
    // list again.
    const J::Array units = m->available();
    const auto unit = [units](int v) { return units.value(v); };
    // toggle() turns a unit on or off, so the current choice is asked first. The other version's
    // unit, 1 - v, is taken out and this version's is put in: filling version 1 after version 0
    // leaves only the second unit, and filling version 1 in an empty form gives the same.
    f.fill = [m, unit](int v) {
        if (m->picked().contains(unit(1 - v).id()))
            m->toggle(unit(1 - v).id());
        if (!m->picked().contains(unit(v).id()))
            m->toggle(unit(v).id());
    };
    f.press = [m] { m->send(); };
    f.idle = [m] { return !m->isBusy() && !m->sending(); };
    f.said = [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); };
    f.held = [&e, marker, unit](int v) {
        return count(e.get(QStringLiteral("api/stock/transfers")), [&](const J &t) {
            if (t["note"].str() != marker)
                return false;
            // The list shows no serials, so the detail is read for each transfer with the marker.
            // This is one more read per match, made only after the note has been compared.
            const J detail = e.get(QStringLiteral("api/stock/transfers/") + t.id());
            return count(detail["lines"], [&](const J &l) { return l["serial"].str() == unit(v)["serial"].str(); }) == 1;
        });
    };
    return f;
}

// The count order's branch, an id the tasks show by the branch's name.
Form countBranchForm(Env &e)
{
    Form f = countOrderForm(e);
    auto m = PageModel::make<CountsModel>(e.shell());
    settled(m);
    const auto branch = [](int v) {
        return v == 0 ? QStringLiteral("w1000000-0000-4000-8000-000000000002") : QStringLiteral("w1000000-0000-4000-8000-000000000003");
    };
    const QString marker = QStringLiteral("جرد-فرع");
    const auto open = [m, marker] {
        m->newOrder();
        if (m->order())
            m->order()->setNote(marker);
    };
    open();
    // The branches can be chosen only once the form has loaded, which opening it does not wait
    // for.
    prepare([m] { return m->order() && m->order()->loaded(); });
    prepared = prepared && m->order();
    const auto form = [m] { return m->order(); };
    f.fill = [form, branch](int v) {
        if (!form())
            return;
        // The same exchange as with the transfer's units: the other branch off, this one on, each
        // only if needed because the call is a toggle.
        if (form()->branches.contains(branch(1 - v)))
            form()->toggleBranch(branch(1 - v));
        if (!form()->branches.contains(branch(v)))
            form()->toggleBranch(branch(v));
    };
    f.press = [m] { m->sendOrder(); };
    f.idle = [m] { return !m->isBusy() && (!m->order() || !m->order()->busy()); };
    f.said = [m] { return m->order() && !m->order()->errorText().isEmpty() ? m->order()->errorText() : m->toastText(); };
    f.held = [&e, marker, branch](int v) {
        return count(e.get(QStringLiteral("api/counts/tasks?status=open")),
                     [&](const J &t) { return t["note"].str() == marker && t["warehouseId"].str() == branch(v); });
    };
    f.fresh = open;
    f.keeps = [form, branch] { return form() && form()->branches.contains(branch(1)); };
    // Turned back on after countOrderForm() switched it off: the branch is in the cut reply, and
    // here the branch is exactly what differs.
    f.cutTells = true;
    return f;
}

// The cheque's customers: one left out of the spread, which the cheque shows only as the
// server's count.
Form chequeExcludedForm(Env &e)
{
    Form f = chequeForm(e);
    auto m = PageModel::make<ChequeModel>(e.shell(), QStringLiteral("a9e1b2c3-0000-4000-8000-000000000001"));
    settled(m);
    const auto ready = [m] { return m->hasPreview() && !m->proposalPending() && !m->isBusy(); };
    m->setChequeNo(QStringLiteral("CH-EXCL"));
    m->setAmount(QStringLiteral("9000"));
    prepare(ready);
    // The first customer in the proposed spread is the one version 1 leaves out. It is read after
    // the wait, since there are no lines before the preview.
    const J line = m->lines().value(0);
    f.fill = [m, line, ready](int v) {
        // Sets the whole set each time, so version 0 clears what version 1 left out. The spread is
        // worked out again afterwards, hence the wait inside the fill.
        m->setExcluded(v == 0 ? QSet<QString>{} : QSet<QString>{line["customerAccountId"].str()});
        prepare(ready);
    };
    f.press = [m] { m->save(); };
    f.idle = [m] { return !m->isBusy(); };
    f.said = [m] { return m->hasError() ? m->errorText() : m->savedTitle(); };
    // The page's new cheque is empty, and the fill changes only the left-out customers, so the
    // number and the amount have to be typed again here.
    f.fresh = [m] {
        m->another();
        m->setChequeNo(QStringLiteral("CH-EXCL"));
        m->setAmount(QStringLiteral("9000"));
    };
    // Both versions have the same cheque number, so the page's text cannot name one and not the
    // other. The two flags below follow from the same fact.
    f.named = {};
    f.tells = false;
    f.cutTells = false;
    return f;
}

// The journal entry's line amounts, a list of objects the entry shows with more keys.
Form journalAmountForm(Env &e)
{
    Form f = journalForm(e);
    auto m = PageModel::make<JournalModel>(e.shell());
    settled(m);
    m->startAdd();
    const QString marker = QStringLiteral("قيد-مبلغ");
    const auto amount = [](int v) { return v == 0 ? QStringLiteral("250") : QStringLiteral("700"); };
    f.fill = [m, marker, amount](int v) {
        // First puts in the accounts and the usual 500, then overwrites both sides with the
        // version's amount. The debit and the credit change together, so the entry stays balanced:
        // 250 and 250, or 700 and 700.
        journalLines(m);
        const auto id = [m](int i) { return m->draft()[i].id.toString(QUuid::WithoutBraces); };
        m->setLineDebit(id(0), amount(v));
        m->setLineCredit(id(1), amount(v));
        m->setNewDescription(marker);
    };
    f.press = [m] { m->saveEntry(); };
    f.idle = [m] { return !m->isBusy() && !m->posting(); };
    f.said = [m] { return m->hasError() ? m->errorText() : m->toast().value_or(QString()); };
    f.held = [&e, m, marker, amount](int v) {
        // The description is the same for both, so the entry's total separates them. The amounts
        // are typed as text and compared as numbers.
        return count(e.get(JournalModel::path(m->month(), QString(), 1))["entries"],
                     [&](const J &x) { return x["description"].str() == marker && x["total"].num() == amount(v).toDouble(); });
    };
    f.fresh = [m] { m->startAdd(); };
    f.keeps = [m, marker] { return m->adding() && m->newDescription() == marker; };
    return f;
}

// The new supplier's opening balance, which the supplier shows as the balance the server counts.
Form supplierOpeningForm(Env &e)
{
    Form f = supplierDialogForm(e);
    auto saved = std::make_shared<QString>();
    auto d = SupplierFormModel::make(e.h.app->api, std::nullopt, QString(), false, [saved](const J &r) {
        *saved = (Write::named(r["supplier"]) ? r["supplier"] : r)["name"].str();
    }, [] {});
    const QString marker = QStringLiteral("مورد-رصيد");
    d->setName(marker);
    const auto opening = [](int v) { return v == 0 ? QStringLiteral("0") : QStringLiteral("1500"); };
    // Only the opening balance changes; the name was typed once while building.
    f.fill = [d, opening](int v) { d->opening = opening(v); };
    f.press = [d] { d->save(); };
    f.idle = [d] { return !d->busy(); };
    f.said = [d, saved] { return !d->errorText().isEmpty() ? d->errorText() : *saved; };
    f.held = [&e, marker, opening](int v) {
        return count(e.get(QStringLiteral("api/suppliers?q=") + API::q(marker)),
                     [&](const J &x) { return x["name"].str() == marker && x["balance"].num() == opening(v).toDouble(); });
    };
    // Both versions have one name, so the name in the page's text proves nothing about the
    // version. The cut supplier has no balance either, which is why the last flag is turned off.
    f.named = {};
    f.keeps = [d, opening] { return d->opening == opening(1); };
    f.cutTells = false;
    return f;
}

using MakeForm = Form (*)(Env &);
// The first rows of `forms` are the creates, one each; the rest correct them in other members.
constexpr int creates = 16;
// The order matters in two places: the number of creates above must match the rows before the
// corrected ones, and the test of another's record takes the first two rows by their index, the
// agreement and the voucher. New rows therefore go to the end of their own part.
const QList<std::pair<const char *, MakeForm>> forms{
    {"agreement", agreementForm},
    {"voucher", voucherForm},
    {"supplier payment", supplierPaymentForm},
    {"customer payment", customerPaymentForm},
    {"journal entry", journalForm},
    {"assignment", assignmentForm},
    {"new customer", newCustomerForm},
    {"transfer", transferForm},
    {"after-sale request", afterSaleForm},
    {"supplier", supplierDialogForm},
    {"quick item", quickItemForm},
    {"case note", caseNoteForm},
    {"cheque", chequeForm},
    {"count order", countOrderForm},
    {"simulated print", printForm},
    {"document upload", documentForm},
    // The creates above once more, corrected in a member their record shows otherwise.
    {"voucher method", voucherMethodForm},
    {"payment source", paymentSourceForm},
    {"transfer units", transferUnitsForm},
    {"count branch", countBranchForm},
    {"cheque customer left out", chequeExcludedForm},
    {"journal amounts", journalAmountForm},
    {"supplier opening balance", supplierOpeningForm},
};

} // namespace

// Each test builds its own server and app, or a bare server and API, so no record or armed fault
// passes from one to the next. The prepared flag is shared by all of them and is set to true by
// hand before the builders run.
class TestWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drafts save only when the test presses: their own pause never ends inside a case.
    void initTestCase() { PTyping::scale = 100; }

    void madeOnceAndToldTruly_data();
    void madeOnceAndToldTruly();
    void closingWaitsForTheSave_data();
    void closingWaitsForTheSave();
    // Takes over the other test's rows, so both tests use the same two pages under the same column
    // name.
    void endedSessionNamesTheDraft_data() { closingWaitsForTheSave_data(); }
    void endedSessionNamesTheDraft();
    void returnTwiceSendsOnce();
    void aKeyBelongsToOneForm_data();
    void aKeyBelongsToOneForm();
    void recordShowsWhichTry();
    void anotherRecordIsNotTheForms_data();
    void anotherRecordIsNotTheForms();
    void unknownEntryShowsInTheJournal();
    void serverWordsThenMayBeStored_data();
    void serverWordsThenMayBeStored();
    void keyLivesUntilADefiniteAnswer();
    void readBackAskedOnceMore();
    void unseenStateProvesNothing();
    void refusalOfAnUnseenWriteStands();
};

void TestWrites::madeOnceAndToldTruly_data()
{
    // The columns are filled by position, so the order here must be the one in which the rows
    // below stream their values: index, fault, stored.
    QTest::addColumn<int>("write");
    QTest::addColumn<fake::Fault>("fault");
    QTest::addColumn<bool>("stored");
    const QList<std::pair<const char *, fake::Fault>> faults{
        {"no reply", fake::Fault::Hang}, {"cut", fake::Fault::Cut},
        {"not JSON", fake::Fault::NotJson}, {"closed", fake::Fault::Closed}};
    for (int w = 0; w < writes.size(); ++w)
        for (const auto &[name, fault] : faults)
            for (const bool stored : {true, false})
                QTest::addRow("%s, %s, %s", writes[w].first, name, stored ? "stored" : "not stored") << w << fault << stored;
}

void TestWrites::madeOnceAndToldTruly()
{
    QFETCH(int, write);
    QFETCH(fake::Fault, fault);
    QFETCH(bool, stored);
    Env e;
    QVERIFY(e.start());
    // Reset before the build, as a failure in an earlier row would otherwise stay in the flag and
    // fail this one too.
    prepared = true;
    Case c = writes[write].second(e);
    QVERIFY(prepared);
    // Read after the setup and before the fault is armed, so writes made while preparing are
    // included and the read itself cannot be hit.
    const int before = c.held();
    // Arms one fault for the next request on this method and path. The last argument says whether
    // the server stores the write before the reply is lost; later requests are answered normally.
    e.fake().failNext(c.method, c.path, fault, stored);
    c.press();
    // Idle alone would be true before the request has even gone out, so the log must show it as
    // well. The eight seconds leave room for the page's time limit, its read-back and that one's
    // repeat.
    QVERIFY(QTest::qWaitFor([&] { return e.fake().count(c.method, c.path) >= 1 && c.idle(); }, 8000));
    // Lets work that starts just after the page becomes idle show itself, such as a second request
    // or a reload. The check that follows fails if the page is busy again.
    QTest::qWait(50);
    QVERIFY(c.idle());
    QVERIFY2(c.held() == before + (stored ? 1 : 0),
             qPrintable(QStringLiteral("%1 held, %2 before: ").arg(c.held()).arg(before) + c.said()));
    // Only a write the server holds may be told as made; otherwise the page says what it knows.
    if (c.done()) {
        // Success after a lost reply is right only if the server stored the write and the page
        // found it out by reading back. With nothing stored, this branch is a false report.
        QVERIFY2(stored, qPrintable(c.said()));
    } else {
        QVERIFY2(!c.said().isEmpty(), "the failure is told");
        // A write stored but beyond the read-back's sight is told as unknown, never as refused.
        const bool unknown = stored && !c.unseen.isEmpty();
        if (unknown)
            QCOMPARE(c.said(), c.unseen);
        // The transport never sends the write again on its own.
        QCOMPARE(e.fake().count(c.method, c.path), 1);
        // The user's next press: the server ends with the write once, and the page says so, or,
        // for a write that cannot be made twice, tells the server's refusal.
        c.press();
        QVERIFY(QTest::qWaitFor([&] { return c.idle() && (c.done() || !c.said().isEmpty()); }, 8000));
        QTest::qWait(50);
        // After an unknown outcome the second press may be refused, because the state was already
        // changed. The page must then tell something other than the unknown text, since this time
        // the server did answer. In the remaining cases the second press has to end in success.
        if (unknown && !c.done())
            QVERIFY2(c.said() != c.unseen, qPrintable(c.said()));
        else
            QVERIFY2(c.done(), qPrintable(c.said()));
    }
    // Holds on each way through: stored at first and found, stored and pressed again, or not
    // stored and made by the second press. With 3 records before, the answer is 4 in all of them.
    QCOMPARE(c.held(), before + 1);
}

void TestWrites::closingWaitsForTheSave_data()
{
    QTest::addColumn<int>("page");
    for (int i = 0; i < selfSaving.size(); ++i)
        QTest::addRow("%s", selfSaving[i].first) << i;
}

// The window is closed right after an edit: the close waits for the save; when the save fails,
// the leave prompt asks, and its keep saves and closes.
void TestWrites::closingWaitsForTheSave()
{
    QFETCH(int, page);
    // The two turns use a new server and app each, so the failure armed for the second has no
    // effect on the first.
    for (const bool fails : {false, true}) {
        Env e;
        QVERIFY(e.start());
        prepared = true;
    SelfSaving s = selfSaving[page].second(e);
    QVERIFY(prepared);
        // Proves that the edit is really unsaved at this point. If the draft had already been
        // saved, the window could close at once and the rest would test nothing.
        QVERIFY(!s.guard->unsavedNote().isEmpty());
        AppModel *app = e.h.app.get();
        // Connected before the first question about closing, so the signal cannot be missed.
        QSignalSpy ready(app, &AppModel::closeReady);
        if (fails)
            e.fake().failNext(s.method, s.path, fake::Fault::Closed, false);
        // Asking is also what starts the save: the answer is no for now, and closeReady follows
        // when the window may go. A second question after that signal is answered with yes.
        QVERIFY(!app->mayClose());
        if (!fails) {
            QVERIFY(app->closing());
            QVERIFY(ready.wait(5000));
            QVERIFY(s.saved());
            QVERIFY(app->mayClose());
            continue;
        }
        // The failed save must lead to the prompt and not to the signal; the spy is still empty
        // then and the server does not have the edit.
        QVERIFY(QTest::qWaitFor([&] { return e.shell()->leavePrompt() != nullptr; }, 8000));
        QCOMPARE(ready.size(), 0);
        QVERIFY(!s.saved());
        // The fault was armed for one request only, so the save started by the prompt's keep
        // reaches the server, and the closing goes on from there without another question.
        e.shell()->leavePrompt()->keep();
        QVERIFY(ready.wait(5000));
        QVERIFY(s.saved());
    }
}

// The session ends while the edit is not on the server: the sign-in page names the draft.
void TestWrites::endedSessionNamesTheDraft()
{
    QFETCH(int, page);
    Env e;
    QVERIFY(e.start());
    prepared = true;
    SelfSaving s = selfSaving[page].second(e);
    QVERIFY(prepared);
    // Refusing the renewal and then expiring the access tokens ends the session at the next
    // request. With only the second of the two, the app would renew its token and go on.
    e.fake().on("POST", "api/auth/refresh", fake::Reply::json(J(J::Object{{"message", J("مرفوض")}}), 401));
    e.server.expireAccessTokens();
    // Starts the save that runs into the expired session. The returned task is held in a local
    // until the end of the test, and its result is not awaited, because the sign-in page is what
    // the test looks for.
    auto keeping = s.guard->keep();
    Q_UNUSED(keeping);
    AppModel *app = e.h.app.get();
    QVERIFY(QTest::qWaitFor([&] { return app->login() != nullptr; }, 5000));
    // The whole text is compared: the usual sentence about the ended session, a line break and the
    // sentence naming the draft.
    QCOMPARE(app->login()->errorText(), AppModel::sessionExpiredText() + QLatin1Char('\n') + s.note);
}

// Return pressed twice in the supplier file's payment amount sends one voucher.
void TestWrites::returnTwiceSendsOnce()
{
    Env e;
    QVERIFY(e.start());
    auto m = PageModel::make<SupplierPageModel>(e.shell(), supplier1, std::weak_ptr<PurchasesModel>());
    settled(m);
    m->setPayBox(box1);
    m->setPayAmount(QStringLiteral("777"));
    e.fake().clearLog();
    // Both calls come before the event loop runs again, so the second one finds the first still
    // under way. The count of requests afterwards shows whether it was ignored.
    m->pay();
    m->pay();
    QVERIFY(QTest::qWaitFor([&] { return !m->isBusy() && m->toast().has_value(); }, 5000));
    QCOMPARE(e.fake().count("POST", "api/finance/vouchers"), 1);
}


void TestWrites::aKeyBelongsToOneForm_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("then");
    QTest::addColumn<bool>("cut");
    for (int i = 0; i < forms.size(); ++i) {
        // Three replies hold only what their page reads: a case's file, a print's empty one and a
        // customer's documents.
        const bool cuts = qstrcmp(forms[i].first, "case note") != 0 && qstrcmp(forms[i].first, "simulated print") != 0
                          && qstrcmp(forms[i].first, "document upload") != 0;
        // A new form is tried once for each of the 16 creates; the two kinds of correction are
        // tried for all 23 forms with the sample's reply, and again with the cut reply for the 20
        // forms that have a cut. That makes 16 + 46 + 40 = 102 rows.
        for (const bool cut : {false, true}) {
            if (cut && !cuts)
                continue;
            const char *reply = cut ? "its members" : "the sample's reply";
            // A new form is the same for every way a correction shows: once per create.
            if (!cut && i < creates)
                QTest::addRow("%s, stored then lost, a new form", forms[i].first) << i << 0 << cut;
            QTest::addRow("%s, stored then lost, corrected, %s", forms[i].first, reply) << i << 1 << cut;
            QTest::addRow("%s, never reached, corrected, %s", forms[i].first, reply) << i << 2 << cut;
        }
    }
}

// A key belongs to one form. The first version's reply is lost (after the server stored it, or
// before it reached it); then either a new form sends another record, which the server makes as
// its own, or the same form sends a correction under the kept key. The page tells what the server
// holds, by the reply the sample gives and by one holding only what the page reads of it: the
// first version when it was stored, the correction when it was not, and where nothing the page
// reads tells which, the record it holds and that it cannot tell; never a guess.
void TestWrites::aKeyBelongsToOneForm()
{
    QFETCH(int, form);
    QFETCH(int, then);
    QFETCH(bool, cut);
    // The values must stay in this order: the rows carry them as plain 0, 1 and 2.
    enum { NewForm, Corrected, NeverReached };
    Env e;
    QVERIFY(e.start());
    prepared = true;
    Form f = forms[form].second(e);
    QVERIFY(prepared);
    // Set after the form is built and before the first send, so the reply to the first version,
    // whether lost or repeated later, is cut in the same way as the others.
    if (cut)
        e.server.spoil(f.path, f.cut);
    // These two are only the beginnings of the page's notes: one says that the correction was not
    // sent, the other that it could not be found out. Beginnings are enough because the rest
    // depends on the record's noun.
    const QString notSent = QStringLiteral("لم يُرسل التعديل");
    const QString cannotTell = QStringLiteral("لم يُعرف أ");
    f.fill(0);
    // Both versions are counted beforehand, since a correction has to be judged by both numbers:
    // which record came to be, and which did not.
    const int before[2] = {f.held(0), f.held(1)};
    const int madeBefore = e.fake().made(f.method, f.path);
    e.fake().failNext(f.method, f.path, fake::Fault::Closed, then != NeverReached);
    f.press();
    QVERIFY(QTest::qWaitFor([&] { return e.fake().count(f.method, f.path) >= 1 && f.idle(); }, 8000));
    QVERIFY2(!f.said().isEmpty(), "the unknown outcome is told");
    if (then == NewForm) {
        if (f.fresh) {
            f.fresh();
            // The new form warns that the last one may be on the server.
            QVERIFY2(f.said().contains(Write::earlierUnknownText(f.noun)), qPrintable(f.said()));
        } else {
            // For a form without a fresh operation, a second page is built in the same app and on
            // the same server, so the first version's record is still there. No warning is
            // expected, because this page knows nothing of the earlier send.
            f = forms[form].second(e);
            QVERIFY(prepared);
        }
    }
    f.fill(1);
    // Taken after the new form is made, so the wait below is for this press and not for one of the
    // earlier requests.
    const int sends = e.fake().count(f.method, f.path);
    f.press();
    QVERIFY(QTest::qWaitFor([&] { return e.fake().count(f.method, f.path) > sends && f.idle(); }, 8000));
    QTest::qWait(50);
    QVERIFY(f.idle());
    const QString said = f.said();
    // The two records as 0 or 1. A new form leaves both (1, 1), a correction of a stored first
    // version leaves only that one (1, 0), and a correction of one that did not arrive leaves only
    // itself (0, 1).
    const int stored[2] = {then == NeverReached ? 0 : 1, then == Corrected ? 0 : 1};
    if (f.held(0) < 0) {
        // Without a list to look in, only the sum can be checked: two records for a new form, one
        // for either correction.
        QCOMPARE(e.fake().made(f.method, f.path) - madeBefore, stored[0] + stored[1]);
    } else {
        QVERIFY2(f.held(0) - before[0] == stored[0] && f.held(1) - before[1] == stored[1],
                 qPrintable(QStringLiteral("held %1, %2: ").arg(f.held(0) - before[0]).arg(f.held(1) - before[1]) + said));
    }
    QVERIFY2(!said.contains(Write::mayBeStoredText(f.noun)) && !said.contains(Write::unknownText(f.noun)), qPrintable(said));
    // A new form has a key of its own, so its reply is certainly about it. For a correction under
    // the kept key it depends on whether the members in the reply show the difference.
    const bool tells = then == NewForm || (cut ? f.cutTells : f.tells);
    const int told = then == Corrected ? 0 : 1; // the record the server holds from the last send
    // Also holds when the first version did not arrive and the correction was stored: the page
    // cannot know that, so it must not claim either outcome.
    if (!tells) {
        // The record is named, and so is that nothing read tells which version it holds; the
        // next send makes another record.
        QVERIFY2(said.contains(cannotTell) && said.contains(Write::anotherText()) && !said.contains(notSent), qPrintable(said));
        if (f.pointed)
            QVERIFY2(f.pointed(), qPrintable(said));
    } else if (then == Corrected) {
        // Saved as first sent; the correction was not, and a new send makes another record.
        QVERIFY2(said.contains(notSent) && said.contains(Write::anotherText()), qPrintable(said));
        // The text the user corrected must not be lost, as they may want to send it as another
        // record.
        if (f.keeps)
            QVERIFY2(f.keeps(), qPrintable(said));
    } else {
        // Here the last send is what the server holds, so neither note may appear.
        QVERIFY2(!said.contains(notSent) && !said.contains(cannotTell), qPrintable(said));
    }
    // A note of the page's after a text of the server's is a sentence of its own.
    for (const QString &note : {Write::firstSentNote(f.noun), Write::unsureNote(f.noun)}) {
        // The note is found by its first 12 characters, which stay the same whatever follows in
        // the sentence. A note at the very start of the text has nothing before it to check.
        const qsizetype at = said.indexOf(note.left(12));
        if (at > 0 && said.at(at - 1) != QChar(0x0648)) { // not joined by "و" inside one sentence
            qsizetype k = at - 1;
            // Goes back over blanks and invisible format characters, such as the direction marks
            // put around mixed text, to the last visible character. That one has to end a
            // sentence.
            while (k > 0 && (said.at(k).isSpace() || said.at(k).category() == QChar::Other_Format))
                --k;
            QVERIFY2(QStringLiteral(".!؟").contains(said.at(k)), qPrintable(said));
        }
    }
    if (f.named && tells) {
        // The name of the stored version has to appear and the other must not. For a correction
        // after a stored first version, the page names the first: the voucher of 777 and not the
        // one of 778.
        QVERIFY2(said.contains(f.named(told)), qPrintable(said));
        QVERIFY2(!said.contains(f.named(1 - told)), qPrintable(said));
    }
}

void TestWrites::serverWordsThenMayBeStored_data()
{
    // Each of the 23 forms is tried with the three texts, 69 rows in all. The long ones differ on
    // purpose: one has no line break at all, the other is 20,000 characters in very short lines,
    // so a limit on letters alone or on lines alone would not do for both.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("words");
    // A sentence; words past what a screen lays out of one text, which would push the note out;
    // five thousand short lines, which would fill the window.
    const QList<std::pair<const char *, QString>> said{
        {"a sentence", QStringLiteral("تعذّر الحفظ على الخادم")},
        {"2,500 letters", QString(2500, QChar(0x0645))},
        {"5,000 lines", QStringLiteral("خطأ\n").repeated(5000)},
    };
    for (int i = 0; i < forms.size(); ++i)
        for (const auto &[what, words] : said)
            QTest::addRow("%s, %s", forms[i].first, what) << i << words;
}

// A 5xx with the server's own words: they are shown, a few lines of them at most, then that the
// record may be on the server and the next send checks it.
void TestWrites::serverWordsThenMayBeStored()
{
    QFETCH(int, form);
    QFETCH(QString, words);
    Env e;
    QVERIFY(e.start());
    prepared = true;
    Form f = forms[form].second(e);
    QVERIFY(prepared);
    f.fill(0);
    // Sets a fixed answer for the route instead of arming a fault: the reply arrives whole, with a
    // 500 and a message. Nothing is stored, but a server error does not prove that to the page.
    e.fake().on(f.method, f.path, fake::Reply::json(J(J::Object{{"message", J(words)}}), 500));
    f.press();
    QVERIFY(QTest::qWaitFor([&] { return e.fake().count(f.method, f.path) >= 1 && f.idle(); }, 8000));
    const QString said = f.said();
    const QString note = Write::mayBeStoredText(f.noun);
    // Separates the one real sentence from the two oversized ones. The sentence has no stop at its
    // end, so the page adds one before its own note, and the text is compared as a whole.
    if (words.size() < 100) {
        QCOMPARE(said, words + QStringLiteral(". ") + note);
        return;
    }
    // For the long texts the exact cut is left open. Fixed are the beginning in the server's
    // words, the page's note complete at the end, at most 400 characters and at most two line
    // breaks, which means three lines.
    QVERIFY2(said.endsWith(QLatin1Char(' ') + note), qPrintable(said.right(200)));
    QVERIFY2(said.startsWith(words.left(3)), qPrintable(said.left(40)));
    QVERIFY2(said.size() <= 400 && said.count(u'\n') <= 2,
             qPrintable(QStringLiteral("%1 letters, %2 lines").arg(said.size()).arg(said.count(u'\n') + 1)));
}

// One key while the outcome is unknown (a 2xx without the record included); the record or a
// refusal ends it, and another route never shares it.
void TestWrites::keyLivesUntilADefiniteAnswer()
{
    // A bare server without the sample's data is enough here, because the key's rules lie in
    // WriteOnce and need no page.
    fake::FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    api->timeouts.json = 300;
    // The four replies are given in turn: no content, a record, a refusal, another record. The two
    // faults armed separately are on top of them, which gives the six requests counted at the end.
    server.on("POST", "api/things", QList<fake::Reply>{
        fake::Reply::empty(204), fake::Reply::json(J(J::Object{{"id", J("t1")}})),
        fake::Reply::json(J(J::Object{{"message", J("مرفوض")}}), 422), fake::Reply::json(J(J::Object{{"id", J("t2")}}))});
    WriteOnce write({QStringLiteral("السند"), false});
    const auto create = [&] { return fake::await(write.create(api, QStringLiteral("api/things"), Body::object())); };

    server.failNext("POST", "api/things", fake::Fault::Closed, false);
    auto out = create();
    // The connection was closed before anything was stored, but the client cannot know that. It
    // answers "unknown" and stays unsure, and this is what keeps the key for the next send.
    QCOMPARE(out.error->code, QStringLiteral("unknown"));
    QCOMPARE(out.error->message, Write::unknownText({QStringLiteral("السند"), false}));
    QVERIFY(write.unsure());
    out = create();                                       // 204: no record named
    QCOMPARE(out.error->message, QStringLiteral("لم يُحفظ: استجابة غير متوقعة من الخادم."));
    QVERIFY(write.unsure());
    out = create();
    // The third send under one key brings the record at last. repeated() tells that it took more
    // than one try, and the key is spent: what follows is a new record.
    QCOMPARE((*out.value).id(), QStringLiteral("t1"));
    QVERIFY(write.repeated());
    QVERIFY(!write.unsure());
    out = create();                                       // a new record: a new key, refused
    QCOMPARE(out.error->code, QStringLiteral("error"));
    // A refusal is a definite answer, just as a record is. The next send therefore starts with a
    // new key and does not count as a repetition.
    QVERIFY(!write.unsure());
    out = create();
    QVERIFY(!write.repeated());
    // Asked about another record after an unknown outcome: a new key.
    server.failNext("POST", "api/things", fake::Fault::Closed, false);
    write.about(QStringLiteral("c1"));
    QCOMPARE(create().error->code, QStringLiteral("unknown"));
    // Turning to another record drops the uncertainty along with the key, as the unknown outcome
    // was about the first one.
    write.about(QStringLiteral("c2"));
    QVERIFY(!write.unsure());
    const auto sent = server.requests("POST", "api/things");
    QCOMPARE(sent.size(), 6);
    // The first three sends share a key: closed, no content, record. The fourth has a new one
    // because the third was answered, and the fifth again because the fourth was refused.
    QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QCOMPARE(sent[2].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QVERIFY(sent[3].header("Idempotency-Key") != sent[0].header("Idempotency-Key"));
    QVERIFY(sent[4].header("Idempotency-Key") != sent[3].header("Idempotency-Key"));
    QCOMPARE(Write::unknownText({QStringLiteral("الفاتورة"), true}),
             QStringLiteral("انقطع الاتصال قبل وصول رد الخادم، وقد تكون الفاتورة محفوظة عليه. سيُتحقق منها قبل المحاولة التالية."));
}

// A change whose reply is lost is read back; a read-back lost on the way is asked once more, and
// only two lost in a row leave the outcome unknown.
void TestWrites::readBackAskedOnceMore()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    server.on("POST", "api/things/t1/close", fake::Reply::json(J(J::Object{{"id", J("t1")}, {"status", J("Closed")}})));
    server.on("GET", "api/things/t1", fake::Reply::json(J(J::Object{{"id", J("t1")}, {"status", J("Closed")}})));
    const Write::Noun noun{QStringLiteral("الطلب"), false};
    // The change consists of the request and a question by which its outcome can be read back:
    // whether the record's status is now Closed. The question is asked only when the request's own
    // reply does not settle it.
    const auto close = [&] {
        return fake::await(Write::change([&] { return api->post(QStringLiteral("api/things/t1/close")); },
                                         Write::statusIs(api, QStringLiteral("api/things/t1"), QStringLiteral("Closed")), noun));
    };

    // The reply to the change is lost and so is the first read-back. The second read-back arrives
    // and shows the status, so the change counts as done without an error; the two GET requests
    // prove the repeat.
    server.failNext("POST", "api/things/t1/close", fake::Fault::Closed);
    server.failNext("GET", "api/things/t1", fake::Fault::Cut);
    auto out = close();
    QVERIFY2(!out.error, qPrintable(out.error ? out.error->message : QString()));
    QCOMPARE(server.count("GET", "api/things/t1"), 2);

    server.clearLog();
    server.failNext("POST", "api/things/t1/close", fake::Fault::Closed);
    // Two broken replies in a row use up both read-backs. The count stays at two, which shows that
    // there is no third attempt.
    const fake::Reply broken = fake::Reply::json(J(J::Object{{"id", J("t1")}, {"status", J("Closed")}})).cutShort();
    server.on("GET", "api/things/t1", QList<fake::Reply>{broken, broken});
    out = close();
    QVERIFY(out.error);
    QCOMPARE(out.error->message, Write::unknownText(noun));
    QCOMPARE(server.count("GET", "api/things/t1"), 2);
}

// A read-back that cannot show the asked state proves nothing: a reply of the server's stands,
// a reply that never came leaves the change unknown; one that shows the state missing lets the
// transfer's own failure stand, and one that shows it held makes the change done.
void TestWrites::unseenStateProvesNothing()
{
    fake::FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    api->timeouts.json = 300;
    server.on("GET", "api/things/t1", fake::Reply::json(J(J::Object{{"id", J("t1")}})));
    const Write::Noun noun{QStringLiteral("القرار"), false};
    const QString refused = QStringLiteral("لم يعد هذا الطلب بانتظار الاعتماد.");
    const QString failed = QStringLiteral("تعذّر الحفظ على الخادم.");
    const fake::Reply done = fake::Reply::json(J(J::Object{{"id", J("t1")}}));
    // One row is the reply to the change, whether that reply is lost, what the read-back claims to
    // have seen and what the user is told in the end.
    struct Row
    {
        fake::Reply reply;
        bool lost;
        Write::Seen seen;
        QString told; // empty: the change is done
    };
    // Read in order: a refusal and a server error stand when the state cannot be seen; a lost
    // reply is unknown when it cannot be seen and a plain connection failure when the state is
    // missing; and a refusal is overruled when the state is already there.
    const QList<Row> rows{
        {fake::Reply::json(J(J::Object{{"message", J(refused)}}), 409), false, Write::Seen::Unseen, refused},
        {fake::Reply::json(J(J::Object{{"message", J(failed)}}), 500), false, Write::Seen::Unseen, failed},
        {done, true, Write::Seen::Unseen, Write::unknownText(noun)},
        {done, true, Write::Seen::Lacking, APIError::offline().message},
        {fake::Reply::json(J(J::Object{{"message", J(refused)}}), 409), false, Write::Seen::Held, QString()},
    };
    for (const Row &row : rows) {
        server.on("POST", "api/things/t1/reject", row.reply);
        if (row.lost)
            server.failNext("POST", "api/things/t1/reject", fake::Fault::Closed);
        const Write::Seen seen = row.seen;
        auto out = fake::await(Write::change(
            [&] { return api->post(QStringLiteral("api/things/t1/reject")); },
            [&api, seen]() -> QCoro::Task<Write::Seen> {
                // The read is really made, but its content does not matter: the answer is the one
                // given by the row. This separates the rule from any particular way of looking at
                // a record.
                auto reading = api->get(QStringLiteral("api/things/t1"));
                co_await reading;
                co_return seen;
            },
            noun));
        QCOMPARE(out.error ? out.error->message : QString(), row.told);
    }
}

// A refusal of what the record cannot show stands: the server's word, and the page as it was.
void TestWrites::refusalOfAnUnseenWriteStands()
{
    // Another approver approved the row first: this user's reject is refused, the row stays in
    // the card and no reload follows.
    {
        Env e;
        QVERIFY(e.start());
        auto m = PageModel::make<DashboardModel>(e.shell());
        settled(m);
        const J row = m->approvals().value(0);
        const QString path = QStringLiteral("api/approvals/") + row["kind"].str() + u'/' + row.id();
        QVERIFY(e.post(path + QStringLiteral("/approve")));
        // Counted after the other approval, so that the comparison at the end shows whether this
        // user's refused decision caused a reload.
        const int loads = e.fake().count("GET", "api/dashboard");
        m->decideAt(0, false);
        QVERIFY(QTest::qWaitFor([&] { return e.fake().count("POST", path + QStringLiteral("/reject")) == 1 && !m->isBusy(); }, 8000));
        QCOMPARE(m->errorText(), QStringLiteral("لم يعد هذا الطلب بانتظار الاعتماد."));
        // The row is still first in the card, although the server has already decided it. The page
        // must show the refusal without changing what the user was looking at.
        QCOMPARE(m->approvals().value(0).id(), row.id());
        QCOMPARE(e.fake().count("GET", "api/dashboard"), loads);
    }
    // A new recorder password refused, and a save of the form as the server holds it refused:
    // the server's message, every value and the typed password kept, no toast.
    for (const QString &typed : {QStringLiteral("new@5678"), QString()}) {
        Env e;
        QVERIFY(e.start());
        prepared = true;
        // After this the form and the server agree, so a save without a typed password changes
        // nothing. A read-back would find all values as sent, and that must not turn the refusal
        // into a success.
        camerasSavedAsShown(e);
        auto m = PageModel::make<ShopsSetupModel>(e.shell());
        prepare([m] { return !m->isBusy() && m->shop().has_value(); });
        m->setSelection(QStringLiteral("s:") + cameraShop);
        QVERIFY(prepared && (*m->shop())["dvrHasPassword"].boolean());
        const QString path = QStringLiteral("api/setup/shops/") + cameraShop + QStringLiteral("/cameras");
        const QString failed = QStringLiteral("تعذّر حفظ الإعدادات على الخادم.");
        e.fake().on("PUT", path, fake::Reply::json(J(J::Object{{"message", J(failed)}}), 500));
        const QString host = m->host;
        // The request count is compared with this value plus one, so the wait is for the refused
        // save itself.
        const int puts = e.fake().count("PUT", path);
        m->password = typed;
        m->saveCameras();
        QVERIFY(QTest::qWaitFor([&] { return e.fake().count("PUT", path) == puts + 1 && !m->isBusy() && !m->saving(); }, 8000));
        QCOMPARE(m->errorText(), failed);
        QVERIFY(!m->toast());
        QCOMPARE(m->password, typed);
        QCOMPARE(m->host, host);
        // The server must still hold the password it had, read from the route that shows it.
        QCOMPARE(e.get(QStringLiteral("api/videos/dvr?shopId=") + cameraShop)["password"].str(), QStringLiteral("demo@1234"));
    }
}

// The one rule by which a corrected retry's record tells which try it holds: only the members
// in which the tries differ are read, each in the shape the record shows it; a member kept as
// sent that matches neither try disowns the record; a label never does.
void TestWrites::recordShowsWhichTry()
{
    using Write::Holds;
    using Write::Shown;
    // Two short helpers to write records as literals: obj() makes an object from pairs and list()
    // an array.
    const auto obj = [](std::initializer_list<std::pair<QString, J>> members) {
        J::Object o;
        for (const auto &[k, v] : members)
            o.insert(k, v);
        return J(o);
    };
    const auto list = [](std::initializer_list<J> values) { return J(J::Array(values)); };
    // A label says that the member goes out as a code under one name and comes back as words under
    // another; the function turns a code into those words. count() does the same for a list that
    // comes back as its length.
    const Shown method = Shown::label(QStringLiteral("method"), QStringLiteral("methodLabel"),
                                      [](const J &code) { return VouchersFormModel::methodLabel(code.str()); });
    const Shown units = Shown::count(QStringLiteral("unitIds"), QStringLiteral("units"));
    Shown branch = Shown::label(QStringLiteral("warehouseId"), QStringLiteral("branch"), [](const J &id) {
        return id.str() == QLatin1String("w2") ? QStringLiteral("القبة") : QStringLiteral("باب الزوار");
    });
    const J note0 = obj({{"note", J("أول")}, {"title", J("ثابت")}});
    const J note1 = obj({{"note", J("ثان")}, {"title", J("ثابت")}});
    const J line0 = obj({{"lines", list({obj({{"accountCode", J("411")}, {"debit", J(250)}})})}});
    const J line1 = obj({{"lines", list({obj({{"accountCode", J("411")}, {"debit", J(700)}})})}});
    // The record's line has two more keys than the one sent. Only the keys that were sent may be
    // compared, or no shown line would match.
    const auto shownLine = [&](double debit) {
        return obj({{"lines", list({obj({{"accountCode", J("411")}, {"accountName", J("الصندوق")}, {"debit", J(debit)},
                                         {"credit", J(0)}})})}});
    };
    struct Row
    {
        const char *what;
        QList<Shown> shown;
        J first, sent, record;
        Holds holds;
    };
    // An echo that matches neither try means a foreign record, while a label or count that matches
    // neither only means unsure, because the server may word or count differently. In the row on
    // disagreeing members, the note points to the first try and the amount of 200 to the second,
    // so the answer is unsure.
    const QList<Row> rows{
        {"echoed, the correction", {Shown::echo("note"), Shown::echo("title")}, note0, note1, note1, Holds::Sent},
        {"echoed, the first try", {Shown::echo("note")}, note0, note1, note0, Holds::First},
        {"echoed, outer blanks aside", {Shown::echo("note")}, note0, note1, obj({{"note", J(" ثان ")}}), Holds::Sent},
        {"echoed, neither: another record", {Shown::echo("note")}, note0, note1, obj({{"note", J("غيره")}}), Holds::Other},
        {"left out", {Shown::echo("note")}, note0, note1, obj({{"id", J("r1")}}), Holds::Unsure},
        {"a member alike in both tries is not read", {Shown::echo("note"), Shown::echo("title")}, note0, note1,
         obj({{"note", J("ثان")}, {"title", J("غيره")}}), Holds::Sent},
        {"by label", {method}, obj({{"method", J("Cash")}}), obj({{"method", J("Transfer")}}),
         obj({{"methodLabel", J("تحويل")}}), Holds::Sent},
        {"by label, the first try", {method}, obj({{"method", J("Cash")}}), obj({{"method", J("Transfer")}}),
         obj({{"methodLabel", J("نقداً")}}), Holds::First},
        {"a label of neither never disowns", {method}, obj({{"method", J("Cash")}}), obj({{"method", J("Transfer")}}),
         obj({{"methodLabel", J("شيك")}}), Holds::Unsure},
        {"an id by its name", {branch}, obj({{"warehouseId", J("w1")}}), obj({{"warehouseId", J("w2")}}),
         obj({{"branch", J("القبة")}}), Holds::Sent},
        {"a list by its count", {units}, obj({{"unitIds", list({J("u1")})}}), obj({{"unitIds", list({J("u1"), J("u2")})}}),
         obj({{"units", J(1)}}), Holds::First},
        {"a count of neither never disowns", {units}, obj({{"unitIds", list({J("u1")})}}),
         obj({{"unitIds", list({J("u1"), J("u2")})}}), obj({{"units", J(5)}}), Holds::Unsure},
        {"objects by each key sent", {Shown::echo("lines")}, line0, line1, shownLine(700), Holds::Sent},
        {"objects by each key sent, the first try", {Shown::echo("lines")}, line0, line1, shownLine(250), Holds::First},
        {"members that disagree", {Shown::echo("note"), Shown::echo("amount")},
         obj({{"note", J("أول")}, {"amount", J(100)}}), obj({{"note", J("ثان")}, {"amount", J(200)}}),
         obj({{"note", J("أول")}, {"amount", J(200)}}), Holds::Unsure},
    };
    // The arguments are the record, then the later try, then the first one. The last two have the
    // same type, so exchanging them would compile and turn the answers round.
    for (const Row &row : rows)
        QVERIFY2(Write::holds(row.record, row.sent, row.first, row.shown) == row.holds, row.what);

    // Through a create: a retry whose record cannot tell ends the key and says so; one whose
    // record is another keeps it and fails as unknown.
    fake::FakeServer server;
    QVERIFY(server.listen());
    auto api = API::create(server.baseUrl());
    api->timeouts.json = 300;
    const Write::Noun noun{QStringLiteral("الطلب"), false};
    WriteOnce write(noun);
    // The note is kept as sent.
    WriteOnce::Lookup kept;
    // Says that the server gives the note back as it was sent. This is what allows the create
    // below to recognise a record with another note as not its own.
    kept.shown = {Shown::echo(QStringLiteral("note"))};
    const auto create = [&](const QString &note) {
        return fake::await(write.create(api, QStringLiteral("api/things"), Body{{"note", note}}, kept));
    };
    // This reply has an id but no note, so after the corrected retry nothing tells which note was
    // stored. The value is taken all the same, the key ends and unsureKept() reports the doubt.
    server.on("POST", "api/things", fake::Reply::json(J(J::Object{{"id", J("t1")}})));
    server.failNext("POST", "api/things", fake::Fault::Closed, false);
    QCOMPARE(create(QStringLiteral("أول")).error->code, QStringLiteral("unknown"));
    QVERIFY(create(QStringLiteral("ثان")).value);
    QVERIFY(write.unsureKept() && !write.unsure());
    // The note in this reply is neither of the two that were sent, so the record belongs to
    // something else. The create fails, and the key is kept for a further try with the same
    // result.
    server.on("POST", "api/things", fake::Reply::json(J(J::Object{{"id", J("t9")}, {"note", J("غيره")}})));
    server.failNext("POST", "api/things", fake::Fault::Closed, false);
    QCOMPARE(create(QStringLiteral("أول")).error->code, QStringLiteral("unknown"));
    auto other = create(QStringLiteral("ثان"));
    QVERIFY(other.error);
    QCOMPARE(other.error->message, Write::otherRecordText(noun));
    QVERIFY(write.unsure());
    QVERIFY(create(QStringLiteral("ثان")).error);
    const auto sent = server.requests("POST", "api/things");
    QCOMPARE(sent.size(), 5);
    // Five sends in two groups. The first two share a key that ended with the doubtful record; the
    // last three share the next one, because another's record does not end it.
    QVERIFY(sent[2].header("Idempotency-Key") != sent[1].header("Idempotency-Key"));
    QCOMPARE(sent[3].header("Idempotency-Key"), sent[2].header("Idempotency-Key"));
    QCOMPARE(sent[4].header("Idempotency-Key"), sent[2].header("Idempotency-Key"));
    // A page that does not say how its record keeps a member cannot tell another record from
    // its own: that is unsure, never a save of another's.
    kept.shown.clear();
    // With the same reply but no rule for the note, the record can no longer be recognised as
    // foreign. It is accepted with the doubt noted, where a moment ago it was refused.
    QVERIFY(create(QStringLiteral("ثان")).value);
    QVERIFY(write.unsureKept() && !write.unsure());
    // A note of the page's after the server's words: a stop between them.
    QCOMPARE(Write::then(QStringLiteral("يُخصم عند الاعتماد"), QStringLiteral("حُفظ.")), QStringLiteral("يُخصم عند الاعتماد. حُفظ."));
    // A text that already ends with a stop does not get a second one; both lines lead to the same
    // result.
    QCOMPARE(Write::then(QStringLiteral("يُخصم عند الاعتماد."), QStringLiteral("حُفظ.")), QStringLiteral("يُخصم عند الاعتماد. حُفظ."));
}

void TestWrites::anotherRecordIsNotTheForms_data()
{
    QTest::addColumn<int>("page");
    QTest::addRow("agreement") << 0;
    QTest::addRow("voucher") << 1;
}

// A corrected retry answered with another record of the server's: the page takes none, opens
// none, says the outcome is unknown and keeps the key; once the server answers with the form's
// own record, the page tells it.
void TestWrites::anotherRecordIsNotTheForms()
{
    QFETCH(int, page);
    Env e;
    QVERIFY(e.start());
    prepared = true;
    // Takes the agreement or the voucher by its position in the table of forms.
    Form f = forms[page == 0 ? 0 : 1].second(e);
    QVERIFY(prepared);
    J someone;
    if (page == 0) {
        // Someone else's record is simply the first the server lists. The agreements come as a
        // bare array and the vouchers under items, and the id must not be empty, or the checks
        // below would compare nothing.
        someone = e.get(QStringLiteral("api/agreements")).arr().value(0);
    } else {
        someone = e.get(QStringLiteral("api/finance/vouchers"))["items"].arr().value(0);
    }
    QVERIFY(!someone.id().isEmpty());
    // The server answers the form's key with another record (the reply its first try lost is
    // the one it repeats).
    e.server.spoil(f.path, [someone](const J &reply) {
        if (reply.kind() == J::Kind::Str) // an agreement's create answers its id alone
            return J(someone.id());
        // Only the reply to the create is exchanged. The lists on the same path pass unchanged,
        // being an array or having items, so the test's own counts still see the true state.
        return reply.kind() == J::Kind::Obj && !reply.has(QStringLiteral("items")) ? someone : reply;
    });
    f.fill(0);
    e.fake().failNext(f.method, f.path, fake::Fault::Closed, true);
    f.press();
    QVERIFY(QTest::qWaitFor([&] { return e.fake().count(f.method, f.path) == 1 && f.idle(); }, 8000));
    f.fill(1);
    // Two presses after the lost one, to show that the first foreign answer has not changed the
    // page: the second gets the same text. The loop's number is also the total of requests
    // expected by then.
    for (int press = 2; press <= 3; ++press) {
        f.press();
        QVERIFY(QTest::qWaitFor([&] { return e.fake().count(f.method, f.path) == press && f.idle(); }, 8000));
        QTest::qWait(50);
        QCOMPARE(f.said(), Write::otherRecordText(f.noun));
    }
    // Nothing of the other record was taken: no edit of it follows, and the key stays.
    QCOMPARE(e.fake().count("PUT", QStringLiteral("api/agreements/") + someone.id()), 0);
    // The log is read after all three sends. One key throughout means that the page still waits
    // for a definite answer about its own record.
    const auto sent = e.fake().requests(f.method, f.path);
    QCOMPARE(sent[1].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    QCOMPARE(sent[2].header("Idempotency-Key"), sent[0].header("Idempotency-Key"));
    // The first version was stored when its reply was lost and is the only record made. The
    // correction went out under the same key and so made none.
    QCOMPARE(f.held(0), 1);
    QCOMPARE(f.held(1), 0);
}

// An entry whose reply was lost is on the journal's list as the server holds it, so the new
// form's note that asks the user to look for it points to what the page shows.
void TestWrites::unknownEntryShowsInTheJournal()
{
    Env e;
    QVERIFY(e.start());
    auto m = PageModel::make<JournalModel>(e.shell());
    settled(m);
    m->startAdd();
    journalLines(m);
    const QString marker = QStringLiteral("قيد-ضائع");
    m->setNewDescription(marker);
    // The entry is stored and only its reply is lost, so it has to turn up in the list.
    e.fake().failNext("POST", "api/finance/journal", fake::Fault::Closed, true);
    m->saveEntry();
    QVERIFY(QTest::qWaitFor([&] { return e.fake().count("POST", "api/finance/journal") == 1 && !m->isBusy() && !m->posting(); }, 8000));
    QTest::qWait(50);
    QVERIFY(!m->isBusy());
    QCOMPARE(m->errorText(), Write::unknownText({QStringLiteral("القيد"), false}));
    // Looks at the page's own entries, not at the server. This shows that the page loaded its list
    // again after the lost reply, as the entry was not in it before, and that it is there exactly
    // once.
    QCOMPARE(count(J(m->entries()), [&](const J &x) { return x["description"].str() == marker; }), 1);
    // Starting another entry changes the text from the unknown outcome to the warning about the
    // earlier one, which sends the user to the list just checked.
    m->startAdd();
    QVERIFY(m->errorText().contains(Write::earlierUnknownText({QStringLiteral("القيد"), false})));
}

// Supplies main() with the application object and its event loop, which the waits and the network
// replies need. The generated file included below it carries the meta-object code of the test
// class, as the class is declared in a source file and not in a header.
QTEST_MAIN(TestWrites)
#include "tst_writes.moc"
