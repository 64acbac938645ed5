#include "Platform/Desktop/x11/X11AtspiTree.hpp"

#include <atspi/atspi.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "Platform/Desktop/x11/X11AtspiNames.hpp"

namespace zelvora::desktop::x11 {

namespace {

// Deeper than any real tree; a cycle in a broken application's tree ends here.
constexpr int kMaxDepth = 64;

// Holds one reference of a GObject and lets it go at the end of the scope.
template <class T>
class Held {
 public:
  explicit Held(T* object = nullptr) : object_(object) {}
  ~Held() {
    if (object_ != nullptr) g_object_unref(object_);
  }
  Held(Held&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Held& operator=(Held&& other) noexcept {
    if (this != &other) {
      if (object_ != nullptr) g_object_unref(object_);
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

// Frees one GError and says what it means for the caller: a request that found no answer in
// time is cannotComplete; anything else means the object (or its application) is gone.
class Failure {
 public:
  ~Failure() {
    if (error_ != nullptr) g_error_free(error_);
  }
  GError** out() { return &error_; }
  bool failed() const { return error_ != nullptr; }
  AXError error() const {
    if (error_ == nullptr) return AXError::success;
    const char* message = error_->message != nullptr ? error_->message : "";
    for (const char* timedOut : {"NoReply", "Timeout", "timed out", "Did not receive a reply", "timeout"}) {
      if (std::strstr(message, timedOut) != nullptr) return AXError::cannotComplete;
    }
    for (const char* unsupported : {"UnknownMethod", "UnknownInterface", "No such interface", "doesn't exist"}) {
      if (std::strstr(message, unsupported) != nullptr) return AXError::attributeUnsupported;
    }
    return AXError::invalidUIElement;
  }

 private:
  GError* error_ = nullptr;
};

std::optional<std::string> takeText(gchar* text) {
  if (text == nullptr) return std::nullopt;
  std::string owned(text);
  g_free(text);
  if (owned.empty()) return std::nullopt;
  return owned;
}

Result<AtspiRole, AXError> roleOf(AtspiAccessible* object) {
  Failure failure;
  const AtspiRole role = atspi_accessible_get_role(object, failure.out());
  if (failure.failed()) return make_unexpected(failure.error());
  return role;
}

Result<Rect, AXError> extentsOf(AtspiAccessible* object) {
  Held<AtspiComponent> component(atspi_accessible_get_component_iface(object));
  if (!component) return make_unexpected(AXError::attributeUnsupported);
  Failure failure;
  AtspiRect* extents = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, failure.out());
  if (failure.failed() || extents == nullptr) {
    g_free(extents);
    return make_unexpected(failure.failed() ? failure.error() : AXError::failure);
  }
  const Rect rect(extents->x, extents->y, extents->width, extents->height);
  g_free(extents);
  return rect;
}

// Whether the object's application answers at all: a request that libatspi never caches.
Result<void, AXError> answering(AtspiAccessible* object) {
  Failure failure;
  GHashTable* attributes = atspi_accessible_get_attributes(object, failure.out());
  if (failure.failed()) return make_unexpected(failure.error());
  // A live application answers a table, maybe an empty one; libatspi answers nothing, without an
  // error, for one that timed out a moment ago.
  if (attributes == nullptr) return make_unexpected(AXError::cannotComplete);
  g_hash_table_unref(attributes);
  return {};
}

bool isTextRole(AtspiRole role) {
  return role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_PASSWORD_TEXT || role == ATSPI_ROLE_TEXT ||
         role == ATSPI_ROLE_SPIN_BUTTON || role == ATSPI_ROLE_TERMINAL || role == ATSPI_ROLE_DOCUMENT_TEXT;
}

bool isCheckRole(AtspiRole role) {
  return role == ATSPI_ROLE_CHECK_BOX || role == ATSPI_ROLE_RADIO_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON ||
         role == ATSPI_ROLE_CHECK_MENU_ITEM || role == ATSPI_ROLE_RADIO_MENU_ITEM;
}

// What one batched read of one object shares between its attributes: each is asked at most once.
class ObjectReader {
 public:
  ObjectReader(AtspiAccessible* object, std::function<Result<int, AXError>()> readRole)
      : object_(object), readRole_(std::move(readRole)) {}

  Result<AtspiRole, AXError> role() {
    if (!role_) {
      const auto read = readRole_();
      role_ = read ? Result<AtspiRole, AXError>(static_cast<AtspiRole>(*read)) : make_unexpected(read.error());
    }
    return *role_;
  }
  Result<Rect, AXError> extents() {
    if (!extents_) extents_ = extentsOf(object_);
    return *extents_;
  }
  Result<bool, AXError> hasState(AtspiStateType state) {
    if (!states_) {
      states_.emplace(atspi_accessible_get_state_set(object_));
      if (!*states_) return make_unexpected(AXError::cannotComplete);
    }
    if (atspi_state_set_contains(states_->get(), ATSPI_STATE_DEFUNCT)) return make_unexpected(AXError::invalidUIElement);
    return atspi_state_set_contains(states_->get(), state) != FALSE;
  }
  Result<std::optional<std::string>, AXError> objectAttribute(const char* name) {
    if (!attributes_) {
      Failure failure;
      GHashTable* table = atspi_accessible_get_attributes(object_, failure.out());
      if (failure.failed()) return make_unexpected(failure.error());
      attributes_.emplace();
      if (table != nullptr) {
        GHashTableIter iterator;
        gpointer key = nullptr;
        gpointer value = nullptr;
        g_hash_table_iter_init(&iterator, table);
        while (g_hash_table_iter_next(&iterator, &key, &value)) {
          (*attributes_)[static_cast<const char*>(key)] = static_cast<const char*>(value);
        }
        g_hash_table_unref(table);
      }
    }
    const auto found = attributes_->find(name);
    if (found == attributes_->end() || found->second.empty()) return std::optional<std::string>();
    return std::optional<std::string>(found->second);
  }

 private:
  AtspiAccessible* object_;
  std::function<Result<int, AXError>()> readRole_;
  std::optional<Result<AtspiRole, AXError>> role_;
  std::optional<Result<Rect, AXError>> extents_;
  std::optional<Held<AtspiStateSet>> states_;
  std::optional<std::map<std::string, std::string>> attributes_;
};

Result<AXValue, AXError> textValue(std::optional<std::string> text) {
  if (!text) return make_unexpected(AXError::noValue);
  return AXValue(std::move(*text));
}

Result<AXValue, AXError> valueOf(AtspiAccessible* object, ObjectReader& reader) {
  const auto role = reader.role();
  if (!role) return make_unexpected(role.error());
  if (isTextRole(*role)) {
    if (Held<AtspiText> text(atspi_accessible_get_text_iface(object)); text) {
      Failure failure;
      gchar* contents = atspi_text_get_text(text.get(), 0, -1, failure.out());
      if (failure.failed()) {
        g_free(contents);
        return make_unexpected(failure.error());
      }
      std::string owned = contents != nullptr ? contents : "";
      g_free(contents);
      return AXValue(std::move(owned));
    }
  }
  if (isCheckRole(*role)) {
    const auto checked = reader.hasState(ATSPI_STATE_CHECKED);
    if (!checked) return make_unexpected(checked.error());
    return AXValue(*checked ? 1.0 : 0.0);
  }
  if (Held<AtspiValue> value(atspi_accessible_get_value_iface(object)); value) {
    Failure failure;
    const double current = atspi_value_get_current_value(value.get(), failure.out());
    if (failure.failed()) return make_unexpected(failure.error());
    return AXValue(current);
  }
  return make_unexpected(AXError::noValue);
}

std::vector<std::string> classesOf(const std::string& list) {
  std::vector<std::string> classes;
  std::size_t start = 0;
  while (start < list.size()) {
    const auto end = list.find(' ', start);
    const auto word = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!word.empty()) classes.push_back(word);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return classes;
}

}  // namespace

X11AtspiTree::X11AtspiTree(X11AtspiThread& thread) : thread_(thread) {}

X11AtspiTree::~X11AtspiTree() {
  std::vector<AtspiAccessible*> held;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [node, entry] : entries_) held.push_back(entry.object);
  }
  // The objects belong to libatspi's thread; they are let go there.
  thread_.post([held = std::move(held)] {
    for (auto* object : held) g_object_unref(object);
  });
}

Result<const X11AtspiTree::Entry*, AXError> X11AtspiTree::entryOf(ElementRef element) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(element.node);
  if (found == entries_.end() || found->second.pid != element.pid) return make_unexpected(AXError::invalidUIElement);
  return &found->second;
}

bool X11AtspiTree::knows(ElementRef element) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(element.node);
  return found != entries_.end() && found->second.pid == element.pid;
}

