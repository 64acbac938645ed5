#include "Zelvora/CommandLine.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zelvora {
namespace {

TEST(CommandLine, ReadsItsOptionsAndRejectsEverythingElse) {
  using Args = std::vector<std::string_view>;
  using Kind = CommandLineErrorKind;
  struct Case {
    Args arguments;
    Result<CommandLineOptions, CommandLineError> expected;
  };
  const Case cases[] = {
      {{}, CommandLineOptions{}},
      {{"--demo"}, CommandLineOptions{.demo = true}},
      {{"--demo", "--demo"}, CommandLineOptions{.demo = true}},
      {{"--help"}, CommandLineOptions{.help = true}},
      {{"-h", "--demo"}, CommandLineOptions{.demo = true, .help = true}},
      // Near misses are not guessed at.
      {{"--Demo"}, unexpected(CommandLineError{Kind::unknownOption, "--Demo"})},
      {{"--demo=1"}, unexpected(CommandLineError{Kind::unknownOption, "--demo=1"})},
      {{"-demo"}, unexpected(CommandLineError{Kind::unknownOption, "-demo"})},
      {{"--"}, unexpected(CommandLineError{Kind::unknownOption, "--"})},
      {{"-"}, unexpected(CommandLineError{Kind::unknownOption, "-"})},
      // The first bad argument is the one reported, also after a good one.
      {{"--demo", "--verbose", "--x"}, unexpected(CommandLineError{Kind::unknownOption, "--verbose"})},
      {{"demo"}, unexpected(CommandLineError{Kind::unexpectedArgument, "demo"})},
      {{""}, unexpected(CommandLineError{Kind::unexpectedArgument, ""})},
  };
  for (const auto& c : cases) {
    const Args& arguments = c.arguments;
    EXPECT_EQ(parseCommandLine(arguments), c.expected) << (arguments.empty() ? "(none)" : arguments.front());
  }
}

TEST(CommandLine, AnErrorIsOneLineThatShowsTheArgumentSafely) {
  struct Case {
    CommandLineError error;
    std::string expected;
  };
  const Case cases[] = {
      {{CommandLineErrorKind::unknownOption, "--verbose"}, "zelvora: unknown option \"--verbose\""},
      {{CommandLineErrorKind::unexpectedArgument, "pins.json"}, "zelvora: unexpected argument \"pins.json\""},
      // A terminal must not act on what an argument holds, nor the line be split by it.
      {{CommandLineErrorKind::unknownOption, "--a\x1b]0;x\x07\nb"},
       "zelvora: unknown option \"--a\\x1B]0;x\\x07\\x0Ab\""},
      {{CommandLineErrorKind::unexpectedArgument, "say \"hi\"\\"}, "zelvora: unexpected argument \"say \\x22hi\\x22\\x5C\""},
      // Text beyond ASCII is kept as it is.
      {{CommandLineErrorKind::unexpectedArgument, "固定"}, "zelvora: unexpected argument \"固定\""},
      // C1 controls (U+009B is a terminal's CSI) and bytes that are no UTF-8 are escaped too; the
      // continuation bytes of valid characters are not.
      {{CommandLineErrorKind::unknownOption, "--a\xC2\x9B" "2J\x9B" "Zoë\xE6"},
       "zelvora: unknown option \"--a\\xC2\\x9B2J\\x9BZoë\\xE6\""},
      {{CommandLineErrorKind::unexpectedArgument, "東京\xC2"}, "zelvora: unexpected argument \"東京\\xC2\""},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.error), c.expected);
}

TEST(CommandLine, TheUsageNamesEveryOption) {
  const std::string usage = usageText();
  for (const char* option : {"--demo", "--help", "-h"}) EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace zelvora
