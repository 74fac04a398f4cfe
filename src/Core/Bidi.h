#pragma once

#include <QString>
#include <QStringList>

// Texts joined from Arabic and Latin, digit, code or file-name parts. Unicode's bidi algorithm
// reorders a number or a Latin word by its neighbours, so "A-1102 · نشط" or "0550 12 34 56"
// placed in an Arabic line read out of order. Each part is isolated instead: it keeps its own
// direction inside and stands as one block in the line, in the order written.
namespace Bidi {

inline constexpr QChar RLM{0x200F}; // right-to-left mark: the line reads right to left
inline constexpr QChar LRI{0x2066}; // left-to-right isolate
inline constexpr QChar FSI{0x2068}; // first-strong isolate: the part's first letter decides
inline constexpr QChar PDI{0x2069}; // pop directional isolate

// A part in the direction of its own first letter (a name, a label from the server).
QString part(const QString &text);
// A part always read left to right: a code, number, amount, date, phone or file name.
QString ltr(const QString &text);
// A right-to-left line of parts in reading order, joined by `separator`; every part not
// already isolated is isolated by its first letter. Empty parts are left out; with none left
// the line is empty.
QString line(const QStringList &parts, const QString &separator = QStringLiteral(" · "));
// A file name as one part. A Latin name reads left to right as a whole; an Arabic one
// ("تقرير الاقتطاع 2026-11.xlsx") reads right to left, and its Latin or digit tail with the
// extension ("2026-11.xlsx") reads left to right as one block after the Arabic words.
QString file(const QString &name);
// Arabic text with parts already isolated in it, read right to left whatever comes first. Every
// helper gives an empty text back for an empty one, never a direction mark alone.
QString rtl(const QString &text);
// A right-to-left line written whole by the server ("فاتورة شراء ACH-2026-0125 · 4 أصناف"): each
// run of words holding Latin letters or digits is isolated left to right, its punctuation outside.
QString words(const QString &text);
// The text without its direction marks and isolates: the words a reader reads.
QString bare(const QString &text);

} // namespace Bidi
