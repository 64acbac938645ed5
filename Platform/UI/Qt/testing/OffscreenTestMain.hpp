// The body of an offscreen Qt test program's main(): one QApplication for the whole program,
// offscreen unless the program was given a platform (test discovery runs it without the test's
// environment), then the tests. For test programs outside the backend, which do not see Qt.
// Main thread only.
#pragma once

namespace zelvora::ui::qt::testing {

int runTestsOffscreen(int argc, char** argv);

}  // namespace zelvora::ui::qt::testing
