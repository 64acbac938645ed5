// AX: uniform reads of other applications' user-interface elements. Every read is a request to
// another process that may fail per attribute or as a whole; these readers turn each failure into
// a missing value (nothing, an empty list, the role "AXUnknown") and never report or log. Attributes
// needed together are read in one batched request; single reads only follow when the whole batch
// failed. Stateless; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PinCore/AppWindow.hpp"
#include "PinCore/ElementFingerprint.hpp"
#include "Platform/Desktop/Accessibility.hpp"

namespace zelvora::AX {

using desktop::Accessibility;
using Element = desktop::ElementRef;
// The answer of one batched read: one entry per requested name.
using BatchValues = std::vector<std::optional<desktop::AXValue>>;

inline constexpr std::array<std::string_view, 2> frameAttrs{"AXPosition", "AXSize"};
inline constexpr std::array<std::string_view, 3> windowMatchAttrs{"AXPosition", "AXSize", "AXTitle"};
inline constexpr std::array<std::string_view, 2> roleAndChildrenAttrs{"AXRole", "AXChildren"};
inline constexpr std::array<std::string_view, 6> fingerprintAttrs{"AXRole", "AXTitle", "AXDescription",
                                                                  "AXSubrole", "AXDOMIdentifier", "AXDOMClassList"};
inline constexpr std::array<std::string_view, 5> fingerprintAttrsWithoutRole{"AXTitle", "AXDescription", "AXSubrole",
                                                                             "AXDOMIdentifier", "AXDOMClassList"};

inline constexpr std::string_view unknownRole = "AXUnknown";

// The descriptive attributes of an element, from which its fingerprint is built.
struct FingerprintAttributes {
  std::string role;
  std::optional<std::string> subrole = std::nullopt;
  std::optional<std::string> domIdentifier = std::nullopt;
  std::vector<std::string> domClasses = {};
  // The title when present and not empty, otherwise the description as read.
  std::optional<std::string> label = std::nullopt;

  friend bool operator==(const FingerprintAttributes&, const FingerprintAttributes&) = default;
};

std::optional<std::string> string(Accessibility& ax, Element element, std::string_view attribute);
std::vector<std::string> strings(Accessibility& ax, Element element, std::string_view attribute);
// The entry at `index`, or nothing when it is beyond the batch, null or an error entry.
std::optional<desktop::AXValue> validCFValue(const BatchValues& batch, std::size_t index);
std::optional<Rect> decodeRect(const std::optional<desktop::AXValue>& positionValue,
                               const std::optional<desktop::AXValue>& sizeValue);
// The element's parent; nothing when it is not an element or is the element itself.
std::optional<Element> parent(Accessibility& ax, Element element);
std::vector<Element> children(Accessibility& ax, Element element);
// Role and children in one batched read; single reads only when the batch fails as a whole. An
// unreadable role is unknownRole, unreadable children none.
std::pair<std::string, std::vector<Element>> roleAndChildren(Accessibility& ax, Element element);
// The element's rectangle as it reports it, even without area.
std::optional<Rect> rawRect(Accessibility& ax, Element element);
// The element's rectangle, only when it has a positive width and height.
std::optional<Rect> frame(Accessibility& ax, Element element);
FingerprintAttributes fingerprintAttributes(Accessibility& ax, Element element,
                                            const std::optional<std::string>& knownRole);
// The fingerprint the element tree remembers for an element found in `window`. `ancestorRoles`
// are nearest first; `rect` is the element's unclipped rectangle in screen points.
ElementFingerprint assembleFingerprint(const FingerprintAttributes& attributes, std::vector<std::string> ancestorRoles,
                                       const Rect& rect, const AppWindow& window,
                                       std::optional<StructuralPath> path = std::nullopt);
bool isManualAccessibilityEnabled(Accessibility& ax, Element application);
// The window element of the window's application whose rectangle and title agree best with it.
std::optional<Element> window(Accessibility& ax, const AppWindow& matching);

}  // namespace zelvora::AX
