// libFuzzer target of the game's sound loading: the input is a sound file read by LoadWave
// (RIFF walk, "fmt " record, "data" chunk), the buffer made from it by the sound device (its
// format checks), then played and mixed for a few milliseconds.
#include <cstddef>
#include <cstdint>

#include "host/audio/sfx.hpp"
#include "host/audio/testing.hpp"
#include "platform/sound.hpp"
#include "tools/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  fuzz::WriteInput("wave/in.wav", data, size);
  g_DirectSound = host::sfx::createDevice();
  host::sfx::SoundBuffer buffer;
  if (LoadWave("wave/in.wav", &buffer)) {
    host::sfx::play(buffer);
    host::test::renderToWav("wave/mix.wav", 5);
    host::sfx::release(buffer);
  }
  host::sfx::release(g_DirectSound);
  return 0;
}
