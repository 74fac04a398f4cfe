/*
 * Turns one voucher's JSON into the texts, colour and icon name that a row displays. The direction
 * of the money comes from isIn(), and sign(), amountText() and amountColor() follow it, so the
 * three agree about a transfer seen from a box. map() calls the parts and gathers their results
 * under the string keys the screens read. Nothing is cached: the answers are worked out again from
 * voucher, box and boxCurrency at each call.
 */
#include "VouchersRowInfo.h"

#include "Bidi.h"
#include "Fmt.h"

namespace {

const QString Receipt = QStringLiteral("Receipt");
const QString Payment = QStringLiteral("Payment");
const QString Transfer = QStringLiteral("Transfer");
const QString Dot = QStringLiteral(" · ");

} // namespace

bool VouchersRowInfo::isDinar(const QString &currency)
{
    return currency.isEmpty() || currency == QLatin1String("DZD");
}

bool VouchersRowInfo::isIn() const
{
    // A receipt is incoming from any viewpoint, while a transfer needs a box to have a direction.
    // For a transfer out of box A, box = A gives false and box = B gives true; with no box it
    // counts as not incoming.
    const QString kind = voucher["kind"].str();
    if (kind == Receipt)
        return true;
    if (!box || kind != Transfer)
        return false;
    return voucher["cashBoxId"].str() != *box;
}

QString VouchersRowInfo::sign() const
{
    return isIn() ? QStringLiteral("+") : QString(QChar(0x2212));
}

QString VouchersRowInfo::amountText() const
{
    // A transfer between currencies carries two figures. If 100 left the source and toAmount is
    // 15000, the receiving box shows 15000 with boxCurrency, and other views show 100 with the
    // voucher's currency. Without a toAmount the voucher's own amount and currency are used
    // together, so figure and label stay a pair.
    const bool arriving = isIn() && voucher["kind"].str() == Transfer && voucher.has(QStringLiteral("toAmount"))
                          && !voucher["toAmount"].isNull();
    const double figure = arriving ? voucher["toAmount"].num() : voucher["amount"].num();
    const QString currency = arriving ? boxCurrency : voucher["currency"].str();
    const QString label = Fmt::currencyLabel(currency);
    // The left-to-right mark keeps the figure ahead of its label inside right-to-left text.
    return QChar(0x200E) + Fmt::amount(figure) + u' ' + label;
}

QString VouchersRowInfo::amountColor() const
{
    // Tested before the kind, so that an incoming transfer gets the colour of a receipt and only
    // the remaining transfers get their own.
    if (isIn())
        return QStringLiteral("#15803D");
    if (voucher["kind"].str() == Transfer)
        return QStringLiteral("#14417E");
    return QStringLiteral("#0E1A2E");
}

QString VouchersRowInfo::boxes() const
{
    const QString to = voucher["toCashBoxName"].str();
    const QString from = voucher["cashBoxName"].str();
    return to.isEmpty() ? from : from + QStringLiteral(" ← ") + to;
}

QString VouchersRowInfo::who() const
{
    const QString customer = voucher["customerName"].str();
    if (!customer.isEmpty())
        return customer;
    return voucher["party"].str();
}

QString VouchersRowInfo::title() const
{
    const QString w = who();
    const QString category = voucher["category"].str();
    // Without a customer or party the separator is dropped too, so the category stands alone.
    return w.isEmpty() ? category : category + Dot + w;
}

QString VouchersRowInfo::meta() const
{
    QStringList parts;
    parts << Bidi::ltr(Fmt::date(voucher["date"]));
    QString method = voucher["methodLabel"].str();
    const QString cheque = voucher["chequeNo"].str();
    // The number is wrapped on its own, so that its digits and signs keep their order within the
    // Arabic phrase.
    if (!voucher["chequeNo"].isNull() && !cheque.isEmpty())
        method += QStringLiteral(" رقم ") + Bidi::ltr(cheque);
    parts << method << voucher["createdBy"].str();
    return Bidi::line(parts, Dot);
}

QString VouchersRowInfo::icon() const
{
    const QString kind = voucher["kind"].str();
    // Receipts carry the downward trend and payments the upward one, as the rest of the program draws them.
    if (kind == Receipt)
        return QStringLiteral("trending-down");
    if (kind == Payment)
        return QStringLiteral("trending-up");
    // Transfers end here, and so does any kind not named above.
    return QStringLiteral("arrow-left-right");
}

QString VouchersRowInfo::dzd() const
{
    if (isDinar(voucher["currency"].str()))
        return {};
    return Bidi::rtl(QStringLiteral("≈ ") + Bidi::ltr(Fmt::money(voucher["amountDzd"])) + QStringLiteral(" · سعر ")
                     + Bidi::ltr(Fmt::plain(voucher["rate"].num())));
}

bool VouchersRowInfo::hasCustomer() const
{
    return !voucher["customerAccountId"].str().isEmpty();
}

QVariantMap VouchersRowInfo::map() const
{
    return {
        {QStringLiteral("id"), voucher.id()},
        {QStringLiteral("no"), voucher["no"].str()},
        {QStringLiteral("status"), voucher["status"].str()},
        {QStringLiteral("description"), voucher["description"].str()},
        {QStringLiteral("isIn"), isIn()},
        {QStringLiteral("sign"), sign()},
        {QStringLiteral("amountText"), amountText()},
        {QStringLiteral("amountColor"), amountColor()},
        {QStringLiteral("boxes"), boxes()},
        {QStringLiteral("title"), title()},
        {QStringLiteral("meta"), meta()},
        // A box's movement shows the number before the rest, in one right-to-left line.
        {QStringLiteral("noMeta"), Bidi::line({Bidi::ltr(voucher["no"].str()), meta()}, QStringLiteral("  ·  "))},
        {QStringLiteral("icon"), icon()},
        {QStringLiteral("dzd"), dzd()},
        {QStringLiteral("hasCustomer"), hasCustomer()},
    };
}
