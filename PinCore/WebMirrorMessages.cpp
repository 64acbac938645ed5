#include "PinCore/WebMirrorMessages.hpp"
#include "PinCore/CanonicalText.hpp"

#include <array>
#include <utility>

#include "PinCore/Coding/Reader.hpp"

namespace zelvora {
namespace {

using Event = WebMirrorEvent;
using Input = WebMirrorInput;

constexpr std::array<std::pair<Event::Kind, std::string_view>, 7> kEventKinds{{
    {Event::Kind::snapshot, "snapshot"},
    {Event::Kind::patch, "patch"},
    {Event::Kind::styles, "styles"},
    {Event::Kind::scroll, "scroll"},
    {Event::Kind::popup, "popup"},
    {Event::Kind::hiddenTab, "hiddenTab"},
    {Event::Kind::detached, "detached"},  // layering: allowed (mirror event kind)
}};

constexpr std::array<std::pair<Input::Kind, std::string_view>, 8> kInputKinds{{
    {Input::Kind::click, "click"},
    {Input::Kind::dblclick, "dblclick"},
    {Input::Kind::scroll, "scroll"},
    {Input::Kind::input, "input"},
    {Input::Kind::change, "change"},
    {Input::Kind::key, "key"},
    {Input::Kind::hover, "hover"},
    {Input::Kind::leave, "leave"},
}};

template <class Kind, std::size_t N>
std::string_view rawOf(const std::array<std::pair<Kind, std::string_view>, N>& table, Kind kind) {
  for (const auto& [candidate, raw] : table) {
    if (candidate == kind) return raw;
  }
  return {};
}

template <class Kind, std::size_t N>
std::optional<Kind> kindOf(const std::array<std::pair<Kind, std::string_view>, N>& table, std::string_view raw) {
  for (const auto& [kind, candidate] : table) {
    if (candidate == raw) return kind;
  }
  return std::nullopt;
}

template <class T>
void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

}  // namespace

Event Event::extensionDisconnected(std::string mirrorID) {
  Event event;
  event.kind = Kind::detached;  // layering: allowed (mirror event kind)
  event.mirrorID = std::move(mirrorID);
  event.seq = 0;
  event.reason = std::string(extensionDisconnectedReason);
  return event;
}

std::string_view rawValue(Event::Kind kind) { return rawOf(kEventKinds, kind); }
std::optional<Event::Kind> webMirrorEventKindFromRawValue(std::string_view raw) { return kindOf(kEventKinds, raw); }
std::string_view rawValue(Input::Kind kind) { return rawOf(kInputKinds, kind); }
std::optional<Input::Kind> webMirrorInputKindFromRawValue(std::string_view raw) { return kindOf(kInputKinds, raw); }

void to_json(nlohmann::json& json, const Event::Patch& patch) {
  json = nlohmann::json{{"mid", patch.mid}, {"html", patch.html}};
}

Event::Patch decodeValue(const coding::Reader& reader, std::type_identity<Event::Patch>) {
  return Event::Patch{reader.decode<std::int64_t>("mid"), reader.decode<std::string>("html")};
}

void to_json(nlohmann::json& json, const Event::ScrollPosition& position) {
  json = nlohmann::json{{"mid", position.mid}, {"scrollTop", position.scrollTop}, {"scrollLeft", position.scrollLeft}};
  putOptional(json, "page", position.page);
}

Event::ScrollPosition decodeValue(const coding::Reader& reader, std::type_identity<Event::ScrollPosition>) {
  Event::ScrollPosition position;
  position.mid = reader.decode<std::int64_t>("mid");
  position.scrollTop = reader.decode<double>("scrollTop");
  position.scrollLeft = reader.decode<double>("scrollLeft");
  position.page = reader.decodeOptional<bool>("page");
  return position;
}

void to_json(nlohmann::json& json, const Event& event) {
  json = nlohmann::json{{"kind", rawValue(event.kind)}, {"mirrorID", event.mirrorID}, {"seq", event.seq}};
  putOptional(json, "html", event.html);
  putOptional(json, "patches", event.patches);
  putOptional(json, "scrolls", event.scrolls);
  putOptional(json, "baseURL", event.baseURL);
  putOptional(json, "sentAt", event.sentAt);
  putOptional(json, "reason", event.reason);
}

Event decodeValue(const coding::Reader& reader, std::type_identity<Event>) {
  Event event;
  const coding::Reader kind = reader["kind"];
  const std::optional<Event::Kind> known = webMirrorEventKindFromRawValue(kind.string());
  if (!known) kind.failCorrupted("Not a mirror event kind.");
  event.kind = *known;
  event.mirrorID = reader.decode<std::string>("mirrorID");
  event.seq = reader.decode<std::int64_t>("seq");
  event.html = reader.decodeOptional<std::string>("html");
  event.patches = reader.decodeOptional<std::vector<Event::Patch>>("patches");
  event.scrolls = reader.decodeOptional<std::vector<Event::ScrollPosition>>("scrolls");
  event.baseURL = reader.decodeOptional<std::string>("baseURL");
  event.sentAt = reader.decodeOptional<double>("sentAt");
  event.reason = reader.decodeOptional<std::string>("reason");
  return event;
}

void to_json(nlohmann::json& json, const Input& input) {
  json = nlohmann::json{{"kind", rawValue(input.kind)}};
  putOptional(json, "x", input.x);
  putOptional(json, "y", input.y);
  putOptional(json, "button", input.button);
  putOptional(json, "altKey", input.altKey);
  putOptional(json, "ctrlKey", input.ctrlKey);
  putOptional(json, "metaKey", input.metaKey);
  putOptional(json, "shiftKey", input.shiftKey);
  putOptional(json, "value", input.value);
  putOptional(json, "selectedValues", input.selectedValues);
  putOptional(json, "scrollTop", input.scrollTop);
  putOptional(json, "scrollLeft", input.scrollLeft);
  putOptional(json, "page", input.page);
  putOptional(json, "key", input.key);
  putOptional(json, "code", input.code);
}

Input decodeValue(const coding::Reader& reader, std::type_identity<Input>) {
  Input input;
  const coding::Reader kind = reader["kind"];
  const std::optional<Input::Kind> known = webMirrorInputKindFromRawValue(kind.string());
  if (!known) kind.failCorrupted("Not a mirror input kind.");
  input.kind = *known;
  input.x = reader.decodeOptional<double>("x");
  input.y = reader.decodeOptional<double>("y");
  input.button = reader.decodeOptional<std::int64_t>("button");
  input.altKey = reader.decodeOptional<bool>("altKey");
  input.ctrlKey = reader.decodeOptional<bool>("ctrlKey");
  input.metaKey = reader.decodeOptional<bool>("metaKey");
  input.shiftKey = reader.decodeOptional<bool>("shiftKey");
  input.value = reader.decodeOptional<std::string>("value");
  input.selectedValues = reader.decodeOptional<std::vector<std::string>>("selectedValues");
  input.scrollTop = reader.decodeOptional<double>("scrollTop");
  input.scrollLeft = reader.decodeOptional<double>("scrollLeft");
  input.page = reader.decodeOptional<bool>("page");
  input.key = reader.decodeOptional<std::string>("key");
  input.code = reader.decodeOptional<std::string>("code");
  return input;
}

bool operator==(const WebMirrorEvent::Patch& left, const WebMirrorEvent::Patch& right) {
  return left.mid == right.mid && canonicallyEqual(left.html, right.html);
}

bool operator==(const WebMirrorEvent& left, const WebMirrorEvent& right) {
  return left.kind == right.kind && canonicallyEqual(left.mirrorID, right.mirrorID) && left.seq == right.seq &&
         canonicallyEqualOptionals(left.html, right.html) && left.patches == right.patches &&
         left.scrolls == right.scrolls && canonicallyEqualOptionals(left.baseURL, right.baseURL) &&
         left.sentAt == right.sentAt && canonicallyEqualOptionals(left.reason, right.reason);
}

bool operator==(const WebMirrorInput& left, const WebMirrorInput& right) {
  return left.kind == right.kind && left.x == right.x && left.y == right.y && left.button == right.button &&
         left.altKey == right.altKey && left.ctrlKey == right.ctrlKey && left.metaKey == right.metaKey &&
         left.shiftKey == right.shiftKey && canonicallyEqualOptionals(left.value, right.value) &&
         canonicallyEqualOptionalLists(left.selectedValues, right.selectedValues) &&
         left.scrollTop == right.scrollTop && left.scrollLeft == right.scrollLeft && left.page == right.page &&
         canonicallyEqualOptionals(left.key, right.key) && canonicallyEqualOptionals(left.code, right.code);
}

}  // namespace zelvora
