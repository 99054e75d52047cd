// PNG output of surfaces (tests, debugging, screenshots) through libpng.
#include <png.h>

#include <cstdio>
#include <memory>

#include "host/display/surface_store.hpp"

namespace host {
namespace {

// Lets the unique_ptr close the file on every return path. It does not run for a null pointer, so
// a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Converts and writes one row at a time through a single reused buffer, 1920 bytes for a width of
// 640. The file is created before encoding starts, so a later failure leaves an incomplete file at
// the path.
Status test::savePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return Status::InvalidArgument;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return Status::IoError;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return Status::OutOfMemory;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created after this point.
  if (!info || setjmp(png_jmpbuf(png))) {
    // Reached with a null info or by a jump out of a libpng call below; the file is closed on
    // return.
    png_destroy_write_struct(&png, &info);
    return Status::IoError;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      unpackPixel(image.layout, image.at(x, y), row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return Status::Ok;
}

Status savePng(Surface s, const std::string& path) {
  // Checked first because test::pixels gives an empty image for a dead handle and a Z-buffer
  // alike; after this, width 0 means a Z-buffer.
  if (!display_internal::surfaceObj(s)) return Status::InvalidObject;
  test::Image image = test::pixels(s);
  if (image.width == 0) return Status::Unsupported;
  return test::savePng(image, path);
}

}  // namespace host
