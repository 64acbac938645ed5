#include "PinCore/SourceIdentity.hpp"

#include <algorithm>

#include "PinCore/AppWindow.hpp"
#include "PinCore/CanonicalText.hpp"
#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"
#include "PinCore/Geometry.hpp"

namespace zelvora {
namespace {

constexpr double kWindowNumberWeight = 0.4;
constexpr double kEqualTitleWeight = 0.4;
constexpr double kTitlePrefixWeight = 0.2;
constexpr double kSizeWeight = 0.2;

// Both bundle identifiers known: they decide alone. Otherwise the application names must agree.
bool sameOwner(const SourceIdentity& source, const AppWindow& window) {
  if (source.bundleID && window.bundleID) return canonicallyEqual(*source.bundleID, *window.bundleID);
  return canonicallyEqual(source.appName, window.appName);
}

double titleScore(const std::optional<std::string>& remembered, const std::optional<std::string>& current) {
  if (!remembered || !current) return 0;
  if (canonicallyEqual(*remembered, *current)) return kEqualTitleWeight;
  if (remembered->empty() || current->empty()) return 0;
  if (hasCanonicalPrefix(*remembered, *current) || hasCanonicalPrefix(*current, *remembered)) return kTitlePrefixWeight;
  return 0;
}

}  // namespace

SourceIdentity::SourceIdentity(std::optional<std::string> bundleID_, std::string appName_,
                               std::optional<std::string> windowTitle_, Size windowSize_,
                               std::optional<std::uint32_t> lastWindowID_)
    : bundleID(std::move(bundleID_)),
      appName(std::move(appName_)),
      windowTitle(std::move(windowTitle_)),
      windowSize(windowSize_),
      lastWindowID(lastWindowID_) {}

SourceIdentity::SourceIdentity(const AppWindow& window)
    : SourceIdentity(window.bundleID, window.appName, window.title, window.frame.size, window.id) {}

double SourceIdentity::matchScore(const AppWindow& window) const {
  if (!sameOwner(*this, window)) return 0;
  double score = 0;
  if (lastWindowID && *lastWindowID == window.id) score += kWindowNumberWeight;
  score += titleScore(windowTitle, window.title);
  score += kSizeWeight * Geometry::sizeSimilarity(windowSize, window.frame.size);
  return std::min(score, 1.0);
}

std::optional<AppWindow> SourceIdentity::bestMatch(std::span<const AppWindow> windows) const {
  const AppWindow* best = nullptr;
  double bestScore = 0;
  for (const AppWindow& window : windows) {
    const double score = matchScore(window);
    if (score < matchThreshold) continue;
    if (best == nullptr || score > bestScore) {
      best = &window;
      bestScore = score;
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

bool SourceIdentity::isDesktopWidget() const {
  return bundleID && *bundleID == AppWindow::desktopWidgetBundleID;
}

bool operator==(const SourceIdentity& left, const SourceIdentity& right) {
  return left.windowSize == right.windowSize && left.lastWindowID == right.lastWindowID &&
         canonicallyEqualOptionals(left.bundleID, right.bundleID) && canonicallyEqual(left.appName, right.appName) &&
         canonicallyEqualOptionals(left.windowTitle, right.windowTitle);
}

void to_json(nlohmann::json& json, const SourceIdentity& source) {
  json = nlohmann::json::object();
  if (source.bundleID) json["bundleID"] = *source.bundleID;
  json["appName"] = source.appName;
  if (source.windowTitle) json["windowTitle"] = *source.windowTitle;
  json["windowSize"] = coding::sizeArray(source.windowSize);
  if (source.lastWindowID) json["lastWindowID"] = *source.lastWindowID;
}

SourceIdentity decodeValue(const coding::Reader& reader, std::type_identity<SourceIdentity>) {
  SourceIdentity source;
  source.bundleID = reader.decodeOptional<std::string>("bundleID");
  source.appName = reader.decode<std::string>("appName");
  source.windowTitle = reader.decodeOptional<std::string>("windowTitle");
  source.windowSize = coding::readSizeArray(reader["windowSize"]);
  source.lastWindowID = reader.decodeOptional<std::uint32_t>("lastWindowID");
  return source;
}

}  // namespace zelvora
