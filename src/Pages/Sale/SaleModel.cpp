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

QString savingText() { return QStringLiteral("جارٍ الحفظ…"); }
QString saveLostText() { return QStringLiteral("لم يُحفظ بعد: تحقق من الاتصال، ويُعاد الحفظ مع التعديل التالي."); }
QString lostCreateText() { return Write::unknownText(Write::Noun{}); }
QString foundOnServerText() { return QStringLiteral("وُجد الطلب محفوظاً على الخادم، فلم يُنشأ مرة ثانية."); }

// The order a create answered with is no longer a draft: it was sent on an earlier try.
bool isSent(const J &order)
{
    const QString status = order["status"].str();
    return !status.isEmpty() && status != QLatin1String("Draft");
}

QString unsavedText() { return QStringLiteral("تعديلات غير محفوظة"); }
QString switchFailedText() { return QStringLiteral("تعذّر حفظ البيعة الحالية. تحقق من الاتصال ثم أعد المحاولة."); }
QString discardDeleteFailedText()
{
    return QStringLiteral("تعذّر حذف مسودة البيعة من الخادم، وما زالت ضمن المسودات المفتوحة.");
}

} // namespace

using SaleQml::fromQml;
using SaleQml::variant;
using SaleQml::variants;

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
    return name().toLower().endsWith(QLatin1String(".pdf")) ? QStringLiteral("file-text") : QStringLiteral("eye");
}

QString StatementFile::meta() const
{
    if (!doc)
        return DocKinds::size(pendingData ? pendingData->size() : 0) + QStringLiteral(" · يُرفع مع الحفظ التلقائي");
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
      cart_(new SaleCart(*this))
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
    saveLock_.close();
    // The delayed tasks hold the page weakly: woken now, each finds it gone and ends.
    for (const Cancel *slot : {&customerTask_, &itemTask_, &previewTask_, &autoTask_, &retryTask_})
        slot->cancel();
}

void SaleModel::start()
{
    if (!SnapshotHooks::saleSetup)
        SnapshotHooks::saleSetup = [](std::shared_ptr<PageModel> page) { return prepareHook(std::move(page)); };
    run([this] { return startUp(); });
}

std::shared_ptr<SaleModel> SaleModel::self()
{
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
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(permission);
}

