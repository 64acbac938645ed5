// zelvora-x11-test-window: an X client that tests drive through its standard input, one command a
// line, each answered with one line once the X server has carried it out:
//   open <x> <y> <width> <height> <pattern|RRGGBB> <flags|-> <title as hex UTF-8|->
//        flags (comma-separated): nopid, pid=<n>, wmname (the title only in WM_NAME, as Latin-1),
//        type=<normal|dialog|dock|desktop|notification>, above, host=<name> (WM_CLIENT_MACHINE),
//        nohost (no WM_CLIENT_MACHINE), sharingnone (_ZELVORA_SHARING_NONE),
//        opacity=<0...1> (_NET_WM_WINDOW_OPACITY)
//        answers "window <id>" once the window is mapped and drawn
//   fill <id> <x> <y> <width> <height> <RRGGBB>   answers "done" once drawn
//   close <id>                                    answers "done" once destroyed
//   exit
// The windows redraw themselves on Expose. Any failure answers "error <why>".
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Desktop/x11/testing/TestPattern.hpp"

namespace {

using zelvora::desktop::x11::testing::patternAt;

struct TestWindow {
  std::uint16_t width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

struct Program {
  xcb_connection_t* connection = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_gcontext_t gc = 0;
  std::map<xcb_window_t, TestWindow> windows;

  xcb_atom_t atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
  }
  void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

  void setProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                   const void* data) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, format, count, data);
  }

  void paint(xcb_window_t id, int x, int y, int width, int height) {
    auto& window = windows[id];
    const int rowsPerRequest = std::max(1, 65536 / std::max(1, width));
    for (int top = y; top < y + height; top += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, y + height - top);
      std::vector<std::uint32_t> strip;
      strip.reserve(static_cast<std::size_t>(rows * width));
      for (int row = top; row < top + rows; ++row) {
        const auto* from = window.pixels.data() + row * window.width + x;
        strip.insert(strip.end(), from, from + width);
      }
      xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x), static_cast<std::int16_t>(top), 0,
                    screen->root_depth, static_cast<std::uint32_t>(strip.size() * 4),
                    reinterpret_cast<const std::uint8_t*>(strip.data()));
    }
  }

  void handleEvents() {
    while (auto* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7F) == XCB_EXPOSE) {
        const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        auto found = windows.find(expose->window);
        if (found != windows.end()) {
          const int right = std::min<int>(expose->x + expose->width, found->second.width);
          const int bottom = std::min<int>(expose->y + expose->height, found->second.height);
          if (right > expose->x && bottom > expose->y) paint(expose->window, expose->x, expose->y, right - expose->x, bottom - expose->y);
        }
      }
      std::free(event);
    }
    xcb_flush(connection);
  }

  // Waits (bounded) for the window's MapNotify, drawing on Expose meanwhile.
  bool waitForMap(xcb_window_t window) {
    for (int turns = 0; turns < 500; ++turns) {
      pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&readable, 1, 20);
      while (auto* event = xcb_poll_for_event(connection)) {
        const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                            reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window;
        std::free(event);
        if (mapped) return true;
      }
    }
    return false;
  }

  std::string open(std::istringstream& words) {
    int x, y, width, height;
    std::string fill, flags, titleHex;
    if (!(words >> x >> y >> width >> height >> fill >> flags >> titleHex) || width <= 0 || height <= 0) return "error usage";
    TestWindow window;
    window.width = static_cast<std::uint16_t>(width);
    window.height = static_cast<std::uint16_t>(height);
    window.pixels.resize(static_cast<std::size_t>(width * height));
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        const auto p = patternAt(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
        window.pixels[static_cast<std::size_t>(row * width + column)] =
            fill == "pattern" ? (std::uint32_t{p.red} << 16) | (std::uint32_t{p.green} << 8) | p.blue
                              : static_cast<std::uint32_t>(std::stoul(fill, nullptr, 16));
      }
    }
    std::string title;
    if (titleHex != "-") {
      for (std::size_t at = 0; at + 1 < titleHex.size(); at += 2) title.push_back(static_cast<char>(std::stoi(titleHex.substr(at, 2), nullptr, 16)));
    }

    const xcb_window_t id = xcb_generate_id(connection);
    const std::uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection, screen->root_depth, id, screen->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      window.width, window.height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    windows[id] = std::move(window);

    bool setPID = true, legacyName = false, above = false, setMachine = true, sharingNone = false;
    std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    std::string type = "normal";
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, HOST_NAME_MAX);
    std::string machine = host;
    std::optional<std::uint32_t> opacity;
    std::istringstream flagWords(flags == "-" ? "" : flags);
    for (std::string flag; std::getline(flagWords, flag, ',');) {
      if (flag == "nopid") setPID = false;
      if (flag.starts_with("pid=")) pid = static_cast<std::uint32_t>(std::stoul(flag.substr(4)));
      if (flag == "wmname") legacyName = true;
      if (flag.starts_with("type=")) type = flag.substr(5);
      if (flag == "above") above = true;
      if (flag.starts_with("host=")) machine = flag.substr(5);
      if (flag == "nohost") setMachine = false;
      if (flag == "sharingnone") sharingNone = true;
      if (flag.starts_with("opacity=")) opacity = static_cast<std::uint32_t>(std::stod(flag.substr(8)) * 0xFFFFFFFFu);
    }
    if (!title.empty()) {
      if (legacyName) {
        // Latin-1, as WM_NAME's STRING type wants: the UTF-8 of U+0000...U+00FF folded back.
        std::string latin1;
        for (std::size_t at = 0; at < title.size(); ++at) {
          const auto byte = static_cast<unsigned char>(title[at]);
          if (byte >= 0xC0 && at + 1 < title.size()) {
            latin1.push_back(static_cast<char>(((byte & 0x1F) << 6) | (static_cast<unsigned char>(title[++at]) & 0x3F)));
          } else {
            latin1.push_back(static_cast<char>(byte));
          }
        }
        setProperty(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()), latin1.data());
      } else {
        const auto utf8 = atom("UTF8_STRING");
        setProperty(id, atom("_NET_WM_NAME"), utf8, 8, static_cast<std::uint32_t>(title.size()), title.data());
        setProperty(id, XCB_ATOM_WM_NAME, utf8, 8, static_cast<std::uint32_t>(title.size()), title.data());
      }
    }
    const char windowClass[] = "zelvora-test-window\0ZelvoraTestWindow";
    setProperty(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof windowClass, windowClass);
    if (setMachine) {
      setProperty(id, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(machine.size()), machine.data());
    }
    if (setPID) setProperty(id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    if (sharingNone) {
      const std::uint32_t one = 1;
      setProperty(id, atom("_ZELVORA_SHARING_NONE"), XCB_ATOM_CARDINAL, 32, 1, &one);
    }
    // Placed where asked (user-specified position and size), not where the window manager likes.
    std::uint32_t hints[18] = {1 | 2 | 4 | 8, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                               static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    setProperty(id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    const std::string typeName = "_NET_WM_WINDOW_TYPE_" + [&] {
      std::string upper = type;
      for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return upper;
    }();
    const xcb_atom_t typeAtom = atom(typeName.c_str());
    setProperty(id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &typeAtom);
    if (opacity) setProperty(id, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &*opacity);
    if (above) {
      const xcb_atom_t aboveAtom = atom("_NET_WM_STATE_ABOVE");
      setProperty(id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &aboveAtom);
    }
    xcb_map_window(connection, id);
    xcb_flush(connection);
    if (!waitForMap(id)) return "error not mapped";
    paint(id, 0, 0, width, height);
    sync();
    return "window " + std::to_string(id);
  }

  std::string fill(std::istringstream& words) {
    xcb_window_t id;
    int x, y, width, height;
    std::string color;
    if (!(words >> id >> x >> y >> width >> height >> color)) return "error usage";
    auto found = windows.find(id);
    if (found == windows.end()) return "error unknown window";
    auto& window = found->second;
    const auto value = static_cast<std::uint32_t>(std::stoul(color, nullptr, 16));
    const int right = std::min<int>(x + width, window.width), bottom = std::min<int>(y + height, window.height);
    x = std::max(0, x), y = std::max(0, y);
    if (right <= x || bottom <= y) return "error outside";
    for (int row = y; row < bottom; ++row) {
      for (int column = x; column < right; ++column) window.pixels[static_cast<std::size_t>(row * window.width + column)] = value;
    }
    paint(id, x, y, right - x, bottom - y);
    sync();
    return "done";
  }

  std::string close(std::istringstream& words) {
    xcb_window_t id;
    if (!(words >> id) || !windows.erase(id)) return "error unknown window";
    xcb_destroy_window(connection, id);
    sync();
    return "done";
  }
};

}  // namespace

