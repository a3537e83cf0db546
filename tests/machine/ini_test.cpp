/*
 * Checks INI handling at two levels. IniDocument parses text into sections and keys, answers
 * lookups, edits single lines and serializes the result back. IniFiles reads and writes whole
 * files on the drives of a TemporaryRoot's machine. The document tests feed literal strings to
 * Parse and compare what Get or Serialize returns. The file tests write through ini() and then
 * inspect the host folder or read back through the machine's files. Names match without case,
 * Shift JIS bytes pass through unchanged, and Parse followed by Serialize must give back the input
 * byte for byte.
 */
#include "platform/machine/ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/machine/sjis_text.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

// One lookup: the whole text is parsed, then the section and key are looked up. expected is
// nullopt when the key must not be found, which is a different result from finding an empty value.
struct LookupCase {
  std::string text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(IniDocument, LookupsFollowThePrivateProfileRules) {
  // Built with an explicit length of 2 so the two bytes are taken as given. In the last case the
  // header must not end at this ']'.
  std::string kana = std::string("\x83\x5D", 2);  // a character whose second byte is ']'
  // Each row isolates one rule. Where two sections or two keys match, the earlier one answers, so
  // duplicates are never merged.
  const LookupCase cases[] = {
      {"[FILE]\r\nbARCMES=1\r\n", "FILE", "bARCMES", "1"},
      {"[file]\nbarcmes=1\n", "FILE", "BARCMES", "1"},                        // names without case
      {"[ FILE ]\n  bARCMES =  1  \n", "FILE", "bARCMES", "1"},               // trimmed
      {"[Config]\nTITLE=\"  ZETRUN  \"\n", "Config", "TITLE", "  ZETRUN  "},  // quotes go, spaces inside stay
      {"[Config]\nTITLE='x'\n", "Config", "TITLE", "x"},
      {"[Config]\nTITLE=\"x'\n", "Config", "TITLE", "\"x'"},  // unmatched quotes stay
      {"[Config]\nTITLE=\n", "Config", "TITLE", ""},
      {"[Config]\nTITLE\n", "Config", "TITLE", ""},  // a key without '='
      {"[Config]\nX=1\n", "Config", "TITLE", std::nullopt},
      {"[Config]\nX=1\n", "Other", "X", std::nullopt},
      {"[A]\nk=1\n[A]\nk=2\n", "A", "k", "1"},     // the first section wins
      {"[A]\nk=1\nK=2\n", "A", "k", "1"},          // the first key wins
      {"k=0\n[A]\nk=1\n", "", "k", std::nullopt},  // before any section: never found
      {"[A]\n;k=1\nk=2\n", "A", "k", "2"},         // comments
      {"[A]\rk=1\rj=2", "A", "j", "2"},            // lone CR line ends
      {"[A]\nk=a=b\n", "A", "k", "a=b"},
      {"[A]\nk=ab" + std::string(1, '\0') + "cd\n", "A", "k", "ab"},  // a zero byte ends the value
      {"[A\nk=1\n", "A", "k", "1"},                                   // header without ']'
      {"[" + kana + "X]\nk=1\n", "\x83\x5DX", "k", "1"},              // ']' as a second byte
  };
  // On failure the input text is printed, so the failing row can be identified by its document.
  for (const LookupCase& c : cases) {
    EXPECT_EQ(pm::IniDocument::Parse(c.text).Get(c.section, c.key), c.expected) << c.text;
  }
}

TEST(IniDocument, EditsTouchOnlyTheirLines) {
  const std::string text =
      "; settings\r\n[String]\r\nMESSAGE=old\r\nOther=1\r\n\r\n[Attribute]\r\nFONTNAME=" + Sjis("ＭＳ ゴシック") +
      "\r\n";
  // Serializing straight after parsing must reproduce the text, including the comment line, the
  // blank line and every CRLF, so an untouched file is written back unchanged.
  pm::IniDocument doc = pm::IniDocument::Parse(text);
  EXPECT_EQ(doc.Serialize(), text);

  ASSERT_TRUE(doc.Set("string", "message", "new"));  // the stored name is kept
  ASSERT_TRUE(doc.Set("String", "Added", "2"));      // after the last entry, before the blank line
  ASSERT_TRUE(doc.Set("Fresh", "k", "v"));           // a new section at the end
  // The added key takes the file's CRLF line end. The new section is appended after the last line
  // with the same ending.
  EXPECT_EQ(doc.Serialize(),
            "; settings\r\n[String]\r\nMESSAGE=new\r\nOther=1\r\nAdded=2\r\n\r\n[Attribute]\r\nFONTNAME=" +
                Sjis("ＭＳ ゴシック") + "\r\n[Fresh]\r\nk=v\r\n");

  // Deletes also match names without case. DeleteSection returns false when nothing matched, as
  // the second call shows.
  ASSERT_TRUE(doc.DeleteKey("STRING", "other"));
  ASSERT_TRUE(doc.DeleteSection("fresh"));
  EXPECT_FALSE(doc.DeleteSection("fresh"));
  EXPECT_EQ(doc.Get("String", "Other"), std::nullopt);
  // SectionNames keeps file order and the stored spelling, not the spelling used in the calls.
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"String", "Attribute"}));
}

