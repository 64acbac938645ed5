// TargetSpec: which part of its source window a capture pin shows (one element, a region tied to
// an element or to recognised text, a fixed region, or the whole window). Rectangles are in points
// in the source window's space. Plain value; any thread.
#pragma once

#include <variant>

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Rect.hpp"
#include "PinCore/ChangeWatching.hpp"
#include "PinCore/ElementFingerprint.hpp"

namespace zelvora {

class TargetSpec {
 public:
  // The frame of one element, found again by its fingerprint.
  struct Element {
    ElementFingerprint fingerprint;
    friend bool operator==(const Element&, const Element&) = default;
  };
  // A region that moves with an element: offset is relative to the origin of the anchor's frame.
  struct AnchoredRegion {
    ElementFingerprint anchor;
    Rect offset;
    friend bool operator==(const AnchoredRegion&, const AnchoredRegion&) = default;
  };
  // A region at a fixed place in the window.
  struct FixedRegion {
    Rect region;
    friend bool operator==(const FixedRegion&, const FixedRegion&) = default;
  };
  // A region that moves with recognised text: region is where it was while the text stood at the
  // anchor's own rectangle.
  struct TextAnchored {
    TextAnchor anchor;
    Rect region;
    friend bool operator==(const TextAnchored&, const TextAnchored&) = default;
  };
  // The whole window.
  struct Window {
    friend bool operator==(const Window&, const Window&) = default;
  };

  using Value = std::variant<Element, AnchoredRegion, FixedRegion, TextAnchored, Window>;

  TargetSpec() : value_(Window{}) {}
  TargetSpec(Value value) : value_(std::move(value)) {}  // NOLINT: every case is a target

  static TargetSpec element(ElementFingerprint fingerprint) { return Value(Element{std::move(fingerprint)}); }
  static TargetSpec anchoredRegion(ElementFingerprint anchor, Rect offset) {
    return Value(AnchoredRegion{std::move(anchor), offset});
  }
  static TargetSpec fixedRegion(Rect region) { return Value(FixedRegion{region}); }
  static TargetSpec textAnchored(TextAnchor anchor, Rect region) { return Value(TextAnchored{std::move(anchor), region}); }
  static TargetSpec window() { return Value(Window{}); }

  const Value& value() const { return value_; }
  template <class Case>
  const Case* as() const {
    return std::get_if<Case>(&value_);
  }

  // Fixed regions and text-anchored regions are the targets whose capture can follow moving content.
  bool canFollowContent() const;

  // A region anchored to an element that stands for the whole window becomes the fixed region it
  // covers in the window; every other target comes back unchanged.
  TargetSpec droppingWindowSizedAnchor(Size windowSize) const;

  friend bool operator==(const TargetSpec&, const TargetSpec&) = default;

 private:
  Value value_;
};

// Stored as an object with the one case key: {"element": {"_0": fingerprint}},
// {"anchoredRegion": {"anchor", "offset"}}, {"fixedRegion": {"_0": rectangle}},
// {"textAnchored": {"anchor", "region"}}, {"window": {}}.
void to_json(nlohmann::json& json, const TargetSpec& target);
TargetSpec decodeValue(const coding::Reader& reader, std::type_identity<TargetSpec>);

}  // namespace zelvora
