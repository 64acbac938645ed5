// X11AtspiTree: the elements of applications' AT-SPI trees below their windows. Each AT-SPI object
// the backend meets gets an element number of its own (from kFirstNode up, so that they never meet
// the window elements, whose numbers are X window ids); the number stays the element's while its
// application is on the accessibility bus. Reads, writes, actions and hit tests run on the AT-SPI
// thread, one request there per call (a batched read shares what its attributes need: one state
// read, one extents read). An object's role is asked once (AT-SPI roles do not change); its
// children come in one GetChildren call on a bus connection of our own, and only objects libatspi
// has not met yet are asked for one by one. With an object's children the children's own children
// are asked for too, all at once (a walk down the tree reads them next); such an answer serves one
// read within kPrefetchLife and is dropped after it. Top-level frames are known here only as frames:
// matching them to X windows is the backend's (X11DesktopAccessibility.cpp). Positions and sizes
// are in root coordinates. Any thread.
#pragma once

#include <cstdint>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/x11/X11AtspiThread.hpp"
#include "Platform/Geometry/Rect.hpp"

typedef struct _AtspiAccessible AtspiAccessible;

namespace zelvora::desktop::x11 {

class X11AtspiTree {
 public:
  static constexpr std::uint64_t kFirstNode = std::uint64_t{1} << 32;
  static constexpr std::chrono::milliseconds kPrefetchLife{100};
  static constexpr bool isTreeNode(std::uint64_t node) { return node >= kFirstNode; }

  explicit X11AtspiTree(X11AtspiThread& thread);
  // Lets go of every object on the AT-SPI thread.
  ~X11AtspiTree();
  X11AtspiTree(const X11AtspiTree&) = delete;
  X11AtspiTree& operator=(const X11AtspiTree&) = delete;

  bool isConnected() const { return thread_.isConnected(); }

  // A top-level frame of an application, as the window matching needs it.
  struct Frame {
    ElementRef element;
    Rect rootBounds;
    std::optional<std::string> title;
  };
  // The top-level frames of the application with this process id; none when it has no tree.
  Result<std::vector<Frame>, AXError> frames(std::int32_t pid);
  // What the window matching needs of one frame.
  Result<Frame, AXError> frame(ElementRef element);
  // Whether the tree has met the element, and whether it is one of its application's top-level
  // frames; neither asks the application.
  bool knows(ElementRef element) const;
  bool isFrame(ElementRef element) const;

  // The attributes in order, each a value or why not. Element answers that are the application
  // are {pid, 0}; answers that are a frame are the frame's element, which the caller maps to its
  // window. Positions are root coordinates.
  Result<std::vector<Result<AXValue, AXError>>, AXError> read(ElementRef element,
                                                              std::span<const std::string_view> attributes);
  AXError write(ElementRef element, std::string_view attribute, const AXValue& value);
  AXError perform(ElementRef element, std::string_view action);
  // The deepest element at a root point, descending from `from` child by child; `from` itself
  // when no child holds the point.
  Result<ElementRef, AXError> deepestAt(ElementRef from, Point rootPoint);

  // The element of an object this tree met (or meets now); AT-SPI thread only. Nothing when the
  // object belongs to no process.
  std::optional<ElementRef> elementOf(AtspiAccessible* object);

 private:
  struct Entry {
    AtspiAccessible* object;
    std::int32_t pid;
    bool isFrame = false;
    int role = -1;  // the AtspiRole once read
  };

  // AT-SPI thread only.
  Result<const Entry*, AXError> entryOf(ElementRef element) const;
  ElementRef registerObject(AtspiAccessible* object, std::int32_t pid, bool isFrame);
  // The applications of the process on the accessibility bus; the elements of applications that
  // left it are forgotten on the way.
  std::vector<AtspiAccessible*> applications(std::int32_t pid);
  void forgetApplicationsBut(const std::set<std::string>& live);
  Result<AXValue, AXError> elementValue(AtspiAccessible* object, std::int32_t pid);
  Result<int, AXError> cachedRole(std::uint64_t node, AtspiAccessible* object);
  Result<std::vector<ElementRef>, AXError> children(AtspiAccessible* object, std::int32_t pid);
  // The elements of `object`'s children as the bus named them.
  std::vector<ElementRef> childElements(AtspiAccessible* object, std::int32_t pid,
                                        const dbus::DBusConnection::ObjectReferences& references);
  // Asks for the children of each object at once and keeps the answers for a moment.
  void prefetchChildren(const std::vector<ElementRef>& parents);
  // Our own connection to the accessibility bus; nothing when it cannot be reached.
  dbus::DBusConnection* accessibilityBus();

  X11AtspiThread& thread_;
  // AT-SPI thread only; `isFrame` is read under the lock from any thread.
  mutable std::mutex mutex_;
  std::map<std::uint64_t, Entry> entries_;
  std::map<AtspiAccessible*, std::uint64_t> nodes_;
  std::map<std::string, std::int32_t> applicationPIDs_;  // by bus name
  std::uint64_t nextNode_ = kFirstNode;
  // AT-SPI thread only.
  std::unique_ptr<dbus::DBusConnection> bus_;
  bool busTried_ = false;
  struct Prefetched {
    runtime::Instant at;
    dbus::DBusConnection::ObjectReferences references;
  };
  std::map<AtspiAccessible*, Prefetched> prefetched_;
};

}  // namespace zelvora::desktop::x11
