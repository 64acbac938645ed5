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
QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Whether a button is the alert's way out, as alerts tell it: by its title, in each language the
// interface speaks. Escape and a quit while the alert runs answer it.
bool isCancelTitle(const std::string& title) { return title == "Cancel" || title == "取消"; }
}  // namespace

// Records the next key pressed with at least one modifier, as the stored key code and bits.
class HotkeyField final : public QLineEdit {
 public:
  HotkeyField() {
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("…"));
  }
  std::optional<RecordedKey> recorded() const { return recorded_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const auto code = keyCodeForQtKey(event->key());
    const auto flags = modifierFlagsForQt(static_cast<unsigned>(event->modifiers()));
    const bool modifierOnly = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                              event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta;
    if (!code || modifierOnly || flags == 0) {
      QLineEdit::keyPressEvent(event);
      return;
    }
    recorded_ = RecordedKey{*code, flags};
    setText(QKeySequence(event->keyCombination()).toString(QKeySequence::NativeText));
    event->accept();
  }

 private:
  std::optional<RecordedKey> recorded_;
};

QtAlertDialog::QtAlertDialog(const AlertSpec& spec)
    // Application-modal: above every window of ours, floating panels included, while it runs.
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* message = new QLabel(text(spec.message));
  QFont bold = message->font();
  bold.setBold(true);
  message->setFont(bold);
  message->setWordWrap(true);
  layout->addWidget(message);
  if (!spec.informative.empty()) {
    auto* informative = new QLabel(text(spec.informative));
    informative->setWordWrap(true);
    layout->addWidget(informative);
  }
  if (const auto* field = std::get_if<TextFieldAccessory>(&spec.accessory)) {
    textField_ = new QLineEdit(text(field->initialText));
    textField_->setPlaceholderText(text(field->placeholder));
    layout->addWidget(textField_);
  } else if (std::holds_alternative<HotkeyRecorderAccessory>(spec.accessory)) {
    hotkey_ = new HotkeyField();
    layout->addWidget(hotkey_);
  }

  // An alert without buttons gets the one every alert has.
  std::vector<std::string> titles = spec.buttons.empty() ? std::vector<std::string>{"OK"} : spec.buttons;
  auto* row = new QHBoxLayout();
  row->addStretch();
  // The first button sits rightmost, as alerts place it.
  for (int index = static_cast<int>(titles.size()) - 1; index >= 0; --index) {
    auto* button = new QPushButton(text(titles[index]));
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
