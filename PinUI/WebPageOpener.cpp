#include "PinUI/WebPageOpener.hpp"

#include <algorithm>
#include <cctype>

#include "Platform/Runtime/Task.hpp"

namespace zelvora {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char expected, char given) { return std::tolower(static_cast<unsigned char>(given)) == expected; });
}

runtime::Async<void> runDefaultHandler(foundation::Opener* opener, std::string url, WebPageOpener::Log log) {
  const bool opened = co_await opener->open(std::move(url));
  if (!opened) log("the default web handler could not open the page");
}

}  // namespace

WebPageOpener::WebPageOpener(runtime::Env& env, desktop::Applications& applications, foundation::ProcessRunner& runner,
                             LaunchApplication launchApplication, Log log)
    : env_(env),
      applications_(applications),
      opener_(runner),
      launchApplication_(std::move(launchApplication)),
      log_(std::move(log)) {}

bool WebPageOpener::isWebAddress(std::string_view url) {
  for (std::string_view prefix : {std::string_view("http://"), std::string_view("https://")}) {
    if (startsWithIgnoringCase(url, prefix) && url.size() > prefix.size()) return true;
  }
  return false;
}

bool WebPageOpener::open(const std::string& url, const std::optional<std::string>& browserBundleID) {
  if (!isWebAddress(url)) {
    log_("a page that is not an http or https address was not opened");
    return false;
  }
  if (browserBundleID && !browserBundleID->empty() && launchApplication_) {
    if (auto application = applications_.applicationURL(*browserBundleID)) {
      launchApplication_(url, *application);
      return true;
    }
  }
  runtime::spawn(env_, env_.mainActor(), "pin.openPage", runDefaultHandler(&opener_, url, log_));
  return true;
}

}  // namespace zelvora
