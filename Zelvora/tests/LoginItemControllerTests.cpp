// The login item over a temporary configuration folder: the autostart entry it writes, reads,
// replaces and removes, the build folder where it is unavailable, and the failures it reports.
#include "Zelvora/LoginItemController.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PinUI/L10nAccessors.hpp"
#include "Zelvora/tests/LogTestSupport.hpp"

namespace zelvora {
namespace {

namespace fs = std::filesystem;
using Kind = LoginItemStatus::Kind;

L10n english() {
  return L10n(std::nullopt, [] { return LanguageInputs{std::nullopt, std::vector<std::string>{"en"}, {}}; }, nullptr);
}

// What desktop-file-validate says of the entry at `path`: none when it accepts it.
std::optional<std::string> validatorComplaint(const fs::path& path) {
  const std::string command = "desktop-file-validate '" + path.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "desktop-file-validate could not start";
  std::string output;
  char buffer[512];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, read);
  const int status = ::pclose(pipe);
  if (status == 0 && output.find("error") == std::string::npos) return std::nullopt;
  return output.empty() ? "exit status " + std::to_string(status) : output;
}

bool hasValidator() { return std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0; }

// An installed program under `<folder>/prefix` and a configuration folder beside it.
struct Installed {
  testing::TemporaryFolder folder;
  fs::path executable = folder.path() / "prefix" / "bin" / "zelvora";
  fs::path configHome = folder.path() / "config";

