#pragma once

#include "JSON.h"

#include <QString>
#include <QVariantMap>

// The texts of one box's card on the cash boxes page.
struct CashBoxesCardInfo
{
    J box;

    QString icon() const;
    QString dzd() const;   // the dinar equivalent of a foreign box; empty for dinars
    QString sub() const;   // the shop that holds the box, else its kind's name
    QString today() const;
    QString currencyLabel() const;
    QString balance() const;

    // Everything a card shows, for the screen.
    QVariantMap map() const;
};
