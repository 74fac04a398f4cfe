#pragma once

#include "JSON.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The edit form of the weekly automatic count, made from the schedule record held by the
// counts page: the switch, the weekday, the start and end hours and the branches covered.
class CountScheduleForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(int day READ day WRITE setDay NOTIFY changed)
    Q_PROPERTY(QString start READ start WRITE setStart NOTIFY changed)
    Q_PROPERTY(QString deadline READ deadline WRITE setDeadline NOTIFY changed)
    Q_PROPERTY(bool allBranches READ allBranches WRITE setAllBranches NOTIFY changed)
    Q_PROPERTY(QVariantList branchChips READ branchChips NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList dayOptions READ dayOptions CONSTANT)
    Q_PROPERTY(QVariantList hourOptions READ hourOptions CONSTANT)

public:
    explicit CountScheduleForm(const J &schedule);

    // "06:00", "06:30" … "22:00", "22:30".
    static const QStringList &hours();

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    int day() const { return day_; }
    void setDay(int day);
    QString start() const { return start_; }
    void setStart(const QString &hour);
    QString deadline() const { return deadline_; }
    void setDeadline(const QString &hour);
    bool allBranches() const { return allBranches_; }
    void setAllBranches(bool all);
    const QSet<QString> &branches() const { return branches_; }
    Q_INVOKABLE void toggleBranch(const QString &id);

    const J::Array &warehouses() const { return warehouses_; }
    void setWarehouses(J::Array list);
    QVariantList branchChips() const;

    bool busy() const { return busy_; }
    void setBusy(bool on);
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    void setError(std::optional<QString> message);

    static QVariantList dayOptions();
    static QVariantList hourOptions();

    // The refusal of a form that covers chosen branches but chose none, or none.
    std::optional<QString> validation() const;
    // The five members of the PUT.
    J body() const;

Q_SIGNALS:
    void changed();

private:
    bool enabled_ = false;
    int day_ = 0;
    QString start_;
    QString deadline_;
    bool allBranches_ = true;
    QSet<QString> branches_;
    J::Array warehouses_;
    bool busy_ = false;
    std::optional<QString> error_;
};
