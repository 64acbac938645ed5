#include "Platform/UI/Web/WebLoadSequencer.hpp"

namespace zelvora::ui {

void WebLoadSequencer::started() { load_ = Load{}; }

std::vector<WebViewEvent> WebLoadSequencer::documentCreated() {
  if (!isLoading()) return {};
  load_->documentCreated = true;
  return commitWhenComplete();
}

std::vector<WebViewEvent> WebLoadSequencer::ended(int status) {
  if (!isLoading()) return {};
  load_->status = status;
  return commitWhenComplete();
}

std::vector<WebViewEvent> WebLoadSequencer::commitWhenComplete() {
  if (!load_->documentCreated || !load_->status) return {};
  load_->reported = true;
  return {web_event::ResponsePolicy{0, true, *load_->status}, web_event::DidCommit{}, web_event::DidFinish{}};
}

std::vector<WebViewEvent> WebLoadSequencer::failed(const std::string& domain, int code, int abortedCode) {
  if (!isLoading()) return {};
  if (code == abortedCode) return stopped();
  return fail(domain, code);
}

std::vector<WebViewEvent> WebLoadSequencer::stopped() {
  if (!isLoading()) return {};
  return fail(std::string(kURLErrorDomain), load_->timedOut ? kURLErrorTimedOut : kURLErrorCancelled);
}

void WebLoadSequencer::timedOut() {
  if (isLoading()) load_->timedOut = true;
}

std::vector<WebViewEvent> WebLoadSequencer::fail(const std::string& domain, int code) {
  load_->reported = true;
  return {web_event::DidFail{0, domain, code}};
}

}  // namespace zelvora::ui
