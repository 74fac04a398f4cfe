/*
 * Runs the purchase invoice editor: its tabs of drafts, saving and receiving them, and the
 * searches for suppliers and items. An edit in a draft comes back through onDraftChanged(), which
 * starts the delayed autosave; save() is the common path for autosave, the save command,
 * receiving, printing and closing. Tabs and the current draft are mirrored to the shell's desk, so
 * a later editor can take them up in start(). Coroutines that must finish hold the editor by
 * shared pointer, while searches and form callbacks hold it weakly and stop once it is gone. After
 * a wait, company, lock and draft state are checked again.
 */
#include "PurchaseInvoiceModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "PWords.h"
#include "QuickItemModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"
#include "Write.h"

namespace {


QVariant objectVariant(QObject *o)
{
    return QVariant::fromValue(o);
}

} // namespace

// Busy and error changes of the base page are passed on as changed, so bindings that listen to
// this one signal follow them too.
PurchaseInvoiceModel::PurchaseInvoiceModel(ShellModel *shell, std::optional<QString> openId, bool fresh,
                                           std::optional<J> supplier)
    : shell(shell), openId(std::move(openId)), fresh(fresh), presetSupplier(std::move(supplier))
{
    connect(this, &PageModel::isBusyChanged, this, &PurchaseInvoiceModel::changed);
    connect(this, &PageModel::errorChanged, this, &PurchaseInvoiceModel::changed);
}

PurchaseInvoiceModel::~PurchaseInvoiceModel()
{
    // The drafts, their pending autosaves and running saves are left alone; only the searches
    // waiting out their delay end here.
    supplierTyping.cancel();
    itemTyping.cancel();
}

QUrl PurchaseInvoiceModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseInvoice/PurchaseInvoiceView.qml"));
}

// Gives a pointer only while a shared_ptr owns the model. The constructor therefore cannot use it,
// and the work that needs it begins in start().
std::shared_ptr<PurchaseInvoiceModel> PurchaseInvoiceModel::self()
{
    return std::static_pointer_cast<PurchaseInvoiceModel>(weak_from_this().lock());
}

// Throws Cancelled when the shell, app or client is gone, so callers either catch it or let it end
// their coroutine.
std::shared_ptr<API> PurchaseInvoiceModel::api() const
{
    if (!shell || !shell->app || !shell->app->api)
        throw Cancelled();
    return shell->app->api;
}

QString PurchaseInvoiceModel::company() const
{
    return shell ? shell->currentCompany() : QString();
}

// Without a shell no draft is ours, which stops saves and leaves the desk's drafts alone.
bool PurchaseInvoiceModel::ours(const PurchaseDraft *d) const
{
    return shell && d->company == company();
}

// The draft can outlive the editor on the desk, so its callback holds the page weakly. Wiring
// again replaces the callback of an earlier editor.
void PurchaseInvoiceModel::wire(const DraftPtr &d)
{
    std::weak_ptr<PurchaseInvoiceModel> page = self();
    d->onChange = [page](PurchaseDraft *changed) {
        if (const auto editor = page.lock())
            editor->onDraftChanged(changed);
    };
}

// Takes this company's drafts from the desk before any request is sent, so restored tabs are there
// at once. tabs_ is set directly because the desk already holds the same drafts.
void PurchaseInvoiceModel::start()
{
    // Every restored draft of this company reports to this editor from now on.
    QList<DraftPtr> mine;
    if (shell) {
        for (const DraftPtr &d : shell->purchaseDesk.tabs)
            if (ours(d.get()))
                mine.append(d);
    }
    for (const DraftPtr &d : mine)
        wire(d);
    tabs_ = mine;
    starting(self());
}

// Loads the page first and the draft count after it. The self parameter lives in the coroutine's
// frame and keeps the model for both steps, which the raw pointer in the lambda relies on.
QCoro::Task<> PurchaseInvoiceModel::starting(std::shared_ptr<PurchaseInvoiceModel> self)
{
    PurchaseInvoiceModel *m = self.get();
    auto steps = self->runAsync([m] { return m->initAsync(); });
    co_await steps;
    auto counting = self->loadDraftsCount();
    co_await counting;
}

// Prepares the editor in a fixed order: warehouses, then the invoice asked for, then a new tab if
// one is needed, then the preset supplier, and last the tab to show. Warehouses come first because
// both opening an invoice and newTab() look through them.
QCoro::Task<> PurchaseInvoiceModel::initAsync()
{
    const auto keep = self();
    if (!shell)
        co_return;
    PurchaseDesk &desk = shell->purchaseDesk;
    if (!desk.warehouses.isEmpty() && desk.warehousesCompany == company()) {
        warehouses_ = desk.warehouses;
    } else {
        // The company is remembered because the user may switch while the request runs. The reply
        // goes into the desk's cache only if the company is still the same.
        const QString asked = company();
        auto loading = api()->get(QStringLiteral("api/purchases/warehouses"));
        const J reply = co_await loading;
        if (!shell)
            co_return;
        warehouses_ = reply.arr();
        if (company() == asked) {
            shell->purchaseDesk.warehouses = warehouses_;
            shell->purchaseDesk.warehousesCompany = asked;
        }
    }
    Q_EMIT changed();

    if (openId) {
        DraftPtr open;
        // An invoice already open in a tab is selected, not read again, so its unsaved edits are
        // kept and it is not opened twice.
        for (const DraftPtr &d : tabs_)
            if (d->serverId == openId)
                open = d;
        if (open) {
            select(open);
        } else {
            auto reading = api()->get(QStringLiteral("api/purchases/") + API::seg(*openId));
            const J purchase = co_await reading;
            // Only a purchase still in the Draft status can be edited; another one gives the
            // message and opens no draft.
            if (purchase["status"].str() != QLatin1String("Draft")) {
                setError(QStringLiteral("هذه الفاتورة مستلمة ولا تُعدَّل."));
            } else {
                auto looking = supplierWithBalance(purchase["supplierId"].str(), purchase["supplierName"].str());
                const J supplier = co_await looking;
                const QString warehouseId = purchase["warehouseId"].str();
                // A warehouse that is not in the loaded list is left empty, and missingForSave()
                // then asks the user to choose one.
                bool known = false;
                for (const J &w : warehouses_)
                    known = known || w.id() == warehouseId;
                auto d = PurchaseDraft::from(purchase, supplier, known ? warehouseId : QString());
                d->company = company();
                wire(d);
                setTabs(tabs_ + QList<DraftPtr>{d});
                select(d);
            }
        }
    }

    // Covers a request for a fresh invoice and also an editor left with no tab, for example after
    // an invoice that could not be edited.
    if (fresh || tabs_.isEmpty())
        newTab();
    // A supplier already chosen in the draft is not replaced.
    if (presetSupplier && current_ && !current_->supplier())
        current_->setSupplier(presetSupplier);
    // The tab chosen above wins, then the desk's last one. The desk is shared by the companies, so
    // its current draft may belong to another one; contains() filters that out and the first tab
    // is shown.
    DraftPtr shown = current_ ? current_ : (shell ? shell->purchaseDesk.current : nullptr);
    if (shown && tabs_.contains(shown))
        select(shown);
    else if (!tabs_.isEmpty())
        select(tabs_.first());
}