  Installed() {
    fs::create_directories(folder.path() / "prefix" / "share" / "applications");
    testing::writeFile(folder.path() / "prefix" / "share" / "applications" / "zelvora.desktop", "[Desktop Entry]\n");
  }
  LoginItemController::Place place() const { return {executable, configHome}; }
};

TEST(LoginItemController, TheEntryDecidesTheStatusAndEachChangeWritesOrRemovesIt) {
  const L10n l10n = english();
  const L10n::LoginItem texts(l10n);
  enum class Before { none, ours, oursHidden, another, folderInTheWay };
  struct Case {
    const char* name;
    Before before;
    Kind status;
    bool enable;
    // After the change: the entry names us (true), names another program, or is absent.
    std::optional<bool> entryIsOurs;
    bool fails;
  };
  const Case cases[] = {
      {"none, enabled", Before::none, Kind::notRegistered, true, true, false},
      {"none, disabled", Before::none, Kind::notRegistered, false, std::nullopt, false},
      {"ours, enabled again", Before::ours, Kind::enabled, true, true, false},
      {"ours, disabled", Before::ours, Kind::enabled, false, std::nullopt, false},
      {"hidden, enabled", Before::oursHidden, Kind::notRegistered, true, true, false},
      {"another program's, enabled", Before::another, Kind::notRegistered, true, true, false},
      {"another program's, disabled", Before::another, Kind::notRegistered, false, false, false},
      {"unreadable, enabled", Before::folderInTheWay, Kind::unavailable, true, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installed world;
    LoginItemController controller(world.place(), l10n);
    fs::create_directories(controller.autostartFolder());
    const auto entry = controller.entryPath();
    const std::string ours = LoginItemController::entryText(world.executable);
    const std::string another = LoginItemController::entryText("/usr/bin/someone-else");
    switch (c.before) {
      case Before::none: break;
      case Before::ours: testing::writeFile(entry, ours); break;
      case Before::oursHidden: testing::writeFile(entry, ours + "Hidden=true\n"); break;
      case Before::another: testing::writeFile(entry, another); break;
      case Before::folderInTheWay: fs::create_directories(entry); break;
    }
    const LoginItemStatus status = controller.status();
    EXPECT_EQ(status.kind, c.status);
    if (c.status == Kind::unavailable) {
      EXPECT_EQ(status.message, texts.unknownStatus());
    }

    const auto changed = controller.setEnabled(c.enable);
    ASSERT_EQ(changed.has_value(), !c.fails);
    if (c.fails) {
      EXPECT_EQ(changed.error().message, texts.unknownStatus());
      EXPECT_TRUE(fs::is_directory(entry)) << "a state that cannot change is left alone";
      continue;
    }
    if (!c.entryIsOurs) {
      EXPECT_FALSE(fs::exists(entry));
      EXPECT_EQ(controller.status().kind, Kind::notRegistered);
    } else {
      EXPECT_EQ(testing::readFile(entry), *c.entryIsOurs ? ours : another);
      EXPECT_EQ(controller.status().kind, *c.entryIsOurs ? Kind::enabled : Kind::notRegistered);
    }
  }
}

// From a build folder (no "bin" folder, no installed desktop entry beside it) nothing can change,
// and nothing is written.
TEST(LoginItemController, FromABuildFolderTheLoginItemIsUnavailable) {
  const L10n l10n = english();
  const std::string expected = L10n::LoginItem(l10n).notFromAppBundle();
  testing::TemporaryFolder folder;
  fs::create_directories(folder.path() / "share" / "applications");
  testing::writeFile(folder.path() / "share" / "applications" / "zelvora.desktop", "[Desktop Entry]\n");
  const std::vector<std::optional<fs::path>> executables = {
      folder.path() / "build" / "Zelvora" / "zelvora",
      folder.path() / "bin" / "zelvora-dev",
      folder.path() / "prefix" / "bin" / "zelvora",  // a bin folder without the installed entry
      std::nullopt,
  };
  for (const auto& executable : executables) {
    SCOPED_TRACE(executable.value_or("none").string());
    LoginItemController controller({executable, folder.path() / "config"}, l10n);
    EXPECT_EQ(controller.status(), LoginItemStatus::unavailable(expected));
    for (const bool enable : {true, false}) {
      const auto changed = controller.setEnabled(enable);
      ASSERT_FALSE(changed.has_value());
      EXPECT_EQ(changed.error().message, expected);
    }
    EXPECT_FALSE(fs::exists(folder.path() / "config"));
  }
}

// A configuration folder that cannot be made (a file stands where it should be; a read-only folder
// would not do, as tests may run as root) fails with the system's words in the message.
TEST(LoginItemController, AFailedWriteReportsTheSystemsDescription) {
  const L10n l10n = english();
  Installed world;
  testing::writeFile(world.configHome, "not a folder");
  LoginItemController controller(world.place(), l10n);
  EXPECT_EQ(controller.status().kind, Kind::notRegistered);
  const auto changed = controller.setEnabled(true);
  ASSERT_FALSE(changed.has_value());
  const std::string system = std::make_error_code(std::errc::not_a_directory).message();
  EXPECT_NE(changed.error().message.find(system), std::string::npos) << changed.error().message;
  const std::string lead = L10n::LoginItem(l10n).enableFailed("");
  EXPECT_EQ(changed.error().message.substr(0, lead.size()), lead);
  EXPECT_EQ(testing::readFile(world.configHome), "not a folder");
}

// Whatever the path of the program holds, the written entry starts exactly it, and the desktop's
// own validator accepts the entry.
TEST(LoginItemController, TheEntryStartsThisExecutableWhateverItsPathHolds) {
  const L10n l10n = english();
  const bool validate = hasValidator();
  for (const std::string prefix : {"prefix", "my apps", "q\"uote's $HOME `x` 100% \\back", "semi;colon (x) #y"}) {
    SCOPED_TRACE(prefix);
    testing::TemporaryFolder folder;
    const fs::path root = folder.path() / prefix;
    fs::create_directories(root / "share" / "applications");
    testing::writeFile(root / "share" / "applications" / "zelvora.desktop", "[Desktop Entry]\n");
    LoginItemController controller({root / "bin" / "zelvora", folder.path() / "config"}, l10n);
    ASSERT_TRUE(controller.setEnabled(true).has_value());
    const std::string text = testing::readFile(controller.entryPath());
    EXPECT_EQ(LoginItemController::startedProgram(text), (root / "bin" / "zelvora").string()) << text;
    EXPECT_EQ(controller.status().kind, Kind::enabled);
    if (validate) {
      EXPECT_EQ(validatorComplaint(controller.entryPath()), std::nullopt) << text;
    }
  }
  if (!validate) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs it)";
}

// Entries written by others: the main group's keys count, comments and other groups do not.
TEST(LoginItemController, AnEntryStartsTheFirstArgumentOfItsMainGroupsCommand) {
  struct Case {
    const char* entry;
    std::optional<std::string> program;
  };
  const Case cases[] = {
      {"[Desktop Entry]\nExec=/opt/z/bin/zelvora --x\n", "/opt/z/bin/zelvora"},
      {"[Desktop Entry]\r\nExec = \"/opt/my z/bin/zelvora\" %U\r\n", "/opt/my z/bin/zelvora"},
      {"[Desktop Entry]\nExec=/opt/z/bin/zelvora\nHidden=true\n", std::nullopt},
      {"[Desktop Entry]\nHidden=false\nExec=/opt/z/bin/zelvora\n", "/opt/z/bin/zelvora"},
      {"[Desktop Entry]\nExec=/opt/z/bin/zelvora\nX-GNOME-Autostart-enabled=false\n", std::nullopt},
      {"[Desktop Entry]\n# Exec=/a\n[Desktop Action x]\nExec=/b\n", std::nullopt},
      {"Exec=/before/any/group\n[Desktop Entry]\n", std::nullopt},
      {"[Desktop Entry]\nExec=\"/unclosed\n", std::nullopt},
      {"[Desktop Entry]\nExec=\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoginItemController::startedProgram(c.entry), c.program) << c.entry;
  }
}

}  // namespace
}  // namespace zelvora
