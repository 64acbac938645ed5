// Desktop entries read without a server: the Exec command split as the format says, field codes
// taken out, ids that stay plain, and the lookup through the data folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Platform/Desktop/x11/DesktopEntry.hpp"

namespace zelvora::desktop::x11 {
namespace {

std::string entryWithExec(const std::string& exec) { return "[Desktop Entry]\nType=Application\nName=Notes\nExec=" + exec + "\n"; }

TEST(DesktopEntryTest, TheCommandIsSplitAsTheFormatSaysWithoutFieldCodes) {
  struct Case {
    std::string exec;
    std::vector<std::string> command;
    std::optional<std::size_t> targetAt;
  };
  const Case cases[] = {
      {"/usr/bin/notes %u", {"/usr/bin/notes"}, 1},
      {"notes --new-window %U --private", {"notes", "--new-window", "--private"}, 2},
      {"notes %F %u", {"notes"}, 1},
      {"notes  \t--flag", {"notes", "--flag"}, std::nullopt},
      {R"("/opt/My Notes/run" --title "say \\"hi\\" for \\$5")", {"/opt/My Notes/run", "--title", R"(say "hi" for $5)"}, std::nullopt},
      {R"(notes "")", {"notes", ""}, std::nullopt},
      {"notes %i %c %k --x", {"notes", "--x"}, std::nullopt},
      {"notes 100%%", {"notes", "100%"}, std::nullopt},
      {"notes --open=%u", {"notes", "--open="}, std::nullopt},
      {R"(notes\s--x)", {"notes", "--x"}, std::nullopt},
      {R"("notes;x" "a|b")", {"notes;x", "a|b"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto entry = parseDesktopEntry(entryWithExec(c.exec), "org.example.Notes", "/x/org.example.Notes.desktop");
    ASSERT_TRUE(entry) << c.exec;
    EXPECT_EQ(entry->command, c.command) << c.exec;
    EXPECT_EQ(entry->targetAt, c.targetAt) << c.exec;
    EXPECT_EQ(entry->name, "Notes");
  }
}

TEST(DesktopEntryTest, ACommandThatBreaksTheQuotingRulesIsRefused) {
  for (const std::string exec : {"notes; rm -rf ~", "notes $(whoami)", "notes `id`", "notes > /tmp/x", "notes \"open",
                                 "notes %z", "notes %", "notes 'a b'", "notes a\\ b", "", "%u", "\"\" --x"}) {
    const auto entry = parseDesktopEntry(entryWithExec(exec), "a", "/x/a.desktop");
    ASSERT_FALSE(entry) << exec;
    EXPECT_EQ(entry.error(), DesktopEntryError::invalidExec) << exec;
  }
}

TEST(DesktopEntryTest, OnlyTheDesktopEntryGroupOfAnApplicationCounts) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<DesktopEntryError> error;
  };
  const Case cases[] = {
      {"an action's Exec is not the entry's",
       "[Desktop Entry]\nType=Application\nExec=notes\n[Desktop Action new]\nExec=other --new\n", std::nullopt},
      {"the first of a repeated key", "[Desktop Entry]\nType=Application\nExec=notes\nExec=other\n", std::nullopt},
      {"comments and blank lines", "# made by hand\n\n[Desktop Entry]\r\n  Type = Application\r\nExec=notes\r\n", std::nullopt},
      {"a link", "[Desktop Entry]\nType=Link\nURL=https://example.org\n", DesktopEntryError::notAnApp},
      {"no Exec", "[Desktop Entry]\nType=Application\n", DesktopEntryError::notAnApp},
      {"no group", "Type=Application\nExec=notes\n", DesktopEntryError::notAnApp},
      {"Exec only in an action", "[Desktop Entry]\nType=Application\n[Desktop Action new]\nExec=notes\n",
       DesktopEntryError::notAnApp},
      {"hidden (deleted)", "[Desktop Entry]\nType=Application\nExec=notes\nHidden=true\n", DesktopEntryError::notFound},
  };
  for (const auto& c : cases) {
    const auto entry = parseDesktopEntry(c.text, "a", "/x/a.desktop");
    EXPECT_EQ(entry.has_value(), !c.error) << c.name;
    if (entry) {
      EXPECT_EQ(entry->command, std::vector<std::string>{"notes"}) << c.name;
    } else {
      EXPECT_EQ(entry.error(), *c.error) << c.name;
    }
  }
}

TEST(DesktopEntryTest, ATargetIsOneArgumentWhereTheEntryTakesItElseAtTheEnd) {
  const std::string url = "https://example.org/a b;c?d=$(e)";
  const auto taking = parseDesktopEntry(entryWithExec("notes --new-window %u --private"), "a", "/x/a.desktop").value();
  EXPECT_EQ(taking.commandOpening(url), (std::vector<std::string>{"notes", "--new-window", url, "--private"}));
  const auto notTaking = parseDesktopEntry(entryWithExec("notes --new-window"), "a", "/x/a.desktop").value();
  EXPECT_EQ(notTaking.commandOpening(url), (std::vector<std::string>{"notes", "--new-window", url}));
}

TEST(DesktopEntryTest, OnlyPlainIdsAreLookedUp) {
  for (const char* id : {"org.example.Notes", "firefox-esr", "notes_2"}) EXPECT_TRUE(isPlainDesktopEntryID(id)) << id;
  for (const char* id : {"", "../notes", "a/b", ".hidden", "-rf", "a b", "notes\n", "kde4/notes"}) {
    EXPECT_FALSE(isPlainDesktopEntryID(id)) << id;
  }
}

class DesktopEntryFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(system);
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  static void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

