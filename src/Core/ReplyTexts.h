#pragma once

#include "ShownText.h"

// The bound of a shown text under the name older checks use.
namespace ReplyTexts {
inline constexpr qsizetype most = ShownText::most;
} // namespace ReplyTexts
