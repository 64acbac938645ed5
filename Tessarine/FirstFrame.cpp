#include "Tessarine/FirstFrame.hpp"

#include "Tessarine/HostIO.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace zelvora {
namespace {

constexpr std::size_t lengthFieldBytes = 4;

std::uint32_t littleEndianLength(const std::uint8_t* field) {
  return static_cast<std::uint32_t>(field[0]) | static_cast<std::uint32_t>(field[1]) << 8 |
         static_cast<std::uint32_t>(field[2]) << 16 | static_cast<std::uint32_t>(field[3]) << 24;
}

// Validates the whole document but keeps only the top-level "launchApp" value, so a large first
// message is never built into a tree.
class LaunchFlagReader final : public nlohmann::json_sax<nlohmann::json> {
public:
  bool launchApp() const { return topLevelIsObject_ && launchApp_; }

  bool null() override { return scalar(false); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t) override { return scalar(false); }
  bool number_unsigned(number_unsigned_t) override { return scalar(false); }
  bool number_float(number_float_t, const string_t&) override { return scalar(false); }
  bool string(string_t&) override { return scalar(false); }
  bool binary(binary_t&) override { return scalar(false); }

  bool start_object(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    expectingLaunchValue_ = depth_ == 1 && name == "launchApp";
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    topLevelIsObject_ = false;
    return false;
  }

private:
  bool scalar(bool booleanValue) {
    if (expectingLaunchValue_) {
      launchApp_ = booleanValue;
      expectingLaunchValue_ = false;
    }
    return true;
  }

  bool open(bool isObject) {
    if (depth_ == 0) {
      topLevelIsObject_ = isObject;
    }
    scalar(false);
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  bool topLevelIsObject_ = false;
  bool expectingLaunchValue_ = false;
  bool launchApp_ = false;
};

}  // namespace

bool asksToLaunchApp(std::span<const std::uint8_t> payload) {
  LaunchFlagReader reader;
  const bool parsed = nlohmann::json::sax_parse(payload.begin(), payload.end(), &reader,
                                                nlohmann::json::input_format_t::json, true);
  return parsed && reader.launchApp();
}

Result<FirstFrame, FirstFrameError> readFirstFrame(int fd) {
  std::uint8_t field[lengthFieldBytes];
  if (!readExact(fd, field, lengthFieldBytes)) {
    return make_unexpected(FirstFrameError::inputEnded);
  }
  const std::uint32_t length = littleEndianLength(field);
  if (length > maxFirstPayloadBytes) {
    return make_unexpected(FirstFrameError::payloadTooLarge);
  }
  FirstFrame frame;
  frame.bytes.resize(lengthFieldBytes + length);
  std::copy(field, field + lengthFieldBytes, frame.bytes.begin());
  if (!readExact(fd, frame.bytes.data() + lengthFieldBytes, length)) {
    return make_unexpected(FirstFrameError::payloadTruncated);
  }
  frame.launchApp = asksToLaunchApp(std::span(frame.bytes).subspan(lengthFieldBytes));
  return frame;
}

}  // namespace zelvora
