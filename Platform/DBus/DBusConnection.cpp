#include "Platform/DBus/DBusConnection.hpp"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <unistd.h>

#include "Platform/Foundation/DescriptorWatcher.hpp"

namespace zelvora::dbus {

namespace {

constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// Frees what sd-bus hands out when the scope ends.
struct Message {
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  ~Message() {
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }
};

std::uint64_t microseconds(std::chrono::milliseconds timeout) {
  return static_cast<std::uint64_t>(timeout.count() > 0 ? timeout.count() : 1) * 1000u;
}

DBusError errorOf(int code, const sd_bus_error& error) {
  if (code == -ETIMEDOUT || sd_bus_error_has_name(&error, SD_BUS_ERROR_TIMEOUT) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_NO_REPLY)) {
    return DBusError::timedOut;
  }
  if (sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_OBJECT) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_METHOD) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_INTERFACE) ||
      sd_bus_error_has_name(&error, SD_BUS_ERROR_UNKNOWN_PROPERTY)) {
    return DBusError::noSuchPeer;
  }
  if (code == -ENOTCONN || code == -ECONNRESET) return DBusError::cannotConnect;
  return DBusError::failed;
}

// Sends `message` and waits for its answer, at most `timeout`.
Result<void, DBusError> send(sd_bus* bus, sd_bus_message* message, Message& answer, std::chrono::milliseconds timeout) {
  const int sent = sd_bus_call(bus, message, microseconds(timeout), &answer.error, &answer.reply);
  sd_bus_message_unref(message);
  if (sent < 0) return make_unexpected(errorOf(sent, answer.error));
  return {};
}

Result<sd_bus_message*, DBusError> newCall(sd_bus* bus, const DBusObject& object, const char* interface,
                                           std::string_view method) {
  sd_bus_message* message = nullptr;
  const std::string member(method);
  if (sd_bus_message_new_method_call(bus, &message, object.destination.c_str(), object.path.c_str(), interface,
                                     member.c_str()) < 0) {
    return make_unexpected(DBusError::failed);
  }
  return message;
}

Result<std::vector<std::pair<std::string, std::string>>, DBusError> objectReferencesOf(sd_bus_message* reply) {
  std::vector<std::pair<std::string, std::string>> references;
  if (sd_bus_message_enter_container(reply, 'a', "(so)") < 0) return make_unexpected(DBusError::unexpectedReply);
  for (;;) {
    const char* name = nullptr;
    const char* path = nullptr;
    const int read = sd_bus_message_read(reply, "(so)", &name, &path);
    if (read < 0) return make_unexpected(DBusError::unexpectedReply);
    if (read == 0) break;
    references.emplace_back(name, path);
  }
  return references;
}

}  // namespace

const char* describe(DBusError error) {
  switch (error) {
    case DBusError::cannotConnect:
      return "cannot connect to the bus";
    case DBusError::timedOut:
      return "no answer in time";
    case DBusError::noSuchPeer:
      return "no such peer, object or member";
    case DBusError::failed:
      return "the call failed";
    case DBusError::unexpectedReply:
      return "unexpected answer";
  }
  return "unknown";
}

Result<std::unique_ptr<DBusConnection>, DBusError> DBusConnection::openSession() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return make_unexpected(DBusError::cannotConnect);
  return std::unique_ptr<DBusConnection>(new DBusConnection(bus));
}

Result<std::unique_ptr<DBusConnection>, DBusError> DBusConnection::openAddress(const std::string& address) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return make_unexpected(DBusError::cannotConnect);
  const bool ready = sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
                     sd_bus_start(bus) >= 0;
  if (!ready) {
    sd_bus_flush_close_unref(bus);
    return make_unexpected(DBusError::cannotConnect);
  }
  return std::unique_ptr<DBusConnection>(new DBusConnection(bus));
}

DBusConnection::DBusConnection(sd_bus* bus) : bus_(bus) {}

DBusConnection::~DBusConnection() { sd_bus_flush_close_unref(bus_); }