  std::filesystem::path root = std::filesystem::temp_directory_path() / ("DesktopEntries-" + std::to_string(::getpid()));
  std::filesystem::path home = root / "home" / "applications";
  std::filesystem::path system = root / "system" / "applications";
  std::vector<std::string> folders{home.string(), system.string()};
};

TEST_F(DesktopEntryFoldersTest, TheFirstFolderWithTheEntryDecides) {
  write(system / "notes.desktop", entryWithExec("system-notes"));
  write(system / "editor.desktop", entryWithExec("system-editor"));
  write(home / "editor.desktop", entryWithExec("my-editor"));
  write(system / "gone.desktop", entryWithExec("gone"));
  write(home / "gone.desktop", "[Desktop Entry]\nType=Application\nExec=gone\nHidden=true\n");

  EXPECT_EQ(findDesktopEntry(folders, "notes")->command.front(), "system-notes");
  EXPECT_EQ(findDesktopEntry(folders, "editor")->command.front(), "my-editor");
  EXPECT_EQ(findDesktopEntry(folders, "editor")->path, (home / "editor.desktop").string());
  EXPECT_EQ(findDesktopEntry(folders, "gone").error(), DesktopEntryError::notFound) << "hidden where it is first found";
  EXPECT_EQ(findDesktopEntry(folders, "missing").error(), DesktopEntryError::notFound);
  EXPECT_EQ(findDesktopEntry(folders, "../system/applications/notes").error(), DesktopEntryError::notFound);

  EXPECT_EQ(desktopEntryIDOf(folders, (system / "notes.desktop").string()), "notes");
  EXPECT_EQ(desktopEntryIDOf(folders, (home / "sub" / "notes.desktop").string()), std::nullopt);
  EXPECT_EQ(desktopEntryIDOf(folders, (home / ".." / ".." / "system" / "applications" / "notes.desktop").string()),
            std::nullopt);
  EXPECT_EQ(desktopEntryIDOf(folders, "/usr/bin/notes"), std::nullopt);
}

TEST_F(DesktopEntryFoldersTest, AProgramIsAnExecutableFileByPathOrByNameInTheSearchPath) {
  const auto program = system / "notes";
  write(program, "#!/bin/sh\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  const auto plainFile = system / "readme";
  write(plainFile, "text");
  const std::string searchPath = "relative/bin:" + home.string() + ":" + system.string();

  EXPECT_EQ(resolveProgram(program.string(), ""), program.string());
  EXPECT_EQ(resolveProgram("notes", searchPath), program.string());
  EXPECT_EQ(resolveProgram("readme", searchPath), std::nullopt) << "not executable";
  EXPECT_EQ(resolveProgram("applications/notes", root.string() + "/system"), std::nullopt) << "a relative path";
  EXPECT_EQ(resolveProgram("missing", searchPath), std::nullopt);
  EXPECT_EQ(resolveProgram("", searchPath), std::nullopt);
}

}  // namespace
}  // namespace zelvora::desktop::x11
