#pragma once

// Stand-in until the customer list is built: the constructor the shell uses.

#include <QPointer>
#include "PageModel.h"

#include <optional>

class ShellModel;

class CustomersModel : public PageModel
{
    Q_OBJECT
public:
    CustomersModel(ShellModel *shell, std::optional<QString> query)
        : query(std::move(query).value_or(QString())), shell_(shell)
    {
    }

    const QString query;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
