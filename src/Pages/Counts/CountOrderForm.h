#pragma once

#include "JSON.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class API;

// The new count order, from the moment its sheet opens until it closes: the branches, the
// items (all or chosen categories), the workers (all present or chosen ones), the deadline
// and a note. The counts page opens and sends it; the sheet reads and writes it.
class CountOrderForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QVariantList branchChips READ branchChips NOTIFY changed)
    Q_PROPERTY(QString branchHint READ branchHint NOTIFY changed)
    Q_PROPERTY(QString categoryMode READ categoryMode WRITE setCategoryMode NOTIFY changed)
    Q_PROPERTY(QVariantList categoryChips READ categoryChips NOTIFY changed)
    Q_PROPERTY(QString workerMode READ workerMode WRITE setWorkerMode NOTIFY changed)
    Q_PROPERTY(bool canPickWorkers READ canPickWorkers NOTIFY changed)
    Q_PROPERTY(QVariantList workerChips READ workerChips NOTIFY changed)
    Q_PROPERTY(QString workerNote READ workerNote NOTIFY changed)
    Q_PROPERTY(QDateTime deadline READ deadline WRITE setDeadline NOTIFY changed)
    Q_PROPERTY(QDateTime earliest READ earliest NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)

public:
    CountOrderForm();

    // 17:00 on the day after `now` in `zone` (24 hours on, then that day's 17:00).
    static QDateTime defaultDeadline(const QDateTime &now, const QTimeZone &zone);

    // --- what the opening loads ---
    J::Array warehouses;
    QStringList categories;
    QHash<QString, qint64> categoryCounts;   // only categories that hold at least one item
    qint64 itemCount = 0;
    J::Array employees;
    bool loaded() const { return loaded_; }
    void setLoaded();
    void touch() { Q_EMIT changed(); }

    // --- the choices ---
    QSet<QString> branches;
    QSet<QString> chosenCategories;
    QSet<QString> workers;
    QString categoryMode() const { return categoryMode_; }
    void setCategoryMode(const QString &mode);
    QString workerMode() const { return workerMode_; }
    void setWorkerMode(const QString &mode);
    Q_INVOKABLE void toggleBranch(const QString &id);
    Q_INVOKABLE void toggleCategory(const QString &name);
    Q_INVOKABLE void toggleWorker(const QString &id);

    QDateTime deadline() const { return deadline_; }
    // A moment before now becomes the present's next minute.
    void setDeadline(const QDateTime &when);
    QDateTime earliest() const;

    QString note() const { return note_; }
    void setNote(const QString &text);

    bool busy() const { return busy_; }
    void setBusy(bool on);
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    void setError(std::optional<QString> message);

    // --- derived ---
    // The employees of the chosen branches, matched by shop name, in the employees' order.
    J::Array branchEmployees() const;
    // The chosen workers who work at a chosen branch: the only ones counted and sent.
    QSet<QString> chosenWorkers() const;
    qint64 itemsInScope() const;
    QString summary() const;
    QString branchHint() const;
    QString workerNote() const;
    bool canPickWorkers() const { return !employees.isEmpty(); }
    QVariantList branchChips() const;
    QVariantList categoryChips() const;
    QVariantList workerChips() const;

    // The first failed check, or none.
    std::optional<QString> validation() const;
    // The body of the order.
    J body() const;

    // Fills the form: the stock reply, every category's count at once, then the employees
    // when the user may see them. Every failure is silent.
    static QCoro::Task<> fill(std::shared_ptr<CountOrderForm> form, std::shared_ptr<API> api, bool mayViewEmployees);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<std::optional<qint64>> countOf(std::shared_ptr<API> api, QString category);

    bool loaded_ = false;
    QString categoryMode_ = QStringLiteral("all");
    QString workerMode_ = QStringLiteral("all");
    QDateTime deadline_;
    QString note_;
    bool busy_ = false;
    std::optional<QString> error_;
};
