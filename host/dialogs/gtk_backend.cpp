// The GTK 3 backend. Boxes and the chooser run modal loops of their own; the modeless dialog
// pumps pending events inside every change so that it stays drawn while the one thread copies.
// No C++ exception crosses a GTK callback: a hook's exception is kept, the chooser ends, and
// the exception is rethrown after GTK returns.
#include <gtk/gtk.h>

#include <exception>
#include <map>
#include <string_view>

#include "host/dialogs/backend.hpp"
#include "host/dialogs/testing.hpp"
#include "host/system/testing.hpp"

namespace host::ui {
namespace {

struct GtkState {
  bool hasResponder = false;
  test::Responder responder;
  int shots = 0;
};

// Counts the modal windows shown (never reset); the open one's number while it runs.
int s_modalShown = 0;
bool s_modalOpen = false;

GtkState& gtkState() {
  static GtkState s;
  return s;
}

struct Registrar {
  Registrar() {
    host::detail::registerReset([] { gtkState() = GtkState{}; });
  }
} registrar;

void pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

std::string shown(std::string_view text) {
  std::string s = detail::displayText(text);
  if (g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr)) return s;
  gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out = valid;
  g_free(valid);
  return out;
}

bool savePng(GtkWidget* widget, const std::string& path) {
  pump();
  GdkWindow* w = gtk_widget_get_window(widget);
  if (!w) return false;
  int width = gdk_window_get_width(w), height = gdk_window_get_height(w);
  GdkPixbuf* pb = gdk_pixbuf_get_from_window(w, 0, 0, width, height);
  if (!pb) return false;
  gboolean ok = gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pb);
  return ok;
}

// Test responder: after a modal window is shown, optionally saves it and answers it.
struct PendingAnswer {
  GtkDialog* dialog;
  int response;
  std::string kind;
};

gboolean answerLater(gpointer data) {
  auto* p = static_cast<PendingAnswer*>(data);
  GtkState& s = gtkState();
  if (!s.responder.shotDir.empty())
    savePng(GTK_WIDGET(p->dialog), s.responder.shotDir + "/" + std::to_string(++s.shots) + "-" + p->kind + ".png");
  gtk_dialog_response(p->dialog, p->response);
  delete p;
  return G_SOURCE_REMOVE;
}

gboolean chooseLater(gpointer data) {
  auto* p = static_cast<PendingAnswer*>(data);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(p->dialog), gtkState().responder.folder.c_str());
  g_timeout_add(500, answerLater, p);
  return G_SOURCE_REMOVE;
}

// A chooser left to the keyboard: cancelled when still open after a while, with any box GTK
// opened over it, so that keys that go astray end the test rather than hang it.
struct OpenModal {
  int modal;  // the modal window's number: the timer finds it closed when the number moved on
};

gboolean cancelIfStillOpen(gpointer data) {
  auto* open = static_cast<OpenModal*>(data);
  if (s_modalOpen && s_modalShown == open->modal) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    g_list_free(windows);
  }
  delete open;
  return G_SOURCE_REMOVE;
}

int runModal(GtkDialog* dialog, int autoResponse, const char* kind) {
  gtk_widget_show_all(GTK_WIDGET(dialog));
  GtkState& s = gtkState();
  const int modal = ++s_modalShown;
  if (s.hasResponder) {
    const bool picker = std::string_view(kind) == "picker";
    const bool choose = picker && autoResponse == GTK_RESPONSE_ACCEPT;
    if (picker && s.responder.keyboard)
      g_timeout_add(30000, cancelIfStillOpen, new OpenModal{modal});
    else
      g_timeout_add(300, choose ? chooseLater : answerLater, new PendingAnswer{dialog, autoResponse, kind});
  }
  s_modalOpen = true;
  const int response = gtk_dialog_run(dialog);
  s_modalOpen = false;
  return response;
}

