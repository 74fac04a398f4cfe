/*
 * Gives the QML purchase invoice editor its state and takes its actions. Data reaches QML through
 * the read side of the properties, which all share the one changed() signal, so a state change
 * that is not followed by that signal leaves the screen stale. Actions come back through the
 * invokable methods and the few writable properties. Work that has to wait runs in coroutines:
 * most are static and hold a shared_ptr to the page, while the two searches hold only a weak_ptr.
 * The page must therefore be owned by a shared_ptr before such work starts.
 */
#pragma once

#include "JSON.h"
#include "LeaveGuard.h"
#include "PTyping.h"
#include "PageModel.h"
#include "PurchaseDraft.h"

#include <QPointer>
#include <QVariantList>

#include <memory>
#include <optional>

// Forward declarations are enough here because the header only holds pointers to these types; code
// that calls into them needs their full headers.
class API;
class QuickItemModel;
class ShellModel;
class SupplierFormModel;

// The purchase invoice editor: several drafts open side by side as tabs, one shown. The drafts
// live in the shell's desk, so they outlive the page; each saves itself 1.5 s after its last
// change once complete. Pages push it; it has no menu key.
class PurchaseInvoiceModel : public PageModel, public LeaveGuard
{
    Q_OBJECT
    Q_PROPERTY(QVariantList tabs READ tabList NOTIFY changed)
    Q_PROPERTY(QObject *current READ currentObject NOTIFY changed)
    Q_PROPERTY(QVariantList warehouseOptions READ warehouseOptions NOTIFY changed)
    Q_PROPERTY(int draftsCount READ draftsCount NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY changed)
    Q_PROPERTY(QObject *closing READ closingObject NOTIFY changed)
    Q_PROPERTY(QString closingText READ closingText NOTIFY changed)
    Q_PROPERTY(bool supplierOpen READ supplierOpen NOTIFY changed)
    Q_PROPERTY(QString supplierQuery READ supplierQuery WRITE setSupplierQuery NOTIFY changed)
    Q_PROPERTY(QVariantList supplierRows READ supplierRows NOTIFY changed)
    Q_PROPERTY(QString newSupplierTitle READ newSupplierTitle NOTIFY changed)
    Q_PROPERTY(QString itemQuery READ itemQuery WRITE setItemQuery NOTIFY changed)
    Q_PROPERTY(bool resultsOpen READ resultsOpen NOTIFY changed)
    Q_PROPERTY(int selected READ selectedIndex NOTIFY changed)
    Q_PROPERTY(QVariantList itemRows READ itemRows NOTIFY changed)
    Q_PROPERTY(QString newItemText READ newItemText NOTIFY changed)
    Q_PROPERTY(QObject *quickItem READ quickItemObject NOTIFY changed)
    Q_PROPERTY(QObject *supplierForm READ supplierFormObject NOTIFY changed)
    Q_PROPERTY(int focusItemSearch READ focusItemSearch NOTIFY changed)
    Q_PROPERTY(bool itemFocused READ itemFocused WRITE setItemFocused NOTIFY changed)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY changed)

