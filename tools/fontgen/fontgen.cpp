// Build-time tool: reads a gzip-compressed PSF1 console font with a Unicode table and writes
// the C++ tables of the surface's 8 x 8 font: the glyphs, and the Unicode character each code
// shows. Codes 32 to 126 are looked up by their ASCII value, 127 to 255 by the PC code page's
// characters; codes with no glyph stay blank and show no character (0).
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Unicode characters of the PC code page at 127 to 255.
constexpr std::array<std::uint16_t, 129> kUpperCodePage{
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB,
    0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3,
    0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB,
    0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E,
    0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565,
    0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
    0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9,
    0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// A PSF1 glyph of this width takes one byte per row, so glyph g starts at byte 4 + 8g, behind the
// four header bytes.
constexpr std::size_t kGlyphRows = 8;

// Appends the unpacked contents to out. On a read error it returns false, and out may already hold
// part of the data.
bool readAll(const char* path, std::vector<std::uint8_t>& out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  std::array<std::uint8_t, 4096> buffer{};
  int got = 0;
  while ((got = gzread(file, buffer.data(), buffer.size())) > 0) {
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  // gzread gives 0 at the end of the data and a negative number on an error, and both end the
  // loop.
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

// Returns the exit status 1, so main can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "fontgen: %s\n", message.c_str());
  return 1;
}

}  // namespace

// Checks the header, maps characters to glyph indices from the Unicode table, then writes the
// glyph table and, from what that pass found, the character table.
int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: fontgen FONT.psf.gz OUTPUT.cpp");
  std::vector<std::uint8_t> data;
  if (!readAll(argv[1], data)) return fail(std::string("cannot read ") + argv[1]);
  // The size is tested first because the header bytes are read right after it.
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) return fail("not a PSF1 font");
  const int mode = data[2];
  const std::size_t rows = data[3];
  const std::size_t glyphCount = (mode & 0x01) ? 512 : 256;
  if (rows != kGlyphRows) return fail("the font is not 8 pixels high");
  if ((mode & 0x06) == 0) return fail("the font has no Unicode table");
  // The Unicode table follows the glyph bytes: at 4 + 256 * 8 = 2052, or at 4100 for 512 glyphs.
  const std::size_t tableStart = 4 + glyphCount * rows;
  if (data.size() < tableStart) return fail("the font is truncated");

  // Unicode character -> glyph index; sequences after 0xFFFE are combinations and skipped.
  std::map<std::uint16_t, std::size_t> glyphOf;
  std::size_t glyph = 0;
  bool inSequence = false;
  // The table has one entry per glyph, in glyph order, ended by 0xFFFF. Stopping at glyphCount
  // keeps every stored index inside the glyph bytes whose presence was checked above. An odd last
  // byte is ignored.
  for (std::size_t at = tableStart; at + 1 < data.size() && glyph < glyphCount; at += 2) {
    // Values are stored low byte first: 0x41 0x00 is 0x0041.
    const auto value = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      // emplace keeps the first glyph when a character is listed more than once.
      glyphOf.emplace(value, glyph);
    }
  }

  std::ofstream out(argv[2], std::ios::trunc);
  // A const at namespace scope is local to its file by default. The extern declarations written
  // first give both tables external linkage, so other files can link to them.
  out << "// Generated at build time by tools/fontgen from " << argv[1] << ".\n"
      << "#include \"platform/font8x8.h\"\n\n"
      << "namespace clayvane::fontdata {\n"
      << "extern const std::array<Glyph, 256> kGlyphs;\n"
      << "extern const std::array<char32_t, 256> kCharacters;\n"
      << "const std::array<Glyph, 256> kGlyphs{{\n";
  std::array<std::uint16_t, 256> shown{};
  for (int code = 0; code < 256; ++code) {
    // Zero stands for codes 0 to 31 and skips the lookup, so they stay blank even if the font maps
    // character 0.
    std::uint16_t unicode = 0;
    if (code >= 32 && code <= 126) unicode = static_cast<std::uint16_t>(code);
    // Code 127 takes entry 0, 0x2302, and code 255 takes entry 128, 0x00A0.
    if (code >= 127) unicode = kUpperCodePage[static_cast<std::size_t>(code - 127)];
    const auto found = unicode != 0 ? glyphOf.find(unicode) : glyphOf.end();
    // A missing ASCII glyph ends the run with an error, while a missing one from 127 up is written
    // as eight zero rows.
    if (code >= 32 && code <= 126 && found == glyphOf.end()) {
      return fail("the font has no glyph for code " + std::to_string(code));
    }
    if (found != glyphOf.end()) shown[static_cast<std::size_t>(code)] = unicode;
    out << "    {{";
    for (std::size_t row = 0; row < kGlyphRows; ++row) {
      const unsigned bits =
          found == glyphOf.end() ? 0u : data[4 + found->second * kGlyphRows + row];
      char text[8];
      std::snprintf(text, sizeof text, "0x%02X", bits);
      out << text << (row + 1 < kGlyphRows ? ", " : "");
    }
    out << "}},  // " << code << "\n";
  }
  out << "}};\n"
      << "const std::array<char32_t, 256> kCharacters{{\n";
  // This needs its own pass, because shown is filled while the glyph rows are written.
  for (int code = 0; code < 256; ++code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", unsigned{shown[static_cast<std::size_t>(code)]});
    out << "    " << text << ",  // " << code << "\n";
  }
  out << "}};\n}  // namespace clayvane::fontdata\n";
  // Closing flushes the buffered text, so the stream is tested afterwards to catch a failure of
  // that last write too.
  out.close();
  if (!out) return fail(std::string("cannot write ") + argv[2]);
  return 0;
}
