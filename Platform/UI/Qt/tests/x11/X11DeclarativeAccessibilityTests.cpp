// Under Xvfb and openbox, with a private accessibility bus: the settings form shown in one of our
// windows is read back as an assistive tool reads it, over AT-SPI: the text field, the toggle, a
// painted button and a painted text are in our application's tree with their labels and roles.
#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "Platform/UI/Qt/testing/QtTestUi.hpp"
#include "Platform/UI/Qt/testing/SettingsFormSample.hpp"
#include "Platform/UI/Qt/testing/X11Probe.hpp"

namespace zelvora::ui::qt {
namespace {

using testing::QtTestUi;
using testing::SettingsFormSample;
using testing::waitUntil;

struct AccessibleEntry {
  std::string role;
  std::string name;
};

std::string takeString(gchar* text) {
  std::string taken = text ? text : "";
  g_free(text);
  return taken;
}

void walk(AtspiAccessible* object, int depth, std::vector<AccessibleEntry>& into) {
  if (depth > 32) return;
  GError* error = nullptr;
  AccessibleEntry entry{takeString(atspi_accessible_get_role_name(object, &error)), {}};
  g_clear_error(&error);
  entry.name = takeString(atspi_accessible_get_name(object, &error));
  g_clear_error(&error);
  into.push_back(entry);
  const int count = atspi_accessible_get_child_count(object, &error);
  g_clear_error(&error);
  for (int index = 0; index < count; ++index) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, index, &error);
    g_clear_error(&error);
    if (!child) continue;
    walk(child, depth + 1, into);
    g_object_unref(child);
  }
}

// Our own application's tree as the accessibility bus gives it. Called on a thread of its own:
// our GUI thread must stay free to answer.
std::vector<AccessibleEntry> readOwnTree() {
  atspi_init();
  std::vector<AccessibleEntry> tree;
  AtspiAccessible* desktop = atspi_get_desktop(0);
  if (!desktop) return tree;
  GError* error = nullptr;
  const int applications = atspi_accessible_get_child_count(desktop, &error);
  g_clear_error(&error);
  for (int index = 0; index < applications; ++index) {
    AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, index, &error);
    g_clear_error(&error);
    if (!application) continue;
    const guint pid = atspi_accessible_get_process_id(application, &error);
    g_clear_error(&error);
    if (pid == guint(::getpid())) {
      atspi_accessible_clear_cache(application);
      walk(application, 0, tree);
    }
    g_object_unref(application);
  }
  g_object_unref(desktop);
  return tree;
}

std::vector<AccessibleEntry> readOwnTreeWhileServing() {
  std::vector<AccessibleEntry> tree;
  std::atomic<bool> done = false;
  std::thread reader([&] {
    tree = readOwnTree();
    done = true;
  });
  waitUntil([&] { return done.load(); }, 60000);
  reader.join();
  return tree;
}

bool listed(const std::vector<AccessibleEntry>& tree, const std::vector<std::string>& roles, const std::string& name) {
  return std::any_of(tree.begin(), tree.end(), [&](const AccessibleEntry& entry) {
    return entry.name == name && std::find(roles.begin(), roles.end(), entry.role) != roles.end();
  });
}

std::string describe(const std::vector<AccessibleEntry>& tree) {
  std::ostringstream out;
  for (const auto& entry : tree) out << entry.role << " \"" << entry.name << "\"\n";
  return out.str();
}

TEST(X11DeclarativeAccessibility, OurWindowsTreeListsTheFormsControlsAndTextsWithTheirLabels) {
  QtTestUi ui;
  SettingsFormSample form(*ui.context);
  form.show(*ui.context, ui.backend);
  ui.env.runUntilIdle();
  ASSERT_TRUE(waitUntil([&] { return ui.host(*form.window).isVisible() && form.view->isVisible(); }));

  std::vector<AccessibleEntry> tree;
  const auto complete = [&] {
    return listed(tree, {"entry", "text"}, "Pin name") && listed(tree, {"check box"}, "Keep on top") &&
           listed(tree, {"push button"}, "Save") && listed(tree, {"label", "static"}, "Pin settings");
  };
  // The application joins the registry shortly after it starts: read until the form is there.
  waitUntil([&] {
    tree = readOwnTreeWhileServing();
    return complete();
  }, 30000);
  EXPECT_TRUE(complete()) << describe(tree);
}

}  // namespace
}  // namespace zelvora::ui::qt
