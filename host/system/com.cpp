/*
 * Keeps a count of successful initialize calls minus uninitialize calls; an injected failure
 * leaves it unchanged, and a registered reset returns it to zero.
 */
#include "host/system/com.hpp"

#include "host/system/testing.hpp"

namespace host {
namespace {

int& balance() {
  static int n = 0;
  return n;
}

const struct Registrar {
  Registrar() {
    detail::registerReset([] { balance() = 0; });
  }
} registrar;

}  // namespace

Status comInitialize() {
  if (detail::shouldFail("com.init")) return Status::Failed;
  ++balance();
  return Status::Ok;
}

void comUninitialize() { --balance(); }

int test::comBalance() { return balance(); }

}  // namespace host
