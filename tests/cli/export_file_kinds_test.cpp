// The built clayvane-export and the files it meets that are not plain shape files and worlds:
// FIFOs, directories, devices and sockets, the input itself under other names, and links.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "export_test_support.h"
#include "shapefile/shape_codec.h"

namespace clayvane::test {
namespace {

using ExportToolTest = TempDirTest;

const fs::path kVaseFixture = fs::path(CLAYVANE_FIXTURES) / "real48" / "VASE.POT";

// Files of the kinds that are not regular files, made in a test's directory.
enum class Kind { Fifo, Directory, Device, Socket };

const char* kindText(Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return "a FIFO";
    case Kind::Directory:
      return "a directory";
    case Kind::Device:
      return "a character device";
    case Kind::Socket:
      return "a socket";
  }
  return "";
}

// Makes a file of kind at path; false when this system does not let the test make it (a
// device node needs the right to make one).
bool makeSpecial(const fs::path& path, Kind kind) {
  switch (kind) {
    case Kind::Fifo:
      return ::mkfifo(path.c_str(), 0666) == 0;
    case Kind::Directory:
      return fs::create_directory(path);
    case Kind::Device:  // a second name for the null device
      return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::Socket: {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return bound;
    }
  }
  return false;
}

bool isKind(const fs::path& path, Kind kind) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  switch (kind) {
    case Kind::Fifo:
      return S_ISFIFO(info.st_mode);
    case Kind::Directory:
      return S_ISDIR(info.st_mode);
    case Kind::Device:
      return S_ISCHR(info.st_mode);
    case Kind::Socket:
      return S_ISSOCK(info.st_mode);
  }
  return false;
}

constexpr Kind kKinds[] = {Kind::Fifo, Kind::Directory, Kind::Device, Kind::Socket};

// An input that is not a regular file is refused before it is opened: a FIFO without a writer
// does not hold up the batch, and the good file after it is still converted.
TEST_F(ExportToolTest, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
  std::vector<std::string> args;
  std::vector<std::string> goods;
  std::string expectedErr;
  for (const Kind kind : kKinds) {
    const std::string name = std::string("special-") + kindText(kind) + ".pot";
    if (!makeSpecial(dir_ / name, kind)) {
      std::printf("cannot make %s here; that case is left out\n", kindText(kind));
      continue;
    }
    args.push_back(name);
    goods.push_back("good" + std::to_string(goods.size()));
    writeBytes(dir_ / (goods.back() + ".pot"), encodeShapeFile(steppedProfile(3)));
    args.push_back(goods.back() + ".pot");
    expectedErr += name + ": not a regular file (" + kindText(kind) + ")\n";
  }
  const ToolRun run = runExportTool(dir_, args);
  EXPECT_EQ(run.signal, 0) << "the tool was stopped, waiting on an input";
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, expectedErr);
  for (const std::string& good : goods)
    EXPECT_EQ(readFile(dir_ / (good + ".WRL")), programWorld(steppedProfile(3))) << good;
  for (const Kind kind : kKinds)
    EXPECT_FALSE(fs::exists(dir_ / (std::string("special-") + kindText(kind) + ".WRL")));
}

// An output that is not a regular file is never replaced, with --force either, and neither is
// one reached through a link.
TEST_F(ExportToolTest, OutputsThatAreNotRegularFilesAreRefusedEvenWhenForced) {
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(3)));
  for (const Kind kind : kKinds) {
    SCOPED_TRACE(kindText(kind));
    const std::string name = std::string("out-") + std::to_string(static_cast<int>(kind));
    if (!makeSpecial(dir_ / name, kind)) {
      std::printf("cannot make %s here; that case is left out\n", kindText(kind));
      continue;
    }
    fs::create_symlink(name, dir_ / (name + ".link"));
    for (const std::string& out : {name, name + ".link"}) {
      for (const bool force : {false, true}) {
        std::vector<std::string> args{"-o", out, "vase.pot"};
        if (force) args.insert(args.begin(), "--force");
        const ToolRun run = runExportTool(dir_, args);
        EXPECT_EQ(run.exitCode, 1) << out;
        const std::string what = kind == Kind::Directory ? " is a directory"
                                                         : std::string(" is not a regular file (") +
                                                               kindText(kind) + ")";
        EXPECT_EQ(run.err, "vase.pot: " + out + what + "\n");
        EXPECT_TRUE(isKind(dir_ / name, kind)) << out;
      }
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / (name + ".link")));
  }
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
}

