#pragma once

// Stand-in until the purchases page is built: the constructor the shell uses, shown as the
// placeholder page.

#include <QPointer>
#include "PlaceholderModel.h"

class ShellModel;

class PurchasesModel : public PlaceholderModel
{
    Q_OBJECT
public:
    PurchasesModel(ShellModel *shell, QString tab)
        : PlaceholderModel(QStringLiteral("المشتريات والموردون")), tab(std::move(tab)), shell_(shell)
    {
    }

    const QString tab;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
