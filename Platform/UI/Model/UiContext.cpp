#include "Platform/UI/Model/UiContext.hpp"

namespace zelvora::ui {

UiContext::UiContext(runtime::Env& env, UiServices services)
    : env_(env),
      services_(services),
      backend_(services.backend),
      runner_(services.runner),
      pointer_(services.pointer),
      queue_(env),
      windows_(queue_, screens_, backend_),
      cursor_(backend_),
      modalSessions_(queue_),
      menus_(runner_, modalSessions_, backend_, services.measurer),
      events_(windows_, menus_, cursor_),
      alerts_(queue_, runner_, modalSessions_, backend_),
      pasteboard_(backend_.systemPasteboard()),
      compositor_(queue_) {}

ColorContext UiContext::colorContext() const {
  return {services_.appearance.appearance(), services_.appearance.accentColor()};
}

UiContext::~UiContext() = default;

DeclarativeEnvironment UiContext::declarativeEnvironment() const {
  return {true, services_.appearance.appearance().isDark(), services_.reduceMotion.prefersReducedMotion()};
}

std::unique_ptr<DeclarativeHost> UiContext::makeDeclarativeHost(DeclarativeHost::Body body, double width) {
  return std::make_unique<DeclarativeHost>(queue_, observation_, services_.measurer, std::move(body),
                                           declarativeEnvironment(), width);
}

std::shared_ptr<StatusItem> UiContext::makeStatusItem() { return std::make_shared<StatusItem>(menus_, backend_); }

std::shared_ptr<UiTimer> UiContext::scheduleTimer(UiTimer::Options options, std::function<void(UiTimer&)> tick) {
  return UiTimer::scheduled(queue_, modalSessions_, options, std::move(tick));
}

std::uint32_t UiContext::beginDraggingSession(std::vector<PasteboardItem> items, std::string imageName,
                                              DragSource source, Point startInScreen) {
  auto onBegin = source.onBegin;
  auto onEnd = source.onEnd;
  DragSession session(windows_, std::move(items), std::move(imageName), std::move(source), startInScreen);
  if (onBegin) onBegin(startInScreen);
  {
    ModalSessions::Scope scope(modalSessions_);
    runner_.runDrag(session);
    if (!session.isEnded()) session.cancel();
  }
  if (onEnd) onEnd(session.endLocation(), session.operation());
  return session.operation();
}

}  // namespace zelvora::ui