// The input is never the output, whatever name or link leads to it: the shape stays whole.
TEST_F(ExportToolTest, TheOutputIsNeverTheInput) {
  const std::vector<std::uint8_t> shape = encodeShapeFile(steppedProfile(4));
  writeBytes(dir_ / "v.pot", shape);
  writeBytes(dir_ / "w.WRL", shape);  // a shape file whose default world is itself
  fs::create_directory(dir_ / "sub");
  fs::create_hard_link(dir_ / "v.pot", dir_ / "hard.pot");
  fs::create_symlink("v.pot", dir_ / "soft.wrl");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string absolute = (fs::canonical(dir_) / "v.pot").string();
  const std::vector<Case> cases = {
      {{"--force", "-o", "v.pot", "v.pot"}, "v.pot: v.pot is the shape file itself\n"},
      {{"-o", "v.pot", "v.pot"}, "v.pot: v.pot is the shape file itself\n"},
      {{"--force", "w.WRL"}, "w.WRL: w.WRL is the shape file itself\n"},
      {{"--force", "-o", "./v.pot", "v.pot"}, "v.pot: ./v.pot is the shape file itself\n"},
      {{"--force", "-o", "sub/../v.pot", "v.pot"},
       "v.pot: sub/../v.pot is the shape file itself\n"},
      {{"--force", "-o", absolute, "v.pot"}, "v.pot: " + absolute + " is the shape file itself\n"},
      {{"--force", "-o", "hard.pot", "v.pot"}, "v.pot: hard.pot is the shape file itself\n"},
      {{"--force", "-o", "soft.wrl", "v.pot"}, "v.pot: soft.wrl is the shape file itself\n"},
      {{"--force", "-o", "v.pot", "soft.wrl"}, "soft.wrl: v.pot is the shape file itself\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runExportTool(dir_, c.args);
    EXPECT_EQ(run.exitCode, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(readFile(dir_ / "v.pot"), std::string(shape.begin(), shape.end()));
  EXPECT_EQ(readFile(dir_ / "w.WRL"), std::string(shape.begin(), shape.end()));
  EXPECT_TRUE(fs::is_symlink(dir_ / "soft.wrl"));
  EXPECT_EQ(fs::hard_link_count(dir_ / "v.pot"), 2u);
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
}

// --force through a symbolic link judges and replaces the file the link names, as the
// program's Export WRL does; the link stays a link.
TEST_F(ExportToolTest, ForceThroughALinkActsOnTheFileItNames) {
  writeBytes(dir_ / "vase.pot", encodeShapeFile(steppedProfile(4)));
  const std::string world = programWorld(steppedProfile(4));
  fs::create_directories(dir_ / "sub");
  fs::create_directories(dir_ / "locked");
  writeFile(dir_ / "ro.WRL", "read-only world");
  fs::permissions(dir_ / "ro.WRL", fs::perms::owner_read | fs::perms::group_read);
  writeFile(dir_ / "rw.WRL", "writable world");
  writeFile(dir_ / "locked" / "in.WRL", "world in a read-only folder");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_symlink("ro.WRL", dir_ / "ro.lnk");
  fs::create_symlink("rw.WRL", dir_ / "rw.lnk");
  fs::create_symlink("../rw.WRL", dir_ / "sub" / "up.lnk");
  fs::create_symlink("locked/in.WRL", dir_ / "locked.lnk");
  struct Case {
    std::string link;
    fs::path named;
    std::string err;       // empty: written through
    std::string oldWorld;  // what named holds when refused
  };
  const std::string lockedDir = fs::canonical(dir_ / "locked").string();
  const Case cases[] = {
      {"ro.lnk", "ro.WRL", "vase.pot: ro.lnk is read-only\n", "read-only world"},
      {"locked.lnk", "locked/in.WRL",
       "vase.pot: cannot write in " + lockedDir + ": the directory is read-only\n",
       "world in a read-only folder"},
      {"rw.lnk", "rw.WRL", "", ""},
      {"sub/up.lnk", "rw.WRL", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    writeFile(dir_ / "rw.WRL", "writable world");
    const ToolRun run = runExportTool(dir_, {"--force", "-o", c.link, "vase.pot"});
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.exitCode, c.err.empty() ? 0 : 1);
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
    EXPECT_EQ(readFile(dir_ / c.named), c.err.empty() ? world : c.oldWorld);
  }
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "ro.WRL").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0440u);
  EXPECT_TRUE(temporaryFilesIn(dir_).empty());
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace clayvane::test
