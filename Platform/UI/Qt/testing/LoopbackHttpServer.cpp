#include "Platform/UI/Qt/testing/LoopbackHttpServer.hpp"

#include <QTcpSocket>

namespace zelvora::ui::qt::testing {
namespace {

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  port_ = server_.serverPort();
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void LoopbackHttpServer::serve(const std::string& path, HttpAnswer answer) { answers_[path] = std::move(answer); }

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::close() { server_.close(); }

bool LoopbackHttpServer::reopen() { return server_.isListening() || server_.listen(QHostAddress::LocalHost, port_); }

void LoopbackHttpServer::answer(QTcpSocket* socket) {
  const QByteArray received = socket->peek(64 * 1024);
  if (!received.contains("\r\n\r\n")) return;
  socket->readAll();
  const QList<QByteArray> requestLine = received.left(received.indexOf("\r\n")).split(' ');
  std::string path = requestLine.size() > 1 ? requestLine[1].toStdString() : "/";
  if (auto query = path.find('?'); query != std::string::npos) path.resize(query);
  requests_.push_back(path);
  ReceivedRequest request{path, {}, std::nullopt};
  const QList<QByteArray> lines = received.left(received.indexOf("\r\n\r\n")).split('\n');
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    const auto colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const std::string value = line.mid(colon + 1).trimmed().toStdString();
    if (name == "host") request.host = value;
    if (name == "cookie") request.cookie = value;
  }
  received_.push_back(std::move(request));
  auto found = answers_.find(path);
  const HttpAnswer answer = found != answers_.end() ? found->second : HttpAnswer{404, "<!DOCTYPE html><p>missing</p>"};
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
  head += "Content-Type: " + answer.contentType + "\r\n";
  head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  head += "Cache-Control: no-store\r\nConnection: close\r\n";
  for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  socket->write(QByteArray::fromStdString(head + answer.body));
  socket->disconnectFromHost();
}

}  // namespace zelvora::ui::qt::testing
