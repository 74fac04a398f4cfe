#pragma once

// Stand-in until the after-sale requests page is built: the constructor the shell and the
// customer file use, shown as the placeholder page.

#include <QPointer>
#include "PlaceholderModel.h"

#include <optional>

class ShellModel;

class AfterSaleModel : public PlaceholderModel
{
    Q_OBJECT
public:
    AfterSaleModel(ShellModel *shell, std::optional<QString> customerId, std::optional<QString> invoiceId)
        : PlaceholderModel(QStringLiteral("ما بعد البيع")), customerId(std::move(customerId)), invoiceId(std::move(invoiceId)), shell_(shell)
    {
    }

    const std::optional<QString> customerId;
    const std::optional<QString> invoiceId;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
