/*
 * Turns single values handed over by QML into what the sale page shows: escaped rich text, Arabic
 * unit words, money texts, stock cells and a column specification. The functions are static and
 * share no state. Money texts read their value through one helper that yields nothing for a
 * missing or unreadable price, and the caller's own wording covers that case.
 */
#include "SaleScreen.h"

#include "Fmt.h"
#include "ShownText.h"
#include "SaleCart.h"
#include "JSON.h"

#include <QJSValue>
#include <QStringView>

#include <algorithm>
#include <cmath>

namespace {

// A record from QML, where objects arrive as QJSValue.
J record(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return J::convert(v.value<QJSValue>().toVariant());
    return J::convert(v);
}

std::optional<double> price(const QVariant &value)
{
    // A missing price must stay apart from a price of 0, so invalid and null values are turned
    // away before the conversion; a text that is no number is caught by `ok`.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

QVariantMap SaleScreen::mark(const QString &name, const QString &query)
{
    const auto found = Fmt::match(name, query);
    return {{QStringLiteral("from"), found ? int(found->first) : -1},
            {QStringLiteral("length"), found ? int(found->second) : 0}};
}

// Each part bounded as a screen shows it once escaped, so the markup around it is never cut.
QString SaleScreen::boldThen(const QString &bold, const QString &plain)
{
    return QStringLiteral("<b>") + ShownText::escaped(bold) + QStringLiteral("</b>")
        + ShownText::escaped(plain);
}

QString SaleScreen::plainThenBold(const QString &plain, const QString &bold)
{
    return ShownText::escaped(plain) + QStringLiteral("<b>") + ShownText::escaped(bold)
        + QStringLiteral("</b>");
}

QString SaleScreen::monthsUnit(int months)
{
    // Arabic counts 3 to 10 with the plural and 11 upwards with the singular, so 6 gives "أشهر"
    // and 12 gives "شهراً".
    return months >= 3 && months <= 10 ? QStringLiteral("أشهر") : QStringLiteral("شهراً");
}

bool SaleScreen::unpriced(int months, int cartLines, const QVariantList &priced)
{
    // Without lines or priced durations there is nothing to judge by, so no duration is marked.
    // Otherwise 12 against {6, 24} is unpriced and 6 is not.
    if (cartLines <= 0 || priced.isEmpty())
        return false;
    for (const QVariant &m : priced) {
        if (m.toLongLong() == months)
            return false;
    }
    return true;
}

QString SaleScreen::money(const QVariant &value)
{
    const auto d = price(value);
    return d ? Fmt::money(*d) : QString();
}

QString SaleScreen::unitPriceText(const QVariant &value)
{
    return SaleCart::priceText(price(value));
}

QString SaleScreen::lineAmount(const QVariant &value, int quantity)
{
    return SaleCart::amountText(price(value), quantity);
}

QString SaleScreen::resultPrice(const QVariant &value)
{
    // A price of 0 is still a price and is shown as money.
    return price(value) ? money(value) : QStringLiteral("دون سعر");
}

bool SaleScreen::tracksSerial(const QVariant &item)
{
    return record(item)["tracksSerial"].boolean();
}

QVariantMap SaleScreen::stockCell(const QVariant &stock, const QVariant &item)
{
    if (!stock.isValid() || stock.isNull())
        return {{QStringLiteral("shown"), false}, {QStringLiteral("text"), QString()}, {QStringLiteral("out"), false},
                {QStringLiteral("known"), false}};
    const QVariantMap counts = stock.toMap();
    const QString id = record(item).id();
    if (!counts.contains(id))
        return {{QStringLiteral("shown"), true}, {QStringLiteral("text"), QStringLiteral("—")},
                {QStringLiteral("out"), false}, {QStringLiteral("known"), false}};
    const double n = counts.value(id).toDouble();
    return {{QStringLiteral("shown"), true}, {QStringLiteral("text"), Fmt::count(n)},
            {QStringLiteral("out"), n == 0}, {QStringLiteral("known"), true}};
}

QString SaleScreen::resultsSpec(qreal width, qreal stockNeed, qreal priceNeed, qreal brandNeed, qreal brandTitle)
{
    // Room for the title and the first words of a name with its «Enter إضافة» beside it.
    constexpr qreal itemLeast = 140;
    // Rounded up, so that a fraction of a pixel does not cut the widest text.
    const qreal stock = std::ceil(std::max<qreal>(0, stockNeed));
    const qreal price = std::ceil(std::max<qreal>(0, priceNeed));
    const qreal left = width - stock - price - itemLeast;
    // With stock 60, price 100 and a brand needing 180, a width of 600 leaves 300 and the brand
    // gets its cap of 150; a width of 400 leaves 100 and it gets 100. Below that `brandTitle` is
    // the floor.
    const qreal brand = std::ceil(std::max(brandTitle, std::min({qreal(150), brandNeed, left})));
    // The comma belongs to the stock column, so without stock the specification simply has one
    // column fewer.
    const QString stockColumn = stock > 0 ? QString::number(stock) + QLatin1Char(',') : QString();
    return QStringLiteral("*>%1,%2%3,%4").arg(itemLeast).arg(stockColumn).arg(brand).arg(price);
}
