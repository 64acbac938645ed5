// The web values that bridge messages carry (the extension's pick, a tab's session, DOM-mirror
// events and input). They stay raw JSON values here: typed values from the shared pin model replace
// them when its web wire encodings land, and only this header and its source change then. Each
// value checks the keys that the bridge itself relies on. Immutable values; any thread.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Base/Result.hpp"

namespace zelvora {

class RawWebValue {
 public:
  const nlohmann::json& jsonValue() const { return *value_; }
  friend bool operator==(const RawWebValue& a, const RawWebValue& b);

 protected:
  explicit RawWebValue(const nlohmann::json& value);

 private:
  std::shared_ptr<const nlohmann::json> value_;
};

// Each `fromJSON` fails with a short description of what is wrong, never with the value itself.
struct WebPickPayload : RawWebValue {
  static Result<WebPickPayload, std::string> fromJSON(const nlohmann::json& value);

 private:
  using RawWebValue::RawWebValue;
};

struct WebSessionSnapshot : RawWebValue {
  static Result<WebSessionSnapshot, std::string> fromJSON(const nlohmann::json& value);
  // The same session with both storage maps emptied and the cookies kept.
  WebSessionSnapshot withoutStorage() const;

 private:
  using RawWebValue::RawWebValue;
};

struct WebMirrorEvent : RawWebValue {
  static Result<WebMirrorEvent, std::string> fromJSON(const nlohmann::json& value);

 private:
  using RawWebValue::RawWebValue;
};

struct WebMirrorInput : RawWebValue {
  static Result<WebMirrorInput, std::string> fromJSON(const nlohmann::json& value);

 private:
  using RawWebValue::RawWebValue;
};

}  // namespace zelvora
