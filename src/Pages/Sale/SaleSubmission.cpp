#include "SaleSubmission.h"

#include "API.h"
#include "APIError.h"
#include "Clock.h"
#include "Fmt.h"
#include "SaleModel.h"
#include "SaleQml.h"
#include "ShellModel.h"

#include <utility>

namespace {

const QString sep = QStringLiteral(" · ");

QString savingText() { return QStringLiteral("جارٍ الحفظ…"); }
QString saveLostText() { return QStringLiteral("لم يُحفظ بعد: تحقق من الاتصال، ويُعاد الحفظ مع التعديل التالي."); }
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

SaleSubmission::SaleSubmission(SaleModel &page) : QObject(&page), page_(page)
{
    connect(&page, &SaleModel::changed, this, &SaleSubmission::changed);
}

// --- autosave and the lock ---

void SaleSubmission::markDirty()
{
    if (page_.loading_ || created_ || discarded_)
        return;
    // The save line turns to "unsaved" with the first edit after a save.
    if (!std::exchange(dirty_, true))
        page_.touch();
    page_.restart(page_.autoTask_, SaleModel::delays.autosave, &SaleModel::autoStep);
}

// Only the wait before it is cancelled; a save that has begun always runs to its end, since an
// aborted POST could leave a draft on the server that the page does not know.
QCoro::Task<> SaleSubmission::autoStep()
{
    page_.autoTask_ = Cancel();
    auto saving = autoSave();
    co_await saving;
}

bool SaleSubmission::canAutoSave() const
{
    return page_.customer_ && !page_.cart_->lines().isEmpty() && page_.cart_->preview() && !created_ && !discarded_
           && !page_.loadFailed_;
}

QCoro::Task<bool> SaleSubmission::autoSave()
{
    page_.autoTask_.cancel();
    page_.autoTask_ = Cancel();
    auto waiting = lock();
    co_await waiting;
    Hold hold(saveLock_);
    const bool pendingFiles = page_.files_->pending();
    // What is typed on a draft that did not load in full is not the stored order: it asks for no
    // save, so leaving the page goes on and the stored draft stays as it is.
    const bool needs = !page_.loadFailed_ && (dirty_ || pendingFiles);
    if (!needs || !canAutoSave()) {
        const bool answer = needs ? false : (canAutoSave() ? orderId_.has_value() : true);
        hold.release();
        page_.setToast(std::nullopt);
        co_return answer;
    }
    dirty_ = false;
    saveFailed_ = false;
    stalled_ = false;
    saving_ = true;
    saveState_ = savingText();
    page_.touch();
    std::optional<QString> failure;
    bool again = true;
    try {
        auto work = saveDraftCore();
        co_await work;
    } catch (const APIError &e) {
        failure = Write::failureText(e);
        again = SaleModel::passing(e);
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
    page_.touch();
    hold.release();
    page_.setToast(std::nullopt);
    co_return !failure;
}

QCoro::Task<J> SaleSubmission::saveDraftCore()
{
    const bool had = orderId_.has_value();
    const Body body = page_.cart_->request(true);
    auto client = page_.api();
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
    page_.touch();

    auto uploading = page_.files_->upload(client, reply);
    reply = co_await uploading;
    page_.files_->showStatement(reply);
    if (!had) {
        auto listing = loadOpenSales();
        co_await listing;
    }
    co_return reply;
}

QCoro::Task<J> SaleSubmission::createOnce(Body body)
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
    auto client = page_.api();
    J reply;
    try {
        auto posting = create_.create(client, QStringLiteral("api/orders"), body);
        reply = co_await posting;
    } catch (const APIError &e) {
        if (e.code == QLatin1String("unknown"))
            page_.setError(e.message);
        throw;
    }
    if (retry) {
        page_.setError(held.contains(reply.id()) || isSent(reply) ? std::optional(foundOnServerText()) : std::nullopt);
    }
    co_return reply;
}

void SaleSubmission::adoptSent(const J &order)
{
    created_ = order;
    orderId_ = order.id();
    orderNo_ = order["no"].str();
    page_.toast_.reset();
    saveState_.reset();
    dirty_ = false;
    page_.touch();
}

// The stored order when it is no longer a draft (an earlier submission went through although its
// reply was lost).
QCoro::Task<std::optional<J>> SaleSubmission::sentOrder()
{
    auto client = page_.api();
    auto fetching = client->get(QStringLiteral("api/orders/") + API::seg(orderId_.value_or(QString())));
    const J order = co_await fetching;
    if (isSent(order))
        co_return order;
    co_return std::nullopt;
}

QCoro::Task<J> SaleSubmission::submitStored()
{
    auto client = page_.api();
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
QCoro::Task<std::optional<J>> SaleSubmission::storedOrder(std::shared_ptr<API> client, QString id)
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

bool SaleSubmission::unsavedEdits() const
{
    if (created_ || discarded_ || page_.loadFailed_)
        return false;
    if (saving_ || dirty_)
        return true;
    return page_.files_->pending();
}

bool SaleSubmission::saveFailed() const
{
    return !saving_ && (saveFailed_ || stalled_) && unsavedEdits();
}

// The line never shows a draft as saved while the server lacks an edit: the last save's text
// stands only while nothing has changed since (or while a save runs).
QString SaleSubmission::saveStateText() const
{
    if (saving_ || !unsavedEdits())
        return saveState_.value_or(QString());
    if (saveFailed_ && saveState_)
        return *saveState_;
    return unsavedText();
}

bool SaleSubmission::hasSaveState() const
{
    if (created_)
        return false;
    // A new order shows nothing before its first save, unless what it holds could not be saved.
    return saveState_.has_value() || (unsavedEdits() && (orderId_.has_value() || stalled_));
}

QString SaleSubmission::saveIcon() const
{
    if (saving_)
        return QStringLiteral("refresh-cw");
    if (saveFailed())
        return QStringLiteral("triangle-alert");
    return unsavedEdits() ? QStringLiteral("clock") : QStringLiteral("circle-check");
}

void SaleSubmission::armRetry()
{
    page_.restart(page_.retryTask_, SaleModel::delays.retry, &SaleModel::retryStep);
}

QCoro::Task<> SaleSubmission::retryStep()
{
    // Saved meanwhile, or a save runs that arms the next try should it fail.
    if (!saveFailed())
        co_return;
    const bool shown = page_.shell_ && page_.shell_->page().get() == &page_;
    if (!shown || sending_) {
        armRetry();
        co_return;
    }
    if (canAutoSave()) {
        auto saving = autoSave();
        co_await saving;
    } else {
        // Without figures there is no save: the preview comes first, and its reply saves.
        page_.cart_->schedulePreview();
    }
}

// --- open drafts and leaving ---

QCoro::Task<> SaleSubmission::loadOpenSales()
{
    const QString name = page_.user()["fullName"].str();
    const qint64 token = page_.latest->next();
    J reply;
    try {
        auto client = page_.api();
        auto fetching = client->get(QStringLiteral("api/orders?status=Draft"));
        reply = co_await fetching;
    } catch (...) {
        co_return;
    }
    if (!page_.latest->isCurrent(token))
        co_return;
    QList<J> mine;
    for (const J &row : reply.arr()) {
        if (row["createdBy"].str() == name)
            mine.append(row);
    }
    openSales_ = mine;
    page_.touch();
}

bool SaleSubmission::currentUnsaved() const
{
    if (!orderId_)
        return true;
    for (const J &row : openSales_) {
        if (row.id() == *orderId_)
            return false;
    }
    return true;
}

QString SaleSubmission::currentName() const
{
    return page_.customer_ ? (*page_.customer_)["fullName"].str() : QStringLiteral("بيعة دون عميل");
}

QString SaleSubmission::currentMeta() const
{
    const QString lines = page_.cart_->lines().isEmpty() ? QStringLiteral("دون أصناف") : linesText(page_.cart_->lines().size());
    if (!orderId_)
        return lines + sep + QStringLiteral("لم تُحفظ بعد");
    return lines + sep + (unsavedEdits() ? unsavedText() : QStringLiteral("محفوظة"));
}

QString SaleSubmission::openMeta(const J &row)
{
    const QString at = row["createdAt"].str();
    return linesText(row["lines"].arr().size()) + sep + ago(at.isEmpty() ? std::nullopt : std::optional<QString>(at));
}

QString SaleSubmission::openMeta(const QVariant &row)
{
    return openMeta(fromQml(row));
}

QString SaleSubmission::linesText(qint64 n)
{
    if (n == 1)
        return QStringLiteral("صنف واحد");
    if (n == 2)
        return QStringLiteral("صنفان");
    if (n >= 3 && n <= 10)
        return QString::number(n) + QStringLiteral(" أصناف");
    return QString::number(n) + QStringLiteral(" صنفاً");
}

QString SaleSubmission::ago(const std::optional<QString> &timestamp)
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

void SaleSubmission::openSale(const QVariant &row)
{
    openSale(fromQml(row));
}

void SaleSubmission::openSale(const J &row)
{
    if (orderId_ && *orderId_ == row.id())
        return;
    switchTo(std::optional<QString>(row.id()));
}

QString SaleSubmission::missingDataText() const
{
    if (page_.customer_ && !page_.cart_->lines().isEmpty())
        return QStringLiteral("انتظر حساب الأسعار ثم أعد المحاولة.");
    return QStringLiteral("اختر العميل وأضف صنفاً ليُحفظ الطلب كمسودة.");
}

void SaleSubmission::saveAndNew()
{
    // A page that cannot save its draft has nothing to keep: it goes on as the strip's new sale does.
    if (page_.loadFailed_ || (!page_.customer_ && page_.cart_->lines().isEmpty()) || canAutoSave()) {
        switchTo(std::optional<QString>());
        return;
    }
    page_.setError(missingDataText());
}

void SaleSubmission::switchTo(const QString &draftId)
{
    switchTo(draftId.isEmpty() ? std::nullopt : std::optional<QString>(draftId));
}

void SaleSubmission::switchTo(std::optional<QString> draftId)
{
    if (const auto page = page_.self())
        switching(page, std::move(draftId));
}

QCoro::Task<> SaleSubmission::switching(std::shared_ptr<SaleModel> page, std::optional<QString> draftId)
{
    try {
        SaleSubmission &order = *page->submission_;
        if (!order.created_ && !order.discarded_) {
            bool saved = false;
            auto saving = order.autoSave();
            saved = co_await saving;
            if (!saved) {
                // An order that cannot be saved yet is missing data, not a connection.
                const bool unsaveable = !page->loadFailed_ && !order.canAutoSave() && !order.saveFailed_;
                page->setError(unsaveable ? order.missingDataText() : switchFailedText());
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

void SaleSubmission::closeSale()
{
    if (!confirmClose_)
        return;
    const J row = *confirmClose_;
    confirmClose_.reset();
    page_.touch();
    if (orderId_ && *orderId_ == row.id()) {
        discardNow();
        return;
    }
    page_.run([this, row] { return closeWork(row); });
}

QCoro::Task<> SaleSubmission::closeWork(J row)
{
    auto client = page_.api();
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
    page_.setToast(QStringLiteral("حُذفت مسودة ") + row["customerName"].str());
}

void SaleSubmission::discardNow()
{
    setConfirmingDiscard(false);
    if (const auto page = page_.self())
        discarding(page);
}

QCoro::Task<> SaleSubmission::discarding(std::shared_ptr<SaleModel> page)
{
    try {
        auto dropping = page->discard();
        co_await dropping;
        page->submission_->leaveAfterDiscard();
    } catch (...) {
    }
}

void SaleSubmission::leaveAfterDiscard()
{
    ShellModel *shell = page_.shell_;
    if (!shell)
        return;
    if (!page_.reopened)
        shell->navigate(QStringLiteral("sale"));
    else if (shell->history().isEmpty())
        shell->show(PageModel::make<SaleModel>(shell, std::nullopt, std::nullopt), QStringLiteral("sale"));
    else
        shell->navigate(QStringLiteral("orders"));
}

bool SaleSubmission::askOnLeave() const
{
    if (created_ || discarded_)
        return false;
    // Edits the server lacks are never dropped unasked, also on a stored draft: the prompt's
    // keep saves them before the page goes, and says so when it cannot.
    if (keepsSomething())
        return true;
    if (page_.reopened)
        return false;
    if (orderId_)
        return true;
    return page_.customer_ && !page_.cart_->lines().isEmpty();
}

bool SaleSubmission::keepsSomething() const
{
    // A new order with nothing worth a draft yet (no customer or no line) is no loss.
    return unsavedEdits() && (orderId_.has_value() || (page_.customer_ && !page_.cart_->lines().isEmpty()));
}

QString SaleSubmission::unsavedNote() const
{
    if (!keepsSomething())
        return {};
    if (orderNo_.isEmpty())
        return QStringLiteral("لم يُحفظ طلب البيع الجديد.");
    return QStringLiteral("لم تُحفظ آخر تعديلات طلب البيع ") + orderNo_ + QLatin1Char('.');
}

QCoro::Task<bool> SaleSubmission::keep()
{
    // Nothing worth a draft (a sent or dropped order, no customer or no line on a new one, or
    // edits the server holds already) is nothing lost: leaving reports no failed save for it.
    if (!keepsSomething())
        co_return true;
    // Edits whose preview failed (or is still on its way) have no figures to save with: the
    // preview is asked for first.
    if (unsavedEdits() && !page_.cart_->preview() && !page_.cart_->lines().isEmpty() && !page_.loadFailed_) {
        page_.previewTask_.cancel();
        page_.previewTask_ = Cancel::make();
        auto pricing = page_.cart_->previewNow(page_.previewTask_);
        co_await pricing;
    }
    bool saved = false;
    auto saving = autoSave();
    saved = co_await saving;
    co_return saved;
}

QCoro::Task<> SaleSubmission::discard()
{
    discarded_ = true;
    page_.autoTask_.cancel();
    page_.autoTask_ = Cancel();
    page_.touch();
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
        auto client = page_.api();
        auto deleting = client->post(QStringLiteral("api/orders/") + API::seg(*orderId_) + QStringLiteral("/delete"));
        co_await deleting;
    } catch (...) {
        failed = true;
    }
    // The seller believes the draft is gone: when it is not, the shell says so over whatever
    // page follows.
    if (failed && page_.shell_)
        page_.shell_->setError(discardDeleteFailedText());
}

// --- validation, submission, approval ---

bool SaleSubmission::itemsOk() const
{
    return page_.customer_ && !page_.cart_->lines().isEmpty() && page_.cart_->preview();
}

QList<SaleSubmission::Check> SaleSubmission::checklist() const
{
    QList<Check> rows;
    rows.append({page_.cart_->cash() ? QStringLiteral("نوع البيع") : QStringLiteral("نوع البيع والمدة"), page_.cart_->typeOk()});
    rows.append({QStringLiteral("العميل والأصناف"), itemsOk()});
    if (!page_.cart_->cash())
        rows.append({QStringLiteral("كيف جاء العميل"), page_.cart_->intermediaryOk()});
    if (page_.files_->statementRequired())
        rows.append({QStringLiteral("كشف الحساب البريدي"), !page_.files_->statement().isEmpty()});
    return rows;
}

bool SaleSubmission::canSave() const
{
    return page_.customer_ && page_.cart_->preview() && !page_.isBusy() && !sending_ && !page_.loadFailed_;
}

std::optional<QString> SaleSubmission::missing() const
{
    if (!page_.customer_)
        return QStringLiteral("اختر العميل.");
    if (page_.cart_->lines().isEmpty())
        return QStringLiteral("أضف صنفاً واحداً على الأقل.");
    if (!page_.cart_->typeOk())
        return page_.cart_->kind() == QLatin1String("Agreement") ? QStringLiteral("اختر الاتفاقية.") : QStringLiteral("اختر مدة التقسيط.");
    if (!page_.cart_->cash() && page_.cart_->referral().isEmpty())
        return QStringLiteral("حدّد كيف جاء العميل: مباشر أو عن طريق وسيط.");
    if (!page_.cart_->cash() && !page_.cart_->intermediaryOk())
        return QStringLiteral("اكتب اسم الوسيط ولقبه وصفته.");
    if (page_.files_->statementRequired() && page_.files_->statement().isEmpty())
        return QStringLiteral("أرفق كشف الحساب البريدي لآخر 3 أشهر قبل الإرسال. الطلب محفوظ كمسودة حتى ذلك.");
    return std::nullopt;
}

void SaleSubmission::submit()
{
    // Send is held from the click to the end, also while the lock is awaited. A draft that did
    // not load in full is never sent: the page shows its reload offer instead.
    if (sending_ || created_ || page_.loadFailed_)
        return;
    if (const auto message = missing()) {
        page_.setError(message);
        return;
    }
    page_.autoTask_.cancel();
    page_.autoTask_ = Cancel();
    const auto page = page_.self();
    if (!page)
        return;
    sending_ = true;
    page_.touch();
    submitting(page);
}

QCoro::Task<> SaleSubmission::submitting(std::shared_ptr<SaleModel> page)
{
    SaleSubmission &order = *page->submission_;
    try {
        auto waiting = order.lock();
        co_await waiting;
    } catch (...) {
        co_return;
    }
    {
        Hold hold(order.saveLock_);
        SaleSubmission *model = &order;
        auto work = page->runAsync([model] { return model->submitWork(); });
        co_await work;
    }
    // A send that failed may have left edits the server lacks: the line says so until a save.
    if (order.unsavedEdits()) {
        order.stalled_ = true;
        order.armRetry();
    }
    try {
        auto listing = order.loadOpenSales();
        co_await listing;
    } catch (...) {
        // A detached task lets nothing escape, and send must come back in any case.
    }
    order.sending_ = false;
    page->touch();
}

QCoro::Task<> SaleSubmission::submitWork()
{
    // A submission that waited for the lock behind another one finds the order sent already.
    if (created_ || discarded_)
        co_return;
    J submitted;
    bool stored = orderId_.has_value() || !page_.files_->statement().isEmpty();
    if (!stored) {
        auto posting = createOnce(page_.cart_->request(false));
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
    page_.toast_.reset();
    saveState_.reset();
    dirty_ = false;
    page_.touch();
}

bool SaleSubmission::canApproveNow() const
{
    return created_ && (*created_)["status"].str() == QLatin1String("Pending") && page_.can(QStringLiteral("orders.approve"))
           && (*created_)["proposedDiscount"].num() == 0 && !approving_;
}

void SaleSubmission::approveNow()
{
    // One approval at a time: a second click while the first runs sends nothing.
    if (!created_ || approving_)
        return;
    approving_ = true;
    page_.touch();
    const QString id = created_->id();
    page_.run([this, id] { return approveWork(id); });
}

QCoro::Task<> SaleSubmission::approveWork(QString id)
{
    J approved;
    try {
        auto client = page_.api();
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
        page_.touch();
        throw;
    }
    created_ = approved;
    approving_ = false;
    page_.touch();
}

QString SaleSubmission::doneText() const
{
    if (!created_)
        return {};
    const J &c = *created_;
    if (c["status"].str() == QLatin1String("Approved"))
        return QStringLiteral("تم اعتماد الطلب ") + c["no"].str() + QStringLiteral(" وإصدار الفاتورة ") + c["invoiceNo"].str();
    return QStringLiteral("تم حفظ الطلب ") + c["no"].str() + QStringLiteral(" وإرساله لمدير المحل للاعتماد");
}

// --- QML views ---

QVariant SaleSubmission::createdVariant() const { return variant(created_); }
QVariant SaleSubmission::confirmCloseVariant() const { return variant(confirmClose_); }
QVariantList SaleSubmission::openSalesList() const { return variants(openSales_); }

void SaleSubmission::setConfirmClose(std::optional<J> row)
{
    confirmClose_ = std::move(row);
    page_.touch();
}

void SaleSubmission::setConfirmCloseVariant(const QVariant &row)
{
    setConfirmClose(row.isValid() && !row.isNull() ? std::optional<J>(fromQml(row)) : std::nullopt);
}

void SaleSubmission::setConfirmingDiscard(bool value)
{
    if (confirmingDiscard_ == value)
        return;
    confirmingDiscard_ = value;
    page_.touch();
}

QVariantList SaleSubmission::checklistList() const
{
    QVariantList out;
    for (const Check &c : checklist())
        out.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("done"), c.done}});
    return out;
}

// --- the screen ---

QVariantList SaleSubmission::tabs() const
{
    QVariantList out;
    if (currentUnsaved() && !created_) {
        out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("current")},
                               {QStringLiteral("initials"), page_.customer_ ? page_.customerInitials() : QStringLiteral("؟")},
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

QString SaleSubmission::closeMessage() const
{
    if (!confirmClose_)
        return {};
    const J name = (*confirmClose_)["customerName"];
    return QStringLiteral("تُحذف مسودة «") + (name.kind() == J::Kind::Str ? name.str() : QString())
           + QStringLiteral("» من البيعات المفتوحة ولا يمكن استرجاعها.");
}

bool SaleSubmission::discountProposed() const
{
    return created_ && (*created_)["proposedDiscount"].num() > 0;
}

QString SaleSubmission::doneNote() const
{
    if (!discountProposed() || (*created_)["status"].str() != QLatin1String("Pending"))
        return {};
    return QStringLiteral("في الطلب تخفيض مقترح ") + Fmt::money((*created_)["proposedDiscount"])
           + QStringLiteral(" بانتظار قبول الإدارة أو رفضه في «الطلبات والاعتماد».");
}

bool SaleSubmission::showApprovals() const
{
    return discountProposed() && page_.can(QStringLiteral("orders.approve"));
}
