// Text contexts: CP932 decoding by character, alignment, line drawing and word wrap.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/display/display_detail.hpp"
#include "host/system/codepage.hpp"
#include "host/system/testing.hpp"
#include "host/text/glyphs.hpp"
#include "host/text/text.hpp"

namespace host::text {
namespace {

// Turns CP932 bytes into pixels on a 16-bit surface. Bytes are split into characters that carry a
// column count and a code point; measuring, drawing and wrapping share that split, so their widths
// agree. textOut shifts its start by the measured width, drawText cuts paragraphs into lines, and
// both hand each line to drawLine, which plots paper and then ink and grows one rectangle of
// touched pixels. openText begins the CPU work on the surface, and close ends it with that
// rectangle, so drawing belongs between the two.
constexpr int kDefaultCellHeight = 16;
constexpr char32_t kBlank = 0;  // a character that draws nothing

// The gap between the two ranges, 0xA1 to 0xDF, holds the single-byte half-width katakana.
bool isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

struct Char {
  // Counted from the start of the string given to split, which in drawText is one paragraph, not
  // the whole text.
  size_t offset;
  int bytes;      // 1 or 2
  int columns;    // 1 or 2
  char32_t code;  // kBlank when it does not decode
};

// The first code point of UTF-8 text (which holds exactly one character here).
char32_t firstCodePoint(const std::string& u) {
  // Each branch checks the size before reading continuation bytes, so truncated text gives kBlank.
  // Example: E3 81 82 gives 0x3000 | 0x40 | 0x02 = 0x3042.
  if (u.empty()) return kBlank;
  const auto b = [&](size_t i) { return static_cast<uint8_t>(u[i]); };
  if (b(0) < 0x80) return b(0);
  if ((b(0) & 0xE0) == 0xC0 && u.size() >= 2) return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
  if ((b(0) & 0xF0) == 0xE0 && u.size() >= 3) return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
  if ((b(0) & 0xF8) == 0xF0 && u.size() >= 4)
    return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
  return kBlank;
}

// The code point of one CP932 character (1 or 2 bytes), memoised; kBlank when it does not decode.
char32_t decode(std::string_view bytes) {
  static std::unordered_map<uint16_t, char32_t> memo;
  // One-byte and two-byte keys cannot collide: a lead byte is at least 0x81, so pairs start at
  // 0x8100 while single bytes stay below 0x100.
  const uint16_t key = static_cast<uint16_t>(bytes.size() == 2 ? (static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1])
                                                                 : static_cast<uint8_t>(bytes[0]));
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  const std::string u = cp932ToUtf8(bytes);
  char32_t cp = firstCodePoint(u);
  // The length test rejects a conversion that yields more than one character. Control codes and
  // the replacement character also become blanks, which still take up their columns. The result is
  // memoised either way.
  if (cp == 0xFFFD || u.size() != (cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u) || cp < 0x20) cp = kBlank;
  memo.emplace(key, cp);
  return cp;
}

// Splits exactly these bytes into characters; a lead byte whose trail lies outside them is a
// blank single column, and nothing beyond them is read.
std::vector<Char> split(std::string_view s) {
  std::vector<Char> out;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    // The trail byte's value is not tested here: a pair that does not decode still consumes both
    // bytes and two columns.
    if (isLead(b) && i + 1 < s.size()) {
      out.push_back({i, 2, 2, decode(s.substr(i, 2))});
      i += 2;
    } else {
      const bool single = b < 0x80 || (b >= 0xA1 && b <= 0xDF);
      out.push_back({i, 1, 1, single ? decode(s.substr(i, 1)) : kBlank});
      i += 1;
    }
  }
  return out;
}

// Rectangles that do not overlap give left >= right or top >= bottom, which the caller has to test
// for.
Rect intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::string_view bytesOf(const char* bytes, int length) {
  if (!bytes) return {};
  if (length < 0) return std::string_view(bytes);
  return std::string_view(bytes, static_cast<size_t>(length));
}

void traceText(const char* op, int x, int y, const char* align, uint32_t colorRef, std::string_view bytes) {
  if (!detail::tracing("text")) return;
  char head[96];
  std::snprintf(head, sizeof head, "%s(%d,%d,%s,0x%06X,\"", op, x, y, align, colorRef);
  detail::traceCall("text", head + cp932ToUtf8(bytes) + "\")");
}

const char* alignName(Align a) { return a == Align::Left ? "left" : a == Align::Center ? "center" : "right"; }

}  // namespace

std::optional<TextContext> openText(Surface s) {
  // Tested before the CPU work begins, so an injected failure leaves the surface unclaimed.
  if (detail::shouldFail("text.open")) return std::nullopt;
  if (!detail::beginCpuWork(s)) return std::nullopt;
  return TextContext(s);
}

