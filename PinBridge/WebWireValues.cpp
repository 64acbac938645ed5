#include "PinBridge/WebWireValues.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zelvora {
namespace {

using nlohmann::json;

bool isOneOf(const json& value, std::span<const std::string_view> names) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  for (auto name : names) {
    if (text == name) return true;
  }
  return false;
}

bool isStringMap(const json& value) {
  if (!value.is_object()) return false;
  for (const auto& item : value.items()) {
    if (!item.value().is_string()) return false;
  }
  return true;
}

// Non-finite numbers cannot be written as JSON. Values read from JSON never hold one; values built
// in code might.
bool allNumbersFinite(const json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_structured()) {
    for (const auto& item : value) {
      if (!allNumbersFinite(item)) return false;
    }
  }
  return true;
}

}  // namespace

RawWebValue::RawWebValue(const json& value) : value_(std::make_shared<const json>(value)) {}

bool operator==(const RawWebValue& a, const RawWebValue& b) { return a.value_ == b.value_ || *a.value_ == *b.value_; }

Result<WebPickPayload, std::string> WebPickPayload::fromJSON(const json& value) {
  if (!value.is_object()) return make_unexpected(std::string("pick payload is not an object"));
  return WebPickPayload(value);
}

Result<WebSessionSnapshot, std::string> WebSessionSnapshot::fromJSON(const json& value) {
  if (!value.is_object()) return make_unexpected(std::string("session is not an object"));
  auto cookies = value.find("cookies");
  if (cookies == value.end() || !cookies->is_array()) return make_unexpected(std::string("session has no cookie list"));
  for (const char* key : {"localStorage", "sessionStorage"}) {
    auto storage = value.find(key);
    if (storage == value.end() || !isStringMap(*storage)) {
      return make_unexpected(std::string("session has no ") + key + " map");
    }
  }
  return WebSessionSnapshot(value);
}

WebSessionSnapshot WebSessionSnapshot::withoutStorage() const {
  json copy = jsonValue();
  copy["localStorage"] = json::object();
  copy["sessionStorage"] = json::object();
  return WebSessionSnapshot(copy);
}

Result<WebMirrorEvent, std::string> WebMirrorEvent::fromJSON(const json& value) {
  if (!value.is_object()) return make_unexpected(std::string("mirror event is not an object"));
  auto kind = value.find("kind");
  static constexpr std::string_view kinds[] = {
      "snapshot", "patch", "styles", "scroll", "popup", "hiddenTab", "detached"};
  if (kind == value.end() || !isOneOf(*kind, kinds)) {
    return make_unexpected(std::string("mirror event has no known kind"));
  }
  auto mirrorID = value.find("mirrorID");
  if (mirrorID == value.end() || !mirrorID->is_string()) return make_unexpected(std::string("mirror event has no mirrorID"));
  auto seq = value.find("seq");
  if (seq == value.end() || !seq->is_number_integer()) return make_unexpected(std::string("mirror event has no seq"));
  return WebMirrorEvent(value);
}

Result<WebMirrorInput, std::string> WebMirrorInput::fromJSON(const json& value) {
  static constexpr std::string_view inputKinds[] = {"click", "dblclick", "scroll", "input", "change", "key", "hover", "leave"};
  if (!value.is_object()) return make_unexpected(std::string("mirror input is not an object"));
  auto kind = value.find("kind");
  if (kind == value.end() ||
      !isOneOf(*kind, inputKinds)) {
    return make_unexpected(std::string("mirror input has no known kind"));
  }
  if (!allNumbersFinite(value)) return make_unexpected(std::string("mirror input holds a number that is not finite"));
  return WebMirrorInput(value);
}

}  // namespace zelvora
