#include "PinCore/ChangeWatching.hpp"

#include "PinCore/CanonicalText.hpp"
#include "PinCore/Coding/GeometryCoding.hpp"
#include "PinCore/Coding/Reader.hpp"

namespace zelvora {

std::string_view rawValue(RefreshMode mode) {
  switch (mode) {
    case RefreshMode::periodic: return "periodic";
    case RefreshMode::live: return "live";
  }
  return "periodic";
}

std::optional<RefreshMode> refreshModeFromRawValue(std::string_view raw) {
  for (RefreshMode mode : kAllRefreshModes) {
    if (rawValue(mode) == raw) return mode;
  }
  return std::nullopt;
}

bool operator==(const TextAnchor& left, const TextAnchor& right) {
  return left.rect == right.rect && canonicallyEqual(left.text, right.text);
}

bool operator==(const RecognizedText& left, const RecognizedText& right) {
  return left.rect == right.rect && canonicallyEqual(left.text, right.text);
}

namespace {

constexpr std::array<std::string_view, 3> kChangeAlertCases{"off", "onChange", "onSettle"};

}  // namespace

void to_json(nlohmann::json& json, const RefreshMode& mode) { json = std::string(rawValue(mode)); }

RefreshMode decodeValue(const coding::Reader& reader, std::type_identity<RefreshMode>) {
  const std::string raw = reader.string();
  const std::optional<RefreshMode> mode = refreshModeFromRawValue(raw);
  if (!mode) reader.failCorrupted("Cannot initialize RefreshMode from invalid String value " + raw);
  return *mode;
}

void to_json(nlohmann::json& json, const ChangeAlert& alert) {
  switch (alert.kind()) {
    case ChangeAlert::Kind::off: json = {{"off", nlohmann::json::object()}}; return;
    case ChangeAlert::Kind::onChange: json = {{"onChange", nlohmann::json::object()}}; return;
    case ChangeAlert::Kind::onSettle: json = {{"onSettle", {{"seconds", *alert.settleSeconds()}}}}; return;
  }
}

ChangeAlert decodeValue(const coding::Reader& reader, std::type_identity<ChangeAlert>) {
  const coding::SingleCase found = reader.singleCase(kChangeAlertCases);
  switch (found.index) {
    case 0: return ChangeAlert::off();
    case 1: return ChangeAlert::onChange();
    default: return ChangeAlert::onSettle(found.payload.decode<std::int64_t>("seconds"));
  }
}

void to_json(nlohmann::json& json, const TextAnchor& anchor) {
  json = {{"text", anchor.text}, {"rect", coding::rectArray(anchor.rect)}};
}

TextAnchor decodeValue(const coding::Reader& reader, std::type_identity<TextAnchor>) {
  std::string text = reader["text"].string();
  return TextAnchor{std::move(text), coding::readRectArray(reader["rect"])};
}

namespace detail {

std::size_t hashTextAndRect(std::string_view text, const Rect& rect) noexcept {
  // Equal rectangles are equal in their standardised forms, and every null rectangle equals every
  // other: hash what equality looks at. Adding 0.0 folds -0.0 into 0.0.
  std::size_t seed = std::hash<std::string>()(canonicalForm(text));
  if (rect.isNull()) return seed;
  const Rect standard = rect.standardized();
  for (double value : {standard.origin.x, standard.origin.y, standard.size.width, standard.size.height}) {
    seed = seed * 1000003 ^ std::hash<double>()(value + 0.0);
  }
  return seed;
}

}  // namespace detail
}  // namespace zelvora
