#include "PinUI/StringTable.hpp"

#include <gtest/gtest.h>

#include "PinUI/tests/TemporaryBundle.hpp"

namespace zelvora {
namespace {

TEST(StringTableTests, readsKeysAndTexts) {
  const auto table = StringTable::parse(R"({"common.ok": "好", "deck.summary": "%1$lld · %2$@", "empty": ""})");
  ASSERT_TRUE(table);
  EXPECT_EQ(*table->find("common.ok"), "好");
  EXPECT_EQ(*table->find("deck.summary"), "%1$lld · %2$@");
  EXPECT_EQ(*table->find("empty"), "");
  EXPECT_EQ(table->find("common.cancel"), nullptr);
  EXPECT_EQ(table->keys(), (std::vector<std::string>{"common.ok", "deck.summary", "empty"}));
}

TEST(StringTableTests, refusesADamagedTableWhole) {
  const std::vector<std::pair<const char*, StringTableError>> cases = {
      {"", StringTableError::malformed},
      {R"({"common.ok": "OK",})", StringTableError::malformed},
      {"\"common.ok = OK\"", StringTableError::notAnObject},
      {R"(["OK"])", StringTableError::notAnObject},
      {R"({"common.ok": "OK", "picker.level": 2})", StringTableError::nonTextValue},
      {R"({"common.ok": null})", StringTableError::nonTextValue},
      {"{\"common.ok\": \"\xff\"}", StringTableError::malformed},
  };
  for (const auto& [json, error] : cases) {
    const auto table = StringTable::parse(json);
    ASSERT_FALSE(table) << json;
    EXPECT_EQ(table.error(), error) << json;
  }
}

TEST(StringTableTests, aMissingFileOrAFolderIsUnreadable) {
  testing::TemporaryBundle bundle;
  std::filesystem::create_directories(bundle.path() / "folder.json");
  for (const auto& file : {bundle.path() / "missing.json", bundle.path() / "folder.json"}) {
    const auto table = StringTable::read(file);
    ASSERT_FALSE(table) << file;
    EXPECT_EQ(table.error(), StringTableError::unreadable) << file;
  }
  bundle.writeFile("good.json", R"({"a.b": "c"})");
  EXPECT_EQ(*StringTable::read(bundle.path() / "good.json")->find("a.b"), "c");
}

}  // namespace
}  // namespace zelvora