// Searches by name but matches by id, so of two suppliers with the same name the right one is
// taken. The reply brings the balance that the draft's texts need.
QCoro::Task<J> PurchaseInvoiceModel::supplierWithBalance(QString id, QString name)
{
    try {
        auto asking = api()->get(QStringLiteral("api/suppliers?q=") + API::q(name));
        const J reply = co_await asking;
        for (const J &s : reply.arr())
            if (s.id() == id)
                co_return s;
    } catch (...) {
        // Any failure gives the stored id and name with no balance.
    }
    co_return J(J::Object{{"id", J(id)}, {"name", J(name)}, {"balance", J(0)}});
}

// Holds the model for the length of the request, so it can be started without being awaited.
QCoro::Task<> PurchaseInvoiceModel::loadDraftsCount()
{
    const auto keep = self();
    try {
        auto asking = api()->get(QStringLiteral("api/purchases/summary"));
        const J reply = co_await asking;
        draftsCount_ = int(reply["drafts"].integer());
        Q_EMIT changed();
    } catch (...) {
        // The old count stays.
    }
}

QCoro::Task<> PurchaseInvoiceModel::countLater(std::shared_ptr<PurchaseInvoiceModel> self)
{
    auto counting = self->loadDraftsCount();
    co_await counting;
}

// --- tabs ---

QVariantList PurchaseInvoiceModel::tabList() const
{
    QVariantList out;
    for (const DraftPtr &d : tabs_)
        out.append(objectVariant(d.get()));
    return out;
}

QVariantList PurchaseInvoiceModel::warehouseOptions() const
{
    QVariantList out;
    for (const J &w : warehouses_)
        out.append(QVariantMap{{QStringLiteral("key"), w.id()}, {QStringLiteral("label"), w["shopName"].str()}});
    return out;
}

// Replaces this editor's tabs and rebuilds the desk's list to match, so a dropped draft leaves the
// desk as well. Which drafts are kept as foreign is decided by the company at the moment of the
// call.
void PurchaseInvoiceModel::setTabs(QList<DraftPtr> tabs)
{
    tabs_ = std::move(tabs);
    if (shell) {
        // The desk keeps other companies' drafts as they were, then this editor's tabs.
        QList<DraftPtr> desk;
        for (const DraftPtr &d : shell->purchaseDesk.tabs)
            if (!ours(d.get()))
                desk.append(d);
        shell->purchaseDesk.tabs = desk + tabs_;
    }
    Q_EMIT changed();
}

// Also records the draft on the desk for the next editor, and closes the supplier list and item
// results, which belonged to the tab before.
void PurchaseInvoiceModel::select(const DraftPtr &d)
{
    current_ = d;
    if (shell)
        shell->purchaseDesk.current = d;
    supplierOpen_ = false;
    closeResults();
    Q_EMIT changed();
}

// Turns the plain pointer from the screen back into the owning one. A pointer that is no open tab
// gives null, and callers then do nothing.
PurchaseInvoiceModel::DraftPtr PurchaseInvoiceModel::find(QObject *draft) const
{
    for (const DraftPtr &d : tabs_)
        if (d.get() == draft)
            return d;
    return nullptr;
}

void PurchaseInvoiceModel::selectTab(QObject *draft)
{
    if (const DraftPtr d = find(draft))
        select(d);
}

// Opens an empty invoice with a warehouse already chosen: the first one whose shop name equals
// that of the user's shop, otherwise the first in the list.
void PurchaseInvoiceModel::newTab()
{
    auto d = std::make_shared<PurchaseDraft>();
    d->company = company();
    wire(d);
    // Choosing the warehouse for the user is no edit, so the flag keeps the version and the state
    // as they were and onChange silent.
    d->loading = true;
    QString shopName;
    if (shell && !shell->user()["shopId"].str().isEmpty())
        shopName = shell->user()["shopName"].str();
    const J *chosen = nullptr;
    if (!shopName.isEmpty())
        for (const J &w : warehouses_)
            if (!chosen && w["shopName"].str() == shopName)
                chosen = &w;
    if (!chosen && !warehouses_.isEmpty())
        chosen = &warehouses_.first();
    d->setWarehouse(chosen ? chosen->id() : QString());
    d->loading = false;
    d->setState(QString());
    setTabs(tabs_ + QList<DraftPtr>{d});
    select(d);
    // The counter changes on each request, so asking for the focus twice in a row is still seen as
    // a change.
    ++focusItemSearch_;
    Q_EMIT changed();
}

