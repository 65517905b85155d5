// Drive C: in the browser: a folder of the page's file system kept in IndexedDB, loaded at
// start and written back after the rename of every completed file, so that a write counts
// as done only once the storage holds it.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/atomic_file.h"
#include "platform/input_feed.h"
#include "platform/web/web.h"
#include "platform/web/web_internal.h"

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
// temporary file would survive a reload). A refused, failed or late write (within 2 s) fails
// the commit, and the page then puts the folder back as the storage holds it, so the older
// file is what the program, the panel and a reload see.
bool afterCommit(const std::string&) {
  const bool stored = clayvane_js_sync() != 0;
  clayvane_js_files_changed();
  if (!stored) errno = ENOSPC;
  return stored;
}

}  // namespace clayvane
