#pragma once

// Stand-in until the purchase return page is built: the constructor the purchases pages use to
// start or open a return, shown as the placeholder page.

#include "JSON.h"
#include "PlaceholderModel.h"

#include <QPointer>

#include <optional>

class ShellModel;

class PurchaseReturnModel : public PlaceholderModel
{
    Q_OBJECT
public:
    PurchaseReturnModel(ShellModel *shell, std::optional<QString> purchaseId, std::optional<QString> returnId,
                        std::optional<J> supplier)
        : PlaceholderModel(QStringLiteral("مردود مشتريات")), purchaseId(std::move(purchaseId)),
          returnId(std::move(returnId)), supplier(std::move(supplier)), shell_(shell)
    {
    }

    const std::optional<QString> purchaseId;
    const std::optional<QString> returnId;
    const std::optional<J> supplier;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
