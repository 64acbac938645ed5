#include "Platform/Desktop/x11/testing/X11TestWindows.hpp"

#include <cstdio>

namespace zelvora::desktop::x11::testing {

namespace {

std::string hex(const std::string& bytes) {
  if (bytes.empty()) return "-";
  std::string text;
  char digits[3];
  for (const unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::string colorText(std::uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", color & 0xFFFFFF);
  return text;
}

}  // namespace

std::optional<X11TestWindows> X11TestWindows::start(const X11Session& session, std::vector<std::string> environment) {
  environment.push_back(session.displayVariable());
  auto process = TestProcess::start({ZELVORA_X11_TEST_WINDOW_PROGRAM}, {.environment = std::move(environment), .pipes = true});
  if (!process) return std::nullopt;
  return X11TestWindows(std::move(*process));
}

std::optional<xcb_window_t> X11TestWindows::open(const TestWindowSpec& spec) {
  std::string flags;
  const auto add = [&](const std::string& flag) { flags += (flags.empty() ? "" : ",") + flag; };
  if (spec.withoutPID) add("nopid");
  if (spec.claimedPID) add("pid=" + std::to_string(*spec.claimedPID));
  if (spec.titleOnlyInWMName) add("wmname");
  if (spec.above) add("above");
  if (!spec.clientMachine.empty()) add("host=" + spec.clientMachine);
  if (spec.withoutClientMachine) add("nohost");
  if (spec.sharingNone) add("sharingnone");
  if (spec.opacity) add("opacity=" + std::to_string(*spec.opacity));
  add("type=" + spec.type);
  const std::string line = "open " + std::to_string(spec.x) + " " + std::to_string(spec.y) + " " + std::to_string(spec.width) +
                           " " + std::to_string(spec.height) + " " + (spec.color ? colorText(*spec.color) : "pattern") + " " +
                           flags + " " + hex(spec.title);
  if (!process_.send(line)) return std::nullopt;
  const auto answer = process_.receive();
  if (!answer || !answer->starts_with("window ")) {
    std::fprintf(stderr, "test window program: %s\n", answer ? answer->c_str() : "(no answer)");
    return std::nullopt;
  }
  return static_cast<xcb_window_t>(std::stoul(answer->substr(7)));
}

bool X11TestWindows::command(const std::string& line, const std::string& expected) {
  if (!process_.send(line)) return false;
  const auto answer = process_.receive();
  return answer && *answer == expected;
}

bool X11TestWindows::fill(xcb_window_t window, int x, int y, int width, int height, std::uint32_t color) {
  return command("fill " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                     std::to_string(width) + " " + std::to_string(height) + " " + colorText(color),
                 "done");
}

bool X11TestWindows::close(xcb_window_t window) { return command("close " + std::to_string(window), "done"); }

}  // namespace zelvora::desktop::x11::testing
