#include "Platform/UI/Qt/QtAlertDialog.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/UI/Qt/QtKeyMap.hpp"

namespace zelvora::ui::qt {

namespace {
QString utf8Text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Whether a button is the alert's way out, as alerts tell it: by its title, in each language the
// interface speaks. Escape and a quit while the alert runs answer it.
bool isCancelTitle(const std::string& title) { return title == "Cancel" || title == "取消"; }
}  // namespace

// Records each key pressed with at least one modifier, as the stored key code and bits, and offers
// it to the accessory's owner at once; Delete and Backspace without a modifier clear. A refusal
// shows under the field, which goes back to what it showed before.
class HotkeyField final : public QLineEdit {
 public:
  HotkeyField(const HotkeyRecorderAccessory& accessory, QLabel* message)
      : onChange_(accessory.onChange), message_(message) {
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("…"));
    setText(utf8Text(accessory.initialText));
  }
  std::optional<RecordedKey> recorded() const { return recorded_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const auto code = keyCodeForQtKey(event->key());
    const auto flags = modifierFlagsForQt(static_cast<unsigned>(event->modifiers()));
    const bool modifierOnly = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                              event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta;
    const bool clears = flags == 0 && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace);
    if (clears) {
      offer(std::nullopt, QString());
      event->accept();
      return;
    }
    if (!code || modifierOnly || flags == 0) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    offer(RecordedKey{*code, flags}, QKeySequence(event->keyCombination()).toString(QKeySequence::NativeText));
    event->accept();
  }

 private:
  void offer(const std::optional<RecordedKey>& key, const QString& shown) {
    const std::optional<std::string> refusal = onChange_ ? onChange_(key) : std::nullopt;
    message_->setText(refusal ? utf8Text(*refusal) : QString());
    message_->setVisible(refusal.has_value());
    if (refusal) return;
    recorded_ = key;
    setText(shown);
  }

  std::function<std::optional<std::string>(const std::optional<RecordedKey>&)> onChange_;
  QLabel* message_;
  std::optional<RecordedKey> recorded_;
};

QtAlertDialog::QtAlertDialog(const AlertSpec& spec)
    // Application-modal: above every window of ours, floating panels included, while it runs.
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* message = new QLabel(utf8Text(spec.message));
  QFont bold = message->font();
  bold.setBold(true);
  message->setFont(bold);
  message->setWordWrap(true);
  layout->addWidget(message);
  if (!spec.informative.empty()) {
    auto* informative = new QLabel(utf8Text(spec.informative));
    informative->setWordWrap(true);
    layout->addWidget(informative);
  }
  if (const auto* field = std::get_if<TextFieldAccessory>(&spec.accessory)) {
    textField_ = new QLineEdit(utf8Text(field->initialText));
    textField_->setPlaceholderText(utf8Text(field->placeholder));
    layout->addWidget(textField_);
  } else if (const auto* recorder = std::get_if<HotkeyRecorderAccessory>(&spec.accessory)) {
    auto* refusal = new QLabel();
    refusal->setObjectName(QStringLiteral("alertHotkeyMessage"));
    refusal->setWordWrap(true);
    refusal->setVisible(false);
    hotkey_ = new HotkeyField(*recorder, refusal);
    hotkey_->setObjectName(QStringLiteral("alertHotkeyField"));
    layout->addWidget(hotkey_);
    layout->addWidget(refusal);
  }

  // An alert without buttons gets the one every alert has.
  std::vector<std::string> titles = spec.buttons.empty() ? std::vector<std::string>{"OK"} : spec.buttons;
  auto* row = new QHBoxLayout();
  row->addStretch();
  // The first button sits rightmost, as alerts place it.
  for (int index = static_cast<int>(titles.size()) - 1; index >= 0; --index) {
    auto* button = new QPushButton(utf8Text(titles[index]));
    button->setObjectName(QStringLiteral("alertButton%1").arg(index));
    if (index == 0) button->setDefault(true);
    if (isCancelTitle(titles[index])) cancelIndex_ = index;
    connect(button, &QPushButton::clicked, this, [this, index] { done(alertFirstButtonReturn + index); });
    row->addWidget(button);
  }
  layout->addLayout(row);
}

void QtAlertDialog::reject() {
  if (cancelIndex_) done(alertFirstButtonReturn + *cancelIndex_);
}

AlertResult QtAlertDialog::run() {
  const int response = exec();
  AlertResult result;
  // Left without an answer (the application is quitting): the safe way out, never a guess at "OK".
  const int fallback = alertFirstButtonReturn + cancelIndex_.value_or(0);
  result.response = response >= alertFirstButtonReturn ? response : fallback;
  if (textField_) result.text = textField_->text().toStdString();
  if (hotkey_) result.key = hotkey_->recorded();
  return result;
}

}  // namespace zelvora::ui::qt
