// Splitting host paths: the directory a file is written in, its name, and its name without the
// extension, for the paths the exporter and the writers meet.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_directory.h"

namespace clayvane {
namespace {

TEST(HostPathTest, DirectoryNameAndStem) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
    const char* stem;
  } cases[] = {
      {"vase.pot", ".", "vase.pot", "vase"},
      {"dir/vase.pot", "dir", "vase.pot", "dir/vase"},
      {"/vase.pot", "/", "vase.pot", "/vase"},
      {"/a/b/cup.v1.POT", "/a/b", "cup.v1.POT", "/a/b/cup.v1"},
      {"d.x/vase", "d.x", "vase", "d.x/vase"},
      {"dir/.pot", "dir", ".pot", "dir/"},
      {"noext", ".", "noext", "noext"},
      {".pot", ".", ".pot", ""},
      {"", ".", "", ""},
      {"caf\xC3\xA9/pot\xE2\x82\xAC.pot", "caf\xC3\xA9", "pot\xE2\x82\xAC.pot",
       "caf\xC3\xA9/pot\xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(directoryOfPath(c.path), c.directory) << c.path;
    EXPECT_EQ(baseNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(withoutExtension(c.path), c.stem) << c.path;
  }
}

}  // namespace
}  // namespace clayvane
