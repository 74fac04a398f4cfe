#pragma once

// Stand-in until the customer file is built: the constructor the quick search uses.

#include <QPointer>
#include "PageModel.h"

#include <optional>

class ShellModel;

class CustomerFileModel : public PageModel
{
    Q_OBJECT
public:
    CustomerFileModel(ShellModel *shell, QString id, std::optional<QString> tab)
        : customerId(std::move(id)), tab(std::move(tab).value_or(QStringLiteral("schedule"))), shell_(shell)
    {
    }

    const QString customerId;
    const QString tab;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
