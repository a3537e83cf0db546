// Save files and the message log, driven by scripts.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/launcher/script_fixture.h"

namespace launcher {
namespace {

using ::testing::ElementsAre;
using testing::ScriptTest;

// Save files are built directly: a zeroed 4096-byte block starting with the script name. Up to 128
// bytes are copied, so a 128-byte name has no terminator. `edit` runs before the block is written
// under SaveFileName(number).
class SaveAndLogTest : public ScriptTest {
 protected:
  // A save file: a zeroed block with a script name, edited by `edit`.
  void PutSave(uint32_t number, std::string_view name, const std::function<void(std::array<uint8_t, 4096>&)>& edit = {}) {
    std::array<uint8_t, 4096> block{};
    std::memcpy(block.data(), name.data(), std::min<size_t>(name.size(), 128));
    if (edit) edit(block);
    Put(SaveFileName(number), std::string(block.begin(), block.end()));
  }
  // Stores a 16-bit value, low byte first, at a byte offset in the block.
  static void SetWord(std::array<uint8_t, 4096>& b, uint32_t offset, uint16_t v) { StoreLe(b.data() + offset, 2, v); }
};

TEST_F(SaveAndLogTest, SaveWritesTheBlockAndLoadKeepsTheScriptName) {
  PutSave(7, "OTHER.MES", [](auto& b) {
    SetWord(b, block::kReg16 + 2, 5);                    // B
    StoreLe(b.data() + block::kSys32, 4, 0xDEADBEEF);    // an address from another run
  });
  // save(1,3) writes A=11 and flag 100 to FLAG0003. save(2,3) brings those values back (the probes
  // show 11 and 1) while the script goes on. save(2,7) loads B=5 from a file naming OTHER.MES, but
  // the script name and the block's own address stay as they were.
  ASSERT_EQ(Run("A = 11\n"
                "flag[100] = 1\n"
                "save(1, 3)\n"
                "A = 22\n"
                "flag[100] = 0\n"
                "save(2, 3)\n"
                "number(A)\n"
                "number(flag[100])\n"
                "save(2, 7)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(11, 1));
  const std::string saved = Get("FLAG0003");
  ASSERT_EQ(saved.size(), 4096u);
  EXPECT_EQ(std::string(saved.c_str()), "MAIN.MES");
  EXPECT_EQ(static_cast<uint8_t>(saved[block::kReg16]), 11);
  EXPECT_EQ(static_cast<uint8_t>(saved[block::kFlags + 100]), 1);
  EXPECT_EQ(Reg('B'), 5);
  EXPECT_EQ(vars().ScriptName(), "MAIN.MES");
  EXPECT_EQ(vars().Sys32(kSysBlockAddress), kVariableBlockAddress);
}

// save(3,4) adds the block's flag 21 to FLAG0004 next to the file's flag 20. The file's register
// 77 is untouched, and the block's flag 20 stays 0.
TEST_F(SaveAndLogTest, MergingFlagsNeverClearsOneSetInTheFile) {
  PutSave(4, "MAIN.MES", [](auto& b) {
    b[block::kFlags + 20] = 1;
    SetWord(b, block::kReg16, 77);
  });
  ASSERT_EQ(Run("flag[21] = 1\nsave(3, 4)\nend\n"), 0);
  const std::string file = Get("FLAG0004");
  EXPECT_EQ(file[block::kFlags + 20], 1);
  EXPECT_EQ(file[block::kFlags + 21], 1);
  EXPECT_EQ(static_cast<uint8_t>(file[block::kReg16]), 77);  // the rest of the file stays
  EXPECT_EQ(Flag(20), 0);                                     // and the block is not touched
}

TEST_F(SaveAndLogTest, TheSharedAreaTravelsBetweenSaveFiles) {
  PutSave(5, "MAIN.MES", [](auto& b) {
    StoreLe(b.data() + block::kShared, 4, 1234);
    SetWord(b, block::kReg16, 3);
  });
  PutSave(6, "MAIN.MES", [](auto& b) { SetWord(b, block::kReg16, 1); });
  // save(4,5) brings only the shared area from FLAG0005: dword[0][11] becomes 1234 while A stays 0
  // instead of the file's 3. save(5,6) writes both shared words into FLAG0006 and leaves that
  // file's A at 1.
  ASSERT_EQ(Run("save(4, 5)\n"
                "number(dword[0][11])\n"
                "number(A)\n"                 // only the shared area came over
                "dword[0][12] = 99\n"
                "save(5, 6)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(1234, 0));
  const std::string file = Get("FLAG0006");
  EXPECT_EQ(LoadLe(reinterpret_cast<const uint8_t*>(file.data()) + block::kShared, 4), 1234u);
  EXPECT_EQ(LoadLe(reinterpret_cast<const uint8_t*>(file.data()) + block::kShared + 4, 4), 99u);
  EXPECT_EQ(file[block::kReg16], 1);
}

// save(0,8) restarts with NEXT.MES, so number(1) in MAIN.MES never runs. The probe 9 is register
// C, set at offset 4 of the file, and the restart flag is clear afterwards.
TEST_F(SaveAndLogTest, LoadingASaveRestartsWithItsScript) {
  PutSave(8, "NEXT.MES", [](auto& b) { SetWord(b, block::kReg16 + 4, 9); });
  Script("NEXT.MES", "number(C)\nend\n");
  ASSERT_EQ(Run("save(0, 8)\nnumber(1)\nend\n"), 0);
  EXPECT_THAT(Probes(), ElementsAre(9));
  EXPECT_EQ(vars().ScriptName(), "NEXT.MES");
  EXPECT_EQ(vars().ControlFlags() & kControlRestart, 0);
}

TEST_F(SaveAndLogTest, LoadingRefusesAScriptNameThatIsNotAShortFileName) {
  const std::string unterminated(128, 'A');
  for (const std::string& name : {std::string("..\\EVIL.MES"), unterminated, std::string()}) {
    // Each name gets a fresh platform, so the box log starts empty. Each one ends the run with
    // exit code 1 before any probe.
    probes_.clear();
    platform_.reset();
    PutSave(8, name);
    EXPECT_EQ(Run("save(0, 8)\nnumber(1)\nend\n"), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find("FLAG0008 のスクリプト名"), std::string::npos) << boxes()[0].text;
    EXPECT_TRUE(probes_.empty());
    // The terminator is forced: the name in the block is never longer than 127 bytes.
    EXPECT_LE(vars().ScriptName().size(), 127u);
  }
  platform_.reset();
  // A 100-byte file is not a whole block, so it is refused with a size error.
  Put("FLAG0009", std::string(100, 'x'));
  EXPECT_EQ(Run("save(0, 9)\nend\n"), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "ファイルサイズエラー");
}

TEST_F(SaveAndLogTest, LogEntriesRecordTheirBytesAndReplay) {
  // The entry starts after "CONTROL = CONTROL | 0x20" (8 bytes) and "log(1)"
  // (7 bytes), and takes in every byte fetched up to the end of "log(2)".
  const uint32_t entryStart = 0x0F;
  // The check runs at the first probe of 1, when exactly two entries exist. The first entry covers
  // the text and its log(2); the second covers call(5) and log(2).
  onProbe_ = [&](Interpreter& i, uint32_t v) {
    if (v != 1) return;
    EXPECT_EQ(i.logCount(), 2);
    const LogEntry& e = i.logEntry(0);
    EXPECT_EQ(e.name.view(), "MAIN.MES");
    EXPECT_EQ(e.base, kScriptMemoryAddress);
    EXPECT_EQ(e.offset, entryStart);
    EXPECT_EQ(e.length, 5u + 7);                 // 82 A0 82 A2 00, then log(2)
    EXPECT_EQ(i.logEntry(1).length, 5u + 7);     // call(5), not the procedure's bytes, then log(2)
  };
  // Setting dwR to 0 and running log(4) replays entry 0, so drawn_ holds the text twice: once from
  // the script and once from the replay.
  ASSERT_EQ(Run("CONTROL = CONTROL | 0x20\n"
                "log(1)\n"
                "\"あい\"\n"
                "log(2)\n"
                "goto start\n"
                "proc 5 {\n  A = A + 1\n  end\n}\n"
                "start:\n"
                "log(1)\n"
                "call(5)\n"
                "log(2)\n"
                "log(3)\n"
                "number(S)\n"
                "number(1)\n"
                "dwR = 0\n"
                "log(4)\n"
                "number(2)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(1, 1, 2));
  EXPECT_THAT(drawn_, ElementsAre("\x82\xA0\x82\xA2", "\x82\xA0\x82\xA2"));
}

TEST_F(SaveAndLogTest, NothingIsRecordedWhileLoggingIsOff) {
  // Without the 0x20 bit set first, log(1)/log(2) record nothing and bit 0x40 of CONTROL stays
  // clear.
  onProbe_ = [](Interpreter& i, uint32_t) { EXPECT_EQ(i.logCount(), 0); };
  ASSERT_EQ(Run("log(1)\n\"あ\"\nnumber(CONTROL & 0x40)\nlog(2)\nnumber(0)\nend\n"), 0);
  EXPECT_THAT(Probes(), ElementsAre(0, 0));
}

TEST_F(SaveAndLogTest, AFullLogSaysSoOnceAndRecordsNothing) {
  // 4096 rounds of log(1)/log(2) fill the log. The extra log(1) after that brings one Info box and
  // still leaves bit 0x40 clear, and number(S) gives 4095.
  ASSERT_EQ(Run("CONTROL = CONTROL | 0x20\n"
                "dwA = 0\n"
                "loop:\n"
                "log(1)\n"
                "log(2)\n"
                "dwA = dwA + 1\n"
                "if dwA >= 4096 else goto loop\n"
                "log(1)\n"
                "number(CONTROL & 0x40)\n"
                "log(3)\n"
                "number(S)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(0, 4095));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "Info");
  EXPECT_EQ(boxes()[0].text, "メッセージを保存できません");
}

TEST_F(SaveAndLogTest, JumpingToAnEntryCallsItsFilesAgainAndComesBackTheRecordedWay) {
  Script("SUB.MES", "number(10)\nlog(1)\n\"あ\"\nlog(2)\nnumber(11)\nend\n");
  // flag 2 lets the jump through log(6) happen only once. number(99) never runs, because the jump
  // leaves that branch.
  ASSERT_EQ(Run("CONTROL = CONTROL | 0x20\n"
                "number(1)\n"
                "callfile(\"SUB.MES\")\n"
                "number(2)\n"
                "if flag[2] == 0 {\n"
                "  flag[2] = 1\n"
                "  dwR = 0\n"
                "  log(6)\n"
                "  number(99)\n"
                "}\n"
                "number(3)\n"
                "end\n"),
            0);
  // After the jump the main file starts again, calls SUB.MES with code of
  // the engine's own, goes on right after the recorded log(1) and returns
  // to the place after the original call.
  EXPECT_THAT(Probes(), ElementsAre(1, 10, 11, 2, 11, 2, 3));
  EXPECT_THAT(drawn_, ElementsAre("\x82\xA0", "\x82\xA0"));
  EXPECT_EQ(vars().ScriptName(), "MAIN.MES");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(SaveAndLogTest, RestoringAnEntryLoadsItsFileAndSaveButKeepsTheLogState) {
  // SUB.MES ends in zeros, so that the main file's next offset is an end.
  std::string sub = "log(1)\n\"あ\"\nlog(2)\nend\n";
  for (int i = 0; i < 8; ++i) sub += "db 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n";
  Script("SUB.MES", sub);
  PutSave(0, "SUB.MES", [](auto& b) {
    SetWord(b, block::kReg16 + 2, 42);  // B
    b[block::kFlags + 2011] = 0;
    b[block::kFlags + 2012] = 5;
  });
  // log(5) with dwR at 0 restores entry 0. It loads SUB.MES and FLAG0000, so B is 42, while flag
  // 2011, set after callfile, survives. Logging stays on and dwR stays 0.
  ASSERT_EQ(Run("CONTROL = CONTROL | 0x20\n"
                "callfile(\"SUB.MES\")\n"
                "flag[2011] = 1\n"
                "dwR = 0\n"
                "log(5)\n"
                "number(1)\n"
                "end\n"),
            0);
  EXPECT_EQ(Reg('B'), 42);         // from the save file
  EXPECT_EQ(Flag(2012), 5);        // 2012 and 2016 come from the file
  EXPECT_EQ(Flag(2011), 1);        // the other flags from 2010 on are kept
  EXPECT_EQ(vars().Reg32(kRegR), 0u);
  EXPECT_NE(vars().ControlFlags() & kControlLogging, 0);
  EXPECT_EQ(vars().ScriptName(), "SUB.MES");
}

TEST_F(SaveAndLogTest, AReplayLongerThanTheScratchAreaIsRefused) {
  // Each "newline" records 2 bytes, so 2100 of them plus log(2)'s 7 bytes make the 4207 bytes in
  // the message. That is larger than the 4095-byte replay area, so the run ends with exit code 1
  // before any probe.
  std::string source = "CONTROL = CONTROL | 0x20\nlog(1)\n";
  for (int i = 0; i < 2100; ++i) source += "newline\n";
  source += "log(2)\ndwR = 0\nlog(4)\nnumber(1)\nend\n";
  EXPECT_EQ(Run(source), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "メッセージログの記録 (4207 バイト) が再生領域の 4095 バイトに収まりません。");
  EXPECT_TRUE(probes_.empty());
}

}  // namespace
}  // namespace launcher
