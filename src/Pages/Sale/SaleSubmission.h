#pragma once

#include "Body.h"
#include "JSON.h"
#include "SaveLock.h"
#include "Write.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class API;
class SaleModel;

// The sale order on the server: the draft that saves itself after each edit (one save at a time,
// under the save lock), its create with one key while the outcome is unknown, the retry of what
// failed to get there, the seller's other open drafts and the switch between them, the discard,
// and the send and the approval. Owned by the page, which it reads for the order's content; it
// says what changed through the page's one `changed` signal.
class SaleSubmission : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant created READ createdVariant NOTIFY changed)
    Q_PROPERTY(QString orderId READ orderIdText NOTIFY changed)
    Q_PROPERTY(QString orderNo READ orderNo NOTIFY changed)
    Q_PROPERTY(QVariantList openSales READ openSalesList NOTIFY changed)
    Q_PROPERTY(QVariant confirmClose READ confirmCloseVariant WRITE setConfirmCloseVariant NOTIFY changed)
    Q_PROPERTY(QString saveState READ saveStateText NOTIFY changed)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool confirmingDiscard READ confirmingDiscard WRITE setConfirmingDiscard NOTIFY changed)
    // computed
    Q_PROPERTY(bool hasSaveState READ hasSaveState NOTIFY changed)
    Q_PROPERTY(QString saveIcon READ saveIcon NOTIFY changed)
    Q_PROPERTY(bool currentUnsaved READ currentUnsaved NOTIFY changed)
    Q_PROPERTY(QString currentName READ currentName NOTIFY changed)
    Q_PROPERTY(QString currentMeta READ currentMeta NOTIFY changed)
    Q_PROPERTY(QVariantList checklist READ checklistList NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool canApproveNow READ canApproveNow NOTIFY changed)
    Q_PROPERTY(bool approving READ approving NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
    Q_PROPERTY(bool canAutoSave READ canAutoSave NOTIFY changed)
    Q_PROPERTY(bool itemsOk READ itemsOk NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QString closeMessage READ closeMessage NOTIFY changed)
    Q_PROPERTY(QString doneNote READ doneNote NOTIFY changed)
    Q_PROPERTY(bool showApprovals READ showApprovals NOTIFY changed)
    // The order is being (or has been) discarded: nothing may ask for it again.
    Q_PROPERTY(bool discarded READ discarded NOTIFY changed)

public:
    explicit SaleSubmission(SaleModel &page);

    // --- the order on the server ---
    const std::optional<J> &created() const { return created_; }
    const std::optional<QString> &orderId() const { return orderId_; }
    QString orderNo() const { return orderNo_; }
    const QList<J> &openSales() const { return openSales_; }
    const std::optional<J> &confirmClose() const { return confirmClose_; }
    void setConfirmClose(std::optional<J> row);
    // The last save's own line; the screen shows `saveStateText`.
    const std::optional<QString> &saveState() const { return saveState_; }
    // The server lacks something the page holds: an edit, a file, or a save still under way.
    bool unsavedEdits() const;
    // The page holds edits that a save, the price preview or the send failed to get to the
    // server; it tries again while it is shown.
    bool saveFailed() const;
    bool saving() const { return saving_; }
    bool confirmingDiscard() const { return confirmingDiscard_; }
    void setConfirmingDiscard(bool value);
    bool dirty() const { return dirty_; }
    bool discarded() const { return discarded_; }
    bool lockHeld() const { return saveLock_.held(); }
    int waiting() const { return saveLock_.waiting(); }

    // --- autosave and the lock ---
    void markDirty();
    bool canAutoSave() const;
    QCoro::Task<bool> autoSave();
    QCoro::Task<J> saveDraftCore();
    QCoro::Task<J> createOnce(Body body);
    QCoro::Task<J> submitStored();
    QCoro::Task<std::optional<J>> sentOrder();
    static QCoro::Task<std::optional<J>> storedOrder(std::shared_ptr<API> client, QString id);
    void adoptSent(const J &order);
    bool hasSaveState() const;
    QString saveIcon() const;

    // The save lock, first come first served; `Hold hold(saveLock_)` after taking it.
    using Hold = SaveLock::Hold;
    SaveLock::Awaiter lock() const { return saveLock_.lock(); }
    const SaveLock &saveLock() const { return saveLock_; }

    // --- open drafts and leaving ---
    QCoro::Task<> loadOpenSales();
    bool currentUnsaved() const;
    QString currentName() const;
    QString currentMeta() const;
    static QString openMeta(const J &row);
    Q_INVOKABLE static QString openMeta(const QVariant &row);
    static QString linesText(qint64 n);
    static QString ago(const std::optional<QString> &timestamp);
    Q_INVOKABLE void openSale(const QVariant &row);
    void openSale(const J &row);
    Q_INVOKABLE void saveAndNew();
    Q_INVOKABLE void switchTo(const QString &draftId = {});
    void switchTo(std::optional<QString> draftId);
    Q_INVOKABLE void closeSale();
    Q_INVOKABLE void discardNow();
    // The page's leave guard.
    bool askOnLeave() const;
    QCoro::Task<bool> keep();
    QCoro::Task<> discard();
    QString unsavedNote() const;
    // Edits the server lacks on a draft, or on an order that could be one.
    bool keepsSomething() const;

    // --- validation, submission, approval ---
    bool itemsOk() const;
    struct Check
    {
        QString label;
        bool done = false;
    };
    QList<Check> checklist() const;
    bool canSave() const;
    std::optional<QString> missing() const;
    Q_INVOKABLE void submit();
    bool sending() const { return sending_; }
    bool canApproveNow() const;
    Q_INVOKABLE void approveNow();
    bool approving() const { return approving_; }
    QString doneText() const;

    // --- what the screen shows of it ---
    // The strip's tabs: the order being edited while it is not among the open sales, then one
    // per open sale. Each: key, initials, name, meta, on (current), closable, row (the sale).
    QVariantList tabs() const;
    // The text of the delete-draft alert for `confirmClose`.
    QString closeMessage() const;
    // The submitted order proposes a discount (its "proposedDiscount" above 0).
    bool discountProposed() const;
    QString doneNote() const;
    bool showApprovals() const;

    // QML views of the state.
    QVariant createdVariant() const;
    QString orderIdText() const { return orderId_.value_or(QString()); }
    QVariantList openSalesList() const;
    QVariant confirmCloseVariant() const;
    void setConfirmCloseVariant(const QVariant &row);
    QString saveStateText() const;
    QVariantList checklistList() const;

Q_SIGNALS:
    void changed();

private:
    friend class SaleModel;
    friend class SaleCart;
    friend class SaleFiles;

    static QCoro::Task<> switching(std::shared_ptr<SaleModel> page, std::optional<QString> draftId);
    static QCoro::Task<> discarding(std::shared_ptr<SaleModel> page);
    static QCoro::Task<> submitting(std::shared_ptr<SaleModel> page);
    QCoro::Task<> submitWork();
    QCoro::Task<> approveWork(QString id);
    QCoro::Task<> closeWork(J row);
    QCoro::Task<> autoStep();
    QCoro::Task<> retryStep();
    void armRetry();
    void leaveAfterDiscard();
    QString missingDataText() const;

    SaleModel &page_;
    std::optional<J> created_;
    std::optional<QString> orderId_;
    QString orderNo_;
    // One key for every create of this page's order (the draft's first save or the send in one
    // go), so that a create retried after a lost reply gets what the server stored the first time.
    WriteOnce create_;          // the order's create: one key while its outcome is unknown
    QList<J> openSales_;
    std::optional<J> confirmClose_;
    std::optional<QString> saveState_;
    bool saveFailed_ = false;
    bool saving_ = false;
    bool confirmingDiscard_ = false;
    bool stalled_ = false;      // the preview or the send failed while edits waited for a save
    bool dirty_ = false;
    bool discarded_ = false;
    SaveLock saveLock_;
    bool sending_ = false;      // from the click on send until the submission ends
    bool approving_ = false;
};