TextContext::TextContext(Surface s) : surface_(host::addRef(s)) {}

// The member initialisers have already run, so the close() inside the assignment finds a null
// surface and does nothing.
TextContext::TextContext(TextContext&& other) noexcept { *this = std::move(other); }

TextContext& TextContext::operator=(TextContext&& other) noexcept {
  if (this != &other) {
    close();
    // Emptying the source makes its later close() a no-op, so the CPU work is ended once, by the
    // new owner.
    surface_ = std::exchange(other.surface_, Surface());
    font_ = std::exchange(other.font_, Font());
    ink_ = other.ink_;
    paper_ = other.paper_;
    colorRef_ = other.colorRef_;
    background_ = other.background_;
    align_ = other.align_;
    drawn_ = other.drawn_;
  }
  return *this;
}

TextContext::~TextContext() { close(); }

void TextContext::close() {
  if (!surface_) return;
  // Done before the reference is dropped, while the surface is still held.
  detail::endCpuWork(surface_, drawn_);
  host::release(surface_);
  text::release(font_);
}

void TextContext::selectFont(Font font) {
  // A released font also has height 0 and is ignored like a null one.
  if (!font.cellHeight()) return;
  text::release(font_);
  font_ = text::addRef(font);
}

void TextContext::setColor(uint32_t colorRef) {
  colorRef_ = colorRef & 0xFFFFFF;
  auto px = detail::shapeOf(surface_);
  // Red is the lowest byte of a COLORREF: 0x0000FF packs as 255, 0, 0.
  ink_ = packPixel(px ? px->layout : displayLayout(), colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

void TextContext::setBackground(Background mode) { background_ = mode; }
void TextContext::setAlign(Align align) { align_ = align; }

int TextContext::cellHeight() const {
  const int h = font_.cellHeight();
  return h ? h : kDefaultCellHeight;
}

int TextContext::measure(const char* bytes, int length) const {
  int columns = 0;
  for (const Char& c : split(bytesOf(bytes, length))) columns += c.columns;
  // The halving comes first and rounds down: a cell of 15 gives 7 pixels a column, so a
  // double-byte character takes 14, not 15.
  return columns * (cellHeight() / 2);
}

void TextContext::drawLine(int left, int top, std::string_view bytes, const Rect& clipIn) {
  const auto shape = detail::shapeOf(surface_);
  if (!shape) return;
  // This also reduces textOut's unbounded rectangle to the surface, so plot needs no bounds test
  // beyond the clip.
  const Rect clip = intersect(clipIn, Rect{0, 0, shape->width, shape->height});
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  const int cell = cellHeight(), column = cell / 2;
  const auto chars = split(bytes);
  const int baseline = top + cell - cell / 8;
  // Only the rows the cells and glyphs reach are brought up to date before plotting.
  int rowsTop = top, rowsBottom = top + cell;
  // Ink may rise above the cell or hang below it, so the row range has to grow to fit.
  for (const Char& c : chars) {
    if (const internal::Glyph* g = c.code == kBlank ? nullptr : internal::glyph(cell, c.code)) {
      rowsTop = std::min(rowsTop, baseline - g->top);
      rowsBottom = std::max(rowsBottom, baseline - g->top + g->rows);
    }
  }
  auto px = detail::rawRows(surface_, std::max(rowsTop, clip.top), std::min(rowsBottom, clip.bottom));
  if (!px) return;
  // Every pixel write goes through here, which keeps drawn_ in step with the surface. Its right
  // and bottom edges are exclusive, hence the + 1.
  auto plot = [&](int x, int y, uint16_t v) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) {
      px->pixels[static_cast<size_t>(y) * px->pitchPixels + x] = v;
      if (drawn_.left >= drawn_.right) {
        drawn_ = Rect{x, y, x + 1, y + 1};
      } else {
        drawn_ = Rect{std::min(drawn_.left, x), std::min(drawn_.top, y), std::max(drawn_.right, x + 1),
                      std::max(drawn_.bottom, y + 1)};
      }
    }
  };
  // All paper goes down before any ink; filling cell by cell would erase ink that reaches into a
  // neighbouring cell.
  if (background_ == Background::Opaque) {
    int columns = 0;
    for (const Char& c : chars) columns += c.columns;
    for (int y = top; y < top + cell; ++y)
      for (int x = left; x < left + columns * column; ++x) plot(x, y, paper_);
  }
  int pen = left;
  for (const Char& c : chars) {
    const int advance = c.columns * column;
    const internal::Glyph* g = c.code == kBlank ? nullptr : internal::glyph(cell, c.code);
    // With a 16-pixel advance and a glyph advance of 14, the glyph shifts right by 1; a glyph
    // wider than its cell shifts left.
    if (g) {
      // The glyph's own advance box is centred in the host's fixed cell.
      const int x0 = pen + (advance - g->advance) / 2 + g->left, y0 = baseline - g->top;
      for (int y = 0; y < g->rows; ++y)
        for (int x = 0; x < g->width; ++x)
          if (g->ink[static_cast<size_t>(y) * g->width + x]) plot(x0 + x, y0 + y, ink_);
    }
    pen += advance;
  }
}

