#include "PinUI/ManagerSplitViewController.hpp"

#include <algorithm>

#include "PinUI/L10nAccessors.hpp"
#include "PinUI/ManagerSidebarView.hpp"
#include "PinUI/PinAction.hpp"
#include "PinUI/PinSelectionRows.hpp"

namespace zelvora {

using namespace ui;

namespace {

constexpr std::uint32_t kCommandKeys =
    ModifierFlag::shift | ModifierFlag::control | ModifierFlag::option | ModifierFlag::command;
constexpr double kInitialWidth = 960;
constexpr double kInitialHeight = 640;
constexpr double kSymbolPointSize = 15;

bool isPlain(const Event& event) { return (event.modifierFlags & kCommandKeys) == 0; }

}  // namespace

std::shared_ptr<ManagerSplitViewController> ManagerSplitViewController::make(UiContext& ui, ManagerModel& model,
                                                                             L10n& l10n, ManagerPageViews pages) {
  return std::make_shared<ManagerSplitViewController>(ui, model, l10n, std::move(pages));
}

ManagerSplitViewController::ManagerSplitViewController(UiContext& ui, ManagerModel& model, L10n& l10n,
                                                       ManagerPageViews pages)
    : ui_(ui),
      model_(model),
      l10n_(l10n),
      sidebarInteractions_(ui.observation()),
      detailView_(std::make_unique<ManagerDetailView>(ui.windows(), model, l10n, std::move(pages))) {
  view_ = std::make_shared<View>(Rect{0, 0, kInitialWidth, kInitialHeight});
  view_->setFlipped(true);
  toolbar_ = std::make_shared<Toolbar>(toolbarIdentifier);
  toolbar_->setFrame({0, 0, kInitialWidth, Toolbar::height});
  toolbar_->setAutoresizingMask(AutoresizingMask::width);
  split_ = SplitView::make({0, Toolbar::height, kInitialWidth, kInitialHeight - Toolbar::height}, minimumSidebarWidth,
                           maximumSidebarWidth);
  split_->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
  toolbar_->setSplitView(split_);
  view_->addSubview(split_);
  view_->addSubview(toolbar_);

  sidebarHost_ = ui.makeDeclarativeHost(
      [this](const DeclarativeEnvironment& environment) {
        return ManagerSidebarView{model_, l10n_, sidebarInteractions_}.body(environment);
      },
      minimumSidebarWidth);
  detailHost_ = ui.makeDeclarativeHost(
      [this](const DeclarativeEnvironment& environment) { return detailView_->body(environment); },
      kInitialWidth - minimumSidebarWidth);
  layoutBodies();
}

ManagerSplitViewController::~ManagerSplitViewController() = default;

void ManagerSplitViewController::presentBodies(const Window& window, const ManagerBodyPresenter& presenter) {
  if (!presenter) return;
  presenter(window, split_->sidebar(), *sidebarHost_);
  presenter(window, split_->detail(), *detailHost_);
}

void ManagerSplitViewController::layoutBodies() {
  const Rect sidebar = split_->sidebar()->bounds();
  const Rect detail = split_->detail()->bounds();
  sidebarHost_->setSize({sidebar.width(), sidebar.height()});
  detailHost_->setSize({detail.width(), detail.height()});
  toolbar_->layout();
}

// --- Keyboard layer ---

void ManagerSplitViewController::viewDidAppear() {
  if (eventMonitor_) return;
  std::weak_ptr<ManagerSplitViewController> weak = weak_from_this();
  const EventMask mask = eventMask(EventType::leftMouseDown) | eventMask(EventType::keyDown);
  eventMonitor_ = ui_.events().addLocalMonitor(mask, [weak](const Event& event) {
    auto self = weak.lock();
    return self ? self->handle(event) : MonitorAnswer::deliver();
  });
}

void ManagerSplitViewController::viewWillDisappear() {
  if (eventMonitor_) eventMonitor_->cancel();
  eventMonitor_.reset();
  keyboardTarget_ = KeyboardTarget::none;
}

MonitorAnswer ManagerSplitViewController::handle(const Event& event) {
  auto window = view_->window();
  if (!window || !event.windowNumber || *event.windowNumber != window->windowNumber()) return MonitorAnswer::deliver();
  if (event.type == EventType::leftMouseDown) return handleMouseDown(event, *window);
  if (event.type == EventType::keyDown) return handleKeyDown(event, *window);
  return MonitorAnswer::deliver();
}

MonitorAnswer ManagerSplitViewController::handleMouseDown(const Event& event, Window& window) {
  const auto& sidebar = split_->sidebar();
  const Point inSidebar = sidebar->convert(event.locationInWindow, nullptr);
  if (!sidebar->isHiddenOrHasHiddenAncestor() && sidebar->bounds().contains(inSidebar)) {
    keyboardTarget_ = KeyboardTarget::sidebar;
    return movingIntoRowContent(event);
  }
  if (model_.page() != ManagerPage::pins || model_.rows().empty()) {
    keyboardTarget_ = KeyboardTarget::none;
    return MonitorAnswer::deliver();
  }
  if (isInsidePinList(event, window)) {
    keyboardTarget_ = KeyboardTarget::pinList;
    // A field being edited elsewhere in the window ends its editing before the click lands.
    if (window.isEditingText()) window.makeFirstResponder(nullptr);
  } else {
    keyboardTarget_ = KeyboardTarget::none;
  }
  return MonitorAnswer::deliver();
}

MonitorAnswer ManagerSplitViewController::movingIntoRowContent(const Event& event) const {
  const auto& sidebar = split_->sidebar();
  const Point point = sidebar->convert(event.locationInWindow, nullptr);
  const LaidOutNode& body = sidebarHost_->layout();
  for (ManagerPage page : kAllManagerPages) {
    const LaidOutNode* row = body.find(ManagerSidebarView::rowId(page));
    if (!row || point.y < row->frame.minY() || point.y >= row->frame.maxY()) continue;
    const LaidOutNode* content = row->find(PinSidebarRow::rowId);
    if (!content) return MonitorAnswer::deliver();
    const Rect& area = content->frame;
    if (area.contains(point) || area.width() <= 2) return MonitorAnswer::deliver();
    const Point moved{std::clamp(point.x, area.minX() + 1, area.maxX() - 1), point.y};
    Event replacement = event;
    replacement.locationInWindow = sidebar->convertTo(moved, nullptr);
    replacement.locationInScreen.x += replacement.locationInWindow.x - event.locationInWindow.x;
    replacement.locationInScreen.y += replacement.locationInWindow.y - event.locationInWindow.y;
    return MonitorAnswer::replace(std::move(replacement));
  }
  return MonitorAnswer::deliver();
}

bool ManagerSplitViewController::isInsidePinList(const Event& event, Window& window) const {
  const auto& content = window.contentView();
  if (!content) return false;
  for (auto view = content->hitTest(event.locationInWindow); view; view = view->superview()) {
    if (view->identifier() == pinListIdentifier) return true;
    if (view == split_->detail()) {
      // The list pane is a node of the detail body.
      const LaidOutNode* list = detailHost_->layout().find(pinListIdentifier);
      return list && list->frame.contains(view->convert(event.locationInWindow, nullptr));
    }
  }
  return false;
}

MonitorAnswer ManagerSplitViewController::handleKeyDown(const Event& event, Window& window) {
  if (model_.renaming()) {
    // During a rename only a plain Escape is ours: it abandons the edit.
    if (event.keyCode != escapeKey || !isPlain(event)) return MonitorAnswer::deliver();
    model_.setRenaming(std::nullopt);
    window.makeFirstResponder(nullptr);
    return MonitorAnswer::swallow();
  }
  if (window.isEditingText()) return MonitorAnswer::deliver();
  const std::int64_t step = event.keyCode == upArrowKey ? -1 : event.keyCode == downArrowKey ? 1 : 0;
  switch (keyboardTarget_) {
    case KeyboardTarget::none: return MonitorAnswer::deliver();
    case KeyboardTarget::sidebar: {
      if (step == 0 || !isPlain(event) || split_->isSidebarCollapsed()) return MonitorAnswer::deliver();
      const auto at = std::find(kAllManagerPages.begin(), kAllManagerPages.end(), model_.page()) - kAllManagerPages.begin();
      const auto last = std::int64_t(kAllManagerPages.size()) - 1;
      // Written also when clamped at an end.
      model_.setPage(kAllManagerPages[std::size_t(std::clamp<std::int64_t>(at + step, 0, last))]);
      return MonitorAnswer::swallow();
    }
    case KeyboardTarget::pinList: {
      if (model_.page() != ManagerPage::pins || model_.rows().empty()) return MonitorAnswer::deliver();
      if (step != 0) {
        if (!isPlain(event)) return MonitorAnswer::deliver();
        model_.selectNeighbor(step);
        return MonitorAnswer::swallow();
      }
      const bool deletes = event.keyCode == deleteKey || event.keyCode == forwardDeleteKey;
      const std::uint32_t blocking = ModifierFlag::shift | ModifierFlag::control | ModifierFlag::option;
      if (!deletes || (event.modifierFlags & blocking) != 0) return MonitorAnswer::deliver();
      if (const auto selected = model_.selectedPinID()) {
        const PinID pin = *selected;
        auto perform = model_.actions().perform;
        if (perform) perform(pin, PinAction::close());
      }
      return MonitorAnswer::swallow();
    }
  }
  return MonitorAnswer::deliver();
}

// --- Toolbar and title ---

ToolbarItem ManagerSplitViewController::makeItem(const std::string& identifier) {
  std::weak_ptr<ManagerSplitViewController> weak = weak_from_this();
  ToolbarItem item;
  item.identifier = identifier;
  item.kind = ToolbarItemKind::button;
  if (identifier == startPickingID) {
    item.label = L10n::Hotkey(l10n_).actionStartPicking();
    item.toolTip = item.label;
    item.image = ui_.symbols().image("viewfinder", SymbolConfiguration{kSymbolPointSize});
    item.imageDescription = item.label;
    item.action = [weak] {
      if (auto self = weak.lock()) {
        auto start = self->model_.actions().startPicking;
        if (start) start();
      }
    };
  } else {
    item.action = [weak] {
      if (auto self = weak.lock()) {
        auto toggle = self->model_.actions().toggleAllPins;
        if (toggle) toggle();
      }
    };
  }
  return item;
}

void ManagerSplitViewController::installToolbar(Window& window) {
  toolbar_->insertItem(ToolbarItem::standard(ToolbarItemKind::toggleSidebar), 0);
  toolbar_->insertItem(ToolbarItem::standard(ToolbarItemKind::sidebarTrackingSeparator), 1);
  toolbar_->insertItem(ToolbarItem::standard(ToolbarItemKind::flexibleSpace), 2);
  std::weak_ptr<ManagerSplitViewController> weak = weak_from_this();
  std::weak_ptr<Window> weakWindow = window.weak_from_this();
  // A change of language is a change the update reads, like the model's.
  languageObservation_ = l10n_.observeLanguageChange([weak, weakWindow] {
    if (auto self = weak.lock()) self->scheduleToolbarUpdate(weakWindow);
  });
  updateToolbar(window);
}

void ManagerSplitViewController::trackToolbar(std::weak_ptr<Window> weakWindow) {
  std::weak_ptr<ManagerSplitViewController> weak = weak_from_this();
  if (weakWindow.expired()) return;
  // The first change of anything the update read schedules the next update, which tracks anew.
  toolbarTracking_ = ui_.observation().withObservationTracking(
      [this] {
        (void)model_.page();
        (void)model_.pinsHidden();
        (void)model_.rows();
      },
      [weak, weakWindow] {
        if (auto self = weak.lock()) self->scheduleToolbarUpdate(weakWindow);
      });
}

void ManagerSplitViewController::scheduleToolbarUpdate(std::weak_ptr<Window> weakWindow) {
  std::weak_ptr<ManagerSplitViewController> weak = weak_from_this();
  // One pending update at a time: a later request replaces it.
  pendingToolbarUpdate_ = ui_.queue().after(runtime::Duration::zero(), [weak, weakWindow] {
    auto self = weak.lock();
    auto shown = weakWindow.lock();
    if (self && shown) self->updateToolbar(*shown);
  });
}

void ManagerSplitViewController::updateToolbar(Window& window) {
  const ManagerPage page = model_.page();
  const std::string pageTitle = title(page, l10n_);
  if (window.title() != pageTitle) window.setTitle(pageTitle);
  const bool onPins = page == ManagerPage::pins;
  for (const char* identifier : {togglePinsID, startPickingID}) {
    const bool present = toolbar_->item(identifier) != nullptr;
    if (present && !onPins) toolbar_->removeItem(identifier);
    if (!present && onPins) toolbar_->insertItem(makeItem(identifier), toolbar_->items().size());
  }
  if (auto* start = toolbar_->item(startPickingID)) {
    const std::string label = L10n::Hotkey(l10n_).actionStartPicking();
    if (start->label != label) {
      start->label = label;
      start->toolTip = label;
      start->imageDescription = label;
    }
  }
  if (auto* toggle = toolbar_->item(togglePinsID)) {
    const bool hidden = model_.pinsHidden();
    const L10n::MenuBar texts(l10n_);
    const std::string label = hidden ? texts.showAllPins() : texts.hideAllPins();
    if (toggle->label != label) {
      toggle->label = label;
      toggle->toolTip = label;
      toggle->image = ui_.symbols().image(hidden ? "eye" : "eye.slash", SymbolConfiguration{kSymbolPointSize});
      toggle->imageDescription = label;
    }
    toggle->isEnabled = !model_.rows().empty();
  }
  toolbar_->itemDidChange();
  trackToolbar(window.weak_from_this());
}

}  // namespace zelvora
