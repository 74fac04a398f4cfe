/*
 * Drives the signed-in window: it filters a fixed menu by the user's permissions, shows one page
 * at a time with a history behind it, and runs the search, company switch, printing and sign-out.
 * Navigation wraps its change in `go()`, which may first ask about or save the page being left;
 * `show()` alone swaps the page directly. An action handed to `go()` can run much later, so those
 * that depend on the shown page or the history check them again. The menu is built from
 * permissions, the soon flags and `reviewCount_`, so `buildNav()` has to run after one of these
 * changes.
 */
#include "ShellModel.h"

#include "API.h"
#include "AppModel.h"
#include "LeaveGuard.h"
#include "LeavePromptModel.h"
#include "PlaceholderModel.h"
#include "QuickSearch.h"

#include "AfterSaleModel.h"
#include "CashBoxesModel.h"
#include "CustomersModel.h"
#include "DashboardModel.h"
#include "JournalModel.h"
#include "MobileAppsModel.h"
#include "LateModel.h"
#include "AdvancesModel.h"
#include "AgreementsModel.h"
#include "AttendanceModel.h"
#include "LeaveModel.h"
#include "RequestsDeskModel.h"
#include "OrdersModel.h"
#include "PriceWatchModel.h"
#include "PurchasesModel.h"
#include "ReconcileModel.h"
#include "Recorder.h"
#include "ReviewQueueModel.h"
#include "SaleModel.h"
#include "ShopSettingsModel.h"
#include "ShopsSetupModel.h"
#include "StockModel.h"
#include "TeamPerformanceModel.h"
#include "TransfersModel.h"
#include "CountsModel.h"
#include "VouchersModel.h"

#include <QVariantMap>

namespace {

// Goes into an item's `count` in place of a number, so a badge is text and not an integer.
const QString Soon = QStringLiteral("قريباً");

// How an entry the user may see is treated further. Plain stays and gets the `Soon` badge while
// its page is not ready; HiddenWhileSoon is left out until then; Review carries the number of
// files waiting; ShopSettings gives way to the "shops" entry when that one is shown.
enum class Rule { Plain, HiddenWhileSoon, Review, ShopSettings };

struct Entry
{
    // Ties the entry to `isSoon()`, `title()` and `makePage()`, which compare the same text; a key
    // changed here must change there too.
    const char *key;
    const char *icon;
    QString title;
    QStringList anyOf;                 // empty: always present
    Rule rule = Rule::Plain;
};

struct Section
{
    QString title;
    QList<Entry> entries;
};

// Built once, on the first call, and the same for every user; `buildNav()` does the filtering. The
// order of sections and entries here is the order in the menu.
const QList<Section> &menu()
{
    static const QList<Section> table = {
        {QStringLiteral("الرئيسية"), {
            {"dash", "layout-dashboard", QStringLiteral("لوحة القيادة"), {QStringLiteral("dashboard.view")}},
        }},
        {QStringLiteral("المبيعات"), {
            {"cust", "users", QStringLiteral("العملاء"), {QStringLiteral("customers.view")}},
            {"review", "shield-check", QStringLiteral("مراجعة ملفات العملاء"), {QStringLiteral("customers.approve")}, Rule::Review},
            {"sale", "plus", QStringLiteral("بيع جديد"), {QStringLiteral("orders.create")}},
            {"orders", "file-text", QStringLiteral("الطلبات والاعتماد"), {QStringLiteral("orders.create"), QStringLiteral("orders.approve")}},
            {"aftersale", "refresh-cw", QStringLiteral("ما بعد البيع"), {QStringLiteral("aftersale.request")}},
            {"price", "tags", QStringLiteral("التسعيرة"), {}},
        }},
        {QStringLiteral("التحصيل"), {
            {"rec", "file-spreadsheet", QStringLiteral("الاقتطاع والمطابقة"), {QStringLiteral("deductions.manage")}},
            {"vch", "receipt", QStringLiteral("سندات القبض والصرف"), {QStringLiteral("vouchers.manage")}},
            {"late", "triangle-alert", QStringLiteral("المتأخرات والمتابعة"), {QStringLiteral("followup.manage")}},
            {"agr", "handshake", QStringLiteral("الاتفاقيات"), {QStringLiteral("settings.manage"), QStringLiteral("payments.create")}},
        }},
        {QStringLiteral("المخزون"), {
            {"items", "package", QStringLiteral("الأصناف والمخزون"), {QStringLiteral("inventory.manage")}},
            {"trf", "arrow-left-right", QStringLiteral("التحويلات"), {QStringLiteral("inventory.manage")}},
            {"inv", "clipboard-list", QStringLiteral("الجرد"), {QStringLiteral("inventory.manage")}},
            {"purch", "inbox", QStringLiteral("المشتريات والموردون"), {QStringLiteral("purchases.manage")}},
        }},
        {QStringLiteral("المالية"), {
            {"cash", "wallet", QStringLiteral("الصناديق"), {QStringLiteral("vouchers.manage")}},
            {"jrnl", "book-open", QStringLiteral("القيود والإقفال"), {QStringLiteral("journals.manage")}},
        }},
        {QStringLiteral("الموظفون"), {
            {"att", "fingerprint", QStringLiteral("الحضور والانصراف"), {QStringLiteral("employees.view")}},
            {"leave", "calendar-days", QStringLiteral("الإجازات والطلبات"), {QStringLiteral("employees.view")}},
            {"req", "inbox", QStringLiteral("طلبات الموظفين"), {QStringLiteral("employees.view"), QStringLiteral("advances.manage")}, Rule::HiddenWhileSoon},
            {"advances", "hand-coins", QStringLiteral("السلف والعُهد القائمة"), {QStringLiteral("advances.manage"), QStringLiteral("requests.approve")}, Rule::HiddenWhileSoon},
            {"perf", "activity", QStringLiteral("النشاط والأداء"), {QStringLiteral("performance.view")}, Rule::HiddenWhileSoon},
            {"watch", "eye", QStringLiteral("مراقبة الأسعار"), {QStringLiteral("watch.prices")}, Rule::HiddenWhileSoon},
        }},
        {QStringLiteral("الإعدادات"), {
            {"shops", "store", QStringLiteral("المحلات والكاميرات"), {QStringLiteral("shops.setup")}, Rule::HiddenWhileSoon},
            {"shopstmt", "store", QStringLiteral("إعدادات المحلات"), {QStringLiteral("settings.manage")}, Rule::ShopSettings},
        }},
        {QStringLiteral("التطبيقات"), {
            {"apps", "phone", QStringLiteral("تطبيق الهاتف"), {}},
        }},
    };
    return table;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// An item without a badge gives an invalid QVariant for `count`, which a reader can tell apart
// from an empty text.
QVariantMap NavItem::toVariant() const
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("count"), count ? QVariant(*count) : QVariant()}};
}

