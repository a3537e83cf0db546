// Scripts written as data, emitted for the actor engines.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/scriptkit/script_builder.h"

namespace scriptkit {
namespace {

using saverhost::Engine;
using Bytes = std::vector<uint8_t>;

// Default scene settings except for the 16-bit item switch, which the tests turn on only where an
// item's operands need words.
saverhost::SceneConfig Config(bool words = false) {
  saverhost::SceneConfig c;
  c.wordItems = words;
  return c;
}

TEST(Emit, WritesTheEngineBytes) {
  // Repeat(2, ...) yields its items twice in a row, and operator+ appends the remaining Items, so
  // the script is two keyed draws with waits, then a move, a copy, a composed draw and the end.
  Script s{"walk", Repeat(2, {DrawKeyed(103, -8, 0), Wait(3)}) + Items{Move(2, -1), DrawCopy(5), DrawComposed(6, 1, 2), End()}};
  Bytes out;
  std::string error;
  ASSERT_TRUE(Emit(s, Config(), Engine::B, &out, &error)) << error;
  // Byte by byte: keyed draw 0x20, then pattern 103, x of -8 as 0xF8 and y 0; wait 0x80, 3; move
  // 0x01, 2, and -1 as 0xFF; copy 0x10, 5 and two zero bytes; composed 0x40, 6, 1, 2; end 0xFF.
  EXPECT_EQ(out, (Bytes{0x20, 103, 0xF8, 0, 0x80, 3, 0x20, 103, 0xF8, 0, 0x80, 3, 0x01, 2, 0xFF, 0x10, 5, 0, 0, 0x40, 6, 1, 2, 0xFF}));
  // Engine A reads a move-only item as four bytes.
  ASSERT_TRUE(Emit({"move", {Move(2, -1), End()}}, Config(), Engine::A, &out, &error)) << error;
  // The same out vector is passed again and holds only the new bytes, so Emit replaces its
  // contents rather than appending to them.
  EXPECT_EQ(out, (Bytes{0x01, 0, 2, 0xFF, 0xFF}));
  // Word items: every item little-endian 16 bits.
  ASSERT_TRUE(Emit({"words", {DrawKeyed(300, -2, 0), Restart()}}, Config(true), Engine::B, &out, &error)) << error;
  // Each value takes two bytes, low byte first: 300 is 0x012C, -2 is 0xFFFE, and the restart
  // opcode 0x83 becomes 0x83, 0.
  EXPECT_EQ(out, (Bytes{0x20, 0, 0x2C, 1, 0xFE, 0xFF, 0, 0, 0x83, 0}));
  // Three layers: drawing onto the middle layer.
  saverhost::SceneConfig layered = Config();
  layered.threeLayers = true;
  ASSERT_TRUE(Emit({"middle", {DrawMiddle(35, -8, 0), End()}}, layered, Engine::A, &out, &error)) << error;
  EXPECT_EQ(out, (Bytes{0x50, 35, 0xF8, 0, 0xFF}));
}

TEST(Emit, RefusesWhatTheEngineCannotRun) {
  const struct {
    Script script;
    const char* why;
  } cases[] = {
      {{"pattern", {DrawKeyed(256), End()}}, "pattern 256 out of range"},
      {{"move", {DrawKeyed(1, 128, 0), End()}}, "move 128 out of range"},
      {{"word move", {DrawKeyed(1, 0, -129), End()}}, "move -129 out of range"},
      {{"wait", {Wait(-1), End()}}, "wait -1"},
      {{"no end", {DrawKeyed(1)}}, "no end or restart"},
      {{"restart only", {Move(1, 0), Restart()}}, "restart before any draw"},
      {{"after end", {End(), Wait(1), End()}}, "never reached"},
  };
  for (const auto& c : cases) {
    // Output starts as {9} so the last check can see that a refused script leaves it untouched.
    Bytes out = {9};
    std::string error;
    // Only the word move case runs with word items, so a move of -129 is refused even when items
    // are 16 bits wide.
    EXPECT_FALSE(Emit(c.script, Config(c.script.name == std::string("word move")), Engine::B, &out, &error)) << c.script.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // Every message names the script as well as the reason.
    EXPECT_NE(error.find(c.script.name), std::string::npos) << error;
    EXPECT_EQ(out, Bytes{9});
  }
}

TEST(Emit, ExtraOperationsTakeTheirOperands) {
  saverhost::SceneConfig c;
  // Opcode 0x50 takes three bytes in all: itself and its two operands, so -1 is written as 0xFF
  // and the end follows.
  c.extraOps = {{0x50, 3}};
  Bytes out;
  std::string error;
  ASSERT_TRUE(Emit({"extra", {Extra(0x50, {7, -1}), End()}}, c, Engine::B, &out, &error)) << error;
  EXPECT_EQ(out, (Bytes{0x50, 7, 0xFF, 0xFF}));
}

TEST(ScriptTable, WritesOneArrayAScriptAndTheTable) {
  std::vector<Script> scripts = {{"first", {}}, {"second", {}}};
  std::ostringstream out;
  // The byte lists are passed alongside the scripts, one per script in the same order; only the
  // names are read from the scripts.
  WriteScriptTable(out, scripts, {{0x20, 1, 0, 0, 0xff}, {0x83}}, "kScripts");
  const std::string s = out.str();
  // Each array is preceded by the script's name as a comment, and its bytes are written as
  // lowercase two-digit hex, each followed by a comma.
  EXPECT_NE(s.find("// first\nconst uint8_t kScriptsBytes0[] = {\n    0x20, 0x01, 0x00, 0x00, 0xff,\n};"), std::string::npos) << s;
  EXPECT_NE(s.find("const std::span<const uint8_t> kScripts[2] = {\n    kScriptsBytes0,  // first\n    kScriptsBytes1,  // second\n};"),
            std::string::npos)
      << s;
}

// Two tables in one file name their arrays apart; a script without bytes
// is an empty span (a zero-length array would not compile).
TEST(ScriptTable, TablesShareAFileAndEmptyScriptsAreEmptySpans) {
  std::vector<Script> scripts = {{"none", {}}, {"one", {}}};
  std::ostringstream out;
  // The table name is the prefix of every array, which keeps kMainBytes0 apart from the kStills
  // arrays in the same stream.
  WriteScriptTable(out, scripts, {{0x20, 1, 0, 0, 0xff}, {}}, "kMain");
  WriteScriptTable(out, scripts, {{}, {0x20, 2, 0, 0, 0x83}}, "kStills");
  const std::string s = out.str();
  EXPECT_NE(s.find("kMainBytes0[]"), std::string::npos) << s;
  EXPECT_NE(s.find("kStillsBytes1[]"), std::string::npos) << s;
  // A script with no bytes gets no array, and its table entry is written as {}.
  EXPECT_EQ(s.find("kStillsBytes0"), std::string::npos) << s;
  EXPECT_NE(s.find("kStills[2] = {\n    {},  // none\n    kStillsBytes1,  // one\n};"), std::string::npos) << s;
}

}  // namespace
}  // namespace scriptkit