bool X11AtspiTree::isFrame(ElementRef element) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(element.node);
  return found != entries_.end() && found->second.pid == element.pid && found->second.isFrame;
}

ElementRef X11AtspiTree::registerObject(AtspiAccessible* object, std::int32_t pid, bool isFrame) {
  std::lock_guard lock(mutex_);
  if (const auto known = nodes_.find(object); known != nodes_.end()) {
    auto& entry = entries_.at(known->second);
    entry.isFrame = entry.isFrame || isFrame;
    return ElementRef{entry.pid, known->second};
  }
  const std::uint64_t node = nextNode_++;
  g_object_ref(object);
  entries_.emplace(node, Entry{object, pid, isFrame});
  nodes_.emplace(object, node);
  return ElementRef{pid, node};
}

std::vector<AtspiAccessible*> X11AtspiTree::applications(std::int32_t pid) {
  std::vector<AtspiAccessible*> matching;
  std::set<std::string> live;
  Held<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return matching;
  Failure countFailure;
  const int count = atspi_accessible_get_child_count(desktop.get(), countFailure.out());
  for (int index = 0; index < count; ++index) {
    Failure failure;
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop.get(), index, failure.out());
    if (application == nullptr) continue;
    const std::string busName = application->parent.app != nullptr && application->parent.app->bus_name != nullptr
                                    ? application->parent.app->bus_name
                                    : "";
    std::optional<std::int32_t> owner;
    {
      std::lock_guard lock(mutex_);
      if (const auto known = applicationPIDs_.find(busName); known != applicationPIDs_.end()) owner = known->second;
    }
    if (!owner) {
      Failure pidFailure;
      const guint answered = atspi_accessible_get_process_id(application, pidFailure.out());
      if (!pidFailure.failed() && answered > 0) {
        owner = static_cast<std::int32_t>(answered);
        std::lock_guard lock(mutex_);
        if (!busName.empty()) applicationPIDs_[busName] = *owner;
      }
    }
    if (!busName.empty()) live.insert(busName);
    if (owner == pid) {
      matching.push_back(application);
    } else {
      g_object_unref(application);
    }
  }
  if (countFailure.failed()) return matching;
  forgetApplicationsBut(live);
  return matching;
}