QVariantMap NavGroup::toVariant() const
{
    QVariantList list;
    for (const NavItem &item : items)
        list.append(item.toVariant());
    return {{QStringLiteral("title"), title}, {QStringLiteral("items"), list}};
}

ShellModel::ShellModel(AppModel *app) : app(app), quick_(std::make_shared<QuickSearch>(this))
{
    // Copies the user, so `user_` changes only through `setUser()`. It has to be filled before
    // `currentCompany_` is read from it below.
    if (app && app->api && app->api->user)
        user_ = *app->api->user;
    currentCompany_ = user_["companyId"].str();
}

ShellModel::~ShellModel() = default;

std::shared_ptr<ShellModel> ShellModel::create(AppModel *app)
{
    return PageModel::make<ShellModel>(app);
}

// Kept apart from construction because `refreshReviewCount()` calls `shared_from_this()`, which
// needs a shared_ptr that already owns the shell.
void ShellModel::start()
{
    if (app && app->arguments().contains(QStringLiteral("--reveal-all")))
        app->api->revealAll = true;
    // Comes before `navigate()`, since a placeholder page takes its title from the groups built
    // here.
    buildNav();
    const bool hasUser = app && app->api && app->api->user;
    // A user who may not see the dashboard, or no user at all, starts on the customers page.
    navigate(hasUser && can(QStringLiteral("dashboard.view")) ? QStringLiteral("dash") : QStringLiteral("cust"));
    refreshReviewCount();
    Recorder::start(this);
}

QString ShellModel::printFailedText()
{
    return QStringLiteral("تعذّر فتح المتصفح للطباعة.");
}

QString ShellModel::backgroundKeepFailedText()
{
    return QStringLiteral("تعذّر حفظ المسودة. تحقق من الاتصال.");
}

