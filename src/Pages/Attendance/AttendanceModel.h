#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <optional>

class API;
class ShellModel;

// The daily attendance board: one day's record of all shops or of one shop, as the server
// computed it, with the per-shop chips and the employee rows the chosen tile admits. The board
// moves a day at a time and never past today.
class AttendanceModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(bool isToday READ isToday NOTIFY changed)
    Q_PROPERTY(QString rule READ rule NOTIFY changed)
    Q_PROPERTY(QString present READ present NOTIFY changed)
    Q_PROPERTY(QString staffCount READ staffCount NOTIFY changed)
    // The four filter tiles' figures, empty before the first reply.
    Q_PROPERTY(QString late READ late NOTIFY changed)
    Q_PROPERTY(QString absent READ absent NOTIFY changed)
    Q_PROPERTY(QString onLeave READ onLeave NOTIFY changed)
    Q_PROPERTY(QString staff READ staff NOTIFY changed)
    // The chips: [{key, name, count, selected}], key "" for all shops.
    Q_PROPERTY(QVariantList shopChips READ shopChips NOTIFY changed)
    // The table: [{initials, fullName, jobTitle, shopName, shift, status, checkIn, checkOut,
    // late, overtime, distance, monthLate, monthAbsent, monthOvertime}].
    Q_PROPERTY(QVariantList rowList READ rowList NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    // The chosen shop's id, "" for all shops.
    Q_PROPERTY(QString shopKey READ shopKey WRITE setShopKey NOTIFY changed)

public:
    explicit AttendanceModel(ShellModel *shell);
    ~AttendanceModel() override;

    QUrl view() const override;

    // The first day shown: today, or Thursday when today is a Friday.
    static QDateTime firstDay(const QDateTime &now);

    struct ShopEntry
    {
        std::optional<QString> id;
        QString name;
        QString count;
    };

    Q_INVOKABLE void load();
    Q_INVOKABLE void prevDay();
    Q_INVOKABLE void nextDay();

    const std::optional<J> &data() const { return data_; }
    QDateTime day() const { return day_; }
    const std::optional<QString> &shopId() const { return shopId_; }
    void setShopId(const std::optional<QString> &id);
    QString shopKey() const { return shopId_.value_or(QString()); }
    void setShopKey(const QString &key);
    QString filter() const { return filter_; }
    void setFilter(const QString &filter);

    QString dayText() const;
    bool isToday() const;
    QString rule() const;
    QString present() const;
    QString staffCount() const;
    QString late() const;
    QString absent() const;
    QString onLeave() const;
    QString staff() const;
    QList<ShopEntry> shops() const;
    J::Array rows() const;
    QVariantList shopChips() const;
    QVariantList rowList() const;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> loading();
    QString figure(const char *key) const;

    QPointer<ShellModel> shell_;
    std::optional<J> data_;
    QDateTime day_;
    std::optional<QString> shopId_;
    QString filter_ = QStringLiteral("all");
    // The day and shop of the record held, so a failed load for another choice empties it.
    QString heldKey_;
};
