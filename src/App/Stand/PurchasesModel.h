#pragma once

// Stand-in until the purchases page is built: the constructor the shell uses.

#include <QPointer>
#include "PageModel.h"

class ShellModel;

class PurchasesModel : public PageModel
{
    Q_OBJECT
public:
    PurchasesModel(ShellModel *shell, QString tab) : tab(std::move(tab)), shell_(shell) {}

    const QString tab;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
