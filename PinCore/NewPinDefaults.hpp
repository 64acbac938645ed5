// NewPinDefaults: how a newly created pin window starts (kept on top or not, and its opacity);
// the coordinator holds one, replaced from the preferences. Plain value; any thread.
#pragma once

#include "PinCore/DisplaySpec.hpp"

namespace zelvora {

struct NewPinDefaults {
  bool keepOnTop = true;
  Opacity opacity = Opacity::full;

  friend bool operator==(const NewPinDefaults&, const NewPinDefaults&) = default;
};

}  // namespace zelvora
