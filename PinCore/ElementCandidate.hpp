// ElementCandidate: one element offered by the element tree or the web element locator, with
// what is remembered of it and where it is now. Plain value, any thread.
#pragma once

#include "PinCore/ElementFingerprint.hpp"
#include "PinCore/ElementHandle.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct ElementCandidate {
  ElementHandle handle;
  ElementFingerprint fingerprint;
  Rect frame;  // window-server coordinates

  friend bool operator==(const ElementCandidate&, const ElementCandidate&) = default;
};

}  // namespace zelvora
