// Drive C: in the browser: a folder of the page's file system kept in IndexedDB, loaded at
// start and written back after the rename of every completed file, so that a write counts
// as done only once the storage holds it. Also what the page's file panel asks of the program.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "platform/host/atomic_file.h"
#include "platform/input_feed.h"
#include "platform/web/web.h"
#include "platform/web/web_internal.h"
#include "shapefile/shape_codec.h"

namespace clayvane::web {
namespace {

constexpr const char* kDriveFolder = "/CLAYVANE";

}  // namespace

bool startPage() {
  if (clayvane_js_mouse_off() != 0) feedMousePresent(false);
  if (clayvane_js_mount(kDriveFolder) == 0) return false;
  if (::chdir(kDriveFolder) != 0) return false;
  clayvane_js_files_changed();
  return true;
}

void showEnded(int status) {
  clayvane_js_ended(status);
}

}  // namespace clayvane::web

namespace clayvane {

// Writes the folder to IndexedDB after every completed file's rename (not before, or only the
// temporary file would survive a reload); a refused or failed sync fails the write.
bool afterCommit(const std::string&) {
  const bool stored = clayvane_js_sync() != 0;
  clayvane_js_files_changed();
  if (!stored) errno = ENOSPC;
  return stored;
}

}  // namespace clayvane

// For the file panel: whether bytes are a valid shape file (1) or not (0).
extern "C" EMSCRIPTEN_KEEPALIVE int clayvane_web_valid_shape(const std::uint8_t* bytes, int size) {
  if (size < 0) return 0;
  const auto decoded = clayvane::decodeShapeFile(std::span(bytes, static_cast<std::size_t>(size)));
  return decoded.ok ? 1 : 0;
}
