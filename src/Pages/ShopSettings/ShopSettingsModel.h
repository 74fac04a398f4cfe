#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The shop sale rules page: the company's shops, each with its rule on sending a sale order for
// approval without the customer's postal account statement, saved shop by shop at once. A
// switch shows the server's rule only: it moves when the server has answered.
class ShopSettingsModel : public PageModel
{
    Q_OBJECT
    // The shops' ids in the server's order, changed only when shops come or go, so that the rows
    // (and a switch holding the keyboard) stay while a rule changes; what each row shows by id:
    // {key, name, meta, rule, allow, saving}.
    Q_PROPERTY(QVariantList keys READ keys NOTIFY keysChanged)
    Q_PROPERTY(QVariantMap rowMap READ rowMap NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)

public:
    explicit ShopSettingsModel(ShellModel *shell);
    ~ShopSettingsModel() override;

    QUrl view() const override;

    void load();
    const J::Array &shops() const { return shops_; }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    const QSet<QString> &saving() const { return saving_; }
    QString summary() const;
    static QString summaryOf(const J::Array &shops);
    static QString meta(const J &shop);
    // The shop's stored rule, false for a shop the list does not hold.
    Q_INVOKABLE bool allow(const QString &shopId) const;
    // Asks the server for a new rule; one request per shop at a time.
    Q_INVOKABLE void save(const QString &shopId, bool allow);
    QVariantList rows() const;
    QVariantList keys() const { return keys_; }
    QVariantMap rowMap() const;

Q_SIGNALS:
    void changed();
    void keysChanged();

protected:
    void start() override;

private:
    QCoro::Task<> loading();
    QCoro::Task<> saving(QString shopId, bool allow);
    std::shared_ptr<API> api() const;

    QPointer<ShellModel> shell_; // not owned
    J::Array shops_;
    QSet<QString> saving_;
    QVariantList keys_;
};
