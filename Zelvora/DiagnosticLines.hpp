// The diagnostic lines of the application shell and the browser bridge, built from plain values
// so that each logging call site stays a one-line adapter. Any thread.
//
// None of these functions takes cookie values, session or page storage or any other secret: a
// web pin is described by its host, browser and whether it mirrors a tab, never by its session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PinCore/Hotkey.hpp"
#include "PinCore/PinEvent.hpp"
#include "PinCore/PinSpec.hpp"
#include "Platform/Base/Uuid.hpp"
#include "Platform/Geometry/PixelImage.hpp"

namespace zelvora {

// What an error line shows of an error: its type name without any namespace, and its
// user-facing description.
struct ErrorDescription {
  std::string typeName;
  std::string localizedDescription;
};

struct Rgba8 {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

struct RectValue {
  double x = 0, y = 0, width = 0, height = 0;
};

// The first four characters of a pin identifier's upper-case text: how lines name a pin.
std::string pinTag(const Uuid& pin);

// "error [<tag>] <TypeName>: <description>"
std::string errorLine(std::string_view tag, const ErrorDescription& error);

// "state <id4> → <state name>"
std::string stateLine(const Uuid& pin, std::string_view stateName);

// The case name a state line shows: "live", "needsScreenRecording", ...
std::string_view pinStateName(PinState state);

// The kind a "pin added" line shows: "element", "anchoredRegion", "fixedRegion", "textAnchored"
// or "window".
std::string_view targetKindName(const TargetSpec& target);

// The "pin added" line of a web pin or of a capture pin, whichever the pin is.
std::string pinAddedLine(const PinSpec& pin);

// "zoom <id4> <text>"
std::string zoomLine(const Uuid& pin, std::string_view text);

// "pin added <id4> kind=web host=<host> browser=<bundle id or -> mirror=<true|false>"
std::string webPinAddedLine(const Uuid& pin, std::string_view pageURL,
                            const std::optional<std::string>& browserBundleID, bool hasMirror);

// "pin added <id4> kind=capture target=<kind> app=<bundle id or -> refresh=<live|periodic>"
std::string capturePinAddedLine(const Uuid& pin, std::string_view targetKind,
                                const std::optional<std::string>& sourceBundleID, bool liveRefresh);

// Frames 1, 2 and 3 of a pin are logged, then every thirtieth.
bool isSampledFrame(int count);

// The pixel at the image's centre (for an even side, the one just past the middle; rows counted
// from the bottom, as a bitmap context draws), alpha premultiplied; nothing for an empty image.
std::optional<Rgba8> centerPixel(const PixelImage& image);

// "rgba(r,g,b,a)" of the image's centre pixel, alpha premultiplied; "?" without an image.
std::string centerPixelText(const std::optional<Rgba8>& pixel);

// "(x, y, width, height)", each number in its shortest exact decimal form with a fraction: 0.0,
// 12.5, 1e-05.
std::string rectText(const RectValue& rect);

// "frame <id4> #<count> <crop width>x<crop height> region=<rect> center=<pixel text>"; the crop
// size in whole pixels, its fraction dropped.
std::string frameLine(const Uuid& pin, int count, double cropWidth, double cropHeight, const RectValue& region,
                      std::string_view centerPixel);

// The host of a page address, or "-" when the text has none.
std::string host(std::string_view text);

// A hotkey as log lines show it, the same in every interface language: the held modifiers'
// symbols then the key ("⌥⌘P", "⌃Space", "Keypad 5", "Key 255").
std::string hotkeyLogText(const Hotkey& hotkey);

// "hotkey register failed: <action> <hotkey>", when a global hotkey cannot be registered at launch.
std::string hotkeyRegisterFailedLine(HotkeyAction action, const Hotkey& hotkey);
// "deck hotkey register failed: ⌥⌘P"
std::string deckHotkeyRegisterFailedLine(const Hotkey& hotkey);

// "1.2 (45)"; "1.2" without a build; "dev" without a short version.
std::string appVersion(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);

}  // namespace zelvora