void X11AtspiTree::forgetApplicationsBut(const std::set<std::string>& live) {
  std::vector<AtspiAccessible*> released;
  {
    std::lock_guard lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end();) {
      const auto* application = entry->second.object->parent.app;
      if (application != nullptr && application->bus_name != nullptr && live.contains(application->bus_name)) {
        ++entry;
        continue;
      }
      released.push_back(entry->second.object);
      nodes_.erase(entry->second.object);
      entry = entries_.erase(entry);
    }
    std::erase_if(applicationPIDs_, [&](const auto& known) { return !live.contains(known.first); });
  }
  for (auto* object : released) {
    prefetched_.erase(object);
    g_object_unref(object);
  }
}

std::optional<ElementRef> X11AtspiTree::elementOf(AtspiAccessible* object) {
  if (object == nullptr || object->parent.app == nullptr || object->parent.app->bus_name == nullptr) return std::nullopt;
  std::int32_t pid = 0;
  {
    std::lock_guard lock(mutex_);
    if (const auto known = nodes_.find(object); known != nodes_.end()) {
      const auto& entry = entries_.at(known->second);
      return ElementRef{entry.pid, known->second};
    }
    const auto owner = applicationPIDs_.find(object->parent.app->bus_name);
    if (owner != applicationPIDs_.end()) pid = owner->second;
  }
  if (pid == 0) {
    Failure failure;
    const guint answered = atspi_accessible_get_process_id(object, failure.out());
    if (failure.failed() || answered == 0) return std::nullopt;
    pid = static_cast<std::int32_t>(answered);
    std::lock_guard lock(mutex_);
    applicationPIDs_[object->parent.app->bus_name] = pid;
  }
  const auto role = roleOf(object);
  if (role && *role == ATSPI_ROLE_APPLICATION) return ElementRef{pid, 0};
  Held<AtspiAccessible> parent(atspi_accessible_get_parent(object, nullptr));
  const bool frame = parent && roleOf(parent.get()).value_or(ATSPI_ROLE_INVALID) == ATSPI_ROLE_APPLICATION;
  return registerObject(object, pid, frame);
}

