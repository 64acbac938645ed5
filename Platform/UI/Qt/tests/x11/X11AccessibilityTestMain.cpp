// The accessibility tests' main: a private Xvfb with openbox, then a private session bus whose
// accessibility bus our QApplication joins (toolkit accessibility on), then the QApplication. The
// bus must be named before Qt starts, and libatspi keeps the first bus it reached, so the program
// has one of each. Listing the tests needs neither.
#include <QByteArray>
#include <cstdio>

#include "Platform/Desktop/x11/testing/X11AtspiTestSession.hpp"
#include "Platform/UI/Qt/testing/XvfbTestMain.hpp"

// Qt's X11 platform and libatspi talk D-Bus through libdbus, which keeps a buffer for the life of
// the process, and GLib's type system keeps its classes: no leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libatspi.so\n";
}

int main(int argc, char** argv) {
  return zelvora::ui::qt::testing::runTestsOnXvfb(argc, argv, [] {
    if (!zelvora::desktop::x11::testing::privateSessionBus()) {
      std::fprintf(stderr, "could not start a private session bus with an accessibility bus\n");
      return false;
    }
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    return true;
  });
}
