#include "Platform/Desktop/x11/X11Atoms.hpp"

#include <cstring>

namespace zelvora::desktop::x11 {

X11Atoms X11Atoms::intern(const X11Connection& connection) {
  X11Atoms atoms;
  auto* raw = connection.raw();
  // Send every request first and read the replies afterwards: one wait instead of one per atom.
#define ZELVORA_X11_ATOM_REQUEST(name) \
  const auto name##Cookie = xcb_intern_atom(raw, 0, static_cast<std::uint16_t>(std::strlen(#name)), #name);
  ZELVORA_X11_ATOMS(ZELVORA_X11_ATOM_REQUEST)
#undef ZELVORA_X11_ATOM_REQUEST
#define ZELVORA_X11_ATOM_REPLY(name) \
  if (auto reply = connection.reply(xcb_intern_atom_reply, name##Cookie)) atoms.name = reply->atom;
  ZELVORA_X11_ATOMS(ZELVORA_X11_ATOM_REPLY)
#undef ZELVORA_X11_ATOM_REPLY
  return atoms;
}

}  // namespace zelvora::desktop::x11
