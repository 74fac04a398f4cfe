#pragma once

#include "JSON.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ShellModel;

// One customer's postal deduction year as the server gives it: the orders the post holds, the
// result of each month, the post's attempts, the yearly figures and the reason for a delay.
// Loaded once, when the customer's file opens; the file's deduction views only read it.
class CustomerDeductionsModel : public QObject, public std::enable_shared_from_this<CustomerDeductionsModel>
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString year READ year NOTIFY changed)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY changed)
    Q_PROPERTY(bool hasReason READ hasReason NOTIFY changed)
    Q_PROPERTY(QString reasonTitle READ reasonTitle NOTIFY changed)
    Q_PROPERTY(QString reasonDetail READ reasonDetail NOTIFY changed)
    Q_PROPERTY(bool showTips READ showTips NOTIFY changed)
    Q_PROPERTY(QVariantList orderCards READ orderCards NOTIFY changed)
    Q_PROPERTY(QVariantList monthCells READ monthCells NOTIFY changed)
    Q_PROPERTY(QVariantList attemptRows READ attemptRows NOTIFY changed)
    Q_PROPERTY(int hiddenMonths READ hiddenMonths NOTIFY changed)
    Q_PROPERTY(QString olderText READ olderText NOTIFY changed)
    Q_PROPERTY(QVariantList statRows READ statRows NOTIFY changed)
    Q_PROPERTY(QVariantList strip READ strip NOTIFY changed)
    Q_PROPERTY(QString nowMonth READ nowMonth NOTIFY changed)

public:
    CustomerDeductionsModel(ShellModel *shell, QString customerId);

    const QString customerId;

    // Starts the one load and returns at once; the load keeps the model until its reply.
    void load();

    const std::optional<J> &data() const { return data_; }
    bool loaded() const { return loaded_; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }
    // Data to show, or no failure to show instead: the panel's content or its empty state.
    bool present() const { return !(error_ && !data_); }
    bool showAll() const { return showAll_; }
    void setShowAll(bool on);

    bool hasData() const;
    std::optional<J> reason() const;
    QString year() const;
    J::Array months() const;
    J::Array orders() const;
    J stats() const;
    J::Array visibleAttempts() const;
    int hiddenMonths() const;

    // --- what the views show ---
    bool hasReason() const { return reason().has_value(); }
    QString reasonTitle() const;
    QString reasonDetail() const;
    bool showTips() const;
    QVariantList orderCards() const;
    QVariantList monthCells() const;
    QVariantList attemptRows() const;
    QString olderText() const;
    QVariantList statRows() const;
    QVariantList strip() const;
    QString nowMonth() const;

    static QVariantMap orderCard(const J &order);
    static QVariantMap monthCell(const J &month);
    static QStringList captionLines(const QString &status, const J &month);
    static QString monthAmount(const J &month);
    static QString lastSuccess(const J &value);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> loading(std::shared_ptr<CustomerDeductionsModel> self);

    QPointer<ShellModel> shell_;
    std::optional<J> data_;
    bool loaded_ = false;
    std::optional<QString> error_;
    bool showAll_ = false;
};