QCoro::Task<> SaleModel::startUp()
{
    std::exception_ptr failure;
    try {
        auto client = api();
        J setup;
        auto getting = client->get(QStringLiteral("api/setup"));
        setup = co_await getting;
        cart_->takeSetup(setup);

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
    loading_ = false;
    auto listing = loadOpenSales();
    co_await listing;
}

QCoro::Task<> SaleModel::loadDraft(J draft)
{
    orderId_ = draft.id();
    orderNo_ = draft["no"].str();
    touch();
    auto client = api();
    J record;
    auto fetching = client->get(QStringLiteral("api/customers/") + API::seg(draft["customerAccountId"].str()));
    record = co_await fetching;
    setCustomer(record);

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
    cart_->setDownPayment(!cart_->cash() && down != 0 ? Fmt::plain(down) : QString());
    if (draft["months"].integer() > 0)
        cart_->setMonths(draft["months"].integer());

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
    cart_->setLines(lines);
    files_->showStatement(draft);
    cart_->schedulePreview();
}

// --- delayed tasks ---

void SaleModel::restart(Cancel &slot, int ms, Step step)
{
    slot.cancel();
    slot = Cancel::make();
    later(std::static_pointer_cast<SaleModel>(weak_from_this().lock()), slot, ms, step);
}

QCoro::Task<> SaleModel::later(std::weak_ptr<SaleModel> page, Cancel cancel, int ms, Step step)
{
    try {
        auto waiting = pause(ms, cancel);
        co_await waiting;
        if (cancel.isCancelled())
            co_return;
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
    const std::optional<QString> before = customer_ ? std::optional<QString>(customer_->id()) : std::nullopt;
    customer_ = std::move(value);
    const std::optional<QString> after = customer_ ? std::optional<QString>(customer_->id()) : std::nullopt;
    touch();
    if (before == after)
        return;
    markDirty();
    loadLastSale();
}

void SaleModel::loadLastSale()
{
    lastSale_.reset();
    touch();
    if (!customer_)
        return;
    lastSaleTask(std::static_pointer_cast<SaleModel>(weak_from_this().lock()), customer_->id());
}

QCoro::Task<> SaleModel::lastSaleTask(std::weak_ptr<SaleModel> page, QString customerId)
{
    const auto model = page.lock();
    if (!model)
        co_return;
    std::optional<J> found;
    try {
        auto client = model->api();
        J reply;
        auto fetching = client->get(QStringLiteral("api/orders/last-sale?customerId=") + API::q(customerId));
        reply = co_await fetching;
        if (!reply["invoiceNo"].str().isEmpty())
            found = reply;
    } catch (...) {
        // A failed lookup shows no warning and no message.
    }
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

// --- autosave and the lock ---

void SaleModel::markDirty()
{
    if (loading_ || created_ || discarded_)
        return;
    // The save line turns to "unsaved" with the first edit after a save.
    if (!std::exchange(dirty_, true))
        touch();
    restart(autoTask_, delays.autosave, &SaleModel::autoStep);
}

// Only the wait before it is cancelled; a save that has begun always runs to its end, since an
// aborted POST could leave a draft on the server that the page does not know.
QCoro::Task<> SaleModel::autoStep(Cancel)
{
    autoTask_ = Cancel();
    auto saving = autoSave();
    co_await saving;
}

bool SaleModel::canAutoSave() const
{
    return customer_ && !cart_->lines().isEmpty() && cart_->preview() && !created_ && !discarded_ && !loadFailed_;
}

QCoro::Task<bool> SaleModel::autoSave()
{
    autoTask_.cancel();
    autoTask_ = Cancel();
    auto waiting = lock();
    co_await waiting;
    Hold hold(saveLock_);
    const bool pendingFiles = files_->pending();
    // What is typed on a draft that did not load in full is not the stored order: it asks for no
    // save, so leaving the page goes on and the stored draft stays as it is.
    const bool needs = !loadFailed_ && (dirty_ || pendingFiles);
    if (!needs || !canAutoSave()) {
        const bool answer = needs ? false : (canAutoSave() ? orderId_.has_value() : true);
        hold.release();
        setToast(std::nullopt);
        co_return answer;
    }
    dirty_ = false;
    saveFailed_ = false;
    stalled_ = false;
    saving_ = true;
    saveState_ = savingText();
    touch();
    std::optional<QString> failure;
    bool again = true;
    try {
        auto work = saveDraftCore();
        co_await work;
    } catch (const APIError &e) {
        failure = Write::failureText(e);
        again = passing(e);
    } catch (...) {
        failure = saveLostText();
    }
    if (failure) {
        dirty_ = true;
        saveFailed_ = true;
        saveState_ = failure;
        if (again)
            armRetry();
    } else {
        saveState_ = QStringLiteral("محفوظ كمسودة ") + orderNo_ + sep + Fmt::out(Clock::now(), QStringLiteral("HH:mm"));
    }
    saving_ = false;
    touch();
    hold.release();
    setToast(std::nullopt);
    co_return !failure;
}

QCoro::Task<J> SaleModel::saveDraftCore()
{
    const bool had = orderId_.has_value();
    const Body body = cart_->request(true);
    auto client = api();
    J reply;
    if (had) {
        std::optional<APIError> refused;
        try {
            auto putting = client->put(QStringLiteral("api/orders/") + API::seg(*orderId_), body);
            reply = co_await putting;
        } catch (const APIError &e) {
            if (e.code != QLatin1String("not_draft"))
                throw;
            refused = e;
        }
        // A submission whose reply was lost went through: the order is sent, not a draft.
        if (refused) {
            auto checking = sentOrder();
            const std::optional<J> sent = co_await checking;
            if (!sent)
                throw *refused;
            adoptSent(*sent);
            co_return *sent;
        }
    } else {
        auto creating = createOnce(body);
        reply = co_await creating;
        if (isSent(reply)) {
            adoptSent(reply);
            co_return reply;
        }
        // The draft a lost first try stored holds the order as it was then: bring it up to date.
        if (create_.repeated()) {
            orderId_ = reply.id();
            orderNo_ = reply["no"].str();
            auto putting = client->put(QStringLiteral("api/orders/") + API::seg(*orderId_), body);
            const J updated = co_await putting;
            if (updated["id"].str() == *orderId_)
                reply = updated;
        }
    }
    // The order's identity is the server's "id" text. A reply without one (a bare 200, a 204)
    // leaves a replaced draft as it was (a create that names no order failed already).
    if (Write::named(reply)) {
        orderId_ = reply.id();
        orderNo_ = reply["no"].str();
    }
    touch();

    auto uploading = files_->upload(client, reply);
    reply = co_await uploading;
    files_->showStatement(reply);
    if (!had) {
        auto listing = loadOpenSales();
        co_await listing;
    }
    co_return reply;
}

QCoro::Task<J> SaleModel::createOnce(Body body)
{
    // After a lost reply, the seller's open drafts are reloaded first, so that the page can tell
    // whether the retry found the draft the first try stored.
    const bool retry = create_.unsure();
    QSet<QString> held;
    if (retry) {
        auto listing = loadOpenSales();
        co_await listing;
        for (const J &row : std::as_const(openSales_))
            held.insert(row.id());
    }
    auto client = api();
    J reply;
    try {
        auto posting = create_.create(client, QStringLiteral("api/orders"), body);
        reply = co_await posting;
    } catch (const APIError &e) {
        if (e.code == QLatin1String("unknown"))
            setError(lostCreateText());
        throw;
    }
    if (retry) {
        setError(held.contains(reply.id()) || isSent(reply) ? std::optional(foundOnServerText()) : std::nullopt);
    }
    co_return reply;
}

void SaleModel::adoptSent(const J &order)
{
    created_ = order;
    orderId_ = order.id();
    orderNo_ = order["no"].str();
    toast_.reset();
    saveState_.reset();
    dirty_ = false;
    touch();
}

// The stored order when it is no longer a draft (an earlier submission went through although its
// reply was lost).
QCoro::Task<std::optional<J>> SaleModel::sentOrder()
{
    auto client = api();
    auto fetching = client->get(QStringLiteral("api/orders/") + API::seg(orderId_.value_or(QString())));
    const J order = co_await fetching;
    if (isSent(order))
        co_return order;
    co_return std::nullopt;
}

QCoro::Task<J> SaleModel::submitStored()
{
    auto client = api();
    const QString path = QStringLiteral("api/orders/") + API::seg(*orderId_) + QStringLiteral("/submit");
    auto sent = std::make_shared<std::optional<J>>();
    auto sending = Write::change([client, path]() { return client->post(path); },
                                 [this, sent]() -> QCoro::Task<bool> {
                                     auto checking = sentOrder();
                                     *sent = co_await checking;
                                     co_return sent->has_value();
                                 });
    const std::optional<J> submitted = co_await sending;
    co_return submitted ? *submitted : **sent;
}

// Whether the server still holds the order: a removal whose reply was lost is read back.
QCoro::Task<std::optional<J>> SaleModel::storedOrder(std::shared_ptr<API> client, QString id)
{
    try {
        auto fetching = client->get(QStringLiteral("api/orders/") + API::seg(id));
        J order = co_await fetching;
        co_return order;
    } catch (const APIError &e) {
        if (e.status == 404)
            co_return std::nullopt;
        throw;
    }
}

QString SaleModel::title() const
{
    if (reopened && !orderNo_.isEmpty())
        return QStringLiteral("مسودة طلب بيع ") + orderNo_;
    return QStringLiteral("طلب بيع جديد");
}

bool SaleModel::unsavedEdits() const
{
    if (created_ || discarded_ || loadFailed_)
        return false;
    if (saving_ || dirty_)
        return true;
    return files_->pending();
}

bool SaleModel::saveFailed() const
{
    return !saving_ && (saveFailed_ || stalled_) && unsavedEdits();
}

// The line never shows a draft as saved while the server lacks an edit: the last save's text
// stands only while nothing has changed since (or while a save runs).
QString SaleModel::saveStateText() const
{
    if (saving_ || !unsavedEdits())
        return saveState_.value_or(QString());
    if (saveFailed_ && saveState_)
        return *saveState_;
    return unsavedText();
}

bool SaleModel::hasSaveState() const
{
    if (created_)
        return false;
    // A new order shows nothing before its first save, unless what it holds could not be saved.
    return saveState_.has_value() || (unsavedEdits() && (orderId_.has_value() || stalled_));
}

QString SaleModel::saveIcon() const
{
    if (saving_)
        return QStringLiteral("refresh-cw");
    if (saveFailed())
        return QStringLiteral("triangle-alert");
    return unsavedEdits() ? QStringLiteral("clock") : QStringLiteral("circle-check");
}

void SaleModel::armRetry()
{
    restart(retryTask_, delays.retry, &SaleModel::retryStep);
}

QCoro::Task<> SaleModel::retryStep(Cancel)
{
    // Saved meanwhile, or a save runs that arms the next try should it fail.
    if (!saveFailed())
        co_return;
    const bool shown = shell_ && shell_->page().get() == this;
    if (!shown || sending_) {
        armRetry();
        co_return;
    }
    if (canAutoSave()) {
        auto saving = autoSave();
        co_await saving;
    } else {
        // Without figures there is no save: the preview comes first, and its reply saves.
        cart_->schedulePreview();
    }
}

// --- open drafts and leaving ---

QCoro::Task<> SaleModel::loadOpenSales()
{
    const QString name = user()["fullName"].str();
    const qint64 token = latest->next();
    J reply;
    try {
        auto client = api();
        auto fetching = client->get(QStringLiteral("api/orders?status=Draft"));
        reply = co_await fetching;
    } catch (...) {
        co_return;
    }
    if (!latest->isCurrent(token))
        co_return;
    QList<J> mine;
    for (const J &row : reply.arr()) {
        if (row["createdBy"].str() == name)
            mine.append(row);
    }
    openSales_ = mine;
    touch();
}

bool SaleModel::currentUnsaved() const
{
    if (!orderId_)
        return true;
    for (const J &row : openSales_) {
        if (row.id() == *orderId_)
            return false;
    }
    return true;
}

QString SaleModel::currentName() const
{
    return customer_ ? (*customer_)["fullName"].str() : QStringLiteral("بيعة دون عميل");
}

QString SaleModel::currentMeta() const
{
    const QString lines = cart_->lines().isEmpty() ? QStringLiteral("دون أصناف") : linesText(cart_->lines().size());
    if (!orderId_)
        return lines + sep + QStringLiteral("لم تُحفظ بعد");
    return lines + sep + (unsavedEdits() ? unsavedText() : QStringLiteral("محفوظة"));
}

QString SaleModel::openMeta(const J &row)
{
    const QString at = row["createdAt"].str();
    return linesText(row["lines"].arr().size()) + sep + ago(at.isEmpty() ? std::nullopt : std::optional<QString>(at));
}

QString SaleModel::openMeta(const QVariant &row)
{
    return openMeta(fromQml(row));
}

QString SaleModel::linesText(qint64 n)
{
    if (n == 1)
        return QStringLiteral("صنف واحد");
    if (n == 2)
        return QStringLiteral("صنفان");
    if (n >= 3 && n <= 10)
        return QString::number(n) + QStringLiteral(" أصناف");
    return QString::number(n) + QStringLiteral(" صنفاً");
}

QString SaleModel::ago(const std::optional<QString> &timestamp)
{
    if (!timestamp)
        return {};
    const auto at = Fmt::isoDate(*timestamp);
    if (!at)
        return {};
    const qint64 m = at->secsTo(Clock::now()) / 60;
    if (m < 1)
        return QStringLiteral("الآن");
    if (m < 60)
        return QStringLiteral("قبل ") + QString::number(m) + QStringLiteral(" د");
    if (m < 1440)
        return QStringLiteral("قبل ") + QString::number(m / 60) + QStringLiteral(" س");
    return Fmt::out(at->toLocalTime(), QStringLiteral("dd/MM"));
}

void SaleModel::openSale(const QVariant &row)
{
    openSale(fromQml(row));
}

void SaleModel::openSale(const J &row)
{
    if (orderId_ && *orderId_ == row.id())
        return;
    switchTo(std::optional<QString>(row.id()));
}

QString SaleModel::missingDataText() const
{
    if (customer_ && !cart_->lines().isEmpty())
        return QStringLiteral("انتظر حساب الأسعار ثم أعد المحاولة.");
    return QStringLiteral("اختر العميل وأضف صنفاً ليُحفظ الطلب كمسودة.");
}

void SaleModel::saveAndNew()
{
    // A page that cannot save its draft has nothing to keep: it goes on as the strip's new sale does.
    if (loadFailed_ || (!customer_ && cart_->lines().isEmpty()) || canAutoSave()) {
        switchTo(std::optional<QString>());
        return;
    }
    setError(missingDataText());
}

void SaleModel::switchTo(const QString &draftId)
{
    switchTo(draftId.isEmpty() ? std::nullopt : std::optional<QString>(draftId));
}

void SaleModel::switchTo(std::optional<QString> draftId)
{
    if (const auto page = self())
        switching(page, std::move(draftId));
}

QCoro::Task<> SaleModel::switching(std::shared_ptr<SaleModel> page, std::optional<QString> draftId)
{
    try {
        if (!page->created_ && !page->discarded_) {
            bool saved = false;
            auto saving = page->autoSave();
            saved = co_await saving;
            if (!saved) {
                // An order that cannot be saved yet is missing data, not a connection.
                const bool unsaveable = !page->loadFailed_ && !page->canAutoSave() && !page->saveFailed_;
                page->setError(unsaveable ? page->missingDataText() : switchFailedText());
                co_return;
            }
        }
        ShellModel *shell = page->shell_;
        if (!shell)
            co_return;
        shell->show(PageModel::make<SaleModel>(shell, std::nullopt, draftId), QStringLiteral("sale"));
    } catch (...) {
    }
}

void SaleModel::closeSale()
{
    if (!confirmClose_)
        return;
    const J row = *confirmClose_;
    confirmClose_.reset();
    touch();
    if (orderId_ && *orderId_ == row.id()) {
        discardNow();
        return;
    }
    run([this, row] { return closeWork(row); });
}

QCoro::Task<> SaleModel::closeWork(J row)
{
    auto client = api();
    const QString id = row.id();
    auto deleting = Write::change(
        [client, id]() { return client->post(QStringLiteral("api/orders/") + API::seg(id) + QStringLiteral("/delete")); },
        [client, id]() -> QCoro::Task<bool> {
            auto reading = storedOrder(client, id);
            const std::optional<J> order = co_await reading;
            co_return !order;
        },
        Write::Noun{QStringLiteral("الحذف"), false});
    co_await deleting;
    auto listing = loadOpenSales();
    co_await listing;
    setToast(QStringLiteral("حُذفت مسودة ") + row["customerName"].str());
}

void SaleModel::discardNow()
{
    setConfirmingDiscard(false);
    if (const auto page = self())
        discarding(page);
}

QCoro::Task<> SaleModel::discarding(std::shared_ptr<SaleModel> page)
{
    try {
        auto dropping = page->discard();
        co_await dropping;
        page->leaveAfterDiscard();
    } catch (...) {
    }
}

void SaleModel::leaveAfterDiscard()
{
    ShellModel *shell = shell_;
    if (!shell)
        return;
    if (!reopened)
        shell->navigate(QStringLiteral("sale"));
    else if (shell->history().isEmpty())
        shell->show(PageModel::make<SaleModel>(shell, std::nullopt, std::nullopt), QStringLiteral("sale"));
    else
        shell->navigate(QStringLiteral("orders"));
}

bool SaleModel::askOnLeave() const
{
    if (created_ || discarded_)
        return false;
    // Edits the server lacks are never dropped unasked, also on a stored draft: the prompt's
    // keep saves them before the page goes, and says so when it cannot.
    if (keepsSomething())
        return true;
    if (reopened)
        return false;
    if (orderId_)
        return true;
    return customer_ && !cart_->lines().isEmpty();
}

bool SaleModel::keepsSomething() const
{
    // A new order with nothing worth a draft yet (no customer or no line) is no loss.
    return unsavedEdits() && (orderId_.has_value() || (customer_ && !cart_->lines().isEmpty()));
}

QString SaleModel::unsavedNote() const
{
    if (!keepsSomething())
        return {};
    if (orderNo_.isEmpty())
        return QStringLiteral("لم يُحفظ طلب البيع الجديد.");
    return QStringLiteral("لم تُحفظ آخر تعديلات طلب البيع ") + orderNo_ + QLatin1Char('.');
}

QCoro::Task<bool> SaleModel::keep()
{
    // Nothing worth a draft (a sent or dropped order, no customer or no line on a new one, or
    // edits the server holds already) is nothing lost: leaving reports no failed save for it.
    if (!keepsSomething())
        co_return true;
    // Edits whose preview failed (or is still on its way) have no figures to save with: the
    // preview is asked for first.
    if (unsavedEdits() && !cart_->preview() && !cart_->lines().isEmpty() && !loadFailed_) {
        previewTask_.cancel();
        previewTask_ = Cancel::make();
        auto pricing = cart_->previewNow(previewTask_);
        co_await pricing;
    }
    bool saved = false;
    auto saving = autoSave();
    saved = co_await saving;
    co_return saved;
}

QCoro::Task<> SaleModel::discard()
{
    discarded_ = true;
    autoTask_.cancel();
    autoTask_ = Cancel();
    touch();
    try {
        auto waiting = lock();
        co_await waiting;
    } catch (...) {
        co_return;
    }
    Hold hold(saveLock_);
    if (!orderId_)
        co_return;
    bool failed = false;
    try {
        auto client = api();
        auto deleting = client->post(QStringLiteral("api/orders/") + API::seg(*orderId_) + QStringLiteral("/delete"));
        co_await deleting;
    } catch (...) {
        failed = true;
    }
    // The seller believes the draft is gone: when it is not, the shell says so over whatever
    // page follows.
    if (failed && shell_)
        shell_->setError(discardDeleteFailedText());
}

void SaleModel::reload()
{
    // One reload at a time: a second click while the first loads sends nothing.
    if (!reloadOffered() || reloading_ || !shell_)
        return;
    const auto page = self();
    if (!page)
        return;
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
            while (fresh->isBusy()) {
                auto ending = qCoro(fresh.get(), &PageModel::isBusyChanged);
                co_await ending;
            }
        }
    } catch (...) {
        fresh.reset();
    }
    page->reloading_ = false;
    page->touch();
    if (!fresh)
        co_return;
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
    return hasError() ? errorText() + QLatin1Char('\n') + why : why;
}

void SaleModel::startNew()
{
    if (ShellModel *shell = shell_)
        shell->show(PageModel::make<SaleModel>(shell, std::nullopt, std::nullopt), QStringLiteral("sale"));
}

// --- statement files ---

SaleModel::FilePick SaleModel::statementPick()
{
    return FilePicks::documents(QStringLiteral("اختر كشف الحساب البريدي لآخر 3 أشهر: ملف PDF أو صور الأشهر الثلاثة"));
}

QCoro::Task<> SaleModel::autoSaveNow(std::shared_ptr<SaleModel> page)
{
    try {
        auto saving = page->autoSave();
        co_await saving;
    } catch (...) {
    }
}

// --- validation, submission, approval ---

bool SaleModel::itemsOk() const
{
    return customer_ && !cart_->lines().isEmpty() && cart_->preview();
}

QList<SaleModel::Check> SaleModel::checklist() const
{
    QList<Check> rows;
    rows.append({cart_->cash() ? QStringLiteral("نوع البيع") : QStringLiteral("نوع البيع والمدة"), cart_->typeOk()});
    rows.append({QStringLiteral("العميل والأصناف"), itemsOk()});
    if (!cart_->cash())
        rows.append({QStringLiteral("كيف جاء العميل"), cart_->intermediaryOk()});
    if (files_->statementRequired())
        rows.append({QStringLiteral("كشف الحساب البريدي"), !files_->statement().isEmpty()});
    return rows;
}

bool SaleModel::canSave() const
{
    return customer_ && cart_->preview() && !isBusy() && !sending_ && !loadFailed_;
}

std::optional<QString> SaleModel::missing() const
{
    if (!customer_)
        return QStringLiteral("اختر العميل.");
    if (cart_->lines().isEmpty())
        return QStringLiteral("أضف صنفاً واحداً على الأقل.");
    if (!cart_->typeOk())
        return cart_->kind() == QLatin1String("Agreement") ? QStringLiteral("اختر الاتفاقية.") : QStringLiteral("اختر مدة التقسيط.");
    if (!cart_->cash() && cart_->referral().isEmpty())
        return QStringLiteral("حدّد كيف جاء العميل: مباشر أو عن طريق وسيط.");
    if (!cart_->cash() && !cart_->intermediaryOk())
        return QStringLiteral("اكتب اسم الوسيط ولقبه وصفته.");
    if (files_->statementRequired() && files_->statement().isEmpty())
        return QStringLiteral("أرفق كشف الحساب البريدي لآخر 3 أشهر قبل الإرسال. الطلب محفوظ كمسودة حتى ذلك.");
    return std::nullopt;
}

void SaleModel::submit()
{
    // Send is held from the click to the end, also while the lock is awaited. A draft that did
    // not load in full is never sent: the page shows its reload offer instead.
    if (sending_ || created_ || loadFailed_)
        return;
    if (const auto message = missing()) {
        setError(message);
        return;
    }
    autoTask_.cancel();
    autoTask_ = Cancel();
    const auto page = self();
    if (!page)
        return;
    sending_ = true;
    touch();
    submitting(page);
}

QCoro::Task<> SaleModel::submitting(std::shared_ptr<SaleModel> page)
{
    try {
        auto waiting = page->lock();
        co_await waiting;
    } catch (...) {
        co_return;
    }
    {
        Hold hold(page->saveLock_);
        SaleModel *model = page.get();
        auto work = page->runAsync([model] { return model->submitWork(); });
        co_await work;
    }
    // A send that failed may have left edits the server lacks: the line says so until a save.
    if (page->unsavedEdits()) {
        page->stalled_ = true;
        page->armRetry();
    }
    try {
        auto listing = page->loadOpenSales();
        co_await listing;
    } catch (...) {
        // A detached task lets nothing escape, and send must come back in any case.
    }
    page->sending_ = false;
    page->touch();
}

QCoro::Task<> SaleModel::submitWork()
{
    // A submission that waited for the lock behind another one finds the order sent already.
    if (created_ || discarded_)
        co_return;
    J submitted;
    bool stored = orderId_.has_value() || !files_->statement().isEmpty();
    if (!stored) {
        auto posting = createOnce(cart_->request(false));
        submitted = co_await posting;
        // The retry of a lost create met the draft an earlier save stored: send that one.
        if (submitted["status"].str() == QLatin1String("Draft") && !submitted.id().isEmpty()) {
            orderId_ = submitted.id();
            orderNo_ = submitted["no"].str();
            stored = true;
        }
    }
    if (stored) {
        auto saving = saveDraftCore();
        co_await saving;
        if (created_)
            co_return; // found sent already
        auto sending = submitStored();
        submitted = co_await sending;
    }
    created_ = submitted;
    toast_.reset();
    saveState_.reset();
    dirty_ = false;
    touch();
}

bool SaleModel::canApproveNow() const
{
    return created_ && (*created_)["status"].str() == QLatin1String("Pending") && can(QStringLiteral("orders.approve"))
           && (*created_)["proposedDiscount"].num() == 0 && !approving_;
}

void SaleModel::approveNow()
{
    // One approval at a time: a second click while the first runs sends nothing.
    if (!created_ || approving_)
        return;
    approving_ = true;
    touch();
    const QString id = created_->id();
    run([this, id] { return approveWork(id); });
}

QCoro::Task<> SaleModel::approveWork(QString id)
{
    J approved;
    try {
        auto client = api();
        auto reread = std::make_shared<J>();
        // An approval refused or lost is read back: an approved order means it went through.
        auto posting = Write::change(
            [client, id]() {
                return client->post(QStringLiteral("api/orders/") + API::seg(id) + QStringLiteral("/approve"), Body::object());
            },
            [client, id, reread]() -> QCoro::Task<bool> {
                auto reading = storedOrder(client, id);
                const std::optional<J> order = co_await reading;
                *reread = order.value_or(J());
                co_return order && (*order)["status"].str() == QLatin1String("Approved");
            },
            Write::Noun{QStringLiteral("الاعتماد"), false});
        const std::optional<J> reply = co_await posting;
        approved = reply.value_or(*reread);
    } catch (...) {
        approving_ = false;
        touch();
        throw;
    }
    created_ = approved;
    approving_ = false;
    touch();
}

QString SaleModel::doneText() const
{
    if (!created_)
        return {};
    const J &c = *created_;
    if (c["status"].str() == QLatin1String("Approved"))
        return QStringLiteral("تم اعتماد الطلب ") + c["no"].str() + QStringLiteral(" وإصدار الفاتورة ") + c["invoiceNo"].str();
    return QStringLiteral("تم حفظ الطلب ") + c["no"].str() + QStringLiteral(" وإرساله لمدير المحل للاعتماد");
}

// --- the tour ---

QCoro::Task<> SaleModel::prepareHook(std::shared_ptr<PageModel> page)
{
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
        while (!(page->customer_ && !page->search_->itemResults().isEmpty()) && !limit.hasExpired()) {
            auto sleeping = pause(50);
            co_await sleeping;
        }
        if (page->search_->itemResults().isEmpty())
            co_return;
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
        page->cart_->addItem(pool.at(qMin<qsizetype>(pool.size(), 11) - 1));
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
QVariant SaleModel::createdVariant() const { return variant(created_); }
QVariant SaleModel::lastSaleVariant() const { return variant(lastSale_); }
QVariant SaleModel::confirmCloseVariant() const { return variant(confirmClose_); }
QVariantList SaleModel::openSalesList() const { return variants(openSales_); }

void SaleModel::setConfirmClose(std::optional<J> row)
{
    confirmClose_ = std::move(row);
    touch();
}

void SaleModel::setConfirmCloseVariant(const QVariant &row)
{
    setConfirmClose(row.isValid() && !row.isNull() ? std::optional<J>(fromQml(row)) : std::nullopt);
}

void SaleModel::setToast(std::optional<QString> text)
{
    if (toast_ == text)
        return;
    toast_ = std::move(text);
    touch();
}

void SaleModel::setConfirmingDiscard(bool value)
{
    if (confirmingDiscard_ == value)
        return;
    confirmingDiscard_ = value;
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

QVariantList SaleModel::checklistList() const
{
    QVariantList out;
    for (const Check &c : checklist())
        out.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("done"), c.done}});
    return out;
}

