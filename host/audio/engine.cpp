/*
 * Sums the effect voices and the music units into one stream of stereo blocks and counts the
 * frames produced, which is the audio clock. With a real device SDL runs process through callback;
 * a headless engine has no device, so its clock moves only when other code calls process. The
 * mutex guards the lists and the clock: process and close take it themselves, while the add,
 * remove, attach and detach calls expect the caller to hold it.
 */
#include "host/audio/engine.hpp"

#include <SDL.h>

#include <algorithm>

#include "host/system/testing.hpp"

namespace host::audio {
namespace {

std::mutex registryMutex;
std::vector<std::weak_ptr<Engine>> registry;

void callback(void* user, Uint8* stream, int len) {
  // len counts bytes and a frame is two 16-bit samples, so 2048 bytes make 512 frames.
  static_cast<Engine*>(user)->process(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

}  // namespace

std::shared_ptr<Engine> Engine::open(bool real) {
  std::shared_ptr<Engine> e(new Engine);
  if (real) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    SDL_AudioSpec want{}, have{};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = callback;
    want.userdata = e.get();
    e->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (e->device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    SDL_PauseAudioDevice(e->device_, 0);
  }
  std::lock_guard<std::mutex> g(registryMutex);
  registry.push_back(e);
  return e;
}

Engine::~Engine() { close(); }

void Engine::close() {
  uint32_t dev = 0;
  {
    std::lock_guard<std::mutex> g(mutex_);
    closed_ = true;
    for (auto& v : voices_) v->stop();
    voices_.clear();
    music_.clear();
    dev = device_;
    device_ = 0;
  }
  // Closed with the mutex free, since the callback being waited for needs that mutex in process.
  // device_ is already 0 by now, so a second close, such as the destructor's, skips this step.
  if (dev) {
    SDL_CloseAudioDevice(dev);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Engine::addVoice(std::shared_ptr<Voice> v) {
  if (!closed_) voices_.push_back(std::move(v));
}

void Engine::removeVoice(const Voice* v) {
  std::erase_if(voices_, [v](const auto& p) { return p.get() == v; });
}

void Engine::attach(std::shared_ptr<MusicUnit> m) {
  if (!closed_) music_.push_back(std::move(m));
}

void Engine::detach(const MusicUnit* m) {
  std::erase_if(music_, [m](const auto& p) { return p.get() == m; });
}

void Engine::process(int16_t* out, size_t frames) {
  std::lock_guard<std::mutex> g(mutex_);
  int32_t* mix = nullptr;
  if (out) {
    // Summing in 32 bits leaves headroom: two voices at 30000 add up to 60000, cut to 32767 only
    // in the last loop.
    accum_.assign(frames * 2, 0);
    mix = accum_.data();
  }
  for (auto& m : music_) m->sequencer.run(*m->port, frame_, frames, mix);
  for (auto& v : voices_) v->mix(mix, frames);
  frame_ += frames;
  if (out)
    for (size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(accum_[i], -32768, 32767));
}

std::vector<std::shared_ptr<Engine>> liveEngines() {
  std::lock_guard<std::mutex> g(registryMutex);
  std::vector<std::shared_ptr<Engine>> out;
  std::erase_if(registry, [](const auto& w) { return w.expired(); });
  for (auto& w : registry)
    if (auto e = w.lock()) out.push_back(e);
  return out;
}

}  // namespace host::audio
