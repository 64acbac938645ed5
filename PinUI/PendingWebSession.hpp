// PendingWebSession: a browser session a web pin's view keeps for its next page build, with the
// page, profile and data store it was meant for; it is used only while those still match the pin.
// Plain value; main actor (it is held by the view).
#pragma once

#include <string>

#include "PinCore/WebSessionSnapshot.hpp"
#include "Platform/Base/Uuid.hpp"

namespace zelvora {

struct PendingWebSession {
  WebSessionSnapshot session;
  // False for the session that came with the pick (storage the page already has is kept), true for
  // one applied again later.
  bool overwrite = false;
  std::string url;
  std::string profileID;
  Uuid dataStoreIdentifier;
};

}  // namespace zelvora
