// Text files created for writing, with CR LF line ends and output that is skipped while the
// indicator holds a failure.
#include "platform/disk_internal.h"

namespace clayvane {

TextFile::TextFile() = default;
TextFile::~TextFile() = default;
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;

void rewriteText(TextFile& file, std::string_view name) {
  detail::createHostFile(file.host, name);
}

void writeText(TextFile& file, std::string_view text) {
  if (detail::peekIoError() != 0) return;
  if (!detail::isHostFileOpen(file.host)) return;
  detail::appendHostFile(*file.host, text);
}

void writeLine(TextFile& file, std::string_view text) {
  if (detail::peekIoError() != 0) return;
  if (!detail::isHostFileOpen(file.host)) return;
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text);
  line.append("\r\n");
  detail::appendHostFile(*file.host, line);
}

void closeText(TextFile& file) {
  detail::closeHostFile(file.host);
}

}  // namespace clayvane
