// Pins for the pin archive's tests and benchmark: capture pins told apart by their number.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "PinCore/PinSpec.hpp"

namespace zelvora::testing {

inline PinID pinID(unsigned number) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", number, number);
  return PinID(*Uuid::parse(text));
}

inline PinSpec capturePin(unsigned number, std::string title = "Build status") {
  PinSpec pin(pinID(number), Date{700000000.5 + number}, std::move(title),
              SourceIdentity{"com.example.terminal", "Terminal", "zsh - 80x24", Size{800, 600}, 4000 + number},
              TargetSpec::fixedRegion(Rect(10, 10 + number, 300, 200)),
              DisplaySpec(Point{100, 700}, 1.0, Opacity::high, true), number % 2 == 0);
  return pin;
}

inline std::vector<PinSpec> capturePins(unsigned count, unsigned first = 1) {
  std::vector<PinSpec> pins;
  pins.reserve(count);
  for (unsigned number = first; number < first + count; ++number) pins.push_back(capturePin(number));
  return pins;
}

}  // namespace zelvora::testing
