// FakePickingPorts: the picking commands' ports as tests script them: every call that changes
// something is recorded in one list in order ("bridge.startPick 700"), and the answers are
// fields the test sets. Test thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Zelvora/PickingPorts.hpp"

namespace zelvora::testing {

class FakePickingPorts final : public PickingPorts {
 public:
  std::vector<std::string> calls;

  bool browserPicking = false;
  std::optional<desktop::RunningApplication> chromiumTarget;
  std::set<std::int32_t> connectedBrowsers;
  bool browserTakesPick = true;
  std::map<std::int32_t, desktop::RunningApplication> applications;
  bool selecting = false;
  Result<std::monostate, PickerStartError> beginAnswer{std::monostate{}};
  std::optional<PinID> replacing;
  bool accessibility = true;
  bool screenRecording = true;
  std::vector<ui::AlertSpec> alerts;
  std::vector<std::string> logLines;
  std::map<PinID, PinSpec> specs;
  std::map<PinID, Rect> windowFrames;
  std::vector<ui::Screen> screens{{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), std::nullopt, 1}};
  Point pointer{700, 450};
  std::vector<WebPickPayload> webPicks;
  std::vector<Point> webOrigins;
  std::optional<std::string> lastBrowserName;
  std::function<std::optional<Rect>()> tipFrame;
  bool magnifyAvailable = true;
  MagnifyHandler magnifyHandler;
  std::vector<Point> gestureQueries;
  std::map<PinID, Rect> gestureWindows;  // y up

  bool isBrowserPicking() override { return browserPicking; }
  void cancelBrowserPick() override { calls.push_back("bridge.cancelPick"); }
  std::optional<desktop::RunningApplication> targetChromiumApp(bool fromMenuBar) override {
    calls.push_back(std::string("bridge.targetChromiumApp ") + (fromMenuBar ? "menu" : "hotkey"));
    return chromiumTarget;
  }
  bool isBrowserConnected(std::int32_t pid) override { return connectedBrowsers.contains(pid); }
  bool startBrowserPick(const desktop::RunningApplication& browser) override {
    calls.push_back("bridge.startPick " + std::to_string(browser.pid));
    return browserTakesPick;
  }
  std::optional<desktop::RunningApplication> runningApplication(std::int32_t pid) override {
    const auto found = applications.find(pid);
    return found == applications.end() ? std::nullopt : std::optional(found->second);
  }
  bool isSelecting() override { return selecting; }
  void endSelection() override { calls.push_back("selection.end"); }
  Result<std::monostate, PickerStartError> beginSelection() override {
    calls.push_back("selection.begin");
    return beginAnswer;
  }
  std::optional<PinID> replacingPin() override { return replacing; }
  void setReplacingPin(std::optional<PinID> pin) override {
    calls.push_back(pin ? "replacing set" : "replacing cleared");
    replacing = pin;
  }
  void hideManagerForPicking() override { calls.push_back("manager.hideForPicking"); }
  void restoreManagerAfterPicking() override { calls.push_back("manager.restoreAfterPicking"); }
  bool hasAccessibility() override { return accessibility; }
  bool hasScreenRecording() override { return screenRecording; }
  void requestScreenRecording() override { calls.push_back("requestScreenRecording"); }
  void showAccessibilityGuide() override { calls.push_back("guide accessibility"); }
  void log(std::string_view message) override { logLines.emplace_back(message); }
  void logError(std::string_view tag, const ErrorDescription& error) override {
    logLines.push_back("error [" + std::string(tag) + "] " + error.typeName);
  }
  std::string text(std::string_view key) override { return std::string(key); }
  int runAlert(const ui::AlertSpec& alert) override {
    calls.push_back("alert");
    alerts.push_back(alert);
    return ui::alertFirstButtonReturn;
  }
  std::optional<PinSpec> pinSpec(const PinID& pin) override {
    const auto found = specs.find(pin);
    return found == specs.end() ? std::nullopt : std::optional(found->second);
  }
  PinSpec pinWeb(WebPickPayload payload, std::optional<std::string>, std::optional<std::string> browserName,
                 Point origin) override {
    calls.push_back("pinWeb");
    webPicks.push_back(payload);
    webOrigins.push_back(origin);
    lastBrowserName = browserName;
    WebPinSpec web;
    web.url = payload.url;
    web.target = payload.target;
    return PinSpec(PinID(Uuid::random()), Date{700000000}, payload.title,
                   DisplaySpec(origin, 1.0, Opacity::full, true), PinContent(web));
  }
  void setAllPinWindowsHidden(bool hidden) override { calls.push_back(std::string("presenter.setAllHidden ") + (hidden ? "1" : "0")); }
  void setCapturePaused(bool paused) override { calls.push_back(std::string("setCapturePaused ") + (paused ? "1" : "0")); }
  void setManagerPinsHidden(bool hidden) override { calls.push_back(std::string("manager.pinsHidden ") + (hidden ? "1" : "0")); }
  void revealPin(const PinID&) override { calls.push_back("presenter.reveal"); }
  void bringSourceToFront(const PinID&, std::optional<Rect> pinFrame) override {
    calls.push_back("bringSourceToFront");
    bringFrames.push_back(pinFrame);
  }
  std::vector<std::optional<Rect>> bringFrames;
  void showPinTipIfNeeded(const PinSpec&, std::function<std::optional<Rect>()> frame) override {
    calls.push_back("pinTip");
    tipFrame = std::move(frame);
  }
  std::optional<Rect> pinWindowFrame(const PinID& pin) override {
    const auto found = windowFrames.find(pin);
    return found == windowFrames.end() ? std::nullopt : std::optional(found->second);
  }
  std::vector<Rect> pinWindowFrames() override {
    std::vector<Rect> frames;
    for (const auto& [pin, frame] : windowFrames) frames.push_back(frame);
    return frames;
  }
  std::vector<ui::Screen> usableScreens() override { return screens; }
  std::optional<ui::Screen> primaryScreen() override {
    return screens.empty() ? std::nullopt : std::optional(screens.front());
  }
  Point pointerLocation() override { return pointer; }
  Result<RegistrationRef, PointerInterceptionError> beginMagnifyInterception(MagnifyHandler handler) override {
    calls.push_back("magnify.begin");
    if (!magnifyAvailable) return make_unexpected(PointerInterceptionError::tapUnavailable);
    magnifyHandler = std::move(handler);
    return Registration::makeReleasingInPlace([] {});
  }
  std::optional<PinID> gesturePinAt(Point point) override {
    gestureQueries.push_back(point);
    for (const auto& [pin, frame] : gestureWindows) {
      if (frame.contains(point) && windowFrames.contains(pin)) return pin;
    }
    return std::nullopt;
  }
  bool sendMagnify(const PinID& pin, double magnification, GesturePhase) override {
    if (!windowFrames.contains(pin)) return false;
    magnified.push_back(magnification);
    return true;
  }
  std::vector<double> magnified;
};

}  // namespace zelvora::testing
