// libFuzzer target of the profile (INI) reader as its two users read it: the input is the
// game's dat/opt.dat read by LoadOptions, and the updater's update.ini read by CUpdatePatch
// through CINI. The updater reports a bad file by throwing a message or a my_error; anything
// else escaping is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pro_common/class/my_error/my_error.hpp"
#include "tools/fuzz/fuzz_support.hpp"
#include "updater/UpdatePatch.hpp"
#include "world/options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input input;
  fuzz::WriteInput("dat/opt.dat", data, size);
  LoadOptions();
  fuzz::WriteInput("update.ini", data, size);
  try {
    CUpdatePatch patch(nullptr);
  } catch (const std::string&) {
  } catch (const char*) {
  } catch (const my_error&) {
  }
  return 0;
}