// --- menu ---

bool ShellModel::can(const QString &permission) const
{
    // Reads the client's user and not the copy in `user_`. With no app, client or user, no
    // permission is granted.
    if (!app || !app->api || !app->api->user)
        return false;
    return (*app->api->user)["permissions"].strings().contains(permission);
}

bool ShellModel::isSoon(const QString &key) const
{
    return app && app->api && app->api->isSoon(key);
}

// Walks the fixed menu, drops what the user may not see, applies each entry's rule and publishes
// the result only if it differs from the present groups.
void ShellModel::buildNav()
{
    const bool hasUser = app && app->api && app->api->user;
    const QStringList permissions = hasUser ? (*app->api->user)["permissions"].strings() : QStringList();
    const auto allowed = [&](const Entry &e) {
        // Tested before the user, so entries without permissions, such as "price" and "apps", show
        // even when nobody is signed in.
        if (e.anyOf.isEmpty())
            return true;
        if (!hasUser)
            return false;
        // One permission of the list is enough: "orders" shows for a user who holds orders.approve
        // but not orders.create.
        for (const QString &p : e.anyOf) {
            if (permissions.contains(p))
                return true;
        }
        return false;
    };
    // Repeats the conditions under which the "shops" entry appears: its permission, and not soon.
    // Keep the two in step, or the menu could show both shop entries or neither.
    const bool shopsShown = hasUser && permissions.contains(QStringLiteral("shops.setup")) && !isSoon(QStringLiteral("shops"));

    QList<NavGroup> built;
    for (const Section &section : menu()) {
        NavGroup group{section.title, {}};
        for (const Entry &e : section.entries) {
            const QString key = QString::fromLatin1(e.key);
            if (!allowed(e))
                continue;
            NavItem item{key, QString::fromLatin1(e.icon), e.title, std::nullopt};
            switch (e.rule) {
            case Rule::Plain:
                if (isSoon(key))
                    item.count = Soon;
                break;
            case Rule::HiddenWhileSoon:
                // `continue` inside the switch acts on the loop over entries, so the item is never
                // appended; `break` would leave only the switch and add it.
                if (isSoon(key))
                    continue;
                break;
            case Rule::Review:
                // A count of zero leaves the badge off instead of showing "0".
                if (reviewCount_ > 0)
                    item.count = QString::number(reviewCount_);
                break;
            case Rule::ShopSettings:
                // With both shops.setup and settings.manage, the user sees "shops" once it is
                // ready and "shopstmt" until then.
                if (shopsShown)
                    continue;
                if (isSoon(key))
                    item.count = Soon;
                break;
            }
            group.items.append(item);
        }
        // A section whose entries were all dropped leaves no bare heading.
        if (!group.items.isEmpty())
            built.append(group);
    }
    // This runs after every review count fetched, so an unchanged menu must not make its listeners
    // rebuild.
    if (built == groups_)
        return;
    groups_ = built;
    Q_EMIT groupsChanged();
}

QVariantList ShellModel::groupList() const
{
    QVariantList out;
    for (const NavGroup &g : groups_)
        out.append(g.toVariant());
    return out;
}

QList<NavItem> ShellModel::allItems() const
{
    QList<NavItem> out;
    for (const NavGroup &g : groups_)
        out.append(g.items);
    return out;
}

// Searches the groups the user sees and not the fixed table, so a key that was filtered out gives
// an empty title.
QString ShellModel::title(const QString &key) const
{
    for (const NavGroup &g : groups_) {
        for (const NavItem &item : g.items) {
            if (item.key == key)
                return item.title;
        }
    }
    return {};
}

