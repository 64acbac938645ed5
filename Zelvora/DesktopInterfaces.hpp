// DesktopInterfaces: every interface of one desktop, as the desktop choice hands them out, so that
// the adapters are wired over either desktop with the same code. References into a desktop that
// outlives whatever is built over them; a plain value, any thread (as the interfaces are).
#pragma once

#include "Platform/Desktop/Accessibility.hpp"
#include "Platform/Desktop/AccessibilityObservers.hpp"
#include "Platform/Desktop/Applications.hpp"
#include "Platform/Desktop/BrowserAutomation.hpp"
#include "Platform/Desktop/Cursor.hpp"
#include "Platform/Desktop/DisplayRegistry.hpp"
#include "Platform/Desktop/Displays.hpp"
#include "Platform/Desktop/EventMonitors.hpp"
#include "Platform/Desktop/EventTaps.hpp"
#include "Platform/Desktop/HotKeys.hpp"
#include "Platform/Desktop/PrivacyAccess.hpp"
#include "Platform/Desktop/ScreenCapture.hpp"
#include "Platform/Desktop/VirtualDisplays.hpp"
#include "Platform/Desktop/WindowServer.hpp"
#include "Platform/Desktop/WindowServerLibraries.hpp"
#include "Platform/Desktop/Workspace.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace zelvora {

struct DesktopInterfaces {
  desktop::WindowServer& windowServer;
  desktop::Displays& displays;
  desktop::Accessibility& accessibility;
  desktop::Workspace& workspace;
  desktop::ScreenCapture& screenCapture;
  desktop::PrivacyAccess& privacyAccess;
  desktop::HotKeys& hotKeys;
  desktop::EventTaps& eventTaps;
  // Null when the desktop cannot make virtual displays: no stage, no source hiding.
  desktop::VirtualDisplays* virtualDisplays;
  desktop::DisplayRegistry& displayRegistry;
  desktop::Applications& applications;
  desktop::BrowserAutomation& browserAutomation;
  desktop::AccessibilityObservers& accessibilityObservers;
  desktop::EventMonitors& eventMonitors;
  desktop::Cursor& cursor;
  desktop::WindowServerLibraries& windowServerLibraries;
  foundation::DefaultsSuites& defaultsSuites;
};

}  // namespace zelvora
