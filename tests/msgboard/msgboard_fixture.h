#pragma once
// The message-board scene on a headless window of a given size, over a root
// of its own so that its settings file can be written first.
#include <filesystem>
#include <string>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "scenes/msgboard/msgboard_scene.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scratch_dir.h"

namespace msgboard::testing {

class MsgboardTest : public testsupport::SceneTest<MsgboardScene> {
 public:
  void SetUp() override { root = testsupport::FreshTestDir("msgboard").string(); }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The platform over the test's root.
  void MakePlatform(int width, int height, const std::string& localTime = "2024-05-01 10:00:07") {
    SceneTest::MakePlatform(width, height, localTime);
  }
  // The text (UTF-8) stored in the settings file as code page 932.
  void WriteMessage(const std::string& utf8) {
    host->machine().ini().WriteString(IniFile(), kStringSection, kMessageKey, platform::machine::sjis::FromUtf8Lossy(utf8));
  }
  // A scene at the size with the text (UTF-8).
  void Run(int width, int height, const std::string& text, const std::string& localTime = "2024-05-01 10:00:07") {
    MakePlatform(width, height, localTime);
    WriteMessage(text);
    ASSERT_TRUE(Open());
  }
};

}  // namespace msgboard::testing
