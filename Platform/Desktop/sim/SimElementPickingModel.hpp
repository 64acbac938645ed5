// The simulated desktop's state for element picking: the count of Accessibility reads with the
// hooks that run at given reads, the per-application hit test's prepared answers, and attribute
// writes recorded with their values or kept from taking effect. Internal to the simulated desktop
// and its testing side; always used under Sim's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Desktop/Accessibility.hpp"

namespace zelvora::desktop::detail {

// One attribute of one element, as a map key.
using SimAttributeKey = std::tuple<std::int32_t, std::uint64_t, std::string>;

struct SimElementPickingState {
  // Attribute reads, single and batched, and per-application hit tests, in the order asked.
  std::size_t accessibilityReads = 0;
  // Run outside the lock when the read of that number is asked, before it is answered.
  std::map<std::size_t, std::function<void()>> readHooks;
  // The per-application hit test answers this element, or this error, whatever the point.
  std::map<std::int32_t, Result<ElementRef, AXError>> hitTestAnswers;
  // Every value written, in order, per attribute of an element.
  std::map<SimAttributeKey, std::vector<AXValue>> writtenValues;
  // Writes of these attributes are answered with the error given and leave the value as it was.
  std::map<SimAttributeKey, AXError> ineffectiveWrites;
};

// Records a write; the answer to give instead of applying it when the write is to have no effect.
std::optional<AXError> recordWrite(SimElementPickingState& state, ElementRef element, std::string_view attribute,
                                   const AXValue& value);

}  // namespace zelvora::desktop::detail
