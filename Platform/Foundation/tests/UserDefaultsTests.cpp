#include "Platform/Foundation/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "Platform/Foundation/DefaultsFile.hpp"

namespace zelvora::foundation {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class UserDefaultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("UserDefaultsTest-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    file_ = root_ / "Zelvora" / "com.zelvora.app.json";
  }
  void TearDown() override { fs::remove_all(root_); }

  void writeRaw(const std::string& bytes) {
    fs::create_directories(file_.parent_path());
    ASSERT_TRUE(writeFileAtomically(file_, bytes));
  }

  fs::path root_;
  fs::path file_;
};

TEST(UserDefaultsTest, AWriteThroughOneCopyReadsThroughAnother) {
  const UserDefaults first = UserDefaults::inMemory();
  const UserDefaults second = first;
  ASSERT_TRUE(first.set("Key", std::int64_t{7}));
  EXPECT_EQ(second.integer("Key"), 7);
  ASSERT_TRUE(second.remove("Key"));
  EXPECT_FALSE(first.object("Key").has_value());
  EXPECT_FALSE(UserDefaults::inMemory().object("Key").has_value()) << "a new in-memory domain is its own";
}

TEST(UserDefaultsTest, TruthValueReadingConvertsNumbersAndTexts) {
  const std::vector<std::pair<DefaultsValue, bool>> cases = {
      {true, true},           {false, false},          {std::int64_t{1}, true},  {std::int64_t{0}, false},
      {std::int64_t{-3}, true}, {0.5, true},           {0.0, false},             {std::string("true"), true},
      {std::string("YES"), true}, {std::string("Yes"), true}, {std::string("1"), true}, {std::string(" 12 "), true},
      {std::string("0"), false}, {std::string("no"), false}, {std::string("truex"), false}, {std::string(""), false},
      {Texts{"true"}, false},  {DefaultsData{1}, false},
  };
  const UserDefaults defaults = UserDefaults::inMemory();
  for (const auto& [value, expected] : cases) {
    ASSERT_TRUE(defaults.set("Flag", value));
    EXPECT_EQ(defaults.boolean("Flag"), expected) << "case index " << value.index();
  }
  EXPECT_FALSE(defaults.boolean("Absent"));
}

TEST(UserDefaultsTest, IntegerReadingConvertsNumbersTruthValuesAndWholeTexts) {
  const std::vector<std::pair<DefaultsValue, std::int64_t>> cases = {
      {std::int64_t{42}, 42}, {-4.9, -4},  {7.99, 7}, {true, 1}, {false, 0}, {std::string("15"), 15},
      {std::string("-2"), -2}, {std::string("3.5"), 0}, {std::string("x"), 0}, {Texts{"1"}, 0}, {1e300, INT64_MAX},
  };
  const UserDefaults defaults = UserDefaults::inMemory();
  for (const auto& [value, expected] : cases) {
    ASSERT_TRUE(defaults.set("Count", value));
    EXPECT_EQ(defaults.integer("Count"), expected) << "case index " << value.index();
  }
  EXPECT_EQ(defaults.integer("Absent"), 0);
}

TEST(UserDefaultsTest, ObjectReadingKeepsTheType) {
  const UserDefaults defaults = UserDefaults::inMemory();
  ASSERT_TRUE(defaults.set("Opacity", 0.85));
  ASSERT_TRUE(defaults.set("Minutes", std::int64_t{10}));
  EXPECT_EQ(defaults.object("Opacity"), DefaultsValue(0.85));
  EXPECT_EQ(defaults.object("Minutes"), DefaultsValue(std::int64_t{10}));
  EXPECT_EQ(defaults.stringList("Opacity"), std::nullopt);
}

TEST(UserDefaultsTest, WritesFromManyThreadsAreAllSeen) {
  const UserDefaults defaults = UserDefaults::inMemory();
  std::vector<std::thread> writers;
  for (int i = 0; i < 8; ++i) {
    writers.emplace_back([defaults, i] {
      for (int n = 0; n < 100; ++n) static_cast<void>(defaults.set("Key" + std::to_string(i), std::int64_t{n}));
    });
  }
  for (auto& writer : writers) writer.join();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(defaults.integer("Key" + std::to_string(i)), 99);
}

