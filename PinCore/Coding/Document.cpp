#include "PinCore/Coding/Document.hpp"

#include <cmath>

namespace zelvora {
namespace {

// The quick pass: every number finite, nothing allocated. Only a document that fails it is walked
// again with the coding path that its error names.
bool allNumbersFinite(const nlohmann::json& json) {
  switch (json.type()) {
    case nlohmann::json::value_t::number_float:
      return std::isfinite(json.get<double>());
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array:
      for (const auto& member : json) {
        if (!allNumbersFinite(member)) return false;
      }
      return true;
    default:
      return true;
  }
}

Result<void, EncodingError> checkEncodableAt(const nlohmann::json& json, const CodingPath& path) {
  switch (json.type()) {
    case nlohmann::json::value_t::number_float: {
      const double value = json.get<double>();
      if (!std::isfinite(value)) {
        return unexpected(EncodingError{EncodingErrorKind::invalidValue, path,
                                        "Unable to encode " + std::string(std::isnan(value) ? "a NaN" : "an infinite") +
                                            " number in JSON."});
      }
      return {};
    }
    case nlohmann::json::value_t::object:
      for (const auto& [key, member] : json.items()) {
        if (auto checked = checkEncodableAt(member, path.appending(key)); !checked) return checked;
      }
      return {};
    case nlohmann::json::value_t::array:
      for (std::size_t index = 0; index < json.size(); ++index) {
        if (auto checked = checkEncodableAt(json[index], path.appending(index)); !checked) return checked;
      }
      return {};
    default:
      return {};
  }
}

Result<std::string, EncodingError> dumped(const nlohmann::json& json, int indent) {
  if (auto checked = checkEncodable(json); !checked) return unexpected(checked.error());
  // Texts that are not valid UTF-8 are written with replacement characters rather than failing,
  // so that one damaged label cannot keep every other value from being saved.
  return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Result<void, EncodingError> checkEncodable(const nlohmann::json& json) {
  if (allNumbersFinite(json)) return {};
  return checkEncodableAt(json, CodingPath{});
}

Result<std::string, EncodingError> storedDocumentText(const nlohmann::json& json) {
  // Objects keep their keys sorted, so dumping writes them in sorted order.
  return dumped(json, 2);
}

Result<std::string, EncodingError> compactText(const nlohmann::json& json) { return dumped(json, -1); }

Result<nlohmann::json, DecodingError> parseDocument(std::string_view text) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    return unexpected(DecodingError{DecodingErrorKind::dataCorrupted, {}, "The given data was not valid JSON."});
  }
  return json;
}

}  // namespace zelvora
