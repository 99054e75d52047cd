// The face (fontconfig match, FreeType load), fonts as sized references to it, glyph cache.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "host/system/backend.hpp"
#include "host/system/testing.hpp"
#include "host/text/glyphs.hpp"
#include "host/text/text.hpp"

namespace host::text {
namespace {

struct FaceState {
  bool tried = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::string file;
  std::string family;
  std::map<std::pair<int, char32_t>, internal::Glyph> glyphs;
  ~FaceState() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (tried) FcFini();
  }
};

FaceState& faceState() {
  static FaceState s;
  return s;
}

// The file and face index of the first font matching `pattern` text, or nothing.
bool matchFile(const char* patternText, bool requireMono, std::string& file, int& index) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
  if (!pattern) return false;
  FcObjectSet* props = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_SPACING, FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, props);
  bool found = false;
  if (set) {
    // Sorted by file name so that the choice does not depend on the cache's order.
    std::string best;
    int bestIndex = 0;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* f = nullptr;
      int spacing = 0, idx = 0;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &f) != FcResultMatch) continue;
      if (requireMono && (FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing) != FcResultMatch ||
                          spacing != FC_MONO))
        continue;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &idx);
      std::string candidate = reinterpret_cast<const char*>(f);
      if (best.empty() || candidate < best) {
        best = candidate;
        bestIndex = idx;
      }
    }
    if (!best.empty()) {
      file = best;
      index = bestIndex;
      found = true;
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(props);
  FcPatternDestroy(pattern);
  return found;
}

std::once_flag faceOnce;

// IPAGothic first; otherwise any monospace face covering Japanese. The loaded face's family is
// checked, since a stale cache or an alternatives link can name a different font.
void findFace() {
  FaceState& s = faceState();
  s.tried = true;
  if (!FcInit() || FT_Init_FreeType(&s.library) != 0) return;
  const std::pair<const char*, bool> queries[] = {{"IPAGothic", false}, {":lang=ja:spacing=mono", true}};
  for (auto [query, mono] : queries) {
    std::string file;
    int index = 0;
    if (!matchFile(query, mono, file, index)) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(s.library, file.c_str(), index, &face) != 0) continue;
    const bool wanted = !mono ? face->family_name && std::strcmp(face->family_name, "IPAGothic") == 0 : true;
    if (!wanted || !FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      continue;
    }
    s.face = face;
    s.file = file;
    s.family = face->family_name ? face->family_name : "";
    return;
  }
}

// Once per process; a caller arriving while another thread loads waits for it.
void loadFace() { std::call_once(faceOnce, findFace); }

// Finding the face (fontconfig's cache, the font file) is a good part of the time before the
// first frame: the real game starts it at once beside the window; the first use waits for it.
std::future<void>& preparedFace() {
  static std::future<void> loading;
  return loading;
}

const struct PrepareFace {
  PrepareFace() {
    detail::onRealStart([] {
      faceState();  // made first, so that it outlives the loading (destroyed in reverse order)
      try {
        preparedFace() = std::async(std::launch::async, loadFace);
      } catch (const std::system_error&) {
        // No thread: the face is found at its first use.
      }
    });
  }
} prepareFace;

struct FontObj {
  int cellHeight = 16;
};

ObjectPool<FontObj, FontTag>& fonts() {
  // Never destroyed: objects still alive at exit release each other through it.
  static auto* pool = new ObjectPool<FontObj, FontTag>("text.font");
  return *pool;
}

struct Registrar {
  Registrar() {
    detail::registerReset([] { fonts().clear(); });
  }
} registrar;

}  // namespace

namespace internal {

bool haveFace() {
  loadFace();
  return faceState().face != nullptr;
}

const Glyph* glyph(int pixelSize, char32_t codePoint) {
  if (!haveFace() || pixelSize <= 0) return nullptr;
  FaceState& s = faceState();
  auto key = std::make_pair(pixelSize, codePoint);
  if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return &it->second;
  Glyph g;
  FT_Set_Pixel_Sizes(s.face, 0, static_cast<FT_UInt>(pixelSize));
  FT_UInt index = FT_Get_Char_Index(s.face, codePoint);
  if (index != 0 && FT_Load_Glyph(s.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0) {
    FT_GlyphSlot slot = s.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>(slot->advance.x >> 6);
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      g.width = static_cast<int>(bm.width);
      g.rows = static_cast<int>(bm.rows);
      g.ink.resize(static_cast<size_t>(g.width) * g.rows);
      for (int y = 0; y < g.rows; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) g.ink[static_cast<size_t>(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      }
    }
  }
  return &s.glyphs.emplace(key, std::move(g)).first->second;
}

void clearGlyphs() { faceState().glyphs.clear(); }

}  // namespace internal

int Font::cellHeight() const {
  const FontObj* o = fonts().get(h_);
  return o ? o->cellHeight : 0;
}

Font createFont(const FontSpec& spec) {
  if (detail::shouldFail("text.font.create")) return Font();
  if (spec.cellHeight <= 0 || !internal::haveFace()) return Font();
  auto o = std::make_unique<FontObj>();
  o->cellHeight = spec.cellHeight;
  if (detail::tracing("text")) detail::traceCall("text", "createFont(" + std::to_string(spec.cellHeight) + ")");
  return Font(fonts().create(std::move(o)));
}

Font addRef(Font f) { return Font(fonts().addRef(f.handle())); }
void release(Font& f) { fonts().release(f.handle()); }

std::string faceFile() {
  loadFace();
  return faceState().file;
}

std::string faceFamily() {
  loadFace();
  return faceState().family;
}

}  // namespace host::text
