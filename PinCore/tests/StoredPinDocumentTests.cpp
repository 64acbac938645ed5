// Stored pin documents of both generations, read and written again as the pin archive does it:
// migrate the generic object, decode it, encode it and write it pretty-printed with sorted keys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PinCore/Coding/Document.hpp"
#include "PinCore/PinSpec.hpp"
#include "PinCore/PinSpecMigration.hpp"

namespace zelvora {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream file(std::string(PINCORE_FIXTURES_DIR) + "/" + name);
  EXPECT_TRUE(file) << name;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string rewritten(const std::string& storedText) {
  const nlohmann::json stored = parseDocument(storedText).value();
  const std::optional<nlohmann::json> migrated = PinSpecMigration::migrate(stored);
  if (!migrated) return "(rejected)";
  const auto pin = decode<PinSpec>(*migrated);
  if (!pin) return "(undecodable: " + pin.error().codingPath.text() + ": " + pin.error().description + ")";
  const auto document = encode(*pin).and_then([](const nlohmann::json& json) { return storedDocumentText(json); });
  if (!document) return "(unwritable: " + document.error().description + ")";
  return *document + "\n";
}

TEST(StoredPinDocumentTests, documentsReadAndWriteToTheirExpectedText) {
  for (const char* name : {"v2-capture-full", "v2-capture-minimal", "v2-web-full", "v2-web-minimal", "v1-capture",
                           "v1-web"}) {
    const std::string expected = fixture(std::string(name) + ".expected.json");
    EXPECT_EQ(rewritten(fixture(std::string(name) + ".json")), expected) << name;
    // What was written reads back to the same text: nothing drifts on the next save.
    EXPECT_EQ(rewritten(expected), expected) << name;
  }
}

}  // namespace
}  // namespace zelvora
