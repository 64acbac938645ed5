#include "Zelvora/DiagnosticLines.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

namespace zelvora {
namespace {

std::string orHyphen(const std::optional<std::string>& text) { return text ? *text : std::string("-"); }

// Shortest decimal text that reads back as the same double, always with a fraction or an
// exponent: fixed notation from 1e-4 up to 1e16, scientific outside.
std::string numberText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const double magnitude = std::fabs(value);
  const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
  std::string text(buffer, result.ptr);
  if (fixed && text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string wholePixels(double value) {
  if (!std::isfinite(value)) return "0";
  return std::to_string(static_cast<long long>(std::trunc(value)));
}

bool isSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool hasForbiddenCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return true;  // blanks and controls make no valid address
  }
  return false;
}

// The authority of "scheme://authority/..." or "//authority/...", when the text has one.
std::optional<std::string_view> authority(std::string_view text) {
  std::size_t start = 0;
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(text[0])) != 0) {
    bool scheme = true;
    for (std::size_t i = 0; i < colon; ++i) scheme = scheme && isSchemeCharacter(text[i]);
    if (scheme) start = colon + 1;
  }
  if (text.substr(start, 2) != "//") return std::nullopt;
  const std::string_view rest = text.substr(start + 2);
  return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

std::string pinTag(const Uuid& pin) { return pin.text().substr(0, 4); }

std::string errorLine(std::string_view tag, const ErrorDescription& error) {
  std::string line = "error [";
  line.append(tag).append("] ").append(error.typeName).append(": ").append(error.localizedDescription);
  return line;
}

std::string stateLine(const Uuid& pin, std::string_view stateName) {
  return "state " + pinTag(pin) + " → " + std::string(stateName);
}

std::string zoomLine(const Uuid& pin, std::string_view text) { return "zoom " + pinTag(pin) + " " + std::string(text); }

std::string webPinAddedLine(const Uuid& pin, std::string_view pageURL,
                            const std::optional<std::string>& browserBundleID, bool hasMirror) {
  return "pin added " + pinTag(pin) + " kind=web host=" + host(pageURL) + " browser=" + orHyphen(browserBundleID) +
         " mirror=" + (hasMirror ? "true" : "false");
}

std::string capturePinAddedLine(const Uuid& pin, std::string_view targetKind,
                                const std::optional<std::string>& sourceBundleID, bool liveRefresh) {
  return "pin added " + pinTag(pin) + " kind=capture target=" + std::string(targetKind) +
         " app=" + orHyphen(sourceBundleID) + " refresh=" + (liveRefresh ? "live" : "periodic");
}

bool isSampledFrame(int count) { return count >= 1 && (count <= 3 || count % 30 == 0); }

std::optional<Rgba8> centerPixel(const PixelImage& image) {
  if (image.isEmpty()) return std::nullopt;
  const std::size_t column = image.width() / 2;
  const std::size_t rowFromTop = image.height() - 1 - image.height() / 2;
  const auto bgra = image.row(rowFromTop).subspan(column * PixelImage::kBytesPerPixel, PixelImage::kBytesPerPixel);
  return Rgba8{bgra[2], bgra[1], bgra[0], bgra[3]};
}

std::string centerPixelText(const std::optional<Rgba8>& pixel) {
  if (!pixel) return "?";
  return "rgba(" + std::to_string(pixel->red) + "," + std::to_string(pixel->green) + "," +
         std::to_string(pixel->blue) + "," + std::to_string(pixel->alpha) + ")";
}

std::string rectText(const RectValue& rect) {
  return "(" + numberText(rect.x) + ", " + numberText(rect.y) + ", " + numberText(rect.width) + ", " +
         numberText(rect.height) + ")";
}

std::string frameLine(const Uuid& pin, int count, double cropWidth, double cropHeight, const RectValue& region,
                      std::string_view centerPixel) {
  return "frame " + pinTag(pin) + " #" + std::to_string(count) + " " + wholePixels(cropWidth) + "x" +
         wholePixels(cropHeight) + " region=" + rectText(region) + " center=" + std::string(centerPixel);
}

