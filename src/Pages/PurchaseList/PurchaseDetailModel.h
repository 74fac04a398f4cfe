#pragma once

#include "JRows.h"
#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class ShellModel;

// One purchase invoice, read-only, as the server keeps it: header, lines with their landed cost
// and serial numbers, totals, and the returns taken from it. It loads once, when it is made.
class PurchaseDetailModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString badgeCode READ badgeCode NOTIFY changed)
    Q_PROPERTY(QString badgeLabel READ badgeLabel NOTIFY changed)
    Q_PROPERTY(QString info READ info NOTIFY changed)
    Q_PROPERTY(QString who READ who NOTIFY changed)
    // The two lines as shown: their Latin codes (a supplier's invoice number) keep their place.
    Q_PROPERTY(QString infoShown READ infoShown NOTIFY changed)
    Q_PROPERTY(QString whoShown READ whoShown NOTIFY changed)
    Q_PROPERTY(bool canReturn READ canReturn NOTIFY changed)
    Q_PROPERTY(QObject *lineList READ lineList CONSTANT)
    Q_PROPERTY(QStringList serials READ serials NOTIFY changed)
    Q_PROPERTY(QVariantList totals READ totals NOTIFY changed)
    Q_PROPERTY(QString totalAmount READ totalAmount NOTIFY changed)
    Q_PROPERTY(QVariantList returnRows READ returnRows NOTIFY changed)

public:
    PurchaseDetailModel(ShellModel *shell, QString id);

    QUrl view() const override;

    const QString purchaseId;

    const std::optional<J> &p() const { return p_; }
    const J::Array &returns() const { return returns_; }

    bool loaded() const { return p_.has_value(); }
    QString title() const;
    std::pair<QString, QString> badge() const;
    QString badgeCode() const { return badge().first; }
    QString badgeLabel() const { return badge().second; }
    QString info() const;
    QString who() const;
    QString infoShown() const;
    QString whoShown() const;
    bool canReturn() const;

    JRows *lineList() { return &lineList_; }
    // Every line's serial numbers: the serials column keeps room for the widest.
    QStringList serials() const;
    // The side card's rows under the total: {label, value}.
    QVariantList totals() const;
    QString totalAmount() const;
    QVariantList returnRows() const;

    // The texts of one line and of one return, as the screen shows them.
    static QVariantMap lineTexts(const J &line);
    static QVariantMap returnTexts(const J &purchaseReturn);

    Q_INVOKABLE void printIt();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void newReturn();
    Q_INVOKABLE void openReturnAt(int index);

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> printing();
    J doc() const { return p_.value_or(J()); }

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone
    std::optional<J> p_;
    J::Array returns_;
    JRows lineList_;
};
