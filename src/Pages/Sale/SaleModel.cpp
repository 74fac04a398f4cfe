/*
 * Drives the sale editor: it loads the setup, then a stored draft or a given customer, and hands
 * the pieces to the cart, search, submission and statement-file objects it creates. Work started
 * from the screen goes through `run`, while delayed steps go through `restart` and `later`, with
 * one cancel slot per kind so that a newer step replaces an older one. State changes end in
 * `touch()`. A draft that fails to load sets `loadFailed_`, and `reload` then builds a second
 * editor and swaps it in only if its load succeeds. The code after `await` points checks that its
 * result still applies.
 */
#include "SaleModel.h"
#include "Bidi.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Clock.h"
#include "CustomerFileModel.h"
#include "DocKinds.h"
#include "Fmt.h"
#include "ImagePrep.h"
#include "ShellModel.h"
#include "SaleQml.h"
#include "SnapshotHooks.h"
#include "Write.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

const QString sep = QStringLiteral(" · ");

} // namespace

using SaleQml::fromQml;
using SaleQml::variant;

// A failure that may pass by itself: the server was not reached, or failed on its side. A
// refusal (4xx) is not tried again unchanged.
bool SaleModel::passing(const APIError &e)
{
    return e.status == 0 || e.status >= 500;
}

QString StatementFile::name() const
{
    return doc ? (*doc)["fileName"].str() : pendingName;
}

QString StatementFile::icon() const
{
    // Only the ending of the name decides, in either case: "Scan.PDF" gets the document icon, and
    // a name without that ending gets the eye.
    return name().toLower().endsWith(QLatin1String(".pdf")) ? QStringLiteral("file-text") : QStringLiteral("eye");
}

