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
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "support/files.h"

namespace clayvane::test {

class DiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDisk();
    temp_.emplace();
    dir_ = temp_->path();
  }

  void TearDown() override {
    temp_.reset();
    resetDisk();
  }

  static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    writeFileBytes(path, bytes);
  }

  static std::string readFile(const std::filesystem::path& path) { return readFileBytes(path); }

  static bool hasWriteBit(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  }

  // Every name in the directory, hidden ones too, sorted.
  std::vector<std::string> listing(const std::filesystem::path& where = {}) const {
    return namesIn(where.empty() ? dir_ : where);
  }

  // The test directory as the disk services show it: C:\ and the path, upper-cased.
  std::string dosDir() const {
    std::string text = "C:";
    for (char c : dir_.string()) text += c == '/' ? '\\' : upCase(c);
    return text;
  }

  std::filesystem::path dir_;

 private:
  std::optional<TempDirectory> temp_;
};

}  // namespace clayvane::test
