#include "PinCore/PinDeck.hpp"
#include "PinCore/CanonicalText.hpp"

#include "PinCore/Coding/Reader.hpp"

#include <cmath>

namespace zelvora {
namespace {

constexpr std::array<std::string_view, 3> kDeckModeCases{"pinned", "docked", "hidden"};

}  // namespace

std::string_view rawValue(DockEdge edge) { return edge == DockEdge::left ? "left" : "right"; }

std::optional<DockEdge> dockEdgeFromRawValue(std::string_view raw) {
  for (const DockEdge edge : kAllDockEdges) {
    if (rawValue(edge) == raw) return edge;
  }
  return std::nullopt;
}

double DockPlacement::clampRatio(double ratio) {
  if (!std::isfinite(ratio)) return kDefaultRatio;
  if (ratio <= 0) return 0;
  if (ratio > 1) return 1;
  return ratio;
}

DockPlacement DockPlacement::unclamped(DockEdge edge, double yRatio) {
  DockPlacement placement(edge, kDefaultRatio);
  placement.setYRatio(yRatio);
  return placement;
}

void DockPlacement::setYRatio(double ratio) { yRatio_ = std::isfinite(ratio) ? ratio : kDefaultRatio; }

std::optional<DockPlacement> DeckMode::dockPlacement() const {
  if (const auto* docked = std::get_if<Docked>(&value_)) return docked->placement;
  return std::nullopt;
}

void to_json(nlohmann::json& json, const PinDeckID& id) { json = {{"rawValue", id.description()}}; }

void to_json(nlohmann::json& json, DockEdge edge) { json = rawValue(edge); }

void to_json(nlohmann::json& json, const DockPlacement& placement) {
  json = {{"edge", placement.edge}, {"yRatio", placement.yRatio()}};
}

void to_json(nlohmann::json& json, const DeckMode& mode) {
  const std::size_t index = mode.value().index();
  nlohmann::json payload = nlohmann::json::object();
  if (const auto placement = mode.dockPlacement()) payload["_0"] = *placement;
  json = {{kDeckModeCases[index], std::move(payload)}};
}

void to_json(nlohmann::json& json, const PinDeck& deck) {
  json = {{"id", deck.id}, {"mode", deck.mode}, {"createdAt", deck.createdAt}};
  if (deck.name) json["name"] = *deck.name;
  if (deck.lastCollapsedMode) json["lastCollapsedMode"] = *deck.lastCollapsedMode;
  if (deck.hotkey) json["hotkey"] = *deck.hotkey;
}

PinDeckID decodeValue(const coding::Reader& reader, std::type_identity<PinDeckID>) {
  return PinDeckID(reader["rawValue"].uuid());
}

DockEdge decodeValue(const coding::Reader& reader, std::type_identity<DockEdge>) {
  const std::string raw = reader.string();
  const std::optional<DockEdge> edge = dockEdgeFromRawValue(raw);
  if (!edge) reader.failCorrupted("Cannot read a dock edge from \"" + raw + "\".");
  return *edge;
}

DockPlacement decodeValue(const coding::Reader& reader, std::type_identity<DockPlacement>) {
  // A stored ratio is kept as it was written; only the initialiser clamps.
  return DockPlacement::unclamped(reader.decode<DockEdge>("edge"), reader.decode<double>("yRatio"));
}

DeckMode decodeValue(const coding::Reader& reader, std::type_identity<DeckMode>) {
  const coding::SingleCase found = reader.singleCase(kDeckModeCases);
  switch (found.index) {
    case 0: return DeckMode::pinned();
    case 1: return DeckMode::docked(found.payload.decode<DockPlacement>("_0"));
    default: return DeckMode::hidden();
  }
}

PinDeck decodeValue(const coding::Reader& reader, std::type_identity<PinDeck>) {
  // Read in declared order, so the first offending key is the one reported.
  PinDeckID id = reader.decode<PinDeckID>("id");
  std::optional<std::string> name = reader.decodeOptional<std::string>("name");
  DeckMode mode = reader.decode<DeckMode>("mode");
  std::optional<DeckMode> lastCollapsedMode = reader.decodeOptional<DeckMode>("lastCollapsedMode");
  std::optional<Hotkey> hotkey = reader.decodeOptional<Hotkey>("hotkey");
  const Date createdAt = reader.decode<Date>("createdAt");
  return PinDeck{id, std::move(name), std::move(mode), std::move(lastCollapsedMode), hotkey, createdAt};
}

bool operator==(const PinDeck& left, const PinDeck& right) {
  return left.id == right.id && canonicallyEqualOptionals(left.name, right.name) && left.mode == right.mode &&
         left.lastCollapsedMode == right.lastCollapsedMode && left.hotkey == right.hotkey &&
         left.createdAt == right.createdAt;
}

}  // namespace zelvora
