#include "SaleScreen.h"

#include "Fmt.h"
#include "JSON.h"

#include <QJSValue>
#include <QStringView>

namespace {

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

bool isMark(QChar c)
{
    return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing;
}

// The text without diacritical marks and in folded case; `origin[i]` is where the letter that
// gave folded character i starts in `text`.
QString fold(const QString &text, QList<qsizetype> *origin)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        i += width;
        const QString letter = text.mid(start, width).normalized(QString::NormalizationForm_D);
        for (const QChar c : letter) {
            if (isMark(c))
                continue;
            for (const QChar f : QString(c).toCaseFolded()) {
                out.append(f);
                if (origin)
                    origin->append(start);
            }
        }
    }
    return out;
}

// A record from QML, where objects arrive as QJSValue.
J record(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        return J::convert(v.value<QJSValue>().toVariant());
    return J::convert(v);
}

std::optional<double> price(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

} // namespace

std::optional<std::pair<qsizetype, qsizetype>> SaleScreen::match(const QString &name, const QString &query)
{
    const QString wanted = fold(trimBlanks(query), nullptr);
    if (wanted.isEmpty())
        return std::nullopt;
    QList<qsizetype> origin;
    const QString folded = fold(name, &origin);
    const qsizetype at = folded.indexOf(wanted);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = origin[at];
    const qsizetype lastLetter = origin[at + wanted.size() - 1];
    qsizetype end = lastLetter + (name[lastLetter].isHighSurrogate() && lastLetter + 1 < name.size() ? 2 : 1);
    // The vowel signs and accents written on the last letter belong to the match.
    while (end < name.size() && isMark(name[end]))
        ++end;
    return std::pair{start, end - start};
}

QVariantMap SaleScreen::mark(const QString &name, const QString &query)
{
    const auto found = match(name, query);
    return {{QStringLiteral("from"), found ? int(found->first) : -1},
            {QStringLiteral("length"), found ? int(found->second) : 0}};
}

QString SaleScreen::boldThen(const QString &bold, const QString &plain)
{
    return QStringLiteral("<b>") + bold.toHtmlEscaped() + QStringLiteral("</b>") + plain.toHtmlEscaped();
}

QString SaleScreen::plainThenBold(const QString &plain, const QString &bold)
{
    return plain.toHtmlEscaped() + QStringLiteral("<b>") + bold.toHtmlEscaped() + QStringLiteral("</b>");
}

QString SaleScreen::monthsUnit(int months)
{
    return months >= 3 && months <= 10 ? QStringLiteral("أشهر") : QStringLiteral("شهراً");
}

bool SaleScreen::unpriced(int months, int cartLines, const QVariantList &priced)
{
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
    return price(value) ? money(value) : QStringLiteral("لا يوجد سعر");
}

QString SaleScreen::lineAmount(const QVariant &value, int quantity)
{
    const auto d = price(value);
    return d ? money(*d * quantity) : QStringLiteral("—");
}

QString SaleScreen::resultPrice(const QVariant &value)
{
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

QString SaleScreen::resultsSpec(bool withStock)
{
    return withStock ? QStringLiteral("*,90,150,170") : QStringLiteral("*,150,170");
}
