#pragma once

#include "Attachment.h"
#include "Body.h"
#include "Cancel.h"
#include "FilePick.h"
#include "Write.h"
#include "JSON.h"
#include "LeaveGuard.h"
#include "PageModel.h"
#include "SaleCart.h"
#include "SaleFiles.h"
#include "SaleLines.h"
#include "SaleSearch.h"
#include "SaleSubmission.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariantList>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class API;
class APIError;
class ShellModel;

struct SaleDelays
{
    int customer = 250;
    int item = 220;
    int preview = 200;
    int autosave = 1200;
    // Edits the server lacks after a failed save, preview or send are tried again this often
    // while the page is shown.
    int retry = 30'000;
};

// What the file dialog of the statement card shows.
using SaleFilePick = FilePick;

// The sale order being composed: customer, cart, plan, referral, statement files, the server's
// price preview, the draft that saves itself, the seller's other open drafts, validation and
// submission. The client computes no money: every figure comes from the server.
//
// Made by PageModel::make (its start-up work begins in start()). Held by std::shared_ptr; its
// delayed tasks hold it weakly, its requests strongly. The shell is reached through a QPointer,
// which may be null after any await.
//
// One `changed` signal serves every property: most texts depend on several fields at once.
// Concerns with state of their own are parts the page owns and shows as constant properties
// (`cart`: the lines, the plan and the price preview; `files`: the statement files; `search`:
// the customer and item searches; `submission`: the autosave, the open drafts and the send);
// each part forwards the page's `changed`. The page keeps the start-up, the customer and the
// delayed tasks' slots, which the parts restart.
class SaleModel : public PageModel, public LeaveGuard
{
    Q_OBJECT
    Q_PROPERTY(QVariant customer READ customerVariant NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText WRITE setToastText NOTIFY changed)
    Q_PROPERTY(QVariant lastSale READ lastSaleVariant NOTIFY changed)
    Q_PROPERTY(int revealStatement READ revealStatement WRITE setRevealStatement NOTIFY changed)
    Q_PROPERTY(QString revealSection READ revealSection WRITE setRevealSection NOTIFY changed)
    // computed
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString lastSaleTitle READ lastSaleTitle NOTIFY changed)
    Q_PROPERTY(QString lastSaleMeta READ lastSaleMeta NOTIFY changed)
    Q_PROPERTY(QString customerInitials READ customerInitials NOTIFY changed)
    Q_PROPERTY(QString customerMeta READ customerMeta NOTIFY changed)
    Q_PROPERTY(bool reloadOffered READ reloadOffered NOTIFY changed)
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    Q_PROPERTY(QString reloadText READ reloadText NOTIFY changed)
    Q_PROPERTY(bool reopened READ isReopened CONSTANT)
    // The parts of the page, each with its own properties.
    Q_PROPERTY(SaleCart *cart READ cart CONSTANT)
    Q_PROPERTY(SaleFiles *files READ files CONSTANT)
    Q_PROPERTY(SaleSearch *search READ search CONSTANT)
    Q_PROPERTY(SaleSubmission *submission READ submission CONSTANT)
    // what the screen shows of the state as a whole
    Q_PROPERTY(QString breadcrumb READ breadcrumb NOTIFY changed)

