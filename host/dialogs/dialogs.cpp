/*
 * Sends message boxes, folder picks and modeless dialogs to one backend, chosen on first use and
 * shared through state(). Open dialogs live in a pool; Dialog's Status methods look up their
 * handle on each call and return InvalidObject when nothing is found. Calls that open something
 * ask shouldFail first, so they can be made to fail by name.
 */
#include "host/dialogs/dialogs.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/dialogs/backend.hpp"
#include "host/dialogs/testing.hpp"
#include "host/system/backend.hpp"
#include "host/system/testing.hpp"

namespace host::ui {
namespace {

struct DialogObject {
  DialogProc proc = nullptr;
  const DialogTemplate* tpl = nullptr;
  std::unique_ptr<detail::DialogWidgets> widgets;
};

struct State {
  std::unique_ptr<detail::Backend> backend;
  ObjectPool<DialogObject, DialogTag> dialogs{"dialog"};
};

State& state() {
  static State s;
  return s;
}

struct Registrar {
  Registrar() {
    host::detail::registerReset([] {
      // Widgets go before the backend that made them; useScript and useBackend keep the same
      // order.
      state().dialogs.clear();
      state().backend.reset();
    });
  }
} registrar;

// A script named in the environment wins even when headless; an empty value counts as unset. GTK
// is tried next unless headless, and the fallback serves when GTK gives no backend.
std::unique_ptr<detail::Backend> chooseBackend() {
  if (const char* script = std::getenv("HOST_DIALOG_SCRIPT"); script && *script) {
    std::vector<std::string> answers;
    if (!detail::readScriptFile(script, answers))
      std::fprintf(stderr, "dialog-script: cannot read %s; every box fails\n", script);
    return detail::makeScriptedBackend(std::move(answers), true);
  }
  if (!host::headless()) {
    if (auto gtk = detail::makeGtkBackend()) return gtk;
  }
  return detail::makeFallbackBackend();
}

detail::Backend& backend() {
  State& s = state();
  if (!s.backend) s.backend = chooseBackend();
  return *s.backend;
}

DialogObject* object(Handle<DialogTag> h) { return state().dialogs.get(h); }

}  // namespace

namespace detail {

std::string displayText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      // Drops the \r and lets the next pass copy the \n, so "a\r\nb\rc" becomes "a\nb\nc".
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace detail

Answer questionBox(std::string_view caption, std::string_view text) {
  // The backend is chosen even when the call is then made to fail.
  detail::Backend& b = backend();
  if (host::detail::shouldFail("ui.box")) return Answer::Failed;
  return b.question(caption, text);
}

Answer messageBox(std::string_view caption, std::string_view text, Icon icon) {
  detail::Backend& b = backend();
  if (host::detail::shouldFail("ui.box")) return Answer::Failed;
  return b.message(caption, text, icon);
}

PickResult pickFolder(const PickRequest& request, const PickHooks& hooks) {
  detail::Backend& b = backend();
  if (host::detail::shouldFail("ui.picker")) return PickResult{PickResult::Kind::Unavailable, {}};
  return b.pick(request, hooks);
}

Dialog createDialog(int templateId, DialogProc proc) {
  detail::Backend& b = backend();
  const DialogTemplate* t = findTemplate(templateId);
  if (!t || host::detail::shouldFail("ui.dialog.create")) return Dialog();
  auto widgets = b.createDialog(*t);
  if (!widgets) return Dialog();
  auto obj = std::make_unique<DialogObject>();
  obj->proc = proc;
  obj->tpl = t;
  obj->widgets = std::move(widgets);
  Dialog d(state().dialogs.create(std::move(obj)));
  // Init runs after the object is in the pool, so the procedure can already set item text through
  // d. If it ends the dialog, the returned handle is no longer valid.
  if (proc) proc(d, DialogMessage::Init);
  return d;
}

Status Dialog::setItemText(int id, std::string_view text) const {
  DialogObject* o = object(h_);
  if (!o) return Status::InvalidObject;
  // The template, not the widgets, decides which ids exist.
  if (!findControl(*o->tpl, id)) return Status::InvalidArgument;
  o->widgets->setText(id, text, false);
  return Status::Ok;
}

Status Dialog::setItemUInt(int id, unsigned n) const {
  DialogObject* o = object(h_);
  if (!o) return Status::InvalidObject;
  if (!findControl(*o->tpl, id)) return Status::InvalidArgument;
  o->widgets->setText(id, std::to_string(n), true);
  return Status::Ok;
}

Status Dialog::refresh() const {
  DialogObject* o = object(h_);
  if (!o) return Status::InvalidObject;
  o->widgets->refresh();
  return Status::Ok;
}

Status Dialog::sendClose() const {
  DialogObject* o = object(h_);
  if (!o) return Status::InvalidObject;
  o->widgets->closed();
  // The dialog stays open unless the procedure calls end. The pointer is copied out first and o is
  // not used afterwards, because end destroys the object.
  if (DialogProc proc = o->proc) proc(*this, DialogMessage::Close);
  return Status::Ok;
}

Status Dialog::end(int result) const {
  DialogObject* o = object(h_);
  if (!o) return Status::InvalidObject;
  // The widgets get the result while they still exist; destroy then removes the object that owns
  // them.
  o->widgets->ended(result);
  state().dialogs.destroy(h_);
  return Status::Ok;
}

bool Dialog::valid() const { return object(h_) != nullptr; }

BackendKind activeBackend() { return backend().kind(); }

namespace test {

void useScript(std::vector<std::string> answers) {
  state().dialogs.clear();
  state().backend = detail::makeScriptedBackend(std::move(answers), false);
}

bool useBackend(BackendKind kind) {
  // The new backend is made first, so a failure leaves the current one and its dialogs in place.
  std::unique_ptr<detail::Backend> b;
  switch (kind) {
    case BackendKind::Gtk: b = detail::makeGtkBackend(); break;
    case BackendKind::Scripted: b = detail::makeScriptedBackend({}, false); break;
    case BackendKind::Fallback: b = detail::makeFallbackBackend(); break;
  }
  if (!b) return false;
  state().dialogs.clear();
  state().backend = std::move(b);
  return true;
}

bool saveShot(Dialog dialog, const std::string& path) {
  DialogObject* o = object(dialog.handle());
  return o && o->widgets->saveShot(path);
}

}  // namespace test

}  // namespace host::ui
