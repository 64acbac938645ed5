#include "Zelvora/DisplayRegistryCheck.hpp"

#include <array>
#include <cstdio>

namespace zelvora {

namespace {

// The error text a program wrote, without its trailing line breaks; none when it wrote nothing.
std::optional<std::string> reportedText(std::string output) {
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' ')) output.pop_back();
  if (output.empty()) return std::nullopt;
  return output;
}

}  // namespace

std::string DisplayRegistryCheck::healthFacts(const DisplayRegistryHealth& health) {
  const std::string bytes = health.cacheBytes ? std::to_string(*health.cacheBytes) : "-";
  return "cacheBytes=" + bytes + " ownProfiles=" + std::to_string(health.ownProfiles.size());
}

std::string DisplayRegistryCheck::formatByteCount(std::int64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static constexpr std::array<const char*, 5> units = {"KB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes) / 1000;
  std::size_t unit = 0;
  while (value >= 999.5 && unit + 1 < units.size()) {
    value /= 1000;
    ++unit;
  }
  // Whole kilobytes; one decimal for megabytes, two from gigabytes on, trailing zeros dropped.
  const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  std::string number = text.data();
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  return number + " " + units[unit];
}

ui::AlertSpec DisplayRegistryCheck::confirmation(const DisplayRegistryHealth& health, const L10n& l10n) {
  ui::AlertSpec alert;
  alert.style = ui::AlertStyle::warning;
  alert.message = l10n.string("displayRegistry.title");
  alert.informative = health.cacheBytes
                          ? l10n.format("displayRegistry.message.withSize", {formatByteCount(*health.cacheBytes)})
                          : l10n.string("displayRegistry.message");
  alert.buttons = {l10n.string("displayRegistry.clean"), l10n.string("displayRegistry.later")};
  return alert;
}

ui::AlertSpec DisplayRegistryCheck::failure(const std::optional<std::string>& message, const L10n& l10n) {
  ui::AlertSpec alert;
  alert.style = ui::AlertStyle::warning;
  alert.message = l10n.string("displayRegistry.failed.title");
  alert.informative = message.value_or(l10n.string("displayRegistry.failed.message"));
  alert.buttons = {l10n.string("common.ok")};
  return alert;
}

foundation::ProcessRequest DisplayRegistryCheck::cleanupRequest(const DisplayRegistryHealth& health) {
  return {.executable = std::string(privilegeProgram),
          .arguments = {"/bin/sh", "-c", health.cleanupCommand()},
          .capturesOutput = true,
          .capturesErrorOutput = true};
}

runtime::Async<void> DisplayRegistryCheck::runOnLaunch(Services services) {
  const DisplayRegistryHealth health = services.scan();
  services.log("display registry: " + healthFacts(health) + " bloated=" + (health.isBloated() ? "true" : "false"));
  if (!health.isBloated()) co_return;
  const ui::AlertSpec question = confirmation(health, services.l10n);
  // Only the question brings the application forward; a failure alert follows it there.
  services.activateApplication();
  if (services.runAlert(question) != ui::alertFirstButtonReturn) co_return;
  runtime::Async<void> cleaning = clean(services, health);
  co_await std::move(cleaning);
}

runtime::Async<void> DisplayRegistryCheck::clean(Services services, DisplayRegistryHealth health) {
  if (!services.runner) {
    // Nothing could run: that is a failure, not a clean.
    services.log("display registry: cleanup failed code=-");
    services.runAlert(failure(std::nullopt, services.l10n));
    co_return;
  }
  runtime::Async<Result<foundation::ProcessOutcome, foundation::ProcessError>> running =
      services.runner->run(cleanupRequest(health));
  const auto outcome = co_await std::move(running);
  if (outcome && outcome->succeeded()) {
    services.log("display registry: cleaned " + healthFacts(services.scan()));
    co_return;
  }
  std::optional<int> code;
  std::optional<std::string> message;
  if (outcome) {
    if (outcome->exitStatus) code = *outcome->exitStatus == promptDismissedStatus ? cancelledCode : *outcome->exitStatus;
    message = reportedText(outcome->output);
  }
  services.log("display registry: cleanup failed code=" + (code ? std::to_string(*code) : std::string("-")));
  if (code == cancelledCode) co_return;
  services.runAlert(failure(message, services.l10n));
}

}  // namespace zelvora
