// DBusConnection: one connection to a D-Bus bus (the session bus, or a bus at a given address)
// for short synchronous calls that never wait longer than their time-out: reading and setting
// properties, and calling methods without arguments. A small layer over sd-bus for the desktop
// services this program talks to (the accessibility bus, notifications, the login manager). Any
// thread: calls are serialised on the connection.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Base/Result.hpp"
#include "Platform/Runtime/Env.hpp"
#include "Platform/Runtime/Task.hpp"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace zelvora::dbus {

enum class DBusError {
  cannotConnect,    // no bus at the address, or none named in the environment
  timedOut,         // the peer did not answer within the time-out
  noSuchPeer,       // no one owns the destination name, or it has no such object or member
  failed,           // the peer answered with another error
  unexpectedReply,  // the answer has another type than asked for
};

const char* describe(DBusError error);

// Where a call goes: a bus name, an object path and an interface.
struct DBusObject {
  std::string destination;
  std::string path;
  std::string interface;
};

// Keeps one signal match registered while it lives. Move-only; any thread.
class DBusSignalMatch {
 public:
  DBusSignalMatch() = default;
  explicit DBusSignalMatch(std::shared_ptr<sd_bus_slot> slot) : slot_(std::move(slot)) {}

 private:
  std::shared_ptr<sd_bus_slot> slot_;
};

class DBusConnection {
 public:
  // The machine's system bus (the login manager lives there).
  static Result<std::unique_ptr<DBusConnection>, DBusError> openSystem();
  // The user's session bus (DBUS_SESSION_BUS_ADDRESS).
  static Result<std::unique_ptr<DBusConnection>, DBusError> openSession();
  // The bus at a D-Bus address ("unix:path=...").
  static Result<std::unique_ptr<DBusConnection>, DBusError> openAddress(const std::string& address);

  ~DBusConnection();
  DBusConnection(const DBusConnection&) = delete;
  DBusConnection& operator=(const DBusConnection&) = delete;

  Result<bool, DBusError> boolProperty(const DBusObject& object, std::string_view property,
                                       std::chrono::milliseconds timeout);
  Result<void, DBusError> setBoolProperty(const DBusObject& object, std::string_view property, bool value,
                                          std::chrono::milliseconds timeout);
  // A method without arguments whose answer is one string.
  Result<std::string, DBusError> callForString(const DBusObject& object, std::string_view method,
                                               std::chrono::milliseconds timeout);
  // Object references: a bus name and an object path each (D-Bus type a(so)).
  using ObjectReferences = std::vector<std::pair<std::string, std::string>>;
  // A method without arguments whose answer is a list of object references.
  Result<ObjectReferences, DBusError> callForObjectReferences(const DBusObject& object, std::string_view method,
                                                               std::chrono::milliseconds timeout);
  // The same method of several objects, all sent at once and answered together (one round trip
  // for all of them, each given the time-out): an answer or why not for each object, in order.
  std::vector<Result<ObjectReferences, DBusError>> callEachForObjectReferences(const std::vector<DBusObject>& objects,
                                                                               std::string_view method,
                                                                               std::chrono::milliseconds timeout);
  // A method without arguments; its answer is not looked at.
  Result<void, DBusError> call(const DBusObject& object, std::string_view method, std::chrono::milliseconds timeout);

  // One step on a message through sd-bus (appending the arguments, reading the answer); a negative
  // answer is sd-bus's error.
  using MessageStep = std::function<int(sd_bus_message*)>;
  // A method whose arguments `write` appends and whose answer `read` reads; a failed read is an
  // unexpected reply.
  Result<void, DBusError> callWith(const DBusObject& object, std::string_view method, const MessageStep& write,
                                   const MessageStep& read, std::chrono::milliseconds timeout);
  // A method whose arguments `write` appends, sent without asking for an answer: returns once the
  // call is written to the bus.
  Result<void, DBusError> sendWith(const DBusObject& object, std::string_view method, const MessageStep& write);

  // Calls `handler` with the first argument of every `member` signal that `sender`'s object sends
  // on its interface, when that argument is a boolean. Signals are read while the connection is
  // served (serve()), on the serving executor.
  Result<DBusSignalMatch, DBusError> matchBoolSignal(const DBusObject& sender, std::string_view member,
                                                     std::function<void(bool)> handler);
  // Reads what arrives on `connection` on the environment's I/O executor and dispatches it to its
  // matches, until the returned task goes away; the task keeps the connection alive meanwhile.
  static runtime::ScopedTask serve(runtime::Env& env, std::shared_ptr<DBusConnection> connection);

 private:
  explicit DBusConnection(sd_bus* bus);

  std::mutex mutex_;
  sd_bus* bus_;
};

}  // namespace zelvora::dbus