TEST_F(UserDefaultsFileTest, EveryTypeKeepsItsTypeAcrossARestart) {
  const std::map<std::string, DefaultsValue> stored = {
      {"Flag", true},
      {"Opacity", 0.85},
      {"Whole", 1.0},
      {"Minutes", std::int64_t{10}},
      {"Name", std::string("Zelvora")},
      {"Blob", DefaultsData{0x00, 0xFF, 0x10, 0x7B, 0x22}},
      {"OneByte", DefaultsData{0x41}},
      {"Empty", DefaultsData{}},
      {"AppleLanguages", Texts{"fr", "de"}},
  };
  {
    const UserDefaults defaults = UserDefaults::persistent(file_);
    for (const auto& [key, value] : stored) ASSERT_TRUE(defaults.set(key, value));
  }
  const UserDefaults reopened = UserDefaults::persistent(file_);
  for (const auto& [key, value] : stored) EXPECT_EQ(reopened.object(key), value) << key;
}

TEST_F(UserDefaultsFileTest, ADamagedFileIsSetAsideAndReadsAsAbsent) {
  for (const std::string& damaged : std::vector<std::string>{"{\"Flag\": true", "[1, 2]", std::string(200, '[')}) {
    writeRaw(damaged);
    const UserDefaults defaults = UserDefaults::persistent(file_);
    EXPECT_FALSE(defaults.object("Flag").has_value());
    ASSERT_TRUE(defaults.set("Flag", false));
    EXPECT_EQ(UserDefaults::persistent(file_).object("Flag"), DefaultsValue(false));
    fs::remove(file_);
  }
  // Each damaged file is kept, none replaces an earlier one.
  EXPECT_EQ(*readWholeFile(root_ / "Zelvora" / "com.zelvora.app.json.damaged"), "{\"Flag\": true");
  EXPECT_EQ(*readWholeFile(root_ / "Zelvora" / "com.zelvora.app.json.damaged-1"), "[1, 2]");
  EXPECT_TRUE(fs::exists(root_ / "Zelvora" / "com.zelvora.app.json.damaged-2"));
}

TEST_F(UserDefaultsFileTest, EntriesOfOtherFormsAreKeptAndReadAsAbsent) {
  writeRaw(R"({"Nested": {"a": 1}, "Mixed": [1, "x"], "Flag": true, "BadData": {"data": "%%%"}})");
  const UserDefaults defaults = UserDefaults::persistent(file_);
  EXPECT_FALSE(defaults.object("Nested").has_value());
  EXPECT_FALSE(defaults.object("BadData").has_value());
  EXPECT_TRUE(defaults.boolean("Flag"));
  ASSERT_TRUE(defaults.set("Other", std::int64_t{1}));
  const std::string written = *readWholeFile(file_);
  EXPECT_NE(written.find("\"Nested\""), std::string::npos) << written;
  EXPECT_NE(written.find("\"Mixed\""), std::string::npos) << written;
  ASSERT_TRUE(defaults.set("Nested", std::int64_t{2}));
  EXPECT_EQ(UserDefaults::persistent(file_).integer("Nested"), 2);
}

TEST_F(UserDefaultsFileTest, AFailedWriteIsReportedAndTheValueStaysInMemory) {
  fs::create_directories(root_);
  writeRaw("{}");
  const UserDefaults defaults = UserDefaults::persistent(root_ / "blocker" / "x.json");
  std::ofstream(root_ / "blocker") << "a file where the folder should be";
  const auto written = defaults.set("Flag", true);
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().kind, DefaultsErrorKind::writeFailed);
  EXPECT_TRUE(defaults.boolean("Flag"));

  // Opened with the file in place of the folder, there is no preferences file to keep: an empty
  // domain whose writes fail the same way.
  const UserDefaults reopened = UserDefaults::persistent(root_ / "blocker" / "x.json");
  const auto rewritten = reopened.set("Flag", true);
  ASSERT_FALSE(rewritten.has_value());
  EXPECT_EQ(rewritten.error().kind, DefaultsErrorKind::writeFailed);
}