void placeAbove(GtkWindow* w, std::string_view caption) {
  gtk_window_set_title(w, shown(caption).c_str());
  gtk_window_set_keep_above(w, TRUE);
  gtk_window_set_modal(w, TRUE);
  gtk_window_set_position(w, GTK_WIN_POS_CENTER);
}

Answer box(std::string_view caption, std::string_view text, GtkMessageType type, bool yesNo) {
  std::string body = shown(text);
  // The text is data, never a format string or markup.
  GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", body.c_str());
  if (!d) return Answer::Failed;
  placeAbove(GTK_WINDOW(d), caption);
  if (yesNo) {
    gtk_dialog_add_button(GTK_DIALOG(d), "はい(_Y)", GTK_RESPONSE_YES);
    gtk_dialog_add_button(GTK_DIALOG(d), "いいえ(_N)", GTK_RESPONSE_NO);
  } else {
    gtk_dialog_add_button(GTK_DIALOG(d), "OK", GTK_RESPONSE_OK);
  }
  int r = runModal(GTK_DIALOG(d), yesNo ? GTK_RESPONSE_YES : GTK_RESPONSE_OK, yesNo ? "question" : "message");
  gtk_widget_destroy(d);
  pump();
  if (!yesNo) return Answer::Ok;
  return r == GTK_RESPONSE_YES ? Answer::Yes : Answer::No;
}

class GtkPicker : public PickerHandle {
 public:
  GtkPicker(GtkWidget* dialog, GtkWidget* status) : dialog_(dialog), status_(status) {}
  void setTitle(std::string_view text) override { gtk_window_set_title(GTK_WINDOW(dialog_), shown(text).c_str()); }
  void setSelection(const std::string& path) override {
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog_), path.c_str());
  }
  void setStatusText(std::string_view text) override { gtk_label_set_text(GTK_LABEL(status_), shown(text).c_str()); }

  GtkWidget* dialog_;
  GtkWidget* status_;
  const PickHooks* hooks = nullptr;
  std::exception_ptr failure;
};

void onSelectionChanged(GtkFileChooser* chooser, gpointer data) {
  auto* picker = static_cast<GtkPicker*>(data);
  if (picker->failure || !picker->hooks->selectionChanged) return;
  try {
    gchar* name = gtk_file_chooser_get_filename(chooser);
    std::string path = name ? name : "";
    g_free(name);
    picker->hooks->selectionChanged(*picker, path);
  } catch (...) {
    picker->failure = std::current_exception();
    gtk_dialog_response(GTK_DIALOG(picker->dialog_), GTK_RESPONSE_CANCEL);
  }
}

// The modeless dialog. GTK paints on its frame clock, at most once per display frame; a change
// is shown before setText returns unless the dialog was painted very recently, so a fast copy
// loop is never slowed to the frame rate while the display stays current.
class GtkWidgets : public detail::DialogWidgets {
 public:
  GtkWidgets(GtkWidget* window, std::map<int, GtkWidget*> labels) : window_(window), labels_(std::move(labels)) {
    clock_ = gtk_widget_get_frame_clock(window_);
    if (clock_) paintSignal_ = g_signal_connect(clock_, "after-paint", G_CALLBACK(onAfterPaint), this);
    waitForPaint();
  }
  ~GtkWidgets() override {
    if (clock_) g_signal_handler_disconnect(clock_, paintSignal_);
    if (window_) gtk_widget_destroy(window_);
    pump();
  }
  void setText(int id, std::string_view text, bool) override {
    auto it = labels_.find(id);
    if (it == labels_.end()) return;
    gtk_label_set_text(GTK_LABEL(it->second), shown(text).c_str());
    refresh();
  }
  void refresh() override {
    pump();
    if (g_get_monotonic_time() - lastPaint_ > kMaxStaleMicros) waitForPaint();
  }
  void ended(int) override {
    gtk_widget_hide(window_);
    pump();
  }
  bool saveShot(const std::string& path) override {
    waitForPaint();
    return savePng(window_, path);
  }

 private:
  static constexpr gint64 kMaxStaleMicros = 50000;