Result<AXValue, AXError> X11AtspiTree::elementValue(AtspiAccessible* object, std::int32_t pid) {
  if (object == nullptr) return make_unexpected(AXError::noValue);
  const auto role = roleOf(object);
  if (!role) return make_unexpected(role.error());
  if (*role == ATSPI_ROLE_APPLICATION) return AXValue(ElementRef{pid, 0});
  Held<AtspiAccessible> parent(atspi_accessible_get_parent(object, nullptr));
  const bool frame = parent && roleOf(parent.get()).value_or(ATSPI_ROLE_INVALID) == ATSPI_ROLE_APPLICATION;
  return AXValue(registerObject(object, pid, frame));
}

Result<int, AXError> X11AtspiTree::cachedRole(std::uint64_t node, AtspiAccessible* object) {
  {
    std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(node); found != entries_.end() && found->second.role >= 0) {
      return found->second.role;
    }
  }
  const auto role = roleOf(object);
  if (!role) return make_unexpected(role.error());
  std::lock_guard lock(mutex_);
  if (const auto found = entries_.find(node); found != entries_.end()) found->second.role = *role;
  return static_cast<int>(*role);
}

dbus::DBusConnection* X11AtspiTree::accessibilityBus() {
  if (!bus_ && !busTried_) {
    busTried_ = true;
    std::optional<std::string> address;
    if (const char* named = g_getenv("AT_SPI_BUS_ADDRESS"); named != nullptr) address = named;
    if (!address) {
      if (auto session = dbus::DBusConnection::openSession()) {
        auto answered = (*session)->callForString({"org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus"}, "GetAddress",
                                                  thread_.messagingTimeout());
        if (answered) address = std::move(*answered);
      }
    }
    if (address) {
      if (auto opened = dbus::DBusConnection::openAddress(*address)) bus_ = std::move(*opened);
    }
  }
  return bus_.get();
}

std::vector<ElementRef> X11AtspiTree::childElements(AtspiAccessible* object, std::int32_t pid,
                                                    const dbus::DBusConnection::ObjectReferences& references) {
  AtspiApplication* application = object->parent.app;
  std::vector<ElementRef> found;
  int index = 0;
  for (const auto& [busName, path] : references) {
    // libatspi keeps every object it has met by path; only the others are asked for.
    auto* known = busName == application->bus_name
                      ? static_cast<AtspiAccessible*>(g_hash_table_lookup(application->hash, path.c_str()))
                      : nullptr;
    if (known != nullptr) {
      found.push_back(registerObject(known, pid, false));
    } else {
      Held<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, index, nullptr));
      if (child) found.push_back(registerObject(child.get(), pid, false));
    }
    ++index;
  }
  return found;
}

void X11AtspiTree::prefetchChildren(const std::vector<ElementRef>& parents) {
  auto* bus = accessibilityBus();
  if (bus == nullptr || parents.empty()) return;
  const auto now = thread_.now();
  std::erase_if(prefetched_, [&](const auto& entry) { return now - entry.second.at >= kPrefetchLife; });
  std::vector<AtspiAccessible*> objects;
  std::vector<dbus::DBusObject> asked;
  {
    std::lock_guard lock(mutex_);
    for (const auto& parent : parents) {
      const auto found = entries_.find(parent.node);
      if (found == entries_.end()) continue;
      auto* object = found->second.object;
      if (object->parent.app == nullptr || object->parent.app->bus_name == nullptr) continue;
      objects.push_back(object);
      asked.push_back({object->parent.app->bus_name, object->parent.path, "org.a11y.atspi.Accessible"});
    }
  }
  auto answers = bus->callEachForObjectReferences(asked, "GetChildren", thread_.messagingTimeout());
  for (std::size_t index = 0; index < answers.size(); ++index) {
    if (answers[index]) prefetched_[objects[index]] = Prefetched{now, std::move(*answers[index])};
  }
}

