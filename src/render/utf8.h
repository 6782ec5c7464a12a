#pragma once
// UTF-8 decoding for text labels.

#include <cstddef>
#include <string_view>

namespace sawline {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `text[index]`; advances `index` past it. Malformed or truncated
// sequences, overlong forms and surrogates decode as U+FFFD and skip one byte, so decoding
// always moves on.
char32_t decodeUtf8(std::string_view text, std::size_t& index);

}  // namespace sawline
