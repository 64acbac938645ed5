// RecordingFreezePorts: the freeze commands' ports as a recording fake over the pins of a
// RecordingPinWindowPorts: freezing sets and clears the pins' frozen snapshots there, the stored
// stills and PNG files are plain maps, and the fresh capture and the web refresher answer what the
// test set after the latency it set, on the project clock (or `cancelled` when their task is
// cancelled first). Calls go to the pin windows' list, naming pins by their titles. Test thread only.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/Sleep.hpp"
#include "Zelvora/FreezePorts.hpp"
#include "Zelvora/tests/RecordingPinWindowPorts.hpp"

namespace zelvora::testing {

class FakeFrozenWebRefresher final : public FrozenWebRefresher {
 public:
  explicit FakeFrozenWebRefresher(runtime::Env& env) : env_(env) {}

  runtime::Duration latency{};
  FrozenWebRefresh answer = FrozenWebRefresh::ended(FrozenWebRefresh::Kind::loadFailed);
  int asked = 0;

  runtime::Async<FrozenWebRefresh> capture(PinID, WebPinSpec, Size, runtime::Duration) override {
    ++asked;
    return answerAfter(env_, latency, answer);
  }

 private:
  static runtime::Async<FrozenWebRefresh> answerAfter(runtime::Env& env, runtime::Duration latency,
                                                      FrozenWebRefresh answer) {
    const runtime::SleepResult slept = co_await runtime::sleep(env, latency);
    if (slept == runtime::SleepResult::cancelled) co_return FrozenWebRefresh::ended(FrozenWebRefresh::Kind::cancelled);
    co_return answer;
  }
  runtime::Env& env_;
};

class RecordingFreezePorts final : public FreezePorts {
 public:
  RecordingFreezePorts(runtime::Env& env, RecordingPinWindowPorts& pins) : web(env), env_(env), pins_(pins) {}

  FakeFrozenWebRefresher web;
  // What the stores hold, by pin; a missing PNG file reads as none.
  std::map<PinID, ImageRef> stored;
  std::map<PinID, std::vector<std::uint8_t>> pngFiles;
  bool storeFails = false;
  bool screenRecording = true;
  runtime::Duration captureLatency{};
  Result<CapturedFrame, FrozenRefreshError> captureAnswer = make_unexpected(FrozenRefreshError::timedOut);
  int capturesAsked = 0;
  std::vector<ui::PasteboardItem> pasteboard;
  std::vector<std::string> errors;  // "error [tag] Type: description"

  std::optional<PinSpec> pinSpec(const PinID& pin) override { return pins_.spec(pin); }
  std::optional<ErrorDescription> freeze(const PinID& pin, const PixelImage& image, Size contentSize,
                                         Date at) override {
    record("coordinator.freeze", pin);
    return store(pin, image, contentSize, at);
  }
  void unfreeze(const PinID& pin) override {
    record("coordinator.unfreeze", pin);
    if (PinSpec* spec = pins_.find(pin)) spec->frozen.reset();
    stored.erase(pin);
    pngFiles.erase(pin);
  }
  std::optional<ErrorDescription> updateFrozenSnapshot(const PinID& pin, const PixelImage& image, Size contentSize,
                                                       Date at) override {
    record("coordinator.updateFrozenSnapshot", pin);
    return store(pin, image, contentSize, at);
  }
  ImageRef storedFrozenImage(const PinID& pin) override {
    const auto found = stored.find(pin);
    return found == stored.end() ? nullptr : found->second;
  }
  std::optional<std::vector<std::uint8_t>> frozenPNGData(const PinID& pin) override {
    const auto found = pngFiles.find(pin);
    return found == pngFiles.end() ? std::nullopt : std::optional(found->second);
  }
  runtime::Async<Result<CapturedFrame, FrozenRefreshError>> refreshFrozenCapture(PinID pin,
                                                                               runtime::Duration) override {
    record("coordinator.refreshFrozenCapture", pin);
    ++capturesAsked;
    return captureAfter(env_, captureLatency, captureAnswer);
  }
  FrozenWebRefresher& webRefresher() override { return web; }

  void setFrozenThumbnail(ImageRef image, const PinID& pin) override {
    pins_.setFrozenThumbnail(std::move(image), pin);
  }
  void writePasteboard(std::vector<ui::PasteboardItem> flavours) override {
    pins_.calls.push_back("pasteboard.write");
    pasteboard = std::move(flavours);
  }
  bool hasScreenRecording() override { return screenRecording; }
  void requestScreenRecording() override { pins_.calls.push_back("requestScreenRecording"); }

  void logError(std::string_view tag, const ErrorDescription& error) override {
    errors.push_back(errorLine(tag, error));
  }
  std::string text(std::string_view key) override { return std::string(key); }
  // The key with the time of day in UTC.
  std::string updatedToText(Date at) override {
    const auto seconds = static_cast<std::time_t>(at.secondsSince1970());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char time[8];
    std::strftime(time, sizeof time, "%H:%M", &parts);
    return "freeze.updatedTo(" + std::string(time) + ")";
  }

 private:
  void record(const std::string& what, const PinID& pin) { pins_.calls.push_back(what + " " + pins_.label(pin)); }
  std::optional<ErrorDescription> store(const PinID& pin, const PixelImage& image, Size contentSize, Date at) {
    if (storeFails) return ErrorDescription{"StoreError", "disk full"};
    if (PinSpec* spec = pins_.find(pin)) spec->frozen = FrozenSnapshot{contentSize, at};
    stored[pin] = std::make_shared<const PixelImage>(image);
    return std::nullopt;
  }
  static runtime::Async<Result<CapturedFrame, FrozenRefreshError>> captureAfter(
      runtime::Env& env, runtime::Duration latency, Result<CapturedFrame, FrozenRefreshError> answer) {
    const runtime::SleepResult slept = co_await runtime::sleep(env, latency);
    if (slept == runtime::SleepResult::cancelled) co_return make_unexpected(FrozenRefreshError::cancelled);
    co_return answer;
  }

  runtime::Env& env_;
  RecordingPinWindowPorts& pins_;
};

}  // namespace zelvora::testing
