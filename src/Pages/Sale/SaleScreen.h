#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Rules of the sale page's screen that depend on one value at a time: the marked item name,
// the duration chips, money and stock cells. What depends on the order as a whole lives on
// SaleModel.
class SaleScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The first match of `query` in `name` (Fmt::match) as {from, length}; from -1 and length 0
    // when there is none.
    Q_INVOKABLE static QVariantMap mark(const QString &name, const QString &query);

    // `bold` in bold followed by `plain`, both escaped, as rich text.
    Q_INVOKABLE static QString boldThen(const QString &bold, const QString &plain);
    // `plain` followed by `bold` in bold, both escaped, as rich text.
    Q_INVOKABLE static QString plainThenBold(const QString &plain, const QString &bold);

    // "أشهر" for 3 to 10 months, "شهراً" otherwise.
    Q_INVOKABLE static QString monthsUnit(int months);
    // A duration the last preview could not price for the whole cart.
    Q_INVOKABLE static bool unpriced(int months, int cartLines, const QVariantList &priced);

    // A left-to-right mark, the amount with two decimals, " DA"; "" for no value.
    Q_INVOKABLE static QString money(const QVariant &value);
    // The unit price of a cart line, or "لا يوجد سعر".
    Q_INVOKABLE static QString unitPriceText(const QVariant &price);
    // Unit price × quantity, or "—" without a price.
    Q_INVOKABLE static QString lineAmount(const QVariant &price, int quantity);
    // A result's price, or "دون سعر".
    Q_INVOKABLE static QString resultPrice(const QVariant &price);

    // Whether an item's "tracksSerial" reads as true.
    Q_INVOKABLE static bool tracksSerial(const QVariant &item);
    // The stock cell of a result: {shown, text, out}. `shown` is false without stock data;
    // an item the stock does not list shows "—" and counts as in stock.
    Q_INVOKABLE static QVariantMap stockCell(const QVariant &stock, const QVariant &item);
    // The result table's columns for a table `width` wide, with the stock column when
    // `stockNeed` is above 0. The stock and the price are figures: they keep the width their
    // widest text needs, their titles counted. The brand takes what its widest needs, at most
    // 150, and gives way down to its title (`brandTitle`) so that the item keeps room for the
    // start of its name.
    Q_INVOKABLE static QString resultsSpec(qreal width, qreal stockNeed, qreal priceNeed, qreal brandNeed,
                                           qreal brandTitle);
};
