#pragma once

#include "Fmt.h"

// Bounds on what a reply may show: figures that can mean something, texts short enough to lay
// out. The formats of Fmt keep to them.
namespace Fmt {

// The largest figure (amount, count, rate) a reply can mean, the bound of a form's amount too.
// A value past it, or not finite, comes from a broken reply: every number format shows it as
// "—", which fits any place a figure has, rather than a number of up to 309 digits that runs
// over its card.
inline constexpr double maxFigure = maxMoney;
bool isFigure(double x);
// A whole number read from a reply (J's `integer`, which gives a 64-bit integer's limit for a
// larger number) as plain digits; "—" past maxFigure.
QString figure(qint64 n);
// A figure the reply writes as text ("7"), shown as written when it reads as a number within
// maxFigure; any other text (a number of 309 digits, words, a text longer than a figure can be
// written, however it is padded) is "—". An absent text stays empty.
QString figure(const QString &text);
// A count the reply sends as a number or as text: a number as J's text within maxFigure, a text
// as `figure(text)`, "—" past maxFigure; an absent value stays empty.
QString figure(const J &value);
// The money text of `money`, or "—" alone past maxFigure.
QString money(double x, const std::optional<QString> &code);

// A text from outside as a screen may lay it out: its head of at most `most` UTF-16 units, cut
// after a whole character as drawn (a flag, an emoji with its tone, a letter with its marks),
// and "…" for the rest; one character longer than the bound is cut between two code points,
// never inside a surrogate pair. A shorter text comes back unchanged. A line
// that elides still lays its whole text out first: a name of 100,000 letters took minutes.
inline constexpr qsizetype shownMost = 200;
QString capped(const QString &text, qsizetype most = shownMost);

} // namespace Fmt
