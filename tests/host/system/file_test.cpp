/*
 * Exercises path resolution and the File handle against a real folder on disk. Paths are mostly
 * relative, so each test creates its TempDir first and works inside it. Resolution finds the
 * on-disk spelling of a name, the open functions build on that, and reads and writes then report a
 * byte count or an empty optional. Failures are shown through Status at open and close, and
 * injected faults stand in for errors that are hard to cause on a real disk. A File owns its
 * descriptor, so contents are checked after close or after the scope ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "host/system/file.hpp"
#include "host/system/testing.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using host::File;
using host::ResolveFor;
using host::Status;

// Each component is looked up separately: an exact byte match wins, then the first name in byte
// order that matches with ASCII case ignored. Uppercase sorts before lowercase, so pic/Gauge gives
// pic/GAUGE. Create differs only in letting the last component be absent; its folder must exist in
// both modes.
TEST(ResolvePath, ExactNameThenCaseInsensitivePerComponent) {
  support::TempDir dir;
  // The names that differ only in case need a case-sensitive file system, or the second write
  // would land on the first file.
  for (const char* f : {"dat/opt.dat", "Obj/Map/01", "pic/gauge", "pic/GAUGE", "pic/Logo", "pic/LOGO",
                        "wave/1.wav", "caf\xC3\xA9/x"})
    dir.write(f, "x");
  struct Case {
    const char* path;
    ResolveFor purpose;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"dat/opt.dat", ResolveFor::Existing, "dat/opt.dat"},
      {"DAT/OPT.DAT", ResolveFor::Existing, "dat/opt.dat"},
      {"obj/map/01", ResolveFor::Existing, "Obj/Map/01"},
      {"pic/gauge", ResolveFor::Existing, "pic/gauge"},     // exact byte match wins
      {"pic/Gauge", ResolveFor::Existing, "pic/GAUGE"},     // otherwise first in byte order
      {"pic/logo", ResolveFor::Existing, "pic/LOGO"},
      {"./Dat//opt.dat", ResolveFor::Existing, "./dat/opt.dat"},
      {"pic/gauge.bmp", ResolveFor::Existing, std::nullopt},  // no extension is added or dropped
      {"wave/1", ResolveFor::Existing, std::nullopt},
      {"CAF\xC3\xA9/x", ResolveFor::Existing, "caf\xC3\xA9/x"},
      {"CAF\xC3\x89/x", ResolveFor::Existing, std::nullopt},  // only ASCII letters fold
      {"dat/itm.dat", ResolveFor::Existing, std::nullopt},
      {"DAT/itm.dat", ResolveFor::Create, "dat/itm.dat"},    // new last component keeps its name
      {"DAT/Opt.Dat", ResolveFor::Create, "dat/opt.dat"},    // an existing file still resolves
      {"nodir/itm.dat", ResolveFor::Create, std::nullopt},
      {"", ResolveFor::Existing, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(host::resolvePath(c.path, c.purpose), c.expected) << c.path;
  // An absolute path resolves the same way, and leaving out the purpose means Existing.
  EXPECT_EQ(host::resolvePath(dir.path() + "/DAT/opt.DAT"), dir.path() + "/dat/opt.dat");
  EXPECT_FALSE(dir.exists("dat/itm.dat"));  // resolution never creates
}

// Does a single read of at most 64 bytes. A failed read also gives an empty string, so callers
// check first that the file is open.
std::string readAll(File& f) {
  std::string s(64, '\0');
  auto n = f.read(s.data(), s.size());
  s.resize(n.value_or(0));
  return s;
}

TEST(File, OpenExistingReadsAndNeverCreates) {
  support::TempDir dir;
  dir.write("Dat/Itm.dat", "hello");
  dir.makeFolder("folder");
  // Opening a FIFO for reading normally waits for a writer, so a plain blocking open of this one
  // would hang the test.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);

  File f = File::openExisting("dat/itm.dat");
  ASSERT_TRUE(f);
  EXPECT_EQ(readAll(f), "hello");
  // A zero-length read succeeds with 0 even with a null buffer, so it differs from the empty
  // optional of a failure.
  EXPECT_EQ(f.read(nullptr, 0), 0u);

  EXPECT_EQ(File::openExisting("missing").status(), Status::NotFound);
  EXPECT_FALSE(File::openExisting("folder"));
  EXPECT_FALSE(File::openExisting("fifo"));  // refused without blocking
  EXPECT_FALSE(dir.exists("missing"));
}

// Six bytes read in fours give 4, then 2, then 0. The end of the file is a count of 0 and not an
// error.
TEST(File, ReadsShortAtTheEnd) {
  support::TempDir dir;
  dir.write("f", "abcdef");
  File f = File::openExisting("f");
  char buf[4];
  EXPECT_EQ(f.read(buf, 4), 4u);
  EXPECT_EQ(f.read(buf, 4), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(f.read(buf, 4), 0u);
}

TEST(File, OpenAlwaysCreatesEmptyUserFilesAndNeverTruncates) {
  support::TempDir dir;
  dir.write("dat/old", "12345");
  {
    // The folder resolves to the existing dat, while the new file keeps the name it was asked for.
    File r = File::openReadAlways("DAT/new");
    ASSERT_TRUE(r);
    EXPECT_EQ(readAll(r), "");
    File w = File::openWriteAlways("dat/old");
    ASSERT_TRUE(w);
    EXPECT_EQ(w.write("AB", 2), 2u);  // at position 0, over the old bytes
    EXPECT_EQ(w.close(), Status::Ok);
    File w2 = File::openWriteAlways("dat/created");
    ASSERT_TRUE(w2);
  }
  EXPECT_EQ(dir.read("dat/new"), "");
  // Two bytes written at the start of "12345" leave the last three in place, which shows that
  // opening for writing did not truncate.
  EXPECT_EQ(dir.read("dat/old"), "AB345");
  for (const char* f : {"dat/new", "dat/created"}) {
    struct stat st {};
    ASSERT_EQ(::stat(f, &st), 0);
    // New files are readable and writable by their owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  EXPECT_EQ(File::openReadAlways("nodir/x").status(), Status::NotFound);
  EXPECT_EQ(File::openWriteAlways("nodir/x").status(), Status::NotFound);
  EXPECT_FALSE(dir.exists("nodir"));
}

TEST(File, WrongDirectionAndClosedFilesFailHarmlessly) {
  support::TempDir dir;
  File w = File::openWriteAlways("f");
  char c;
  EXPECT_FALSE(w.read(&c, 1).has_value());  // I/O error: not open for reading
  File r = File::openReadAlways("f");
  EXPECT_FALSE(r.write("x", 1).has_value());
  r.close();
  EXPECT_FALSE(r.read(&c, 1).has_value());
  // Closing a second time is harmless and still reports Ok.
  EXPECT_EQ(r.close(), Status::Ok);
  File none;
  EXPECT_FALSE(none.write("x", 1).has_value());
}

TEST(File, UnreadableFileFailsToOpen) {
  // Root bypasses permission bits, so the write-only mode set below would not stop the open.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  support::TempDir dir;
  dir.write("secret", "x");
  ::chmod("secret", 0200);
  EXPECT_FALSE(File::openExisting("secret"));
}

TEST(File, InjectedFailures) {
  support::TempDir dir;
  dir.write("f", "data");

  host::test::injectFailure("fs.open");
  EXPECT_EQ(File::openReadAlways("new").status(), Status::Failed);
  EXPECT_FALSE(dir.exists("new"));  // a failed open changes nothing

  File r = File::openExisting("f");
  host::test::injectFailure("fs.read");
  char buf[8];
  EXPECT_FALSE(r.read(buf, 8).has_value());

  // The first injected fault must write nothing and the second must write only part of the eight
  // bytes. The size check at the end depends on both: any byte from the failed write would make
  // the file longer than *n.
  File w = File::openWriteAlways("out");
  host::test::injectFailure("fs.write");
  EXPECT_FALSE(w.write("12345678", 8).has_value());
  host::test::injectFailure("fs.write.short");
  auto n = w.write("12345678", 8);
  ASSERT_TRUE(n.has_value());
  EXPECT_LT(*n, 8u);
  w.close();
  EXPECT_EQ(dir.read("out").size(), *n);  // the short count is what reached the disk
}

TEST(File, ClosedOnDestructionAndMove) {
  support::TempDir dir;
  {
    File a = File::openWriteAlways("f");
    File b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(host::test::liveCount("file"), 1);
    // Assigning over b closes the file it held before, so the live count stays at 1 instead of
    // rising to 2.
    b = File::openReadAlways("g");
    EXPECT_EQ(host::test::liveCount("file"), 1);
  }
  EXPECT_EQ(host::test::liveCount("file"), 0);
}

}  // namespace