Result<bool, DBusError> DBusConnection::boolProperty(const DBusObject& object, std::string_view property,
                                                     std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, kProperties, "Get");
  if (!message) return make_unexpected(message.error());
  const std::string name(property);
  if (sd_bus_message_append(*message, "ss", object.interface.c_str(), name.c_str()) < 0) {
    sd_bus_message_unref(*message);
    return make_unexpected(DBusError::failed);
  }
  Message answer;
  if (auto sent = send(bus_, *message, answer, timeout); !sent) return make_unexpected(sent.error());
  int value = 0;
  if (sd_bus_message_read(answer.reply, "v", "b", &value) < 0) return make_unexpected(DBusError::unexpectedReply);
  return value != 0;
}

Result<void, DBusError> DBusConnection::setBoolProperty(const DBusObject& object, std::string_view property, bool value,
                                                        std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, kProperties, "Set");
  if (!message) return make_unexpected(message.error());
  const std::string name(property);
  if (sd_bus_message_append(*message, "ssv", object.interface.c_str(), name.c_str(), "b", value ? 1 : 0) < 0) {
    sd_bus_message_unref(*message);
    return make_unexpected(DBusError::failed);
  }
  Message answer;
  return send(bus_, *message, answer, timeout);
}

Result<std::string, DBusError> DBusConnection::callForString(const DBusObject& object, std::string_view method,
                                                             std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, object.interface.c_str(), method);
  if (!message) return make_unexpected(message.error());
  Message answer;
  if (auto sent = send(bus_, *message, answer, timeout); !sent) return make_unexpected(sent.error());
  const char* text = nullptr;
  if (sd_bus_message_read(answer.reply, "s", &text) < 0 || text == nullptr) {
    return make_unexpected(DBusError::unexpectedReply);
  }
  return std::string(text);
}

Result<DBusConnection::ObjectReferences, DBusError> DBusConnection::callForObjectReferences(
    const DBusObject& object, std::string_view method, std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, object.interface.c_str(), method);
  if (!message) return make_unexpected(message.error());
  Message answer;
  if (auto sent = send(bus_, *message, answer, timeout); !sent) return make_unexpected(sent.error());
  return objectReferencesOf(answer.reply);
}

std::vector<Result<DBusConnection::ObjectReferences, DBusError>> DBusConnection::callEachForObjectReferences(
    const std::vector<DBusObject>& objects, std::string_view method, std::chrono::milliseconds timeout) {
  struct Pending {
    std::optional<Result<ObjectReferences, DBusError>> answer;
    sd_bus_slot* slot = nullptr;
    std::size_t* waiting = nullptr;
  };
  std::lock_guard lock(mutex_);
  std::vector<Pending> pending(objects.size());
  std::size_t waiting = 0;
  const auto answered = [](sd_bus_message* reply, void* data, sd_bus_error*) -> int {
    auto* call = static_cast<Pending*>(data);
    if (sd_bus_message_is_method_error(reply, nullptr)) {
      call->answer = make_unexpected(errorOf(-sd_bus_message_get_errno(reply), *sd_bus_message_get_error(reply)));
    } else {
      call->answer = objectReferencesOf(reply);
    }
    --*call->waiting;
    return 0;
  };
  for (std::size_t index = 0; index < objects.size(); ++index) {
    auto message = newCall(bus_, objects[index], objects[index].interface.c_str(), method);
    if (!message) {
      pending[index].answer = make_unexpected(message.error());
      continue;
    }
    pending[index].waiting = &waiting;
    const int sent = sd_bus_call_async(bus_, &pending[index].slot, *message, answered, &pending[index],
                                       microseconds(timeout));
    sd_bus_message_unref(*message);
    if (sent < 0) {
      pending[index].answer = make_unexpected(DBusError::cannotConnect);
      continue;
    }
    ++waiting;
  }
  // sd-bus answers a call that timed out with an error of its own while processing.
  while (waiting > 0) {
    const int processed = sd_bus_process(bus_, nullptr);
    if (processed < 0) break;
    if (processed > 0) continue;
    if (sd_bus_wait(bus_, UINT64_MAX) < 0) break;
  }
  std::vector<Result<ObjectReferences, DBusError>> answers;
  for (auto& call : pending) {
    sd_bus_slot_unref(call.slot);
    answers.push_back(call.answer ? std::move(*call.answer) : make_unexpected(DBusError::cannotConnect));
  }
  return answers;
}

