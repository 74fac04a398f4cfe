#pragma once

#include "JSON.h"
#include "PTyping.h"
#include "PageModel.h"
#include "RLine.h"
#include "LeaveGuard.h"
#include "SaveLock.h"
#include "Write.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The lines of the return as the lines card shows them; changed row by row, so stepping one
// line redraws that row only.
class RLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        LineIdRole = Qt::UserRole + 1, NameRole, CodeRole, BoughtRole, AvailableRole, AvailableTextRole, CostRole,
        CostSplitRole, QtyRole, ValueRole, PiecesRole, ShowChipsRole, NoneLeftRole,
    };

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void follow(const QList<RLine> &after);

private:
    QList<RLine> lines_;
};

// The purchase return page: goods of one received purchase invoice go back to its supplier, by
// quantity or by serial-numbered piece. The return is a server draft that saves itself 1.5 s
// after the last change while something is chosen, and is then approved or cancelled; an
// approved or cancelled return is shown read-only. Pages push it; it has no menu key.
class PurchaseReturnModel : public PageModel, public LeaveGuard
{
    Q_OBJECT
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY changed)
    Q_PROPERTY(bool hasSaved READ hasSaved NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY changed)
    Q_PROPERTY(bool picking READ picking NOTIFY changed)
    Q_PROPERTY(QString pickQuery READ pickQuery WRITE setPickQuery NOTIFY changed)
    Q_PROPERTY(QVariantList pickRows READ pickRowList NOTIFY changed)
    Q_PROPERTY(QObject *lineList READ lineList CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(bool isReadOnly READ isReadOnly NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY changed)
    Q_PROPERTY(QVariantList sourceStats READ sourceStats NOTIFY changed)
    Q_PROPERTY(QString totalAmount READ totalAmount NOTIFY changed)
    Q_PROPERTY(QString piecesText READ piecesText NOTIFY changed)
    Q_PROPERTY(QString balanceNow READ balanceNow NOTIFY changed)
    Q_PROPERTY(QString balanceAfter READ balanceAfter NOTIFY changed)
    Q_PROPERTY(QString savedText READ savedText NOTIFY changed)
    Q_PROPERTY(QString savedColor READ savedColor NOTIFY changed)
    Q_PROPERTY(QString doneTitle READ doneTitle NOTIFY changed)
    Q_PROPERTY(QString doneSub READ doneSub NOTIFY changed)
    Q_PROPERTY(QVariantList doneRows READ doneRows NOTIFY changed)
    Q_PROPERTY(QStringList reasons READ reasonList CONSTANT)

public:
    PurchaseReturnModel(ShellModel *shell, std::optional<QString> purchaseId, std::optional<QString> returnId,
                        std::optional<J> supplier);
    ~PurchaseReturnModel() override;

    QUrl view() const override;

    // The reasons the reason field offers; the reason stays free text.
    static const QStringList reasons;
    QStringList reasonList() const { return reasons; }

    const QPointer<ShellModel> shell;
    const std::optional<QString> purchaseId;   // as given
    const std::optional<J> supplier;          // the picker lists this supplier's invoices only

    // Called off when the page or its shell goes: the delayed autosave and search end then.
    const Cancel stop = Cancel::make();
    PTyping autosave{1500};
    PTyping pickTyping{300};
    const std::shared_ptr<Latest> pickLatest = std::make_shared<Latest>();
    SaveLock lock;                            // one save at a time, shared by saving, approving and cancelling
    bool again = false;
    qint64 version = 0;
    bool loading = false;
    bool saving() const { return lock.held(); }

    const std::optional<J> &source() const { return source_; }
    bool hasSource() const { return source_.has_value(); }
    const std::optional<J> &saved() const { return saved_; }
    bool hasSaved() const { return saved_.has_value(); }
    const std::optional<QString> &returnId() const { return returnId_; }
    QString reason() const { return reason_; }
    void setReason(const QString &text);
    QString note() const { return note_; }
    void setNote(const QString &text);
    QString state() const { return state_; }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool hasToast() const { return toast_.has_value(); }
    bool picking() const { return picking_; }
    QString pickQuery() const { return pickQuery_; }
    void setPickQuery(const QString &text);
    const J::Array &pickRows() const { return pickRows_; }
    QVariantList pickRowList() const;
    const QList<RLine> &lines() const { return lines_; }
    void setLines(QList<RLine> lines);
    QObject *lineList() const { return linesModel_; }
    int lineCount() const { return int(lines_.size()); }
    bool cancelling() const { return cancelling_; }
    // Approved or cancelled here: nothing more is saved for it.
    bool finished() const { return finished_; }

    // --- read-only values ---
    bool isReadOnly() const;
    bool canCancel() const;
    QString statusText() const;
    QString statusKey() const;
    QString titleText() const;
    QString sourceTitle() const;
    QVariantList sourceStats() const;
    qint64 totalQty() const;
    double totalValue() const;
    QString totalAmount() const;
    QString piecesText() const;
    QString balanceNow() const;
    QString balanceAfter() const;
    QString savedText() const;
    QString savedColor() const;
    QString doneTitle() const;
    QString doneSub() const;
    QVariantList doneRows() const;

    // --- row texts (pure) ---
    static QVariantMap pickRow(const J &row);
    static QString valueText(const RLine &line);
    static QString stateLabel(const QString &state);
    static QString noneLeftText(const J &line);
    static QString joined(const std::optional<QString> &a, const std::optional<QString> &b);

    // --- operations of the page ---
    void pick(const J &row);
    Q_INVOKABLE void pickAt(int index);
    Q_INVOKABLE void otherInvoice();
    Q_INVOKABLE void closePicker();
    Q_INVOKABLE void inc(const QString &lineId);
    Q_INVOKABLE void dec(const QString &lineId);
    Q_INVOKABLE void toggle(const QString &lineId, const QString &unitId);
    Q_INVOKABLE void saveDraft();
    Q_INVOKABLE void approve();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void printIt();
    Q_INVOKABLE void goBack();

    // Leaving: a pending save is made first; a failed one asks; nothing is dropped on the server.
    bool askOnLeave() const override;
    QCoro::Task<bool> keep() override;
    QCoro::Task<> discard() override { co_return; }
    QString unsavedNote() const override;
    // True while the choice on the page is not what the server holds.
    bool unsavedEdits() const;

    QCoro::Task<> searchInvoices();
    QCoro::Task<> cancelDraftNow();

    // The body of one save.
    J request(bool approve) const;
    static QCoro::Task<std::optional<J>> save(std::shared_ptr<PurchaseReturnModel> self, bool approve, bool quiet);

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    std::shared_ptr<PurchaseReturnModel> self();
    std::shared_ptr<API> api() const;
    void touch();
    void setState(const QString &state);
    void setToast(std::optional<QString> text);
    void setPicking(bool on);
    void setSaved(std::optional<J> saved);
    void edit(const QString &lineId, const std::function<void(RLine &)> &change);
    // The lines of a returnable reply, restored from the saved return when there is one.
    QList<RLine> linesOf(const J &returnable) const;
    void applySource(const J &returnable);
    QCoro::Task<> starting();
    QCoro::Task<> loadSource(QString purchaseId);
    QCoro::Task<> picked(J row);
    QCoro::Task<> cancelWork();
    QCoro::Task<> cancelStored();
    static QCoro::Task<> autoSaving(std::shared_ptr<PurchaseReturnModel> self);
    static QCoro::Task<> savingDraft(std::shared_ptr<PurchaseReturnModel> self);
    static QCoro::Task<> approving(std::shared_ptr<PurchaseReturnModel> self);
    static QCoro::Task<> searchNow(std::shared_ptr<PurchaseReturnModel> self);
    static QCoro::Task<> printing(std::shared_ptr<PurchaseReturnModel> self);
    static QCoro::Task<> searchLater(std::weak_ptr<PurchaseReturnModel> page);

    std::optional<J> source_;
    std::optional<J> saved_;
    std::optional<QString> returnId_;
    WriteOnce create_{{QStringLiteral("المردود"), false}}; // the first save's key
    std::optional<QString> saveError_;     // why the last save failed
    QString reason_;
    QString note_;
    QString state_;
    bool picking_ = false;
    QString pickQuery_;
    J::Array pickRows_;
    QList<RLine> lines_;
    RLinesModel *linesModel_;
    bool cancelling_ = false;
    bool finished_ = false;
    // Grows when another invoice's lines replace the source: a save begun before then no longer
    // speaks for this return.
    qint64 epoch_ = 0;
};