TEST_F(UserDefaultsFileTest, AValueWithoutAStoredFormIsRefusedAndLaterWritesStillReachTheFile) {
  const std::vector<std::pair<std::string, DefaultsValue>> unstorable = {
      {"Name", std::string("bad \xff text")},
      {"Languages", Texts{"fr", "\xc3"}},
      {"Bad \xfe key", true},
      {"Ratio", std::numeric_limits<double>::quiet_NaN()},
      {"Ratio", std::numeric_limits<double>::infinity()},
  };
  for (const UserDefaults& defaults : {UserDefaults::inMemory(), UserDefaults::persistent(file_)}) {
    ASSERT_TRUE(defaults.set("Name", std::string("kept")));
    for (const auto& [key, value] : unstorable) {
      SCOPED_TRACE(key);
      const auto written = defaults.set(key, value);
      ASSERT_FALSE(written.has_value());
      EXPECT_EQ(written.error().kind, DefaultsErrorKind::unstorableValue);
    }
    EXPECT_EQ(defaults.object("Name"), DefaultsValue(std::string("kept")));
    EXPECT_FALSE(defaults.object("Languages").has_value());
    EXPECT_FALSE(defaults.object("Ratio").has_value());
    EXPECT_TRUE(defaults.set("Flag", true));
  }
  const UserDefaults reopened = UserDefaults::persistent(file_);
  EXPECT_TRUE(reopened.boolean("Flag"));
  EXPECT_EQ(reopened.object("Name"), DefaultsValue(std::string("kept")));
}

// Runs `body` on a thread that cannot override file permissions, as a user other than root sees
// files: capabilities are per thread, so the rest of the test keeps its own.
void withoutPermissionOverride(const std::function<void()>& body) {
  std::thread thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, capabilities) == 0) {
      capabilities[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      ASSERT_EQ(::syscall(SYS_capset, &header, capabilities), 0);
    }
    body();
  });
  thread.join();
}

// A file that exists but cannot be read (mode 000, or something that is no regular file) keeps
// every preference in it: it is never replaced, and the domain says why once.
TEST_F(UserDefaultsFileTest, AnUnreadableFileIsNeverReplaced) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> makeUnreadable;
  } cases[] = {
      {"mode 000", [](const fs::path& file) { fs::permissions(file, fs::perms::none); }},
      {"FIFO", [](const fs::path& file) {
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    writeRaw(R"({"Flag": true, "Minutes": 30})");
    c.makeUnreadable(file_);
    const fs::file_status before = fs::symlink_status(file_);

    std::vector<std::string> lines;
    const SystemLog log(true, [&](std::string_view line) { lines.emplace_back(line); });
    std::optional<UserDefaults> defaults;
    withoutPermissionOverride([&] { defaults = UserDefaults::persistent(file_, log.logger("defaults")); });

    EXPECT_FALSE(defaults->object("Flag").has_value());
    const auto written = defaults->set("Other", std::int64_t{1});
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, DefaultsErrorKind::fileUnreadable);
    EXPECT_FALSE(defaults->remove("Flag").has_value());
    EXPECT_FALSE(defaults->object("Other").has_value());

    const fs::file_status after = fs::symlink_status(file_);
    EXPECT_EQ(after.type(), before.type());
    EXPECT_EQ(after.permissions(), before.permissions());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file_.string()), std::string::npos) << lines[0];
    if (after.type() == fs::file_type::regular) {
      // Readable again, it still holds what it held.
      fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(UserDefaults::persistent(file_).integer("Minutes"), 30);
    }
  }
}

TEST(ApplicationDefaultsFileTest, FollowsTheConfigurationFolder) {
  auto environment = [](std::map<std::string, std::string> values) {
    return [values](std::string_view name) -> std::optional<std::string> {
      auto found = values.find(std::string(name));
      if (found == values.end()) return std::nullopt;
      return found->second;
    };
  };
  EXPECT_EQ(applicationDefaultsFile(environment({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}})),
            fs::path("/cfg/Zelvora/com.zelvora.app.json"));
  EXPECT_EQ(applicationDefaultsFile(environment({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}})),
            fs::path("/home/u/.config/Zelvora/com.zelvora.app.json"));
  EXPECT_EQ(applicationDefaultsFile(environment({{"HOME", "/home/u"}})),
            fs::path("/home/u/.config/Zelvora/com.zelvora.app.json"));
}

}  // namespace
}  // namespace zelvora::foundation
