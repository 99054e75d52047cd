/*
 * Composes error reports and delivers them to a log file, a message box or both. The my_error
 * constructor builds the text that what() returns, TransactionError delivers any std::exception,
 * and TransactionUnkownError wraps the platform's last error in a my_error and passes it on. Their
 * own failures are thrown as string literals, so the const char* handler can show the reason.
 */
#include "pro_common/class/my_error/my_error.hpp"

#include <sstream>

#include "host/dialogs/dialogs.hpp"
#include "host/system/clock.hpp"
#include "host/system/updater_process.hpp"

namespace {

void showError(const char* caption, const std::string& text) {
  host::ui::messageBox(caption, text, host::ui::Icon::Error);
}

}  // namespace

my_error::my_error(const std::string& message, const std::string& file, int line) {
  try {
    size_t slash = file.find_last_of('/');
    // "a/b/c.cpp" becomes "c.cpp"; a name without '/' is kept whole.
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    std::string module = host::ufs::programPath();
    if (module.empty()) throw "my_error::my_error GetModuleFileName";
    host::LocalTime t;
    // Without a local time the report is still made, with the values t started with.
    if (auto now = host::localTime(host::calendarSeconds())) t = *now;
    std::ostringstream report;
    report << "module : " << module << "\n"
           << "file : " << name << "\n"
           << "line : " << line << "\n"
           << "time : " << t.year << "/" << t.month << "/" << t.day << " " << t.hour << ":" << t.minute << ":"
           << t.second << "\n"
           << "error : " << message << "\n";
    // Assigned last, so after a failure above what() returns an empty string.
    text = report.str();
  } catch (const char* failure) {
    showError("my_error::my_error Internal Error", failure);
  } catch (...) {
    showError("my_error::my_error Internal Error", "Unknown Exception");
  }
}

void TransactionError(const std::exception& e, unsigned flags, int maxLogSize, const char* logFile) {
  try {
    // The flags are independent bits, and 3 does both. A failure while logging skips the message
    // box below and shows the internal error instead.
    if (flags & 2) {
      using host::ufs::LogFile;
      auto log = LogFile::open(logFile, LogFile::Mode::Append);
      if (!log) throw "ErrorLogOut LogFile Open Faild";
      // The size is checked before writing, so the new entry may pass the limit. With a limit of
      // 1000, a log of 1000 is still extended, while one of 1001 is emptied first.
      if (maxLogSize != 0 && log->size() > maxLogSize) {
        log->close();
        log = LogFile::open(logFile, LogFile::Mode::Empty);
        if (!log) throw "ErrorLogOut LogFile Open Faild";
      }
      log->writeText(e.what());
      log->writeText("\n");
      log->close();
    }
    if (flags & 1) showError("TransactionError", e.what());
  } catch (const char* failure) {
    showError("TransactionError Internal Error", failure);
  } catch (...) {
    showError("TransactionError Internal Error", "Unknown Exception");
  }
}

void TransactionUnkownError(unsigned flags, int maxLogSize, const char* logFile) {
  try {
    // Read before any other platform call can replace the code; callers should likewise come here
    // straight after the failure.
    auto text = host::ufs::errorText(host::ufs::lastError());
    if (!text) throw "Faild TransactionUnkownError::FormatMessage";
    my_error report(*text, "From TransactionUnkownError", 0);
    TransactionError(report, flags, maxLogSize, logFile);
  } catch (const char* failure) {
    showError("TransactionUnkownError Internal Error", failure);
  } catch (...) {
    showError("TransactionUnkownError Internal Error", "Unknown Exception");
  }
}
