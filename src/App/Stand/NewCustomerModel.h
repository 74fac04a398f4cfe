#pragma once

// Stand-in until the new-customer form is built: the constructor the customer list uses, shown
// as the placeholder page.

#include "PlaceholderModel.h"

#include <QPointer>

class ShellModel;

class NewCustomerModel : public PlaceholderModel
{
    Q_OBJECT
public:
    explicit NewCustomerModel(ShellModel *shell) : PlaceholderModel(QStringLiteral("عميل جديد")), shell_(shell) {}

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