void PurchaseInvoiceModel::nextTab()
{
    if (tabs_.size() < 2 || !current_)
        return;
    const qsizetype at = tabs_.indexOf(current_);
    if (at < 0)
        return;
    // Wraps round: with 3 tabs, index 2 goes to 3 % 3 = 0.
    select(tabs_[(at + 1) % tabs_.size()]);
}

// Removes a draft from the tabs and the desk and picks what to show next. The editor is not left
// without a tab: when the last one goes, a new one opens. If another tab is current it stays
// current.
void PurchaseInvoiceModel::drop(const DraftPtr &d)
{
    if (!d)
        return;
    qsizetype at = tabs_.indexOf(d);
    if (at < 0)
        at = 0;
    QList<DraftPtr> rest = tabs_;
    rest.removeAll(d);
    setTabs(rest);
    if (closing_ == d)
        setClosing(nullptr);
    if (tabs_.isEmpty())
        newTab();
    else if (current_ == d)
        select(tabs_[std::min(at, tabs_.size() - 1)]);
}

// Ends the item search in all its stages: the delayed request, the one already sent, and the rows
// on screen with their selection.
void PurchaseInvoiceModel::closeResults()
{
    itemTyping.cancel();
    // A search already on its way is dropped too: its reply must not reopen what was closed.
    itemLatest.next();
    resultsOpen_ = false;
    itemHits_.clear();
    selected_.reset();
    Q_EMIT changed();
}

QString PurchaseInvoiceModel::closingText() const
{
    return closingFailed_ ? QStringLiteral("تعذّر حفظ هذه الفاتورة. إغلاقها يحذف ما لم يُحفظ منها.")
                          : QStringLiteral("هذه الفاتورة لم تُحفظ بعد (لا مورد أو لا سعر). إغلاقها يحذف ما فيها.");
}

// Sets or clears the draft whose closing waits for the user's answer. The failed flag picks the
// wording of closingText() and is false whenever no draft waits.
void PurchaseInvoiceModel::setClosing(DraftPtr d, bool failed)
{
    closing_ = std::move(d);
    closingFailed_ = closing_ && failed;
    Q_EMIT changed();
}

void PurchaseInvoiceModel::stayOnClosing()
{
    if (closing_)
        select(closing_);
    setClosing(nullptr);
}

void PurchaseInvoiceModel::dropClosing()
{
    // A copy is taken first because setClosing(nullptr) clears the member.
    const DraftPtr d = closing_;
    setClosing(nullptr);
    if (d)
        drop(d);
}

bool PurchaseInvoiceModel::canGoBack() const
{
    return shell && !shell->history().isEmpty();
}

void PurchaseInvoiceModel::goBack()
{
    if (!shell)
        return;
    if (!shell->history().isEmpty())
        shell->back();
    else
        shell->openPurchases(QStringLiteral("invoices"));
}

void PurchaseInvoiceModel::openDrafts()
{
    if (shell)
        shell->openPurchases(QStringLiteral("drafts"));
}

void PurchaseInvoiceModel::setToast(std::optional<QString> text)
{
    toast_ = std::move(text);
    Q_EMIT changed();
}

// --- saving ---

void PurchaseInvoiceModel::cancelAutosave(PurchaseDraft *d)
{
    d->autosave.cancel();
}

// After this nothing more is sent for the draft: save() and onDraftChanged() both check the flag,
// the request for a further save is withdrawn and the waiting autosave is cancelled.
void PurchaseInvoiceModel::finish(const DraftPtr &d)
{
    d->finished = true;
    d->again = false;
    cancelAutosave(d.get());
}

namespace {
// A received invoice is no longer a draft and was not cancelled.
bool received(const J &purchase)
{
    // An empty status does not count as received, so a reply without one is treated like a draft.
    const QString status = purchase["status"].str();
    return !status.isEmpty() && status != QLatin1String("Draft") && status != QLatin1String("Cancelled");
}

// Editor and draft are taken as parameters, so they live in the coroutine's own frame and not only
// in the callback that started it. The save is quiet: an error shows in the draft's state, not as
// the page's message.
QCoro::Task<> autoSave(std::shared_ptr<PurchaseInvoiceModel> self, std::shared_ptr<PurchaseDraft> d)
{
    auto saving = PurchaseInvoiceModel::save(std::move(self), std::move(d), false, true);
    co_await saving;
}
} // namespace

// Called after each edit and again when a save ends with more to send. Each call restarts the
// wait, so quick typing leads to one save. The desk is searched too, because a draft may report to
// this editor without being one of its tabs.
void PurchaseInvoiceModel::onDraftChanged(PurchaseDraft *changed)
{
    DraftPtr d = find(changed);
    if (!d && shell)
        for (const DraftPtr &x : shell->purchaseDesk.tabs)
            if (x.get() == changed)
                d = x;
    if (!d)
        return;
    // Done before the checks below, so the message on screen follows the draft even when it cannot
    // be saved yet.
    followLack(d.get());
    // A received or cancelled draft, or another company's, sends nothing more.
    if (d->finished || !ours(d.get()) || d->missingForSave()) {
        cancelAutosave(d.get());
        return;
    }
    // The pending save holds the editor and the draft on purpose: a draft left behind is saved.
    const auto page = self();
    d->autosave.run(false, [page, d] { return autoSave(page, d); });
}

