// CommandLine: what `zelvora` is asked to do by its arguments: run on the desktop it finds, run the
// demo on the simulated desktop (--demo), or print its options (--help). Anything else is a usage
// error, which the program reports with the options and exit status 64 (EX_USAGE). Any thread.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "Platform/Base/Result.hpp"

namespace zelvora {

struct CommandLineOptions {
  // Run on the simulated desktop, filled with demo applications, whatever display there is.
  bool demo = false;
  // Print the options and end.
  bool help = false;

  friend bool operator==(const CommandLineOptions&, const CommandLineOptions&) = default;
};

enum class CommandLineErrorKind {
  unknownOption,       // an argument that starts with "-" and is none of ours
  unexpectedArgument,  // the program takes no operands
};

struct CommandLineError {
  CommandLineErrorKind kind;
  // The argument as given, for the message.
  std::string argument;

  friend bool operator==(const CommandLineError&, const CommandLineError&) = default;
};

// The exit status of a usage error (sysexits' EX_USAGE).
inline constexpr int kUsageErrorExitStatus = 64;

// Reads the arguments after the program's name.
Result<CommandLineOptions, CommandLineError> parseCommandLine(std::span<const std::string_view> arguments);

// One line: what was wrong, with the argument shown safely (control characters escaped).
std::string describe(const CommandLineError& error);

// The options, one a line, for --help and after a usage error.
std::string usageText();

}  // namespace zelvora
