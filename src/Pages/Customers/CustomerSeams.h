#pragma once

// The least of the panels that the customer file hosts until their own subsystems build them:
// the members the file reads, and nothing more. The documents model is built (Docs/).

#include "CustomerDocsModel.h"
#include "CustomerDeductionsModel.h"
#include "JSON.h"

#include <QPointer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

class ShellModel;

class CustomerVideosModel
{
public:
    CustomerVideosModel(ShellModel *shell, QString customerId) : customerId(std::move(customerId)), shell_(shell) {}
    const QString customerId;
    bool loaded = false;
    J::Array clips;
    std::optional<J> player;
    std::function<void(const QString &)> openInvoice;   // shows the invoice a clip belongs to

    // A clip's size: whole KB below a megabyte, else rounded MB; the figure kept left to right.
    static QString mb(qint64 bytes)
    {
        if (bytes <= 0)
            return QStringLiteral("—");
        const QChar lrm(0x200E);
        if (bytes < 1'048'576)
            return lrm + QString::number(std::max<qint64>(1, bytes / 1024)) + QStringLiteral(" KB") + lrm;
        return lrm + QString::number(qint64(std::round(double(bytes) / 1'048'576.0))) + QStringLiteral(" MB") + lrm;
    }

private:
    QPointer<ShellModel> shell_;
};


