// The main of the shell's Qt tests: one application for the program, offscreen unless the test
// runs under a display it was given.
#include "Platform/UI/Qt/testing/OffscreenTestMain.hpp"

int main(int argc, char** argv) { return zelvora::ui::qt::testing::runTestsOffscreen(argc, argv); }