int main() {
  Program program;
  program.connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(program.connection) != 0) {
    std::puts("error no display");
    return 1;
  }
  program.screen = xcb_setup_roots_iterator(xcb_get_setup(program.connection)).data;
  program.gc = xcb_generate_id(program.connection);
  xcb_create_gc(program.connection, program.gc, program.screen->root, 0, nullptr);

  std::string pending;
  bool running = true;
  while (running) {
    pollfd sources[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(program.connection), POLLIN, 0}};
    poll(sources, 2, -1);
    if (xcb_connection_has_error(program.connection) != 0) break;
    program.handleEvents();
    if (!(sources[0].revents & (POLLIN | POLLHUP))) continue;
    char chunk[4096];
    const auto count = read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) break;
    pending.append(chunk, static_cast<std::size_t>(count));
    for (auto end = pending.find('\n'); running && end != std::string::npos; end = pending.find('\n')) {
      std::istringstream words(pending.substr(0, end));
      pending.erase(0, end + 1);
      std::string command;
      words >> command;
      std::string answer;
      if (command == "open") answer = program.open(words);
      else if (command == "fill") answer = program.fill(words);
      else if (command == "close") answer = program.close(words);
      else if (command == "exit") running = false;
      else answer = "error unknown command";
      if (running) std::cout << answer << std::endl;
      program.handleEvents();
    }
  }
  xcb_disconnect(program.connection);
  return 0;
}
