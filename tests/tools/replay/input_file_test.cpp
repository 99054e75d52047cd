// The replay's input file and its transcript lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "tools/replay/input_file.hpp"
#include "tools/replay/transcript.hpp"

namespace {

using host::MessageType;

// Blank lines and lines starting with # give no event, and names match in either case: "esc", "x"
// and "joy b2" are accepted beside "X" and "JOY LEFT". Two lines may share a time, as the two at
// 10 ms do. Key words go to s.keys and JOY words to s.joystick, each in file order.
TEST(ReplayInput, KeysAndStickWordsBecomeScriptedEvents) {
  replay::InputScript s;
  std::string error;
  ASSERT_TRUE(replay::parseInput("# comment\n\n10 down X\n10 down esc\n20 up x\n30 down F\n"
                                 "40 down JOY LEFT\n50 down joy b2\n60 up JOY LEFT\n70 down JOY UP\n",
                                 s, error))
      << error;
  // An ASSERT, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(s.keys.size(), 4u);
  EXPECT_EQ(s.keys[0].timeMs, 10u);
  EXPECT_EQ(s.keys[0].vk, 'X');
  EXPECT_EQ(s.keys[1].vk, host::vk::Escape);
  EXPECT_EQ(s.keys[2].type, MessageType::KeyUp);
  EXPECT_EQ(s.keys[3].vk, 'F');
  struct Stick {
    uint32_t ms, x, y, buttons;
  };
  // Each sample holds the whole stick, not just the change. The first is the centred stick at 0
  // ms, which no line asks for. LEFT takes x from 32768 to 0 and its release brings x back, while
  // button 2 (value 2) stays held through the samples at 60 and 70 ms.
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

// The cases are an unknown key, an unknown action, a time that is no number, a missing key, a word
// too many, JOY without a control, button 0, an unknown direction and a time earlier than the line
// before.
TEST(ReplayInput, BadLinesAreRefusedWithTheirNumber) {
  for (const char* text : {"10 down Q\n", "10 press X\n", "x down X\n", "10 down\n", "10 down X Z\n",
                           "10 down JOY\n", "10 down JOY B0\n", "10 down JOY SIDEWAYS\n", "20 down X\n10 up X\n"}) {
    // Fresh for each text, so a message left by one case cannot satisfy the check of the next.
    replay::InputScript s;
    std::string error;
    EXPECT_FALSE(replay::parseInput(text, s, error)) << text;
    // rfind with position 0 tests only for the prefix; the number after it is not compared.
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
  // The initialiser follows the struct's field order, where hp (40) comes before t (0.5); the line
  // prints t first.
  s.fighters[0] = {1, 2, 3, 40, 0.5f, -1.25f, 0.1f, 13};
  const std::string line = replay::stateLine(17, "tick", 5, s);
  const std::string start =
      "{\"ms\":17,\"kind\":\"tick\",\"scene\":1,\"tick\":5,\"mode\":0,\"room\":0,\"event\":0,\"kills\":12,"
      "\"fov\":0.725,\"caption\":46,\"fighters\":[{\"active\":1,\"state\":2,\"motion\":3,\"t\":0.5,\"hp\":40,"
      "\"x\":-1.25,\"y\":0.1,\"z\":13},";
  EXPECT_EQ(line.substr(0, start.size()), start);
  // Appended to a buffer, the same line follows what the buffer held.
  std::string buffer = "x";
  replay::StateLineWriter().append(buffer, 17, "tick", 5, s);
  EXPECT_EQ(buffer, "x" + line);
  EXPECT_EQ(replay::soundLine(40, 2, "PlayMusic", 5),
            "{\"ms\":40,\"kind\":\"sound\",\"tick\":2,\"call\":\"PlayMusic\",\"number\":5}");
}

// One writer's lines in a row: each is the whole text of its own state and tick, whichever
// field changed since the line before (a zero's sign too) and whichever came back.
TEST(ReplayTranscript, LinesInARowShowTheirOwnState) {
  const std::string idle = "{\"active\":0,\"state\":0,\"motion\":0,\"t\":0,\"hp\":0,\"x\":0,\"y\":0,\"z\":0}";
  const std::string zeros = "\"mode\":0,\"room\":0,\"event\":0,\"kills\":0,";
  // Each change edits the state left by the steps before it, so the order of the table matters:
  // the hp of 7 set at 5 ms still shows at 6 ms and is gone at 7 ms.
  struct Step {
    uint32_t ms;
    const char* kind;
    int64_t tick;
    void (*change)(replay::GameState&);
    std::string want;
  };
  // The step at 4 ms sets y to -0.0f, which compares equal to 0.0f. A writer that used == to
  // decide whether a field's text can be reused would print 0 there instead of -0.
  const Step steps[] = {
      {1, "tick", 1, [](replay::GameState&) {},
       "{\"ms\":1,\"kind\":\"tick\",\"scene\":0,\"tick\":1," + zeros + "\"fov\":0,\"caption\":0,\"fighters\":[" +
           idle + "," + idle + "," + idle + "," + idle + "]}"},
      {2, "call", 1, [](replay::GameState&) {},
       "{\"ms\":2,\"kind\":\"call\",\"scene\":0,\"tick\":1," + zeros + "\"fov\":0,\"caption\":0,\"fighters\":[" +
           idle + "," + idle + "," + idle + "," + idle + "]}"},
      {3, "call", 2, [](replay::GameState&) {},
       "{\"ms\":3,\"kind\":\"call\",\"scene\":0,\"tick\":2," + zeros + "\"fov\":0,\"caption\":0,\"fighters\":[" +
           idle + "," + idle + "," + idle + "," + idle + "]}"},
      {4, "tick", 2, [](replay::GameState& s) { s.fighters[1].y = -0.0f; },
       "{\"ms\":4,\"kind\":\"tick\",\"scene\":0,\"tick\":2," + zeros + "\"fov\":0,\"caption\":0,\"fighters\":[" +
           idle + ",{\"active\":0,\"state\":0,\"motion\":0,\"t\":0,\"hp\":0,\"x\":0,\"y\":-0,\"z\":0}," + idle + "," +
           idle + "]}"},
      {5, "tick", 2, [](replay::GameState& s) { s.fighters[1].y = 0.0f, s.fighters[3].hp = 7; },
       "{\"ms\":5,\"kind\":\"tick\",\"scene\":0,\"tick\":2," + zeros + "\"fov\":0,\"caption\":0,\"fighters\":[" +
           idle + "," + idle + "," + idle + ",{\"active\":0,\"state\":0,\"motion\":0,\"t\":0,\"hp\":7,\"x\":0,\"y\":0,\"z\":0}]}"},
      {6, "call", 2, [](replay::GameState& s) { s.scene = 1, s.fov = 0.8f; },
       "{\"ms\":6,\"kind\":\"call\",\"scene\":1,\"tick\":2," + zeros + "\"fov\":0.8,\"caption\":0,\"fighters\":[" +
           idle + "," + idle + "," + idle + ",{\"active\":0,\"state\":0,\"motion\":0,\"t\":0,\"hp\":7,\"x\":0,\"y\":0,\"z\":0}]}"},
      {7, "tick", 3, [](replay::GameState& s) { s.fighters[3].hp = 0, s.fighters[0].t = 0.5f, s.caption = 46; },
       "{\"ms\":7,\"kind\":\"tick\",\"scene\":1,\"tick\":3," + zeros + "\"fov\":0.8,\"caption\":46,\"fighters\":[" +
           "{\"active\":0,\"state\":0,\"motion\":0,\"t\":0.5,\"hp\":0,\"x\":0,\"y\":0,\"z\":0}," + idle + "," + idle +
           "," + idle + "]}"},
  };
  // Writer and state outlive the loop on purpose: a new writer for each step could not show text
  // carried over from an earlier line.
  replay::StateLineWriter writer;
  replay::GameState state;
  std::string out;
  for (const Step& step : steps) {
    step.change(state);
    // append adds to what the buffer holds, so without this the earlier lines would stay in front.
    out.clear();
    writer.append(out, step.ms, step.kind, step.tick, state);
    EXPECT_EQ(out, step.want) << "line at " << step.ms;
  }
}

// A float in a line: "%g" with the fewest significant digits from 6 to 9 that read back as the
// same float. The literal table first, then a sweep over the float range against that rule.
TEST(ReplayTranscript, FloatsAreTheShortestGStyleTextOfSixToNineDigitsThatReadsBack) {
  // Reaches the float formatting through a whole state line: the text between "fov": (6
  // characters) and the caption field.
  auto fovText = [](float v) {
    replay::GameState s;
    s.fov = v;
    const std::string line = replay::stateLine(0, "tick", 0, s);
    const size_t from = line.find("\"fov\":") + 6, to = line.find(",\"caption\"");
    return line.substr(from, to - from);
  };
  // 1234567 needs a seventh digit, as six give 1.23457e+06, which reads back as 1234570. 1e6 reads
  // back with six and so takes the exponent form.
  const std::pair<float, const char*> table[] = {
      {0.725f, "0.725"},          {0.1f, "0.1"},           {1e-5f, "1e-05"},
      {123456.0f, "123456"},      {1234567.0f, "1234567"}, {1e6f, "1e+06"},
      {100000.0f, "100000"},      {-1.25f, "-1.25"},       {0.0001f, "0.0001"},
      {0.00012345678f, "0.00012345678"}, {3.3333333f, "3.3333333"}, {16777216.0f, "16777216"},
      {0.0f, "0"},                {-0.0f, "-0"},           {1.0f / 3, "0.33333334"},
      {12.5f, "12.5"},            {1e38f, "1e+38"},        {-2.5e-20f, "-2.5e-20"},
      {999999.9f, "999999.9"},    {0.5f, "0.5"},           {999999.0f, "999999"},
      {-3.0f, "-3"},              {-1e6f, "-1e+06"},       {40.0f, "40"},
  };
  for (const auto& [v, want] : table) EXPECT_EQ(fovText(v), want) << want;
  // Nine significant digits are enough to restore any finite float, so the text left in buf reads
  // back even when the loop reaches its last precision.
  auto rule = [](float v) {
    char buf[40];
    for (int precision = 6; precision <= 9; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
      if (std::strtof(buf, nullptr) == v) break;
    }
    return std::string(buf);
  };
  int wrong = 0;
  // The counter has 64 bits because a 32-bit one would wrap before reaching the end. The step is
  // just under 65536, so the low mantissa bits vary too, giving about 65,500 patterns of both
  // signs. Five mismatches end the sweep, which keeps a general failure readable.
  for (uint64_t bits = 0; bits < (uint64_t{1} << 32) && wrong < 5; bits += 65521) {
    const auto b = static_cast<uint32_t>(bits);
    // The mask covers the eight exponent bits; all of them set means infinity or NaN, whatever the
    // sign.
    if ((b & 0x7F800000u) == 0x7F800000u) continue;  // no infinities or NaNs in a game state
    float v = 0;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&v, &b, sizeof v);
    const std::string got = fovText(v), want = rule(v);
    if (got != want) ++wrong;
    EXPECT_EQ(got, want) << std::hex << b;
  }
}

}  // namespace
