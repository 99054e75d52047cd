// The scripted backend: answers come from a list (a test's or the HOST_DIALOG_SCRIPT file) and
// every call is recorded in a transcript, echoed to standard error for end-to-end runs.
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>

#include "host/dialogs/backend.hpp"
#include "host/dialogs/testing.hpp"
#include "host/system/testing.hpp"

namespace host::ui {
namespace {

// Shared by the backend, its picker and widgets, and the test accessors below. It lives outside
// the backend object, so the transcript can still be read after that object is gone.
struct ScriptState {
  std::deque<std::string> answers;
  std::vector<test::Entry> transcript;
  std::vector<std::string> errors;
  bool echo = false;
};

ScriptState& script() {
  static ScriptState s;
  return s;
}

struct Registrar {
  Registrar() {
    // Assigning a fresh state clears the answers, transcript and errors together and turns echo
    // off again.
    host::detail::registerReset([] { script() = ScriptState{}; });
  }
} registrar;

void record(test::Entry e) {
  ScriptState& s = script();
  // The echo has to come before the push, because the entry is moved into the transcript.
  if (s.echo) std::fprintf(stderr, "dialog-script: %s\n", test::formatEntry(e).c_str());
  s.transcript.push_back(std::move(e));
}

void error(std::string text) {
  ScriptState& s = script();
  if (s.echo) std::fprintf(stderr, "dialog-script: error: %s\n", text.c_str());
  s.errors.push_back(std::move(text));
}

// Takes the next answer if it is one of the expected words; otherwise records an error.
bool takeAnswer(std::string_view call, std::initializer_list<std::string_view> expected, std::string& answer) {
  ScriptState& s = script();
  if (s.answers.empty()) {
    error(std::string("unexpected ") + std::string(call) + ": no answer left");
    return false;
  }
  // A mismatch leaves this answer at the front of the queue, so the next call is tested against
  // the same one and scriptErrors() reports it if nobody takes it.
  const std::string& next = s.answers.front();
  for (std::string_view word : expected) {
    // "folder" also matches as a prefix, so "folder /data" is accepted and passed back whole, path
    // included; the other words must match exactly.
    if (next == word || (word == "folder" && next.rfind("folder ", 0) == 0)) {
      // next refers into the deque, so it is copied out before pop_front destroys the element.
      answer = next;
      s.answers.pop_front();
      return true;
    }
  }
  error(std::string("unexpected ") + std::string(call) + ": the next answer is \"" + next + "\"");
  return false;
}

const char* iconName(Icon icon) {
  switch (icon) {
    case Icon::Information: return "information";
    case Icon::Warning: return "warning";
    case Icon::Error: return "error";
  }
  return "?";
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (!::getcwd(buffer, sizeof buffer)) return path;
  std::string cwd = buffer;
  // The root directory already ends in a slash: "/" and "data" give "/data", while "/home" and
  // "data" give "/home/data". Parts such as ".." are kept as written.
  if (cwd != "/") cwd += '/';
  return cwd + path;
}

class ScriptedPicker : public PickerHandle {
 public:
  void setTitle(std::string_view text) override { record({"picker.title", "", "", std::string(text)}); }
  void setSelection(const std::string& path) override { record({"picker.select", "", "", path}); }
  void setStatusText(std::string_view text) override { record({"picker.status", "", "", std::string(text)}); }
};

class ScriptedWidgets : public detail::DialogWidgets {
 public:
  // The number flag affects only the kind of the entry; the text is recorded the same way for
  // both.
  void setText(int id, std::string_view text, bool number) override {
    record({number ? "dialog.int" : "dialog.text", std::to_string(id), "", std::string(text)});
  }
  void closed() override { record({"dialog.close", "", "", ""}); }
  void ended(int result) override { record({"dialog.end", std::to_string(result), "", ""}); }
};

class ScriptedBackend : public detail::Backend {
 public:
  BackendKind kind() const override { return BackendKind::Scripted; }

