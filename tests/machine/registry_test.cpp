/*
 * Tests the machine's per-user registry, kept as one REGEDIT4 text hive in registry/HKCU.reg below
 * the machine root. A Registry built on the same root acts as a second program: each change one of
 * them makes is written to the file, and the other sees it on its next read. The tests cover
 * Windows-style results (kError* codes), case-blind names that keep their first spelling, and key
 * and value rules. They also cover terminated reads into buffers, the exact file text, replacing
 * the file by rename, a forked writer racing a reader, and loading a damaged hive, which leaves a
 * .damaged backup.
 */
#include "platform/machine/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/host_files.h"
#include "tests/machine/sjis_text.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

using testsupport::FileText;

// Several tests use this key path below HKEY_CURRENT_USER; it has no leading backslash, which
// CreateKey refuses.
constexpr const char* kSaverRecord = "Software\\oxa\\qvs\\screensaver";

// Each test gets a fresh TemporaryRoot; reg() is that root's machine registry, and HiveFile names
// the single file the hive is stored in.
class RegistryTest : public ::testing::Test {
 protected:
  pm::Registry& reg() { return root.machine().registry(); }
  std::string HiveFile() { return root.machine().root() + "/registry/HKCU.reg"; }
  pm::TemporaryRoot root;
};

TEST_F(RegistryTest, ValuesSurviveIntoAnotherProcess) {
  ASSERT_EQ(reg().CreateKey(kSaverRecord), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetString(kSaverRecord, "0", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetNumber(kSaverRecord, "MaxFile", 1), pm::kErrorSuccess);
  ASSERT_EQ(reg().CreateKey("AppEvents\\Schemes\\Apps\\.Default\\SystemStart\\.Current"), pm::kErrorSuccess);
  const std::string voice = "C:\\WINDOWS\\media\\" + Sjis("ネザ") + "_startup.wav";
  ASSERT_EQ(reg().SetString("AppEvents\\Schemes\\Apps\\.Default\\SystemStart\\.Current", "", voice), pm::kErrorSuccess);

  // This Registry shares nothing in memory with reg(), so every value it reads has to come from
  // the hive file.
  pm::Registry other(root.machine().root());  // what a second program sees
  std::string s;
  uint32_t n = 0;
  ASSERT_EQ(other.GetString(kSaverRecord, "0", s), pm::kErrorSuccess);
  EXPECT_EQ(s, "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR");
  ASSERT_EQ(other.GetNumber(kSaverRecord, "MaxFile", n), pm::kErrorSuccess);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(other.GetString("AppEvents\\Schemes\\Apps\\.Default\\SystemStart\\.Current", "", s), pm::kErrorSuccess);
  EXPECT_EQ(s, voice);
  // The file reg() wrote parses without a single complaint.
  EXPECT_TRUE(other.LoadProblems().empty());

  // And a change made there is seen here.
  ASSERT_EQ(other.SetNumber(kSaverRecord, "MaxFile", 2), pm::kErrorSuccess);
  // reg() picks up the other Registry's write from the file instead of keeping its own earlier
  // value of 1.
  ASSERT_EQ(reg().GetNumber(kSaverRecord, "MaxFile", n), pm::kErrorSuccess);
  EXPECT_EQ(n, 2u);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase) {
  ASSERT_EQ(reg().CreateKey("Control Panel\\Desktop"), pm::kErrorSuccess);
  EXPECT_TRUE(reg().KeyExists("CONTROL PANEL\\desktop"));
  ASSERT_EQ(reg().SetString("control panel\\DESKTOP", "Wallpaper", "a.bmp"), pm::kErrorSuccess);
  // A name that differs only in case matches the value set just before: its data becomes b.bmp,
  // but it keeps the spelling "Wallpaper" given first.
  ASSERT_EQ(reg().SetString("Control Panel\\Desktop", "WALLPAPER", "b.bmp"), pm::kErrorSuccess);
  std::vector<std::string> names;
  ASSERT_EQ(reg().ValueNames("Control Panel\\Desktop", names), pm::kErrorSuccess);
  EXPECT_EQ(names, std::vector<std::string>{"Wallpaper"});
  // The empty path is the root key; its one subkey is listed with the case it was created with.
  ASSERT_EQ(reg().SubkeyNames("", names), pm::kErrorSuccess);
  EXPECT_EQ(names, std::vector<std::string>{"Control Panel"});
  std::string s;
  ASSERT_EQ(reg().GetString("Control Panel\\Desktop", "wallpaper", s), pm::kErrorSuccess);
  EXPECT_EQ(s, "b.bmp");
}

TEST_F(RegistryTest, KeysAndValuesFollowTheWindowsRules) {
  // A trailing backslash is accepted, and the missing parents Software, oxa and qvs are created as
  // well.
  ASSERT_EQ(reg().CreateKey("Software\\oxa\\qvs\\calendar\\"), pm::kErrorSuccess);  // with its parents
  EXPECT_TRUE(reg().KeyExists("Software\\oxa"));
  // Setting a value never creates its key; a key that does not exist gives file not found.
  EXPECT_EQ(reg().SetString("Software\\oxa\\qvs\\voice", "0", "x"), pm::kErrorFileNotFound);
  EXPECT_EQ(reg().DeleteKey("Software\\oxa\\qvs"), pm::kErrorAccessDenied);  // it has subkeys
  EXPECT_EQ(reg().DeleteKey("Software\\oxa\\qvs\\wallpape"), pm::kErrorFileNotFound);
  ASSERT_EQ(reg().SetString("Software\\oxa\\qvs\\calendar", "InstallDir", "C:\\Program Files\\x"), pm::kErrorSuccess);
  EXPECT_EQ(reg().DeleteValue("Software\\oxa\\qvs\\calendar", "Missing"), pm::kErrorFileNotFound);
  uint32_t n = 0;
  // A string value asked for as a number gives unsupported type, while an absent value gives file
  // not found.
  EXPECT_EQ(reg().GetNumber("Software\\oxa\\qvs\\calendar", "InstallDir", n), pm::kErrorUnsupportedType);
  EXPECT_EQ(reg().GetNumber("Software\\oxa\\qvs\\calendar", "MaxFile", n), pm::kErrorFileNotFound);
  ASSERT_EQ(reg().DeleteKey("Software\\oxa\\qvs\\calendar"), pm::kErrorSuccess);  // values go with it
  EXPECT_FALSE(reg().KeyExists("Software\\oxa\\qvs\\calendar"));
  EXPECT_TRUE(reg().KeyExists("Software\\oxa\\qvs"));
  // The root key itself cannot be deleted.
  EXPECT_EQ(reg().DeleteKey(""), pm::kErrorAccessDenied);

  // A leading backslash or an empty name between two backslashes is a bad path, while a control
  // character or a single name of 256 characters is an invalid parameter.
  EXPECT_EQ(reg().CreateKey("\\Software"), pm::kErrorBadPathname);
  EXPECT_EQ(reg().CreateKey("Software\\\\x"), pm::kErrorBadPathname);
  EXPECT_EQ(reg().CreateKey("Software\\a\nb"), pm::kErrorInvalidParameter);
  EXPECT_EQ(reg().CreateKey(std::string(256, 'k')), pm::kErrorInvalidParameter);
  EXPECT_EQ(reg().SetString("Software", "bad\x01name", "x"), pm::kErrorInvalidParameter);
}

TEST_F(RegistryTest, StringsReadIntoABufferAreAlwaysTerminated) {
  ASSERT_EQ(reg().CreateKey("K"), pm::kErrorSuccess);
  // Each of the two characters takes two bytes, so the text is six bytes long.
  const std::string text = "ab" + Sjis("伝言");  // 2 + 4 bytes
  ASSERT_EQ(reg().SetString("K", "v", text), pm::kErrorSuccess);
  struct Case {
    size_t size;
    pm::WinError error;
    std::string content;
  };
  // The size counts the terminator. With 7, all 6 bytes fit. With 6, five bytes would fit, but the
  // fifth would split the second character, so four are copied. With 5, four fit. With 4, only
  // three would fit, which would split the first character, so only "ab" is copied. With 1, only
  // the terminator fits.
  const Case cases[] = {
      {7, pm::kErrorSuccess, text},
      {6, pm::kErrorMoreData, "ab" + Sjis("伝")},
      {5, pm::kErrorMoreData, "ab" + Sjis("伝")},
      {4, pm::kErrorMoreData, "ab"},  // never half a character
      {1, pm::kErrorMoreData, ""},
  };
  for (const Case& c : cases) {
    // The buffer is filled with '#' so that any byte the call leaves unwritten shows up in the
    // compared string.
    std::vector<char> buffer(c.size, '#');
    size_t length = 0;
    EXPECT_EQ(reg().GetString("K", "v", buffer, &length), c.error) << c.size;
    EXPECT_EQ(std::string(buffer.data()), c.content) << c.size;
    // The reported length is always the whole value's length, 6, even when it did not fit.
    EXPECT_EQ(length, text.size());
  }
  // An empty span has no room even for the terminator.
  std::span<char> none;
  EXPECT_EQ(reg().GetString("K", "v", none), pm::kErrorMoreData);
}

TEST_F(RegistryTest, TheHiveIsReadableText) {
  ASSERT_EQ(reg().CreateKey(kSaverRecord), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetString(kSaverRecord, "0", "C:\\WINDOWS\\SYSTEM\\" + Sjis("花.SCR")), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetNumber(kSaverRecord, "MaxFile", 42), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetString(kSaverRecord, "raw", std::string("\x80\x83", 2)), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetString(kSaverRecord, "quote", "say \"hi\""), pm::kErrorSuccess);
  // Every ancestor key gets its own section, and sections are separated by a blank line.
  // Backslashes and quotes are escaped. A number is written as eight hex digits (42 becomes
  // 0000002a). Bytes that have no UTF-8 form are written as hex(1) with their raw values.
  EXPECT_EQ(FileText(HiveFile()),
            "REGEDIT4\n\n"
            "[HKEY_CURRENT_USER]\n\n"
            "[HKEY_CURRENT_USER\\Software]\n\n"
            "[HKEY_CURRENT_USER\\Software\\oxa]\n\n"
            "[HKEY_CURRENT_USER\\Software\\oxa\\qvs]\n\n"
            "[HKEY_CURRENT_USER\\Software\\oxa\\qvs\\screensaver]\n"
            "\"0\"=\"C:\\\\WINDOWS\\\\SYSTEM\\\\花.SCR\"\n"
            "\"MaxFile\"=dword:0000002a\n"
            "\"raw\"=hex(1):80,83\n"
            "\"quote\"=\"say \\\"hi\\\"\"\n\n");
  // Bytes with no UTF-8 form come back exactly.
  pm::Registry other(root.machine().root());
  std::string s;
  ASSERT_EQ(other.GetString(kSaverRecord, "raw", s), pm::kErrorSuccess);
  EXPECT_EQ(s, std::string("\x80\x83", 2));
  // The lookup ignores case, but the section is named with the stored case; rfind at position 0
  // checks that the export starts with this prefix.
  EXPECT_EQ(other.Export("software\\OXA\\qvs\\screensaver")
                .rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\oxa\\qvs\\screensaver]\n\"0\"", 0),
            0u);
  EXPECT_EQ(other.Export("Software\\none"), "");
}