TEST(IniDocument, ReplacingASectionDropsItsOtherKeys) {
  pm::IniDocument doc = pm::IniDocument::Parse("[String]\nMESSAGE=a\nExtra=b\n[Attribute]\nFONTNAME=f\n");
  // ReplaceSection swaps the whole body of the section for the given lines, keeping its header and
  // its place before [Attribute], so Extra disappears.
  ASSERT_TRUE(doc.ReplaceSection("String", {"MESSAGE=hello"}));
  EXPECT_EQ(doc.Serialize(), "[String]\nMESSAGE=hello\n[Attribute]\nFONTNAME=f\n");
  // A missing section is appended. SectionLines finds it without case and returns the raw
  // key=value lines.
  ASSERT_TRUE(doc.ReplaceSection("New", {"a=1", "b=2"}));
  EXPECT_EQ(doc.SectionLines("new"), (std::vector<std::string>{"a=1", "b=2"}));
}

TEST(IniDocument, RefusesWhatWouldBreakTheFile) {
  // A default-constructed document is empty. Every refused call must leave it that way, which the
  // final Serialize check confirms.
  pm::IniDocument doc;
  // Set returns false for a section holding ']', for keys holding '=' or starting with '[' or ';',
  // for a key of only spaces, and for a value with a line break, because any of these would read
  // back as different structure.
  EXPECT_FALSE(doc.Set("A]", "k", "v"));
  EXPECT_FALSE(doc.Set("A", "k=", "v"));
  EXPECT_FALSE(doc.Set("A", "[k", "v"));
  EXPECT_FALSE(doc.Set("A", ";k", "v"));
  EXPECT_FALSE(doc.Set("A", " ", "v"));
  EXPECT_FALSE(doc.Set("A", "k", "line\nbreak"));
  // ReplaceSection checks each of its lines as well, and a line shaped like a header is refused.
  EXPECT_FALSE(doc.ReplaceSection("A", {"[B]"}));
  EXPECT_EQ(doc.Serialize(), "");
}

TEST(IniDocument, DamagedTextReadsAsFarAsItIsSound) {
  // A fixed seed keeps the garbage identical on every run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::string garbage(4096, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  // The text mixes 4096 random bytes, a single line of 1 << 20 bytes, a stray lead byte, bytes
  // that are not valid text, and a last line with no line end. Parsing must still find the sound
  // keys on either side of them.
  std::string text = "[Good]\nkey=value\n" + garbage + "\n" + std::string(1 << 20, 'x') + "\n[Later]\n" +
                     std::string("\x83\n\xff\xfe=\x80\n", 7) + "k2=v2";
  pm::IniDocument doc = pm::IniDocument::Parse(text);
  EXPECT_EQ(doc.Get("Good", "key"), "value");
  EXPECT_EQ(doc.Get("Later", "k2"), "v2");
  EXPECT_EQ(doc.Serialize(), text);  // nothing is lost by reading
  // An edit into the damaged document must still round-trip: reparsing the serialized text finds
  // the new key.
  ASSERT_TRUE(doc.Set("Later", "k3", "v3"));
  EXPECT_EQ(pm::IniDocument::Parse(doc.Serialize()).Get("Later", "k3"), "v3");
}

