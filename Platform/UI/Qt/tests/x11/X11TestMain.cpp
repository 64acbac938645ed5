// The X11 tests' main: a private Xvfb with openbox for the whole program, then one QApplication
// on it. Listing the tests needs no server.
#include "Platform/UI/Qt/testing/XvfbTestMain.hpp"

// Qt's X11 platform asks D-Bus about tray and accessibility services; libdbus keeps a buffer for
// the life of the process, which is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so"; }

int main(int argc, char** argv) { return zelvora::ui::qt::testing::runTestsOnXvfb(argc, argv); }