QString StatementFile::meta() const
{
    if (!doc)
        return DocKinds::size(pendingData ? pendingData->size() : 0) + QStringLiteral(" · يُرفع مع الحفظ التلقائي");
    // A date that cannot be parsed shows as a dash instead of dropping the row's text. The
    // uploader's name is added only when there is one, so no separator is left hanging.
    const auto at = Fmt::isoDate((*doc)["uploadedAt"].str());
    QString out = DocKinds::size((*doc)["size"].integer()) + sep
                  + (at ? Fmt::out(at->toLocalTime(), QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—"));
    const QString by = (*doc)["uploadedBy"].str();
    if (!by.isEmpty())
        out += sep + by;
    return out;
}

QVariantMap StatementFile::toVariant() const
{
    // This id, without braces, is what QML passes back to remove or open the file;
    // `QUuid::fromString` reads it in that form.
    return {{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("name"), name()},
            {QStringLiteral("icon"), icon()},
            {QStringLiteral("meta"), meta()},
            {QStringLiteral("pending"), pending()}};
}

// --- creation and start-up ---

SaleModel::SaleModel(ShellModel *shell, std::optional<QString> customerId, std::optional<QString> draftId)
    : customerId(std::move(customerId)), draftId(std::move(draftId)), reopened(this->draftId.has_value()),
      shell_(shell), files_(new SaleFiles(*this)), search_(new SaleSearch(*this)),
      cart_(new SaleCart(*this)), submission_(new SaleSubmission(*this))
{
    // The send and approve controls read the busy flag through `canSave`, the reload offer the
    // error through `reloadText`.
    connect(this, &PageModel::isBusyChanged, this, &SaleModel::changed);
    connect(this, &PageModel::errorChanged, this, &SaleModel::changed);
}

SaleModel::~SaleModel()
{
    // Nothing may stay suspended on a lock that no longer exists: each waiter ends with
    // Cancelled, touching nothing of this model.
    submission_->saveLock_.close();
    // The delayed tasks hold the page weakly: woken now, each finds it gone and ends.
    for (const Cancel *slot : {&customerTask_, &itemTask_, &previewTask_, &autoTask_, &retryTask_})
        slot->cancel();
}

void SaleModel::start()
{
    // The hook is shared by the whole program and set by the first editor to start. It takes the
    // page as an argument, so it does not depend on the editor that installed it.
    if (!SnapshotHooks::saleSetup)
        SnapshotHooks::saleSetup = [](std::shared_ptr<PageModel> page) { return prepareHook(std::move(page)); };
    run([this] { return startUp(); });
}

std::shared_ptr<SaleModel> SaleModel::self()
{
    // Gives null when no shared pointer owns the page any more, so callers test the result before
    // starting work with it.
    return std::static_pointer_cast<SaleModel>(weak_from_this().lock());
}

std::shared_ptr<API> SaleModel::api() const
{
    // Without a shell the page is on its way out; its work ends quietly.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

J SaleModel::user() const
{
    return shell_ ? shell_->user() : J();
}

bool SaleModel::can(const QString &permission) const
{
    // Every missing link, down to the signed-in user, means the permission is not held.
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(permission);
}

QCoro::Task<> SaleModel::startUp()
{
    // The exception is kept so that the page's flags can be set and announced first; it is thrown
    // again below for the caller.
    std::exception_ptr failure;
    try {
        auto client = api();
        J setup;
        auto getting = client->get(QStringLiteral("api/setup"));
        setup = co_await getting;
        // The setup goes to the cart before the draft is read, because `loadDraft` matches the
        // draft's shop against the cart's shops.
        cart_->takeSetup(setup);

        // A draft takes precedence over a given customer, since it names its own.
        if (draftId) {
            J draft;
            auto fetching = client->get(QStringLiteral("api/orders/") + API::seg(*draftId));
            draft = co_await fetching;
            auto filling = loadDraft(draft);
            co_await filling;
        } else if (customerId) {
            J record;
            auto fetching = client->get(QStringLiteral("api/customers/") + API::seg(*customerId));
            record = co_await fetching;
            setCustomer(record);
        }
        // The first item list goes through the item slot, so that a search the seller types
        // meanwhile supersedes it instead of being overwritten by its late reply.
        itemTask_.cancel();
        itemTask_ = Cancel::make();
        auto searching = searchItems(itemTask_);
        co_await searching;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A new order may go on and save itself; a stored draft that did not load in full must
        // never be saved over the one on the server, so it stays unsaveable and offers a reload.
        if (reopened)
            loadFailed_ = true;
        else
            loading_ = false;
        touch();
        std::rethrow_exception(failure);
    }
    // `loading_` turns off only after the whole load. The list of open sales comes later and
    // outside the `try`, so its failure does not mark the draft as not loaded.
    loading_ = false;
    auto listing = submission_->loadOpenSales();
    co_await listing;
}

QCoro::Task<> SaleModel::loadDraft(J draft)
{
    // The order's identity is set before the first wait, so the page already knows which order it
    // holds while the rest loads.
    submission_->orderId_ = draft.id();
    submission_->orderNo_ = draft["no"].str();
    touch();
    auto client = api();
    J record;
    auto fetching = client->get(QStringLiteral("api/customers/") + API::seg(draft["customerAccountId"].str()));
    record = co_await fetching;
    setCustomer(record);

    // A draft shop missing from the cart's list leaves the cart's current shop as it is.
    const QString draftShop = draft["shopId"].str();
    for (const J &s : cart_->shops()) {
        if (s.id() == draftShop) {
            cart_->setShop(draftShop);
            break;
        }
    }
    const QString plan = draft["plan"].str();
    if (plan == QLatin1String("Cash")) {
        cart_->setCash(true);
    } else {
        // "General" and "Agreement" are kept as they are; another value, an empty one included,
        // becomes "Ccp", the kind for which the statement card is shown.
        cart_->setCash(false);
        cart_->setKindValue(plan == QLatin1String("General") || plan == QLatin1String("Agreement") ? plan
                                                                                             : QStringLiteral("Ccp"));
    }
    if (!draft["agreementId"].str().isEmpty())
        cart_->setAgreement(draft["agreementId"].str());
    cart_->setReferral(draft["referral"].str());
    cart_->setIntermediaryFirst(draft["intermediaryFirstName"].str());
    cart_->setIntermediaryLast(draft["intermediaryLastName"].str());
    cart_->setIntermediaryRelation(draft["intermediaryRelation"].str());
    const double down = draft["downPayment"].num();
    // Relies on the plan set above: a cash order gets an empty field, and so does a down payment
    // of 0, rather than a written zero.
    cart_->setDownPayment(!cart_->cash() && down != 0 ? Fmt::plain(down) : QString());
    if (draft["months"].integer() > 0)
        cart_->setMonths(draft["months"].integer());

    // The draft stores only an item's id and name, while a cart line needs the full item as search
    // returns it. Each item is therefore looked up by name at the draft's shop and matched by id,
    // since one name may bring several results. The lookups run one after another, which keeps the
    // draft's line order.
    QList<SaleCartLine> lines;
    const J::Array draftLines = draft["lines"].arr();
    for (const J &line : draftLines) {
        const QString path = QStringLiteral("api/items?shopId=") + API::q(draftShop) + QStringLiteral("&q=")
                             + API::q(line["itemName"].str());
        J found;
        auto looking = client->get(path);
        found = co_await looking;
        const QString itemId = line["itemId"].str();
        for (const J &item : found.arr()) {
            if (item.id() == itemId) {
                // A stored quantity below 1 would be sent back as it is; the cart keeps 1 or more.
                lines.append(SaleCartLine{item, qMax<qint64>(1, line["quantity"].integer()), line["serial"].str()});
                break;
            }
        }
    }
    // The lines are set in one go after the last lookup; if a lookup throws, the cart's lines are
    // not touched. The preview is asked for only once they are in place.
    cart_->setLines(lines);
    files_->showStatement(draft);
    cart_->schedulePreview();
}

// --- delayed tasks ---

void SaleModel::restart(Cancel &slot, int ms, Step step)
{
    // Cancels the step waiting in this slot before making a new token, so repeated calls, such as
    // one per keystroke, leave only the last one to run after its delay.
    slot.cancel();
    slot = Cancel::make();
    later(std::static_pointer_cast<SaleModel>(weak_from_this().lock()), slot, ms, step);
}

QCoro::Task<> SaleModel::later(std::weak_ptr<SaleModel> page, Cancel cancel, int ms, Step step)
{
    try {
        auto waiting = pause(ms, cancel);
        co_await waiting;
        // The wait may end because of a cancel rather than the time running out, so the token is
        // checked before the step runs.
        if (cancel.isCancelled())
            co_return;
        // Locked only after the wait: a waiting step does not keep a closed page alive, but a
        // running one holds the page until it ends.
        const auto model = page.lock();
        if (!model)
            co_return;
        auto work = ((*model).*step)(cancel);
        co_await work;
    } catch (...) {
        // A detached task lets nothing escape.
    }
}

// --- customer ---

void SaleModel::pickCustomer(const QVariant &row)
{
    pickCustomer(fromQml(row));
}

void SaleModel::pickCustomer(const J &row)
{
    run([this, row] { return pickCustomerWork(row); });
}

// Fetches the full customer record for the chosen row. The search text and results are cleared
// only after it arrives, so a failed fetch leaves them on screen for another try.
QCoro::Task<> SaleModel::pickCustomerWork(J row)
{
    auto client = api();
    J record;
    auto fetching = client->get(QStringLiteral("api/customers/") + API::seg(row.id()));
    record = co_await fetching;
    setCustomer(record);
    search_->clearCustomerResults();
    search_->setCustomerQuery(QString());
}

void SaleModel::setCustomer(std::optional<J> value)
{
    // Compares ids, not records. Loading customer 7 again over customer 7 refreshes the record but
    // neither marks the order dirty nor repeats the last-sale lookup; going from none to 7, or
    // from 7 to 8, does both.
    const std::optional<QString> before = customer_ ? std::optional<QString>(customer_->id()) : std::nullopt;
    customer_ = std::move(value);
    const std::optional<QString> after = customer_ ? std::optional<QString>(customer_->id()) : std::nullopt;
    touch();
    if (before == after)
        return;
    submission_->markDirty();
    loadLastSale();
}

void SaleModel::loadLastSale()
{
    // Cleared before the new lookup, so the former customer's last sale is not shown under the new
    // one while the request runs.
    lastSale_.reset();
    touch();
    if (!customer_)
        return;
    lastSaleTask(std::static_pointer_cast<SaleModel>(weak_from_this().lock()), customer_->id());
}

QCoro::Task<> SaleModel::lastSaleTask(std::weak_ptr<SaleModel> page, QString customerId)
{
    // The lock is taken at once and held through the request, so the page stays alive until the
    // reply has been dealt with.
    const auto model = page.lock();
    if (!model)
        co_return;
    std::optional<J> found;
    try {
        auto client = model->api();
        J reply;
        auto fetching = client->get(QStringLiteral("api/orders/last-sale?customerId=") + API::q(customerId));
        reply = co_await fetching;
        // A reply without an invoice number counts as no earlier sale.
        if (!reply["invoiceNo"].str().isEmpty())
            found = reply;
    } catch (...) {
        // A failed lookup shows no warning and no message.
    }
    // The customer may have changed during the request: a reply for customer 7 that arrives after
    // 8 was chosen is dropped.
    if (!model->customer_ || model->customer_->id() != customerId)
        co_return;
    model->lastSale_ = found;
    model->touch();
}

QString SaleModel::lastSaleTitle() const
{
    if (!lastSale_)
        return {};
    return QStringLiteral("آخر عملية بيع بتاريخ ") + Fmt::date((*lastSale_)["date"]) + QStringLiteral(" (قبل ")
           + Fmt::count((*lastSale_)["daysAgo"].num()) + QStringLiteral(" يوماً)");
}

QString SaleModel::lastSaleMeta() const
{
    if (!lastSale_)
        return {};
    const J &s = *lastSale_;
    // Starts with the separator because it continues a line of text. Invoice 120 with no
    // description and 0 months gives the invoice part followed by the cash wording; 1 month or
    // more gives the months instead.
    QString out = sep + QStringLiteral("فاتورة ") + s["invoiceNo"].str();
    if (!s["description"].str().isEmpty())
        out += sep + s["description"].str();
    const qint64 m = s["months"].integer();
    out += m >= 1 ? sep + Fmt::months(m) : sep + QStringLiteral("نقداً");
    return out;
}

QString SaleModel::customerInitials() const
{
    return customer_ ? Fmt::initials((*customer_)["fullName"].str()) : QString();
}

QString SaleModel::customerMeta() const
{
    if (!customer_)
        return {};
    return Bidi::line({Bidi::ltr((*customer_)["accountNo"].str()), (*customer_)["employerName"].str()}, sep);
}

// --- the title ---

QString SaleModel::title() const
{
    // `reopened` is fixed when the page is created, so a new order keeps the "new" title even
    // after a save has given it a number.
    if (reopened && !submission_->orderNo().isEmpty())
        return QStringLiteral("مسودة طلب بيع ") + submission_->orderNo();
    return QStringLiteral("طلب بيع جديد");
}

// --- leaving ---

bool SaleModel::askOnLeave() const { return submission_->askOnLeave(); }
QCoro::Task<bool> SaleModel::keep() { return submission_->keep(); }
QCoro::Task<> SaleModel::discard() { return submission_->discard(); }
QString SaleModel::unsavedNote() const { return submission_->unsavedNote(); }

// The token is ignored in these two steps, as `later` has already checked it; the parameter is
// there to fit the `Step` signature.
QCoro::Task<> SaleModel::autoStep(Cancel) { return submission_->autoStep(); }
QCoro::Task<> SaleModel::retryStep(Cancel) { return submission_->retryStep(); }

// --- reload ---

void SaleModel::reload()
{
    // One reload at a time: a second click while the first loads sends nothing.
    if (!reloadOffered() || reloading_ || !shell_)
        return;
    const auto page = self();
    if (!page)
        return;
    // Set before the task starts, so the guard above stops a second click. The old error is
    // cleared too, which leaves the offer showing only its own explanation during the load.
    reloading_ = true;
    setError(std::nullopt);
    touch();
    reloadTask(page);
}

QCoro::Task<> SaleModel::reloadTask(std::shared_ptr<SaleModel> page)
{
    // The draft loads into a fresh editor (an editor is never reset for another load) while this
    // one stays on screen with its offer, so that a failure leaves the seller where they were.
    std::shared_ptr<SaleModel> fresh;
    try {
        if (ShellModel *shell = page->shell_) {
            fresh = PageModel::make<SaleModel>(shell, page->customerId, page->draftId);
            // The signal reports a change, not its value, so the busy flag is read again after
            // each one until the fresh editor is idle.
            while (fresh->isBusy()) {
                auto ending = qCoro(fresh.get(), &PageModel::isBusyChanged);
                co_await ending;
            }
        }
    } catch (...) {
        // With no fresh editor to show, the old page simply stays, and its offer can be used
        // again.
        fresh.reset();
    }
    // Cleared before the outcomes are told apart, so the offer works again after each of them.
    page->reloading_ = false;
    page->touch();
    if (!fresh)
        co_return;
    // The new attempt's error is moved to the page still on screen, since the fresh editor that
    // holds it is about to be dropped.
    if (fresh->loadFailed_) {
        page->setError(fresh->error());
        co_return;
    }
    // Only in this page's place: a seller who has gone to another page meanwhile stays there.
    ShellModel *shell = page->shell_;
    if (shell && shell->page().get() == page.get())
        shell->show(fresh, QStringLiteral("sale"));
}

QString SaleModel::reloadText() const
{
    if (!reloadOffered())
        return {};
    const QString why = QStringLiteral("لم تُحمَّل المسودة كاملة، ولا يُحفظ أي تعديل عليها حتى يُعاد تحميلها.");
    // The error, if there is one, stands on its own line above the fixed explanation that edits
    // are not saved until the draft loads again.
    return hasError() ? errorText() + QLatin1Char('\n') + why : why;
}

void SaleModel::startNew()
{
    // Opens a new editor with neither customer nor draft instead of emptying this one, so nothing
    // of the current order carries over.
    if (ShellModel *shell = shell_)
        shell->show(PageModel::make<SaleModel>(shell, std::nullopt, std::nullopt), QStringLiteral("sale"));
}

// --- statement files ---

SaleModel::FilePick SaleModel::statementPick()
{
    return FilePicks::documents(QStringLiteral("اختر كشف الحساب البريدي لآخر 3 أشهر: ملف PDF أو صور الأشهر الثلاثة"));
}

// Static and holding the page by shared pointer, so a caller can start it without waiting and the
// page lives until the save ends. Exceptions stop here because nobody awaits the task.
QCoro::Task<> SaleModel::autoSaveNow(std::shared_ptr<SaleModel> page)
{
    try {
        auto saving = page->submission_->autoSave();
        co_await saving;
    } catch (...) {
    }
}

// --- the tour ---

QCoro::Task<> SaleModel::prepareHook(std::shared_ptr<PageModel> page)
{
    // The hook receives pages of the general type; one that is not a sale editor is left alone.
    auto sale = std::dynamic_pointer_cast<SaleModel>(page);
    if (!sale)
        co_return;
    auto preparing = snapshotPrepare(sale);
    co_await preparing;
}

QCoro::Task<> SaleModel::snapshotPrepare(std::shared_ptr<SaleModel> page)
{
    try {
        QDeadlineTimer limit(15'000);
        // Checks every 50 ms for a customer and item results, for at most 15 seconds. After a
        // timeout it still goes on if there are items, even without a customer.
        while (!(page->customer_ && !page->search_->itemResults().isEmpty()) && !limit.hasExpired()) {
            auto sleeping = pause(50);
            co_await sleeping;
        }
        if (page->search_->itemResults().isEmpty())
            co_return;
        // Prefers items with a 12-month price. If none has one, the full result list is used, so
        // the pool is never empty when `first()` is called below.
        QList<J> pool;
        for (const J &item : page->search_->itemResults()) {
            for (const J &p : item["prices"].arr()) {
                if (p["months"].integer() == 12) {
                    pool.append(item);
                    break;
                }
            }
        }
        if (pool.isEmpty())
            pool = page->search_->itemResults();
        page->cart_->addItem(pool.first());
        limit = QDeadlineTimer(15'000);
        while (!page->cart_->preview() && !limit.hasExpired()) {
            auto sleeping = pause(50);
            co_await sleeping;
        }
        // Takes the eleventh item, or the last of a shorter pool: 40 items give index 10, 3 give
        // index 2, and a single item gives index 0, so that item is added twice.
        page->cart_->addItem(pool.at(qMin<qsizetype>(pool.size(), 11) - 1));
        // The pause comes before the check because the loop below ends at once if the first item's
        // preview is still there.
        auto settling = pause(300);
        co_await settling;
        limit = QDeadlineTimer(15'000);
        while (!page->cart_->preview() && !limit.hasExpired()) {
            auto sleeping = pause(50);
            co_await sleeping;
        }
        auto last = pause(600);
        co_await last;
    } catch (...) {
    }
}

// --- QML views ---

QVariant SaleModel::customerVariant() const { return variant(customer_); }
QVariant SaleModel::lastSaleVariant() const { return variant(lastSale_); }

void SaleModel::setToast(std::optional<QString> text)
{
    // Unchanged text sends no signal, so setting the same toast twice in a row notifies QML once.
    // The two setters below follow the same rule.
    if (toast_ == text)
        return;
    toast_ = std::move(text);
    touch();
}

void SaleModel::setRevealStatement(int value)
{
    if (revealStatement_ == value)
        return;
    revealStatement_ = value;
    touch();
}

void SaleModel::setRevealSection(const QString &value)
{
    if (revealSection_ == value)
        return;
    revealSection_ = value;
    touch();
}

// --- the screen ---

QUrl SaleModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Sale/SaleView.qml"));
}

QString SaleModel::breadcrumb() const
{
    return reopened ? QStringLiteral("الطلبات والفواتير ‹ المسودات") : QStringLiteral("الطلبات والفواتير ‹ طلب بيع جديد");
}

void SaleModel::openCustomerFile()
{
    ShellModel *shell = shell_;
    // The customer's file is opened by id, so nothing happens until a customer has been chosen.
    if (!shell || !customer_)
        return;
    shell->open<CustomerFileModel>(customer_->id(), std::nullopt);
}

void SaleModel::openApprovals()
{
    if (ShellModel *shell = shell_)
        shell->navigate(QStringLiteral("orders"));
}
