#include "PinSystem/AX.hpp"

#include <cmath>
#include <limits>

#include "PinCore/CanonicalText.hpp"

namespace zelvora::AX {

namespace {

using desktop::AXValue;

std::optional<std::string> textOf(const std::optional<AXValue>& value) {
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  return std::nullopt;
}

std::vector<std::string> textsOf(const std::optional<AXValue>& value) {
  if (!value) return {};
  if (const auto* texts = std::get_if<std::vector<std::string>>(&*value)) return *texts;
  return {};
}

std::optional<AXValue> single(Accessibility& ax, Element element, std::string_view attribute) {
  auto value = ax.copyAttributeValue(element, attribute);
  if (!value) return std::nullopt;
  return *value;
}

template <std::size_t N>
std::optional<BatchValues> batch(Accessibility& ax, Element element, const std::array<std::string_view, N>& names) {
  auto values = ax.copyMultipleAttributeValues(element, names);
  if (!values) return std::nullopt;
  return std::move(*values);
}

std::optional<std::string> labelFrom(const std::optional<std::string>& title, const std::optional<std::string>& description) {
  if (title && !title->empty()) return title;
  return description;
}

bool hasArea(const Rect& rect) { return rect.width() > 0 && rect.height() > 0; }

}  // namespace

std::optional<std::string> string(Accessibility& ax, Element element, std::string_view attribute) {
  return textOf(single(ax, element, attribute));
}

std::vector<std::string> strings(Accessibility& ax, Element element, std::string_view attribute) {
  return textsOf(single(ax, element, attribute));
}

std::optional<AXValue> validCFValue(const BatchValues& values, std::size_t index) {
  if (index >= values.size() || !values[index]) return std::nullopt;
  if (std::holds_alternative<desktop::AXErrorEntry>(*values[index])) return std::nullopt;
  return values[index];
}

std::optional<Rect> decodeRect(const std::optional<AXValue>& positionValue, const std::optional<AXValue>& sizeValue) {
  if (!positionValue || !sizeValue) return std::nullopt;
  const auto* position = std::get_if<Point>(&*positionValue);
  const auto* size = std::get_if<Size>(&*sizeValue);
  if (position == nullptr || size == nullptr) return std::nullopt;
  return Rect(*position, *size);
}

std::optional<Element> parent(Accessibility& ax, Element element) {
  const auto value = single(ax, element, "AXParent");
  if (!value) return std::nullopt;
  const auto* found = std::get_if<Element>(&*value);
  if (found == nullptr || *found == element) return std::nullopt;
  return *found;
}

std::vector<Element> children(Accessibility& ax, Element element) {
  const auto value = single(ax, element, "AXChildren");
  if (!value) return {};
  if (const auto* elements = std::get_if<std::vector<Element>>(&*value)) return *elements;
  return {};
}

std::optional<Rect> rawRect(Accessibility& ax, Element element) {
  if (const auto values = batch(ax, element, frameAttrs)) {
    // A successful batch is final: an entry missing from it is not read again on its own.
    return decodeRect(validCFValue(*values, 0), validCFValue(*values, 1));
  }
  return decodeRect(single(ax, element, "AXPosition"), single(ax, element, "AXSize"));
}

std::optional<Rect> frame(Accessibility& ax, Element element) {
  const auto rect = rawRect(ax, element);
  if (!rect || !hasArea(*rect)) return std::nullopt;
  return rect;
}

FingerprintAttributes fingerprintAttributes(Accessibility& ax, Element element, const std::optional<std::string>& knownRole) {
  FingerprintAttributes attributes;
  const auto fill = [&](const std::optional<AXValue>& role, const std::optional<AXValue>& title,
                        const std::optional<AXValue>& description, const std::optional<AXValue>& subrole,
                        const std::optional<AXValue>& domIdentifier, const std::optional<AXValue>& domClasses) {
    attributes.role = knownRole ? *knownRole : textOf(role).value_or(std::string(unknownRole));
    attributes.subrole = textOf(subrole);
    attributes.domIdentifier = textOf(domIdentifier);
    attributes.domClasses = textsOf(domClasses);
    attributes.label = labelFrom(textOf(title), textOf(description));
  };

  if (knownRole) {
    if (const auto values = batch(ax, element, fingerprintAttrsWithoutRole)) {
      const auto at = [&](std::size_t i) { return validCFValue(*values, i); };
      fill(std::nullopt, at(0), at(1), at(2), at(3), at(4));
      return attributes;
    }
  }
  if (const auto values = batch(ax, element, fingerprintAttrs)) {
    const auto at = [&](std::size_t i) { return validCFValue(*values, i); };
    fill(at(0), at(1), at(2), at(3), at(4), at(5));
    return attributes;
  }
  const auto title = single(ax, element, "AXTitle");
  const auto titleText = textOf(title);
  const auto description = (titleText && !titleText->empty()) ? std::nullopt : single(ax, element, "AXDescription");
  const auto role = knownRole ? std::nullopt : single(ax, element, "AXRole");
  const auto subrole = single(ax, element, "AXSubrole");
  const auto domIdentifier = single(ax, element, "AXDOMIdentifier");
  const auto domClasses = single(ax, element, "AXDOMClassList");
  fill(role, title, description, subrole, domIdentifier, domClasses);
  return attributes;
}

ElementFingerprint assembleFingerprint(const FingerprintAttributes& attributes, std::vector<std::string> ancestorRoles,
                                       const Rect& rect, const AppWindow& window, std::optional<StructuralPath> path) {
  ElementFingerprint fingerprint;
  fingerprint.role = attributes.role;
  fingerprint.subrole = attributes.subrole;
  fingerprint.domIdentifier = attributes.domIdentifier;
  fingerprint.domClasses = attributes.domClasses;
  fingerprint.label = attributes.label;
  fingerprint.ancestorRoles = std::move(ancestorRoles);
  fingerprint.frameInWindow = rect.offsetBy(-window.frame.minX(), -window.frame.minY());
  fingerprint.path = std::move(path);
  return fingerprint;
}

bool isManualAccessibilityEnabled(Accessibility& ax, Element application) {
  const auto value = single(ax, application, "AXManualAccessibility");
  if (!value) return false;
  const auto* enabled = std::get_if<bool>(&*value);
  return enabled != nullptr && *enabled;
}

std::optional<Element> window(Accessibility& ax, const AppWindow& matching) {
  const auto windows = [&] {
    const auto value = single(ax, ax.applicationElement(matching.pid), "AXWindows");
    const auto* elements = value ? std::get_if<std::vector<Element>>(&*value) : nullptr;
    return elements ? *elements : std::vector<Element>{};
  }();

  std::optional<Element> best;
  double bestScore = std::numeric_limits<double>::max();
  for (const auto& candidate : windows) {
    std::optional<Rect> rect;
    std::optional<std::string> title;
    if (const auto values = batch(ax, candidate, windowMatchAttrs)) {
      rect = decodeRect(validCFValue(*values, 0), validCFValue(*values, 1));
      if (rect && !hasArea(*rect)) rect.reset();
      title = textOf(validCFValue(*values, 2));
    } else {
      rect = frame(ax, candidate);
      title = string(ax, candidate, "AXTitle");
    }
    if (!rect) continue;

    const double titlePenalty = (!matching.title || canonicallyEqualOptionals(title, matching.title)) ? 0 : 10000;
    const Rect& target = matching.frame;
    const double score = titlePenalty + std::abs(rect->minX() - target.minX()) + std::abs(rect->minY() - target.minY()) +
                         std::abs(rect->width() - target.width()) + std::abs(rect->height() - target.height());
    if (score < bestScore) {
      best = candidate;
      bestScore = score;
      if (score == 0) break;
    }
  }
  return best;
}

std::pair<std::string, std::vector<Element>> roleAndChildren(Accessibility& ax, Element element) {
  std::optional<std::string> role;
  std::vector<Element> children;
  if (const auto values = ax.copyMultipleAttributeValues(element, roleAndChildrenAttrs)) {
    if (const auto value = validCFValue(*values, 0)) {
      if (const auto* text = std::get_if<std::string>(&*value)) role = *text;
    }
    if (const auto value = validCFValue(*values, 1)) {
      if (const auto* elements = std::get_if<std::vector<Element>>(&*value)) children = *elements;
    }
  } else {
    role = string(ax, element, "AXRole");
    children = AX::children(ax, element);
  }
  return {role.value_or(std::string(unknownRole)), std::move(children)};
}

}  // namespace zelvora::AX
