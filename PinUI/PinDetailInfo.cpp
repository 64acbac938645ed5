#include "PinUI/PinDetailInfo.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "PinCore/UnicodeText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinSourceLabel.hpp"
#include "PinUI/UrlComponents.hpp"

namespace zelvora {
namespace {

// The smallest element a web pin shows, as its panel is never smaller.
constexpr double kMinWebWidth = 48;
constexpr double kMinWebHeight = 36;

// Doubles at or beyond 2^63 do not fit a 64-bit integer.
constexpr double kInt64Limit = 9223372036854775808.0;

// One side as a decimal integer, rounded half away from zero. Values no integer can hold are
// written without a conversion to one: their text is free, but must never fail.
std::string sideText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "∞" : "-∞";
  const double rounded = std::round(value);
  if (rounded > -kInt64Limit && rounded < kInt64Limit) {
    return std::to_string(static_cast<std::int64_t>(rounded));
  }
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
  return buffer;
}

std::string regionOfWebPin(const WebPinSpec& web) {
  const Rect rect = web.target.cropOffsetInElement.value_or(web.target.initialRectInViewport);
  // std::max keeps a side that is no number as it is; formatSize writes it.
  const double width = std::max(std::round(rect.size.width), kMinWebWidth);
  const double height = std::max(std::round(rect.size.height), kMinWebHeight);
  return PinDetailInfo::formatSize(Size{width, height});
}

std::string regionOfCapturePin(const CaptureSpec& capture, const L10n& l10n) {
  const L10n::PinKind kinds(l10n);
  struct Label {
    const L10n::PinKind& kinds;
    std::string operator()(const TargetSpec::Element&) const { return kinds.element(); }
    std::string operator()(const TargetSpec::AnchoredRegion& target) const {
      return PinDetailInfo::formatSize(target.offset.size);
    }
    std::string operator()(const TargetSpec::FixedRegion& target) const {
      return PinDetailInfo::formatSize(target.region.size);
    }
    std::string operator()(const TargetSpec::TextAnchored& target) const {
      return PinDetailInfo::formatSize(target.region.size);
    }
    std::string operator()(const TargetSpec::Window&) const { return kinds.window(); }
  };
  return std::visit(Label{kinds}, capture.target.value());
}

}  // namespace

std::string PinDetailInfo::frozenStatusLabel(const FrozenSnapshot& snapshot, const L10n& l10n,
                                             const FrozenTimeFormat& times) {
  return L10n::Freeze(l10n).frozenAt(times.full(snapshot.frozenAt));
}

std::string PinDetailInfo::liveStatusLabel(const PinSpec& spec, const PinOperations& operations, const L10n& l10n) {
  const L10n::PinKind kinds(l10n);
  const CaptureSpec* capture = spec.capture();
  if (capture == nullptr) return kinds.webCard();
  return operations.effectiveRefresh(capture->refresh) == RefreshMode::live ? kinds.live() : kinds.periodic();
}

std::string PinDetailInfo::webPageLabel(std::string_view address) {
  const auto parts = UrlComponents::parse(address);
  if (!parts || !parts->host || parts->host->empty()) return std::string(address);
  std::string label = withoutWwwLabel(*parts->host);
  if (!parts->path.empty() && parts->path != "/") label += parts->path;
  return label;
}

std::string PinDetailInfo::formatSize(Size size) {
  return sideText(size.width) + " × " + sideText(size.height);
}

std::string PinDetailInfo::regionLabel(const PinSpec& spec, const L10n& l10n) {
  if (spec.frozen) return formatSize(spec.frozen->contentSize);
  if (const WebPinSpec* web = spec.webPin()) return regionOfWebPin(*web);
  return regionOfCapturePin(*spec.capture(), l10n);
}

std::string PinDetailInfo::sourceWindowLabel(const CaptureSpec& capture, const L10n& l10n) {
  const SourceIdentity& source = capture.source;
  if (source.windowTitle) {
    const std::string_view title = unicode::trimmingWhitespaceAndNewlines(*source.windowTitle);
    if (!title.empty()) return std::string(title);
  }
  if (source.isDesktopWidget()) return L10n::Window(l10n).desktopWidget();
  return source.appName;
}

}  // namespace zelvora
