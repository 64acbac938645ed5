// PinSpecMigration: brings one stored pin, still as generic JSON, to the current document form
// before it is decoded. Stateless and pure; any thread.
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace zelvora::PinSpecMigration {

// The object to decode as a current pin document, or nothing when the entry names a document
// version this program does not know (the caller keeps such an entry aside unchanged).
// A value that is not a JSON object is never a pin and gives nothing as well.
std::optional<nlohmann::json> migrate(const nlohmann::json& stored);

// Rewrites a first-generation pin (capture source and target at the top level, web pages under
// "webPin") into the current form. Copies values without checking them: anything wrong surfaces
// when the result is decoded.
nlohmann::json v1ToV2(const nlohmann::json& old);

}  // namespace zelvora::PinSpecMigration
