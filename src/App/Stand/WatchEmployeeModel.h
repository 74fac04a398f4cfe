#pragma once

#include "PlaceholderModel.h"

#include <QString>

#include <optional>

class ShellModel;

// The price watch's case page of one employee, until the price watch has its pages: it keeps
// what it was opened with and shows the placeholder.
class WatchEmployeeModel : public PlaceholderModel
{
    Q_OBJECT

public:
    WatchEmployeeModel(ShellModel *, QString employeeId, std::optional<QString> periodQuery, QString period)
        : PlaceholderModel(QStringLiteral("مراقبة الأسعار")),
          employeeId(std::move(employeeId)),
          periodQuery(std::move(periodQuery)),
          period(std::move(period))
    {
    }

    const QString employeeId;
    const std::optional<QString> periodQuery;
    const QString period;
};
