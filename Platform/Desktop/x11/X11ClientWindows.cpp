#include "Platform/Desktop/x11/X11ClientWindows.hpp"

#include <unistd.h>
#include <xcb/res.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>

#include "Platform/Desktop/x11/X11Properties.hpp"

namespace zelvora::desktop::x11 {

namespace {

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kIconicState = 3;
// Deeper nesting than this is no window manager's frame: stop walking up.
constexpr int kMaximumNesting = 64;

struct PendingWindow {
  PendingWindow(const X11Connection& connection, const X11Atoms& atoms, xcb_window_t window)
      : id(window),
        attributes(xcb_get_window_attributes(connection.raw(), window)),
        geometry(xcb_get_geometry(connection.raw(), window)),
        position(xcb_translate_coordinates(connection.raw(), window, connection.root(), 0, 0)),
        pid(connection, window, atoms._NET_WM_PID, XCB_ATOM_CARDINAL),
        machine(connection, window, atoms.WM_CLIENT_MACHINE),
        netName(connection, window, atoms._NET_WM_NAME),
        wmName(connection, window, XCB_ATOM_WM_NAME),
        wmClass(connection, window, XCB_ATOM_WM_CLASS),
        netState(connection, window, atoms._NET_WM_STATE, XCB_ATOM_ATOM),
        wmState(connection, window, atoms.WM_STATE),
        desktop(connection, window, atoms._NET_WM_DESKTOP, XCB_ATOM_CARDINAL),
        type(connection, window, atoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
        opacity(connection, window, atoms._NET_WM_WINDOW_OPACITY, XCB_ATOM_CARDINAL),
        sharingNone(connection, window, atoms._ZELVORA_SHARING_NONE, XCB_ATOM_CARDINAL) {}

  xcb_window_t id;
  xcb_get_window_attributes_cookie_t attributes;
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t position;
  PropertyRequest pid, machine, netName, wmName, wmClass, netState, wmState, desktop, type, opacity, sharingNone;
};

// The X server's record of the processes behind the windows' clients (XRes), asked in one request
// for the whole list: each window belongs to the client whose id base its own id carries.
class ServerOwners {
 public:
  ServerOwners(const X11Connection& connection, std::span<const xcb_window_t> windows)
      : connection_(connection), windows_(windows.begin(), windows.end()) {
    if (windows_.empty() || !connection.hasExtension(&xcb_res_id)) return;
    std::vector<xcb_res_client_id_spec_t> specs;
    specs.reserve(windows_.size());
    for (const auto window : windows_) specs.push_back({window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID});
    cookie_ = xcb_res_query_client_ids(connection.raw(), static_cast<std::uint32_t>(specs.size()), specs.data());
  }

  // One owner a window, in the order given; nothing where the server does not know one.
  std::vector<std::optional<std::int32_t>> read() const {
    std::vector<std::optional<std::int32_t>> owners(windows_.size());
    if (!cookie_) return owners;
    const auto reply = connection_.reply(xcb_res_query_client_ids_reply, *cookie_);
    if (!reply) return owners;
    const std::uint32_t clientBits = ~connection_.setup().resource_id_mask;
    std::map<std::uint32_t, std::int32_t> pidOfClient;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply.get()); ids.rem > 0; xcb_res_client_id_value_next(&ids)) {
      const bool isPID = (ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 && ids.data->length == 4;
      if (!isPID) continue;
      const auto pid = *xcb_res_client_id_value_value(ids.data);
      if (pid > 0 && pid <= INT32_MAX) pidOfClient[ids.data->spec.client & clientBits] = static_cast<std::int32_t>(pid);
    }
    for (std::size_t index = 0; index < windows_.size(); ++index) {
      const auto found = pidOfClient.find(windows_[index] & clientBits);
      if (found != pidOfClient.end()) owners[index] = found->second;
    }
    return owners;
  }

