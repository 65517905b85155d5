// Shape files on the disk services: the existence test, reading a profile and writing one,
// each failure reported with its message box and leaving the shape as it was.
#include "shapefile/shape_file_ops.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/disk.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "text/text_limit.h"
#include "ui/message_box.h"
#include "ui/profile_hint.h"

namespace clayvane {

namespace {

constexpr int kShapeRecordSize = 6;
constexpr int kExistenceRecordSize = 128;
constexpr std::size_t kExtensionLength = 4;

// The shape's name is the file name without its extension (the last four characters).
std::string baseName(const std::string& name) {
  return name.size() > kExtensionLength ? name.substr(0, name.size() - kExtensionLength)
                                        : std::string{};
}

}  // namespace

bool fileExists(std::string_view name) {
  RecordFile file;
  resetRecords(file, capText(name), kExistenceRecordSize);
  closeRecords(file);
  return ioResult() == 0;
}

void readShapeFile(std::string_view name) {
  const std::string fileName = capText(name);
  RecordFile file;
  resetRecords(file, fileName, kShapeRecordSize);
  // Decoding never looks past the 13th vertex, so only that much of the file is read.
  std::array<std::uint8_t, kShapeFileReadLimit> bytes{};
  const std::size_t got = readBlock(file, bytes);
  closeRecords(file);
  const bool diskOk = ioResult() == 0;
  const ShapeDecodeResult decoded =
      diskOk ? decodeShapeFile(std::span<const std::uint8_t>(bytes.data(), got))
             : ShapeDecodeResult{};
  if (!decoded.ok) {
    messageBox(capText("Fail to read " + fileName + " !"));
    return;
  }
  shapeStore.profile = decoded.profile;
  shapeStore.currentFileName = baseName(fileName);
  profileSaved();
}

void writeShapeFile(std::string_view name) {
  const std::string fileName = capText(name);
  RecordFile file;
  rewriteRecords(file, fileName, kShapeRecordSize);
  const std::vector<std::uint8_t> bytes = encodeShapeFile(shapeStore.profile);
  const std::span<const std::uint8_t> all(bytes);
  for (std::size_t at = 0; at + kShapeRecordSize <= all.size(); at += kShapeRecordSize)
    writeRecord(file, all.subspan(at, kShapeRecordSize));
  closeRecords(file);
  if (ioResult() != 0) {
    messageBox(capText("Fail to write " + fileName + " !"));
    return;
  }
  shapeStore.currentFileName = baseName(fileName);
  profileSaved();
}

}  // namespace clayvane