// Sends one draft and returns the server's reply, or nothing when it was not sent, failed, or
// turned out to be received already. One save runs at a time: a plain save that finds the lock
// taken only leaves a note in again, while a receipt waits for its turn because it must not be
// skipped. With quiet set, errors stay in the draft's own state.
QCoro::Task<std::optional<J>> PurchaseInvoiceModel::save(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d,
                                                         bool receive, bool quiet)
{
    if (d->finished || !self->ours(d.get()))
        co_return std::nullopt;
    if (!receive) {
        if (!d->lock.tryLock()) {
            d->again = true;
            co_return std::nullopt;
        }
    } else {
        try {
            auto waiting = d->lock.lock();
            co_await waiting;
        } catch (...) {
            co_return std::nullopt;
        }
    }
    SaveLock::Hold hold(d->lock);
    // The lock is released first, so the autosave started by onDraftChanged() can take it.
    // exchange() clears the note, so one request leads to one further save.
    const auto again = [&] {
        hold.release();
        if (std::exchange(d->again, false))
            self->onDraftChanged(d.get());
    };
    // Another save may have finished the draft, or the company changed, while this one waited.
    if (d->finished || !self->ours(d.get())) {
        hold.release();
        co_return std::nullopt;
    }
    d->setState(QStringLiteral("saving"));
    // Version and body are taken together with no wait between them, so the number tells exactly
    // which edits the body holds.
    const qint64 v = d->version;
    const J body = d->request(receive);
    // Remembered now, because serverId is filled in further down and would no longer tell a first
    // save from a later one.
    const bool creating = !d->serverId;
    J reply;
    // Set when the server holds the invoice as received already (an earlier try's lost reply).
    bool wasReceived = false;
    try {
        const std::shared_ptr<API> client = self->api();
        // The first save creates the invoice. On a normal reply serverId stays empty here, so the
        // change below is skipped and the body is sent once.
        if (!d->serverId) {
            auto posting = d->create.create(client, QStringLiteral("api/purchases"), body);
            reply = co_await posting;
            // A repeated key answers the invoice as the lost try stored it: the draft's present
            // state (or the receive) goes over it, unless that try already received it.
            if (d->create.repeated() && !received(reply))
                d->serverId = reply.id();
        }
        if (d->serverId) {
            const QString path = QStringLiteral("api/purchases/") + API::seg(*d->serverId);
            J stored;
            // Puts the body over the stored invoice. The second function fetches the invoice and
            // tells whether it is received already; when no answer comes back, what it fetched
            // serves as the reply.
            auto changing = Write::change(
                [client, path, body]() { return client->put(path, body); },
                [client, path, &stored]() -> QCoro::Task<bool> {
                    auto fetching = client->get(path);
                    stored = co_await fetching;
                    co_return received(stored);
                },
                Write::Noun{QStringLiteral("الفاتورة"), true});
            const std::optional<J> answer = co_await changing;
            reply = answer ? *answer : stored;
            wasReceived = !answer;
            // A reply that does not name an invoice is treated as a failure, so its id is not
            // taken over into the draft.
            if (!Write::named(reply))
                throw Write::unexpected();
        }
    } catch (const APIError &e) {
        d->setSaveError(e.message);
        d->setState(QStringLiteral("error"));
        if (!quiet)
            self->setError(e.message);
        // An edit made during a failed save still gets its own try.
        again();
        co_return std::nullopt;
    } catch (...) {
        d->setState(QStringLiteral("error"));
        again();
        co_return std::nullopt;
    }
    if (received(reply))
        wasReceived = true;
    d->serverId = reply.id();
    d->setNo(reply["no"].opt());
    d->savedAt = Clock::now();
    d->setSaveError(std::nullopt);
    // An edit during the request leaves the draft dirty: with v = 5 and one change the version is
    // 6, so the reply does not cover it.
    d->setState(d->version == v ? QStringLiteral("saved") : QStringLiteral("dirty"));
    // serverId and savedAt are plain fields that signal nothing themselves, and the setters above
    // may have found nothing to change.
    Q_EMIT d->changed();
    if (wasReceived && !receive) {
        // A save that found the invoice received: the page shows it as the server holds it.
        hold.release();
        self->finish(d);
        // Not awaited: the toast and the dropped tab come at once, and the count follows by
        // itself. Callers get no reply, so they do not also report a saved draft.
        self->toldReceived(d, reply);
        co_return std::nullopt;
    }
    // Before again(), so an edit made while receiving starts no further save.
    if (receive)
        self->finish(d);
    // A first save adds a draft on the server, so the count shown is read again without holding up
    // this save.
    if (creating && !receive)
        countLater(self);
    again();
    co_return reply;
}

// Shows what is missing and remembers for which draft and which action, so followLack() can update
// or clear the message while the user fills it in.
void PurchaseInvoiceModel::tellLack(const DraftPtr &d, bool receive, const QString &text)
{
    setError(text);
    lack_ = Lack{d, receive, text};
}

// Keeps the message of a refused save or receipt in step with the draft. After a missing supplier
// is chosen it moves on to the next lack, such as the lines, and vanishes when none is left. Edits
// in other drafts do not touch it.
void PurchaseInvoiceModel::followLack(const PurchaseDraft *d)
{
    if (!lack_)
        return;
    // Another message took its place: that one stands.
    if (errorText() != lack_->text) {
        lack_.reset();
        return;
    }
    if (lack_->draft.lock().get() != d)
        return;
    std::optional<QString> now = d->missingForSave();
    // Missing serials matter only if the user had asked to receive; a refused save is satisfied
    // without them.
    if (!now && lack_->receive && d->hasMissing())
        now = d->missingText();
    if (now == lack_->text)
        return;
    setError(now);
    if (now)
        lack_->text = *now;
    else
        lack_.reset();
}

void PurchaseInvoiceModel::saveDraft()
{
    if (!current_)
        return;
    if (const auto missing = current_->missingForSave()) {
        tellLack(current_, false, *missing);
        return;
    }
    // The save starts now, so the waiting autosave would only send the same content again.
    cancelAutosave(current_.get());
    setError(std::nullopt);
    savingDraft(self(), current_);
}

