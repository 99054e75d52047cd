/*
 * Runs one update and routes whatever it throws to the abort box or the error log functions.
 */
#include <exception>
#include <string>

#include "pro_common/class/my_error/my_error.hpp"
#include "updater/Messages.hpp"
#include "updater/UpdatePatch.hpp"

int WinMain(HINSTANCE hInstance) {
  try {
    CUpdatePatch patch(hInstance);
    // Unwinding destroys patch before a handler runs, so its progress dialog is ended first.
    if (!patch.Run()) throw kDeclined;
  } catch (const std::string& message) {
    CUpdatePatch::ShowAbortMessage(message);
  } catch (const char* message) {
    CUpdatePatch::ShowAbortMessage(message);
  } catch (const std::exception& e) {
    TransactionError(e, 3, 1024, kErrorLogFile);
  } catch (...) {
    TransactionUnkownError(3, 1024, kErrorLogFile);
  }
  return 0;
}
