// The top-level windows on an X display, seen from a test: by name, and whether mapped. Include
// it after the test framework's headers: Xlib's macros would clash with their names.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace support {

// Windows come and go under a test: one gone between listing and asking is not an error.
inline int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The names of the viewable windows under `under` (unnamed ones as "").
inline void ViewableWindowNames(Display* display, Window under, std::vector<std::string>& out) {
  XWindowAttributes a;
  if (under != DefaultRootWindow(display) && XGetWindowAttributes(display, under, &a) && a.map_state == IsViewable) {
    char* name = nullptr;
    out.push_back(XFetchName(display, under, &name) && name ? name : "");
    if (name) XFree(name);
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) ViewableWindowNames(display, children[i], out);
  if (children) XFree(children);
}

inline std::vector<std::string> ViewableWindowNames(Display* display) {
  std::vector<std::string> out;
  ViewableWindowNames(display, DefaultRootWindow(display), out);
  return out;
}

}  // namespace support
