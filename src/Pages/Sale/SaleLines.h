#pragma once

#include "JSON.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <optional>

// One line of a sale order: the item as the search at the order's shop returned it.
struct SaleCartLine
{
    J item;
    qint64 quantity = 1;
    QString serial;

    QString id() const { return item.id(); }
    QVariantMap toVariant() const;
};

// One postal-account statement file: either a picked file waiting for the next save (its
// bytes in memory) or a document already on the server.
struct StatementFile
{
    QUuid id = QUuid::createUuid();
    std::optional<J> doc;
    QString pendingName;
    std::optional<QByteArray> pendingData;

    bool pending() const { return pendingData.has_value(); }
    QString name() const;       // what the row shows
    QString icon() const;
    QString meta() const;
    QVariantMap toVariant() const;
};
