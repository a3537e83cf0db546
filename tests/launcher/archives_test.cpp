// The archive set and "ZETRUN.INI": loose and archived files, compression,
// the room of the destination, and every failure's caption and text.
#include <gtest/gtest.h>

#include <numeric>

#include "launcher/archives.h"
#include "launcher/config.h"
#include "platform/machine/temporary_root.h"
#include "tests/launcher/fakes.h"
#include "formats/lzss_encoder.h"

namespace launcher {
namespace {

using testing::Bytes;
using testing::BuildArchive;
using testing::RawEntry;
using testing::Text;

// The INI path every test reads, inside the C:\GAME folder that the fixture creates and makes
// current.
constexpr const char* kIni = "C:\\GAME\\ZETRUN.INI";

// Runs the plain bytes through the LZSS encoder and returns them as a string, so they can be
// stored as a loose file or an archive entry.
std::string Compress(std::string_view plain) {
  std::vector<uint8_t> c = formats::lzss::Encode(Bytes(plain));
  return {c.begin(), c.end()};
}

// Enough varied bytes that the compressed form differs from the plain one.
std::string Script(size_t n) {
  std::string s;
  // Each byte is one of the seven base characters, shifted by (i / 7) % 3, so the run shifts every
  // 7 bytes and repeats every 21; for example i = 8 takes 'A' plus 1, giving 'B'.
  for (size_t i = 0; i < n; ++i) s += static_cast<char>("MAIN\x01\x02\xFF"[i % 7] + (i / 7) % 3);
  return s;
}

// A temporary machine root with C:\GAME as its current directory; fatal_ collects every report,
// and set_ holds the set built by the latest Set call.
class ArchiveSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.PutFolder("C:\\GAME"));
    ASSERT_EQ(root_.machine().paths().SetCurrentDirectory("C:\\GAME"), 0u);
  }
  void Put(std::string_view name, std::string_view bytes) {
    ASSERT_TRUE(root_.Put("C:\\GAME\\" + std::string(name), bytes));
  }
  // Rewrites ZETRUN.INI, reads it again and replaces set_, so a reference returned earlier is dead
  // after the next call; fatal_ is not cleared here, so loops clear it themselves.
  ArchiveSet& Set(std::string_view ini) {
    Put("ZETRUN.INI", ini);
    set_ = std::make_unique<ArchiveSet>(root_.machine().files(), fatal_,
                                        ArchiveConfig::Read(root_.machine().ini(), kIni));
    return *set_;
  }
  const std::vector<testing::Report>& reports() const { return fatal_.reports; }

  platform::machine::TemporaryRoot root_;
  testing::RecordingFatal fatal_;
  std::unique_ptr<ArchiveSet> set_;
};

TEST(LauncherConfig, DefaultsWithoutIniAndTheKeysItReads) {
  platform::machine::TemporaryRoot root;
  ASSERT_TRUE(root.PutFolder("C:\\GAME"));
  // No INI file exists yet, so every value read here is a default.
  LauncherConfig none = LauncherConfig::Read(root.machine().ini(), kIni);
  for (bool flag : none.archives.inArchive) EXPECT_FALSE(flag);
  EXPECT_EQ(none.archives.path, (std::array<std::string, 5>{"MES.ARC", "BG.ARC", "DATA.ARC", "BGM.ARC", "VOICE.ARC"}));
  EXPECT_FALSE(none.archives.mesCompressed);
  EXPECT_FALSE(none.archives.dataCompressed);
  EXPECT_FALSE(none.gp8Pictures);
  EXPECT_EQ(none.title, "ZETRUN");
  EXPECT_EQ(none.MenuResource(), kPlainMenu);
  EXPECT_EQ(none.startMes, "MAIN.MES");

  // The 300-character name comes back as its first 255 characters, as checked below.
  const std::string longName(300, 'X');
  ASSERT_TRUE(root.Put(kIni, "[FILE]\nbARCMES=1\nbARCBG=2\nbARCDATA=1\nbARCBGM=0\nbARCVOICE=1\n"
                             "ARCMESNAME=CD\\SCRIPTS.ARC\nARCBGNAME=" + longName +
                             "\n[MES]\nbMESTYPE=1\n[DATA]\nbDATATYPE=1\n[GRAPHICS]\nbBGTYPE=1\n"
                             "[Config]\nTITLE=\x83\x65\x83\x58\x83\x67\nStartMES=start.mes\n"));
  LauncherConfig c = LauncherConfig::Read(root.machine().ini(), kIni);
  EXPECT_EQ(c.archives.inArchive, (std::array<bool, 5>{true, false, true, false, true}));  // only 1 switches on
  EXPECT_EQ(c.archives.path[kArcMes], "CD\\SCRIPTS.ARC");
  EXPECT_EQ(c.archives.path[kArcBg], std::string(255, 'X'));
  EXPECT_TRUE(c.archives.mesCompressed);
  EXPECT_TRUE(c.archives.dataCompressed);
  EXPECT_TRUE(c.gp8Pictures);
  EXPECT_EQ(c.title, "\x83\x65\x83\x58\x83\x67");  // code page 932 bytes as stored
  EXPECT_EQ(c.startMes, "start.mes");
}

