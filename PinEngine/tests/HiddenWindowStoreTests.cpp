#include "PinEngine/HiddenWindowStore.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PinEngine/StoreFiles.hpp"
#include "PinEngine/tests/StoreTestSupport.hpp"

namespace zelvora {
namespace {

using namespace zelvora::testing;
using nlohmann::json;

HiddenWindowRecord record(std::uint32_t windowID, double x = 100) {
  HiddenWindowRecord made;
  made.windowID = windowID;
  made.pid = 4242;
  made.originalOrigin = Point{x, 80.5};
  made.hiddenSlotFrame = Rect(5000, 40, 800, 600);
  made.hiddenOrigin = Point{5000, 40};
  made.recordedAt = Date{760000000.5};
  return made;
}

class HiddenWindowStoreTest : public StoreFolderTest {
 protected:
  fs::path file() const { return folder() / "hidden-windows.json"; }
  HiddenWindowStore store() const { return HiddenWindowStore(file(), log_.logger("hiding")); }
  std::vector<std::uint32_t> storedWindowIDs() const {
    std::vector<std::uint32_t> ids;
    for (const HiddenWindowRecord& stored : store().loadAll()) ids.push_back(stored.windowID);
    return ids;
  }

  CapturedLog log_;
};

TEST_F(HiddenWindowStoreTest, StoredFormUsesGeometryArraysAndLeavesOutAbsentOptionals) {
  HiddenWindowRecord full = record(7);
  full.bundleID = "com.example.editor";
  full.originalSize = Size{1024, 768};
  ASSERT_TRUE(store().upsert(record(3)));
  ASSERT_TRUE(store().upsert(full));

  const json stored = json::parse(readFile(file()));
  EXPECT_EQ(stored[0], json::parse(R"({"windowID": 3, "pid": 4242, "originalOrigin": [100.0, 80.5],
      "hiddenSlotFrame": [[5000.0, 40.0], [800.0, 600.0]], "hiddenOrigin": [5000.0, 40.0],
      "recordedAt": 760000000.5})"));
  EXPECT_EQ(stored[1]["bundleID"], "com.example.editor");
  EXPECT_EQ(stored[1]["originalSize"], json::parse("[1024.0, 768.0]"));
  EXPECT_EQ(storedJsonProblems(file()), "");
  EXPECT_EQ(store().loadAll(), (std::vector<HiddenWindowRecord>{record(3), full}));
}

TEST_F(HiddenWindowStoreTest, UpsertCreatesReplacesAndMovesTheWindowLastAndRemovingTheLastRecordRemovesTheFile) {
  EXPECT_TRUE(store().loadAll().empty());
  ASSERT_TRUE(store().upsert(record(1)));
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"hidden-windows.json"});
  ASSERT_TRUE(store().upsert(record(2)));
  ASSERT_TRUE(store().upsert(record(3)));

  ASSERT_TRUE(store().upsert(record(1, 900)));
  EXPECT_EQ(storedWindowIDs(), (std::vector<std::uint32_t>{2, 3, 1}));
  EXPECT_EQ(store().loadAll().back().originalOrigin.x, 900);

  store().remove(3);
  EXPECT_EQ(storedWindowIDs(), (std::vector<std::uint32_t>{2, 1}));
  store().remove(2);
  store().remove(1);
  EXPECT_TRUE(namesIn(folder()).empty());

  store().clear();  // nothing to clear: writes nothing
  EXPECT_TRUE(namesIn(folder()).empty());
  EXPECT_TRUE(log_.lines->empty());
}

TEST_F(HiddenWindowStoreTest, UpsertCollapsesRepeatedRecordsOfAWindowThatTheFileHeld) {
  writeFile(file(), json::array({json(record(5, 1)), json(record(6)), json(record(5, 2))}).dump());
  EXPECT_EQ(storedWindowIDs(), (std::vector<std::uint32_t>{5, 6, 5}));  // every element decodes: taken as stored

  ASSERT_TRUE(store().upsert(record(5, 3)));

  EXPECT_EQ(storedWindowIDs(), (std::vector<std::uint32_t>{6, 5}));
}

