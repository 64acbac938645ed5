#include "PinUI/PinInlineTitleField.hpp"

#include <memory>

#include "PinUI/DesignTokens.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinButtonStyles.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

using namespace ui;

namespace {

// What one field keeps while it stays in the body: the text being edited, whether the owner's flag
// was on at the last render, and the outside-click monitor while editing.
struct EditSession {
  std::string draft;
  bool wasEditing = false;
  std::optional<Registration> monitor;

  void stop() {
    if (monitor) monitor->cancel();
    monitor.reset();
  }
};

bool isBlank(unsigned char character) { return character == ' ' || (character >= '\t' && character <= '\r'); }

// The frame reaches beyond the content by the margins without moving it: the content padded out
// inside a stack that takes the same padding back, and takes clicks over the whole frame.
ViewNode withChrome(ViewNode content, UiColor fill, UiColor border, double borderWidth, bool glows) {
  const EdgeInsets margins = EdgeInsets::symmetric(PinInlineTitleField::horizontalMargin, PinInlineTitleField::verticalMargin);
  const EdgeInsets back{-margins.top, -margins.leading, -margins.bottom, -margins.trailing};
  auto chrome = std::move(content)
                    .withPadding(margins)
                    .withBackground(std::move(fill))
                    .withBorder(std::move(border), borderWidth)
                    .withClip(PinRadius::sm);
  if (glows) chrome = std::move(chrome).withShadow(PinColor::accentFocusRing(), PinMetrics::focusRingWidth, Size{0, 0});
  return ZStack({std::move(chrome)}).withPadding(back).withHitSlop(margins);
}

}  // namespace

std::optional<std::string> PinInlineTitleField::committedTitle(const std::string& draft, const std::string& title) {
  std::size_t first = 0;
  std::size_t last = draft.size();
  while (first < last && isBlank(static_cast<unsigned char>(draft[first]))) ++first;
  while (last > first && isBlank(static_cast<unsigned char>(draft[last - 1]))) --last;
  std::string trimmed = draft.substr(first, last - first);
  if (trimmed.empty() || trimmed == title) return std::nullopt;
  return trimmed;
}

ViewNode PinInlineTitleField::body(const DeclarativeEnvironment& environment) const {
  return Scoped([field = *this, environment](NodeScope& scope) -> ViewNode {
    auto session = scope.state<EditSession>([] { return new EditSession(); });
    // A change of the owner's flag, from either side: on, the draft starts from the title; off,
    // the monitor goes and nothing is reported.
    if (field.isEditing && !session->wasEditing) session->draft = field.title;
    if (!field.isEditing && session->wasEditing) session->stop();
    session->wasEditing = field.isEditing;

    std::weak_ptr<EditSession> weak = session;
    const auto stillEditing = [read = field.readEditing] { return read && read(); };
    // Ends the edit and reports the cleaned draft; the flag is off before the report, so the focus
    // loss and the field's removal that follow report nothing more.
    const auto commit = [weak, title = field.title, setEditing = field.setEditing, onCommit = field.onCommit] {
      auto edit = weak.lock();
      if (!edit) return;
      edit->stop();
      const auto committed = committedTitle(edit->draft, title);
      if (setEditing) setEditing(false);
      if (committed && onCommit) onCommit(*committed);
    };

    if (!field.isEditing) {
      const bool hovered = field.hover.isHovered;
      const auto start = [setEditing = field.setEditing] {
        if (setEditing) setEditing(true);
      };
      auto label = Text(field.title).withFont(PinFont::title()).withForeground(PinColor::textPrimary()).withLineLimit(1);
      return withChrome(std::move(label), hovered ? PinColor::bgInlineHover() : UiColor::fixed(Color::clear()),
                        hovered ? PinColor::strokeStrong() : UiColor::fixed(Color::clear()), 0.5, false)
          .withOnHover(field.hover.onHover)
          .withOnTap(start)
          .withAnimation(zelvora::detail::hoverAnimation(environment), zelvora::detail::hoverValue(hovered))
          .withHelp(L10n::TitleField(field.l10n).help())
          .withAccessibilityHint(L10n::TitleField(field.l10n).hint())
          .withId(labelId);
    }

    // Clicks anywhere else in the window end the edit as a loss of focus would.
    const NodeScope::Locator locate = scope.frameInWindow();
    EventRouter* events = &field.events;
    const auto watchClicks = [weak, locate, events, stillEditing, commit] {
      auto edit = weak.lock();
      if (!edit) return;
      edit->stop();
      edit->monitor = events->addLocalMonitor(eventMask(EventType::leftMouseDown), [weak, locate, stillEditing, commit](const Event& event) {
        const auto where = locate ? locate() : std::nullopt;
        if (weak.expired() || !where || !event.windowNumber || *event.windowNumber != where->windowNumber) return MonitorAnswer::deliver();
        const Rect& frame = where->frame;
        const Rect reach{frame.minX() - horizontalMargin, frame.minY() - verticalMargin, frame.width() + 2 * horizontalMargin,
                         frame.height() + 2 * verticalMargin};
        if (!reach.contains(event.locationInWindow) && stillEditing()) commit();
        return MonitorAnswer::deliver();
      });
    };
    auto text = TextField(L10n::TitleField(field.l10n).placeholder(), field.title,
                          [weak, commit](const std::string& typed) {
                            if (auto edit = weak.lock()) edit->draft = typed;
                            commit();
                          })
                    .withFont(PinFont::title())
                    .withFocusOnAppear()
                    .withOnDraftChange([weak](const std::string& typed) {
                      if (auto edit = weak.lock()) edit->draft = typed;
                    })
                    .withOnFocusChange([stillEditing, commit](bool focused) {
                      if (!focused && stillEditing()) commit();
                    })
                    .withOnAppear(watchClicks)
                    .withOnDisappear([weak, stillEditing, commit] {
                      if (auto edit = weak.lock()) edit->stop();
                      if (stillEditing()) commit();
                    })
                    .withId(fieldId);
    return withChrome(std::move(text), PinColor::bgContent(), PinColor::accent(), PinMetrics::focusBorderWidth, true);
  });
}

}  // namespace zelvora
