// host/text: the game's text on 16-bit surfaces.
//
// One fixed-pitch Japanese Gothic face (found through fontconfig, drawn by FreeType in
// monochrome, so every ink pixel has exactly the text colour). Text is CP932 bytes. Metrics are
// fixed by the host, whatever the face's own: a single-byte character advances cellHeight/2, a
// double-byte one twice that; the baseline lies cellHeight - cellHeight/8 below the cell's top.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/display/display.hpp"
#include "host/system/handle.hpp"
#include "host/system/status.hpp"

namespace host::text {

struct FontTag;
using FontHandle = Handle<FontTag>;

struct FontSpec {
  int cellHeight = 16;  // pixels, internal leading included
  int weight = 400;
  int charset = 128;  // Shift_JIS; recorded only
  bool fixedPitch = true;
  std::string faceName;  // CP932; every face maps to the installed Japanese Gothic
};

class Font {
 public:
  Font() = default;
  explicit Font(FontHandle h) : h_(h) {}
  explicit operator bool() const { return static_cast<bool>(h_); }
  FontHandle handle() const { return h_; }
  FontHandle& handle() { return h_; }
  int cellHeight() const;  // 0 for a null or released font

 private:
  FontHandle h_;
};

// Null when no fixed-pitch Japanese face is installed, the height is not positive, or the
// creation is injected to fail ("text.font.create").
Font createFont(const FontSpec& spec);
Font addRef(Font f);
void release(Font& f);

// The file and family of the face in use; empty when none is installed.
std::string faceFile();
std::string faceFamily();

enum class Background { Transparent, Opaque };
enum class Align { Left, Center, Right };

// Drawing on one surface, from openText to close (or destruction). While open, the surface
// cannot be locked, blitted or opened again. Closing a context on the primary presents it.
class TextContext {
 public:
  TextContext() = default;
  TextContext(TextContext&& other) noexcept;
  TextContext& operator=(TextContext&& other) noexcept;
  TextContext(const TextContext&) = delete;
  TextContext& operator=(const TextContext&) = delete;
  ~TextContext();

  explicit operator bool() const { return static_cast<bool>(surface_); }

  void close();
  // A null font keeps the current one.
  void selectFont(Font font);
  // COLORREF 0x00BBGGRR, converted to the surface's pixel format.
  void setColor(uint32_t colorRef);
  void setBackground(Background mode);
  void setAlign(Align align);

  // Draws exactly `length` bytes with the reference point (x = left, centre or right edge of
  // the text's advance by the alignment; y = top of the cell); clipped to the surface.
  void textOut(int x, int y, const char* bytes, int length);
  // Word-wrapped text in a rectangle, left-aligned, ending at its NUL (length < 0) or after
  // `length` bytes; line feeds start new lines; clipped to the rectangle. Returns the height drawn.
  int drawText(const Rect& rect, const char* bytes, int length);
  // The total advance of `length` bytes.
  int measure(const char* bytes, int length) const;

 private:
  friend std::optional<TextContext> openText(Surface s);
  explicit TextContext(Surface s);
  int cellHeight() const;
  void drawLine(int left, int top, std::string_view bytes, const Rect& clip);

  Surface surface_;
  Font font_;  // null: the default font
  uint16_t ink_ = 0;
  uint16_t paper_ = 0xFFFF;
  uint32_t colorRef_ = 0;
  Background background_ = Background::Opaque;
  Align align_ = Align::Left;
  Rect drawn_;  // the pixels drawn since the context opened (empty: none)
};

// One line of text as a mask, for programs that paint pictures: cellHeight rows, and per code
// point one column (below 0x80 and half-width katakana) or two of cellHeight/2 pixels, with the
// face and placement of a text context. Blank (all 0) when no face is installed.
struct InkLine {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;  // width * height, 1 where ink falls
  bool at(int x, int y) const { return ink[static_cast<size_t>(y) * width + x] != 0; }
};
InkLine inkLine(std::u32string_view text, int cellHeight);

// Fails while the surface is locked or has an open context, or when injected ("text.open").
std::optional<TextContext> openText(Surface s);

}  // namespace host::text