// --- the screen ---

QUrl SaleModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Sale/SaleView.qml"));
}

QVariantList SaleModel::tabs() const
{
    QVariantList out;
    if (currentUnsaved() && !created_) {
        out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("current")},
                               {QStringLiteral("initials"), customer_ ? customerInitials() : QStringLiteral("؟")},
                               {QStringLiteral("name"), currentName()},
                               {QStringLiteral("meta"), currentMeta()},
                               {QStringLiteral("on"), true},
                               {QStringLiteral("closable"), false},
                               {QStringLiteral("row"), QVariant()}});
    }
    for (const J &row : openSales_) {
        const QString id = row.id();
        const QString name = row["customerName"].str();
        out.append(QVariantMap{{QStringLiteral("key"), id},
                               {QStringLiteral("initials"), Fmt::initials(name)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("meta"), openMeta(row)},
                               {QStringLiteral("on"), orderId_ && *orderId_ == id && !created_},
                               {QStringLiteral("closable"), true},
                               {QStringLiteral("row"), row.toVariant()}});
    }
    return out;
}

QString SaleModel::breadcrumb() const
{
    return reopened ? QStringLiteral("الطلبات والفواتير ‹ المسودات") : QStringLiteral("الطلبات والفواتير ‹ طلب بيع جديد");
}

