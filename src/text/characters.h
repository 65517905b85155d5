// Characters of a text held as UTF-8 bytes (host names are): a well-formed sequence is one
// character, and any byte that starts none is a character of its own, so every text splits
// into characters and keeps its bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace clayvane {

struct TextCharacter {
  char32_t code = 0;       // the Unicode character; the byte itself when not valid
  std::size_t length = 1;  // bytes taken, 1 to 4
  bool valid = false;
};

// The character that starts at byte `at` (at < text.size()).
inline TextCharacter characterAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length = 0;
  char32_t code = 0;
  unsigned low = 0x80;  // the range the second byte must lie in
  unsigned high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {lead, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = byte(i);
    const bool inRange = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    if (!inRange) return {lead, 1, false};
    code = (code << 6) | (next & 0x3F);
  }
  return {code, length, true};
}

inline std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += characterAt(text, at).length) ++count;
  return count;
}

// Bytes taken by the first `characters` characters (all of them when there are fewer).
inline std::size_t bytesOfCharacters(std::string_view text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
    at += characterAt(text, at).length;
  }
  return at;
}

// Where the last character starts; 0 for the empty text.
inline std::size_t lastCharacterStart(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t at = 0; at < text.size(); at += characterAt(text, at).length) last = at;
  return last;
}

}  // namespace clayvane