// Waits for the user's own save and confirms it. Without a reply there is no toast, since save()
// has already set the state or the message.
QCoro::Task<> PurchaseInvoiceModel::savingDraft(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d)
{
    auto saving = save(self, d, false, false);
    const auto reply = co_await saving;
    if (reply)
        self->setToast(QStringLiteral("حُفظت المسودة ") + (*reply)["no"].str()
                       + QStringLiteral(". لا يدخل شيء إلى المخزن قبل الاستلام."));
}

// Receiving asks for more than saving: the draft must be complete and each tracked line must have
// its serials. The checks run before any request, and the first lack is shown.
void PurchaseInvoiceModel::receive()
{
    if (isBusy() || !current_)
        return;
    if (const auto missing = current_->missingForSave()) {
        tellLack(current_, true, *missing);
        return;
    }
    if (current_->hasMissing()) {
        tellLack(current_, true, current_->missingText());
        return;
    }
    cancelAutosave(current_.get());
    setError(std::nullopt);
    // The user may change tabs while this runs, so the draft is fixed now and not read from
    // current_ later.
    const DraftPtr d = current_;
    const auto page = self();
    run([page, d] { return receiving(page, d); });
}

QCoro::Task<> PurchaseInvoiceModel::receiving(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d)
{
    auto saving = save(self, d, true, false);
    const auto reply = co_await saving;
    if (!reply)
        co_return;
    auto telling = self->toldReceived(d, *reply);
    co_await telling;
}

// Tells the user what was received, using the server's figures and not the draft's, then drops the
// tab and reads the count again. The local self keeps the model until the count is there.
QCoro::Task<> PurchaseInvoiceModel::toldReceived(DraftPtr d, J r)
{
    auto self = this->self();
    setToast(QStringLiteral("استُلمت ") + r["no"].str() + QStringLiteral(": دخلت ") + PWordsRules::pieces(r["units"].integer())
             + QStringLiteral(" إلى ") + r["warehouse"].str() + QStringLiteral("، وسُجّل ") + Fmt::money(r["total"])
             + QStringLiteral(" ديناً للمورد ") + r["supplierName"].str() + QStringLiteral("."));
    drop(d);
    auto counting = loadDraftsCount();
    co_await counting;
}

// Only a draft that the server knows can be cancelled there; a purely local one is closed with its
// tab.
void PurchaseInvoiceModel::cancelDraft()
{
    if (!current_ || !current_->serverId)
        return;
    const DraftPtr d = current_;
    run([this, d] { return cancelWork(d); });
}

QCoro::Task<> PurchaseInvoiceModel::cancelWork(DraftPtr d)
{
    cancelAutosave(d.get());
    // A save on its way ends first, so nothing is sent after the cancel.
    auto waiting = d->lock.lock();
    co_await waiting;
    SaveLock::Hold hold(d->lock);
    // Checked again after the wait: the save that ended may have found the invoice received, or
    // the company may have changed.
    if (d->finished || !ours(d.get()) || !d->serverId)
        co_return;
    const std::shared_ptr<API> client = api();
    const QString path = QStringLiteral("api/purchases/") + API::seg(*d->serverId);
    auto cancelling = Write::toStatus(client, path, QStringLiteral("/cancel"), QStringLiteral("Cancelled"),
                                      Write::Noun{QStringLiteral("الإلغاء"), false});
    co_await cancelling;
    // Reached only if the server took the cancel. An exception before this leaves the draft open
    // and able to be saved.
    finish(d);
    hold.release();
    setToast(QStringLiteral("أُلغيت المسودة ") + d->noText() + QStringLiteral("."));
    drop(d);
    auto counting = loadDraftsCount();
    co_await counting;
}

void PurchaseInvoiceModel::printIt()
{
    if (current_)
        printing(self(), current_);
}

// Printing goes by the server's id, so a complete draft with unsent edits is saved first and a new
// one gets its id that way. Without an id the user is told what is missing.
QCoro::Task<> PurchaseInvoiceModel::printing(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d)
{
    const QString state = d->state();
    if ((state == QLatin1String("dirty") || state == QLatin1String("error") || state.isEmpty()) && !d->missingForSave()) {
        auto saving = save(self, d, false, false);
        co_await saving;
    }
    if (d->serverId) {
        if (self->shell) {
            auto printing = self->shell->print(QStringLiteral("purchase"), *d->serverId);
            co_await printing;
        }
        co_return;
    }
    if (const auto missing = d->missingForSave())
        self->tellLack(d, false, *missing);
    else
        self->setError(QStringLiteral("احفظ الفاتورة أولاً."));
}

void PurchaseInvoiceModel::closeTabOf(QObject *draft)
{
    if (const DraftPtr d = find(draft))
        closeTab(d);
}

// The waiting autosave is stopped because closing() decides itself whether to save.
void PurchaseInvoiceModel::closeTab(const DraftPtr &d)
{
    cancelAutosave(d.get());
    closing(self(), d);
}

// Three ways out: a complete draft with unsent edits is saved and then dropped, an incomplete one
// that was never on the server asks first, and others are dropped at once. An empty new tab closes
// without a question.
QCoro::Task<> PurchaseInvoiceModel::closing(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d)
{
    const QString state = d->state();
    const bool complete = !d->missingForSave();
    if ((state == QLatin1String("dirty") || state == QLatin1String("error")) && complete) {
        auto saving = save(self, d, false, false);
        // The tab may have been dropped during the wait, as when the save found the invoice
        // received, so the question comes only if it is still open.
        const auto reply = co_await saving;
        // A closing save that failed keeps the tab: the user decides whether to lose the edits.
        if (!reply && d->state() == QLatin1String("error") && self->tabs_.contains(d)) {
            self->setClosing(d, true);
            co_return;
        }
        self->drop(d);
        co_return;
    }
    if (!complete && (!d->lines().isEmpty() || d->supplier()) && !d->serverId) {
        self->setClosing(d);
        co_return;
    }
    self->drop(d);
}

