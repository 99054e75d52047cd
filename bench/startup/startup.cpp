// Start-up to the first frame on screen: the game (real backend, in a data tree, up to the
// title scene's first presented frame) against a minimal SDL2 + GL program that opens a
// 640x480 window and shows one textured frame of 16-bit pixels, and against the same program
// with a borderless window over the desktop, the area the game's emulated full screen covers.
// Each is started as a new process several times, alternating, with a pause after each; the
// figure is the median from the spawn to the frame.
//   bench_startup --data DIR [--runs N]      (an X display is needed: xvfb-run -a ...)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/display/display.hpp"
#include "host/system/backend.hpp"
#include "platform/win_main.hpp"

extern char** environ;

namespace {

void Signal(int fd) {
  const char c = 1;
  (void)!write(fd, &c, 1);
  close(fd);
}

// The game as platform/main.cpp starts it, real backend; a watcher thread ends the process
// once the first frame has been presented.
int ChildGame(const char* data, int fd) {
  if (chdir(data) != 0) return 2;
  std::thread([fd] {
    while (host::test::presentCount() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    Signal(fd);
    std::_Exit(0);
  }).detach();
  host::start(host::Backend::Real);
  return WinMain();
}

int ChildMinimal(int fd, bool desktop) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Rect area{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480};
  if (desktop && SDL_GetDisplayBounds(0, &area) != 0) return 2;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_Window* window = SDL_CreateWindow("minimal", area.x, area.y, area.w, area.h,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (desktop ? SDL_WINDOW_BORDERLESS : 0));
  if (!window) return 2;
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) return 2;
  std::vector<uint16_t> pixels(640 * 480);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 7);
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, pixels.data());
  glViewport(0, 0, area.w, area.h);
  glEnable(GL_TEXTURE_2D);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glEnd();
  SDL_GL_SwapWindow(window);
  Signal(fd);
  std::_Exit(0);
}

// Milliseconds from the spawn of `args` to its signal on the pipe; negative when it failed.
double TimeChild(std::vector<std::string> args) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  args.push_back(std::to_string(fds[1]));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  close(fds[1]);
  char c;
  const bool signalled = read(fds[0], &c, 1) == 1;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return signalled ? ms : -1;
}

// The X server frees a program's window and GL buffers after the program has ended, while the
// next one starts: without a pause the minimal program, started after the game's large window,
// took half as long again to open the display. Each run starts on a settled server.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child-game") return ChildGame(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::string(argv[1]) == "--child-minimal") return ChildMinimal(std::atoi(argv[2]), false);
  if (argc == 3 && std::string(argv[1]) == "--child-desktop") return ChildMinimal(std::atoi(argv[2]), true);
  std::string data;
  int runs = 7;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--data") data = argv[i + 1];
    else if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (data.empty()) {
    std::fprintf(stderr, "usage: bench_startup --data DIR [--runs N]   (with an X display)\n");
    return 2;
  }
  // Without a sound device the game stops at its audio failure box; the figure is about the
  // rest, so a run without a choice of its own gets SDL's silent driver.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<double> game, minimal, desktop;
  for (int r = 0; r < runs; ++r) {
    const double g = TimeChild({argv[0], "--child-game", data});
    Settle();
    const double m = TimeChild({argv[0], "--child-minimal"});
    Settle();
    const double d = TimeChild({argv[0], "--child-desktop"});
    Settle();
    if (g < 0 || m < 0 || d < 0) {
      std::fprintf(stderr, "bench_startup: a run showed no frame (game %.0f, minimal %.0f, desktop %.0f)\n", g, m, d);
      return 1;
    }
    game.push_back(g);
    minimal.push_back(m);
    desktop.push_back(d);
  }
  const double g = Median(game), m = Median(minimal), d = Median(desktop);
  std::printf("start-up to the first title frame: game %.0f ms, minimal SDL2+GL program %.0f ms, ratio %.2f "
              "(target 1.20); the minimal program over the whole desktop as the game's window %.0f ms, ratio %.2f; "
              "median of %d runs each\n",
              g, m, g / m, d, g / d, runs);
  return 0;
}
