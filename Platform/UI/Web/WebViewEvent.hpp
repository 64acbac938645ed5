// What a web view reports: navigation events and script messages, each stamped with the
// generation id of the view it came from (never compared by address). Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "Platform/UI/Web/WebTypes.hpp"

namespace zelvora::ui {

// Error domains and codes of didFail, in the web view vocabulary: a load cancelled by a newer one
// (or stopped) and a response turned into a download are failures the caller ignores.
inline constexpr std::string_view kWebKitErrorDomain = "WebKitErrorDomain";
inline constexpr std::string_view kURLErrorDomain = "NSURLErrorDomain";
inline constexpr int kURLErrorCancelled = -999;
inline constexpr int kURLErrorTimedOut = -1001;
inline constexpr int kWebKitErrorFrameLoadInterrupted = 102;

namespace web_event {

// The main frame's response, before its document commits.
struct ResponsePolicy {
  std::uint64_t generation = 0;
  bool mainFrame = true;
  int status = 0;
};
struct DidCommit {
  std::uint64_t generation = 0;
};
struct DidFinish {
  std::uint64_t generation = 0;
};
struct DidFail {
  std::uint64_t generation = 0;
  std::string domain;
  int code = 0;
};
struct ProcessTerminated {
  std::uint64_t generation = 0;
};
// The page asked for a new window (window.open or a link with a target).
struct CreateWindow {
  std::uint64_t generation = 0;
  std::string url;
  std::string features;
  bool hasTargetFrame = false;
};
struct WindowClose {
  std::uint64_t generation = 0;
};
// A message posted to a handler: `body` is its JSON text.
struct ScriptMessage {
  std::uint64_t generation = 0;
  std::string name;
  WebContentWorld world;
  bool isMainFrame = true;
  std::string body;
};

}  // namespace web_event

using WebViewEvent = std::variant<web_event::ResponsePolicy, web_event::DidCommit, web_event::DidFinish,
                                  web_event::DidFail, web_event::ProcessTerminated, web_event::CreateWindow,
                                  web_event::WindowClose, web_event::ScriptMessage>;

std::uint64_t generationOf(const WebViewEvent& event);

}  // namespace zelvora::ui
