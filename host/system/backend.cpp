#include "host/system/backend.hpp"

#include <cstdlib>
#include <cstring>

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

}  // namespace

Backend backendFromEnvironment() {
  const char* v = std::getenv("HOST_BACKEND");
  return v && std::strcmp(v, "headless") == 0 ? Backend::Headless : Backend::Real;
}

Status start(Backend backend, const StartOptions& options) {
  Choice& c = choice();
  if (c.started) return Status::AlreadyExists;
  c = Choice{true, backend, options};
  return Status::Ok;
}

bool started() { return choice().started; }
Backend backend() { return choice().backend; }
bool headless() { return choice().backend == Backend::Headless; }
const StartOptions& startOptions() { return choice().options; }

void test::restart(Backend backend, const StartOptions& options) { choice() = Choice{true, backend, options}; }

}  // namespace host
