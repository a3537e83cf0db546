// The message-board saver's settings dialog as a desktop user sees it: a
// real window with the stored text, typed into, Enter, and the text in the
// settings file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "xvfb_harness.h"

namespace {

TEST(MsgboardDesktop, TheSettingsDialogTakesTypedTextAndStoresItOnEnter) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(800, 600, &why)) GTEST_SKIP() << why;
  platform::machine::TemporaryRoot root;
  const std::string ini = platform::machine::sjis::FromUtf8Lossy("ルナテラ伝言板.ini");
  ASSERT_EQ(root.machine().ini().WriteString(ini, "String", "MESSAGE", "old"), platform::machine::kErrorSuccess);

  xvfb::Program saver;
  ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("msgboard"), {"--root", root.path(), "/c"}));
  uint64_t dialog = 0;
  for (int i = 0; i < 200 && !dialog; ++i) {
    dialog = x.FindWindow("ルナテラ伝言板 Version 1.0");
    if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(dialog, 0u) << saver.Output();
  // The dialog draws itself: its face, its white edit line.
  xvfb::Image shot;
  EXPECT_TRUE(x.WaitFor(dialog, [](const xvfb::Image& img) { return img.Count(0, 0, img.width, img.height, 0xFFFFFF) > 1000; }, 10000, &shot));
  x.Focus(dialog);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The stored text is there with the caret at its end: take it away, type anew.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(x.PressKey("BackSpace"));
  for (const char* key : {"h", "e", "l", "l", "o", "space", "a"}) ASSERT_TRUE(x.PressKey(key));
  ASSERT_TRUE(x.PressKey("Left"));
  ASSERT_TRUE(x.PressKey("BackSpace"));  // the space
  ASSERT_TRUE(x.PressKey("Return"));
  int code = -1;
  ASSERT_TRUE(saver.Wait(15000, &code)) << saver.Output();
  EXPECT_EQ(code, 0) << saver.Output();
  platform::machine::Machine after(root.path(), false);
  EXPECT_EQ(after.ini().ReadString(ini, "String", "MESSAGE", ""), "helloa");
}

TEST(MsgboardDesktop, EscapeClosesTheDialogAndStoresNothing) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(800, 600, &why)) GTEST_SKIP() << why;
  platform::machine::TemporaryRoot root;
  xvfb::Program saver;
  ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("msgboard"), {"--root", root.path()}));
  uint64_t dialog = 0;
  for (int i = 0; i < 200 && !dialog; ++i) {
    dialog = x.FindWindow("ルナテラ伝言板 Version 1.0");
    if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(dialog, 0u) << saver.Output();
  x.Focus(dialog);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(x.PressKey("x"));
  ASSERT_TRUE(x.PressKey("Escape"));
  int code = -1;
  ASSERT_TRUE(saver.Wait(15000, &code)) << saver.Output();
  EXPECT_EQ(code, 0);
  platform::machine::Machine after(root.path(), false);
  EXPECT_EQ(after.ini().ReadString(platform::machine::sjis::FromUtf8Lossy("ルナテラ伝言板.ini"), "String", "MESSAGE", "<none>"), "<none>");
}

}  // namespace