std::string host(std::string_view text) {
  if (hasForbiddenCharacter(text)) return "-";
  const auto found = authority(text);
  if (!found) return "-";
  std::string_view hostAndPort = *found;
  if (const std::size_t at = hostAndPort.rfind('@'); at != std::string_view::npos) {
    hostAndPort = hostAndPort.substr(at + 1);
  }
  std::string_view name;
  if (!hostAndPort.empty() && hostAndPort.front() == '[') {
    const std::size_t close = hostAndPort.find(']');
    if (close == std::string_view::npos) return "-";
    name = hostAndPort.substr(1, close - 1);
  } else {
    name = hostAndPort.substr(0, hostAndPort.find(':'));
  }
  return name.empty() ? std::string("-") : std::string(name);
}

std::string hotkeyLogText(const Hotkey& hotkey) {
  std::string key;
  const HotkeyKey shown = hotkey.key();
  if (const auto* symbol = std::get_if<HotkeyKey::Symbol>(&shown.value)) key = symbol->text;
  if (const auto* keypad = std::get_if<HotkeyKey::Keypad>(&shown.value)) key = "Keypad " + keypad->text;
  if (const auto* unknown = std::get_if<HotkeyKey::Unknown>(&shown.value)) key = "Key " + std::to_string(unknown->keyCode);
  if (std::holds_alternative<HotkeyKey::Space>(shown.value)) key = "Space";
  return hotkey.modifierSymbols() + key;
}

std::string hotkeyRegisterFailedLine(HotkeyAction action, const Hotkey& hotkey) {
  return "hotkey register failed: " + std::string(rawValue(action)) + " " + hotkeyLogText(hotkey);
}

std::string deckHotkeyRegisterFailedLine(const Hotkey& hotkey) {
  return "deck hotkey register failed: " + hotkeyLogText(hotkey);
}

std::string appVersion(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build) {
  if (!shortVersion || shortVersion->empty()) return "dev";
  if (build && !build->empty()) return *shortVersion + " (" + *build + ")";
  return *shortVersion;
}

std::string_view pinStateName(PinState state) {
  switch (state) {
    case PinState::binding: return "binding";
    case PinState::live: return "live";
    case PinState::searching: return "searching";
    case PinState::outOfView: return "outOfView";
    case PinState::sourceHidden: return "sourceHidden";
    case PinState::sourceNotDrawing: return "sourceNotDrawing";
    case PinState::needsVerification: return "needsVerification";
    case PinState::needsLogin: return "needsLogin";
    case PinState::loadFailed: return "loadFailed";
    case PinState::sourceLost: return "sourceLost";
    case PinState::needsScreenRecording: return "needsScreenRecording";
  }
  return "unknown";
}

std::string_view targetKindName(const TargetSpec& target) {
  struct Names {
    std::string_view operator()(const TargetSpec::Element&) const { return "element"; }
    std::string_view operator()(const TargetSpec::AnchoredRegion&) const { return "anchoredRegion"; }
    std::string_view operator()(const TargetSpec::FixedRegion&) const { return "fixedRegion"; }
    std::string_view operator()(const TargetSpec::TextAnchored&) const { return "textAnchored"; }
    std::string_view operator()(const TargetSpec::Window&) const { return "window"; }
  };
  return std::visit(Names{}, target.value());
}

std::string pinAddedLine(const PinSpec& pin) {
  if (const WebPinSpec* web = pin.webPin()) {
    return webPinAddedLine(pin.id.rawValue(), web->url, web->browserBundleID, web->mirrorID.has_value());
  }
  const CaptureSpec& capture = *pin.capture();
  return capturePinAddedLine(pin.id.rawValue(), targetKindName(capture.target), capture.source.bundleID,
                             capture.refresh == RefreshMode::live);
}

}  // namespace zelvora