// Makes a fresh page for a menu key on each call; nothing is cached, so opening a section again
// loses the state of its earlier page. Where a constructor takes a customer, invoice or search
// text, the menu passes none. "price" has no branch and ends at the null return.
std::shared_ptr<PageModel> ShellModel::makePage(const QString &key, ShellModel *shell)
{
    if (key == QLatin1String("dash"))
        return PageModel::make<DashboardModel>(shell);
    // This page gets a function in place of the shell. The function holds the app weakly, so a
    // link pressed after the app has gone returns false and touches nothing.
    if (key == QLatin1String("apps"))
        return PageModel::make<MobileAppsModel>([app = shell ? shell->app : QPointer<AppModel>()](const QUrl &url) {
            return app && app->openUrl(url);
        });
    if (key == QLatin1String("cust"))
        return PageModel::make<CustomersModel>(shell, std::nullopt);
    if (key == QLatin1String("sale"))
        return PageModel::make<SaleModel>(shell, std::nullopt, std::nullopt);
    if (key == QLatin1String("orders"))
        return PageModel::make<OrdersModel>(shell);
    if (key == QLatin1String("aftersale"))
        return PageModel::make<AfterSaleModel>(shell, std::nullopt, std::nullopt);
    if (key == QLatin1String("rec"))
        return PageModel::make<ReconcileModel>(shell);
    if (key == QLatin1String("purch"))
        return PageModel::make<PurchasesModel>(shell, QStringLiteral("invoices"));
    if (key == QLatin1String("items"))
        return PageModel::make<StockModel>(shell);
    if (key == QLatin1String("trf"))
        return PageModel::make<TransfersModel>(shell);
    if (key == QLatin1String("inv"))
        return PageModel::make<CountsModel>(shell);
    if (key == QLatin1String("review"))
        return PageModel::make<ReviewQueueModel>(shell);
    if (key == QLatin1String("late"))
        return PageModel::make<LateModel>(shell, std::nullopt, false, QStringLiteral("call"));
    if (key == QLatin1String("jrnl"))
        return PageModel::make<JournalModel>(shell);
    if (key == QLatin1String("vch"))
        return PageModel::make<VouchersModel>(shell);
    if (key == QLatin1String("cash"))
        return PageModel::make<CashBoxesModel>(shell);
    if (key == QLatin1String("agr"))
        return PageModel::make<AgreementsModel>(shell);
    if (key == QLatin1String("perf"))
        return PageModel::make<TeamPerformanceModel>(shell);
    if (key == QLatin1String("att"))
        return PageModel::make<AttendanceModel>(shell);
    if (key == QLatin1String("leave"))
        return PageModel::make<LeaveModel>(shell);
    if (key == QLatin1String("req"))
        return PageModel::make<RequestsDeskModel>(shell);
    if (key == QLatin1String("advances"))
        return PageModel::make<AdvancesModel>(shell);
    if (key == QLatin1String("shops"))
        return PageModel::make<ShopsSetupModel>(shell);
    if (key == QLatin1String("watch"))
        return PageModel::make<PriceWatchModel>(shell);
    if (key == QLatin1String("shopstmt"))
        return PageModel::make<ShopSettingsModel>(shell);
    // Every other key has no page yet: the caller shows the placeholder.
    return nullptr;
}

// --- navigation ---

QObject *ShellModel::pageObject() const
{
    return page_.get();
}

QObject *ShellModel::leavePromptObject() const
{
    return leavePrompt_.get();
}

QObject *ShellModel::quickObject() const
{
    return quick_.get();
}

void ShellModel::setPage(std::shared_ptr<PageModel> page)
{
    if (page_ == page)
        return;
    // The quick search's list belongs to the page it was opened over: left open, it would
    // hang over the next page and take its keys and clicks.
    quick_->close();
    // The old page may be the last owner of whatever calls us; let it go after the signal.
    const auto old = std::exchange(page_, std::move(page));
    Q_EMIT pageChanged();
}

void ShellModel::setActiveKey(const QString &key)
{
    if (activeKey_ == key)
        return;
    activeKey_ = key;
    Q_EMIT activeKeyChanged();
}

// `pageChanged` is sent only when the answer of `canGoBack()` changes, so going from one kept page
// to two is silent here. Callers set the history before the page, so listeners to the page's own
// signal find the new history in place.
void ShellModel::setHistory(QList<std::shared_ptr<PageModel>> history)
{
    const bool could = canGoBack();
    history_ = std::move(history);
    if (could != canGoBack())
        Q_EMIT pageChanged();
}

void ShellModel::setLeavePrompt(std::shared_ptr<LeavePromptModel> prompt)
{
    if (leavePrompt_ == prompt)
        return;
    // `old` keeps the replaced prompt alive until the signal's listeners have turned to the new
    // one.
    const auto old = std::exchange(leavePrompt_, std::move(prompt));
    Q_EMIT leavePromptChanged();
}

void ShellModel::closeLeavePrompt()
{
    setLeavePrompt(nullptr);
}

