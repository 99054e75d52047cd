// The GL context (the game window's in the real backend, a hidden window of SDL's offscreen
// driver in the headless one), the 3D target of each back buffer and its sync with the CPU
// pixels, and GL textures made from 16-bit pixels.
#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/render/gl.hpp"
#include "host/system/backend.hpp"
#include "host/window/native.hpp"

namespace host::render_internal::gl {
namespace {

// Plain globals, so that objects destroyed late at exit can still ask whether GL is there.
bool g_contextAlive = false;
uint64_t g_generation = 0;

// A back buffer's target: RGBA8 colour plus 24-bit depth, rows in image order (row 0 on top).
struct Target {
  Surface surface;  // not counted
  GLuint framebuffer = 0, colour = 0, depth = 0;
  int width = 0, height = 0;
  uint64_t syncedVersion = 0;  // the CPU version both sides agree on
  bool gpuNewer = false;       // the target holds output the CPU pixels lack
  bool cpuStale = false;       // a deferred clear the CPU pixels lack
  std::optional<uint32_t> pendingClear;  // a deferred clear the target lacks (colour and depth)
};

struct TextureEntry {
  Surface surface;  // not counted
  GLuint id = 0;
  uint64_t version = ~0ull;
  std::optional<uint16_t> key;
  bool keyed = false;
};

struct SceneTextureGl {
  GLuint id = 0;
  uint64_t generation = 0;
  bool keyed = false;
  ~SceneTextureGl() {
    if (g_contextAlive && generation == g_generation && id) glDeleteTextures(1, &id);
  }
};

// Keeps the GL driver loaded to the end of the process. It holds allocations nobody frees, which
// the leak checker knows by the driver's name; unloaded when SDL closes the display at exit, they
// would stand under no name at all.
void keepDriverLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class Context {
 public:
  // The real window's context goes before the window's exit handler quits SDL. The headless
  // context stays to the end of the process: unloading the GL driver would hide its caches
  // from the leak checker's suppressions.
  ~Context() {
    if (!ownWindow_) drop();
  }

  bool ensure() {
    if (!started()) return false;
    SDL_Window* want = nullptr;
    if (headless()) {
      if (!startOptions().headlessRenderer) return false;
    } else {
      want = detail::nativeWindow(detail::gameWindow());
      if (!want) return false;
    }
    if (context_ && (headless() ? ownWindow_ : window_ == want)) {
      if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
      return true;
    }
    drop();
    if (failed_ && failedFor_ == want) return false;
    if (!create(want)) {
      failed_ = true;
      failedFor_ = want;
      drop();
      return false;
    }
    return true;
  }

  void drop() {
    releaseObjects();
    if (context_) SDL_GL_DeleteContext(context_);
    if (ownWindow_ && window_) SDL_DestroyWindow(window_);
    if (ownVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    context_ = nullptr;
    window_ = nullptr;
    ownWindow_ = ownVideo_ = false;
    g_contextAlive = false;
  }

  // Deletes every target and texture (the context stays).
  void releaseObjects() {
    dropBatch();
    if (context_ && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
    for (auto& [id, t] : targets) deleteTarget(t);
    for (auto& [id, t] : textures)
      if (context_) glDeleteTextures(1, &t.id);
    if (context_ && presentTexture) glDeleteTextures(1, &presentTexture);
    targets.clear();
    textures.clear();
    presentTexture = 0;
    ++g_generation;
  }

  void deleteTarget(Target& t) {
    if (!context_) return;
    fbo_.deleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.colour);
    fbo_.deleteRenderbuffers(1, &t.depth);
  }

  const Fbo& fbo() const { return fbo_; }
  SDL_Window* window() const { return window_; }

  std::unordered_map<uint64_t, Target> targets;
  std::unordered_map<uint64_t, TextureEntry> textures;
  GLuint presentTexture = 0;
  int presentWidth = 0, presentHeight = 0;
  test::Transfers transfers;
  std::vector<uint32_t> rgba;  // conversion buffer

 private:
  bool create(SDL_Window* want) {
    if (headless()) {
      if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        ownVideo_ = true;
      }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (headless()) {
      window_ = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      ownWindow_ = window_ != nullptr;
    } else {
      window_ = want;
    }
    if (!window_) return false;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      std::fprintf(stderr, "host: no OpenGL context (%s)\n", SDL_GetError());
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    keepDriverLoaded();
    SDL_GL_SetSwapInterval(0);
    auto load = [](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_GL_GetProcAddress(name));
      return fn != nullptr;
    };
    const bool loaded = load(fbo_.genFramebuffers, "glGenFramebuffers") &&
                        load(fbo_.deleteFramebuffers, "glDeleteFramebuffers") &&
                        load(fbo_.bindFramebuffer, "glBindFramebuffer") &&
                        load(fbo_.framebufferTexture2D, "glFramebufferTexture2D") &&
                        load(fbo_.genRenderbuffers, "glGenRenderbuffers") &&
                        load(fbo_.deleteRenderbuffers, "glDeleteRenderbuffers") &&
                        load(fbo_.bindRenderbuffer, "glBindRenderbuffer") &&
                        load(fbo_.renderbufferStorage, "glRenderbufferStorage") &&
                        load(fbo_.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                        load(fbo_.checkFramebufferStatus, "glCheckFramebufferStatus");
    if (!loaded) return false;
    g_contextAlive = true;
    ++g_generation;
    return true;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool ownWindow_ = false, ownVideo_ = false;
  bool failed_ = false;
  SDL_Window* failedFor_ = nullptr;
  Fbo fbo_;
};

Context& context() {
  static Context c;
  return c;
}


uint64_t keyOf(Surface s) {
  return (static_cast<uint64_t>(s.handle().gen) << 32) | s.handle().id;
}

const std::array<uint32_t, 65536>& widenTable(PixelLayout layout) {
  static const auto make = [](PixelLayout l) {
    auto t = std::make_unique<std::array<uint32_t, 65536>>();
    for (uint32_t p = 0; p < 65536; ++p) {
      uint8_t r, g, b;
      unpackPixel(l, static_cast<uint16_t>(p), r, g, b);
      (*t)[p] = r | (g << 8) | (b << 16) | 0xFF000000u;
    }
    return t;
  };
  // Each made at its first use: a run needs one of them, and the first frame waits for it.
  if (layout == PixelLayout::Rgb555) {
    static const auto t555 = make(PixelLayout::Rgb555);
    return *t555;
  }
  static const auto t565 = make(PixelLayout::Rgb565);
  return *t565;
}

// Truncating conversion of 8-bit channels, the one rule of every read-back.
uint16_t narrow(PixelLayout layout, uint32_t rgba) {
  const uint32_t r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF;
  if (layout == PixelLayout::Rgb555) return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The 16-bit pixels of `area` (all of them when none) as RGBA8 rows; keyed texels get alpha 0.
const uint32_t* toRgba(const detail::SurfaceAccess& px, std::optional<uint16_t> key, std::optional<Rect> area = std::nullopt) {
  const Rect r = area.value_or(Rect{0, 0, px.width, px.height});
  const int w = r.width(), h = r.height();
  auto& buf = context().rgba;
  buf.resize(static_cast<size_t>(w) * h);
  const auto& table = widenTable(px.layout);
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = px.pixels + static_cast<size_t>(r.top + y) * px.pitchPixels + r.left;
    uint32_t* out = &buf[static_cast<size_t>(y) * w];
    if (!key) {
      for (int x = 0; x < w; ++x) out[x] = table[row[x]];
    } else {
      for (int x = 0; x < w; ++x) out[x] = row[x] == *key ? table[row[x]] & 0x00FFFFFFu : table[row[x]];
    }
  }
  return buf.data();
}

// Reads the target back into the CPU pixels.
void readBack(Target& t) {
  auto px = detail::pixelsToOverwrite(t.surface);
  if (!px) return;
  Context& c = context();
  c.fbo().bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  c.rgba.resize(static_cast<size_t>(t.width) * t.height);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, c.rgba.data());
  for (int y = 0; y < t.height; ++y) {
    uint16_t* row = px->pixels + static_cast<size_t>(y) * px->pitchPixels;
    const uint32_t* in = &c.rgba[static_cast<size_t>(y) * t.width];
    if (px->layout == PixelLayout::Rgb555) {
      for (int x = 0; x < t.width; ++x) row[x] = narrow(PixelLayout::Rgb555, in[x]);
    } else {
      for (int x = 0; x < t.width; ++x) row[x] = narrow(PixelLayout::Rgb565, in[x]);
    }
  }
  ++c.transfers.readBacks;
}

void fillCpu(Target& t, uint32_t argb) {
  auto px = detail::pixelsToOverwrite(t.surface);
  if (!px) return;
  const uint16_t v = packPixel(px->layout, static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                               static_cast<uint8_t>(argb));
  for (int y = 0; y < px->height; ++y) std::fill_n(px->pixels + static_cast<size_t>(y) * px->pitchPixels, px->width, v);
}

// Before the CPU touches a back buffer: take in what only the other side holds.
void beforeCpu(Surface s) {
  if (!g_contextAlive) return;
  flushBatch();
  Context& c = context();
  auto it = c.targets.find(keyOf(s));
  if (it == c.targets.end()) return;
  Target& t = it->second;
  if (t.cpuStale) {
    fillCpu(t, *t.pendingClear);
    t.cpuStale = false;
  } else if (t.gpuNewer) {
    if (!c.ensure()) return;
    readBack(t);
  } else {
    return;
  }
  t.gpuNewer = false;
  t.syncedVersion = detail::cpuVersion(s);
  detail::markSynced(s);
}

Target* targetOf(Surface s) {
  auto px = detail::shapeOf(s);
  if (!px || px->kind != SurfaceKind::BackBuffer) return nullptr;
  Context& c = context();
  auto it = c.targets.find(keyOf(s));
  if (it != c.targets.end()) return &it->second;
  detail::setCpuAccessHook(beforeCpu);
  Target t;
  t.surface = s;
  t.width = px->width;
  t.height = px->height;
  t.syncedVersion = ~0ull;  // the first 3D work uploads the CPU pixels
  const Fbo& f = c.fbo();
  glGenTextures(1, &t.colour);
  glBindTexture(GL_TEXTURE_2D, t.colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  f.genRenderbuffers(1, &t.depth);
  f.bindRenderbuffer(GL_RENDERBUFFER, t.depth);
  f.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  f.genFramebuffers(1, &t.framebuffer);
  f.bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  f.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
  f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (f.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    c.deleteTarget(t);
    return nullptr;
  }
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  return &c.targets.emplace(keyOf(s), t).first->second;
}

// Brings the CPU pixels' changes since the last sync into the target: a whole-surface fill
// becomes a clear, other changes go up as the one rectangle that holds them all.
void upload(Target& t) {
  const auto shape = detail::shapeOf(t.surface);
  if (!shape) return;
  if (std::optional<uint16_t> colour = detail::uniformColour(t.surface)) {
    const uint32_t c = widenTable(shape->layout)[*colour];
    glClearColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  std::optional<Rect> area = detail::changesSince(t.surface, t.syncedVersion);
  if (area && (area->left >= area->right || area->top >= area->bottom)) return;
  const Rect r = area.value_or(Rect{0, 0, t.width, t.height});
  auto px = detail::rawRows(t.surface, r.top, r.bottom);
  if (!px) return;
  glBindTexture(GL_TEXTURE_2D, t.colour);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.width(), r.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                  toRgba(*px, std::nullopt, r));
  ++context().transfers.uploads;
}

void setFilter(scene::TextureFilter filter) {
  const GLint f = filter == scene::TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

GLuint makeTexture(const uint32_t* rgba, int width, int height) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return id;
}

// The one colour of every pixel of `px`, if it has one.
std::optional<uint16_t> singleColour(const detail::SurfaceAccess& px) {
  if (px.width <= 0 || px.height <= 0) return std::nullopt;
  const uint16_t first = px.pixels[0];
  for (int y = 0; y < px.height; ++y) {
    const uint16_t* row = px.pixels + static_cast<size_t>(y) * px.pitchPixels;
    for (int x = 0; x < px.width; ++x)
      if (row[x] != first) return std::nullopt;
  }
  return first;
}

// The real backend shows the primary through this context: one renderer per window.
class GlPresenter : public detail::Presenter {
 public:
  void present(const detail::SurfaceAccess& px) override {
    Context& c = context();
    if (!c.ensure()) return;
    flushBatch();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(c.window(), &dw, &dh);
    const Rect fit = detail::fitRect(px.width, px.height, dw, dh);
    c.fbo().bindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // A frame of one colour (the first frames are black) is shown by a clear: the same pixels as
    // the scaled picture, without its upload or the driver's set-up of a textured draw.
    if (const std::optional<uint16_t> colour = singleColour(px))
      fillArea(fit, dh, px.layout, *colour);
    else
      drawPicture(c, px, fit, dw, dh);
    SDL_GL_SwapWindow(c.window());
  }

  // The frame's scaled area in the colour widened as a texel is.
  static void fillArea(const Rect& fit, int dh, PixelLayout layout, uint16_t colour) {
    uint8_t r, g, b;
    unpackPixel(layout, colour, r, g, b);
    if (!(r | g | b)) return;  // the bars' black is there already
    glEnable(GL_SCISSOR_TEST);
    glScissor(fit.left, dh - fit.bottom, fit.width(), fit.height());
    glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  // The frame as a texture, drawn over its scaled area.
  static void drawPicture(Context& c, const detail::SurfaceAccess& px, const Rect& fit, int dw, int dh) {
    if (!c.presentTexture || c.presentWidth != px.width || c.presentHeight != px.height) {
      if (c.presentTexture) glDeleteTextures(1, &c.presentTexture);
      c.presentTexture = makeTexture(toRgba(px, std::nullopt), px.width, px.height);
      c.presentWidth = px.width;
      c.presentHeight = px.height;
    } else {
      glBindTexture(GL_TEXTURE_2D, c.presentTexture);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, px.width, px.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      toRgba(px, std::nullopt));
    }
    setFilter(scene::TextureFilter::Nearest);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, dw, dh, 0, -1, 1);  // y down: the image's top row at the window's top
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex2i(fit.left, fit.top);
    glTexCoord2f(1, 0);
    glVertex2i(fit.right, fit.top);
    glTexCoord2f(0, 1);
    glVertex2i(fit.left, fit.bottom);
    glTexCoord2f(1, 1);
    glVertex2i(fit.right, fit.bottom);
    glEnd();
  }

  // Exclusive: borderless over the whole desktop; normal: a plain window.
  void setExclusive(bool on) override { detail::setGameWindowExclusive(on); }
};

}  // namespace

const Fbo& fbo() { return context().fbo(); }

bool available() {
  Context& c = context();
  const bool wasUp = g_contextAlive;
  if (!c.ensure()) return false;
  if (!wasUp && !headless()) detail::setPresenter(std::make_unique<GlPresenter>());
  return true;
}

bool beginGpuWork(Surface backBuffer) {
  if (!available()) return false;
  Target* t = targetOf(backBuffer);
  if (!t) return false;
  context().fbo().bindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  glDisable(GL_SCISSOR_TEST);
  if (t->pendingClear) {
    const uint32_t c = *t->pendingClear;
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    t->pendingClear.reset();
    if (t->cpuStale) {
      // The CPU never looked: the 3D work that follows makes the target newer, and the CPU
      // pixels are read back before they are used.
      t->cpuStale = false;
      t->syncedVersion = detail::cpuVersion(backBuffer);
      detail::markSynced(backBuffer);
    }
  }
  if (detail::cpuVersion(backBuffer) != t->syncedVersion) {
    upload(*t);
    t->syncedVersion = detail::cpuVersion(backBuffer);
    detail::markSynced(backBuffer);
  }
  return true;
}

void endGpuWork(Surface backBuffer) {
  auto it = context().targets.find(keyOf(backBuffer));
  if (it != context().targets.end()) it->second.gpuNewer = true;
}

void deferClear(Surface backBuffer, uint32_t argb) {
  if (!available()) return;
  flushBatch();
  Target* t = targetOf(backBuffer);
  if (!t) return;
  t->pendingClear = argb;
  t->cpuStale = true;
  t->gpuNewer = false;
}

bool bindTexture(Surface surface, scene::TextureFilter filter) {
  auto px = detail::rawPixels(surface);
  if (!px) return false;
  Context& c = context();
  TextureEntry& e = c.textures[keyOf(surface)];
  const std::optional<uint16_t> key = test::colorKey(surface);
  const uint64_t version = detail::cpuVersion(surface);
  if (!e.id || e.version != version || e.key != key) {
    if (e.id) glDeleteTextures(1, &e.id);
    e.surface = surface;
    e.id = makeTexture(toRgba(*px, key), px->width, px->height);
    e.version = version;
    e.key = key;
    e.keyed = key.has_value();
  }
  glBindTexture(GL_TEXTURE_2D, e.id);
  setFilter(filter);
  return e.keyed;
}

bool bindSceneTexture(scene::TextureData& texture, scene::TextureFilter filter) {
  const scene::TextureImage& img = texture.image;
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() < static_cast<size_t>(img.width) * img.height) return false;
  auto gl = std::static_pointer_cast<SceneTextureGl>(texture.backendData);
  const bool keyed = texture.decal;
  if (!gl || gl->generation != g_generation || gl->keyed != keyed) {
    const PixelLayout layout = displayLayout();
    std::optional<uint16_t> key;
    if (keyed)
      key = packPixel(layout, static_cast<uint8_t>(texture.decalColor >> 16),
                      static_cast<uint8_t>(texture.decalColor >> 8), static_cast<uint8_t>(texture.decalColor));
    detail::SurfaceAccess px{const_cast<uint16_t*>(img.pixels.data()), img.width, img.width, img.height, layout,
                             SurfaceKind::Texture};
    gl = std::make_shared<SceneTextureGl>();
    gl->id = makeTexture(toRgba(px, key), img.width, img.height);
    gl->generation = g_generation;
    gl->keyed = keyed;
    texture.backendData = gl;
  }
  glBindTexture(GL_TEXTURE_2D, gl->id);
  setFilter(filter);
  return keyed;
}

uint32_t widen(PixelLayout layout, uint16_t pixel) { return widenTable(layout)[pixel]; }

test::Transfers transfers() { return context().transfers; }
void resetTransfers() { context().transfers = {}; }

void reset() {
  if (g_contextAlive) context().releaseObjects();
  resetTransfers();
}

}  // namespace host::render_internal::gl
