// Which kind of device call is running, for a backend that presents the page during device
// calls. A screen reads the pointer position between erasing its software pointer and drawing
// it again, so a backend never presents the page during a position read.
#pragma once

namespace clayvane::device {

// Marks the device calls made during its life as position reads.
class PositionRead {
 public:
  PositionRead();
  ~PositionRead();
  PositionRead(const PositionRead&) = delete;
  PositionRead& operator=(const PositionRead&) = delete;
};

// True inside mouseX and mouseY.
bool positionReadRunning();

}  // namespace clayvane::device
