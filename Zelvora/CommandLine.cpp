#include "Zelvora/CommandLine.hpp"

#include "Zelvora/PrintableText.hpp"

namespace zelvora {

Result<CommandLineOptions, CommandLineError> parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLineOptions options;
  for (const std::string_view argument : arguments) {
    if (argument == "--demo") {
      options.demo = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument.starts_with("-")) {
      return unexpected(CommandLineError{CommandLineErrorKind::unknownOption, std::string(argument)});
    } else {
      return unexpected(CommandLineError{CommandLineErrorKind::unexpectedArgument, std::string(argument)});
    }
  }
  return options;
}

std::string describe(const CommandLineError& error) {
  switch (error.kind) {
    case CommandLineErrorKind::unknownOption: return "zelvora: unknown option \"" + printableText(error.argument) + "\"";
    case CommandLineErrorKind::unexpectedArgument:
      return "zelvora: unexpected argument \"" + printableText(error.argument) + "\"";
  }
  return "zelvora: bad arguments";
}

std::string usageText() {
  return "Usage: zelvora [--demo] [--help]\n"
         "  --demo      run on the simulated desktop with demo applications, whatever display there is\n"
         "  -h, --help  print these options and exit\n"
         "Without --demo, Zelvora runs on the X11 desktop that DISPLAY names, or on the simulated\n"
         "desktop when no X display answers.\n";
}

}  // namespace zelvora
