// RIFF reading: forms and chunks are found in order, inside their parents, and reads never go
// past a chunk or the file.
#include <gtest/gtest.h>

#include "host/system/riff.hpp"
#include "host/system/testing.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using host::Riff;
using host::RiffChunk;
using host::Status;
using support::chunk;

TEST(Riff, FindsTheFormThenChunksInOrderWithPadBytes) {
  support::TempDir dir;
  // Another form first; an odd-sized chunk (padded) before "fmt ", then "data".
  dir.write("a.wav", chunk("RIFF", "AVI " + chunk("junk", "xx")) +
                         chunk("RIFF", "WAVE" + chunk("odd ", "abc") + chunk("fmt ", "0123456789abcdef") +
                                           chunk("data", "DATA")));
  Riff r = Riff::open("a.wav");
  ASSERT_TRUE(r);
  RiffChunk form, fmt, data;
  // The search passes over the whole "AVI " form, its inner chunk included, and stops at the form
  // whose type is "WAVE".
  ASSERT_EQ(r.findRiff("WAVE", form), Status::Ok);
  ASSERT_EQ(r.findChunk("fmt ", form, fmt), Status::Ok);
  // The size counts the chunk's data alone, without its 8-byte header; after "odd " with 3 bytes,
  // a reader that forgot the pad byte would miss this header by one.
  EXPECT_EQ(fmt.size, 16u);
  char buf[32] = {};
  EXPECT_EQ(r.read(buf, sizeof buf), 16u);  // never past the chunk
  EXPECT_EQ(std::string(buf, 16), "0123456789abcdef");
  // Ascending leaves the chunk, so the next search starts at the header that follows it.
  EXPECT_EQ(r.ascend(fmt), Status::Ok);
  ASSERT_EQ(r.findChunk("data", form, data), Status::Ok);
  EXPECT_EQ(r.read(buf, 4), 4u);
  EXPECT_EQ(std::string(buf, 4), "DATA");
  r.close();
  EXPECT_FALSE(r);
}

TEST(Riff, SearchesOnlyForwardAndInsideTheParent) {
  support::TempDir dir;
  struct Case {
    const char* name;
    std::string file;
    bool dataFound;
  } cases[] = {
      {"data before fmt", chunk("RIFF", "WAVE" + chunk("data", "DATA") + chunk("fmt ", "0123")), false},
      // A "data" chunk after the form's declared end belongs to no form.
      {"data after the form", chunk("RIFF", "WAVE" + chunk("fmt ", "0123")) + chunk("data", "DATA"), false},
      {"form declares more than the file", chunk("RIFF", "WAVE" + chunk("fmt ", "0123") + chunk("data", "DA"), 4000),
       true},
  };
  // In the first case the search for "fmt " has already gone past "data", and nothing follows "fmt
  // " in the form. In the last, the form claims 4000 bytes, but the file's real end does not stop
  // "data" from being found.
  for (const Case& c : cases) {
    dir.write("c.wav", c.file);
    Riff r = Riff::open("c.wav");
    RiffChunk form, fmt, data;
    ASSERT_EQ(r.findRiff("WAVE", form), Status::Ok) << c.name;
    ASSERT_EQ(r.findChunk("fmt ", form, fmt), Status::Ok) << c.name;
    // None of the chunk's 4 bytes has been read here, so ascending must skip them itself.
    r.ascend(fmt);
    EXPECT_EQ(r.findChunk("data", form, data) == Status::Ok, c.dataFound) << c.name;
  }
}

TEST(Riff, AChunkLongerThanTheFileGivesAShortRead) {
  support::TempDir dir;
  // "data" says 1000 bytes; the file holds 6 of them.
  dir.write("short.wav", chunk("RIFF", "WAVE" + chunk("fmt ", "0123") + "data" + support::le32(1000) + "sixsix"));
  Riff r = Riff::open("short.wav");
  RiffChunk form, fmt, data;
  ASSERT_EQ(r.findRiff("WAVE", form), Status::Ok);
  ASSERT_EQ(r.findChunk("fmt ", form, fmt), Status::Ok);
  r.ascend(fmt);
  ASSERT_EQ(r.findChunk("data", form, data), Status::Ok);
  // The size stays as the header declares it, while readable() counts what the file really holds;
  // a buffer sized from the header is filled only up to 6 bytes.
  EXPECT_EQ(data.size, 1000u);
  EXPECT_EQ(r.readable(), 6u);
  std::vector<char> buf(1000);
  EXPECT_EQ(r.read(buf.data(), buf.size()), 6u);
  // At the end of the data a further read gives 0.
  EXPECT_EQ(r.read(buf.data(), buf.size()), 0u);
}

TEST(Riff, OpenFailures) {
  support::TempDir dir;
  EXPECT_FALSE(Riff::open("missing.wav"));
  dir.write("a.wav", chunk("RIFF", "WAVE"));
  // The injected failure is used up by one open: the next fails although the file exists, and the
  // one after succeeds.
  host::test::injectFailure("fs.riff.open");
  EXPECT_FALSE(Riff::open("a.wav"));
  Riff r = Riff::open("a.wav");
  ASSERT_TRUE(r);
  RiffChunk form;
  EXPECT_EQ(r.findRiff("AVI ", form), Status::NotFound);
}

}  // namespace
