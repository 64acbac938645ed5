// WebPinParts: the program's web pins: the maker of web pin views it gives the pin windows' runtime,
// the pop-up windows of expanded pins, and the housekeeping of the web data stores with its janitor.
// The web engine is asked of the engine source only when the first web pin view is made or the
// stores are first listed, deleted or cleared. Made by the pin windows' parts after their runtime
// and dropped before it; main actor only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "PinEngine/PinCoordinator.hpp"
#include "PinUI/L10n.hpp"
#include "PinUI/PinUIRuntime.hpp"
#include "PinUI/WebDataStoreJanitor.hpp"
#include "PinUI/WebKitDataStores.hpp"
#include "PinUI/WebPinContentView.hpp"
#include "PinUI/WebScripts.hpp"
#include "Platform/UI/Model/UiContext.hpp"
#include "Zelvora/WebDataHousekeeping.hpp"
#include "Zelvora/WebEngineSource.hpp"

namespace zelvora {

class WebPinParts {
 public:
  // Everything here outlives the parts.
  struct Borrowed {
    ui::UiContext& ui;
    const L10n& l10n;
    PinUIRuntime& runtime;
    // The folder whose "WebStores" folder holds the stores.
    std::filesystem::path dataFolder;
    // The resource bundle with the page scripts.
    std::filesystem::path bundle;
    // False when the DOM mirror is switched off.
    bool mirrorEnabled = true;
    // A line for the log file.
    std::function<void(const std::string&)> log;
  };

  explicit WebPinParts(Borrowed borrowed);
  ~WebPinParts();
  WebPinParts(const WebPinParts&) = delete;
  WebPinParts& operator=(const WebPinParts&) = delete;

  // Where the engine comes from; until given (or without a maker) web pins show nothing and no
  // store is listed, deleted or cleared. Given before the first pin window is made.
  void setEngines(WebEngineSource* engines);
  // The coordinator the housekeeping reads; set once it exists and cleared before it goes.
  void setCoordinator(PinCoordinator* coordinator) { coordinator_ = coordinator; }
  WebDataHousekeeping& housekeeping() { return housekeeping_; }
  WebDataStoreJanitor& janitor() { return janitor_; }
  // Whether the engine was asked for.
  bool hasEngine() const { return kit_ != nullptr; }

 private:
  // The view services over the engine, made with it; none without an engine.
  const WebPinViewServices* viewServices();
  WebEngineKit* engine();

  // The stores of the engine as the janitor reaches them; without an engine nothing can be listed
  // (so nothing is deleted) and nothing is cleared.
  class Stores final : public WebDataStoreBackend {
   public:
    explicit Stores(WebPinParts& parts) : parts_(parts) {}
    void fetchAllIdentifiers(std::function<void(std::optional<std::vector<Uuid>>)> completion) override;
    void remove(const Uuid& store, std::function<void(bool)> completion) override;
    void clearAllData(const Uuid& store, std::function<void()> completion) override;

   private:
    // The engine's own stores; none without an engine.
    WebKitDataStores* engineStores();
    WebPinParts& parts_;
    std::optional<WebKitDataStores> engineStores_;
  };

  Borrowed b_;
  WebEngineSource* engines_ = nullptr;
  PinCoordinator* coordinator_ = nullptr;
  WebEngineKit* kit_ = nullptr;
  std::optional<WebScripts> scripts_;
  std::optional<WebPinViewServices> services_;
  Stores stores_;
  WebDataStoreJanitor janitor_;
  WebDataHousekeeping housekeeping_;
};

}  // namespace zelvora
