// CaptureSpec: what a capture pin shows (its source window and the target in it) and how it
// watches it (source hiding, refresh mode, change alert, following moving content).
// Plain value; any thread.
#pragma once

#include "PinCore/ChangeWatching.hpp"
#include "PinCore/Coding/CodingFwd.hpp"
#include "PinCore/SourceIdentity.hpp"
#include "PinCore/TargetSpec.hpp"

namespace zelvora {

struct CaptureSpec {
  SourceIdentity source;
  TargetSpec target;
  bool autoHideSource = false;
  RefreshMode refresh = RefreshMode::periodic;
  ChangeAlert alert = ChangeAlert::off();
  bool followsContent = false;

  // Only fixed and text-anchored regions can follow moving content.
  bool canFollowContent() const { return target.canFollowContent(); }

  friend bool operator==(const CaptureSpec&, const CaptureSpec&) = default;
};

// Stored with every field; "autoHideSource", "refresh", "alert" and "followsContent" read as
// false, periodic, off and false when missing or null.
void to_json(nlohmann::json& json, const CaptureSpec& capture);
CaptureSpec decodeValue(const coding::Reader& reader, std::type_identity<CaptureSpec>);

}  // namespace zelvora
