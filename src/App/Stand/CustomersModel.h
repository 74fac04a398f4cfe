#pragma once

// Stand-in until the customer list is built: the constructor the shell uses.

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
    ShellModel *shell_;
};