// Tries to save what is unsent and answers whether nothing is left unsaved. Drafts are handled one
// after another, and incomplete ones are passed over.
QCoro::Task<bool> PurchaseInvoiceModel::keep()
{
    const auto page = self();
    // A copy, because the tabs can change during the waits inside the loop.
    const QList<DraftPtr> list = tabs_;
    for (const DraftPtr &d : list) {
        if (!ours(d.get()) || d->finished)
            continue;
        // A save on its way ends first; what changed meanwhile is saved after it.
        if (d->saving()) {
            try {
                auto waiting = d->lock.lock();
                co_await waiting;
            } catch (...) {
                continue;
            }
            // The lock is held only to the end of this block. It must be free again before save()
            // below, which does not wait for it.
            SaveLock::Hold passed(d->lock);
        }
        const QString state = d->state();
        if ((state != QLatin1String("dirty") && state != QLatin1String("error")) || d->missingForSave())
            continue;
        cancelAutosave(d.get());
        auto saving = save(page, d, false, true);
        co_await saving;
    }
    co_return unsavedNote().isEmpty();
}

// A running save counts as unsaved, since its outcome is not known yet.
bool PurchaseInvoiceModel::unsaved(const PurchaseDraft &d) const
{
    if (!ours(&d) || d.finished)
        return false;
    const QString state = d.state();
    if (state != QLatin1String("dirty") && state != QLatin1String("error") && state != QLatin1String("saving"))
        return false;
    // A draft not yet complete enough to be saved was never on the server: closing its tab asks.
    return d.serverId.has_value() || !d.missingForSave();
}

QString PurchaseInvoiceModel::unsavedNote() const
{
    QStringList notes;
    for (const DraftPtr &d : tabs_) {
        if (!unsaved(*d))
            continue;
        notes.append(d->noText().isEmpty()
                         ? QStringLiteral("لم تُحفظ فاتورة الشراء الجديدة.")
                         : QStringLiteral("لم تُحفظ آخر تعديلات فاتورة الشراء ") + d->noText() + QLatin1Char('.'));
    }
    return notes.join(QLatin1Char('\n'));
}

// --- supplier choice ---

void PurchaseInvoiceModel::setSupplierQuery(const QString &text)
{
    if (text == supplierQuery_)
        return;
    supplierQuery_ = text;
    Q_EMIT changed();
    runSupplierSearch(false);
}

// The callback holds the page weakly, so a search waiting out its delay does not keep a closed
// editor alive. With now set the search runs without the delay.
void PurchaseInvoiceModel::runSupplierSearch(bool now)
{
    std::weak_ptr<PurchaseInvoiceModel> page = self();
    supplierTyping.run(now, [page] { return searchSuppliers(page); });
}

// Asks for suppliers matching the text at the time of sending. The strong pointer is given up
// before the wait and taken again after it, so the page may close meanwhile.
QCoro::Task<> PurchaseInvoiceModel::searchSuppliers(std::weak_ptr<PurchaseInvoiceModel> page)
{
    auto m = page.lock();
    if (!m)
        co_return;
    // Each search takes a new token and only the newest may fill the list. If "ab" has token 4 and
    // "abc" token 5, a late reply to "ab" is dropped.
    const qint64 token = m->supplierLatest.next();
    const QString path = QStringLiteral("api/suppliers?q=") + API::q(m->supplierQuery_);
    J reply;
    try {
        const std::shared_ptr<API> client = m->api();
        m.reset();
        auto asking = client->get(path);
        reply = co_await asking;
    } catch (const APIError &e) {
        if (auto alive = page.lock())
            alive->setError(e.message);
        co_return;
    } catch (...) {
        co_return;
    }
    m = page.lock();
    if (!m || !m->supplierLatest.isCurrent(token))
        co_return;
    QList<J> hits = reply.arr();
    // The list shows at most 7 suppliers.
    if (hits.size() > 7)
        hits = hits.mid(0, 7);
    m->supplierHits_ = hits;
    Q_EMIT m->changed();
}

// Rows keep the order of supplierHits_, because pickSupplierAt() takes the row's index back into
// that list.
QVariantList PurchaseInvoiceModel::supplierRows() const
{
    QVariantList out;
    for (const J &s : supplierHits_)
        out.append(QVariantMap{{QStringLiteral("name"), s["name"].str()},
                               {QStringLiteral("mark"), PWordsRules::mark(s["name"].str(), supplierQuery_)},
                               {QStringLiteral("sub"), supplierSub(s)},
                               {QStringLiteral("balance"), Fmt::money(s["balance"])},
                               {QStringLiteral("owed"), owed(s)}});
    return out;
}

QString PurchaseInvoiceModel::newSupplierTitle() const
{
    const QString text = trimBlanks(supplierQuery_);
    return text.isEmpty() ? QStringLiteral("مورد جديد") : QStringLiteral("مورد جديد «") + text + QStringLiteral("»");
}

// Opening starts with an empty query and searches at once. The text is cleared directly, since
// setSupplierQuery() would start a delayed search as well.
void PurchaseInvoiceModel::toggleSupplier()
{
    supplierOpen_ = !supplierOpen_;
    Q_EMIT changed();
    if (supplierOpen_) {
        if (!supplierQuery_.isEmpty()) {
            supplierQuery_.clear();
            Q_EMIT changed();
        }
        runSupplierSearch(true);
    }
}

void PurchaseInvoiceModel::pickSupplier(const J &s)
{
    if (current_)
        current_->setSupplier(s);
    supplierOpen_ = false;
    ++focusItemSearch_;
    Q_EMIT changed();
}

void PurchaseInvoiceModel::pickSupplierAt(int index)
{
    if (index >= 0 && index < supplierHits_.size())
        pickSupplier(supplierHits_[index]);
}