void TextContext::textOut(int x, int y, const char* bytes, int length) {
  // Unlike in drawText, a negative length draws nothing.
  if (!surface_ || length <= 0 || !bytes) return;
  const std::string_view s(bytes, static_cast<size_t>(length));
  traceText("textOut", x, y, alignName(align_), colorRef_, s);
  const int width = measure(bytes, length);
  // For a width of 24 at x = 100, the line starts at 100, 88 or 76.
  const int left = align_ == Align::Left ? x : align_ == Align::Center ? x - width / 2 : x - width;
  drawLine(left, y, s, Rect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
}

int TextContext::drawText(const Rect& rect, const char* bytes, int length) {
  if (!surface_) return 0;
  const std::string_view s = bytesOf(bytes, length);
  traceText("drawText", rect.left, rect.top, "left", colorRef_, s);
  const int cell = cellHeight(), column = cell / 2, maxWidth = rect.width();
  int top = rect.top;
  size_t paragraph = 0;
  // The <= lets an empty last paragraph through: empty text counts as one line, and "a\n" as two.
  while (paragraph <= s.size()) {
    // A byte search is enough, since CP932 trail bytes start at 0x40 and cannot be mistaken for a
    // line feed.
    size_t end = s.find('\n', paragraph);
    if (end == std::string_view::npos) end = s.size();
    std::string_view para = s.substr(paragraph, end - paragraph);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    // Greedy wrap: break after the last space that fits (dropping it) or before a double-byte
    // character; a single-byte word wider than the rectangle stays whole.
    const auto chars = split(para);
    size_t lineStart = 0, i = 0;
    int width = 0;
    std::optional<std::pair<size_t, size_t>> lastBreak;  // (line end, next line start) in chars
    // Takes character indexes and converts them to a byte range; an index past the last character
    // means the end of the paragraph.
    auto emit = [&](size_t from, size_t to) {
      const size_t b = from < chars.size() ? chars[from].offset : para.size();
      const size_t e = to < chars.size() ? chars[to].offset : para.size();
      drawLine(rect.left, top, para.substr(b, e - b), rect);
      top += cell;
    };
    auto widthOf = [&](size_t from, size_t to) {
      int w = 0;
      for (size_t k = from; k < to; ++k) w += chars[k].columns * column;
      return w;
    };
    while (i < chars.size()) {
      const Char& c = chars[i];
      const bool space = c.bytes == 1 && para[c.offset] == ' ';
      const int w = c.columns * column;
      // The first character of a line is accepted whatever its width, so a very narrow rectangle
      // cannot stall the loop.
      if (i > lineStart && width + w > maxWidth) {
        if (space) {
          // The space that overflows ends the line, and the whole run of spaces is dropped so the
          // next line starts with a word.
          emit(lineStart, i);
          while (i < chars.size() && chars[i].bytes == 1 && para[chars[i].offset] == ' ') ++i;
          lineStart = i;
          width = 0;
          lastBreak.reset();
          continue;
        }
        // Replaces any earlier space break, since breaking right here fills the line further.
        if (c.columns == 2) lastBreak = std::make_pair(i, i);
        if (lastBreak) {
          emit(lineStart, lastBreak->first);
          lineStart = lastBreak->second;
          // Characters already passed since the break move to the new line, and i is tested again.
          // With 8-pixel columns and a width of 48, "ab cdef" overflows at f: "ab" is drawn, and
          // "cde" carries over as 24.
          width = widthOf(lineStart, i);
          lastBreak.reset();
          continue;
        }
      }
      // The space belongs to neither line: one ends before it, the next starts after it.
      if (space) lastBreak = std::make_pair(i, i + 1);
      else if (c.columns == 2 && i > lineStart) lastBreak = std::make_pair(i, i);
      width += w;
      ++i;
    }
    // Runs for an empty paragraph too, which moves top down by one blank line.
    emit(lineStart, chars.size());
    paragraph = end + 1;
  }
  // Lines clipped away below the rectangle are counted as well, so this can exceed its height.
  return top - rect.top;
}

}  // namespace host::text
