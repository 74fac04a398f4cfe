#pragma once

// Stand-in until the desk count page is built: the constructor the counts page uses to open a
// desk count, shown as the placeholder page.

#include "JSON.h"
#include "PlaceholderModel.h"

#include <QPointer>

class ShellModel;

class DeskCountModel : public PlaceholderModel
{
    Q_OBJECT
public:
    DeskCountModel(ShellModel *shell, QString id)
        : PlaceholderModel(QStringLiteral("جرد مكتبي")), id(std::move(id)), deskId(this->id), shell_(shell)
    {
    }

    const QString id;
    const QString deskId;   // the name the real page gives it

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