// Opens the supplier form with the typed text as its start. Both callbacks hold the page weakly
// and close the form; the first also puts the new supplier into the draft that is current at that
// moment.
void PurchaseInvoiceModel::newSupplier()
{
    supplierOpen_ = false;
    Q_EMIT changed();
    std::shared_ptr<API> client;
    try {
        client = api();
    } catch (...) {
        return;
    }
    std::weak_ptr<PurchaseInvoiceModel> page = self();
    supplierForm_ = SupplierFormModel::make(
        client, std::nullopt, supplierQuery_, true,
        [page](const J &reply) {
            const auto m = page.lock();
            if (!m)
                return;
            if (m->current_)
                m->current_->setSupplier(reply["supplier"]);
            m->supplierForm_.reset();
            ++m->focusItemSearch_;
            Q_EMIT m->changed();
        },
        [page] {
            if (const auto m = page.lock()) {
                m->supplierForm_.reset();
                Q_EMIT m->changed();
            }
        });
    Q_EMIT changed();
}

QObject *PurchaseInvoiceModel::supplierFormObject() const
{
    return supplierForm_.get();
}

// --- item search ---

void PurchaseInvoiceModel::setItemQuery(const QString &text)
{
    if (text == itemQuery_)
        return;
    itemQuery_ = text;
    Q_EMIT changed();
    if (trimBlanks(itemQuery_).isEmpty()) {
        closeResults();
        return;
    }
    std::weak_ptr<PurchaseInvoiceModel> page = self();
    itemTyping.run(false, [page] { return searchItems(page); });
}

// Works like searchSuppliers(), but also records in searched_ which text the rows answer, which
// addingSelected() relies on. The first hit is selected, so Enter adds it.
QCoro::Task<> PurchaseInvoiceModel::searchItems(std::weak_ptr<PurchaseInvoiceModel> page)
{
    auto m = page.lock();
    if (!m)
        co_return;
    const QString text = m->itemQuery_;
    const qint64 token = m->itemLatest.next();
    J reply;
    try {
        const std::shared_ptr<API> client = m->api();
        m.reset();
        auto asking = client->get(QStringLiteral("api/purchases/items?q=") + API::q(text));
        reply = co_await asking;
    } catch (const APIError &e) {
        if (auto alive = page.lock())
            alive->setError(e.message);
        co_return;
    } catch (...) {
        co_return;
    }
    m = page.lock();
    if (!m || !m->itemLatest.isCurrent(token))
        co_return;
    m->itemHits_ = reply["items"].arr();
    m->searched_ = text;
    m->resultsOpen_ = true;
    m->selected_ = m->itemHits_.isEmpty() ? std::nullopt : std::optional<int>(0);
    Q_EMIT m->changed();
}

QVariantList PurchaseInvoiceModel::itemRows() const
{
    QVariantList out;
    for (const J &h : itemHits_)
        out.append(QVariantMap{{QStringLiteral("name"), h["name"].str()},
                               {QStringLiteral("mark"), PWordsRules::mark(h["name"].str(), itemQuery_)},
                               {QStringLiteral("sub"), hitSub(h)},
                               {QStringLiteral("stock"), stockText(h)},
                               {QStringLiteral("out"), h["inStock"].integer() < 1},
                               {QStringLiteral("lastCost"), lastCostText(h)},
                               {QStringLiteral("lastLine"), lastLine(h)}});
    return out;
}

// Cuts for display only: 30 characters become the first 28 and an ellipsis, while the query itself
// stays whole.
QString PurchaseInvoiceModel::cutName(const QString &query)
{
    const QString text = trimBlanks(query);
    return text.size() > 28 ? text.left(28) + QStringLiteral("…") : text;
}

QString PurchaseInvoiceModel::newItemText() const
{
    return QStringLiteral("صنف جديد: «") + cutName(itemQuery_) + QStringLiteral("»");
}

// Stays inside the list: with 3 hits, moving down from index 2 stays at 2 and moving up from 0
// stays at 0. With nothing selected, down starts from -1 and reaches 0.
void PurchaseInvoiceModel::moveSelection(int d)
{
    if (!resultsOpen_ || itemHits_.isEmpty())
        return;
    const int c = selected_.value_or(-1);
    selected_ = std::max(std::min(c + d, int(itemHits_.size()) - 1), 0);
    Q_EMIT changed();
}

void PurchaseInvoiceModel::addSelected()
{
    if (trimBlanks(itemQuery_).isEmpty())
        return;
    addingSelected(self());
}

QCoro::Task<> PurchaseInvoiceModel::addingSelected(std::shared_ptr<PurchaseInvoiceModel> self)
{
    // Enter pressed before the delay ran out: the rows may answer "ca" while the field says "cab".
    // The wait is cut short and the search is made now.
    if (self->searched_ != self->itemQuery_) {
        self->itemTyping.cancel();
        auto searching = searchItems(self);
        co_await searching;
    }
    // Only a list fetched for the text now typed is added from: after a failed fresh search
    // the rows on screen belong to an earlier text.
    if (self->searched_ != self->itemQuery_)
        co_return;
    // An empty result leaves nothing selected, and then nothing is added.
    if (self->selected_ && *self->selected_ >= 0 && *self->selected_ < self->itemHits_.size())
        self->addHit(self->itemHits_[*self->selected_]);
}

// Adds a found item to the current draft. If a line already has the item, its quantity goes up by
// one and its cost stays; otherwise a new line begins with quantity 1 and the last purchase cost.
void PurchaseInvoiceModel::addHit(const J &h)
{
    if (!current_)
        return;
    QList<PLine> lines = current_->lines();
    const QString itemId = h["itemId"].str();
    bool raised = false;
    for (PLine &l : lines) {
        if (l.itemId == itemId) {
            ++l.qty;
            raised = true;
            break;
        }
    }
    if (!raised) {
        PLine l;
        l.itemId = itemId;
        l.name = h["name"].str();
        l.code = h["code"].str();
        l.tracksSerial = h["tracksSerial"].boolean();
        l.qty = 1;
        const auto last = h["lastCost"].numOpt();
        // With no earlier purchase the cost stays empty, and missingForSave() asks for it.
        l.cost = last ? Fmt::amount(*last) : QString();
        lines.append(l);
    }
    current_->setLines(lines);
    // h can refer into itemHits_, which closing the results empties, so it must not be read from
    // here on.
    setItemQuery(QString());
    closeResults();
    ++focusItemSearch_;
    Q_EMIT changed();
}