TEST_F(RegistryTest, EveryChangeReplacesTheWholeFile) {
  ASSERT_EQ(reg().CreateKey("K"), pm::kErrorSuccess);
  struct stat before {};
  ASSERT_EQ(stat(HiveFile().c_str(), &before), 0);
  ASSERT_EQ(reg().SetNumber("K", "n", 1), pm::kErrorSuccess);
  struct stat after {};
  ASSERT_EQ(stat(HiveFile().c_str(), &after), 0);
  // A new inode means the new text went into another file that was then renamed over the hive.
  EXPECT_NE(before.st_ino, after.st_ino);  // renamed into place, not rewritten in place
  for (const auto& e : fs::directory_iterator(root.machine().root() + "/registry")) {
    EXPECT_EQ(e.path().filename(), "HKCU.reg");
  }
  // The half-written file of a writer that died is no part of the hive.
  std::ofstream(root.machine().root() + "/registry/.oxa-tmp-HKCU.reg.999.0") << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Half";
  pm::Registry other(root.machine().root());
  EXPECT_FALSE(other.KeyExists("Half"));
  EXPECT_TRUE(other.KeyExists("K"));
}

TEST_F(RegistryTest, AReaderNeverSeesHalfAChange) {
  ASSERT_EQ(reg().CreateKey("Software\\t"), pm::kErrorSuccess);
  ASSERT_EQ(reg().SetString("Software\\t", "v", std::string(1000, 'a')), pm::kErrorSuccess);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pm::Registry writer(root.machine().root());
    // Write i stores 1000+i copies of the letter 'a'+i%26; any failure ends the child with status
    // 1.
    for (int i = 1; i <= 200; ++i) {
      if (writer.SetString("Software\\t", "v", std::string(1000 + i, static_cast<char>('a' + i % 26)))) _exit(1);
    }
    _exit(0);
  }
  pm::Registry reader(root.machine().root());
  int status = 0;
  int reads = 0;
  bool done = false;
  while (!done) {
    // The exit check comes before the read, so one last read always happens after the child is
    // done.
    done = waitpid(child, &status, WNOHANG) == child;
    std::string s;
    ASSERT_EQ(reader.GetString("Software\\t", "v", s), pm::kErrorSuccess);
    ASSERT_GE(s.size(), 1000u);
    // The length gives back i, e.g. 1027 characters must all be 'b'; a torn read would mix lengths
    // and letters.
    size_t i = s.size() - 1000;
    EXPECT_EQ(s, std::string(s.size(), static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(reader.LoadProblems().empty());
    ++reads;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string last;
  ASSERT_EQ(reader.GetString("Software\\t", "v", last), pm::kErrorSuccess);
  // The last write, i=200, leaves 1200 characters.
  EXPECT_EQ(last.size(), 1200u);
  EXPECT_GT(reads, 0);
}

TEST_F(RegistryTest, ADamagedHiveIsReadAsFarAsSoundAndKept) {
  const std::string damaged =
      "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\oxa\\qvs\\voice]\n\"MaxFile\"=dword:00000001\n"
      "\"0\"=\"C:\\\\WINDOWS\\\\media\\\\a.wav\"\n"
      "\x01\x02\xff garbage\n\"bad\"=dword:zz\n\"cut\"=\"no end\n[HKEY_LOCAL_MACHINE\\Software]\n\"x\"=\"y\"\n"
      "[HKEY_CURRENT_USER\\Software\\oxa\\qvs\\screensaver]\n\"MaxFile\"=dword:0000000";
  ASSERT_TRUE(fs::create_directories(root.machine().root() + "/registry") ||
              fs::is_directory(root.machine().root() + "/registry"));
  std::ofstream(HiveFile(), std::ios::binary) << damaged;
  uint32_t n = 0;
  // Sound lines before the damage still load, even though the garbage lines after them are
  // skipped.
  ASSERT_EQ(reg().GetNumber("Software\\oxa\\qvs\\voice", "MaxFile", n), pm::kErrorSuccess);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(reg().GetNumber(kSaverRecord, "MaxFile", n), pm::kErrorSuccess);  // a cut number still reads
  EXPECT_EQ(n, 0u);
  // The HKEY_LOCAL_MACHINE section belongs to no key of this hive, so nothing in it is loaded.
  EXPECT_FALSE(reg().KeyExists("Software\\x"));
  EXPECT_EQ(reg().LoadProblems().size(), 5u);

  // The first write after a damaged load copies the damaged bytes, unchanged, to HKCU.reg.damaged
  // before it replaces the hive.
  ASSERT_EQ(reg().SetNumber(kSaverRecord, "MaxFile", 3), pm::kErrorSuccess);
  EXPECT_EQ(FileText(HiveFile() + ".damaged"), damaged);
  pm::Registry other(root.machine().root());
  // The hive written by that change is sound again and still holds the values that loaded from the
  // damaged file.
  EXPECT_TRUE(other.LoadProblems().empty());
  std::string s;
  ASSERT_EQ(other.GetString("Software\\oxa\\qvs\\voice", "0", s), pm::kErrorSuccess);
  EXPECT_EQ(s, "C:\\WINDOWS\\media\\a.wav");
}

}  // namespace
