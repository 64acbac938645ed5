// A rectangle as the bridge carries it: origin and size in doubles, not standardised. A value;
// any thread.
#pragma once

namespace zelvora {

struct BridgeRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const BridgeRect&, const BridgeRect&) = default;
};

}  // namespace zelvora
