// QtWebBridge: the object a page's channel shim calls into, in the application's world: messages
// posted to handlers, the creation of each main-frame document, and the answers of async calls.
// It only forwards; QtWebView decides what each call means. GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace zelvora::ui::qt {

class QtWebBridge final : public QObject {
  Q_OBJECT

 public:
  struct Receiver {
    std::function<void(const QString& name, const QString& body, bool isMainFrame)> post;
    std::function<void(const QString& url)> documentCreated;
    std::function<void(int id, const QString& answer)> reply;
  };

  explicit QtWebBridge(Receiver receiver) : receiver_(std::move(receiver)) {}

  Q_INVOKABLE void post(const QString& name, const QString& body, bool isMainFrame) {
    receiver_.post(name, body, isMainFrame);
  }
  Q_INVOKABLE void documentCreated(const QString& url) { receiver_.documentCreated(url); }
  Q_INVOKABLE void reply(int id, const QString& answer) { receiver_.reply(id, answer); }

 private:
  Receiver receiver_;
};

}  // namespace zelvora::ui::qt