// A UTF-8 byte order mark is no part of the first section's name, and it stays.
TEST(IniDocument, AByteOrderMarkIsSkippedAndKept) {
  const std::string bom = "\xEF\xBB\xBF";
  pm::IniDocument doc = pm::IniDocument::Parse(bom + "[Settings]\r\nScreenSaveActive=1\r\n");
  // The three mark bytes are not part of the name, so the first section is plain "Settings".
  EXPECT_EQ(doc.SectionNames(), std::vector<std::string>{"Settings"});
  EXPECT_EQ(doc.Get("Settings", "ScreenSaveActive"), "1");
  ASSERT_TRUE(doc.Set("Settings", "ScreenSaveActive", "0"));
  // Serialize writes the mark back in front, so only the changed value differs from the input.
  EXPECT_EQ(doc.Serialize(), bom + "[Settings]\r\nScreenSaveActive=0\r\n");
  // Only at the very start.
  EXPECT_EQ(pm::IniDocument::Parse("[A]\n" + bom + "[B]\nk=v\n").Get("B", "k"), std::nullopt);
}

// Each test gets a fresh temporary root, and ini() reaches the IniFiles of that root's machine.
class IniFilesTest : public ::testing::Test {
 protected:
  pm::IniFiles& ini() { return root.machine().ini(); }
  pm::TemporaryRoot root;
};

TEST_F(IniFilesTest, ABareNameLiesInTheWindowsDirectoryAndKeepsItsBytes) {
  const std::string file = Sjis("ルナテラ伝言板.ini");
  const std::string text = Sjis("ただいま、出かけています！");
  // A name with no drive or folder goes under C:\WINDOWS. The file is created there holding one
  // CRLF header line and one CRLF key line.
  ASSERT_EQ(ini().WriteString(file, "String", "MESSAGE", text), pm::kErrorSuccess);
  // On the host the Shift JIS file name appears as UTF-8 under the root's C folder, while the
  // file's contents keep their Shift JIS bytes.
  std::string hostPath = root.machine().root() + "/C/WINDOWS/ルナテラ伝言板.ini";
  ASSERT_TRUE(fs::exists(hostPath));
  std::string bytes;
  ASSERT_EQ(root.machine().files().ReadWhole("C:\\WINDOWS\\" + file, bytes), pm::kErrorSuccess);
  EXPECT_EQ(bytes, "[String]\r\nMESSAGE=" + text + "\r\n");
  // Reading back with a lowercase section and key still finds the value.
  EXPECT_EQ(ini().ReadString(file, "string", "message", "default"), text);
  // PathOf only prefixes bare names. A name with a drive, or with a relative ".\" prefix, is
  // returned as given.
  EXPECT_EQ(ini().PathOf("ZETRUN.INI"), "C:\\WINDOWS\\ZETRUN.INI");
  EXPECT_EQ(ini().PathOf("Q:\\ZETRUN.INI"), "Q:\\ZETRUN.INI");
  EXPECT_EQ(ini().PathOf(".\\ZETRUN.INI"), ".\\ZETRUN.INI");
}

TEST_F(IniFilesTest, MissingFilesAndKeysGiveTheDefaults) {
  // The Q: file does not exist yet, so every read returns the default passed in and SectionNames
  // is empty.
  EXPECT_EQ(ini().ReadString("Q:\\ZETRUN.INI", "Config", "StartMES", "MAIN.MES"), "MAIN.MES");
  EXPECT_EQ(ini().ReadInt("Q:\\ZETRUN.INI", "Config", "bDEBUG", 0), 0);
  EXPECT_EQ(ini().SectionNames("Q:\\ZETRUN.INI"), std::vector<std::string>{});
  ASSERT_TRUE(root.Put("Q:\\ZETRUN.INI", "[Config]\r\nbDEBUG=2\r\nTITLE=Launcher\r\n"));
  // Once the file exists, section names and file names both match without case.
  EXPECT_EQ(ini().ReadInt("Q:\\ZETRUN.INI", "CONFIG", "bDEBUG", 0), 2);
  EXPECT_EQ(ini().ReadInt("Q:\\ZETRUN.INI", "Config", "bARCMES", 7), 7);
  EXPECT_EQ(ini().ReadString("Q:\\zetrun.ini", "Config", "TITLE", "ZETRUN"), "Launcher");
}

