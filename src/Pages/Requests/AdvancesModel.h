#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <optional>

class ShellModel;

// The open salary advances with their deduction progress and the custody items employees hold,
// filtered by shop on this side, and the confirmation that a custody item came back. Every
// amount, plan and count is the server's: the page filters, counts employees and names the
// payroll month.
class AdvancesModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString shop READ shop WRITE setShop NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    // What the screen draws: four tiles [{icon, label, value, unit, color, sub}] (a palette name
    // for the colour), the shop choice ([value, label] pairs; empty with fewer than two shops),
    // the advance rows [{id, initials, name, shop, amount, deducted, remaining, monthly,
    // monthsLeft, bar, percent, badge, badgeText}], the custody rows [{id, initials, name, shop,
    // items, value, receivedOn, faded, pending, badge, badgeText}] and each card's empty note.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QVariantList shopOptions READ shopOptions NOTIFY changed)
    Q_PROPERTY(QVariantList advanceRows READ advanceRows NOTIFY changed)
    Q_PROPERTY(QVariantList custodyRows READ custodyRows NOTIFY changed)
    Q_PROPERTY(QString advancesNote READ advancesNote NOTIFY changed)
    Q_PROPERTY(QString custodyNote READ custodyNote NOTIFY changed)

public:
    explicit AdvancesModel(ShellModel *shell);
    ~AdvancesModel() override;

    QUrl view() const override;

    Q_INVOKABLE void load();
    // Confirms that the employee of a "return_pending" item returned it, then reloads. Nothing
    // while the page works or without the right to confirm.
    void confirm(const J &item);
    Q_INVOKABLE void confirmRow(const QString &id);
    // Goes to the requests desk on the status tab `key`.
    Q_INVOKABLE void status(const QString &key);

    const std::optional<J> &data() const { return data_; }
    QString shop() const { return shop_; }
    void setShop(const QString &shop);
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool canConfirm() const;

    // --- what the reply gives ---
    J::Array advances() const;
    J::Array custody() const;
    QStringList shopNames() const;
    qint64 people() const;
    QString deductMonthName() const;
    // The part of an advance deducted, in percent of its amount (0 without an amount).
    static double progress(const J &advance);
    static QString percentText(double percent);
    // The payroll month of "yyyy-MM" by its Arabic name; empty when the text is no such month.
    static QString monthName(const QString &yearMonth);

    // --- the screen's texts ---
    QVariantList tiles() const;
    QVariantList shopOptions() const;
    QVariantList advanceRows() const;
    QVariantList custodyRows() const;
    QString advancesNote() const;
    QString custodyNote() const;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();
    QCoro::Task<> confirming(J item);
    J::Array byShop(const char *key) const;

    QPointer<ShellModel> shell_;
    std::optional<J> data_;
    QString shop_;
};
