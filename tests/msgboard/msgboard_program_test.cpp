// The message-board saver run as a user would: headless, its settings file
// good, bad or missing, the settings dialog with typed text.
#include <filesystem>
#include <fstream>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "scenes/msgboard/message.h"
#include "tests/support/saver_program.h"

namespace {

namespace sjis = platform::machine::sjis;

class MsgboardProgram : public testsupport::SaverProgramTest {
 protected:
  MsgboardProgram() : SaverProgramTest("msgboard") {}
  std::filesystem::path IniPath() { return dir_ / "C" / "WINDOWS" / "ルナテラ伝言板.ini"; }
  void WriteIni(const std::string& bytes) {
    std::filesystem::create_directories(dir_ / "C" / "WINDOWS");
    std::ofstream(IniPath(), std::ios::binary) << bytes;
  }
  std::string Stored() {
    platform::machine::Machine m(dir_.string(), false);
    return m.ini().ReadString(msgboard::IniFile(), msgboard::kStringSection, msgboard::kMessageKey, "<none>");
  }
  // Pixels of the signs' face colour in a screenshot.
  static int SignFace(const pngio::Image& img) {
    int n = 0;
    for (uint32_t y = 0; y < img.height; ++y)
      for (uint32_t x = 0; x < img.width; ++x) {
        const uint8_t* p = At(img, x, y);
        n += p[0] == 252 && p[1] == 248 && p[2] == 236;
      }
    return n;
  }
};

TEST_F(MsgboardProgram, RunsLongWithoutFault) { EXPECT_EQ(Run(std::string("/s --run-for ") + testsupport::kLongRunMs), 0); }

// All thirteen signs of the default text up, in two rows.
TEST_F(MsgboardProgram, TheDefaultTextStandsInTwoRows) {
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:07\" --run-for 40000");
  ASSERT_EQ(img.width, 640u);
  int rows[2] = {};
  for (uint32_t y = 0; y < img.height; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = At(img, x, y);
      if (p[0] == 252 && p[1] == 248 && p[2] == 236) ++rows[y < 240 ? 0 : 1];
    }
  // 48 x 48 face pixels a sign, less the ink: seven signs above, six below.
  EXPECT_GT(rows[0], 7 * 1500);
  EXPECT_LE(rows[0], 7 * 2304);
  EXPECT_GT(rows[1], 6 * 1500);
  EXPECT_LE(rows[1], 6 * 2304);
}

// Whatever the settings file holds, the saver runs and holds up signs.
TEST_F(MsgboardProgram, BadSettingsFilesStillShowSigns) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  std::string huge = "[String]\r\nMESSAGE=" + std::string(20 << 20, 'Z') + "\r\n";
  const struct {
    const char* name;
    std::optional<std::string> ini;
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::string()},
      {"binary", binary},
      {"20 MB", huge},
      {"unknown face", "[String]\r\nMESSAGE=Hi\r\n[Attribute]\r\nFONTNAME=No Such Face\r\n"},
      {"lone lead byte", "[String]\r\nMESSAGE=AB\x82\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "C");
    if (c.ini) WriteIni(*c.ini);
    pngio::Image img = Shot("/s --run-for 20000");
    EXPECT_GT(SignFace(img), 1000);
  }
}

TEST_F(MsgboardProgram, SettingsDialogStoresTheTypedText) {
  EXPECT_EQ(Run("/c --dialog-text \"1000=テスト 12345678901234\" --answers 1"), 0);
  EXPECT_EQ(Stored(), sjis::FromUtf8Lossy("テスト 123456789"));  // cut after 13 characters
  // Started without arguments it is the same dialog.
  EXPECT_EQ(Run("--dialog-text 1000=abc --answers 1"), 0);
  EXPECT_EQ(Stored(), "abc");
  // Cancel, and Escape then the close box when nobody answers, store nothing.
  EXPECT_EQ(Run("/c --dialog-text 1000=never --answers 2"), 0);
  EXPECT_EQ(Run("/c --dialog-text 1000=never"), 0);
  EXPECT_EQ(Stored(), "abc");
  // A malformed option is refused.
  EXPECT_EQ(Run("/c --dialog-text never"), 2);
}

}  // namespace
