#pragma once

#include "Fmt.h"
#include "JSON.h"
#include "PTyping.h"
#include "SaveLock.h"
#include "Write.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// One line of a purchase invoice draft: a value, equal when all eight fields are.
struct PLine
{
    QUuid id = QUuid::createUuid();
    QString itemId;
    QString name;
    QString code;
    bool tracksSerial = false;
    qint64 qty = 0;
    QString cost;          // as typed; read with Fmt::number where a number is needed
    QStringList serials;   // upper case, in entry order

    friend bool operator==(const PLine &, const PLine &) = default;
};

class PurchaseDraft;

// The lines of a draft as the screen's list shows them. Changed row by row, so a row being
// typed in keeps its focus and the list its scroll position.
class PLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        LineIdRole = Qt::UserRole + 1, NameRole, CodeRole, TracksSerialRole, QtyRole, CostRole, SerialsRole,
        NumberRole, TotalRole, EntryRole, ShowEntryRole, EntryHintRole, PlainNoteRole, SerialBlockRole,
    };

    explicit PLinesModel(PurchaseDraft *draft) : draft_(draft) {}
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void follow(const QList<PLine> &before, const QList<PLine> &after);
    void entryChanged(const QUuid &lineId);

private:
    PurchaseDraft *draft_;
};

// The one purchase invoice a user edits in a tab of the editor: the spine of the editor. It
// decides when it has changed, whether it is complete enough to save, and what the user is told.
class PurchaseDraft : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString draftId READ draftIdText CONSTANT)
    Q_PROPERTY(QString serverId READ serverIdText NOTIFY changed)
    Q_PROPERTY(bool hasServerId READ hasServerId NOTIFY changed)
    Q_PROPERTY(QString no READ noText NOTIFY changed)
    Q_PROPERTY(bool hasSupplier READ hasSupplier NOTIFY changed)
    Q_PROPERTY(QString supplierRef READ supplierRef WRITE setSupplierRef NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QDateTime date READ date NOTIFY changed)
    Q_PROPERTY(QString warehouse READ warehouse WRITE setWarehouse NOTIFY changed)
    Q_PROPERTY(QString transport READ transport WRITE setTransport NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QObject *lineList READ lineList CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY changed)
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString tabTitle READ tabTitle NOTIFY changed)
    Q_PROPERTY(QString tabSub READ tabSub NOTIFY changed)
    Q_PROPERTY(bool tabSaved READ tabSaved NOTIFY changed)
    Q_PROPERTY(QString savedText READ savedText NOTIFY changed)
    Q_PROPERTY(QString savedColor READ savedColor NOTIFY changed)
    Q_PROPERTY(QString piecesText READ piecesText NOTIFY changed)
    Q_PROPERTY(QString itemsText READ itemsText NOTIFY changed)
    Q_PROPERTY(QString balanceAfterText READ balanceAfterText NOTIFY changed)
    Q_PROPERTY(QString supplierBalanceText READ supplierBalanceText NOTIFY changed)
    Q_PROPERTY(bool hasMissing READ hasMissing NOTIFY changed)
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed)
    Q_PROPERTY(QString goodsText READ goodsText NOTIFY changed)
    Q_PROPERTY(QString transportText READ transportText NOTIFY changed)
    Q_PROPERTY(QString grandTotalText READ grandTotalText NOTIFY changed)

