/*
 * Turns one box's JSON record into the texts its card shows. Whether the box counts as dinars
 * settles the currency label and the second figure, and also the icon when the kind doesn't. map()
 * gathers the results under the keys the screen reads. Nothing is cached, so each call reads the
 * record again.
 */
#include "CashBoxesCardInfo.h"

#include "Fmt.h"
#include "VouchersRowInfo.h"

#include <cmath>

namespace {

bool dinar(const J &box)
{
    return VouchersRowInfo::isDinar(box["currency"].str());
}

} // namespace

QString CashBoxesCardInfo::icon() const
{
    const QString kind = box["kind"].str();
    if (kind == QLatin1String("Bank"))
        return QStringLiteral("landmark");
    if (kind == QLatin1String("Postal"))
        return QStringLiteral("banknote");
    // The kind must match exactly. Any other kind, or none, is told apart by currency alone.
    return dinar(box) ? QStringLiteral("wallet") : QStringLiteral("hand-coins");
}

QString CashBoxesCardInfo::currencyLabel() const
{
    return dinar(box) ? QStringLiteral("DA") : box["currency"].str();
}

QString CashBoxesCardInfo::balance() const
{
    // U+200E is the left-to-right mark: it keeps the number ahead of its currency inside
    // right-to-left text.
    return QChar(0x200E) + Fmt::amount(box["balance"].num()) + u' ' + currencyLabel();
}

// A box without a currency holds dinars: it gets no second, equal figure.
QString CashBoxesCardInfo::dzd() const
{
    if (dinar(box))
        return {};
    return QStringLiteral("≈ ") + Fmt::money(box["balanceDzd"]);
}

QString CashBoxesCardInfo::sub() const
{
    const QString shop = box["shopName"].str();
    return shop.isEmpty() ? box["kindLabel"].str() : shop;
}

QString CashBoxesCardInfo::today() const
{
    const QString none = QStringLiteral("لا حركة اليوم");
    if (box.kind() != J::Kind::Obj || box.rawObj().isEmpty())
        return none;
    const double in = box["inToday"].num();
    const double out = box["outToday"].num();
    // Both sums must be zero. With 500 in and 0 out the card still shows both figures.
    if (in == 0 && out == 0)
        return none;
    const QString label = currencyLabel();
    return QStringLiteral("اليوم: داخل ") + QChar(0x200E) + Fmt::compact(in) + u' ' + label
           + QStringLiteral(" · خارج ") + QChar(0x200E) + Fmt::compact(out) + u' ' + label;
}

QVariantMap CashBoxesCardInfo::map() const
{
    return {
        {QStringLiteral("id"), box.id()},
        {QStringLiteral("name"), box["name"].str()},
        {QStringLiteral("icon"), icon()},
        {QStringLiteral("sub"), sub()},
        {QStringLiteral("badge"), currencyLabel()},
        {QStringLiteral("balance"), balance()},
        {QStringLiteral("dzd"), dzd()},
        {QStringLiteral("today"), today()},
    };
}
