/*
 * Holds the run's backend and options in one static record that start() fills once and the getters
 * read. Until then the getters answer Headless with default options.
 */
#include "host/system/backend.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {
namespace {

struct Choice {
  bool started = false;
  Backend backend = Backend::Headless;
  StartOptions options;
};

Choice& choice() {
  static Choice c;
  return c;
}

std::vector<std::function<void()>>& realStartHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

}  // namespace

Backend backendFromEnvironment() {
  const char* v = std::getenv("HOST_BACKEND");
  return v && std::strcmp(v, "headless") == 0 ? Backend::Headless : Backend::Real;
}

Status start(Backend backend, const StartOptions& options) {
  Choice& c = choice();
  if (c.started) return Status::AlreadyExists;
  // Stored before the hooks run, so a hook already reads the new backend and options, and a nested
  // start() returns AlreadyExists.
  c = Choice{true, backend, options};
  if (backend == Backend::Real)
    for (const auto& hook : realStartHooks()) hook();
  return Status::Ok;
}

void detail::onRealStart(std::function<void()> hook) { realStartHooks().push_back(std::move(hook)); }

bool started() { return choice().started; }
Backend backend() { return choice().backend; }
bool headless() { return choice().backend == Backend::Headless; }
const StartOptions& startOptions() { return choice().options; }

// Overwrites the choice without the started check and runs no real-start hooks.
void test::restart(Backend backend, const StartOptions& options) { choice() = Choice{true, backend, options}; }

}  // namespace host