TEST(LauncherConfig, OnlyDebugOneSelectsTheDebugMenu) {
  const std::pair<const char*, int> cases[] = {
      {"", kPlainMenu}, {"[Config]\nbDEBUG=0\n", kPlainMenu}, {"[Config]\nbDEBUG=1\n", kDebugMenu},
      {"[Config]\nbDEBUG=2\n", kPlainMenu}, {"[Config]\nbDEBUG=-1\n", kPlainMenu}};
  // Each case gets a fresh root, so no case's INI leaks into the next; the empty case writes an
  // empty file.
  for (auto [ini, menu] : cases) {
    platform::machine::TemporaryRoot root;
    ASSERT_TRUE(root.Put(kIni, ini));
    EXPECT_EQ(LauncherConfig::Read(root.machine().ini(), kIni).MenuResource(), menu) << ini;
  }
}

TEST_F(ArchiveSetTest, LowerCaseNamesFindUpperCaseEntriesAndTheFirstOfTwoEqualNames) {
  // MAIN.MES appears twice; the read below must return the first entry's bytes.
  Put("MES.ARC", BuildArchive({{"OTHER.MES", "other"}, {"MAIN.MES", "first"}, {"MAIN.MES", "second"},
                               {"TWELVECHARS1", "twelve"}}));
  ArchiveSet& set = Set("[FILE]\nbARCMES=1\n");
  // Filled with 0xEE so that any byte written past the content shows up.
  std::vector<uint8_t> memory(64, 0xEE);
  size_t length = 0;
  const std::string_view name = "main.mes";  // a constant: the set must not write into it
  ASSERT_TRUE(set.ReadScript(name, memory, &length));
  EXPECT_EQ(Text(std::span(memory).first(length)), "first");
  // The byte just after the content is untouched: no terminator is added after "first".
  EXPECT_EQ(memory[length], 0xEE);
  EXPECT_EQ(set.NameAsRead(kArcMes, name), "MAIN.MES");
  EXPECT_EQ(set.NameAsRead(kArcData, name), "main.mes");  // loose: the name stays as given
  // A name of twelve characters is still matched in full and case-insensitively.
  ASSERT_TRUE(set.ReadScript("twelvechars1", memory, &length));
  EXPECT_EQ(Text(std::span(memory).first(length)), "twelve");
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArchiveSetTest, MissingArchiveIsReportedOnlyAtItsFirstRead) {
  Put("BG.ARC", BuildArchive({{"A.GP8", "pic"}}));
  Put("LOOSE.DAT", "loose");
  ArchiveSet& set = Set("[FILE]\nbARCMES=1\nbARCBG=1\n");
  // Opening at start reports nothing, even though MES.ARC is missing; the failure surfaces at the
  // first script read.
  set.OpenAtStart();
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(set.IsOpen(kArcMes));
  EXPECT_FALSE(set.IsOpen(kArcBg));  // opening stops at the first failure
  std::vector<uint8_t> memory(16);
  EXPECT_TRUE(set.ReadData("LOOSE.DAT", memory));  // data are loose: no archive involved
  EXPECT_TRUE(set.ReadPicture("a.gp8", memory));   // opened at its first read
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(set.ReadScript("MAIN.MES", memory));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].caption, "ファイルオープンエラー");
  // The report's text is the archive's file name, not the entry's name.
  EXPECT_EQ(reports()[0].text, "MES.ARC");
}

