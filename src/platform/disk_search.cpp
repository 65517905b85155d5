// Directory search: the names of a host directory that an 8.3 directory could hold, matched
// against a wildcard pattern, upper-cased, once each and in byte order.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

#include "platform/disk_internal.h"
#include "platform/host/host_directory.h"
#include "text/ascii.h"

namespace clayvane {

namespace {

constexpr std::size_t kPatternLength = 79;
// The only bit of the search attribute that is tested: it adds directories to the regular files.
constexpr std::uint8_t kDirectoryAttribute = 16;
constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// A pattern or a name as the two blank-padded fields of an 8.3 directory entry.
struct Fields {
  std::array<char, kBaseLength> base{};
  std::array<char, kExtensionLength> extension{};
};

template <std::size_t N>
void fillField(std::array<char, N>& field, std::string_view text) {
  // Blanks pad a short text, and characters beyond the field are ignored. "AB*" gives "AB" and six
  // '?' in a base field, and whatever follows the '*' has no effect.
  field.fill(' ');
  for (std::size_t i = 0; i < N && i < text.size(); ++i) {
    if (text[i] == '*') {
      std::fill(field.begin() + static_cast<std::ptrdiff_t>(i), field.end(), '?');
      return;
    }
    field[i] = upCase(text[i]);
  }
}

// The part before the first dot fills the base, the part after it the extension; a '*'
// stands for the rest of its field.
Fields fieldsOf(std::string_view text) {
  Fields fields;
  const std::size_t dot = text.find('.');
  fillField(fields.base, text.substr(0, dot));
  // Without a dot the extension stays blank, so "*" finds only names without an extension, while
  // "*.*" finds those with one too.
  fillField(fields.extension, dot == std::string_view::npos ? "" : text.substr(dot + 1));
  return fields;
}

template <std::size_t N>
bool fieldMatches(const std::array<char, N>& pattern, const std::array<char, N>& name) {
  for (std::size_t i = 0; i < N; ++i) {
    // A '?' also matches the blank padding: "A?" finds "A" and "AB" but not "ABC".
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool isDosNameCharacter(char c) {
  // Compared as unsigned, since bytes above 0x7F could be negative as char and would then fail the
  // control-character test.
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return false;
  // The dot is in the set, so a second one rules a name out: "A.B.C" has the extension "B.C",
  // which passes the length test but fails here.
  return std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
}

// A base of 1 to 8 characters, optionally a dot and an extension of 1 to 3.
bool isDosName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > kBaseLength) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionLength))
    return false;
  return std::all_of(base.begin(), base.end(), isDosNameCharacter) &&
         std::all_of(extension.begin(), extension.end(), isDosNameCharacter);
}

// Splits a pattern into its directory (with drive) and its last component.
std::pair<std::string_view, std::string_view> splitPattern(std::string_view pattern) {
  std::size_t cut = pattern.find_last_of("\\/");
  // The separator stays with the directory, so "\*.*" searches the root; an empty directory part
  // would mean the current directory.
  if (cut != std::string_view::npos) return {pattern.substr(0, cut + 1), pattern.substr(cut + 1)};
  if (pattern.size() >= 2 && pattern[1] == ':') return {pattern.substr(0, 2), pattern.substr(2)};
  return {{}, pattern};
}

}  // namespace

int findFirst(std::string_view pattern, std::uint8_t attribute, SearchRec& search) {
  // Cleared first, so that after a failed search findNext has no old matches to hand out.
  search = SearchRec{};
  if (detail::takeDiskFault(DiskOp::FindFirst)) return kErrPathNotFound;
  const auto [directoryPart, filePart] = splitPattern(pattern.substr(0, kPatternLength));
  // resolveDosPath sees only the directory part, so the file part needs its own check for a NUL
  // byte.
  if (directoryPart.find('\0') != std::string_view::npos ||
      filePart.find('\0') != std::string_view::npos)
    return kErrPathNotFound;
  const detail::HostPath directory = detail::resolveDosPath(directoryPart);
  if (directory.error != 0) return kErrPathNotFound;
  const DirectoryStream dir = openDirectory(directory.path.empty() ? "." : directory.path);
  if (!dir) return errno == EACCES ? kErrAccessDenied : kErrPathNotFound;

  const Fields wanted = fieldsOf(filePart);
  const bool withDirectories = (attribute & kDirectoryAttribute) != 0;
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared on each pass because the calls further down may set it.
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) return kErrPathNotFound;
      break;
    }
    const std::string_view hostName = entry->d_name;
    // This also drops "." and "..", whose base is empty.
    if (!isDosName(hostName)) continue;
    std::string name = asciiUpperCased(hostName);
    const Fields fields = fieldsOf(name);
    if (!fieldMatches(wanted.base, fields.base) ||
        !fieldMatches(wanted.extension, fields.extension))
      continue;
    struct stat status {};
    // The host's own spelling is used, as the upper-cased name may not exist there. Flags of 0
    // follow links, so a link counts as what it points to, and a dangling one is skipped.
    if (::fstatat(::dirfd(dir.get()), entry->d_name, &status, 0) != 0) continue;
    if (S_ISREG(status.st_mode) || (withDirectories && S_ISDIR(status.st_mode))) {
      names.push_back(std::move(name));
    }
  }
  // Host names that differ only in case, such as "a.txt" and "A.TXT", are equal by now; sorting
  // puts them side by side, which unique needs to remove them.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (names.empty()) return kSearchNoMoreFiles;
  search.matches = std::move(names);
  search.name = search.matches.front();
  // The first match is already in name, so findNext goes on with the second.
  search.next = 1;
  return kSearchFound;
}

int findNext(SearchRec& search) {
  if (detail::takeDiskFault(DiskOp::FindNext)) return kErrDiskRead;
  // Also the answer for a SearchRec that never had a match; name keeps its last value.
  if (search.next >= search.matches.size()) return kSearchNoMoreFiles;
  search.name = search.matches[search.next++];
  return kSearchFound;
}

}  // namespace clayvane
