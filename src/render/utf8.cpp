/*
 * Classifies the lead byte to get the sequence length, payload bits and smallest allowed value,
 * then folds in six bits from each continuation byte. Rejected input moves one byte on, so the
 * next call can pick up at a valid lead.
 */
#include "render/utf8.h"

namespace sawline {

// `index` must be below `text.size()`: the lead byte is read before any bounds check.
char32_t decodeUtf8(std::string_view text, std::size_t& index) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(index);
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1Fu;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0Fu;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07u;
        least = 0x10000;
    } else {
        ++index;
        return kReplacementCharacter;
    }
    if (index + static_cast<std::size_t>(length) > text.size()) {
        ++index;
        return kReplacementCharacter;
    }
    for (int k = 1; k < length; ++k) {
        unsigned char c = byte(index + static_cast<std::size_t>(k));
        if ((c & 0xC0) != 0x80) {
            ++index;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // `least` catches overlong forms: C0 80 folds to 0, below 0x80, and gives U+FFFD.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++index;
        return kReplacementCharacter;
    }
    index += static_cast<std::size_t>(length);
    return cp;
}

}  // namespace sawline
