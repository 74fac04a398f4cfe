#pragma once

#include "Body.h"
#include "JSON.h"
#include "PageModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class OrdersModel;
class ShellModel;

// The cards of the orders as a list model: the view asks for the rows it shows, and a row's
// card (OrdersModel::cardOf) is made the first time it is asked for, once per list. A list of
// thousands made whole for the view cost more than the view itself.
class OrderCards : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { CardRole = Qt::UserRole + 1 };
    explicit OrderCards(const OrdersModel *orders);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A new list of orders: every card is made afresh.
    void reset();

private:
    const OrdersModel *orders_;
    mutable std::vector<std::optional<QVariant>> cards_;
};

// The sale orders by status, with the manager's decisions on them: approve (with the choice on a
// discount the server proposed) or reject, reopen a draft, open the account statement. Every
// figure is the server's; the page picks which figure a card shows and sends the decision back.
class OrdersModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QVariantList orders READ orderList NOTIFY ordersChanged)
    // One row per order with every text its card shows (cardOf), in the role "card".
    Q_PROPERTY(QObject *cardList READ cardList CONSTANT)
    // Order id -> "accept" or "reject"; no entry while nothing was chosen.
    Q_PROPERTY(QVariantMap choices READ choices NOTIFY choicesChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY emptyChanged)
    Q_PROPERTY(bool canApprove READ canApprove CONSTANT)

public:
    explicit OrdersModel(ShellModel *shell);
    ~OrdersModel() override;

    static QString needsChoiceText();

    QString filter() const { return filter_; }
    void setFilter(const QString &value);
    const J::Array &orders() const { return orders_; }
    // The rows shown; the screenshot tour adds sample rows this way.
    void setOrders(J::Array rows);
    QVariantList orderList() const;
    OrderCards *cardList() const { return cards_; }
    const QHash<QString, bool> &discountChoice() const { return choice_; }
    QVariantMap choices() const;
    bool isEmpty() const { return !isBusy() && orders_.isEmpty(); }
    bool canApprove() const;

    // Reloads the list under the current filter.
    void load();
    // Approve (true) or reject (false) one order, then reload. Approving an order with a
    // proposed discount needs a choice first.
    void decide(const J &order, bool approve);
    Q_INVOKABLE void decideAt(int index, bool approve);
    // The discount segment of one order: "accept", "reject" or "" before a choice.
    QString choiceOf(const J &order) const;
    void choose(const J &order, const QString &value);
    Q_INVOKABLE void chooseAt(int index, const QString &value);
    // Downloads the first file of the order's account statement and opens it.
    void openStatement(const J &order);
    Q_INVOKABLE void openStatementAt(int index);
    // The customer's file on its default tab; a draft in the sale editor.
    Q_INVOKABLE void openCustomer(int index);
    Q_INVOKABLE void completeDraft(int index);

    QUrl view() const override;

    // --- row texts ---
    static bool hasDiscount(const J &o);
    static QString items(const J &o);
    static QString meta(const J &o);
    static double amount(const J &o);
    static QString plan(const J &o);
    static QString planIcon(const J &o);
    static std::optional<QString> referral(const J &o);
    static std::optional<QString> recentSale(const J &o);
    static QString recentSaleHelp(const J &o);
    static std::optional<QString> discountDecided(const J &o);
    static QString customer(const J &o);
    static bool showStatementChip(const J &o);
    static QString statementText(const J &o);
    static QString statementStatus(const J &o);
    // Everything one card shows, computed from the row by the functions above.
    static QVariantMap cardOf(const J &o);

Q_SIGNALS:
    void filterChanged();
    void ordersChanged();
    void choicesChanged();
    void emptyChanged();

protected:
    void start() override;

private:
    J at(int index) const;
    QCoro::Task<> fetch();
    QCoro::Task<> send(J order, bool approve, Body body);
    QCoro::Task<> download(J order);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    QString filter_ = QStringLiteral("Pending");
    J::Array orders_;
    QHash<QString, bool> choice_;
    int deciding_ = 0;       // decisions in flight: a second click sends nothing
    OrderCards *cards_;      // a child
};
