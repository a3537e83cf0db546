// The settings: what is read from the file, and dialog 104 with its rules
// for what OK stores, run against a host that records what it is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/headless/headless_platform.h"
#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "scenes/msgboard/message.h"
#include "scenes/msgboard/settings_dialog.h"
#include "tests/support/scratch_dir.h"

namespace msgboard {
namespace {

namespace sjis = platform::machine::sjis;

// A dialog host that keeps texts, boxes and the end code.
class FakeHost : public platform::DialogHost {
 public:
  platform::Rect WindowRect() override { return rect; }
  void Move(platform::Point p) override { rect = platform::Rect::FromXYWH(p.x, p.y, rect.Width(), rect.Height()); }
  // Only the first end code is kept, so a later End cannot overwrite it; a result that stays empty
  // means the dialog is still open.
  void End(int r) override {
    if (!result) result = r;
  }
  std::string ControlText(int id) override { return texts[id]; }
  void SetControlText(int id, const std::string& t) override { texts[id] = t; }
  // Each box is recorded as "caption: text", so tests check both parts at once, and every box is
  // answered with OK.
  int MessageBox(const std::string& text, const std::string& caption, platform::BoxButtons, platform::BoxIcon) override {
    boxes.push_back(caption + ": " + text);
    return platform::kBoxOk;
  }
  // This is the dialog's starting size at the origin; the centring test expects OnInit to move it
  // to ((640 - 369) / 2, (480 - 91) / 2) = (135, 194).
  platform::Rect rect = platform::Rect::FromXYWH(0, 0, 369, 91);
  std::map<int, std::string> texts;
  std::vector<std::string> boxes;
  std::optional<int> result;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh root, so the ini file starts out absent. SpacesAtTheStart relies on
    // this when it expects an empty FileBytes after a refused OK.
    root = testsupport::FreshTestDir("msgboard-settings");
    platform::CommonOptions o;
    o.headless = true;
    o.root = root.string();
    host = std::make_unique<platform::headless::HeadlessPlatform>(o);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The ini is reached through the same machine the dialog uses, so what the dialog writes can be
  // read back here.
  platform::machine::IniFiles& ini() { return host->machine().ini(); }
  std::string FileBytes() {
    std::string bytes;
    // The read's status is ignored; the tests treat an empty result as "nothing written".
    host->machine().files().ReadWhole("C:\\WINDOWS\\" + IniFile(), bytes);
    return bytes;
  }
  // Raw bytes let a test set up a layout, such as an extra key or spaced values, and later compare
  // it byte for byte.
  void WriteFile(const std::string& bytes) { ASSERT_EQ(host->machine().files().ReplaceWhole("C:\\WINDOWS\\" + IniFile(), bytes), 0u); }
  // The dialog opened, its edit line set, OK pressed.
  FakeHost Ok(const std::optional<std::string>& edit) {
    SettingsDialog d(*host, 0);
    FakeHost h;
    d.OnInit(h);
    // With no edit given, the line keeps what OnInit filled in, which is the stored message or the
    // default.
    if (edit) h.texts[1000] = *edit;
    // The OK button's command id is the same value as the box answer kBoxOk.
    d.OnCommand(h, platform::kBoxOk);
    return h;
  }
  std::filesystem::path root;
  std::unique_ptr<platform::headless::HeadlessPlatform> host;
};

TEST_F(SettingsTest, ReadingGivesTheDefaultsForWhatIsMissingOrEmpty) {
  Settings s = ReadSettings(ini());
  EXPECT_EQ(s.message, DefaultMessage());
  EXPECT_EQ(s.fontName, DefaultFontName());
  EXPECT_EQ(sjis::ToUtf8(s.message), "ただいま、出かけています！");
  WriteFile("[String]\r\nMESSAGE=\r\n[Attribute]\r\nFONTNAME=\r\n");
  EXPECT_EQ(ReadSettings(ini()).message, DefaultMessage());
  // The spaces on both sides of the value must be trimmed on reading.
  WriteFile("[String]\r\nMESSAGE=  " + sjis::FromUtf8Lossy("伝言") + "  \r\n[Attribute]\r\nFONTNAME=Arial\r\n");
  s = ReadSettings(ini());
  EXPECT_EQ(s.message, sjis::FromUtf8Lossy("伝言"));  // trimmed
  EXPECT_EQ(s.fontName, "Arial");
  // At most 255 bytes: a two-byte character at the cut keeps only its lead byte.
  WriteFile("[String]\r\nMESSAGE=" + std::string(254, 'a') + sjis::FromUtf8Lossy("伝言") + "\r\n");
  s = ReadSettings(ini());
  ASSERT_EQ(s.message.size(), 255u);
  EXPECT_EQ(static_cast<uint8_t>(s.message[254]), static_cast<uint8_t>(sjis::FromUtf8Lossy("伝")[0]));
  // The 254 single-byte characters plus the lone lead byte count as 255 characters.
  EXPECT_EQ(CharacterCount(s.message), 255);
}

TEST_F(SettingsTest, OpensWithTheStoredTextCentredOnTheScreen) {
  SettingsDialog d(*host, 0);
  FakeHost h;
  d.OnInit(h);
  EXPECT_EQ(h.texts[1000], "ただいま、出かけています！");
  EXPECT_EQ(h.rect, platform::Rect::FromXYWH((640 - 369) / 2, (480 - 91) / 2, 369, 91));
  ini().WriteString(IniFile(), kStringSection, kMessageKey, sjis::FromUtf8Lossy("伝言板"));
  FakeHost again;
  // OnInit reads the file again on each call, so the second host shows the newly stored text.
  d.OnInit(again);
  EXPECT_EQ(again.texts[1000], "伝言板");
}

TEST_F(SettingsTest, OkStoresTheCutTextAsTheOnlyStringKeyAndLeavesTheAttributes) {
  const std::string attribute = "[Attribute]\r\nFONTNAME=" + sjis::FromUtf8Lossy("ＭＳ ゴシック") + "\r\nOTHER= keep  this \r\n";
  WriteFile("[String]\r\nMESSAGE=old\r\nEXTRA=gone\r\n" + attribute);
  // Fifteen kana go in, but only the first 13 are stored (the dialog's 13-character limit). EXTRA
  // disappears, and the Attribute section, spaces included, stays byte for byte.
  FakeHost h = Ok("あいうえおかきくけこさしすせそ");
  EXPECT_EQ(h.result, platform::kBoxOk);
  EXPECT_TRUE(h.boxes.empty());
  auto lines = ini().ReadSection(IniFile(), kStringSection);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"MESSAGE=" + sjis::FromUtf8Lossy("あいうえおかきくけこさしす")}));
  const std::string bytes = FileBytes();
  EXPECT_NE(bytes.find(attribute), std::string::npos) << bytes;
}

