// The marker of position reads among the device calls.
#include "platform/device_call.h"

namespace clayvane::device {
namespace {

int positionReads = 0;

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

}  // namespace clayvane::device