public:
    PurchaseDraft();
    ~PurchaseDraft() override;

    // --- fixed and plain fields ---
    const QUuid id = QUuid::createUuid();
    QString draftIdText() const { return id.toString(QUuid::WithoutBraces); }
    QString company;                       // the company the draft belongs to
    std::optional<QString> serverId;
    PTyping autosave{1500};
    SaveLock lock;                         // one save at a time
    WriteOnce create{{QStringLiteral("الفاتورة"), true}}; // the first save's key
    bool again = false;
    qint64 version = 0;
    std::optional<QDateTime> savedAt;
    std::function<void(PurchaseDraft *)> onChange;
    bool loading = false;
    // Received or cancelled: nothing more is sent for it.
    bool finished = false;

    bool saving() const { return lock.held(); }

    // --- published fields; the setters count a change as an edit ---
    const std::optional<QString> &no() const { return no_; }
    QString noText() const { return no_.value_or(QString()); }
    void setNo(std::optional<QString> no);
    const std::optional<J> &supplier() const { return supplier_; }
    bool hasSupplier() const { return supplier_.has_value(); }
    void setSupplier(std::optional<J> supplier);
    QString supplierRef() const { return supplierRef_; }
    void setSupplierRef(const QString &text);
    QDateTime date() const { return date_; }
    void setDate(const QDateTime &date);
    Q_INVOKABLE void setDay(int year, int month, int day);
    QString dateText() const;
    QString warehouse() const { return warehouse_; }
    void setWarehouse(const QString &id);
    QString transport() const { return transport_; }
    void setTransport(const QString &text);
    QString note() const { return note_; }
    void setNote(const QString &text);
    const QList<PLine> &lines() const { return lines_; }
    void setLines(QList<PLine> lines);
    QString state() const { return state_; }
    void setState(const QString &state);
    const std::optional<QString> &saveError() const { return saveError_; }
    void setSaveError(std::optional<QString> message);
    const QHash<QUuid, QString> &serialEntries() const { return serialEntries_; }
    void setSerialEntries(QHash<QUuid, QString> entries);

    QObject *lineList() const { return linesModel_; }
    int lineCount() const { return int(lines_.size()); }
    bool hasServerId() const { return serverId.has_value(); }
    QString serverIdText() const { return serverId.value_or(QString()); }

    // --- derived texts ---
    double goodsTotal() const;
    // The lines' cost times quantity; out of range past Fmt::maxMoney.
    Fmt::MoneySum goods() const;
    double transportValue() const;
    QString piecesText() const;
    QString itemsText() const;
    QString balanceAfterText() const;
    QString supplierBalanceText() const;
    bool hasMissing() const;
    QString missingText() const;
    std::optional<QString> missingForSave() const;
    QString tabTitle() const;
    QString tabSub() const;
    bool tabSaved() const;
    QString savedText() const;
    QString savedColor() const;
    QString goodsText() const;
    QString transportText() const;
    QString grandTotalText() const;
    static QString hhmm(const QDateTime &date);
    static QString lineTotal(const PLine &line);

    // --- line actions of the screen (each one assignment of `lines`) ---
    Q_INVOKABLE void addSerial(const QString &lineId);
    void addSerial(const QUuid &lineId);
    Q_INVOKABLE void setSerialEntry(const QString &lineId, const QString &text);
    Q_INVOKABLE void increment(const QString &lineId);
    Q_INVOKABLE void decrement(const QString &lineId);
    Q_INVOKABLE void setQty(const QString &lineId, qint64 qty);
    Q_INVOKABLE void setCost(const QString &lineId, const QString &cost);
    Q_INVOKABLE void removeLine(const QString &lineId);
    Q_INVOKABLE void removeSerial(const QString &lineId, const QString &serial);
    // The stepper's typed entry: numeric characters kept; digits 0-9 that fit 64 bits; else none.
    static std::optional<qint64> stepperEntry(const QString &typed);
    Q_INVOKABLE void typeQty(const QString &lineId, const QString &typed);

    // --- the body sent to the server and the reading of a saved purchase ---
    J request(bool receive) const;
    static std::shared_ptr<PurchaseDraft> from(const J &purchase, const std::optional<J> &supplier, const QString &warehouse);

Q_SIGNALS:
    void changed();

private:
    void touch();
    int indexOf(const QUuid &lineId) const;
    void editLine(const QString &lineId, const std::function<void(PLine &)> &edit);

    std::optional<QString> no_;
    std::optional<J> supplier_;
    QString supplierRef_;
    QDateTime date_;
    QString warehouse_;
    QString transport_;
    QString note_;
    QList<PLine> lines_;
    QString state_;
    std::optional<QString> saveError_;
    QHash<QUuid, QString> serialEntries_;
    PLinesModel *linesModel_;
};
