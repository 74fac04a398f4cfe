#pragma once

// Stand-in until the sale order editor is built: the constructor and guard the shell uses.

#include <QPointer>
#include "LeaveGuard.h"
#include "PageModel.h"

#include <optional>

class ShellModel;

class SaleModel : public PageModel, public LeaveGuard
{
    Q_OBJECT
public:
    SaleModel(ShellModel *shell, std::optional<QString> customerId, std::optional<QString> draftId)
        : customerId(std::move(customerId)), draftId(std::move(draftId)), shell_(shell)
    {
    }

    const std::optional<QString> customerId;
    const std::optional<QString> draftId;

    // Nothing is chosen and nothing is saved yet, so there is nothing to guard.
    bool askOnLeave() const override { return false; }
    QCoro::Task<bool> keep() override { co_return true; }
    QCoro::Task<> discard() override { co_return; }

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
