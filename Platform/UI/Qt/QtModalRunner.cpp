#include "Platform/UI/Qt/QtModalRunner.hpp"

#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "Platform/UI/Model/Drag.hpp"
#include "Platform/UI/Model/MenuSession.hpp"
#include "Platform/UI/Qt/QtAlertDialog.hpp"
#include "Platform/UI/Qt/QtBackend.hpp"
#include "Platform/UI/Qt/QtMenuBuilder.hpp"

namespace zelvora::ui::qt {

namespace {

QString text(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Follows the pointer for a drag of our own: moves, the drop on release, Escape cancels.
class DragTracker final : public QObject {
 public:
  DragTracker(DragSession& session, QtBackend& backend, QEventLoop& loop)
      : session_(session), backend_(backend), loop_(loop) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseMove:
        session_.moveTo(backend_.mapper().fromQt(static_cast<QMouseEvent*>(event)->globalPosition()));
        return true;
      case QEvent::MouseButtonRelease:
        session_.dropAt(backend_.mapper().fromQt(static_cast<QMouseEvent*>(event)->globalPosition()));
        loop_.quit();
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          session_.cancel();
          loop_.quit();
          return true;
        }
        return false;
      default: return false;
    }
  }

 private:
  DragSession& session_;
  QtBackend& backend_;
  QEventLoop& loop_;
};

}  // namespace

void QtModalRunner::runMenu(MenuSession& session) {
  BuiltMenu built = buildQMenu(session.menu(), &backend_.context().symbols());
  const auto placed = session.location() == Point{} ? std::nullopt : backend_.mapper().toQt(session.location());
  const QPoint where = placed.value_or(QCursor::pos());
  const QAction* chosen = built.menu->exec(where);
  if (chosen) {
    const auto found = built.items.find(chosen);
    if (found != built.items.end() && session.choose(found->second)) return;
  }
  session.dismiss();
}

AlertResult QtModalRunner::runAlert(const AlertSpec& spec) {
  QtAlertDialog dialog(spec);
  // An alert may run inside another's session; the outer one is on top again once it ends.
  QWidget* outer = backend_.runningAlert();
  backend_.setRunningAlert(&dialog);
  const AlertResult result = dialog.run();
  backend_.setRunningAlert(outer);
  return result;
}

std::optional<std::filesystem::path> QtModalRunner::runSavePanel(const SavePanelSpec& spec) {
  QFileDialog dialog(nullptr, text(spec.title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog: a portal or a desktop's dialog would run outside our loop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!spec.message.empty()) dialog.setLabelText(QFileDialog::FileName, text(spec.message));
  if (spec.directory) dialog.setDirectory(QString::fromStdString(spec.directory->string()));
  if (!spec.allowedExtensions.empty()) {
    QStringList patterns;
    for (const auto& extension : spec.allowedExtensions) patterns << QStringLiteral("*.") + text(extension);
    dialog.setNameFilter(patterns.join(QLatin1Char(' ')));
    dialog.setDefaultSuffix(text(spec.allowedExtensions.front()));
  }
  dialog.selectFile(text(spec.suggestedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

void QtModalRunner::runDrag(DragSession& session) {
  // A drag follows a pressed button; without one there is nothing to follow.
  if (QGuiApplication::mouseButtons() == Qt::NoButton) {
    session.cancel();
    return;
  }
  QEventLoop loop;
  DragTracker tracker(session, backend_, loop);
  qApp->installEventFilter(&tracker);
  loop.exec();
  qApp->removeEventFilter(&tracker);
  if (!session.isEnded()) session.cancel();
}

}  // namespace zelvora::ui::qt
