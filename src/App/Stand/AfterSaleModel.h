#pragma once

// Stand-in until the after-sale requests page is built: the constructor the shell uses.

#include <QPointer>
#include "PageModel.h"

#include <optional>

class ShellModel;

class AfterSaleModel : public PageModel
{
    Q_OBJECT
public:
    AfterSaleModel(ShellModel *shell, std::optional<QString> customerId, std::optional<QString> invoiceId)
        : customerId(std::move(customerId)), invoiceId(std::move(invoiceId)), shell_(shell)
    {
    }

    const std::optional<QString> customerId;
    const std::optional<QString> invoiceId;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
