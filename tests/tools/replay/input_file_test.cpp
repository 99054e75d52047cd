// The replay's input file and its transcript lines.
#include <gtest/gtest.h>

#include "tools/replay/input_file.hpp"
#include "tools/replay/transcript.hpp"

namespace {

using host::MessageType;

TEST(ReplayInput, KeysAndStickWordsBecomeScriptedEvents) {
  replay::InputScript s;
  std::string error;
  ASSERT_TRUE(replay::parseInput("# comment\n\n10 down X\n10 down esc\n20 up x\n30 down F\n"
                                 "40 down JOY LEFT\n50 down joy b2\n60 up JOY LEFT\n70 down JOY UP\n",
                                 s, error))
      << error;
  ASSERT_EQ(s.keys.size(), 4u);
  EXPECT_EQ(s.keys[0].timeMs, 10u);
  EXPECT_EQ(s.keys[0].vk, 'X');
  EXPECT_EQ(s.keys[1].vk, host::vk::Escape);
  EXPECT_EQ(s.keys[2].type, MessageType::KeyUp);
  EXPECT_EQ(s.keys[3].vk, 'F');
  struct Stick {
    uint32_t ms, x, y, buttons;
  };
  const Stick expected[] = {{0, 32768, 32768, 0}, {40, 0, 32768, 0}, {50, 0, 32768, 2}, {60, 32768, 32768, 2},
                            {70, 32768, 0, 2}};
  ASSERT_EQ(s.joystick.size(), std::size(expected)) << "attached from the start";
  for (size_t i = 0; i < s.joystick.size(); ++i) {
    EXPECT_TRUE(s.joystick[i].present);
    EXPECT_EQ(s.joystick[i].timeMs, expected[i].ms) << i;
    EXPECT_EQ(s.joystick[i].x, expected[i].x) << i;
    EXPECT_EQ(s.joystick[i].y, expected[i].y) << i;
    EXPECT_EQ(s.joystick[i].buttons, expected[i].buttons) << i;
  }
}

TEST(ReplayInput, BadLinesAreRefusedWithTheirNumber) {
  for (const char* text : {"10 down Q\n", "10 press X\n", "x down X\n", "10 down\n", "10 down X Z\n",
                           "10 down JOY\n", "10 down JOY B0\n", "10 down JOY SIDEWAYS\n", "20 down X\n10 up X\n"}) {
    replay::InputScript s;
    std::string error;
    EXPECT_FALSE(replay::parseInput(text, s, error)) << text;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << text;
  }
}

TEST(ReplayTranscript, LinesAreJsonWithEscapedUtf8Text) {
  EXPECT_EQ(replay::boxLine("警告 \"a\\b\"\n", ""), "{\"box\":\"警告 \\\"a\\\\b\\\"\\u000a\",\"caption\":\"\"}");
  replay::GameState s;
  s.scene = 1;
  s.kills = 12;
  s.fov = 0.725f;
  s.caption = 46;
  s.fighters[0] = {1, 2, 3, 40, 0.5f, -1.25f, 0.1f, 13};
  const std::string line = replay::stateLine(17, "tick", 5, s);
  const std::string start =
      "{\"ms\":17,\"kind\":\"tick\",\"scene\":1,\"tick\":5,\"mode\":0,\"room\":0,\"event\":0,\"kills\":12,"
      "\"fov\":0.725,\"caption\":46,\"fighters\":[{\"active\":1,\"state\":2,\"motion\":3,\"t\":0.5,\"hp\":40,"
      "\"x\":-1.25,\"y\":0.1,\"z\":13},";
  EXPECT_EQ(line.substr(0, start.size()), start);
  // Appended to a buffer, the same line follows what the buffer held.
  std::string buffer = "x";
  replay::appendStateLine(buffer, 17, "tick", 5, s);
  EXPECT_EQ(buffer, "x" + line);
  EXPECT_EQ(replay::soundLine(40, 2, "PlayMusic", 5),
            "{\"ms\":40,\"kind\":\"sound\",\"tick\":2,\"call\":\"PlayMusic\",\"number\":5}");
}

}  // namespace
