// my_error's report, the error log's entries and size rule, and the boxes of the reporters.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "host/dialogs/testing.hpp"
#include "host/system/clock.hpp"
#include "host/system/testing.hpp"
#include "host/system/updater_process.hpp"
#include "pro_common/class/my_error/my_error.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// 2 March 2024, 9:05:07 in UTC.
constexpr int64_t kMarchSecond = 1709370307;

// Fixes every input of a report that would otherwise vary by machine or run, namely time zone,
// clock and program path, so the tests can compare whole strings. The log is named by the bare
// "ErrorLog.txt" and read back through a TempDir, so that relative name has to resolve inside the
// TempDir made last.
class ErrorLog : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The reports show local time, so the zone must be UTC for this second to read 9:5:7.
    host::test::setCalendarSeconds(kMarchSecond);
    host::ufs::test::setProgramPath("/opt/patch/updater");
  }
  support::TempDir dir;
};

// The report in memory has bare line feeds; the carriage returns appear only in the stored log.
const std::string kReport =
    "module : /opt/patch/updater\nfile : CINI.cpp\nline : 42\ntime : 2024/3/2 9:5:7\nerror : broken\n";

TEST_F(ErrorLog, ReportHasFiveLinesWithoutLeadingZeros) {
  // The path is given with its folders, yet the report names only CINI.cpp.
  my_error e("broken", "pro_common/class/CINI/CINI.cpp", 42);
  EXPECT_EQ(std::string(e.what()), kReport);
  // A copy has to carry the full text too, since throwing or catching by value may copy the
  // exception.
  my_error copy = e;
  EXPECT_EQ(std::string(copy.what()), kReport);
}

TEST_F(ErrorLog, ReportWithoutLocalTimeOrProgramPath) {
  // A failed time conversion still gives a report, with zeros for each date and time field.
  host::test::injectFailure("clock.localTime");
  EXPECT_NE(std::string(my_error("x", "a.cpp", 1).what()).find("time : 0/0/0 0:0:0\n"), std::string::npos);

  host::ui::test::useScript({"ok"});
  // Without the program path no report is built: the constructor shows a box itself, which takes
  // the scripted "ok", and what() is left empty.
  host::test::injectFailure("ufs.programPath");
  my_error broken("x", "a.cpp", 1);
  EXPECT_EQ(std::string(broken.what()), "");
  ASSERT_EQ(host::ui::test::transcript().size(), 1u);
  EXPECT_EQ(host::ui::test::transcript()[0].caption, "my_error::my_error Internal Error");
  EXPECT_EQ(host::ui::test::transcript()[0].text, "my_error::my_error GetModuleFileName");
}

TEST_F(ErrorLog, FirstEntryIsStoredWithCarriageReturnsAndShown) {
  host::ui::test::useScript({"ok"});
  // With 3 the fault is both logged and shown; the size test below passes 2, scripts no answer and
  // checks the log alone.
  TransactionError(my_error("broken", "CINI.cpp", 42), 3, 1024, "ErrorLog.txt");
  EXPECT_EQ(dir.read("ErrorLog.txt"),
            "module : /opt/patch/updater\r\nfile : CINI.cpp\r\nline : 42\r\ntime : 2024/3/2 9:5:7\r\n"
            "error : broken\r\n\r\n");
  EXPECT_EQ(host::ui::test::transcriptLines(),
            std::vector<std::string>{"message error ok caption=\"TransactionError\" text=\"module : /opt/patch/updater\\n"
                                     "file : CINI.cpp\\nline : 42\\ntime : 2024/3/2 9:5:7\\nerror : broken\\n\""});
}

TEST_F(ErrorLog, SizeLimitEmptiesOnlyALargerLog) {
  const std::string entry = "module : /opt/patch/updater\r\nfile : CINI.cpp\r\nline : 42\r\ntime : 2024/3/2 9:5:7\r\n"
                            "error : broken\r\n\r\n";
  struct Case {
    size_t before;
    bool emptied;
  };
  // The size is compared before the entry is added, and only a larger log is emptied. The entry
  // has 98 bytes, so 1024 grows to 1122, past the limit, while 1025 shrinks to 98.
  for (Case c : {Case{1024, false}, Case{1025, true}, Case{0, false}}) {
    SCOPED_TRACE(c.before);
    std::string old(c.before, 'o');
    dir.write("ErrorLog.txt", old);
    TransactionError(my_error("broken", "CINI.cpp", 42), 2, 1024, "ErrorLog.txt");
    EXPECT_EQ(dir.read("ErrorLog.txt"), c.emptied ? entry : old + entry);
  }
  // Limit 0: never emptied.
  dir.write("ErrorLog.txt", std::string(5000, 'o'));
  TransactionError(my_error("broken", "CINI.cpp", 42), 2, 0, "ErrorLog.txt");
  EXPECT_EQ(dir.read("ErrorLog.txt").size(), 5000 + entry.size());
}

TEST_F(ErrorLog, ALogThatCannotBeOpenedIsReportedInTheInternalErrorBoxAlone) {
  struct Case {
    const char* what;
    void (*prepare)(const support::TempDir&);
  };
  const Case cases[] = {
      {"a folder", [](const support::TempDir& d) { d.makeFolder("ErrorLog.txt"); }},
      {"a link to another file",
       [](const support::TempDir& d) {
         // Larger than the limit of 1024, so following the link would either empty this file or
         // append to it; both would show in the comparison below.
         d.write("precious", std::string(2000, 'p'));
         ASSERT_EQ(::symlink("precious", (d.path() + "/ErrorLog.txt").c_str()), 0);
       }},
      {"read-only (injected)", [](const support::TempDir&) { host::test::injectFailure("ufs.log.open"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so that one case's obstacle at the log's name does not remain
    // for the next.
    support::TempDir d;
    host::ui::test::useScript({"ok"});
    c.prepare(d);
    TransactionError(my_error("broken", "CINI.cpp", 42), 3, 1024, "ErrorLog.txt");
    const auto& t = host::ui::test::transcript();
    ASSERT_EQ(t.size(), 1u);  // the fault's own box is not shown
    EXPECT_EQ(t[0].caption, "TransactionError Internal Error");
    EXPECT_EQ(t[0].text, "ErrorLogOut LogFile Open Faild");
    if (d.exists("precious")) {
      EXPECT_EQ(d.read("precious"), std::string(2000, 'p'));
    }
  }
}

TEST_F(ErrorLog, UnknownFaultReportsTheLastErrorText) {
  host::ui::test::useScript({"ok"});
  // Set right before the call, because the reporter takes its text from the last error and other
  // calls in between could replace it.
  host::ufs::setLastError(ENOENT);
  TransactionUnkownError(3, 1024, "ErrorLog.txt");
  std::string expected = "module : /opt/patch/updater\nfile : From TransactionUnkownError\nline : 0\n"
                         "time : 2024/3/2 9:5:7\nerror : " + *host::ufs::errorText(ENOENT) + "\n";
  ASSERT_EQ(host::ui::test::transcript().size(), 1u);
  EXPECT_EQ(host::ui::test::transcript()[0].text, expected);

  host::ui::test::useScript({"ok"});
  // A number with no error text: the internal error box replaces the report.
  host::ufs::setLastError(999999);
  TransactionUnkownError(3, 1024, "ErrorLog.txt");
  ASSERT_EQ(host::ui::test::transcript().size(), 1u);
  EXPECT_EQ(host::ui::test::transcript()[0].caption, "TransactionUnkownError Internal Error");
  EXPECT_EQ(host::ui::test::transcript()[0].text, "Faild TransactionUnkownError::FormatMessage");
}

}  // namespace
