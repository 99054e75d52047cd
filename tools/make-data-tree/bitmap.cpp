/*
 * Draws simple shapes into a row-by-row array of colours and turns that array into the bytes of a
 * BMP file. The shapes all reach the array through set, which drops pixels outside the picture, so
 * a shape may overhang the edges, and later drawing covers earlier. encodeBmp only reads the
 * finished image. For 8 bits it first builds the palette and one index per pixel, because the
 * colour table comes before the pixels in the file.
 */
#include "tools/make-data-tree/bitmap.hpp"

#include <algorithm>
#include <stdexcept>

#include "tools/make-data-tree/bytes.hpp"

namespace datatree {

Rgb scaled(Rgb c, int num, int den) {
  // Multiplies before dividing, so the fraction is cut only once: 200 at 3/4 gives 150, and at 3/2
  // the 300 becomes 255. den must not be 0.
  auto f = [&](int v) { return std::min(255, v * num / den); };
  return {f(c.r), f(c.g), f(c.b)};
}

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

void Image::set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void Image::fill(int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Image::outline(int x0, int y0, int x1, int y1, Rgb c) {
  fill(x0, y0, x1, y0, c);
  fill(x0, y1, x1, y1, c);
  fill(x0, y0, x0, y1, c);
  fill(x1, y0, x1, y1, c);
}

void Image::border(int thickness, Rgb c) {
  fill(0, 0, width_ - 1, thickness - 1, c);
  fill(0, height_ - thickness, width_ - 1, height_ - 1, c);
  fill(0, 0, thickness - 1, height_ - 1, c);
  fill(width_ - thickness, 0, width_ - 1, height_ - 1, c);
}

void Image::ring(int cx2, int cy2, int inner, int outer, Rgb c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      // The distance is squared in doubled coordinates, hence the factor 4 on the radii. With
      // centre (8, 8) and outer 4 the limit is 64: pixel (0, 3) gives 49 + 1 = 50 and is set,
      // pixel (0, 0) gives 98 and is not.
      const int d = distance2x4(x, y, cx2, cy2);
      if (d >= 4 * inner * inner && d <= 4 * outer * outer) set(x, y, c);
    }
}

void Image::digit(int x, int y, int w, int h, int stroke, int value, Rgb c) {
  // Segments a to g: top, top right, bottom right, bottom, bottom left, top left, middle.
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const int bits = kSegments[value % 10];
  // Upper and lower side strokes both cover the middle stroke's rows, so they join without a gap
  // even when segment g is off. With y 0, h 9 and stroke 1, mid is 4 and a 1 fills rows 0 to 4 and
  // 4 to 8.
  const int mid = y + (h - stroke) / 2;
  const int right = x + w - stroke, bottom = y + h - stroke;
  if (bits & 0x01) fill(x, y, x + w - 1, y + stroke - 1, c);
  if (bits & 0x02) fill(right, y, x + w - 1, mid + stroke - 1, c);
  if (bits & 0x04) fill(right, mid, x + w - 1, y + h - 1, c);
  if (bits & 0x08) fill(x, bottom, x + w - 1, y + h - 1, c);
  if (bits & 0x10) fill(x, mid, x + stroke - 1, y + h - 1, c);
  if (bits & 0x20) fill(x, y, x + stroke - 1, mid + stroke - 1, c);
  if (bits & 0x40) fill(x, mid, x + w - 1, mid + stroke - 1, c);
}

void Image::number2(int x, int y, int w, int h, int stroke, int gap, int value, Rgb c) {
  // Keeps the last two decimal digits: 7 is drawn as 07 and 123 as 23.
  digit(x, y, w, h, stroke, (value / 10) % 10, c);
  digit(x + w + gap, y, w, h, stroke, value % 10, c);
}

std::string encodeBmp(const Image& image, int bits) {
  const int w = image.width(), h = image.height();
  // BMP rows are padded to 4 bytes; a width divisible by 4 needs no padding at 1 or 3 bytes per
  // pixel, and the row loop below writes none.
  if (w % 4 != 0) throw std::logic_error("picture width must be a multiple of 4");
  const int bytesPerPixel = bits / 8;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(w * h * bytesPerPixel);
  // Headers of 14 and 40 bytes make 54; 256 palette entries of 4 bytes bring it to 1078.
  const std::uint32_t offset = bits == 8 ? 1078 : 54;

  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indexes;
  if (bits == 8) {
    palette.push_back(kBlack);
    indexes.resize(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb c = image.at(x, y);
        auto it = std::find(palette.begin(), palette.end(), c);
        if (it == palette.end()) {
          if (palette.size() == 256) throw std::logic_error("more than 256 colours in an 8-bit picture");
          palette.push_back(c);
          // push_back may move the palette's storage, so the iterator is taken again before the
          // index is computed from it.
          it = palette.end() - 1;
        }
        indexes[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(it - palette.begin());
      }
  }

  Bytes out;
  out.text("BM");
  out.u32(offset + pixelBytes);
  out.u32(0);
  out.u32(offset);
  out.u32(40);
  out.u32(static_cast<std::uint32_t>(w));
  out.u32(static_cast<std::uint32_t>(h));
  out.u16(1);
  out.u16(static_cast<std::uint16_t>(bits));
  out.u32(0);
  out.u32(pixelBytes);
  out.u32(0);
  out.u32(0);
  out.u32(0);
  out.u32(0);
  if (bits == 8) {
    // The table is filled up to 256 entries with black, since the pixel offset counts on its full
    // size.
    for (int i = 0; i < 256; ++i) {
      const Rgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : kBlack;
      out.u8(c.b);
      out.u8(c.g);
      out.u8(c.r);
      out.u8(0);
    }
  }
  // Rows bottom-up: the first row stored is the picture's last.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      if (bits == 8) {
        out.u8(indexes[static_cast<std::size_t>(y * w + x)]);
      } else {
        const Rgb c = image.at(x, y);
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
      }
    }
  return out.take();
}

}  // namespace datatree
