#include "Platform/UI/testing/ModalDrivers.hpp"

namespace zelvora::ui::testing {

namespace {

template <class Driver>
std::optional<Driver> takeNext(std::deque<Driver>& queue) {
  if (queue.empty()) return std::nullopt;
  auto driver = std::move(queue.front());
  queue.pop_front();
  return driver;
}

}  // namespace

void ModalDrivers::chooseInNextMenu(std::vector<std::string> titlePath) {
  onNextMenu([titlePath = std::move(titlePath)](MenuSession& session, SessionClock&) { session.choose(titlePath); });
}

void ModalDrivers::answerNextAlert(int buttonIndex, std::string text) {
  onNextAlert([buttonIndex, text = std::move(text)](const AlertSpec&, SessionClock&) {
    AlertResult result;
    result.response = alertFirstButtonReturn + buttonIndex;
    result.text = text;
    return result;
  });
}

void ModalDrivers::answerNextSavePanel(std::optional<std::filesystem::path> path) {
  onNextSavePanel([path = std::move(path)](const SavePanelSpec&, SessionClock&) { return path; });
}

void ModalDrivers::runMenu(MenuSession& session) {
  std::vector<std::string> titles;
  for (const auto& item : session.menu().items()) titles.push_back(item->title);
  menusShown_.push_back(std::move(titles));
  if (auto driver = takeNext(menus_)) (*driver)(session, clock_);
  if (!session.isEnded()) session.dismiss();
}

AlertResult ModalDrivers::runAlert(const AlertSpec& spec) {
  alertsShown_.push_back(spec);
  if (auto driver = takeNext(alerts_)) return (*driver)(spec, clock_);
  return AlertResult{};
}

std::optional<std::filesystem::path> ModalDrivers::runSavePanel(const SavePanelSpec& spec) {
  savePanelsShown_.push_back(spec);
  if (auto driver = takeNext(savePanels_)) return (*driver)(spec, clock_);
  return std::nullopt;
}

void ModalDrivers::runDrag(DragSession& session) {
  if (auto driver = takeNext(drags_)) (*driver)(session, clock_);
  if (!session.isEnded()) session.cancel();
}

}  // namespace zelvora::ui::testing
