#pragma once

// Stand-in until the purchases page is built: the constructor the shell uses, and the least of
// a page: a button that opens a new purchase invoice.

#include <QPointer>
#include <QUrl>
#include "PageModel.h"
#include "PurchaseInvoiceModel.h"
#include "ShellModel.h"

class PurchasesModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
public:
    PurchasesModel(ShellModel *shell, QString tab) : tab(std::move(tab)), shell_(shell) {}

    const QString tab;

    QString title() const { return QStringLiteral("المشتريات والموردون"); }
    QUrl view() const override { return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseList/PurchasesStand.qml")); }

    Q_INVOKABLE void newInvoice()
    {
        if (shell_)
            shell_->push(PageModel::make<PurchaseInvoiceModel>(shell_.data(), std::nullopt, true, std::nullopt));
    }

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
