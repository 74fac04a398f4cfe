#pragma once

// Stand-in until the purchases page is built: the constructor the shell uses.

#include "PageModel.h"

class ShellModel;

class PurchasesModel : public PageModel
{
    Q_OBJECT
public:
    PurchasesModel(ShellModel *shell, QString tab) : tab(std::move(tab)), shell_(shell) {}

    const QString tab;

private:
    ShellModel *shell_;
};
