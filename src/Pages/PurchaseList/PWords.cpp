/*
 * Turns counts and server records into the Arabic texts of the purchase lists. The row functions
 * build on the count functions, and both badge functions share one status table that differs just
 * in its labels. Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "PWords.h"

#include "Bidi.h"
#include "Fmt.h"

namespace PWordsRules {

// One has a phrase without a digit, 2 to 10 take the plural, and the rest take the singular form:
// 10 gives "10 أصناف", 11 gives "11 صنفاً". Negative numbers also fall in the last group.
QString items(qint64 n)
{
    if (n == 0)
        return QStringLiteral("—");
    if (n == 1)
        return QStringLiteral("صنف واحد");
    return QString::number(n) + (n >= 2 && n <= 10 ? QStringLiteral(" أصناف") : QStringLiteral(" صنفاً"));
}

QString pieces(qint64 n)
{
    if (n == 0)
        return QStringLiteral("—");
    if (n == 1)
        return QStringLiteral("قطعة واحدة");
    return QString::number(n) + (n >= 2 && n <= 10 ? QStringLiteral(" قطع") : QStringLiteral(" قطعة"));
}

QString ordinal(qint64 n)
{
    static const QStringList words{
        QStringLiteral("الأول"), QStringLiteral("الثاني"), QStringLiteral("الثالث"), QStringLiteral("الرابع"),
        QStringLiteral("الخامس"), QStringLiteral("السادس"), QStringLiteral("السابع"), QStringLiteral("الثامن"),
        QStringLiteral("التاسع"), QStringLiteral("العاشر"),
    };
    // The list starts at zero, so 3 reads index 2, "الثالث". The range check guards that index; 0,
    // 11 and negatives come out as digits.
    return n >= 1 && n <= 10 ? words[n - 1] : QString::number(n);
}

QVariantMap mark(const QString &text, const QString &query)
{
    const auto found = Fmt::match(text, query);
    return {{QStringLiteral("from"), found ? int(found->first) : -1},
            {QStringLiteral("length"), found ? int(found->second) : 0}};
}

namespace {

std::pair<QString, QString> anyBadge(const J &record, const QString &approved, const QString &cancelled)
{
    // Tested before the status, so an archived record shows as archive whatever status it carries.
    if (record["legacy"].boolean())
        return {QStringLiteral("blue"), QStringLiteral("أرشيف")};
    const QString status = record["status"].str();
    if (status == QLatin1String("Draft"))
        return {QStringLiteral("Pending"), QStringLiteral("مسودة")};
    if (status == QLatin1String("Approved"))
        return {QStringLiteral("Approved"), approved};
    if (status == QLatin1String("Cancelled"))
        return {QStringLiteral("Cancelled"), cancelled};
    // A status unknown here is shown as it came, on grey. The comparisons above are
    // case-sensitive, so "approved" ends up here too.
    return {QStringLiteral("grey"), status};
}

} // namespace

// The labels are feminine to agree with the invoice; those for a return are masculine.
std::pair<QString, QString> badge(const J &purchase)
{
    return anyBadge(purchase, QStringLiteral("مستلمة"), QStringLiteral("ملغاة"));
}

std::pair<QString, QString> returnBadge(const J &purchaseReturn)
{
    return anyBadge(purchaseReturn, QStringLiteral("معتمد"), QStringLiteral("ملغى"));
}

QString rowRef(const J &purchase)
{
    // A value that is not an object gets the same dash as a purchase without a supplier reference.
    if (purchase.kind() != J::Kind::Obj)
        return QStringLiteral("—");
    if (purchase["legacy"].boolean())
        return QStringLiteral("قيلاتو");
    const QString ref = purchase["supplierRef"].str();
    return ref.isEmpty() ? QStringLiteral("—") : ref;
}

QString rowSub(const J &purchase)
{
    if (purchase["legacy"].boolean())
        return QStringLiteral("منقولة من قيلاتو");
    // A draft adds its last edit time if it has one, and its returns are not looked at. Any other
    // status can add the returns remark: 3 items with 2 returned read "3 أصناف · فيها مردود".
    QString out = items(purchase["items"].integer());
    if (purchase["status"].str() == QLatin1String("Draft")) {
        const QString changed = purchase["changed"].str();
        if (!changed.isEmpty())
            out += QStringLiteral(" · آخر تعديل ") + changed;
    } else if (purchase["returned"].num() > 0) {
        out += QStringLiteral(" · فيها مردود");
    }
    return out;
}

QString returnFrom(const J &purchaseReturn)
{
    if (purchaseReturn["legacy"].boolean())
        return QStringLiteral("منقول من قيلاتو");
    const QString no = purchaseReturn["purchaseNo"].str();
    // The number is set left to right inside a right-to-left line, so its parts keep their order
    // within the Arabic words.
    return Bidi::rtl(QStringLiteral("من الفاتورة ") + (no.isEmpty() ? QStringLiteral("—") : Bidi::ltr(no)));
}

QString returnPieces(const J &purchaseReturn)
{
    // Pieces are summed over the lines, not counted by line: quantities 2 and 3 give "5 قطع", and
    // a return without lines gives the dash.
    qint64 sum = 0;
    for (const J &line : purchaseReturn["lines"].arr())
        sum += line["quantity"].integer();
    return pieces(sum);
}

} // namespace PWordsRules
