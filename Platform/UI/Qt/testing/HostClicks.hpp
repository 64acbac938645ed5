// Clicks for tests outside the backend, which do not see Qt: a left click sent through Qt's test
// input to the deepest widget under the point of one of our windows (a declarative body's control,
// else the window's own widget), as a user's click on it would arrive. The
// call returns once the click has been handled, after any menu it opened has closed. GUI thread
// only.
#pragma once

#include "Platform/Geometry/Point.hpp"
#include "Platform/UI/Qt/testing/QtTestUi.hpp"

namespace zelvora::ui::qt::testing {

// `pointInWindow` is in the window's own coordinates (origin at its bottom left, y up).
void clickWindow(QtTestUi& ui, const Window& window, Point pointInWindow);

}  // namespace zelvora::ui::qt::testing
