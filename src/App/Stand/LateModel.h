#pragma once

// Stand-in until the late-instalments page is built: the constructor the customer file uses to
// follow a customer up, shown as the placeholder page.

#include "JSON.h"
#include "PlaceholderModel.h"

#include <QPointer>

#include <optional>

class ShellModel;

class LateModel : public PlaceholderModel
{
    Q_OBJECT
public:
    LateModel(ShellModel *shell, std::optional<J> focus, bool openCase, QString noteKind)
        : PlaceholderModel(QStringLiteral("الأقساط المتأخرة")), focus(std::move(focus)), openCase(openCase),
          noteKind(std::move(noteKind)), shell_(shell)
    {
    }

    const std::optional<J> focus;
    const bool openCase;
    const QString noteKind;

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
