// WebLoadSequencer: turns what an engine reports about one main-frame load, in whatever order it
// reports it, into the web view's events in their order: responsePolicy{mainFrame, status}, then
// didCommit, then didFinish; or one didFail. A commit needs both the new document's creation and
// the load's end (which carries the status); an HTTP error status is a page like any other, never
// a failure. A load cancelled by a newer one or stopped fails as cancelled (-999), or as timed out
// (-1001) once the time-out stopped it. Reports after the load's outcome are ignored. Main actor
// only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Web/WebViewEvent.hpp"

namespace zelvora::ui {

class WebLoadSequencer {
 public:
  // A new main-frame load begins; whatever the previous one still awaited is dropped.
  void started();
  // The main frame's new document exists.
  std::vector<WebViewEvent> documentCreated();
  // The load ended with a response of `status` (success or an HTTP error status).
  std::vector<WebViewEvent> ended(int status);
  // The load failed before any response: `code` is the engine's (its "aborted" is `abortedCode`).
  std::vector<WebViewEvent> failed(const std::string& domain, int code, int abortedCode);
  // The load was stopped (by stopLoading or the time-out).
  std::vector<WebViewEvent> stopped();
  // The time-out stops the load; its failure reads as timed out.
  void timedOut();

  bool isLoading() const { return load_.has_value() && !load_->reported; }

 private:
  struct Load {
    bool documentCreated = false;
    std::optional<int> status;
    bool reported = false;
    bool timedOut = false;
  };
  std::vector<WebViewEvent> commitWhenComplete();
  std::vector<WebViewEvent> fail(const std::string& domain, int code);

  std::optional<Load> load_;
};

}  // namespace zelvora::ui