Result<std::vector<ElementRef>, AXError> X11AtspiTree::children(AtspiAccessible* object, std::int32_t pid) {
  AtspiApplication* application = object->parent.app;
  auto* bus = accessibilityBus();
  if (bus != nullptr && application != nullptr && application->bus_name != nullptr && application->hash != nullptr) {
    std::optional<dbus::DBusConnection::ObjectReferences> references;
    if (const auto early = prefetched_.find(object); early != prefetched_.end()) {
      if (thread_.now() - early->second.at < kPrefetchLife) references = std::move(early->second.references);
      prefetched_.erase(early);
    }
    if (!references) {
      const dbus::DBusObject accessible{application->bus_name, object->parent.path, "org.a11y.atspi.Accessible"};
      auto answered = bus->callForObjectReferences(accessible, "GetChildren", thread_.messagingTimeout());
      if (!answered && answered.error() == dbus::DBusError::timedOut) return make_unexpected(AXError::cannotComplete);
      if (answered) references = std::move(*answered);
    }
    if (references) {
      auto found = childElements(object, pid, *references);
      prefetchChildren(found);
      return found;
    }
  }
  std::vector<ElementRef> found;
  Failure failure;
  const int count = atspi_accessible_get_child_count(object, failure.out());
  if (failure.failed()) return make_unexpected(failure.error());
  for (int index = 0; index < count; ++index) {
    Held<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, index, nullptr));
    if (child) found.push_back(registerObject(child.get(), pid, false));
  }
  return found;
}

Result<std::vector<X11AtspiTree::Frame>, AXError> X11AtspiTree::frames(std::int32_t pid) {
  return thread_.run<std::vector<Frame>>([this, pid]() -> Result<std::vector<Frame>, AXError> {
    std::vector<Frame> found;
    for (auto* application : applications(pid)) {
      Held<AtspiAccessible> held(application);
      Failure countFailure;
      const int count = atspi_accessible_get_child_count(application, countFailure.out());
      if (countFailure.error() == AXError::cannotComplete) return make_unexpected(AXError::cannotComplete);
      for (int index = 0; index < count; ++index) {
        Held<AtspiAccessible> child(atspi_accessible_get_child_at_index(application, index, nullptr));
        if (!child) continue;
        const auto extents = extentsOf(child.get());
        if (!extents) continue;
        const ElementRef element = registerObject(child.get(), pid, true);
        found.push_back(Frame{element, *extents, takeText(atspi_accessible_get_name(child.get(), nullptr))});
      }
    }
    return found;
  });
}

Result<X11AtspiTree::Frame, AXError> X11AtspiTree::frame(ElementRef element) {
  return thread_.run<Frame>([this, element]() -> Result<Frame, AXError> {
    const auto entry = entryOf(element);
    if (!entry) return make_unexpected(entry.error());
    const auto extents = extentsOf((*entry)->object);
    if (!extents) return make_unexpected(extents.error());
    return Frame{element, *extents, takeText(atspi_accessible_get_name((*entry)->object, nullptr))};
  });
}