// Runs `action` now or leaves it with a prompt. A page that is no LeaveGuard is left at once; one
// that asks stays, with nothing changed, until the prompt is answered; one that does not ask has
// its draft kept in the background while the switch goes ahead.
void ShellModel::go(std::function<void()> action)
{
    // A newer switch takes the place of an open prompt; the old one's action is forgotten. When
    // the page no longer asks, the old prompt must not stay open to run it later.
    auto *guard = dynamic_cast<LeaveGuard *>(page_.get());
    if (!guard) {
        closeLeavePrompt();
        action();
        return;
    }
    if (guard->askOnLeave()) {
        setLeavePrompt(std::make_shared<LeavePromptModel>(this, page_, std::move(action)));
        return;
    }
    closeLeavePrompt();
    // Called before `action()`, which will usually replace `page_`. The task gets its own
    // shared_ptr, so the page outlives the switch until its save has ended.
    keepInBackground(page_, QPointer<ShellModel>(this));
    action();
}

// Takes both arguments by value because they must survive the wait. The page is held strongly and
// the shell weakly: a slow save does not keep the shell alive, and the error is dropped if the
// shell has gone. An exception from `keep()` counts as a draft not saved.
QCoro::Task<> ShellModel::keepInBackground(std::shared_ptr<PageModel> page, QPointer<ShellModel> shell)
{
    bool saved = false;
    try {
        auto work = dynamic_cast<LeaveGuard *>(page.get())->keep();
        saved = co_await work;
    } catch (...) {
        saved = false;
    }
    // The switch has happened already; a draft that could not be saved must not vanish unseen.
    if (!saved && shell)
        shell->setError(backgroundKeepFailedText());
}

// Stricter than `go()`: `askOnLeave()` is not consulted, so a LeaveGuard page gets the prompt here
// even when it would let a plain page switch through.
void ShellModel::askBeforeClosing(std::function<void()> close)
{
    if (!dynamic_cast<LeaveGuard *>(page_.get())) {
        closeLeavePrompt();
        close();
        return;
    }
    setLeavePrompt(std::make_shared<LeavePromptModel>(this, page_, std::move(close)));
}

// A menu choice starts afresh: the history is emptied, so `back()` cannot lead into the section
// just left. A key that is still soon, or for which `makePage()` has no page, gets a placeholder
// under its menu title.
void ShellModel::navigateNow(const QString &key)
{
    setActiveKey(key);
    std::shared_ptr<PageModel> next;
    if (!isSoon(key))
        next = makePage(key, this);
    if (!next)
        next = PageModel::make<PlaceholderModel>(title(key));
    setHistory({});
    setPage(std::move(next));
}

void ShellModel::navigate(const QString &key)
{
    go([this, key] { navigateNow(key); });
}

namespace {

// The page shown is `next` already, or shows the same record: a double click's second click, or
// a row and its alert both pressed.
bool sameRecord(const std::shared_ptr<PageModel> &shown, const std::shared_ptr<PageModel> &next)
{
    if (!shown || !next)
        return false;
    // Pages without a record match only as the same object; otherwise any two of them would count
    // as one and the second would not open.
    return shown == next || (!next->record().isEmpty() && shown->record() == next->record());
}

} // namespace

void ShellModel::push(std::shared_ptr<PageModel> page)
{
    // Checked before `go()` as well, so a repeated click neither opens a leave prompt nor starts a
    // save.
    if (sameRecord(page_, page))
        return;
    go([this, page] {
        // The page may have changed while the leave prompt asked.
        if (sameRecord(page_, page))
            return;
        // The page being left goes to the end of the history. With A shown and no history, pushing
        // B gives the history [A]; pushing C then gives [A, B], and `back()` returns to B. The
        // active key stays, so the menu keeps its section.
        if (page_)
            setHistory(history_ + QList<std::shared_ptr<PageModel>>{page_});
        setPage(page);
    });
}

void ShellModel::back()
{
    if (history_.isEmpty())
        return;
    go([this] {
        // The history may have been emptied while the prompt was open, and `takeLast()` needs a
        // list that is not empty.
        if (history_.isEmpty())
            return;
        auto list = history_;
        auto previous = list.takeLast();
        // From here `previous` may be the page's only owner, until `setPage()` takes it over.
        setHistory(list);
        setPage(std::move(previous));
    });
}

