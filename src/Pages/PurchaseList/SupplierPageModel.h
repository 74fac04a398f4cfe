#pragma once

#include "Body.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class API;
class PurchasesModel;
class ShellModel;
class SupplierFormModel;

// One move of a supplier's statement as the page shows it: its place in the served page, the
// move as received, and the heading of the migrated records above the first of them.
struct PMove
{
    int id = 0;
    J m;
    std::optional<QString> header;
    bool showHeader = false;
};

// A supplier's file: who the supplier is, the figures the server keeps for them, and their
// statement in four tabs (all moves, purchases, returns, payments), 20 moves a page. From here
// the user edits the supplier, starts a return, prints the statement, starts a purchase
// invoice, and, with "vouchers.manage", sends a payment voucher for approval. Leaving after a
// change asks the purchases page that opened the file to reload its suppliers.
class SupplierPageModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
    Q_PROPERTY(QVariant file READ fileVar NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QVariantList details READ details NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QString yearText READ yearText CONSTANT)
    Q_PROPERTY(bool canPay READ canPay NOTIFY changed)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QVariantList tabItems READ tabItems NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int movesTotal READ movesTotal NOTIFY changed)
    Q_PROPERTY(QVariantList moveRows READ moveRows NOTIFY movesChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY changed)
    Q_PROPERTY(QVariant toast READ toastVar NOTIFY changed)
    Q_PROPERTY(QObject *supplierForm READ supplierFormObject NOTIFY changed)
    Q_PROPERTY(bool paying READ paying NOTIFY changed)
    Q_PROPERTY(QString payBox READ payBox WRITE setPayBox NOTIFY changed)
    Q_PROPERTY(QString payAmount READ payAmount WRITE setPayAmount NOTIFY changed)
    Q_PROPERTY(QString payMethod READ payMethod WRITE setPayMethod NOTIFY changed)
    Q_PROPERTY(QString payCheque READ payCheque WRITE setPayCheque NOTIFY changed)
    Q_PROPERTY(QVariantList boxOptions READ boxOptions NOTIFY changed)

public:
    static constexpr int pageSize = 20;

    SupplierPageModel(ShellModel *shell, QString id, std::weak_ptr<PurchasesModel> owner);
    ~SupplierPageModel() override;

    QUrl view() const override;

    const QString supplierId;

    const std::optional<J> &file() const { return file_; }
    bool hasFile() const { return file_.has_value(); }
    QVariant fileVar() const { return file_ ? file_->toVariant() : QVariant(); }
    J supplier() const { return file_ ? (*file_)["supplier"] : J(); }
    QString name() const { return supplier()["name"].str(); }
    QString code() const { return supplier()["code"].str(); }
    QString yearText() const;
    bool canPay() const;

    QString tab() const { return tab_; }
    void setTab(const QString &tab);
    int page() const { return page_; }
    int movesTotal() const;
    const QList<PMove> &moves() const { return moves_; }
    bool showEmpty() const { return file_ && moves_.isEmpty() && !isBusy(); }

    const std::optional<QString> &toast() const { return toast_; }
    void setToast(std::optional<QString> text);
    // Shown with the voucher number and amount kept in their written order.
    QVariant toastVar() const;
    const std::shared_ptr<SupplierFormModel> &supplierForm() const { return supplierForm_; }
    QObject *supplierFormObject() const;

    bool paying() const { return paying_; }
    QString payBox() const { return payBox_; }
    void setPayBox(const QString &id);
    QString payAmount() const { return payAmount_; }
    void setPayAmount(const QString &text);
    QString payMethod() const { return payMethod_; }
    void setPayMethod(const QString &code);
    QString payCheque() const { return payCheque_; }
    void setPayCheque(const QString &text);
    const J::Array &boxes() const { return boxes_; }
    // The boxes request has ended, answered or not; true at once for a user who may not pay.
    bool boxesAnswered() const { return !canPay() || boxesAnswered_; }
    bool changedHere() const { return changed_; }

    // The kind filter of a tab: "Purchase", "Return", "Payment", or "" for all moves.
    static QString kindOf(const QString &tab);
    // The moves of a reply, with the heading above its first migrated move.
    static QList<PMove> movesOf(const J &reply);
    // (status code, label) of a move's badge.
    static std::pair<QString, QString> badge(const J &move);
    // The signed amount of a move and its tone: "ink" (credit), "ok" (debit), "part" (neither).
    static std::pair<QString, QString> amount(const J &move);
    // Whether a move opens a document.
    static bool opens(const J &move) { return !move["docId"].str().isEmpty(); }
    // The supplier counts as owed above half a centime.
    static bool owed(const J &supplier) { return supplier["balance"].num() > 0.005; }

    QVariantList details() const;
    QVariantList cards() const;
    QVariantList tabItems() const;
    QVariantList moveRows() const;
    QVariantList boxOptions() const;
    // The request path of the current tab and page.
    QString path() const;
    // The payment voucher for an amount.
    Body voucher(double amount) const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void go(int page);
    void openMove(const J &move);
    Q_INVOKABLE void openMoveAt(int index);
    Q_INVOKABLE void editSupplier();
    Q_INVOKABLE void newReturn();
    Q_INVOKABLE void newInvoice();
    Q_INVOKABLE void printSupplier();
    Q_INVOKABLE void startPay();
    Q_INVOKABLE void pay();
    Q_INVOKABLE void back();

    // The boxes request; awaited by the start when the user may pay.
    static QCoro::Task<> loadBoxes(std::weak_ptr<PageModel> page);

Q_SIGNALS:
    void changed();
    // The rows alone, so that typing in the payment box leaves the statement's list in place.
    void movesChanged();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();
    QCoro::Task<> sendVoucher();
    std::shared_ptr<API> api() const;
    void applyBoxes(const J &reply);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone
    WriteOnce create_{{QStringLiteral("سند الصرف"), false}}; // its create's key while the outcome is unknown
    std::weak_ptr<PurchasesModel> owner_;
    std::optional<J> file_;
    QString tab_ = QStringLiteral("moves");
    int page_ = 1;
    QList<PMove> moves_;
    std::shared_ptr<SupplierFormModel> supplierForm_;
    bool paying_ = false;
    QString payBox_;
    QString payAmount_;
    QString payMethod_ = QStringLiteral("Transfer");
    QString payCheque_;
    J::Array boxes_;
    bool boxesAnswered_ = false;
    bool changed_ = false;
};
