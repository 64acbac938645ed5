// ElementFingerprint: what is remembered of a user-interface or page element so that it can be
// found again among the elements of its window after the window is rebuilt, the page reloads or
// the application restarts; with the similarity score that re-finding ranks candidates by and the
// rules that recognise framework-generated DOM identifiers and class names. Plain values; every
// operation is pure and may be called from any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Rect.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvora {

// The role-and-index route from a root element (a window or a web area) down to an element.
struct StructuralPath {
  struct Step {
    std::string role;    // the role of the child at this level
    std::int64_t index;  // its zero-based position among its parent's children
    friend bool operator==(const Step&, const Step&);
  };

  std::string rootRole;
  std::vector<Step> steps;  // root side first

  friend bool operator==(const StructuralPath&, const StructuralPath&);
};

// How the page scripts find a web element: a selector, and the page it was made on.
struct WebLocator {
  std::string selector;
  std::string pageURL;

  friend bool operator==(const WebLocator&, const WebLocator&);
};

struct ElementFingerprint {
  // The lowest similarity at which a candidate counts as the remembered element.
  static constexpr double matchThreshold = 0.6;

  std::string role;  // "AXWindow" for a window itself
  std::optional<std::string> subrole;
  std::optional<std::string> domIdentifier;
  std::vector<std::string> domClasses;  // in the order reported
  std::optional<std::string> label;     // title or description
  std::vector<std::string> ancestorRoles;  // nearest ancestor first
  Rect frameInWindow;                      // points, relative to the window's top-left corner
  // For the element tree's direct lookups; neither takes part in the similarity score.
  std::optional<StructuralPath> path;
  std::optional<WebLocator> web;

  struct Match {
    std::size_t index;
    double score;
    friend bool operator==(const Match&, const Match&) = default;
  };

  // How alike a candidate is to this remembered element, from 0 to 1. Not symmetric: the
  // remembered side decides which terms count.
  double similarity(const ElementFingerprint& candidate) const;
  // The candidate with the highest similarity that reaches matchThreshold; of equal scores the
  // earliest. Nothing when none qualifies.
  std::optional<Match> bestMatch(const std::vector<ElementFingerprint>& candidates) const;
  // Whether this element stands for its whole window: a window, or a frame within 2 points of
  // the window's bounds on every edge.
  bool coversWindow(const Size& windowSize) const;

  // Identifiers made up by web frameworks (":r1a:", "ember12", "headlessui-menu", ...).
  static bool isGeneratedIdentifier(std::string_view identifier);
  // Class names made up by CSS-in-JS tools and build steps ("css-1x2y3z", "btn-a1b2c", ...).
  static bool isGeneratedClassName(std::string_view name);
  // The class names that are not generated, in order, duplicates kept.
  static std::vector<std::string> stableClasses(const std::vector<std::string>& classes);

  // Texts compare by canonical equivalence, rectangles as rectangles.
  friend bool operator==(const ElementFingerprint&, const ElementFingerprint&);
};

void to_json(nlohmann::json& json, const StructuralPath::Step& step);
void to_json(nlohmann::json& json, const StructuralPath& path);
void to_json(nlohmann::json& json, const WebLocator& locator);
void to_json(nlohmann::json& json, const ElementFingerprint& fingerprint);
StructuralPath::Step decodeValue(const coding::Reader& reader, std::type_identity<StructuralPath::Step>);
StructuralPath decodeValue(const coding::Reader& reader, std::type_identity<StructuralPath>);
WebLocator decodeValue(const coding::Reader& reader, std::type_identity<WebLocator>);
ElementFingerprint decodeValue(const coding::Reader& reader, std::type_identity<ElementFingerprint>);

}  // namespace zelvora
