// A small HTTP/1.1 server on 127.0.0.1 for tests of web views: fixed answers by path, each
// connection answered once and closed; every request's Host and Cookie headers are kept. GUI
// thread only (it runs on Qt's loop).
#pragma once

#include <QTcpServer>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelvora::ui::qt::testing {

struct HttpAnswer {
  HttpAnswer(int code = 200, std::string text = {}) : status(code), body(std::move(text)) {}

  int status = 200;
  std::string body;
  std::string contentType = "text/html; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
};

// What a request carried: its path (without the query), its Host header and its Cookie header.
struct ReceivedRequest {
  std::string path;
  std::string host;
  std::optional<std::string> cookie;
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  // Answers `path` (without the query) from now on.
  void serve(const std::string& path, HttpAnswer answer);
  // "http://127.0.0.1:<port>" followed by `path`; the port stays the same across close and reopen.
  std::string url(const std::string& path) const;
  quint16 port() const { return port_; }
  // Stops listening: connections to the port are refused until reopen().
  void close();
  // Listens on the same port again; false when something else took it meanwhile.
  bool reopen();
  // The paths asked for so far, in order.
  const std::vector<std::string>& requests() const { return requests_; }
  // The same requests with their Host and Cookie headers.
  const std::vector<ReceivedRequest>& received() const { return received_; }

 private:
  void answer(class QTcpSocket* socket);

  QTcpServer server_;
  quint16 port_ = 0;
  std::map<std::string, HttpAnswer> answers_;
  std::vector<std::string> requests_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace zelvora::ui::qt::testing