void ShellModel::newSale(const QString &customerId)
{
    // A new sale for a customer is a record too: a second press opens no second sale.
    const QString record = PageRecord::of(typeid(SaleModel).name(), customerId);
    // The record joins the page type with the customer, so a sale for another customer still
    // opens.
    if (page_ && page_->record() == record)
        return;
    go([this, customerId, record] {
        if (page_ && page_->record() == record)
            return;
        setActiveKey(QStringLiteral("sale"));
        if (page_)
            setHistory(history_ + QList<std::shared_ptr<PageModel>>{page_});
        // Made inside the action, so no sale page is built if the user decides to stay.
        auto next = PageModel::make<SaleModel>(this, customerId, std::nullopt);
        // Set before the page is shown, because the checks above compare this record on the next
        // press.
        static_cast<PageModel &>(*next).record_ = record;
        setPage(std::move(next));
    });
}

// The invoice is part of the record: the same customer with another invoice opens a second page.
// The page is built before `go()`, so `sameRecord()` can compare it again once a prompt has been
// answered.
void ShellModel::openAfterSale(const QString &customerId, const std::optional<QString> &invoiceId)
{
    const QString record = PageRecord::of(typeid(AfterSaleModel).name(), customerId, invoiceId);
    if (page_ && page_->record() == record)
        return;
    auto next = PageModel::make<AfterSaleModel>(this, customerId, invoiceId);
    static_cast<PageModel &>(*next).record_ = record;
    go([this, next] {
        if (sameRecord(page_, next))
            return;
        setActiveKey(QStringLiteral("aftersale"));
        if (page_)
            setHistory(history_ + QList<std::shared_ptr<PageModel>>{page_});
        setPage(next);
    });
}

// Builds a new page on each call, even when purchases are already shown, so that it opens on the
// tab asked for.
void ShellModel::openPurchases(const QString &tab)
{
    go([this, tab] {
        setActiveKey(QStringLiteral("purch"));
        setHistory({});
        setPage(PageModel::make<PurchasesModel>(this, tab));
    });
}

void ShellModel::search()
{
    quick_->close();
    // The trimmed text is copied into the action, so typing while a leave prompt is open does not
    // change what is searched. Blank text leaves the page as it is.
    const QString text = trimBlanks(searchText_);
    if (text.isEmpty())
        return;
    go([this, text] {
        setActiveKey(QStringLiteral("cust"));
        setHistory({});
        setPage(PageModel::make<CustomersModel>(this, text));
    });
}

// Does not pass through `go()`: no prompt, no background save, and the history stays as it is. The
// caller must have settled what happens to the old page.
void ShellModel::show(std::shared_ptr<PageModel> page, const QString &key)
{
    setActiveKey(key);
    setPage(std::move(page));
}

// --- search text ---

void ShellModel::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    Q_EMIT searchTextChanged();
    // Told last, when `searchText_` already holds the new text.
    quick_->textChanged();
}

// --- company switch ---

void ShellModel::setCurrentCompany(const QString &id)
{
    if (currentCompany_ == id)
        return;
    currentCompany_ = id;
    Q_EMIT currentCompanyChanged();
}

void ShellModel::setUser(const J &user)
{
    user_ = user;
    Q_EMIT userChanged();
}

void ShellModel::switchCompany(const QString &id)
{
    // The company of the session, which changes only after the server has agreed, and so the one
    // to fall back to. `currentCompany_` moves at once, to let the switcher follow the press.
    const QString previous = user_["companyId"].str();
    if (previous == id)
        return;
    setCurrentCompany(id);
    run([this, id, previous] { return switchTo(id, previous); });
}

// On failure the switcher goes back only if it still shows the company that failed. With A as the
// old company, if B fails after the user has picked C, `currentCompany_` is C and is left alone.
QCoro::Task<> ShellModel::switchTo(QString id, QString previous)
{
    const std::shared_ptr<API> api = app ? app->api : nullptr;
    if (!api)
        co_return;
    std::exception_ptr failure;
    J user;
    try {
        auto switching = api->switchCompany(id);
        user = co_await switching;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The session stays on the old company, and so does the switcher, unless a newer
        // switch has moved it on meanwhile.
        if (currentCompany_ == id)
            setCurrentCompany(previous);
        std::rethrow_exception(failure);
    }
    setUser(user);
    // The new company may grant other permissions: the menu and its badge follow the session.
    buildNav();
    // Reopening the section builds its page anew and empties the history, so pages loaded under
    // the old company are not reached by `back()`. It passes through `go()`, so a draft on the
    // present page is still asked about or kept.
    navigate(activeKey_.isEmpty() ? QStringLiteral("dash") : activeKey_);
    refreshReviewCount();
}

