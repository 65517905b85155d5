// Which kind of device call is running, for the backends. A screen reads the pointer position
// between erasing its software pointer and drawing it again, so a backend never presents the
// page during a position read. A pointer screen tests the motion, reads the position when it
// moved, then reads the buttons and acts at that position: host input fed between the motion
// test and that buttons reading would give a press at the old position, so a backend feeds host
// input only where hostInputWelcome says.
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

// The other kinds of device call; each service names its kind before the backend's
// beginDeviceCall. Position reads are left out: they come between a motion test and its
// buttons reading and change nothing of the order.
enum class CallKind { Keys, Motion, Buttons };
void startCall(CallKind kind);

// Where in the running device call the backend is.
enum class CallStage { Begin, End };

// Whether the backend may feed host input now: not during a position read, not after the
// motion test has read the counters (at its end), and not before a buttons reading that
// directly follows a motion test. Everything else may take it: the keys, the motion test
// before its reading, and a buttons reading of a screen that reads only buttons.
bool hostInputWelcome(CallStage stage);

// Back to the state at program start (tests).
void resetCalls();

}  // namespace clayvane::device
