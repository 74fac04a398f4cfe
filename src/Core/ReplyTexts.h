#pragma once

#include "JSON.h"

#include <QByteArrayView>

#include <optional>

// Texts a server sends to be shown. A card shows a few lines at most, and a line that elides
// still lays its whole text out first: a name of 10 MB held the window for minutes. So every
// text of a reply is cut as it is decoded, once, for every page.
namespace ReplyTexts {

// The longest text of a reply, in characters; a longer one keeps its head and ends in "…".
inline constexpr qsizetype most = 2000;

// J::parse, with every text (not the keys) longer than `longest` characters cut to that many,
// between two characters, the last an ellipsis (Fmt::capped).
std::optional<J> parse(QByteArrayView bytes, qsizetype longest = most);

} // namespace ReplyTexts
