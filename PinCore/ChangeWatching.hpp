// The small values of change watching: how a capture pin refreshes, when it alerts, what the
// watcher observed, and the recognised text a text-anchored target follows. Plain values; any
// thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "PinCore/Coding/CodingFwd.hpp"
#include "Platform/Geometry/Rect.hpp"

namespace zelvora {

enum class RefreshMode { periodic, live };

inline constexpr std::array<RefreshMode, 2> kAllRefreshModes{RefreshMode::periodic, RefreshMode::live};

std::string_view rawValue(RefreshMode mode);
// Exactly "periodic" or "live" (case-sensitive); nothing for any other text.
std::optional<RefreshMode> refreshModeFromRawValue(std::string_view raw);

// Whether and when a pin tells the user about changes of its content.
class ChangeAlert {
 public:
  enum class Kind { off, onChange, onSettle };

  // The settle delays, in seconds, the interface offers for onSettle.
  static constexpr std::array<std::int64_t, 4> settleChoices{5, 10, 30, 60};

  constexpr ChangeAlert() = default;
  static constexpr ChangeAlert off() { return ChangeAlert(); }
  static constexpr ChangeAlert onChange() { return ChangeAlert(Kind::onChange, 0); }
  static constexpr ChangeAlert onSettle(std::int64_t seconds) { return ChangeAlert(Kind::onSettle, seconds); }

  constexpr Kind kind() const { return kind_; }
  // The settle delay of onSettle; nothing for the other cases.
  constexpr std::optional<std::int64_t> settleSeconds() const {
    return kind_ == Kind::onSettle ? std::optional<std::int64_t>(seconds_) : std::nullopt;
  }

  friend constexpr bool operator==(const ChangeAlert&, const ChangeAlert&) = default;

 private:
  constexpr ChangeAlert(Kind kind, std::int64_t seconds) : kind_(kind), seconds_(seconds) {}

  Kind kind_ = Kind::off;
  std::int64_t seconds_ = 0;  // always 0 unless onSettle, so that equality covers the case alone
};

// What change watching observed; carried by pin events, never stored.
class PinActivity {
 public:
  enum class Kind { changed, settled };

  static constexpr PinActivity changed() { return PinActivity(Kind::changed, 0); }
  static constexpr PinActivity settled(std::int64_t seconds) { return PinActivity(Kind::settled, seconds); }

  constexpr Kind kind() const { return kind_; }
  constexpr std::optional<std::int64_t> settledSeconds() const {
    return kind_ == Kind::settled ? std::optional<std::int64_t>(seconds_) : std::nullopt;
  }

  friend constexpr bool operator==(const PinActivity&, const PinActivity&) = default;

 private:
  constexpr PinActivity(Kind kind, std::int64_t seconds) : kind_(kind), seconds_(seconds) {}

  Kind kind_;
  std::int64_t seconds_;
};

// A remembered piece of recognised text that a text-anchored target follows: the text and where
// it stood, in points relative to the source window's top-left corner.
struct TextAnchor {
  std::string text;
  Rect rect;

  friend bool operator==(const TextAnchor& left, const TextAnchor& right);
};

// One line of text found by text recognition, in the same coordinates as TextAnchor.
struct RecognizedText {
  std::string text;
  Rect rect;

  friend bool operator==(const RecognizedText& left, const RecognizedText& right);
};

// Stored forms: the refresh mode as its raw text, the alert as an object with its one case key
// ({"onSettle": {"seconds": 30}}), the text anchor as {"text": ..., "rect": [[x, y], [w, h]]}.
void to_json(nlohmann::json& json, const RefreshMode& mode);
RefreshMode decodeValue(const coding::Reader& reader, std::type_identity<RefreshMode>);
void to_json(nlohmann::json& json, const ChangeAlert& alert);
ChangeAlert decodeValue(const coding::Reader& reader, std::type_identity<ChangeAlert>);
void to_json(nlohmann::json& json, const TextAnchor& anchor);
TextAnchor decodeValue(const coding::Reader& reader, std::type_identity<TextAnchor>);

namespace detail {
std::size_t hashTextAndRect(std::string_view text, const Rect& rect) noexcept;
}  // namespace detail

}  // namespace zelvora

template <>
struct std::hash<zelvora::ChangeAlert> {
  std::size_t operator()(const zelvora::ChangeAlert& alert) const noexcept {
    return std::hash<int>()(static_cast<int>(alert.kind())) * 31 +
           std::hash<std::int64_t>()(alert.settleSeconds().value_or(0));
  }
};

template <>
struct std::hash<zelvora::PinActivity> {
  std::size_t operator()(const zelvora::PinActivity& activity) const noexcept {
    return std::hash<int>()(static_cast<int>(activity.kind())) * 31 +
           std::hash<std::int64_t>()(activity.settledSeconds().value_or(0));
  }
};

template <>
struct std::hash<zelvora::TextAnchor> {
  std::size_t operator()(const zelvora::TextAnchor& anchor) const noexcept {
    return zelvora::detail::hashTextAndRect(anchor.text, anchor.rect);
  }
};

template <>
struct std::hash<zelvora::RecognizedText> {
  std::size_t operator()(const zelvora::RecognizedText& line) const noexcept {
    return zelvora::detail::hashTextAndRect(line.text, line.rect);
  }
};
