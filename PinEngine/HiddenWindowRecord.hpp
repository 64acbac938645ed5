// HiddenWindowRecord: where a source window stood before source hiding parked it on the stage, so
// that it can be put back even after a crash. Stored in "hidden-windows.json" with geometry as
// arrays ([x, y], [width, height], [[x, y], [width, height]]) and the date as seconds since 2001.
// Plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PinCore/Coding/CodingFwd.hpp"
#include "PinCore/Date.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

struct HiddenWindowRecord {
  std::uint32_t windowID = 0;  // the key of the list
  std::int32_t pid = 0;
  std::optional<std::string> bundleID;
  Point originalOrigin;  // where the window is put back
  std::optional<Size> originalSize;
  Rect hiddenSlotFrame;  // the stage slot it occupies
  Point hiddenOrigin;    // where it was moved to
  Date recordedAt;

  friend bool operator==(const HiddenWindowRecord&, const HiddenWindowRecord&) = default;
};

// "bundleID" and "originalSize" are left out when absent; every other key is required.
void to_json(nlohmann::json& json, const HiddenWindowRecord& record);
HiddenWindowRecord decodeValue(const coding::Reader& reader, std::type_identity<HiddenWindowRecord>);

}  // namespace zelvora
