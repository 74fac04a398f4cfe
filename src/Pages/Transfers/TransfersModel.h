/*
 * Holds the page's state and exposes it to QML as properties, while the slow work runs in private
 * coroutines. The invokable methods return void, so results come back through the properties.
 * Every property that can change shares the one changed signal; the three row models are pointers
 * that stay the same for the model's life. The list, the open transfer and the creation panel each
 * have fields of their own. Absent ids and messages are kept as empty optionals and reach QML as
 * empty strings.
 */
#pragma once

#include "API.h"
#include "JRows.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"
#include "StockRecords.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class ShellModel;

// The transfers page: transfers of serial-numbered units between warehouses. The list by
// status, the open transfer with its receipt by scanning and its cancellation, and the
// creation of a new transfer (sending warehouse, receiving warehouse, units picked from the
// sender's stock, a note). The server keeps the stock and decides every change.
class TransfersModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList filterItems READ filterItems CONSTANT)
    Q_PROPERTY(QObject *rows READ listRows CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    // The open transfer.
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY changed)
    Q_PROPERTY(QString detailSub READ detailSub NOTIFY changed)
    Q_PROPERTY(QString detailStatus READ detailStatus NOTIFY changed)
    Q_PROPERTY(QObject *lines READ lineRows CONSTANT)
    Q_PROPERTY(QString scan READ scan WRITE setScan NOTIFY changed)
    Q_PROPERTY(QString scanText READ scanText NOTIFY changed)
    Q_PROPERTY(bool canReceive READ canReceive NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(bool receiving READ receiving NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    // The creation panel.
    Q_PROPERTY(bool creating READ creating WRITE setCreating NOTIFY changed)
    Q_PROPERTY(QString from READ fromText WRITE setFromText NOTIFY changed)
    Q_PROPERTY(QString to READ toText WRITE setToText NOTIFY changed)
    Q_PROPERTY(QVariantList fromOptions READ fromOptions NOTIFY changed)
    Q_PROPERTY(QVariantList toOptions READ toOptions NOTIFY changed)
    Q_PROPERTY(QString unitQuery READ unitQuery WRITE setUnitQuery NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QObject *available READ availableRows CONSTANT)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
    Q_PROPERTY(QString pickedText READ pickedText NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    static inline int searchDelayMs = 250;

    explicit TransfersModel(ShellModel *shell);

    // --- list and detail ---
    QString filter() const { return filter_; }
    void setFilter(const QString &filter);
    static QVariantList filterItems();
    const J::Array &items() const { return items_; }
    // The model keeps ownership, and the pointer must stay valid and unchanged: the property is
    // CONSTANT, so QML does not expect another one later.
    JRows *listRows() const { return listRows_.get(); }
    // False while the page is busy, so a list not yet filled is not reported as empty; true only
    // with no work running and zero items.
    bool isEmpty() const { return !isBusy() && items_.isEmpty(); }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }

    Q_INVOKABLE void load();
    void select(const J &transfer);
    Q_INVOKABLE void selectRow(int index);

    const std::optional<J> &detail() const { return detail_; }
    bool hasDetail() const { return detail_.has_value(); }
    QString detailTitle() const;
    QString detailSub() const;
    QString detailStatus() const;
    JRows *lineRows() const { return lineRows_.get(); }

    QString scan() const { return scan_; }
    void setScan(const QString &text);
    const QStringList &scanned() const { return scanned_; }
    Q_INVOKABLE void addScan();
    QString scanText() const;
    bool canReceive() const;
    bool canCancel() const;
    Q_INVOKABLE void receive();
    Q_INVOKABLE void cancelTransfer();
    bool receiving() const { return receiving_; }
    bool cancelling() const { return cancelling_; }

    // --- creation ---
    bool creating() const { return creating_; }
    void setCreating(bool on);
    const J::Array &warehouses() const { return warehouses_; }
    const std::optional<QString> &from() const { return from_; }
    void setFrom(std::optional<QString> id);
    QString fromText() const { return from_.value_or(QString()); }
    // The empty string stands for no choice: "" becomes nullopt and "7" stays "7". The typed and
    // the text setter both end in setFrom, so a rule about the sender belongs there.
    void setFromText(const QString &id) { setFrom(id.isEmpty() ? std::nullopt : std::optional<QString>(id)); }
    const std::optional<QString> &to() const { return to_; }
    void setTo(std::optional<QString> id);
    QString toText() const { return to_.value_or(QString()); }
    void setToText(const QString &id) { setTo(id.isEmpty() ? std::nullopt : std::optional<QString>(id)); }
    QVariantList fromOptions() const;
    QVariantList toOptions() const;
    QString unitQuery() const { return unitQuery_; }
    void setUnitQuery(const QString &text);
    QString note() const { return note_; }
    void setNote(const QString &text);
    const J::Array &available() const { return available_; }
    JRows *availableRows() const { return availableRows_.get(); }
    const QSet<QString> &picked() const { return picked_; }

    Q_INVOKABLE void startCreate();
    Q_INVOKABLE void loadUnits();
    Q_INVOKABLE void toggle(const QString &id);
    int pickedCount() const;
    QString pickedText() const;
    Q_INVOKABLE void send();
    bool sending() const { return sending_; }

    // Texts the screen shows.
    static QString timeText(const J &createdAt);
    static QVariantMap rowOf(const J &transfer);
    static QString notInTransfer(const QString &serial);
    // Units ordered by item name: Unicode scalars of the composed (NFC) names, stable,
    // nameless first.
    static J::Array sortedByName(J::Array units);

    QUrl view() const override;

Q_SIGNALS:
    // Carries no hint of what changed, so each emission makes QML read again every bound property
    // that names it; getters such as pickedText and fromOptions should therefore stay cheap.
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> initAsync();
    QCoro::Task<> loadWarehouses();
    QCoro::Task<> fetch();
    // The transfer comes by value: the coroutine's frame keeps its own copy, whereas a reference
    // into items_ could dangle once a new list replaces the old one during a suspension.
    QCoro::Task<> open(J transfer);
    QCoro::Task<> receiveTask(J transfer, QStringList serials);
    QCoro::Task<> cancelTask(J transfer);
    // Takes no arguments, so the choices come from the members; whatever must stay the same across
    // a suspension has to be copied inside, as setters can run in between.
    QCoro::Task<> sendTask();
    // Static, with the model passed as a shared_ptr: the frame holds a strong reference, so the
    // model outlives each suspension even if its other owners let go meanwhile. The path and the
    // token are the frame's own copies too.
    static QCoro::Task<> unitsTask(std::shared_ptr<TransfersModel> self, QString path, qint64 token);
    static QCoro::Task<> startTask(std::shared_ptr<TransfersModel> self);
    std::shared_ptr<API> api() const;
    void setDetail(std::optional<J> detail);
    void showList();
    void showAvailable();

    // Turns null when the shell is destroyed, so it needs a check before use, and again after each
    // co_await.
    QPointer<ShellModel> shell_;   // not owned
    WriteOnce create_{{QStringLiteral("التحويل"), false}}; // its create's key while the outcome is unknown
    QString filter_ = QStringLiteral("Sent");
    std::optional<J> detail_;
    bool creating_ = false;
    std::optional<QString> from_;
    std::optional<QString> to_;
    QString unitQuery_;
    QString note_;
    QString scan_;
    J::Array items_;
    J::Array warehouses_;
    J::Array available_;
    // The serials of the units a kept key's tries picked, by unit id.
    QHash<QString, QString> shownSerials_;
    // Holds unit ids, not positions in available_, so a pick does not depend on the order of the
    // rows; being a set, it holds an id once.
    QSet<QString> picked_;
    QStringList scanned_;          // the matched lines' own serials, each once
    bool quiet_ = false;
    bool receiving_ = false;
    bool cancelling_ = false;
    bool sending_ = false;
    // Overlapping list loads, and overlapping detail loads: only the newest reply shows.
    const std::shared_ptr<Latest> listLatest_ = std::make_shared<Latest>();
    // Kept apart from listLatest_, so that a newer list load does not make a detail reply count as
    // outdated, or the reverse.
    const std::shared_ptr<Latest> detailLatest_ = std::make_shared<Latest>();
    std::unique_ptr<JRows> listRows_ = std::make_unique<JRows>();
    std::unique_ptr<JRows> lineRows_ = std::make_unique<JRows>();
    std::unique_ptr<JRows> availableRows_ = std::make_unique<JRows>();
};