QString SaleModel::closeMessage() const
{
    if (!confirmClose_)
        return {};
    const J name = (*confirmClose_)["customerName"];
    return QStringLiteral("تُحذف مسودة «") + (name.kind() == J::Kind::Str ? name.str() : QString())
           + QStringLiteral("» من البيعات المفتوحة ولا يمكن استرجاعها.");
}

bool SaleModel::discountProposed() const
{
    return created_ && (*created_)["proposedDiscount"].num() > 0;
}

QString SaleModel::doneNote() const
{
    if (!discountProposed() || (*created_)["status"].str() != QLatin1String("Pending"))
        return {};
    return QStringLiteral("في الطلب تخفيض مقترح ") + Fmt::money((*created_)["proposedDiscount"])
           + QStringLiteral(" بانتظار قبول الإدارة أو رفضه في «الطلبات والاعتماد».");
}

bool SaleModel::showApprovals() const
{
    return discountProposed() && can(QStringLiteral("orders.approve"));
}

void SaleModel::openCustomerFile()
{
    ShellModel *shell = shell_;
    if (!shell || !customer_)
        return;
    shell->push(PageModel::make<CustomerFileModel>(shell, customer_->id(), std::nullopt));
}

void SaleModel::openApprovals()
{
    if (ShellModel *shell = shell_)
        shell->navigate(QStringLiteral("orders"));
}
