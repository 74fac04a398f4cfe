#pragma once

// Stand-in until the count review page is built: the constructor the counts page uses to open a
// task for review, shown as the placeholder page.

#include "JSON.h"
#include "PlaceholderModel.h"

#include <QPointer>

class ShellModel;

class CountReviewModel : public PlaceholderModel
{
    Q_OBJECT
public:
    CountReviewModel(ShellModel *shell, J task)
        : PlaceholderModel(QStringLiteral("مراجعة الجرد")), task(std::move(task)), taskId(this->task.id()), shell_(shell)
    {
    }

    const J task;
    const QString taskId;   // the task's row id, as the real page keeps it

private:
    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
};