TEST_F(ArchiveSetTest, CompressedScriptsAndDataLooseOrArchived) {
  // The data drops its first 7 bytes, so the two contents differ.
  const std::string script = Script(5000), data = Script(3000).substr(7);
  // If compression left the bytes unchanged, the reads below would pass without decoding anything.
  ASSERT_NE(Compress(script), script);
  Put("MAIN.MES", Compress(script));
  Put("DATA.ARC", BuildArchive({{"D.DAT", Compress(data)}}));
  ArchiveSet& set = Set("[FILE]\nbARCDATA=1\n[MES]\nbMESTYPE=1\n[DATA]\nbDATATYPE=1\n");
  // The script memory itself is the destination, as for the start script.
  std::vector<uint8_t> memory(kMaxCompressedBytes, 0);
  size_t length = 0;
  ASSERT_TRUE(set.ReadScript("MAIN.MES", memory, &length));
  EXPECT_EQ(Text(std::span(memory).first(length)), script);
  EXPECT_FALSE(set.IsOpen(kArcMes));  // a loose script never consults the archive
  // The decoded data lands at offset 100 of the same memory, and length is overwritten with the
  // data's size.
  ASSERT_TRUE(set.ReadData("d.dat", std::span(memory).subspan(100), &length));
  EXPECT_EQ(Text(std::span(memory).subspan(100, length)), data);
  EXPECT_TRUE(reports().empty());
}

TEST_F(ArchiveSetTest, NothingIsWrittenPastTheRoomOfTheDestination) {
  Put("BIG.MES", Script(100));
  Put("BIGZ.DAT", Compress(Script(100)));
  Put("DATA.ARC", BuildArchive({{"E.DAT", Script(100)}}));
  struct Case {
    const char* ini;
    const char* name;
    bool data;
  };
  // One case for each way of filling the destination: a loose copy, an archive entry, and LZSS
  // output. Each content is 100 bytes.
  const Case cases[] = {
      {"", "BIG.MES", false},                                   // a loose file
      {"[FILE]\nbARCDATA=1\n", "E.DAT", true},                  // an entry
      {"[DATA]\nbDATATYPE=1\n", "BIGZ.DAT", true},              // the decoded output
  };
  for (const Case& c : cases) {
    // Reports are kept across Set calls, so each case starts from none.
    fatal_.reports.clear();
    ArchiveSet& set = Set(c.ini);
    std::vector<uint8_t> memory(120, 0xEE);
    // 99 bytes of room for 100 bytes of content; the 21 bytes after the room stay 0xEE only if
    // nothing spills.
    const std::span<uint8_t> room = std::span(memory).first(99);
    EXPECT_FALSE(c.data ? set.ReadData(c.name, room) : set.ReadScript(c.name, room)) << c.name;
    ASSERT_EQ(reports().size(), 1u) << c.name;
    EXPECT_EQ(reports()[0].caption, "ファイルサイズエラー");
    // The report names the room that was available, here 99 bytes.
    EXPECT_NE(reports()[0].text.find("99 バイト"), std::string::npos) << reports()[0].text;
    for (size_t i = 99; i < memory.size(); ++i) ASSERT_EQ(memory[i], 0xEE) << c.name << " byte " << i;
    // Exactly the room is enough.
    std::vector<uint8_t> exact(100);
    // A destination of exactly 100 bytes, the content's size, succeeds.
    EXPECT_TRUE(c.data ? set.ReadData(c.name, exact) : set.ReadScript(c.name, exact)) << c.name;
  }
}