TEST_F(SettingsTest, OkWithoutAFileStoresTheDefault) {
  // With no file, OnInit shows the default, and OK writes it back.
  FakeHost h = Ok(std::nullopt);
  EXPECT_EQ(h.result, platform::kBoxOk);
  EXPECT_EQ(ini().ReadString(IniFile(), kStringSection, kMessageKey, ""), DefaultMessage());
}

TEST_F(SettingsTest, SpacesAtTheStart) {
  // One space is dropped and the text is empty: a warning over the dialog, which stays open.
  FakeHost empty = Ok(" ");
  EXPECT_FALSE(empty.result);
  EXPECT_EQ(empty.boxes, (std::vector<std::string>{"ルナテラ伝言板の設定: 文字列が入力されていません"}));
  EXPECT_TRUE(FileBytes().empty());
  FakeHost nothing = Ok("");
  EXPECT_FALSE(nothing.result);
  // Two spaces: one is stored, and reading (which trims) does not show it.
  FakeHost two = Ok("  AB");
  EXPECT_EQ(two.result, platform::kBoxOk);
  // Of the two leading spaces only one is removed, so " AB" is stored.
  EXPECT_NE(FileBytes().find("MESSAGE= AB"), std::string::npos) << FileBytes();
  EXPECT_EQ(ReadSettings(ini()).message, "AB");
}

TEST_F(SettingsTest, CancelAndTheCloseBoxStoreNothing) {
  WriteFile("[String]\r\nMESSAGE=old\r\n");
  const std::string before = FileBytes();
  SettingsDialog d(*host, 0);
  FakeHost cancel;
  d.OnInit(cancel);
  cancel.texts[1000] = "new";
  // OnCommand returns true once it has handled Cancel.
  EXPECT_TRUE(d.OnCommand(cancel, platform::kBoxCancel));
  EXPECT_EQ(cancel.result, platform::kBoxCancel);
  FakeHost close;
  d.OnInit(close);
  close.texts[1000] = "new";
  EXPECT_TRUE(d.OnSysCommand(close, platform::SysCmd::Close));
  EXPECT_EQ(close.result, platform::kBoxCancel);
  // The edit's id is not a handled command, so it returns false. The host keeps kBoxCancel either
  // way.
  EXPECT_FALSE(d.OnCommand(close, 1000));
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenGetsAWarningAndTheDialogStays) {
  WriteFile("[String]\r\nMESSAGE=old\r\n");
  // Marking the file read-only makes the save on OK fail.
  ASSERT_EQ(host->machine().files().SetReadOnly("C:\\WINDOWS\\" + IniFile(), true), 0u);
  FakeHost h = Ok("new");
  EXPECT_FALSE(h.result);
  EXPECT_EQ(h.boxes, (std::vector<std::string>{"ルナテラ伝言板の設定: 設定を保存できませんでした"}));
  // The refused save leaves the old value in place.
  EXPECT_EQ(ini().ReadString(IniFile(), kStringSection, kMessageKey, ""), "old");
}

// The dialog as the headless back end runs it: typed text, OK, and the box
// it shows belongs to it.
TEST_F(SettingsTest, RunsHeadlessWithTypedText) {
  platform::CommonOptions o;
  o.headless = true;
  o.root = root.string();
  o.dialogTexts = {{1000, " "}};
  // The answers are used in order: OK on the dialog with its single space, OK on the warning, then
  // Cancel to end the run.
  o.answers = {platform::kBoxOk, platform::kBoxOk, platform::kBoxCancel};  // OK, the warning's OK, Cancel
  platform::headless::HeadlessPlatform p(o);
  EXPECT_EQ(RunSettingsDialog(p, 0), platform::kBoxCancel);
  ASSERT_EQ(p.boxLog().size(), 2u);
  // The warning is logged first and belongs to dialog 104; the dialog's own entry follows it.
  EXPECT_EQ(p.boxLog()[0].ownerDialog, 104);
  EXPECT_EQ(p.boxLog()[0].text, "文字列が入力されていません");
  EXPECT_TRUE(p.boxLog()[1].dialog);
  EXPECT_EQ(p.boxLog()[1].dialogId, 104);
  EXPECT_NE(p.boxLog()[1].text.find("表示する文字列 （最大１３文字）"), std::string::npos);
  // The caption only has to begin with the title, so anything after it is ignored.
  EXPECT_EQ(p.boxLog()[1].caption.rfind("ルナテラ伝言板 Version 1.0", 0), 0u);
}

}  // namespace
}  // namespace msgboard