// --- sign-out ---

void ShellModel::signOut()
{
    // A search still waiting out its quiet time would go out during the sign-out request, on
    // the session being closed.
    quick_->close();
    signingOut(std::static_pointer_cast<ShellModel>(shared_from_this()));
}

// Holds the shell strongly, so it lives until the server has answered even if its other owners let
// go. The app is looked up again after the wait, since it may have gone meanwhile.
QCoro::Task<> ShellModel::signingOut(std::shared_ptr<ShellModel> self)
{
    const std::shared_ptr<API> api = self->app ? self->app->api : nullptr;
    if (api) {
        try {
            auto leaving = api->logout();
            co_await leaving;
        } catch (...) {
            // Sign-out goes on whatever the server says.
        }
    }
    if (self->app)
        self->app->signedOut(self.get());
}

// --- printing ---

QCoro::Task<> ShellModel::print(QString kind, QString id, std::optional<QString> query)
{
    // Not used below, but it keeps the shell alive while the request is awaited.
    const auto self = std::static_pointer_cast<ShellModel>(shared_from_this());
    const std::shared_ptr<API> api = app ? app->api : nullptr;
    if (!api)
        co_return;
    Body body{{QStringLiteral("kind"), kind}, {QStringLiteral("id"), id}, {QStringLiteral("query"), query}};
    std::optional<QString> failure;
    J reply;
    try {
        const QString path = QStringLiteral("api/print/link");
        const Cancel none;
        auto posting = api->post(path, body, none);
        reply = co_await posting;
    } catch (const APIError &e) {
        // The server's own message is shown for an APIError and a general text for other failures;
        // a cancelled request ends without a word.
        failure = e.message;
    } catch (const Cancelled &) {
        co_return;
    } catch (...) {
        failure = printFailedText();
    }
    if (failure) {
        // Read after the wait: the message goes to whatever page is shown by then, if there is
        // one.
        if (page_)
            page_->setError(failure);
        co_return;
    }
    // Only a web address goes to the browser; anything else the server sent is not opened.
    const QUrl url(reply["url"].str(), QUrl::StrictMode);
    if (isWebAddress(url) && app && !app->openUrl(url)) {
        // No browser took the address: the page says so rather than nothing happening.
        if (page_)
            page_->setError(printFailedText());
        co_return;
    }
    Recorder::afterPrint(this, kind, id);
}

// --- review count ---

void ShellModel::setReviewCount(int count)
{
    if (reviewCount_ == count)
        return;
    reviewCount_ = count;
    Q_EMIT reviewCountChanged();
}

void ShellModel::refreshReviewCount()
{
    // Without this permission the menu has no review entry, so there is no badge to fill and no
    // request is made.
    if (!can(QStringLiteral("customers.approve")))
        return;
    fetchReviewCount(std::static_pointer_cast<ShellModel>(shared_from_this()));
}

QCoro::Task<> ShellModel::fetchReviewCount(std::shared_ptr<ShellModel> self)
{
    const std::shared_ptr<API> api = self->app ? self->app->api : nullptr;
    if (!api)
        co_return;
    // Taken before the request goes out. If a second fetch starts while the first is waiting, the
    // first one's token is no longer current and its reply is dropped, whichever arrives first.
    const qint64 token = self->reviewLatest_.next();
    J reply;
    try {
        const QString path = QStringLiteral("api/customers/review/count");
        const Cancel none;
        auto fetching = api->get(path, none);
        reply = co_await fetching;
    } catch (...) {
        // A failed fetch keeps the previous count and shows no error.
        co_return;
    }
    // Overlapping fetches: the newest one wins.
    if (!self->reviewLatest_.isCurrent(token))
        co_return;
    self->setReviewCount(int(reply.integer()));
    // `setReviewCount()` does not touch the groups; the new number reaches the menu's badge only
    // through this rebuild.
    self->buildNav();
}