TEST_F(ArchiveSetTest, FailuresAndTheirCaptions) {
  std::string truncated = BuildArchive({{"A.MES", "abc"}});
  // Dropping the last byte leaves the entry "abc" running one byte past the end of the file.
  truncated.resize(truncated.size() - 1);
  std::string hugeCount = BuildArchive({{"A.MES", "abc"}});
  // The byte changed here makes the archive claim a directory larger than the file itself.
  hugeCount[3] = 0x10;
  struct Case {
    const char* what;
    std::string archive;
    std::string name;
    std::string caption;
    std::string text;
  };
  const Case cases[] = {
      {"entry missing", BuildArchive({{"A.MES", "abc"}}), "b.mes", "ファイル検索エラー", "B.MES"},
      {"name longer than an entry name", BuildArchive({{"A.MES", "abc"}}), "A.MES.LONGER", "ファイル検索エラー",
       "A.MES.LONGER"},
      {"entry past the end of the file", truncated, "a.mes", "ファイルの読み込みに失敗しました。", "A.MES\n"},
      {"entry offset past the end", BuildArchive({{"A.MES", "abc", 1 << 30, 3}}), "A.MES",
       "ファイルの読み込みに失敗しました。", "A.MES\n"},
      {"directory longer than the file", hugeCount, "A.MES", "ファイルオープンエラー", "MES.ARC\n"},
      {"no count at all", "\x01", "A.MES", "ファイルオープンエラー", "MES.ARC\n"},
  };
  for (const Case& c : cases) {
    fatal_.reports.clear();
    Put("MES.ARC", c.archive);
    ArchiveSet& set = Set("[FILE]\nbARCMES=1\n");
    std::vector<uint8_t> memory(64);
    EXPECT_FALSE(set.ReadScript(c.name, memory)) << c.what;
    ASSERT_EQ(reports().size(), 1u) << c.what;
    EXPECT_EQ(reports()[0].caption, c.caption) << c.what;
    // Exact for the plain failures; damage is explained after the name.
    const std::string& text = reports()[0].text;
    // A trailing newline in the expected text means the name is followed by an explanation, so
    // only the prefix is compared and the report must be longer than it.
    if (c.text.back() == '\n') {
      EXPECT_EQ(text.substr(0, c.text.size()), c.text) << c.what;
      EXPECT_GT(text.size(), c.text.size()) << c.what;
    } else {
      EXPECT_EQ(text, c.text) << c.what;
    }
  }
}

TEST_F(ArchiveSetTest, LooseReadsAndWrites) {
  ArchiveSet& set = Set("");
  const std::vector<uint8_t> bytes = Bytes("save data");
  ASSERT_TRUE(set.WriteLoose("FLAG0001", bytes));
  // A second write to the same name succeeds and replaces the file's bytes.
  ASSERT_TRUE(set.WriteLoose("FLAG0001", bytes));  // replaces
  std::vector<uint8_t> back(32);
  size_t length = 0;
  // A lower-case name finds the file that was written in upper case.
  ASSERT_TRUE(set.ReadLoose("flag0001", back, &length));
  EXPECT_EQ(Text(std::span(back).first(length)), "save data");

  EXPECT_FALSE(set.ReadLoose("NOFILE", back));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].caption, "ファイルオープンエラー");
  EXPECT_EQ(reports()[0].text, "NOFILE");
  // The CD is read-only media.
  EXPECT_FALSE(set.WriteLoose("Q:\\FLAG0001", bytes));
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[1].caption, "ファイルオープンエラー");
}

TEST_F(ArchiveSetTest, SoundHandlesShareTheBgmArchiveAndOnlyOpenHandlesClose) {
  Put("BGM.ARC", BuildArchive({{"M.WAV", "RIFF"}}));
  // BG points at NONE.ARC, which does not exist; BG opens before BGM, so the failure stops opening
  // there.
  ArchiveSet& set = Set("[FILE]\nbARCBGM=1\nbARCBG=1\nARCBGNAME=NONE.ARC\n");
  set.OpenAtStart();
  EXPECT_FALSE(set.IsOpen(kArcBg));
  // BG failed first, so nothing after it opened.
  for (ArchiveKind k : {kArcBgm, kArcSe0, kArcSe3}) EXPECT_FALSE(set.IsOpen(k));
  // Each sound handle opens BGM.ARC on demand, and all five succeed.
  for (ArchiveKind k : {kArcBgm, kArcSe0, kArcSe1, kArcSe2, kArcSe3}) EXPECT_TRUE(set.OpenArchive(k)) << int{k};
  set.CloseArchive(kArcBgm);
  // Closing the BGM handle leaves the sound-effect handles open, since each one is separate.
  EXPECT_TRUE(set.IsOpen(kArcSe2));
  set.CloseAll();
  // CloseAll closes every handle up to kArchiveHandles, and closing never reports a failure.
  for (size_t k = 0; k < kArchiveHandles; ++k) EXPECT_FALSE(set.IsOpen(static_cast<ArchiveKind>(k)));
  EXPECT_TRUE(reports().empty());

  // Replacing set_ destroys the previous set and its handles before the new one opens.
  ArchiveSet& good = Set("[FILE]\nbARCBGM=1\n");
  good.OpenAtStart();
  for (ArchiveKind k : {kArcBgm, kArcSe0, kArcSe1, kArcSe2, kArcSe3}) EXPECT_TRUE(good.IsOpen(k)) << int{k};
  // VOICE.ARC is not switched on in this INI, so its handle stays closed.
  EXPECT_FALSE(good.IsOpen(kArcVoice));
}

}  // namespace
}  // namespace launcher
