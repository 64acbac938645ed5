// Fakes of the capture ports. FakeCaptureProvider hands out a new FakeCaptureStream for every
// successful start (kept in streams(), newest last) unless the test prepares another answer; the
// test then produces frames and visibility on the stream. Test thread, or any thread.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "PinCore/CapturePorts.hpp"
#include "PinCore/TextRecognizing.hpp"
#include "PinCore/testing/FakeOperation.hpp"

namespace zelvora::testing {

class FakeCaptureStream final : public CaptureStream {
 public:
  explicit FakeCaptureStream(runtime::Env& env)
      : onUpdate(env, "CaptureStream.update", Result<void, CaptureError>()), onStop(env, "CaptureStream.stop", Done{}) {}

  // What the capture produces; false once it stopped.
  bool produce(CapturedFrame frame) { return frames_.send(std::move(frame)); }
  bool report(SourceVisibility visibility) { return visibility_.send(visibility); }

  runtime::Channel<CapturedFrame> frames() const override { return frames_; }
  runtime::Channel<SourceVisibility> sourceVisibility() const override { return visibility_; }
  runtime::Async<Result<void, CaptureError>> update(Rect region) override { return onUpdate(region); }
  // Both streams end at once; the call itself answers like any other operation.
  runtime::Async<void> stop() override {
    frames_.close();
    visibility_.close();
    return discardAnswer(onStop());
  }

  bool isStopped() const { return frames_.isClosed(); }

  FakeAsyncOperation<Result<void, CaptureError>, Rect> onUpdate;
  FakeAsyncOperation<Done> onStop;

 private:
  runtime::Channel<CapturedFrame> frames_ = runtime::Channel<CapturedFrame>::newestOnly();
  runtime::Channel<SourceVisibility> visibility_ = runtime::Channel<SourceVisibility>::newestOnly();
};

class FakeCaptureProvider final : public CaptureProvider {
 public:
  using StartResult = Result<CaptureStreamRef, CaptureFailure>;

  explicit FakeCaptureProvider(runtime::Env& env) : onStartCapture(env, "CaptureProvider.startCapture", StartResult()) {
    onStartCapture.answerWith([this, env = &env](const AppWindow&, const Rect&, const RefreshMode&) -> StartResult {
      auto stream = std::make_shared<FakeCaptureStream>(*env);
      std::lock_guard lock(mutex_);
      streams_.push_back(stream);
      return stream;
    });
  }

  // Every start fails with this from now on.
  void refuse(CaptureFailure failure) { onStartCapture.answer(unexpected(failure)); }

  using CaptureProvider::startCapture;
  runtime::Async<StartResult> startCapture(AppWindow window, Rect region, RefreshMode refresh) override {
    return onStartCapture(std::move(window), region, refresh);
  }

  // The streams handed out so far, oldest first.
  std::vector<std::shared_ptr<FakeCaptureStream>> streams() const {
    std::lock_guard lock(mutex_);
    return streams_;
  }

  FakeAsyncOperation<StartResult, AppWindow, Rect, RefreshMode> onStartCapture;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<FakeCaptureStream>> streams_;
};

class FakeOffstageCaptureControl final : public OffstageCaptureControl {
 public:
  explicit FakeOffstageCaptureControl(runtime::Env& env)
      : onSourceDidEnterStage(env, "OffstageCaptureControl.sourceDidEnterStage", Done{}),
        onSourceWillLeaveStage(env, "OffstageCaptureControl.sourceWillLeaveStage", Done{}) {}

  runtime::Async<void> sourceDidEnterStage(std::uint32_t windowID) override {
    return discardAnswer(onSourceDidEnterStage(windowID));
  }
  runtime::Async<void> sourceWillLeaveStage(std::uint32_t windowID) override {
    return discardAnswer(onSourceWillLeaveStage(windowID));
  }

  FakeAsyncOperation<Done, std::uint32_t> onSourceDidEnterStage;
  FakeAsyncOperation<Done, std::uint32_t> onSourceWillLeaveStage;
};

// Recognises nothing unless told otherwise.
class FakeTextRecognizer final : public TextRecognizing {
 public:
  explicit FakeTextRecognizer(runtime::Env& env) : onRecognize(env, "TextRecognizing.recognize", {}) {}

  runtime::Async<std::vector<RecognizedText>> recognize(CapturedFrame frame, Rect rect) override {
    return onRecognize(std::move(frame), rect);
  }

  FakeAsyncOperation<std::vector<RecognizedText>, CapturedFrame, Rect> onRecognize;
};

}  // namespace zelvora::testing