Result<std::vector<Result<AXValue, AXError>>, AXError> X11AtspiTree::read(ElementRef element,
                                                                           std::span<const std::string_view> attributes) {
  std::vector<std::string> names(attributes.begin(), attributes.end());
  using Values = std::vector<Result<AXValue, AXError>>;
  return thread_.run<Values>([this, element, names = std::move(names)]() -> Result<Values, AXError> {
    const auto entry = entryOf(element);
    if (!entry) return make_unexpected(entry.error());
    AtspiAccessible* object = (*entry)->object;
    const std::int32_t pid = element.pid;
    const std::uint64_t node = element.node;
    ObjectReader reader(object, [this, node, object] { return cachedRole(node, object); });
    // The element must answer at all: its role is the one read every caller makes first.
    if (const auto role = reader.role(); !role) return make_unexpected(role.error());
    Values values;
    for (const auto& name : names) {
      values.push_back([&]() -> Result<AXValue, AXError> {
        if (name == "AXRole" || name == "AXSubrole") {
          const auto role = reader.role();
          if (!role) return make_unexpected(role.error());
          const auto* mapped = atspiRoleName(*role);
          if (name == "AXRole" && *role == ATSPI_ROLE_TEXT && reader.hasState(ATSPI_STATE_SINGLE_LINE).value_or(false)) {
            return AXValue(std::string(kSingleLineTextRole));
          }
          if (name == "AXRole") return AXValue(std::string(mapped != nullptr ? mapped->role : kUnknownRole));
          if (mapped == nullptr || mapped->subrole.empty()) return make_unexpected(AXError::noValue);
          return AXValue(std::string(mapped->subrole));
        }
        if (name == "AXTitle") return textValue(takeText(atspi_accessible_get_name(object, nullptr)));
        if (name == "AXDescription") return textValue(takeText(atspi_accessible_get_description(object, nullptr)));
        if (name == "AXIdentifier") return textValue(takeText(atspi_accessible_get_accessible_id(object, nullptr)));
        if (name == "AXValue") return valueOf(object, reader);
        if (name == "AXPosition" || name == "AXSize") {
          const auto extents = reader.extents();
          if (!extents) return make_unexpected(extents.error());
          if (name == "AXPosition") return AXValue(extents->origin);
          return AXValue(extents->size);
        }
        if (const auto state = atspiStateOf(name)) {
          const auto has = reader.hasState(*state);
          if (!has) return make_unexpected(has.error());
          return AXValue(*has);
        }
        if (name == "AXChildren") {
          auto found = children(object, pid);
          if (!found) return make_unexpected(found.error());
          return AXValue(std::move(*found));
        }
        if (name == "AXParent") {
          Failure failure;
          Held<AtspiAccessible> parent(atspi_accessible_get_parent(object, failure.out()));
          if (failure.failed()) return make_unexpected(failure.error());
          return elementValue(parent.get(), pid);
        }
        if (name == "AXWindow" || name == "AXTopLevelUIElement") {
          Held<AtspiAccessible> current(static_cast<AtspiAccessible*>(g_object_ref(object)));
          for (int depth = 0; depth < kMaxDepth; ++depth) {
            Held<AtspiAccessible> parent(atspi_accessible_get_parent(current.get(), nullptr));
            if (!parent) return make_unexpected(AXError::noValue);
            if (roleOf(parent.get()).value_or(ATSPI_ROLE_INVALID) == ATSPI_ROLE_APPLICATION) {
              return AXValue(registerObject(current.get(), pid, true));
            }
            current = std::move(parent);
          }
          return make_unexpected(AXError::noValue);
        }
        if (name == "AXDOMIdentifier" || name == "AXDOMClassList") {
          const auto text = reader.objectAttribute(name == "AXDOMIdentifier" ? "id" : "class");
          if (!text) return make_unexpected(text.error());
          if (!*text) return make_unexpected(AXError::noValue);
          if (name == "AXDOMIdentifier") return AXValue(**text);
          return AXValue(classesOf(**text));
        }
        return make_unexpected(AXError::attributeUnsupported);
      }());
    }
    return values;
  });
}

AXError X11AtspiTree::write(ElementRef element, std::string_view attribute, const AXValue& value) {
  auto written = thread_.run<bool>([this, element, name = std::string(attribute), value]() -> Result<bool, AXError> {
    const auto entry = entryOf(element);
    if (!entry) return make_unexpected(entry.error());
    AtspiAccessible* object = (*entry)->object;
    Failure failure;
    if (name == "AXValue") {
      if (const auto* text = std::get_if<std::string>(&value)) {
        Held<AtspiEditableText> editable(atspi_accessible_get_editable_text_iface(object));
        if (!editable) return make_unexpected(AXError::attributeUnsupported);
        const bool done = atspi_editable_text_set_text_contents(editable.get(), text->c_str(), failure.out());
        if (failure.failed()) return make_unexpected(failure.error());
        return done;
      }
      if (const auto* number = std::get_if<double>(&value)) {
        Held<AtspiValue> settable(atspi_accessible_get_value_iface(object));
        if (!settable) return make_unexpected(AXError::attributeUnsupported);
        const bool done = atspi_value_set_current_value(settable.get(), *number, failure.out());
        if (failure.failed()) return make_unexpected(failure.error());
        return done;
      }
      return make_unexpected(AXError::illegalArgument);
    }
    if (name == "AXFocused") {
      const auto* flag = std::get_if<bool>(&value);
      if (flag == nullptr) return make_unexpected(AXError::illegalArgument);
      // Nothing takes focus away but giving it to another element.
      if (!*flag) return true;
      Held<AtspiComponent> component(atspi_accessible_get_component_iface(object));
      if (!component) return make_unexpected(AXError::attributeUnsupported);
      const bool done = atspi_component_grab_focus(component.get(), failure.out());
      if (failure.failed()) return make_unexpected(failure.error());
      return done;
    }
    return make_unexpected(AXError::attributeUnsupported);
  });
  if (!written) return written.error();
  return *written ? AXError::success : AXError::failure;
}