 private:
  const X11Connection& connection_;
  std::vector<xcb_window_t> windows_;
  std::optional<xcb_res_query_client_ids_cookie_t> cookie_;
};

std::string localHostName() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

std::optional<std::string> titleOf(PendingWindow& pending, const X11Atoms& atoms) {
  if (auto utf8 = pending.netName.bytes()) return validUtf8(*utf8);
  auto legacy = pending.wmName.bytes();
  if (!legacy) return std::nullopt;
  // WM_NAME is Latin-1 (STRING) unless the client said UTF-8; compound text is read as Latin-1,
  // which keeps its ASCII part right.
  if (pending.wmName.type() == atoms.UTF8_STRING) return validUtf8(*legacy);
  return latin1ToUtf8(*legacy);
}

WindowKind kindOf(const std::vector<std::uint32_t>& types, const X11Atoms& atoms) {
  // The first type the backend knows wins, as EWMH orders them by preference.
  for (const auto type : types) {
    if (type == atoms._NET_WM_WINDOW_TYPE_NORMAL) return WindowKind::normal;
    if (type == atoms._NET_WM_WINDOW_TYPE_DIALOG) return WindowKind::dialog;
    if (type == atoms._NET_WM_WINDOW_TYPE_DESKTOP) return WindowKind::desktop;
    if (type == atoms._NET_WM_WINDOW_TYPE_DOCK) return WindowKind::dock;
    if (type == atoms._NET_WM_WINDOW_TYPE_NOTIFICATION) return WindowKind::notification;
    if (type == atoms._NET_WM_WINDOW_TYPE_TOOLTIP) return WindowKind::tooltip;
    if (type == atoms._NET_WM_WINDOW_TYPE_POPUP_MENU || type == atoms._NET_WM_WINDOW_TYPE_DROPDOWN_MENU) {
      return WindowKind::menu;
    }
    if (type == atoms._NET_WM_WINDOW_TYPE_SPLASH) return WindowKind::splash;
  }
  return WindowKind::normal;
}

void readClass(PendingWindow& pending, ClientWindow& window) {
  const auto value = pending.wmClass.bytes();
  if (!value) return;
  const auto split = value->find('\0');
  window.instanceName = validUtf8(value->substr(0, split));
  if (split != std::string::npos) {
    auto className = value->substr(split + 1);
    if (const auto end = className.find('\0'); end != std::string::npos) className.resize(end);
    window.className = validUtf8(className);
  }
  if (window.instanceName->empty()) window.instanceName.reset();
  if (window.className && window.className->empty()) window.className.reset();
}

void readState(PendingWindow& pending, const X11Atoms& atoms, std::optional<std::uint32_t> currentDesktop,
               ClientWindow& window) {
  bool sticky = false;
  for (const auto state : pending.netState.cardinals().value_or(std::vector<std::uint32_t>{})) {
    if (state == atoms._NET_WM_STATE_HIDDEN) window.isHidden = true;
    if (state == atoms._NET_WM_STATE_ABOVE) window.isAbove = true;
    if (state == atoms._NET_WM_STATE_BELOW) window.isBelow = true;
    if (state == atoms._NET_WM_STATE_STICKY) sticky = true;
  }
  if (pending.wmState.cardinal() == kIconicState) window.isHidden = true;
  const auto desktop = pending.desktop.cardinal();
  if (!sticky && desktop && *desktop != kAllDesktops && currentDesktop) window.isOnCurrentDesktop = *desktop == *currentDesktop;
  if (const auto opacity = pending.opacity.cardinal()) window.opacity = static_cast<double>(*opacity) / 0xFFFFFFFFu;
}

}  // namespace

X11ClientWindows::X11ClientWindows(const X11Connection& connection, const X11Atoms& atoms)
    : connection_(connection), atoms_(atoms), hostName_(localHostName()) {}

std::optional<std::vector<xcb_window_t>> X11ClientWindows::frontToBack() const {
  PropertyRequest stacking(connection_, connection_.root(), atoms_._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW);
  PropertyRequest clients(connection_, connection_.root(), atoms_._NET_CLIENT_LIST, XCB_ATOM_WINDOW);
  if (auto bottomToTop = stacking.cardinals()) {
    std::reverse(bottomToTop->begin(), bottomToTop->end());
    return std::move(*bottomToTop);
  }
  if (const auto unordered = clients.cardinals()) return stackedByRoot(*unordered);
  if (connection_.hasFailed()) return std::nullopt;
  return rootChildrenFrontToBack();
}

std::optional<std::vector<xcb_window_t>> X11ClientWindows::stackedByRoot(std::span<const xcb_window_t> clients) const {
  const auto treeRequest = xcb_query_tree(connection_.raw(), connection_.root());
  const auto tops = topLevels(clients);
  const auto tree = connection_.reply(xcb_query_tree_reply, treeRequest);
  if (!tree) return std::nullopt;
  const auto* children = xcb_query_tree_children(tree.get());
  const auto count = xcb_query_tree_children_length(tree.get());
  std::vector<std::pair<int, xcb_window_t>> ranked;
  for (std::size_t index = 0; index < clients.size(); ++index) {
    if (!tops[index]) continue;
    const auto* found = std::find(children, children + count, *tops[index]);
    ranked.emplace_back(static_cast<int>(found - children), clients[index]);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<xcb_window_t> ordered;
  for (const auto& [rank, client] : ranked) ordered.push_back(client);
  return ordered;
}

std::optional<std::vector<xcb_window_t>> X11ClientWindows::rootChildrenFrontToBack() const {
  const auto tree = connection_.reply(xcb_query_tree_reply, xcb_query_tree(connection_.raw(), connection_.root()));
  if (!tree) return std::nullopt;
  const auto* children = xcb_query_tree_children(tree.get());
  const auto count = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (int index = 0; index < count; ++index) cookies.push_back(xcb_get_window_attributes(connection_.raw(), children[index]));
  std::vector<xcb_window_t> ordered;
  for (int index = count - 1; index >= 0; --index) {
    const auto attributes = connection_.reply(xcb_get_window_attributes_reply, cookies[static_cast<std::size_t>(index)]);
    const bool ordinary = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                          !attributes->override_redirect && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
    if (ordinary) ordered.push_back(children[index]);
  }
  return ordered;
}

std::vector<std::optional<xcb_window_t>> X11ClientWindows::topLevels(std::span<const xcb_window_t> windows) const {
  std::vector<std::optional<xcb_window_t>> tops(windows.size());
  // Where each window's walk has got to, and the windows still walking.
  std::vector<xcb_window_t> reached(windows.begin(), windows.end());
  std::vector<std::size_t> walking(windows.size());
  for (std::size_t index = 0; index < walking.size(); ++index) walking[index] = index;
  for (int level = 0; level < kMaximumNesting && !walking.empty(); ++level) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(walking.size());
    for (const auto index : walking) cookies.push_back(xcb_query_tree(connection_.raw(), reached[index]));
    std::vector<std::size_t> deeper;
    for (std::size_t at = 0; at < walking.size(); ++at) {
      const auto index = walking[at];
      const auto tree = connection_.reply(xcb_query_tree_reply, cookies[at]);
      if (!tree) continue;
      if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
        tops[index] = reached[index];
      } else {
        reached[index] = tree->parent;
        deeper.push_back(index);
      }
    }
    walking = std::move(deeper);
  }
  return tops;
}