TEST(IniFiles, NumbersAreReadLikeTheSystemReadsThem) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"1", 1},     {"2", 2},      {"abc", 0},         {"", 0},  {"-5", -5},
                        {"0x10", 16}, {"12abc", 12}, {"4294967295", -1}, {"0x", 0}};
  // Digits stop at the first other character (12abc gives 12), and text without leading digits
  // gives 0. A 0x prefix reads hex (0x10 gives 16, a bare 0x gives 0), and 4294967295 comes back
  // as the int32 -1.
  for (const Case& c : cases) EXPECT_EQ(pm::IniFiles::ParseInt(c.text), c.value) << c.text;
}

TEST_F(IniFilesTest, WritesAreRefusedWhereWindowsRefusesThem) {
  ASSERT_TRUE(root.Put("Q:\\ZETRUN.INI", "[Config]\r\n"));
  // Q: is the CD drive of these roots, so a write there is refused with access denied even though
  // the file exists.
  EXPECT_EQ(ini().WriteString("Q:\\ZETRUN.INI", "Config", "SCREEN", "1"), pm::kErrorAccessDenied);
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\locked.ini", "[A]\r\nk=1\r\n"));
  ASSERT_EQ(root.machine().files().SetReadOnly("C:\\WINDOWS\\locked.ini", true), pm::kErrorSuccess);
  // A read-only file refuses the write, and its old value stays readable.
  EXPECT_EQ(ini().WriteString("locked.ini", "A", "k", "2"), pm::kErrorAccessDenied);
  EXPECT_EQ(ini().ReadString("locked.ini", "A", "k", ""), "1");
  // A missing folder gives path not found. An invalid key name gives invalid parameter, and the
  // check that follows shows no file was created.
  EXPECT_EQ(ini().WriteString("C:\\nowhere\\x.ini", "A", "k", "1"), pm::kErrorPathNotFound);
  EXPECT_EQ(ini().WriteString("x.ini", "A", "k=", "1"), pm::kErrorInvalidParameter);
  EXPECT_FALSE(root.machine().files().Exists("C:\\WINDOWS\\x.ini"));
  // Deleting what is not there changes nothing and makes no file.
  EXPECT_EQ(ini().DeleteKey("y.ini", "A", "k"), pm::kErrorSuccess);
  EXPECT_FALSE(root.machine().files().Exists("C:\\WINDOWS\\y.ini"));
}

TEST_F(IniFilesTest, TheScreenSaverEntryOfSystemIniComesAndGoes) {
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\system.ini", "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\nx=1\r\n"));
  // Adding a key to an existing section and then deleting it must restore the file exactly, as the
  // byte comparison below checks.
  ASSERT_EQ(ini().WriteString("system.ini", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"),
            pm::kErrorSuccess);
  EXPECT_EQ(ini().ReadString("SYSTEM.INI", "BOOT", "scrnsave.exe", "TEST"), "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR");
  ASSERT_EQ(ini().DeleteKey("system.ini", "boot", "SCRNSAVE.EXE"), pm::kErrorSuccess);
  EXPECT_EQ(ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", "TEST"), "TEST");
  std::string bytes;
  ASSERT_EQ(root.machine().files().ReadWhole("C:\\WINDOWS\\system.ini", bytes), pm::kErrorSuccess);
  EXPECT_EQ(bytes, "[boot]\r\nshell=Explorer.exe\r\n[386Enh]\r\nx=1\r\n");
  // No temporary file stays behind.
  for (const auto& e : fs::directory_iterator(root.machine().root() + "/C/WINDOWS")) {
    EXPECT_EQ(e.path().filename().string().find(".oxa-tmp-"), std::string::npos);
  }
}

TEST_F(IniFilesTest, TheMessageBoardSavesItsTextAsTheWholeSection) {
  const std::string file = Sjis("ルナテラ伝言板.ini");
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\" + file, "[String]\r\nMESSAGE=a\r\nOld=1\r\n[Attribute]\r\nFONTNAME=x\r\n"));
  // WriteSection replaces the String section wholesale, so Old is gone and the Attribute section
  // is untouched.
  ASSERT_EQ(ini().WriteSection(file, "String", {"MESSAGE=" + Sjis("こんにちは")}), pm::kErrorSuccess);
  EXPECT_EQ(ini().ReadSection(file, "String"), (std::vector<std::string>{"MESSAGE=" + Sjis("こんにちは")}));
  EXPECT_EQ(ini().ReadString(file, "Attribute", "FONTNAME", ""), "x");
}

}  // namespace