  Answer question(std::string_view caption, std::string_view text) override {
    std::string a;
    // Without a fitting answer the call returns Failed at once instead of waiting, and is still
    // recorded, as "failed".
    Answer result = takeAnswer("question", {"yes", "no"}, a) ? (a == "yes" ? Answer::Yes : Answer::No) : Answer::Failed;
    record({"question", result == Answer::Yes ? "yes" : result == Answer::No ? "no" : "failed", std::string(caption),
            std::string(text)});
    return result;
  }

  Answer message(std::string_view caption, std::string_view text, Icon icon) override {
    std::string a;
    Answer result = takeAnswer("message", {"ok"}, a) ? Answer::Ok : Answer::Failed;
    record({"message", std::string(iconName(icon)) + (result == Answer::Ok ? " ok" : " failed"), std::string(caption),
            std::string(text)});
    return result;
  }

  // Records the opening before running the hooks, so whatever they do through the handle appears
  // between picker.open and picker.result. An exception from a hook passes straight to the caller,
  // and then no picker.result is recorded.
  PickResult pick(const PickRequest& request, const PickHooks& hooks) override {
    record({"picker.open", request.initialPath, "", request.prompt});
    ScriptedPicker handle;
    if (hooks.initialised) hooks.initialised(handle);
    std::string a;
    PickResult result;
    // When no answer fits, the result keeps its default, Cancelled; only the error list tells this
    // apart from a scripted "cancel".
    if (takeAnswer("picker", {"cancel", "folder"}, a) && a != "cancel") {
      // Skips the seven characters of "folder ", so "folder /data/x" yields "/data/x".
      std::string path = absolute(a.substr(7));
      if (hooks.selectionChanged) hooks.selectionChanged(handle, path);
      result = PickResult{PickResult::Kind::Chosen, path};
    }
    record({"picker.result", result.kind == PickResult::Kind::Chosen ? "chosen" : "cancelled", "", result.path});
    return result;
  }

  std::unique_ptr<detail::DialogWidgets> createDialog(const DialogTemplate& t) override {
    record({"dialog.create", std::to_string(t.id), "", ""});
    return std::make_unique<ScriptedWidgets>();
  }
};

// Escapes line breaks, quotes and backslashes so that an entry's text stays on one transcript
// line; other bytes, UTF-8 included, pass unchanged.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

}  // namespace

namespace detail {

std::unique_ptr<Backend> makeScriptedBackend(std::vector<std::string> answers, bool echoToStderr) {
  ScriptState& s = script();
  // Drops everything left from an earlier script; this must precede the two assignments below,
  // which it would otherwise undo.
  s = ScriptState{};
  s.answers.assign(answers.begin(), answers.end());
  s.echo = echoToStderr;
  return std::make_unique<ScriptedBackend>();
}

// Appends to answers without clearing it. Blank lines are skipped and a trailing "\r" is removed,
// so files with CRLF endings work. False means the file could not be opened; an empty file gives
// true and adds nothing.
bool readScriptFile(const std::string& path, std::vector<std::string>& answers) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) answers.push_back(line);
  }
  return true;
}

}  // namespace detail

namespace test {

const std::vector<Entry>& transcript() { return script().transcript; }

std::string formatEntry(const Entry& e) {
  std::string line = e.kind;
  if (!e.detail.empty()) line += " " + e.detail;
  if (!e.caption.empty()) line += " caption=" + quoted(e.caption);
  // Empty fields are left out, except that an emptied control still shows as text="", for example
  // "dialog.text 1001 text=\"\"".
  if (!e.text.empty() || e.kind == "dialog.text") line += " text=" + quoted(e.text);
  return line;
}

std::vector<std::string> transcriptLines() {
  std::vector<std::string> lines;
  for (const Entry& e : script().transcript) lines.push_back(formatEntry(e));
  return lines;
}

// Works on a copy, so leftover answers are reported without being added to the stored errors, and
// repeated calls give the same list.
std::vector<std::string> scriptErrors() {
  std::vector<std::string> errors = script().errors;
  for (const std::string& a : script().answers) errors.push_back("answer left over: " + a);
  return errors;
}

size_t answersLeft() { return script().answers.size(); }

}  // namespace test

}  // namespace host::ui