AXError X11AtspiTree::perform(ElementRef element, std::string_view action) {
  const auto* mapped = atspiActionOf(action);
  if (mapped == nullptr) return entryOf(element) ? AXError::actionUnsupported : AXError::invalidUIElement;
  auto performed = thread_.run<bool>([this, element, mapped]() -> Result<bool, AXError> {
    const auto entry = entryOf(element);
    if (!entry) return make_unexpected(entry.error());
    Held<AtspiAction> actions(atspi_accessible_get_action_iface((*entry)->object));
    if (!actions) {
      // No action interface, or an application that does not say which interfaces it has.
      if (const auto answers = answering((*entry)->object); !answers) return make_unexpected(answers.error());
      return make_unexpected(AXError::actionUnsupported);
    }
    Failure countFailure;
    const int count = atspi_action_get_n_actions(actions.get(), countFailure.out());
    if (countFailure.failed()) return make_unexpected(countFailure.error());
    // libatspi answers a property it could not read as nothing, without an error.
    if (count == 0) {
      if (const auto answers = answering((*entry)->object); !answers) return make_unexpected(answers.error());
    }
    std::vector<std::optional<std::string>> offered;
    for (int index = 0; index < count; ++index) {
      Failure failure;
      offered.push_back(takeText(atspi_action_get_action_name(actions.get(), index, failure.out())));
      if (failure.failed()) return make_unexpected(failure.error() == AXError::cannotComplete ? AXError::cannotComplete
                                                                                             : AXError::invalidUIElement);
    }
    for (const auto wanted : mapped->atspi) {
      for (int index = 0; index < count && !wanted.empty(); ++index) {
        if (offered[static_cast<std::size_t>(index)] != wanted) continue;
        Failure failure;
        const bool done = atspi_action_do_action(actions.get(), index, failure.out());
        if (failure.failed()) return make_unexpected(failure.error());
        return done;
      }
    }
    return make_unexpected(AXError::actionUnsupported);
  });
  if (!performed) return performed.error();
  return *performed ? AXError::success : AXError::failure;
}

Result<ElementRef, AXError> X11AtspiTree::deepestAt(ElementRef from, Point rootPoint) {
  return thread_.run<ElementRef>([this, from, rootPoint]() -> Result<ElementRef, AXError> {
    const auto entry = entryOf(from);
    if (!entry) return make_unexpected(entry.error());
    const auto x = static_cast<gint>(std::floor(rootPoint.x));
    const auto y = static_cast<gint>(std::floor(rootPoint.y));
    Held<AtspiAccessible> current(static_cast<AtspiAccessible*>(g_object_ref((*entry)->object)));
    for (int depth = 0; depth < kMaxDepth; ++depth) {
      Held<AtspiComponent> component(atspi_accessible_get_component_iface(current.get()));
      if (!component) break;
      Failure failure;
      Held<AtspiAccessible> child(
          atspi_component_get_accessible_at_point(component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, failure.out()));
      if (failure.error() == AXError::cannotComplete) return make_unexpected(AXError::cannotComplete);
      if (!child || child.get() == current.get()) break;
      current = std::move(child);
    }
    if (current.get() == (*entry)->object) return from;
    return registerObject(current.get(), from.pid, false);
  });
}

}  // namespace zelvora::desktop::x11
