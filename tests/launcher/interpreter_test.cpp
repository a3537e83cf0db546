// The interpreter running scripts written in the script language: values
// and control flow, procedures, files, menu items and the menu loop, waits,
// subcommands, system commands, and fatal errors that stop everything.
#include <gtest/gtest.h>

#include "tests/launcher/script_fixture.h"

namespace launcher {
namespace {

using testing::ScriptTest;
using ::testing::ElementsAre;

// InterpreterTest adds nothing of its own. Each test uses ScriptTest's Run, probes, boxes and
// scheduled input.
class InterpreterTest : public ScriptTest {};

TEST_F(InterpreterTest, ValueListsFillConsecutivePlaces) {
  // Each value after the first goes to the next place of the same kind. So "A = 1, 2, 3" fills A,
  // B and C, and "reg[3] = 7, 8, 9" starts at D. "flag[A + 19]" is flag 20 because A is 1 by then.
  ASSERT_EQ(Run("A = 1, 2, 3\n"
                "reg[3] = 7, 8, 9\n"
                "dwB = 70000, 0xFFFFFFFF\n"
                "flag[10] = 1, 0x1FF\n"
                "flag[A + 19] = 5\n"
                "reg[40] = 0x1234\n"          // 16-bit register 40 is 16-bit system variable 14
                "word[1][2] = 0xBEEF, 9\n"     // base: 16-bit register 0 (A = 1): offset 1 + 2i
                "end\n"),
            0);
  EXPECT_EQ(Reg('A'), 1);
  EXPECT_EQ(Reg('B'), 2);
  EXPECT_EQ(Reg('C'), 3);
  EXPECT_EQ(Reg('D'), 7);
  EXPECT_EQ(Reg('E'), 8);
  EXPECT_EQ(Reg('F'), 9);
  // dwB is 32-bit register 1, so its second value lands in register 2.
  EXPECT_EQ(vars().Reg32(1), 70000u);
  EXPECT_EQ(vars().Reg32(2), 0xFFFFFFFFu);
  EXPECT_EQ(Flag(10), 1);
  EXPECT_EQ(Flag(11), 0xFF);  // the low 8 bits
  EXPECT_EQ(Flag(20), 5);
  EXPECT_EQ(vars().Sys16(kSysFontWidth), 0x1234);
  // word[1][2] is at base 1 plus 2 * 2, which is byte 5 of the block. Its second value is at byte
  // 7, two bytes on.
  EXPECT_EQ(LoadLe(vars().bytes().data() + 1 + 4, 2), 0xBEEFu);
  EXPECT_EQ(LoadLe(vars().bytes().data() + 1 + 6, 2), 9u);
  // No fatal box was shown: every store stayed inside the block.
  EXPECT_TRUE(boxes().empty());
}

// "if X else goto" goes on only when X is 1. With A = 2 it jumps, so number(2) never runs. The
// loop adds 1 to B until B >= 3 and then probes 3.
TEST_F(InterpreterTest, IfGoesOnOnlyForOneAndJumpsOtherwise) {
  ASSERT_EQ(Run("A = 1\n"
                "if A else goto skip1\n"
                "number(1)\n"
                "skip1:\n"
                "A = 2\n"
                "if A else goto skip2\n"
                "number(2)\n"
                "skip2:\n"
                "if A == 2 {\n  number(3)\n} else {\n  number(4)\n}\n"
                "B = 0\n"
                "again:\n"
                "B = B + 1\n"
                "if B >= 3 else goto again\n"
                "number(B)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(1, 3, 3));
}

TEST_F(InterpreterTest, ProceduresRunNestedAndUndefinedOnesDoNothing) {
  // The probe handler checks the call depth at each marker. It is 2 inside proc 5, 3 inside proc 7
  // called from proc 5, and 1 back at the top level.
  onProbe_ = [this](Interpreter& i, uint32_t v) {
    if (v == 10) {
      EXPECT_EQ(i.depth(), 2);
    } else if (v == 11) {
      EXPECT_EQ(i.depth(), 3);
    } else if (v == 12) {
      EXPECT_EQ(i.depth(), 1);
      ASSERT_TRUE(i.procedure(5).has_value());
      EXPECT_FALSE(i.procedure(6).has_value());
    }
  };
  // Proc 6 is never defined, so call(6, 1, 2) is skipped and the second call(5) runs as normal.
  // That is why A ends at 2.
  ASSERT_EQ(Run("proc 5 {\n  number(10)\n  call(7)\n  A = A + 1\n  end\n}\n"
                "proc 7 {\n  number(11)\n  end\n}\n"
                "call(5)\n"
                "call(6, 1, 2)\n"  // never defined: nothing
                "call(5)\n"
                "number(12)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(10, 11, 10, 11, 12));
  EXPECT_EQ(Reg('A'), 2);
}

TEST_F(InterpreterTest, FileCallRunsTheCalleeAndComesBackToTheCaller) {
  // The callee shares the variable block with its caller: the B = 7 it sets is what the caller
  // probes afterwards.
  Script("SUB.MES", "number(20)\nB = 7\nend\n");
  // During the file call the depth is 1, the script name is the callee's, and fileCalls()[0] holds
  // the caller's name to return to.
  onProbe_ = [this](Interpreter& i, uint32_t v) {
    if (v == 20) {
      EXPECT_EQ(i.fileCallDepth(), 1);
      EXPECT_EQ(vars().ScriptName(), "SUB.MES");
      EXPECT_EQ(i.fileCalls()[0].name.view(), "MAIN.MES");
    }
  };
  ASSERT_EQ(Run("number(1)\ncallfile(\"SUB.MES\")\nnumber(B)\nend\n"), 0);
  EXPECT_THAT(Probes(), ElementsAre(1, 20, 7));
  EXPECT_EQ(vars().ScriptName(), "MAIN.MES");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(InterpreterTest, FileChangeInsideAProcedureInsideAFileCallStartsTheNewFileAtTheTop) {
  // chain inside proc 5 of a file called by callfile throws away the procedure, the rest of
  // SUB.MES and the pending return to MAIN.MES. So 55, 66 and 99 never appear.
  Script("SUB.MES", "proc 5 {\n  chain(\"NEXT.MES\")\n  number(55)\n  end\n}\ncall(5)\nnumber(66)\nend\n");
  const std::string next = "number(77)\nend\n";
  Script("NEXT.MES", next);
  // The new file starts at depth 1 with no file call pending.
  onProbe_ = [](Interpreter& i, uint32_t v) {
    if (v != 77) return;
    EXPECT_EQ(i.depth(), 1);
    EXPECT_EQ(i.fileCallDepth(), 0);
  };
  ASSERT_EQ(Run("callfile(\"SUB.MES\")\nnumber(99)\nend\n"), 0);
  EXPECT_THAT(Probes(), ElementsAre(77));
  EXPECT_EQ(vars().ScriptName(), "NEXT.MES");
  // The caller's file was not read back over the new one.
  const std::string memory(engine_->memory().bytes().begin(), engine_->memory().bytes().begin() + 16);
  EXPECT_EQ(memory.substr(0, 4), Get("NEXT.MES").substr(0, 4));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(InterpreterTest, MenuItemsGetSlotsAndTheirBodiesRunAsTheirOwnCodeBase) {
  // Items take slots in the order they are defined: item 5 is slot 0 and item 7 is slot 1. A
  // number with no item maps to 0xFF.
  onProbe_ = [](Interpreter& i, uint32_t v) {
    if (v != 1000) return;
    EXPECT_EQ(i.menuItemCount(), 2u);
    EXPECT_EQ(i.menuMap(5), 0);
    EXPECT_EQ(i.menuMap(7), 1);
    EXPECT_EQ(i.menuMap(6), 0xFF);
    EXPECT_TRUE(i.menuDefining());
  };
  // runat runs slot 0's body, whose label loop raises K to 3, then slot 1's body, which probes
  // 700. finditem(1) gives the item in slot 1, which is 7, while finditem(9) gives 50.
  // MENUITEMLIST holds 5 and 7, and MENUITEMS is 2.
  ASSERT_EQ(Run("item(5) {\n"
                "top:\n"                           // a label of the body: offset 0 from the body
                "  K = K + 1\n"
                "  if K >= 3 else goto top\n"
                "  number(K)\n"
                "  end\n"
                "}\n"
                "item(7) {\n  number(700)\n  end\n}\n"
                "number(1000)\n"
                "dwA = MENUSLOTS\n"
                "runat(dword[1][0])\n"
                "runat(dword[1][1])\n"
                "finditem(1)\n"
                "number(FOUNDITEM)\n"
                "finditem(9)\n"
                "number(FOUNDITEM)\n"
                "dwB = MENUITEMLIST\n"
                "number(dword[2][0])\n"
                "number(dword[2][1])\n"
                "menu\n"                           // flag 0x08 is still set from the start: ends at once
                "number(MENUITEMS)\n"
                "item(9) {\n  end\n}\n"            // the first item after a menu starts a new table
                "finditem(0)\n"
                "number(FOUNDITEM)\n"
                "end\n"),
            0);
  // The final 9 shows that item(9) after the menu started a fresh table: finditem(0) finds it in
  // slot 0.
  EXPECT_THAT(Probes(), ElementsAre(1000, 3, 700, 7, 50, 5, 7, 2, 9));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(InterpreterTest, RunAtAddressRunsCodeAnywhereAndComesBack) {
  // runat(SCRIPTADDRESS + label) runs code elsewhere in the same script and returns to the next
  // instruction. It works the same on bytes stored into the variable block, so the probes come out
  // as 1, 2 and then 5.
  ASSERT_EQ(Run("runat(SCRIPTADDRESS + elsewhere)\n"
                "number(2)\n"
                // Code written into the free area of the variable block:
                // 0B 01 FF 02 05 FF 00 00 is number(5), then end.
                "dwC = BLOCKADDRESS + 3232\n"
                "dword[3][0] = 0x02FF010B, 0xFF05\n"
                "runat(dwC)\n"
                "end\n"
                "elsewhere:\n"
                "number(1)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(1, 2, 5));
}

TEST_F(InterpreterTest, MenuLoopCallsItsHandlersForTheKeys) {
  // Handlers: 38 at the start, 39 on every pass, 32 confirm, 33 cancel,
  // 34-37 up, down, left, right. Confirm sets flag 0x08 and ends the menu.
  const std::string handlers =
      "proc 38 {\n  number(38)\n  end\n}\n"
      "proc 39 {\n  I = I + 1\n  end\n}\n"
      "proc 32 {\n  number(32)\n  CONTROL = CONTROL | 8\n  end\n}\n"
      "proc 33 {\n  number(33)\n  end\n}\n"
      "proc 34 {\n  number(34)\n  end\n}\n"
      "proc 35 {\n  number(35)\n  end\n}\n"
      "proc 36 {\n  number(36)\n  end\n}\n"
      "proc 37 {\n  number(37)\n  end\n}\n";
  // One press every 50 ms: up, down, left and right, then Escape, then Return. Return's handler 32
  // sets flag 0x08, which ends the menu.
  Press(50, platform::vk::kUp);
  Press(100, platform::vk::kDown);
  Press(150, platform::vk::kLeft);
  Press(200, platform::vk::kRight);
  Press(250, platform::vk::kEscape);
  Press(300, platform::vk::kReturn);
  // Clearing bit 0x08 of CONTROL first lets the first menu run until a handler sets it again.
  ASSERT_EQ(Run(handlers +
                "CONTROL = CONTROL & 0xFFF7\n"
                "menu\n"
                "number(1)\n"
                "P = I\n"
                "menu\n"                  // flag 0x08 was not cleared: 38 runs, the menu ends at once
                "number(2)\n"
                "end\n"),
            0);
  // The start handler 38 comes first, then 34 to 37 in the order of the presses, then cancel 33
  // and confirm 32. The second menu runs only 38.
  EXPECT_THAT(Probes(), ElementsAre(38, 34, 35, 36, 37, 33, 32, 1, 38, 2));
  EXPECT_GT(Reg('I'), 0);
  EXPECT_EQ(Reg('I'), Reg('P'));  // no idle pass in the second menu
}

TEST_F(InterpreterTest, MenuLoopRepeatsAHeldDirectionAfterTenTicks) {
  // Down is held from 0 ms to 400 ms, and Return at 500 ms ends the menu.
  At(0, K::KeyDown, platform::vk::kDown);
  At(400, K::KeyUp, platform::vk::kDown);
  Press(500, platform::vk::kReturn);
  ASSERT_EQ(Run("proc 35 {\n  number(35)\n  end\n}\n"
                "proc 32 {\n  CONTROL = CONTROL | 8\n  end\n}\n"
                "CONTROL = CONTROL & 0xFFF7\n"
                "menu\n"
                "end\n"),
            0);
  // Handler 35 runs three times while Down is held.
  ASSERT_EQ(probes_.size(), 3u);
  // 10 ticks of 15 ms, then the next pass of the loop.
  EXPECT_GE(probes_[1].ms - probes_[0].ms, 150u);
  EXPECT_LE(probes_[1].ms - probes_[0].ms, 165u);
}

TEST_F(InterpreterTest, AFileChangeInAMenuHandlerEndsTheMenu) {
  // chain from a menu handler ends both the menu and the rest of MAIN.MES, so number(1) never
  // runs.
  Script("NEXT.MES", "number(2)\nend\n");
  Press(50, platform::vk::kReturn);
  ASSERT_EQ(Run("proc 32 {\n  chain(\"NEXT.MES\")\n  end\n}\n"
                "CONTROL = CONTROL & 0xFFF7\n"
                "menu\n"
                "number(1)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(2));
}

TEST_F(InterpreterTest, WaitCountsTicksAndShiftEndsIt) {
  ASSERT_EQ(Run("number(1)\nwait(100)\nnumber(2)\nend\n"), 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].ms - probes_[0].ms, 375u);  // 100 / 4 = 25 ticks of 15 ms

  // Run() with no source runs the same script again on a fresh platform. This time Shift goes down
  // at 100 ms and cuts the 375 ms wait short.
  probes_.clear();
  platform_.reset();
  At(100, K::KeyDown, platform::vk::kShift);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].ms - probes_[0].ms, 100u);  // pressed while waiting

  probes_.clear();
  platform_.reset();
  // With Shift already down when the wait starts, both probes share a time.
  At(0, K::KeyDown, platform::vk::kShift);
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].ms, probes_[0].ms);  // held before: no wait at all
}

TEST_F(InterpreterTest, WaitWithoutArgumentsWaitsForConfirmPressedAndReleased) {
  // The wait ends on the release at 300 ms, not on the press at 200 ms.
  At(200, K::KeyDown, platform::vk::kReturn);
  At(300, K::KeyUp, platform::vk::kReturn);
  ASSERT_EQ(Run("number(1)\nwait()\nnumber(2)\nend\n"), 0);
  ASSERT_EQ(probes_.size(), 2u);
  EXPECT_EQ(probes_[1].ms - probes_[0].ms, 300u);

  probes_.clear();
  platform_.reset();
  // With Ctrl held, wait() returns at once and the script still reaches number(2).
  At(0, K::KeyDown, platform::vk::kControl);  // Ctrl skips
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(probes_.size(), 2u);
}

TEST_F(InterpreterTest, ClosingTheWindowEndsAWaitAndTheScript) {
  // Closing the window ends the wait and the whole script with status 0. Nothing after the wait
  // runs, and no error box is shown.
  At(100, K::CloseBox);
  EXPECT_EQ(Run("wait()\nnumber(1)\nend\n"), 0);
  EXPECT_TRUE(probes_.empty());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(InterpreterTest, HitTestsFindTheFirstRecordHoldingThePoint) {
  // Each record is a number followed by left, top, right and bottom, with both edges counted.
  // Records are tried in order, so (15, 25), inside both, gives 1. (31, 40) is one column past
  // record 1 and gives 2. (700, 10) is outside both and gives 0xFFFF.
  ASSERT_EQ(Run("HITTABLE = hits\n"
                "hittest(15, 25)\nnumber(S)\n"
                "hittest(10, 20)\nnumber(S)\n"    // edges count
                "hittest(30, 40)\nnumber(S)\n"
                "hittest(31, 40)\nnumber(S)\n"
                "hittest(700, 10)\nnumber(S)\n"
                "end\n"
                "hits:\n"
                "hit 1, 10, 20, 30, 40\n"
                "hit 2, 0, 0, 639, 479\n"
                "hitend\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(1, 1, 1, 2, 0xFFFF));
}

TEST_F(InterpreterTest, LoadDataPutsAFileIntoScriptMemory) {
  // A hit table in a data file, loaded at 0x10000.
  Put("HIT.DAT", std::string("\x04\x00\x00\x00\x00\x00\x0A\x00\x0A\x00\xFF\xFF", 12));
  // The name-view callback collects only the names shown as data files.
  std::vector<std::string> shown;
  configure_ = [&](Interpreter& i) {
    i.SetNameView([&](Interpreter::NameView v, std::string_view name) {
      if (v == Interpreter::NameView::Data) shown.emplace_back(name);
    });
  };
  // The hit test answers 4 from the table that was loaded at 0x10000, so the file landed where
  // loaddata put it.
  ASSERT_EQ(Run("loaddata(\"HIT.DAT\", 0x10000)\nHITTABLE = 0x10000\nhittest(5, 5)\nnumber(S)\nend\n"), 0);
  EXPECT_THAT(Probes(), ElementsAre(4));
  EXPECT_THAT(shown, ElementsAre("HIT.DAT"));
}

TEST_F(InterpreterTest, SystemCommandsReachTheInstallerAndAnswerThroughS) {
  // The installer answers the first command with 1 and the second with nothing. A command with no
  // answer leaves S as it was.
  installer_.answers = {1, std::nullopt};
  ASSERT_EQ(Run("S = 5\n"
                "system(52)\n"
                "number(S)\n"
                "system(1, \"BOWLING.SCR\", \"BALLING.ARC\")\n"
                "number(S)\n"
                "system(32, 3, 1, 0, 0, 0, 1, -1)\n"
                "end\n"),
            0);
  // Each command reaches the installer as text: numbers as written, strings in quotes, and
  // negative values kept.
  EXPECT_THAT(installer_.calls,
              ElementsAre("52", "1, \"BOWLING.SCR\", \"BALLING.ARC\"", "32, 3, 1, 0, 0, 0, 1, -1"));
  EXPECT_THAT(Probes(), ElementsAre(1, 1));  // the second command left S as it was
}

TEST_F(InterpreterTest, MouseLocalTimeAndInputTests) {
  // The cursor starts at (123, 45). mouse(2) reads it into MOUSEX and MOUSEY, mouse(3, x, y) moves
  // it, and mouse(1) hides the pointer.
  Platform().SetCursor({123, 45});
  // Return is held from the start. So inputtest(0, 1) is true and the other two tests read 0.
  At(0, K::KeyDown, platform::vk::kReturn);
  ASSERT_EQ(Run("mouse(2)\nnumber(MOUSEX)\nnumber(MOUSEY)\n"
                "mouse(3, 100, 50)\nmouse(2)\nnumber(MOUSEX)\nnumber(MOUSEY)\n"
                "mouse(1)\n"
                "localtime()\n"
                "inputtest(0, 1)\nnumber(dwS)\n"
                "inputtest(1, 1)\nnumber(dwS)\n"
                "inputtest(0, 2)\nnumber(dwS)\n"
                "end\n"),
            0);
  EXPECT_THAT(Probes(), ElementsAre(123, 45, 100, 50, 1, 0, 0));
  EXPECT_FALSE(engine_->pointerShown());
  // 2000-01-01 12:00:00, a Saturday.
  EXPECT_EQ(Reg('A'), 2000);
  EXPECT_EQ(Reg('B'), 1);
  EXPECT_EQ(Reg('C'), 6);
  EXPECT_EQ(Reg('D'), 1);
  EXPECT_EQ(Reg('E'), 12);
}

TEST_F(InterpreterTest, NewLineMovesTheTextCursor) {
  // Both newline forms return X to TEXTLEFT, 40. Together they move Y from 20 to 36.
  ASSERT_EQ(Run("TEXTLEFT = 40\nCURSORX = 300\nCURSORY = 20\nnewline\nnewline 1\nend\n"), 0);
  EXPECT_EQ(vars().Sys16(kSysCursorX), 40);
  EXPECT_EQ(vars().Sys16(kSysCursorY), 36);
}

TEST_F(InterpreterTest, TextGoesToTheTextPart) {
  // The escaped line break inside the first string splits the drawn text into runs and leaves the
  // cursor at Y 16.
  ASSERT_EQ(Run("\"あいA\\n\"\ntext \"う\"\nend\n"), 0);
  EXPECT_THAT(drawn_, ElementsAre("\x82\xA0\x82\xA2", "n:A", "\x82\xA4"));
  EXPECT_EQ(vars().Sys16(kSysCursorY), 16);
}

// ---------------------------------------------------------------- fatal errors

struct FatalCase {
  // Each field is a label for failure messages, the script that goes wrong, the exact box caption
  // and a part of the box text.
  const char* what;
  std::string source;
  const char* caption;
  const char* text;  // part of the box text
};

TEST_F(InterpreterTest, AFatalErrorStopsBeforeTheNextInstruction) {
  // 1100 values inside $[ ] overflow the evaluator stack.
  std::string overflow = "A = $[";
  for (int i = 0; i < 1100; ++i) overflow += "01 ";
  overflow += "]\n";
  std::string items;
  // Items 0 to 49 fill all 50 slots. The 51st definition reuses number 0 and exceeds the count.
  for (int i = 0; i < 51; ++i) items += "item(" + std::to_string(i % 50) + ") {\n}\n";
  const FatalCase cases[] = {
      {"unknown opcode", "db 0x15\n", "スクリプトエラー", "不明な命令 0x15"},
      {"flag outside the block", "A = flag[5000]\n", "スクリプトエラー", "フラグ 5000"},
      {"bad argument of a system command", "system(1, flag[5000])\n", "スクリプトエラー", "フラグ 5000"},
      {"evaluator stack full", overflow, "スタックオーバーフロー", "スタックバッファがオーバーフローしました"},
      {"procedure number", "call(100)\n", "スクリプトエラー", "手続き番号 100 は 0-99 の範囲外です。"},
      {"procedure definition", "proc 100 {\n}\n", "スクリプトエラー", "手続き番号 100"},
      {"item number", "item(50) {\n}\n", "スクリプトエラー", "メニュー項目番号 50 は 0-49 の範囲外です。"},
      {"too many items", items, "スクリプトエラー", "メニュー項目が 50 個を超えています。"},
      {"nesting", "proc 1 {\n  call(1)\n}\ncall(1)\n", "スクリプトエラー", "呼び出しの入れ子が 128 段を超えています。"},
      {"file call depth", "callfile(\"MAIN.MES\")\n", "スクリプトエラー", "ファイル呼び出しが 10 段を超えています。"},
      {"long file name", "chain(b\"ABCDEFGHIJKLMNOP.MES\")\n", "スクリプトエラー", "は 1-15 バイトではありません"},
      {"missing file", "chain(\"NONE.MES\")\n", "ファイルオープンエラー", "NONE.MES"},
      {"save number", "save(1, 10000)\n", "スクリプトエラー", "セーブ番号 10000 は 0-9999 の範囲外です。"},
      {"log entry number", "dwR = 4096\nlog(4)\n", "スクリプトエラー", "メッセージログの項目番号 4096"},
      {"log entry never recorded", "log(6)\n", "スクリプトエラー", "メッセージログの項目 0 は記録されていません。"},
      {"map data past the end", "MAPDATA = 3149822\nmap(0)\n", "VEDEREVエラー", "マップデータの見出し"},
      {"unknown subcommand", "sub 25()\n", "スクリプトエラー", "不明なサブコマンド 25 です。"},
      {"hit table past the end", "HITTABLE = 3149823\nhittest(1, 1)\n", "スクリプトエラー", "当たり判定の表"},
      {"code outside memory", "runat(0x7FFFFFFF)\n", "スクリプトエラー", "実行位置 0x7FFFFFFF"},
      {"data past the end of memory", "loaddata(\"MAIN.MES\", 3149823)\n", "ファイルサイズエラー", "MAIN.MES"},
      {"code ending inside an expression",  // "A = " as the last two bytes of script memory
       "loaddata(\"END.DAT\", 3149822)\nrunat(SCRIPTADDRESS + 3149822)\n", "スクリプトエラー",
       "式の途中でスクリプトが終わっています。"},
  };
  // Two bytes that, loaded into the last two bytes of script memory, leave an expression
  // unfinished at the end of memory.
  Put("END.DAT", std::string("\x04\x00", 2));
  // Each case gets a clean platform, probes and installer record. The failing source is followed
  // by system(1) and number(1).
  for (const FatalCase& c : cases) {
    probes_.clear();
    installer_.calls.clear();
    platform_.reset();
    // Status 1 with exactly one box is expected. The empty installer and probe records then show
    // that nothing after the failing instruction ran.
    EXPECT_EQ(Run(c.source + "system(1)\nnumber(1)\nend\n"), 1) << c.what;
    ASSERT_EQ(boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxes()[0].caption, c.caption) << c.what;
    EXPECT_NE(boxes()[0].text.find(c.text), std::string::npos) << c.what << ": " << boxes()[0].text;
    EXPECT_TRUE(installer_.calls.empty()) << c.what;
    EXPECT_TRUE(probes_.empty()) << c.what;
  }
}

TEST_F(InterpreterTest, ReachingWhatIsNotAttachedIsFatal) {
  // Each detached part turns its use into a fatal error rather than doing nothing.
  configure_ = [](Interpreter& i) {
    i.SetTextDrawer(nullptr);
    i.SetSystemCommands(nullptr);
    i.SetSubcommand(mes::sub::kMap, nullptr);
  };
  EXPECT_EQ(Run("\"あ\"\nend\n"), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "文字の表示は使用できません。");

  // configure_ still applies on each Run, so the later scripts see the same detachments.
  platform_.reset();
  EXPECT_EQ(Run("system(9)\nend\n"), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "システムコマンド (9) は使用できません。");

  // A later part's subcommand that is not attached.
  platform_.reset();
  EXPECT_EQ(Run("map(0)\nend\n"), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "サブコマンド 17 (マップ) は使用できません。");
}

TEST_F(InterpreterTest, AStepLimitEndsAnEndlessScript) {
  // With a limit of 50 instructions, a goto that loops on itself ends as a fatal error with status
  // 1.
  configure_ = [](Interpreter& i) { i.SetStepLimit(50); };
  EXPECT_EQ(Run("loop:\ngoto loop\n"), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].text, "命令の実行数が上限の 50 に達しました。");
}

}  // namespace
}  // namespace launcher