public:
    using DraftPtr = std::shared_ptr<PurchaseDraft>;

    PurchaseInvoiceModel(ShellModel *shell, std::optional<QString> openId = std::nullopt, bool fresh = false,
                         std::optional<J> supplier = std::nullopt);
    ~PurchaseInvoiceModel() override;

    QUrl view() const override;

    // The const stops the page from pointing at another shell, but a QPointer still turns null by
    // itself when the shell is destroyed. Test it before use, and again after a co_await.
    const QPointer<ShellModel> shell;
    const std::optional<QString> openId;
    const bool fresh;
    const std::optional<J> presetSupplier;

    // --- tabs ---
    const QList<DraftPtr> &tabs() const { return tabs_; }
    QVariantList tabList() const;
    const DraftPtr &current() const { return current_; }
    // The raw pointer is only lent, and is null when there is no current draft. Keep it a property
    // getter: QML may take ownership of a parentless QObject returned by an invokable method and
    // delete it while the shared_ptr still counts on it.
    QObject *currentObject() const { return current_.get(); }
    const QList<J> &warehouses() const { return warehouses_; }
    QVariantList warehouseOptions() const;
    int draftsCount() const { return draftsCount_; }
    const std::optional<QString> &toast() const { return toast_; }
    // No toast and a toast with empty text both read as an empty string here; hasToast() tells
    // them apart.
    QString toastText() const { return toast_.value_or(QString()); }
    bool hasToast() const { return toast_.has_value(); }
    const DraftPtr &closing() const { return closing_; }
    QObject *closingObject() const { return closing_.get(); }
    QString closingText() const;
    bool canGoBack() const;

    void select(const DraftPtr &d);
    // QML can hand over the tab's QObject but not a DraftPtr, hence this form beside select().
    // closeTabOf() pairs with closeTab() in the same way, and pickSupplierAt() and addHitAt() take
    // an index in place of a J.
    Q_INVOKABLE void selectTab(QObject *draft);
    Q_INVOKABLE void newTab();
    Q_INVOKABLE void nextTab();
    void drop(const DraftPtr &d);
    Q_INVOKABLE void closeResults();
    // The closing banner's two answers.
    Q_INVOKABLE void stayOnClosing();
    Q_INVOKABLE void dropClosing();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openDrafts();

    // --- saving ---
    void onDraftChanged(PurchaseDraft *d);
    // Both pointers are taken by value, so page and draft stay alive across each wait even if the
    // tab or the page is closed meanwhile; references could dangle after the first suspension. The
    // result may be empty, so test it before reading the reply.
    static QCoro::Task<std::optional<J>> save(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d, bool receive, bool quiet);
    Q_INVOKABLE void saveDraft();
    Q_INVOKABLE void receive();
    Q_INVOKABLE void cancelDraft();
    Q_INVOKABLE void printIt();
    void closeTab(const DraftPtr &d);
    Q_INVOKABLE void closeTabOf(QObject *draft);

    bool askOnLeave() const override { return false; }
    QCoro::Task<bool> keep() override;
    // Finishes at once and changes nothing: the drafts and the tabs stay as they were.
    QCoro::Task<> discard() override { co_return; }
    QString unsavedNote() const override;

    // --- supplier choice ---
    bool supplierOpen() const { return supplierOpen_; }
    QString supplierQuery() const { return supplierQuery_; }
    void setSupplierQuery(const QString &text);
    const QList<J> &supplierHits() const { return supplierHits_; }
    QVariantList supplierRows() const;
    QString newSupplierTitle() const;
    Q_INVOKABLE void toggleSupplier();
    void pickSupplier(const J &s);
    Q_INVOKABLE void pickSupplierAt(int index);
    Q_INVOKABLE void newSupplier();
    const std::shared_ptr<SupplierFormModel> &supplierForm() const { return supplierForm_; }
    // Defined out of line because turning a SupplierFormModel pointer into a QObject pointer needs
    // the full class, which is only forward declared here. The same holds for quickItemObject(),
    // whereas currentObject() can be inline since PurchaseDraft.h is included.
    QObject *supplierFormObject() const;

    // --- item search, lines, keys ---
    QString itemQuery() const { return itemQuery_; }
    void setItemQuery(const QString &text);
    bool resultsOpen() const { return resultsOpen_; }
    const std::optional<int> &selected() const { return selected_; }
    // QML gets -1 for no selection, because 0 is a real row: an empty selected_ gives -1, and
    // selected_ holding 0 gives 0.
    int selectedIndex() const { return selected_.value_or(-1); }
    const QList<J> &itemHits() const { return itemHits_; }
    QVariantList itemRows() const;
    QString newItemText() const;
    QString searched() const { return searched_; }
    Q_INVOKABLE void moveSelection(int d);
    Q_INVOKABLE void addSelected();
    void addHit(const J &h);
    Q_INVOKABLE void addHitAt(int index);
    Q_INVOKABLE void newItem();
    const std::shared_ptr<QuickItemModel> &quickItem() const { return quickItem_; }
    QObject *quickItemObject() const;
    // Being a number and not a flag, it can take a new value for each request, which QML notices
    // even when the previous request was the same.
    int focusItemSearch() const { return focusItemSearch_; }
    bool itemFocused() const { return itemFocused_; }
    void setItemFocused(bool on);
    // The editor's keys: Qt key, modifiers and the key's place on the keyboard (native scan
    // code), so that Ctrl+S, T and N work under any layout. True: the key is used.
    Q_INVOKABLE bool handleKey(int key, int modifiers, quint32 scanCode = 0);

    // --- row texts (pure) ---
    static bool owed(const J &supplierHit);
    static QString supplierSub(const J &supplierHit);
    static QString hitSub(const J &hit);
    static QString stockText(const J &hit);
    static QString lastCostText(const J &hit);
    static QString lastLine(const J &hit);
    static QString cutName(const QString &query);

    // X11 key codes of the letters the shortcuts use (evdev code + 8).
    static constexpr quint32 scanS = 39, scanT = 28, scanN = 57;

    // A member coroutine keeps only a bare this, not a share of the page, so whoever awaits it
    // must hold the page until it ends. The other non-static coroutines here need the same care.
    QCoro::Task<> loadDraftsCount();

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    // Works only once a shared_ptr owns the page, so it cannot be used in the constructor.
    std::shared_ptr<PurchaseInvoiceModel> self();
    std::shared_ptr<API> api() const;   // throws Cancelled once the shell or its client is gone
    QString company() const;
    bool ours(const PurchaseDraft *d) const;
    void wire(const DraftPtr &d);
    void setTabs(QList<DraftPtr> tabs);
    void setToast(std::optional<QString> text);
    void setClosing(DraftPtr d, bool failed = false);
    // Leads from QML's raw pointer back to the shared one. Never build a new DraftPtr from the raw
    // pointer: it would be a second, independent owner, and the draft would be deleted twice.
    DraftPtr find(QObject *draft) const;
    void cancelAutosave(PurchaseDraft *d);
    void finish(const DraftPtr &d);
    // The page's error tells what a draft lacks (to be saved, or to be received): it follows
    // the draft as it is edited, and goes once nothing is lacking.
    void tellLack(const DraftPtr &d, bool receive, const QString &text);
    void followLack(const PurchaseDraft *d);

    static QCoro::Task<> starting(std::shared_ptr<PurchaseInvoiceModel> self);
    QCoro::Task<> initAsync();
    // The strings are copied into the coroutine, since a caller's temporaries may be gone by the
    // time it resumes.
    QCoro::Task<J> supplierWithBalance(QString id, QString name);
    static QCoro::Task<> savingDraft(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d);
    static QCoro::Task<> receiving(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d);
    QCoro::Task<> cancelWork(DraftPtr d);
    QCoro::Task<> toldReceived(DraftPtr d, J reply);
    bool unsaved(const PurchaseDraft &d) const;
    static QCoro::Task<> printing(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d);
    // Shares its name with the public getter closing(); the arguments decide which one is meant.
    static QCoro::Task<> closing(std::shared_ptr<PurchaseInvoiceModel> self, DraftPtr d);
    static QCoro::Task<> countLater(std::shared_ptr<PurchaseInvoiceModel> self);
    // The weak_ptr lets the page die while a search is waiting. Lock it again after each wait,
    // stop if that gives null, and do not hold the locked pointer across a wait.
    static QCoro::Task<> searchSuppliers(std::weak_ptr<PurchaseInvoiceModel> page);
    static QCoro::Task<> searchItems(std::weak_ptr<PurchaseInvoiceModel> page);
    static QCoro::Task<> addingSelected(std::shared_ptr<PurchaseInvoiceModel> self);
    void runSupplierSearch(bool now);

    QList<DraftPtr> tabs_;
    QList<J> warehouses_;
    // Holds its own share of the draft, so taking a draft out of tabs_ does not clear it here; the
    // two have to be updated together. The same goes for closing_.
    DraftPtr current_;
    int draftsCount_ = 0;
    DraftPtr closing_;
    bool closingFailed_ = false;
    bool supplierOpen_ = false;
    QString supplierQuery_;
    QList<J> supplierHits_;
    QString itemQuery_;
    bool resultsOpen_ = false;
    std::optional<int> selected_;
    QList<J> itemHits_;
    std::shared_ptr<QuickItemModel> quickItem_;
    std::shared_ptr<SupplierFormModel> supplierForm_;
    int focusItemSearch_ = 0;
    bool itemFocused_ = false;
    // Each of the two searches has its own PTyping and its own Latest, so typing in one field
    // leaves the other's search alone.
    PTyping supplierTyping{300};
    PTyping itemTyping{300};
    Latest supplierLatest;
    Latest itemLatest;
    QString searched_;
    int receives_ = 0;
    struct Lack
    {
        // Weak, so that remembering an error does not keep a dropped draft alive; lock() gives
        // null once the draft is gone.
        std::weak_ptr<PurchaseDraft> draft;
        bool receive = false;
        QString text;   // what the page's error says of it
    };
    // Empty while no lack is being followed. There is room for one only, so a lack told for
    // another draft takes the place of the earlier one.
    std::optional<Lack> lack_;
};
