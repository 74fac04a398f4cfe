#pragma once

// The least of the panels that the customer file hosts until their own subsystems build them:
// the members the file reads, and nothing more. The documents model is built (Docs/).

#include "CustomerDocsModel.h"
#include "CustomerDeductionsModel.h"
#include "JSON.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ShellModel;

class CustomerVideosModel
{
public:
    CustomerVideosModel(ShellModel *shell, QString customerId) : customerId(std::move(customerId)), shell_(shell) {}
    const QString customerId;
    bool loaded = false;
    J::Array clips;
    std::optional<J> player;
    std::function<void(const QString &)> openInvoice;   // shows the invoice a clip belongs to

private:
    QPointer<ShellModel> shell_;
};