  static void onAfterPaint(GdkFrameClock*, gpointer self) {
    static_cast<GtkWidgets*>(self)->painted_ = true;
    static_cast<GtkWidgets*>(self)->lastPaint_ = g_get_monotonic_time();
  }
  static gboolean wake(gpointer) { return G_SOURCE_REMOVE; }

  // Runs the main loop until the next paint (bounded, so an unmapped window never blocks).
  void waitForPaint() {
    if (!clock_ || !gtk_widget_get_mapped(window_)) return pump();
    painted_ = false;
    gtk_widget_queue_draw(window_);
    gint64 deadline = g_get_monotonic_time() + 200000;
    while (!painted_ && g_get_monotonic_time() < deadline) {
      g_timeout_add(5, wake, nullptr);
      gtk_main_iteration_do(TRUE);
    }
    pump();
  }

  GtkWidget* window_;
  std::map<int, GtkWidget*> labels_;
  GdkFrameClock* clock_ = nullptr;
  gulong paintSignal_ = 0;
  bool painted_ = false;
  gint64 lastPaint_ = 0;
};

gboolean ignoreClose(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

// Installed Japanese Gothic faces standing in for the template fonts.
const char* installedFont(const char* name) {
  std::string_view n = name;
  if (n == "ＭＳ Ｐゴシック") return "IPAPGothic";
  if (n == "ＭＳ ゴシック") return "IPAGothic";
  return name;
}

class GtkBackend : public detail::Backend {
 public:
  GtkBackend() {
    const auto& px = icon101();
    GdkPixbuf* icon = gdk_pixbuf_new_from_data(px.data(), GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize,
                                               kIconSize * 4, nullptr, nullptr);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
  }

  BackendKind kind() const override { return BackendKind::Gtk; }

  Answer question(std::string_view caption, std::string_view text) override {
    return box(caption, text, GTK_MESSAGE_QUESTION, true);
  }

  Answer message(std::string_view caption, std::string_view text, Icon icon) override {
    GtkMessageType type = icon == Icon::Error ? GTK_MESSAGE_ERROR : icon == Icon::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    return box(caption, text, type, false);
  }

  PickResult pick(const PickRequest& request, const PickHooks& hooks) override {
    GtkWidget* d = gtk_file_chooser_dialog_new("", nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "キャンセル(_C)",
                                               GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_ACCEPT, nullptr);
    if (!d) return PickResult{PickResult::Kind::Unavailable, {}};
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_create_folders(chooser, FALSE);
    placeAbove(GTK_WINDOW(d), "");
    gtk_window_set_default_size(GTK_WINDOW(d), 640, 480);

    GtkWidget* top = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    GtkWidget* prompt = gtk_label_new(shown(request.prompt).c_str());
    GtkWidget* status = gtk_label_new("");
    for (GtkWidget* l : {prompt, status}) {
      gtk_label_set_xalign(GTK_LABEL(l), 0.0f);
      gtk_label_set_selectable(GTK_LABEL(l), FALSE);
      gtk_box_pack_start(GTK_BOX(top), l, FALSE, FALSE, 0);
    }
    gtk_label_set_ellipsize(GTK_LABEL(status), PANGO_ELLIPSIZE_MIDDLE);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(d));
    gtk_box_pack_start(GTK_BOX(content), top, FALSE, FALSE, 6);
    gtk_box_reorder_child(GTK_BOX(content), top, 0);

    // Enter in the location field (Ctrl+L) chooses the folder typed there.
    gtk_dialog_set_default_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);

    GtkPicker picker(d, status);
    picker.hooks = &hooks;
    if (!request.initialPath.empty())
      gtk_file_chooser_set_filename(chooser, request.initialPath.c_str());
    else
      gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
    gtk_widget_realize(d);
    try {
      if (hooks.initialised) hooks.initialised(picker);
    } catch (...) {
      gtk_widget_destroy(d);
      pump();
      throw;
    }
    gulong signal = g_signal_connect(d, "selection-changed", G_CALLBACK(onSelectionChanged), &picker);
    int r = runModal(GTK_DIALOG(d), gtkState().responder.folder.empty() ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_ACCEPT,
                     "picker");
    g_signal_handler_disconnect(d, signal);
    PickResult result;
    if (r == GTK_RESPONSE_ACCEPT && !picker.failure) {
      gchar* name = gtk_file_chooser_get_filename(chooser);
      // A selection without a local absolute path cannot be chosen.
      if (name && name[0] == '/') result = PickResult{PickResult::Kind::Chosen, name};
      g_free(name);
    }
    gtk_widget_destroy(d);
    pump();
    if (picker.failure) std::rethrow_exception(picker.failure);
    return result;
  }

  std::unique_ptr<detail::DialogWidgets> createDialog(const DialogTemplate& t) override {
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!w) return nullptr;
    gtk_window_set_title(GTK_WINDOW(w), t.caption);
    gtk_window_set_deletable(GTK_WINDOW(w), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(w), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(GTK_WINDOW(w), GTK_WIN_POS_CENTER);
    g_signal_connect(w, "delete-event", G_CALLBACK(ignoreClose), nullptr);

    // Dialog units: the font's average character width / 4 and its height / 8.
    PangoFontDescription* font = pango_font_description_from_string(installedFont(t.fontName));
    pango_font_description_set_size(font, t.fontPoints * PANGO_SCALE);
    PangoLayout* probe = gtk_widget_create_pango_layout(w, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    pango_layout_set_font_description(probe, font);
    int pw = 0, ph = 0;
    pango_layout_get_pixel_size(probe, &pw, &ph);
    g_object_unref(probe);
    double cx = (pw / 52.0) / 4.0, cy = ph / 8.0;
    auto px = [](int units, double scale) { return static_cast<int>(units * scale + 0.5); };

    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, px(t.width, cx), px(t.height, cy));
    gtk_container_add(GTK_CONTAINER(w), fixed);
    std::map<int, GtkWidget*> labels;
    for (const ControlTemplate& c : t.controls) {
      GtkWidget* label = gtk_label_new(c.text);
      gtk_label_set_xalign(GTK_LABEL(label), c.alignRight ? 1.0f : 0.0f);
      gtk_label_set_ellipsize(GTK_LABEL(label), c.alignRight ? PANGO_ELLIPSIZE_START : PANGO_ELLIPSIZE_END);
      gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
      PangoAttrList* attrs = pango_attr_list_new();
      pango_attr_list_insert(attrs, pango_attr_font_desc_new(font));
      gtk_label_set_attributes(GTK_LABEL(label), attrs);
      pango_attr_list_unref(attrs);
      GtkWidget* placed = label;
      if (c.sunken) {
        placed = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(placed), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(placed), label);
      }
      gtk_widget_set_size_request(placed, px(c.width, cx), px(c.height, cy));
      gtk_fixed_put(GTK_FIXED(fixed), placed, px(c.x, cx), px(c.y, cy));
      if (c.id >= 0) labels[c.id] = label;
    }
    pango_font_description_free(font);
    gtk_widget_show_all(w);
    pump();
    return std::make_unique<GtkWidgets>(w, std::move(labels));
  }
};

}  // namespace

std::unique_ptr<detail::Backend> detail::makeGtkBackend() {
  static int available = -1;
  if (available < 0) {
    // GTK keeps the chooser's own settings (view, sort order) through GSettings, whose desktop
    // store warns on every write when no settings service runs; kept in memory instead, unless
    // the user chose a store.
    g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
    available = gtk_init_check(nullptr, nullptr) ? 1 : 0;
  }
  if (!available) return nullptr;
  return std::make_unique<GtkBackend>();
}

void test::setResponder(Responder responder) {
  gtkState().hasResponder = true;
  gtkState().responder = std::move(responder);
}

void test::clearResponder() { gtkState() = GtkState{}; }

}  // namespace host::ui