Result<void, DBusError> DBusConnection::call(const DBusObject& object, std::string_view method,
                                             std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, object.interface.c_str(), method);
  if (!message) return make_unexpected(message.error());
  Message answer;
  return send(bus_, *message, answer, timeout);
}

Result<void, DBusError> DBusConnection::callWith(const DBusObject& object, std::string_view method,
                                                 const MessageStep& write, const MessageStep& read,
                                                 std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, object.interface.c_str(), method);
  if (!message) return make_unexpected(message.error());
  if (write(*message) < 0) {
    sd_bus_message_unref(*message);
    return make_unexpected(DBusError::failed);
  }
  Message answer;
  if (auto sent = send(bus_, *message, answer, timeout); !sent) return make_unexpected(sent.error());
  if (read(answer.reply) < 0) return make_unexpected(DBusError::unexpectedReply);
  return {};
}

Result<void, DBusError> DBusConnection::sendWith(const DBusObject& object, std::string_view method,
                                                 const MessageStep& write) {
  std::lock_guard lock(mutex_);
  auto message = newCall(bus_, object, object.interface.c_str(), method);
  if (!message) return make_unexpected(message.error());
  const bool written = write(*message) >= 0 && sd_bus_message_set_expect_reply(*message, 0) >= 0 &&
                       sd_bus_send(bus_, *message, nullptr) >= 0;
  sd_bus_message_unref(*message);
  if (!written) return make_unexpected(DBusError::failed);
  if (sd_bus_flush(bus_) < 0) return make_unexpected(DBusError::cannotConnect);
  return {};
}

}  // namespace zelvora::dbus

namespace zelvora::dbus {

Result<std::unique_ptr<DBusConnection>, DBusError> DBusConnection::openSystem() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0) return make_unexpected(DBusError::cannotConnect);
  return std::unique_ptr<DBusConnection>(new DBusConnection(bus));
}

namespace {

int deliverBool(sd_bus_message* message, void* userdata, sd_bus_error*) {
  int value = 0;
  if (sd_bus_message_read(message, "b", &value) < 0) return 0;
  (*static_cast<std::function<void(bool)>*>(userdata))(value != 0);
  return 0;
}

}  // namespace

Result<DBusSignalMatch, DBusError> DBusConnection::matchBoolSignal(const DBusObject& sender, std::string_view member,
                                                                   std::function<void(bool)> handler) {
  std::lock_guard lock(mutex_);
  auto kept = std::make_unique<std::function<void(bool)>>(std::move(handler));
  sd_bus_slot* slot = nullptr;
  const std::string name(member);
  if (sd_bus_match_signal(bus_, &slot, sender.destination.c_str(), sender.path.c_str(), sender.interface.c_str(),
                          name.c_str(), deliverBool, kept.get()) < 0) {
    return make_unexpected(DBusError::failed);
  }
  // The handler lives as long as the slot: both go when the match is let go.
  auto* handlerStore = kept.release();
  std::shared_ptr<sd_bus_slot> shared(slot, [this, handlerStore](sd_bus_slot* ending) {
    std::lock_guard endLock(mutex_);
    sd_bus_slot_unref(ending);
    delete handlerStore;
  });
  return DBusSignalMatch(std::move(shared));
}

runtime::ScopedTask DBusConnection::serve(runtime::Env& env, std::shared_ptr<DBusConnection> connection) {
  int descriptor = -1;
  {
    std::lock_guard lock(connection->mutex_);
    // The watcher closes what it holds; sd-bus keeps its own descriptor.
    descriptor = ::dup(sd_bus_get_fd(connection->bus_));
  }
  if (descriptor < 0) return {};
  auto watcher = std::make_shared<foundation::DescriptorWatcher>(env, env.io(), descriptor);
  runtime::TaskBody body = [connection, watcher]() -> runtime::Async<void> {
    while (true) {
      {
        std::lock_guard lock(connection->mutex_);
        while (sd_bus_process(connection->bus_, nullptr) > 0) {
        }
      }
      const foundation::Readiness readiness = co_await watcher->readable();
      if (readiness != foundation::Readiness::ready) co_return;
    }
  };
  return runtime::spawn(env, env.io(), "dbus.serve", std::move(body));
}

}  // namespace zelvora::dbus