std::vector<std::optional<ClientWindow>> X11ClientWindows::describe(std::span<const xcb_window_t> windows) const {
  PropertyRequest desktopRequest(connection_, connection_.root(), atoms_._NET_CURRENT_DESKTOP, XCB_ATOM_CARDINAL);
  ServerOwners serverOwners(connection_, windows);
  std::vector<PendingWindow> pending;
  pending.reserve(windows.size());
  for (const auto window : windows) pending.emplace_back(connection_, atoms_, window);
  const auto currentDesktop = desktopRequest.cardinal();
  const auto owners = serverOwners.read();

  std::vector<std::optional<ClientWindow>> described(windows.size());
  for (std::size_t index = 0; index < pending.size(); ++index) {
    auto& request = pending[index];
    const auto attributes = connection_.reply(xcb_get_window_attributes_reply, request.attributes);
    const auto geometry = connection_.reply(xcb_get_geometry_reply, request.geometry);
    const auto position = connection_.reply(xcb_translate_coordinates_reply, request.position);
    // Read every reply even when the window is gone, so that none is left waiting.
    const auto claimedPID = request.pid.cardinal();
    const auto machine = request.machine.bytes();
    auto title = titleOf(request, atoms_);
    if (!attributes || !geometry || !position) continue;

    ClientWindow window;
    window.id = request.id;
    window.rootBounds = Rect(position->dst_x, position->dst_y, geometry->width, geometry->height);
    window.isViewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    window.title = std::move(title);
    window.pid = owners[index];
    // The server knows a local client's process for certain; what a window claims counts only
    // where it does not answer, and only from a client that names this machine as its own.
    const bool claimIsLocal = machine && !hostName_.empty() && *machine == hostName_;
    if (!window.pid && claimIsLocal && claimedPID && *claimedPID > 0 && *claimedPID <= INT32_MAX) {
      window.pid = static_cast<std::int32_t>(*claimedPID);
    }
    readClass(request, window);
    readState(request, atoms_, currentDesktop, window);
    window.kind = kindOf(request.type.cardinals().value_or(std::vector<std::uint32_t>{}), atoms_);
    window.isSharingNone = request.sharingNone.cardinal().value_or(0) != 0;
    described[index] = std::move(window);
  }
  return described;
}

std::optional<ClientWindow> X11ClientWindows::describe(xcb_window_t window) const {
  const std::array<xcb_window_t, 1> one{window};
  return std::move(describe(one).front());
}

bool X11ClientWindows::hasWindowManager() const {
  PropertyRequest check(connection_, connection_.root(), atoms_._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW);
  const auto window = check.cardinal();
  if (!window || *window == XCB_WINDOW_NONE) return false;
  PropertyRequest confirmation(connection_, *window, atoms_._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW);
  return confirmation.cardinal() == window;
}

std::optional<xcb_window_t> X11ClientWindows::activeWindow() const {
  PropertyRequest active(connection_, connection_.root(), atoms_._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW);
  const auto window = active.cardinal();
  if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;
  return *window;
}

}  // namespace zelvora::desktop::x11
