// What tests of web-port backends share: the harness a backend is driven by, recorded events and
// completion probes. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Web/WebStores.hpp"
#include "Platform/UI/Web/WebView.hpp"

namespace zelvora::ui::contract {

// How a backend is driven by the contract. The main actor runs only inside runUntil and settle.
class WebPortHarness {
 public:
  virtual ~WebPortHarness() = default;
  virtual WebEngine& engine() = 0;
  // Runs the main actor until `done` holds; false when it did not within the harness's limit.
  virtual bool runUntil(const std::function<bool()>& done) = 0;
  // Runs the main actor until nothing more is expected to happen.
  virtual void settle() = 0;
  // Loads a small page served over http, and returns once it has finished loading.
  virtual void loadPlainPage(WebView& view) = 0;
  // A script of the page (not of the application) posts `body` to handler `name` from `world`.
  virtual void pagePosts(WebView& view, const WebContentWorld& world, const std::string& name,
                         const std::string& body) = 0;
};

inline const WebContentWorld kContractWorld = WebContentWorld::named("Zelvora");

inline WebViewConfiguration contractConfiguration(Uuid store = Uuid::random()) {
  WebViewConfiguration configuration;
  configuration.dataStore = std::move(store);
  configuration.handlers = {{kContractWorld, "pinLayout"}};
  return configuration;
}

// Navigation events as short lines: "policy 403", "commit", "finish", "fail <domain> <code>",
// "terminated"; other events are left out.
inline std::vector<std::string> navigationLines(const std::vector<WebViewEvent>& events) {
  std::vector<std::string> lines;
  for (const auto& event : events) {
    if (const auto* policy = std::get_if<web_event::ResponsePolicy>(&event)) {
      lines.push_back("policy " + std::to_string(policy->status));
    } else if (std::holds_alternative<web_event::DidCommit>(event)) {
      lines.push_back("commit");
    } else if (std::holds_alternative<web_event::DidFinish>(event)) {
      lines.push_back("finish");
    } else if (const auto* failure = std::get_if<web_event::DidFail>(&event)) {
      lines.push_back("fail " + failure->domain + " " + std::to_string(failure->code));
    } else if (std::holds_alternative<web_event::ProcessTerminated>(event)) {
      lines.push_back("terminated");
    }
  }
  return lines;
}

struct RecordedEvents {
  std::vector<WebViewEvent> events;
  std::function<void(const WebViewEvent&)> sink() {
    return [this](const WebViewEvent& event) { events.push_back(event); };
  }
  template <class Kind>
  std::vector<Kind> all() const {
    std::vector<Kind> found;
    for (const auto& event : events) {
      if (const auto* value = std::get_if<Kind>(&event)) found.push_back(*value);
    }
    return found;
  }
};

// A completion that counts its calls and keeps the last result.
template <class Value>
struct CompletionProbe {
  int calls = 0;
  std::optional<Result<Value, WebError>> result;
  std::function<void(Result<Value, WebError>)> completion() {
    return [this](Result<Value, WebError> value) {
      ++calls;
      result = std::move(value);
    };
  }
};

}  // namespace zelvora::ui::contract