public:
    SaleModel(ShellModel *shell, std::optional<QString> customerId = std::nullopt,
              std::optional<QString> draftId = std::nullopt);
    ~SaleModel() override;

    const std::optional<QString> customerId;
    const std::optional<QString> draftId;
    const bool reopened;
    bool isReopened() const { return reopened; }

    // Waits of the delayed tasks, in milliseconds; tests shorten them.
    using Delays = SaleDelays;
    static inline Delays delays;

    // The file dialog of `addStatement`: shown with this request, answers the chosen files
    // (none when cancelled). The pages' shared hook (FilePick.h): installed by a screen's
    // picker; tests replace it.
    using FilePick = SaleFilePick;
    static inline std::function<QCoro::Task<QList<QUrl>>(FilePick)> &pickFiles = FilePicks::pickFiles;
    static FilePick statementPick();
    // Opens a written file in its default application; tests replace it (Attachment's hook).
    static inline std::function<bool(const QString &path)> &openFile = Attachment::openFile;

    // --- state (the fields of the order) ---
    const std::optional<J> &customer() const { return customer_; }
    void setCustomer(std::optional<J> value);
    const std::optional<QString> &toast() const { return toast_; }
    void setToast(std::optional<QString> text);
    const std::optional<J> &lastSale() const { return lastSale_; }
    int revealStatement() const { return revealStatement_; }
    void setRevealStatement(int value);
    QString revealSection() const { return revealSection_; }
    void setRevealSection(const QString &value);
    bool loading() const { return loading_; }

    // --- the searches ---
    SaleSearch *search() const { return search_; }

    // --- the lines, the plan and the price preview ---
    SaleCart *cart() const { return cart_; }

    // --- customer ---
    Q_INVOKABLE void pickCustomer(const QVariant &row);
    void pickCustomer(const J &row);
    Q_INVOKABLE void clearCustomer() { setCustomer(std::nullopt); }
    QString lastSaleTitle() const;
    QString lastSaleMeta() const;
    QString customerInitials() const;
    QString customerMeta() const;

    // --- the order on the server: autosave, open drafts, send ---
    SaleSubmission *submission() const { return submission_; }
    QString title() const;

    // --- leaving: the order's part answers ---
    bool askOnLeave() const override;
    QCoro::Task<bool> keep() override;
    QCoro::Task<> discard() override;
    QString unsavedNote() const override;
    // The stored draft could not be read in full: it is never saved over, nothing about it is
    // sent, and the page offers `reload`, which loads it into a fresh editor and shows that one
    // in this one's place once it has loaded.
    bool reloadOffered() const { return loadFailed_ && reopened; }
    Q_INVOKABLE void reload();
    bool reloading() const { return reloading_; }
    // The offer's text: the page's error on a line of its own, then why nothing is saved.
    QString reloadText() const;
    // The done view's new sale: a fresh editor in this one's place.
    Q_INVOKABLE void startNew();

    // --- statement files ---
    SaleFiles *files() const { return files_; }
    // The pages' one way to show a fetched file (Attachment.h), under the sale page's name.
    static void openTemp(const QByteArray &data, const QString &name) { Attachment::openTemp(data, name); }
    static QString tempFolder() { return Attachment::tempFolder(); }

    // --- the screen ---
    QUrl view() const override;
    QString breadcrumb() const;
    // The done view's ways on: the customer's file (pushed, so that back returns here) and
    // the approvals page.
    Q_INVOKABLE void openCustomerFile();
    Q_INVOKABLE void openApprovals();

    // --- the tour ---
    static QCoro::Task<> snapshotPrepare(std::shared_ptr<SaleModel> page);

    // QML views of the state.
    QVariant customerVariant() const;
    QString toastText() const { return toast_.value_or(QString()); }
    void setToastText(const QString &text) { setToast(text.isEmpty() ? std::nullopt : std::optional<QString>(text)); }
    QVariant lastSaleVariant() const;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    friend class SaleCart;
    friend class SaleFiles;
    friend class SaleSearch;
    friend class SaleSubmission;
    using Step = QCoro::Task<> (SaleModel::*)(Cancel);

    std::shared_ptr<SaleModel> self();
    std::shared_ptr<API> api() const;   // throws Cancelled once the shell or its client is gone
    J user() const;                     // the shell's user record
    bool can(const QString &permission) const;
    void touch() { Q_EMIT changed(); }

    QCoro::Task<> startUp();
    QCoro::Task<> loadDraft(J draft);
    QCoro::Task<> previewStep(Cancel cancel) { return cart_->previewNow(cancel); }
    QCoro::Task<> searchCustomers(Cancel cancel) { return search_->searchCustomers(cancel); }
    QCoro::Task<> searchItems(Cancel cancel = {}) { return search_->searchItems(cancel); }
    QCoro::Task<> pickCustomerWork(J row);
    void loadLastSale();
    void restart(Cancel &slot, int ms, Step step);
    static QCoro::Task<> later(std::weak_ptr<SaleModel> page, Cancel cancel, int ms, Step step);
    QCoro::Task<> autoStep(Cancel cancel);
    QCoro::Task<> retryStep(Cancel cancel);
    static QCoro::Task<> lastSaleTask(std::weak_ptr<SaleModel> page, QString customerId);
    static QCoro::Task<> reloadTask(std::shared_ptr<SaleModel> page);
    static QCoro::Task<> autoSaveNow(std::shared_ptr<SaleModel> page);
    static bool passing(const APIError &e);
    static QCoro::Task<> prepareHook(std::shared_ptr<PageModel> page);

    QPointer<ShellModel> shell_;
    SaleFiles *const files_;    // the parts are children: they go with the page
    SaleSearch *const search_;
    SaleCart *const cart_;
    SaleSubmission *const submission_;
    std::optional<J> customer_;
    std::optional<J> lastSale_;
    Cancel customerTask_;
    Cancel itemTask_;
    Cancel previewTask_;
    int revealStatement_ = 0;
    QString revealSection_;
    Cancel autoTask_;
    Cancel retryTask_;
    bool loading_ = true;
    bool loadFailed_ = false;   // the start-up ended early: a stored draft is not saved over
    bool reloading_ = false;    // from the click on reload until the fresh editor has loaded
};
