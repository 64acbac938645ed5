#include "PinUI/HotkeyRecorder.hpp"

#include "PinUI/DesignTokens.hpp"
#include "PinUI/HotkeyText.hpp"
#include "PinUI/L10nAccessors.hpp"
#include "PinUI/PinColors.hpp"
#include "PinUI/PinFonts.hpp"

namespace zelvora {

namespace {

using Key = HotkeyRecordingSession::Key;

// What a key press does to a recording: ends it (true) or lets the user try again.
bool handle(const Key& key, HotkeyRecordingSession& session, const HotkeyRecorder::OnChange& onChange, const L10n& l10n) {
  switch (key.kind) {
    case Key::Kind::cancel:
      return true;
    case Key::Kind::clear:
      session.setMessage(onChange ? onChange(std::nullopt) : std::nullopt);
      return true;
    case Key::Kind::hotkey:
      if (!key.hotkey.hasRequiredModifier()) {
        session.setMessage(L10n::Hotkey(l10n).errorMissingModifier());
        return false;
      }
      session.setMessage(onChange ? onChange(key.hotkey) : std::nullopt);
      return true;
  }
  return true;
}

// The field's click: starts a recording, or ends the one running.
void toggle(const std::shared_ptr<HotkeyRecordingSession>& session, const HotkeyRecorder::OnChange& onChange,
            const L10n& l10n) {
  if (session->isRecording()) {
    session->stop();
    return;
  }
  std::weak_ptr<HotkeyRecordingSession> weak = session;
  session->start([weak, onChange, &l10n](const Key& key) {
    const auto alive = weak.lock();
    return !alive || handle(key, *alive, onChange, l10n);
  });
}

ui::ViewNode field(const HotkeyRecorder& recorder, const std::shared_ptr<HotkeyRecordingSession>& session,
                   const L10n& l10n) {
  const L10n::HotkeyRecorder texts(l10n);
  const bool recording = session->isRecording();
  const bool showsHotkey = recorder.hotkey && !recording;
  std::string label = recording ? texts.recording() : recorder.hotkey ? displayString(*recorder.hotkey, l10n) : texts.record();
  std::weak_ptr<HotkeyRecordingSession> weak = session;
  auto onClick = [weak, onChange = recorder.onChange, &l10n] {
    if (auto alive = weak.lock()) toggle(alive, onChange, l10n);
  };
  ui::FontSpec font = PinFont::body();
  // A hotkey's symbols are spread a little; the texts are not.
  font.tracking = showsHotkey ? PinMetrics::hotkeyTracking : 0;
  auto made = ui::HotkeyRecorder(std::move(label), recording, std::move(onClick))
                  .withFont(font)
                  .withForeground(showsHotkey ? PinColor::textPrimary() : PinColor::textTertiary())
                  .withPadding(ui::EdgeInsets::symmetric(PinMetrics::hotkeyRecorderTextInset, 0))
                  .withFrame(Size{PinMetrics::hotkeyRecorderWidth, PinMetrics::hotkeyRecorderHeight})
                  .withBackground(PinColor::bgControl())
                  .withBorder(recording ? PinColor::accent() : PinColor::strokeStrong(),
                              recording ? PinMetrics::recordingBorderWidth : PinMetrics::hairline)
                  .withClip(PinRadius::sm)
                  .withAccessibilityLabel(recorder.hotkey ? texts.label(displayString(*recorder.hotkey, l10n)) : texts.notSet())
                  .withAccessibilityHint(texts.hint());
  if (recorder.hotkey && !recording) {
    auto clear = ui::Button(texts.clear(),
                            [weak, onChange = recorder.onChange] {
                              const auto alive = weak.lock();
                              if (alive && onChange) alive->setMessage(onChange(std::nullopt));
                            })
                     .withHelp(texts.clear())
                     .withAccessibilityLabel(texts.clear())
                     .withPadding(ui::EdgeInsets{0, 0, 0, PinSpacing::xxs});
    clear.children.push_back(ui::SymbolImage("xmark.circle.fill").withFont(PinFont::body()).withForeground(PinColor::textTertiary()));
    made = std::move(made).withOverlay(std::move(clear), ui::Alignment::trailing());
  }
  return made;
}

}  // namespace

ui::ViewNode HotkeyRecorder::view(ui::UiContext& ui, const L10n& l10n) const {
  return ui::Scoped([recorder = *this, &ui, &l10n](ui::NodeScope& scope) {
    auto session = scope.state<HotkeyRecordingSession>(
        [&] { return std::make_shared<HotkeyRecordingSession>(ui.observation(), ui.events()); });
    std::vector<ui::ViewNode> parts;
    parts.push_back(field(recorder, session, l10n));
    if (const auto& message = session->message()) {
      parts.push_back(ui::Text(*message).withFont(PinFont::caption()).withForeground(PinColor::lost()));
    }
    // Leaving the tree ends a recording.
    return ui::VStack(std::move(parts), PinSpacing::xxs)
        .withAlignment(ui::Alignment::trailing())
        .withOnDisappear([session] { session->stop(); });
  });
}

}  // namespace zelvora
