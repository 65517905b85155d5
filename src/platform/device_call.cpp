// The kinds of the device calls, and the rule of when a backend feeds host input.
#include "platform/device_call.h"

namespace clayvane::device {
namespace {

int positionReads = 0;

struct Calls {
  CallKind running = CallKind::Keys;
  CallKind previous = CallKind::Keys;
};
Calls calls;

}  // namespace

PositionRead::PositionRead() {
  ++positionReads;
}

PositionRead::~PositionRead() {
  --positionReads;
}

bool positionReadRunning() {
  return positionReads > 0;
}

void startCall(CallKind kind) {
  calls.previous = calls.running;
  calls.running = kind;
}

bool hostInputWelcome(CallStage stage) {
  if (positionReadRunning()) return false;
  if (stage == CallStage::End) return calls.running != CallKind::Motion;
  return !(calls.running == CallKind::Buttons && calls.previous == CallKind::Motion);
}

void resetCalls() {
  calls = {};
}

}  // namespace clayvane::device
