#pragma once

#include "JSON.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The texts, colours and icon of one voucher row, seen from no box (the vouchers list) or from one
// box's side (a box's movements), where a transfer is incoming for every box but its source.
struct VouchersRowInfo
{
    J voucher;
    std::optional<QString> box;
    // The currency of the box seen from: what arrives in it by a transfer is in its currency.
    QString boxCurrency = {};

    bool isIn() const;
    QString sign() const;        // "+" in, "−" (U+2212) out
    QString amountText() const;  // left-to-right mark, the figure, the currency label
    QString amountColor() const; // "#RRGGBB"
    QString boxes() const;
    QString who() const;
    QString title() const;
    QString meta() const;
    QString icon() const;
    QString dzd() const;         // empty for dinar vouchers
    bool hasCustomer() const;

    // Everything a row shows, for the screens.
    QVariantMap map() const;

    // An empty currency is dinars, as "DZD" is.
    static bool isDinar(const QString &currency);
};
