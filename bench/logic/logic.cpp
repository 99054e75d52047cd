// The game tick alone: runs the real game headless (null renderer, fake clock) with a scripted
// input until the game scene is in play in a room with three active enemies, then times
// TickGame() by itself for a number of ticks, the heroine's hit points kept up so that the
// fight goes on. Prints ticks per second beside the target and real time (60 ticks a second).
//   bench_logic --data DIR [--input FILE] [--ticks N]
// Without --input it uses its own script: a new game (skipping the opening event), then walks
// and attacks until a room with three enemies is reached. Afterwards it counts the heap
// allocations of further ticks and of whole frames (tick plus composed frame) in steady state.
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "fighters/character.hpp"
#include "host/system/backend.hpp"
#include "host/system/clock.hpp"
#include "host/window/window.hpp"
#include "platform/fixed_step.hpp"
#include "platform/scene_table.hpp"
#include "platform/win_main.hpp"
#include "tools/replay/input_file.hpp"
#include "world/game_scene.hpp"
#include "world/hud_quads.hpp"

namespace {

long g_Allocations = 0;  // operator new calls so far

}  // namespace

// Every heap allocation of C++ code in this program is counted.
void* operator new(std::size_t size) {
  ++g_Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double kTarget = 50000;

int g_Ticks = 100000;
bool g_Done = false;

int ActiveEnemies() {
  int n = 0;
  for (int i = 1; i < 4; ++i) n += g_Characters[i].active ? 1 : 0;
  return n;
}

void OnTick() {
  if (g_Done || g_Scene != 1 || g_PlayState != 0 || ActiveEnemies() < 3) return;
  g_Done = true;
  Character& hero = g_Characters[0];
  const auto t0 = std::chrono::steady_clock::now();
  const std::clock_t c0 = std::clock();
  for (int i = 0; i < g_Ticks; ++i) {
    hero.hp = hero.maxHp;
    TickGame();
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
  const double rate = g_Ticks / s;
  std::printf("game tick alone, fight room with %d enemies: %.0f ticks/s wall (%d ticks in %.3f s; %.0f ticks per CPU second)\n",
              ActiveEnemies(), rate, g_Ticks, s, cpu > 0 ? g_Ticks / cpu : 0.0);
  std::printf("  target %.0f ticks/s: ratio %.2f; real time 60 ticks/s: %.0fx\n", kTarget, rate / kTarget, rate / 60);
  // Steady state after a warm-up: allocations of the tick alone, then of tick plus frame.
  constexpr int kCounted = 1000;
  auto count = [&](bool frames) {
    for (int i = 0; i < 2 * kCounted; ++i) {
      hero.hp = hero.maxHp;
      TickGame();
      if (frames) RenderGameFrame();
      if (i == kCounted - 1) g_Allocations = 0;
    }
    return static_cast<double>(g_Allocations) / kCounted;
  };
  const double perTick = count(false), perFrame = count(true);
  std::printf("  heap allocations in steady state: %.2f per tick, %.2f per tick and composed frame (target 0 for the frame)\n",
              perTick, perFrame);
  std::fflush(stdout);
  host::postQuit(0);
}

// Title: down to the second entry is practice; the first (a new game) is held at 9 s. Then Z
// skips the opening event's pages and X/Z attack while the stick walks through the rooms.
std::string DefaultScript() {
  std::ostringstream s;
  s << "9000 down Z\n9100 up Z\n";
  for (int ms = 20000; ms < 600000; ms += 400) s << ms << " down Z\n" << ms + 100 << " up Z\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, input;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--data") data = argv[i + 1];
    else if (arg == "--input") input = argv[i + 1];
    else if (arg == "--ticks") g_Ticks = std::max(1, std::atoi(argv[i + 1]));
  }
  if (data.empty()) {
    std::fprintf(stderr, "usage: bench_logic --data DIR [--input FILE] [--ticks N]\n");
    return 2;
  }
  std::string text = DefaultScript();
  if (!input.empty()) {
    std::ifstream file(input, std::ios::binary);
    std::stringstream all;
    all << file.rdbuf();
    text = all.str();
  }
  replay::InputScript script;
  std::string error;
  if (!replay::parseInput(text, script, error)) {
    std::fprintf(stderr, "bench_logic: bad input %s\n", error.c_str());
    return 2;
  }
  if (chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "bench_logic: cannot enter %s\n", data.c_str());
    return 2;
  }
  unsetenv("HOST_INPUT_SCRIPT");
  host::start(host::Backend::Headless, host::StartOptions{});
  host::test::setAutoAdvance(1);
  host::test::setCalendarSeconds(1);
  host::test::scriptInput(script.keys);
  host::test::scriptJoystick(script.joystick);
  host::detail::setSleepHook([] {
    if (!g_Done && host::test::peekClock() > 1200000) {
      std::fprintf(stderr, "bench_logic: no room with three enemies within 20 minutes of play\n");
      std::exit(1);
    }
  });
  g_TickObserver = OnTick;
  WinMain();
  g_TickObserver = nullptr;
  host::detail::setSleepHook(nullptr);
  return g_Done ? 0 : 1;
}
