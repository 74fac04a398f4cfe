#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class ShellModel;

// The cash boxes page: every box's balance in its own currency, the month's figures, the
// vouchers awaiting approval, and the movements of the one box the user picked.
class CashBoxesModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QVariant data READ dataVariant NOTIFY dataChanged)
    // One map per box with every text its card shows.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY dataChanged)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelected READ hasSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedSub READ selectedSub NOTIFY selectionChanged)
    // One map per movement, seen from the selected box's side.
    Q_PROPERTY(QVariantList movementRows READ movementRows NOTIFY selectionChanged)
    Q_PROPERTY(QString total READ total NOTIFY dataChanged)
    Q_PROPERTY(QString receipts READ receipts NOTIFY dataChanged)
    Q_PROPERTY(QString payments READ payments NOTIFY dataChanged)
    Q_PROPERTY(QString pendingCount READ pendingCount NOTIFY dataChanged)
    Q_PROPERTY(QString pending READ pending NOTIFY dataChanged)

public:
    explicit CashBoxesModel(ShellModel *shell);
    ~CashBoxesModel() override;

    const std::optional<J> &data() const { return data_; }
    const J::Array &boxes() const { return boxes_; }
    const std::optional<QString> &selectedId() const { return selectedId_; }
    const J::Array &movements() const { return movements_; }

    Q_INVOKABLE void load();
    void pick(const J &box);
    Q_INVOKABLE void pickAt(int index);
    Q_INVOKABLE void openVouchers();

    std::optional<J> selected() const;
    bool hasSelected() const { return selected().has_value(); }
    QString selectedTitle() const;
    // The movements card's subtitle: the number of movements shown, the kind, the account code.
    QString selectedSub() const;
    QString total() const { return figure(QStringLiteral("totalDzd")); }
    QString receipts() const { return figure(QStringLiteral("receiptsMonth")); }
    QString payments() const { return figure(QStringLiteral("paymentsMonth")); }
    QString pendingCount() const;
    QString pending() const;

    // The first box whose kind is exactly "Bank", else the first box.
    static std::optional<J> defaultBox(const J::Array &boxes);

    QUrl view() const override;

Q_SIGNALS:
    void dataChanged();
    void selectionChanged();

protected:
    void start() override;

private:
    QCoro::Task<> firstLoad();
    QCoro::Task<> fetch(J box);
    QString figure(const QString &member) const;

    QVariant dataVariant() const { return data_ ? data_->toVariant() : QVariant(); }
    QVariantList cards() const;
    QString selectedIdText() const { return selectedId_.value_or(QString()); }
    QVariantList movementRows() const;

    QPointer<ShellModel> shell_; // not owned
    std::optional<J> data_;
    J::Array boxes_;
    std::optional<QString> selectedId_;
    J::Array movements_;
};
