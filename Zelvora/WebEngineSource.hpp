// WebEngineSource: where the program's web engine comes from. The engine is made the first time a
// web pin (or the housekeeping of its data stores) asks for it, never at start: a program without
// web pins never starts it. Without a maker (a build whose engine cannot run, or a test) there is no
// engine and web pins show nothing. Made in main before the application's delegate and kept until
// after it, so that every web view goes before the engine. Main actor only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/UI/Web/SetCookieParser.hpp"
#include "Platform/UI/Web/WebStores.hpp"

namespace zelvora {

// The engine and the reader of Set-Cookie headers that goes with it.
struct WebEngineKit {
  std::unique_ptr<ui::WebEngine> engine;
  std::unique_ptr<ui::SetCookieParser> cookieParser;
};

class WebEngineSource {
 public:
  // Makes the kit over the data folder whose "WebStores" folder holds the stores.
  using Maker = std::function<WebEngineKit(const std::filesystem::path& dataFolder)>;

  WebEngineSource() = default;
  explicit WebEngineSource(Maker maker) : maker_(std::move(maker)) {}
  WebEngineSource(const WebEngineSource&) = delete;
  WebEngineSource& operator=(const WebEngineSource&) = delete;

  bool canMake() const { return static_cast<bool>(maker_); }
  bool isMade() const { return kit_.has_value(); }
  // The kit, made by the first call over its folder; none without a maker.
  WebEngineKit* kit(const std::filesystem::path& dataFolder) {
    if (!kit_ && maker_) kit_ = maker_(dataFolder);
    return kit_ ? &*kit_ : nullptr;
  }

 private:
  Maker maker_;
  std::optional<WebEngineKit> kit_;
};

}  // namespace zelvora
