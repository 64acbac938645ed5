#include "PinCore/TargetSpec.hpp"

#include <array>
#include <string_view>

#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"

namespace zelvora {
namespace {

// In the order of the cases of TargetSpec::Value.
constexpr std::array<std::string_view, 5> kTargetCases{"element", "anchoredRegion", "fixedRegion", "textAnchored",
                                                       "window"};

struct TargetEncoder {
  nlohmann::json operator()(const TargetSpec::Element& element) const {
    return {{"element", {{"_0", element.fingerprint}}}};
  }
  nlohmann::json operator()(const TargetSpec::AnchoredRegion& anchored) const {
    return {{"anchoredRegion", {{"anchor", anchored.anchor}, {"offset", coding::rectArray(anchored.offset)}}}};
  }
  nlohmann::json operator()(const TargetSpec::FixedRegion& fixed) const {
    return {{"fixedRegion", {{"_0", coding::rectArray(fixed.region)}}}};
  }
  nlohmann::json operator()(const TargetSpec::TextAnchored& anchored) const {
    return {{"textAnchored", {{"anchor", anchored.anchor}, {"region", coding::rectArray(anchored.region)}}}};
  }
  nlohmann::json operator()(const TargetSpec::Window&) const { return {{"window", nlohmann::json::object()}}; }
};

}  // namespace

bool TargetSpec::canFollowContent() const {
  return as<FixedRegion>() != nullptr || as<TextAnchored>() != nullptr;
}

TargetSpec TargetSpec::droppingWindowSizedAnchor(Size windowSize) const {
  const AnchoredRegion* anchored = as<AnchoredRegion>();
  if (anchored == nullptr || !anchored->anchor.coversWindow(windowSize)) return *this;
  const Rect& anchorFrame = anchored->anchor.frameInWindow;
  const Rect& offset = anchored->offset;
  return fixedRegion(Rect(offset.origin.x + anchorFrame.minX(), offset.origin.y + anchorFrame.minY(),
                          offset.size.width, offset.size.height));
}

void to_json(nlohmann::json& json, const TargetSpec& target) { json = std::visit(TargetEncoder{}, target.value()); }

TargetSpec decodeValue(const coding::Reader& reader, std::type_identity<TargetSpec>) {
  const coding::SingleCase found = reader.singleCase(kTargetCases);
  const coding::Reader& payload = found.payload;
  switch (found.index) {
    case 0: return TargetSpec::element(payload.decode<ElementFingerprint>("_0"));
    case 1: {
      ElementFingerprint anchor = payload.decode<ElementFingerprint>("anchor");
      return TargetSpec::anchoredRegion(std::move(anchor), coding::readRectArray(payload["offset"]));
    }
    case 2: return TargetSpec::fixedRegion(coding::readRectArray(payload["_0"]));
    case 3: {
      TextAnchor anchor = payload.decode<TextAnchor>("anchor");
      return TargetSpec::textAnchored(std::move(anchor), coding::readRectArray(payload["region"]));
    }
    default: return TargetSpec::window();
  }
}

}  // namespace zelvora
