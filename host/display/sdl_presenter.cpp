// The real backend's presenter: the primary's pixels go to an SDL streaming texture in their
// own 16-bit format and are drawn scaled to fit the game window, aspect kept, nearest
// neighbour, with black bars.
#include <SDL.h>

#include "host/display/surface_store.hpp"
#include "host/window/native.hpp"

namespace host::display_internal {
namespace {

class SdlPresenter : public detail::Presenter {
 public:
  ~SdlPresenter() override { drop(); }

  void present(const detail::SurfaceAccess& px) override {
    SDL_Window* window = detail::nativeWindow(detail::gameWindow());
    if (!window) return;
    if (window != window_) {
      drop();
      window_ = window;
      renderer_ = SDL_CreateRenderer(window, -1, 0);
      if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      if (!renderer_) return;
    }
    if (!renderer_) return;
    const Uint32 format = px.layout == PixelLayout::Rgb555 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    if (!texture_ || width_ != px.width || height_ != px.height || format_ != format) {
      if (texture_) SDL_DestroyTexture(texture_);
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
      texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, px.width, px.height);
      width_ = px.width;
      height_ = px.height;
      format_ = format;
      if (!texture_) return;
    }
    SDL_UpdateTexture(texture_, nullptr, px.pixels, px.pitchPixels * 2);
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(renderer_, &dw, &dh);
    const Rect fit = detail::fitRect(px.width, px.height, dw, dh);
    const SDL_Rect dst{fit.left, fit.top, fit.width(), fit.height()};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    recordPresentArea({fit, dw, dh});
  }

  // Exclusive: borderless over the whole desktop; normal: a plain window.
  void setExclusive(bool on) override { detail::setGameWindowExclusive(on); }

 private:
  void drop() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  Uint32 format_ = 0;
};

}  // namespace

std::unique_ptr<detail::Presenter> makeSdlPresenter() { return std::make_unique<SdlPresenter>(); }

}  // namespace host::display_internal
