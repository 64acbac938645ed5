// The deck model: a named or anonymous group of pins that floats, docks at a screen edge or is
// hidden as a whole, with its identifier, docking edge and docked position. Stored in the deck
// archive. Plain values, any thread.
#pragma once

#include "PinCore/Coding/CodingFwd.hpp"
#include "PinCore/Date.hpp"
#include "PinCore/Hotkey.hpp"
#include "Platform/Base/Uuid.hpp"

#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zelvora {

// The identity of a deck; stored as {"rawValue": "<UUID>"}.
class PinDeckID {
 public:
  explicit PinDeckID(const Uuid& rawValue) : rawValue_(rawValue) {}

  const Uuid& rawValue() const { return rawValue_; }
  std::string description() const { return rawValue_.text(); }

  friend auto operator<=>(const PinDeckID&, const PinDeckID&) = default;

 private:
  Uuid rawValue_;
};

enum class DockEdge { left, right };

inline constexpr std::array<DockEdge, 2> kAllDockEdges{DockEdge::left, DockEdge::right};
std::string_view rawValue(DockEdge edge);
std::optional<DockEdge> dockEdgeFromRawValue(std::string_view raw);

// Where along a screen edge a docked deck sits.
class DockPlacement {
 public:
  static constexpr double kDefaultRatio = 0.4;

  // Keeps the ratio within 0...1 (a ratio that is no number gives the default).
  DockPlacement(DockEdge edge, double yRatio) : edge(edge), yRatio_(clampRatio(yRatio)) {}
  // Keeps the ratio as given, as a stored placement is read back: only a ratio that is no finite
  // number is replaced by the default, so that it can never reach the archive and fail its write.
  static DockPlacement unclamped(DockEdge edge, double yRatio);

  // A non-finite ratio gives 0.4; otherwise the ratio limited to 0...1.
  static double clampRatio(double ratio);

  DockEdge edge;

  // From the top of the edge's screen column down to the top of the deck, as a fraction of the
  // column's height; 0 is the top.
  double yRatio() const { return yRatio_; }
  // Not clamped; a ratio that is no finite number is replaced by the default.
  void setYRatio(double ratio);

  friend bool operator==(const DockPlacement&, const DockPlacement&) = default;

 private:
  double yRatio_;
};

class DeckMode {
 public:
  struct Pinned {  // the pins float where the user put them
    friend bool operator==(const Pinned&, const Pinned&) = default;
  };
  struct Docked {
    DockPlacement placement;
    friend bool operator==(const Docked&, const Docked&) = default;
  };
  struct Hidden {
    friend bool operator==(const Hidden&, const Hidden&) = default;
  };

  static DeckMode pinned() { return DeckMode(Pinned{}); }
  static DeckMode docked(DockPlacement placement) { return DeckMode(Docked{placement}); }
  static DeckMode hidden() { return DeckMode(Hidden{}); }

  bool isDocked() const { return std::holds_alternative<Docked>(value_); }
  std::optional<DockPlacement> dockPlacement() const;
  const std::variant<Pinned, Docked, Hidden>& value() const { return value_; }

  friend bool operator==(const DeckMode&, const DeckMode&) = default;

 private:
  explicit DeckMode(std::variant<Pinned, Docked, Hidden> value) : value_(std::move(value)) {}
  std::variant<Pinned, Docked, Hidden> value_;
};

struct PinDeck {
  PinDeckID id;
  std::optional<std::string> name;  // absent for an anonymous deck; an empty name is a name
  DeckMode mode;
  // The most recent mode other than pinned, so that the deck can return to it.
  std::optional<DeckMode> lastCollapsedMode;
  std::optional<Hotkey> hotkey;  // toggles the deck
  Date createdAt;

  bool isAnonymous() const { return !name.has_value(); }

  // Names compare by canonical equivalence.
  friend bool operator==(const PinDeck& left, const PinDeck& right);
};

void to_json(nlohmann::json& json, const PinDeckID& id);
void to_json(nlohmann::json& json, DockEdge edge);
void to_json(nlohmann::json& json, const DockPlacement& placement);
void to_json(nlohmann::json& json, const DeckMode& mode);
void to_json(nlohmann::json& json, const PinDeck& deck);
PinDeckID decodeValue(const coding::Reader& reader, std::type_identity<PinDeckID>);
DockEdge decodeValue(const coding::Reader& reader, std::type_identity<DockEdge>);
DockPlacement decodeValue(const coding::Reader& reader, std::type_identity<DockPlacement>);
DeckMode decodeValue(const coding::Reader& reader, std::type_identity<DeckMode>);
PinDeck decodeValue(const coding::Reader& reader, std::type_identity<PinDeck>);

}  // namespace zelvora

template <>
struct std::hash<zelvora::PinDeckID> {
  std::size_t operator()(const zelvora::PinDeckID& id) const noexcept { return std::hash<zelvora::Uuid>{}(id.rawValue()); }
};
