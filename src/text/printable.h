// Texts as one line of a message on a terminal: names and reasons that came from outside may
// hold any byte.
#pragma once

#include <string>
#include <string_view>

#include "text/characters.h"

namespace clayvane {

// text with every control character (below space, and DEL) and every byte that starts no
// well-formed UTF-8 character shown as '?'; printable ASCII and UTF-8 characters stay.
inline std::string printableLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const TextCharacter c = characterAt(text, at);
    const bool valid = c.valid || static_cast<unsigned char>(text[at]) < 0x80;
    const bool control = c.code < 0x20 || c.code == 0x7f || (c.code >= 0x80 && c.code < 0xa0);
    if (valid && !control) {
      out.append(text.substr(at, c.length));
    } else {
      out += '?';
    }
    at += c.length;
  }
  return out;
}

}  // namespace clayvane