void PurchaseInvoiceModel::addHitAt(int index)
{
    if (index >= 0 && index < itemHits_.size())
        addHit(itemHits_[index]);
}

// Opens the quick form for an item that does not exist yet, named by the typed text. Its result
// goes into the draft that is current when the form is done.
void PurchaseInvoiceModel::newItem()
{
    const QString name = trimBlanks(itemQuery_);
    closeResults();
    std::shared_ptr<API> client;
    try {
        client = api();
    } catch (...) {
        return;
    }
    std::weak_ptr<PurchaseInvoiceModel> page = self();
    quickItem_ = QuickItemModel::make(
        client, name,
        [page](const J &item, qint64 qty, double cost) {
            const auto m = page.lock();
            if (!m)
                return;
            if (m->current_) {
                PLine l;
                l.itemId = item.id();
                l.name = item["name"].str();
                l.code = item["code"].str();
                l.tracksSerial = item["tracksSerial"].boolean();
                // A quantity below 1 is raised to 1, and a cost of 0 or less is left empty so the
                // user has to enter it.
                l.qty = std::max<qint64>(qty, 1);
                l.cost = cost > 0 ? Fmt::amount(cost) : QString();
                m->current_->setLines(m->current_->lines() + QList<PLine>{l});
            }
            m->quickItem_.reset();
            m->setItemQuery(QString());
            ++m->focusItemSearch_;
            Q_EMIT m->changed();
        },
        [page] {
            if (const auto m = page.lock()) {
                m->quickItem_.reset();
                ++m->focusItemSearch_;
                Q_EMIT m->changed();
            }
        });
    Q_EMIT changed();
}

QObject *PurchaseInvoiceModel::quickItemObject() const
{
    return quickItem_.get();
}

void PurchaseInvoiceModel::setItemFocused(bool on)
{
    if (itemFocused_ == on)
        return;
    itemFocused_ = on;
    Q_EMIT changed();
}

// Answers whether the key was used. The order matters: an open form gets its keys untouched, then
// the item results, then the supplier list, then the shortcuts. So Escape closes the results
// before the supplier list.
bool PurchaseInvoiceModel::handleKey(int key, int modifiers, quint32 scanCode)
{
    if (quickItem_ || supplierForm_)
        return false;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    if (itemFocused_ && resultsOpen_ && !ctrl) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: addSelected(); return true;
        case Qt::Key_Escape: closeResults(); return true;
        case Qt::Key_Down: moveSelection(1); return true;
        case Qt::Key_Up: moveSelection(-1); return true;
        default: break;
        }
    }
    if (supplierOpen_ && key == Qt::Key_Escape) {
        supplierOpen_ = false;
        Q_EMIT changed();
        return true;
    }
    // A letter is the key's own when the layout gives a Latin letter; under another layout
    // (Arabic) the key's place on the keyboard decides.
    const bool latin = key >= Qt::Key_A && key <= Qt::Key_Z;
    // Under a Latin layout the key value is compared, under another the scan code, so Ctrl+S works
    // while typing Arabic.
    const auto letter = [&](int qtKey, quint32 scan) { return latin ? key == qtKey : scanCode == scan; };
    if (ctrl && letter(Qt::Key_S, scanS)) {
        saveDraft();
        return true;
    }
    if (ctrl && letter(Qt::Key_T, scanT)) {
        newTab();
        return true;
    }
    if (ctrl && letter(Qt::Key_N, scanN)) {
        newItem();
        return true;
    }
    if (ctrl && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        nextTab();
        return true;
    }
    if (key == Qt::Key_F2) {
        ++focusItemSearch_;
        Q_EMIT changed();
        return true;
    }
    return false;
}

// --- row texts ---

bool PurchaseInvoiceModel::owed(const J &supplierHit)
{
    // Small remainders are not a debt: 0.004 is not owed, 0.01 is.
    return supplierHit["balance"].num() > 0.005;
}

QString PurchaseInvoiceModel::supplierSub(const J &supplierHit)
{
    QStringList parts;
    const QString code = supplierHit["code"].str();
    if (!code.isEmpty())
        parts.append(code);
    const QString phone = supplierHit["phone"].str();
    if (!phone.isEmpty())
        parts.append(Fmt::phone(phone));
    return parts.join(QStringLiteral(" · "));
}

QString PurchaseInvoiceModel::hitSub(const J &hit)
{
    const QString code = hit["code"].str();
    const QString barcode = hit["barcode"].str();
    return barcode.isEmpty() ? code : code + QStringLiteral(" · ") + barcode;
}

QString PurchaseInvoiceModel::stockText(const J &hit)
{
    const qint64 stock = hit["inStock"].integer();
    // Zero and negative stock both read as sold out, matching the "out" flag in itemRows().
    return stock < 1 ? QStringLiteral("نفدت") : PWordsRules::pieces(stock);
}

QString PurchaseInvoiceModel::lastCostText(const J &hit)
{
    const auto cost = hit["lastCost"].numOpt();
    return cost ? Fmt::money(*cost) : QStringLiteral("لم يُشترَ بعد");
}

QString PurchaseInvoiceModel::lastLine(const J &hit)
{
    const QString date = hit["lastDate"].str();
    if (date.isEmpty())
        return {};
    // The date is marked left to right, so its parts keep their order beside an Arabic supplier
    // name.
    return Bidi::line({Bidi::ltr(Fmt::date(date)), hit["lastSupplier"].str()});
}
