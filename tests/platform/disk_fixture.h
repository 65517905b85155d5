// A fixture for the disk tests: a fresh temporary directory as the working directory, the
// indicator and faults reset, and small helpers to put bytes on disk and look at them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace clayvane::test {

class DiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDisk();
    previous_ = std::filesystem::current_path();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "clayvane-disk-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = std::filesystem::canonical(pattern);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    resetDisk();
  }

  static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  static std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static bool hasWriteBit(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  }

  // Every name in the directory, hidden ones too, sorted.
  std::vector<std::string> listing(const std::filesystem::path& where = {}) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where.empty() ? dir_ : where)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The test directory as the disk services show it: C:\ and the path, upper-cased.
  std::string dosDir() const {
    std::string text = "C:";
    for (char c : dir_.string()) text += c == '/' ? '\\' : upCase(c);
    return text;
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path previous_;
};

}  // namespace clayvane::test