TEST_F(HiddenWindowStoreTest, DamagedListIsRepairedToItsValidRecordsWithABackup) {
  json missingPid = json(record(9));
  missingPid.erase("pid");
  const std::string damaged =
      json::array({json(record(1)), missingPid, "text", json(record(2)), json(record(1, 555))}).dump();
  writeFile(file(), damaged);

  EXPECT_EQ(store().loadAll(), (std::vector<HiddenWindowRecord>{record(1), record(2)}));

  const std::string backup = "hidden-windows.json.backup-" + detail::contentDigestPrefix(damaged);
  EXPECT_EQ(namesIn(folder()), (std::vector<std::string>{"hidden-windows.json", backup}));
  EXPECT_EQ(readFile(folder() / backup), damaged);
  EXPECT_EQ(*log_.lines, std::vector<std::string>{
                             "[com.zelvora.app:hiding] error: 源窗口原位记录损坏，已备份原文件并抢救 2 条有效记录"});
  EXPECT_EQ(storedJsonProblems(file()), "");
  // Repaired once: the next read finds a sound file.
  EXPECT_EQ(store().loadAll().size(), 2u);
  EXPECT_EQ(log_.lines->size(), 1u);
}

TEST_F(HiddenWindowStoreTest, UnusableContentIsBackedUpAndTheFileRemoved) {
  const std::string cases[] = {"{not json", R"({"windowID": 1})", "[]]", "", "[" + nestedObjects(100'000) + "]"};
  for (const std::string& content : cases) {
    SCOPED_TRACE(content.substr(0, 40));
    fs::remove_all(folder());
    log_.lines->clear();
    writeFile(file(), content);

    EXPECT_TRUE(store().loadAll().empty());

    const std::string backup = "hidden-windows.json.backup-" + detail::contentDigestPrefix(content);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{backup});
    EXPECT_EQ(readFile(folder() / backup), content);
    EXPECT_EQ(*log_.lines, std::vector<std::string>{
                               "[com.zelvora.app:hiding] error: 源窗口原位记录损坏，已备份原文件并抢救 0 条有效记录"});
  }
}

TEST_F(HiddenWindowStoreTest, AnUpdateGoesOnWithTheSalvagedRecords) {
  writeFile(file(), json::array({json(record(1)), 17}).dump());

  ASSERT_TRUE(store().upsert(record(2)));

  EXPECT_EQ(storedWindowIDs(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(HiddenWindowStoreTest, FailedRepairLeavesTheFileAndFailsTheOperation) {
  const std::string damaged = json::array({json(record(1)), "damage"}).dump();
  writeFile(file(), damaged);

  std::vector<HiddenWindowRecord> loaded;
  bool upserted = true;
  {
    FileSizeLimit full(8);  // no backup copy can be written
    loaded = store().loadAll();
    upserted = store().upsert(record(2));
  }

  EXPECT_TRUE(loaded.empty());
  EXPECT_FALSE(upserted);
  EXPECT_EQ(readFile(file()), damaged);
  EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"hidden-windows.json"});
  ASSERT_EQ(log_.lines->size(), 3u);
  EXPECT_TRUE((*log_.lines)[0].starts_with("[com.zelvora.app:hiding] error: 源窗口原位记录损坏且自愈失败："));
  EXPECT_TRUE((*log_.lines)[1].starts_with("[com.zelvora.app:hiding] error: 源窗口原位记录损坏且自愈失败："));
  EXPECT_TRUE((*log_.lines)[2].starts_with("[com.zelvora.app:hiding] error: 无法更新源窗口原位记录："));
}

TEST_F(HiddenWindowStoreTest, UnreadableFileGivesNoRecordsAndRefusesUpdates) {
  fs::create_directories(file());

  EXPECT_TRUE(store().loadAll().empty());
  EXPECT_FALSE(store().upsert(record(1)));

  EXPECT_TRUE(fs::is_directory(file()));
  ASSERT_EQ(log_.lines->size(), 1u);
  EXPECT_TRUE(log_.lines->front().starts_with("[com.zelvora.app:hiding] error: 无法更新源窗口原位记录："));
}

TEST_F(HiddenWindowStoreTest, WriteFailureAnswersFalseAndKeepsTheOldFile) {
  ASSERT_TRUE(store().upsert(record(1)));
  const std::string before = readFile(file());

  bool upserted = true;
  {
    FileSizeLimit full(before.size() + 10);
    upserted = store().upsert(record(2));
  }

  EXPECT_FALSE(upserted);
  EXPECT_EQ(readFile(file()), before);
  ASSERT_EQ(log_.lines->size(), 1u);
  EXPECT_TRUE(log_.lines->front().starts_with("[com.zelvora.app:hiding] error: 无法更新源窗口原位记录："));
}

TEST(HiddenWindowStoreLocation, DefaultIsInTheDataFolder) {
  EXPECT_EQ(HiddenWindowStore::defaultURL(EngineDataFolder{"/data/Zelvora"}),
            fs::path("/data/Zelvora/hidden-windows.json"));
}

}  // namespace
}  // namespace zelvora
