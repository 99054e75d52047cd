// Pictures in memory and their BMP form. Every drawing step is integer arithmetic, so the files come
// out byte-identical on every machine. Coordinates: (0, 0) is the top-left pixel as shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datatree {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Scales a colour by num/den, each channel clamped to 255.
Rgb scaled(Rgb c, int num, int den);

class Image {
 public:
  Image(int width, int height, Rgb fill = kBlack);
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  void set(int x, int y, Rgb c);  // ignores pixels outside the picture
  // Inclusive rectangle.
  void fill(int x0, int y0, int x1, int y1, Rgb c);
  // One-pixel outline of an inclusive rectangle.
  void outline(int x0, int y0, int x1, int y1, Rgb c);
  // Border of `thickness` pixels along every side.
  void border(int thickness, Rgb c);
  // Pixels whose centre lies within [inner, outer] of the point (cx2/2, cy2/2) (doubled coordinates,
  // so that centres between pixels stay integers); inner 0 gives a disc.
  void ring(int cx2, int cy2, int inner, int outer, Rgb c);
  // A seven-segment digit in the box (x, y, w, h) with strokes `stroke` wide.
  void digit(int x, int y, int w, int h, int stroke, int value, Rgb c);
  // Two-digit number, digits w × h with a gap of `gap`, left edge at x.
  void number2(int x, int y, int w, int h, int stroke, int gap, int value, Rgb c);

 private:
  int width_, height_;
  std::vector<Rgb> pixels_;
};

// Squared distance, in quarter texels, from the centre of pixel (x, y) to the point (cx2/2, cy2/2).
inline int distance2x4(int x, int y, int cx2, int cy2) {
  const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
  return dx * dx + dy * dy;
}

// BMP file: 24 bits, or 8 bits with a palette of the picture's colours (black first, then in the
// order they first appear from the top row down). Throws when an 8-bit picture has too many colours.
std::string encodeBmp(const Image& image, int bits);

}  // namespace datatree
