// The body of an X11 test program's main(): a private Xvfb with openbox for the whole program,
// then one QApplication on it, then the tests. Listing the tests needs no server. Main thread only.
#pragma once

#include <functional>

namespace zelvora::ui::qt::testing {

// `beforeApplication` runs once the server is up and before Qt starts (what Qt reads only when it
// starts goes there); false from it ends the program with status 1.
int runTestsOnXvfb(int argc, char** argv, const std::function<bool()>& beforeApplication = {});

}  // namespace zelvora::ui::qt::testing
