#include "Platform/UI/Qt/testing/AlertDialogProbe.hpp"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace zelvora::ui::qt::testing {

namespace {

constexpr int kPollMilliseconds = 10;
constexpr int kSafetyMilliseconds = 10000;

}  // namespace

struct AlertDialogProbe::Timers {
  QTimer poll;
  QTimer safety;
};

AlertDialogProbe::AlertDialogProbe(int buttonIndex) : buttonIndex_(buttonIndex), timers_(std::make_unique<Timers>()) {
  timers_->poll.setInterval(kPollMilliseconds);
  QObject::connect(&timers_->poll, &QTimer::timeout, [this] { poll(); });
  timers_->poll.start();
  timers_->safety.setSingleShot(true);
  QObject::connect(&timers_->safety, &QTimer::timeout, [] {
    if (auto* modal = QApplication::activeModalWidget()) modal->close();
  });
  timers_->safety.start(kSafetyMilliseconds);
}

AlertDialogProbe::~AlertDialogProbe() = default;

void AlertDialogProbe::poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || sawDialog_) return;
  sawDialog_ = true;
  timers_->poll.stop();
  for (const auto* label : modal->findChildren<QLabel*>()) texts_.push_back(label->text().toStdString());
  QPushButton* chosen = nullptr;
  for (int index = 0;; ++index) {
    auto* button = modal->findChild<QPushButton*>(QStringLiteral("alertButton%1").arg(index));
    if (!button) break;
    buttons_.push_back(button->text().toStdString());
    if (index == buttonIndex_) chosen = button;
  }
  if (chosen) chosen->click();
}

}  // namespace zelvora::ui::qt::testing
