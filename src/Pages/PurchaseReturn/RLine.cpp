/*
 * Keeps one returnable line with the quantity the user sends back, and words its texts and value.
 * On a line that tracks serial numbers the ticked pieces decide, and qty is recounted from them
 * after each change; on other lines inc and dec step qty directly. Stepping and ticking both stop
 * at the server's available figure, and stepping down stops at zero.
 */
#include "RLine.h"

#include "Fmt.h"

RLine::RLine(const J &line) : l(line)
{
    for (const J &p : line["pieces"].arr()) {
        const QString state = p["state"].str();
        // Pieces start unticked, and only those in stock can be ticked; inc and toggle pass over
        // the rest.
        pieces.append(RPiece{p["unitId"].str(), p["serial"].str(), state, state == QLatin1String("InStock"), false});
    }
}

int RLine::checkedCount() const
{
    int n = 0;
    for (const RPiece &p : pieces)
        n += p.checked ? 1 : 0;
    return n;
}

void RLine::recount()
{
    qty = checkedCount();
}

void RLine::inc()
{
    if (qty >= available())
        return;
    if (!tracksSerial()) {
        ++qty;
        return;
    }
    for (RPiece &p : pieces)
        if (p.selectable && !p.checked) {
            p.checked = true;
            recount();
            return;
        }
}

void RLine::dec()
{
    if (qty <= 0)
        return;
    if (!tracksSerial()) {
        --qty;
        return;
    }
    // Walks from the end, so stepping down undoes stepping up: inc ticks the first free piece, dec
    // unticks the last ticked one.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        if (it->checked) {
            it->checked = false;
            recount();
            return;
        }
}

void RLine::toggle(const QString &unitId)
{
    for (RPiece &p : pieces) {
        if (p.id != unitId)
            continue;
        if (!p.selectable)
            return;
        // With 2 available and 2 ticked, a third tick is refused until one is removed.
        if (!p.checked && qty >= available())
            return;
        p.checked = !p.checked;
        recount();
        return;
    }
}

QString RLine::codeText() const
{
    const QString code = l["code"].str();
    // No-break spaces inside the words: a narrow line breaks after the code, never inside them.
    return tracksSerial() ? code : code + QStringLiteral(" · بلا\u00A0رقم\u00A0تسلسلي");
}

QString RLine::boughtText() const
{
    return QChar(0x200F) + QString::number(l["bought"].integer()) + QStringLiteral(" · ")
        + QString::number(l["returned"].integer());
}

QString RLine::costSplit() const
{
    const double unit = l["unitCost"].num();
    return Fmt::count(unit) + QStringLiteral(" + ") + Fmt::count(l["landedCost"].num() - unit) + QStringLiteral(" نقل");
}

double RLine::value() const
{
    const qint64 rest = l["bought"].integer() - l["returned"].integer();
    // With 10 bought and 4 returned, a qty of 6 takes restValue, while 5 is worth 5 times
    // landedCost. The test for qty above 0 keeps a line with nothing left from matching at 0.
    if (qty > 0 && qty == rest)
        return l["restValue"].num();
    return double(qty) * l["landedCost"].num();
}
