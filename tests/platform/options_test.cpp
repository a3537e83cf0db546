/*
 * Tests ParseCommonOptions, which takes argv with a program mask and returns the recognised
 * options, the remaining arguments with argv[0] first, an error message that names the offending
 * option, and a help flag. A table covers each option's accepted values and malformed uses.
 * Further tests check the sound options, that the program's own arguments keep their order, that
 * help text lists only the options of the program it is asked for, and that --local-time reaches a
 * headless platform's clock down to the millisecond.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/headless/headless_platform.h"

namespace platform {
namespace {

// "prog" is inserted as argv[0], which the parser keeps at the front of r.args. The default mask
// kEveryProgram admits options meant for any single program.
ParsedCommandLine Parse(std::vector<const char*> args, uint32_t program = kEveryProgram) {
  args.insert(args.begin(), "prog");
  return ParseCommonOptions(static_cast<int>(args.size()), args.data(), program);
}

// Every option of the table: what it keeps, and every malformed use refused
// with a message naming the option.
TEST(CommonOptions, EveryOptionAndValueIsChecked) {
  // The variable is removed so the cases give the same results whether or not the test's
  // environment sets it.
  unsetenv("XSCREENSAVER_WINDOW");
  using Check = std::function<bool(const CommonOptions&)>;
  // error is matched as a substring of the message. check runs only for accepted cases. program
  // selects the program whose options are allowed, so an option can be valid for one program and
  // refused for another.
  struct Case {
    std::vector<const char*> args;
    const char* error;  // a part of the expected message; null: accepted
    Check check = nullptr;
    uint32_t program = kEveryProgram;
  };
  const Case cases[] = {
      // Accepted, and kept.
      {{"--headless", "--window"}, nullptr, [](auto& o) { return o.headless && o.windowed; }},
      {{"--run-for", "1500"}, nullptr, [](auto& o) { return o.runForMs == 1500u; }},
      {{"--run-for=0"}, nullptr, [](auto& o) { return o.runForMs == 0u; }},
      {{"--start-ms", "4294967295"}, nullptr, [](auto& o) { return o.startMs == 4294967295u; }},
      {{"--size=800x600"}, nullptr, [](auto& o) { return o.screenSize == Size{800, 600}; }},
      {{"--root", "/tmp/r"}, nullptr, [](auto& o) { return o.root == "/tmp/r"; }},
      {{"--screenshot", "a.png"}, nullptr, [](auto& o) { return o.screenshot == "a.png"; }},
      {{"--answers", "6,-7"}, nullptr, [](auto& o) { return o.answers == std::vector<ScriptedAnswer>{6, -7}; }},
      {{"--answers", "1003=C:\\A B\\表,=C:\\X,=,1"}, nullptr,
       [](auto& o) {
         using K = ScriptedAnswer::Kind;
         // ID=TEXT gives a ControlText answer for that id, =TEXT gives a Folder answer with id 0,
         // even with empty text, and a bare number gives a plain answer. Backslashes, spaces and
         // non-ASCII characters are kept as given.
         return o.answers == std::vector<ScriptedAnswer>{{K::ControlText, 1003, "C:\\A B\\表"},
                                                         {K::Folder, 0, "C:\\X"}, {K::Folder, 0, ""}, 1};
       }},
      {{"--fault", "copy:2", "--fault=reg:1:87", "--fault", "truncate:3"}, nullptr,
       [](auto& o) {
         using machine::FaultKind;
         // Without a third field the error depends on the kind: disk full for copy, access denied
         // for truncate. An explicit third field is the code itself, as reg:1:87 shows.
         return o.faults == std::vector<machine::FaultSpec>{{FaultKind::Copy, 2, machine::kErrorDiskFull},
                                                            {FaultKind::Reg, 1, machine::kErrorInvalidParameter},
                                                            {FaultKind::Truncate, 3, machine::kErrorAccessDenied}};
       }},
      {{"--fault", "write:1", "--fault", "settings:4"}, nullptr,
       [](auto& o) {
         // write defaults to disk full and settings to access denied, and the step is kept as
         // given.
         return o.faults.size() == 2 && o.faults[0].error == machine::kErrorDiskFull &&
                o.faults[1].error == machine::kErrorAccessDenied && o.faults[1].step == 4;
       }},
      {{"--open-window", "画面のプロパティ", "--open-window", "x"}, nullptr,
       [](auto& o) { return o.openWindows == std::vector<std::string>{"画面のプロパティ", "x"}; }},
      {{"--box-log", "boxes.txt"}, nullptr, [](auto& o) { return o.boxLog == "boxes.txt"; }},
      {{"--input", "10:key:0x1b;20:move:-3,4;30:click"}, nullptr, [](auto& o) { return !o.input.empty(); }},
      {{"--input", "5:move:-2147483648,2147483647"}, nullptr, nullptr},
      {{"--local-time", "1997-05-12 13:45:30.500"}, nullptr,
       [](auto& o) { return o.localTime == "1997-05-12 13:45:30.500"; }},
      {{"--local-time", "2000-02-29 23:59:59"}, nullptr, nullptr},
      {{"--local-time", "1601-01-01"}, nullptr, nullptr},
      {{"--cd", "C:\\GAME"}, nullptr, [](auto& o) { return o.launcherFolder == "C:\\GAME"; }, kLauncher},
      {{"--system-log", "log.txt"}, nullptr, [](auto& o) { return o.systemLog == "log.txt"; }, kLauncher},
      {{"--cd", "C:\\OP", "--trace", "t.txt"}, nullptr,
       [](auto& o) { return o.launcherFolder == "C:\\OP" && o.openingTrace == "t.txt"; }, kOpening},
      // Unknown and misspelled options, options of other programs.
      {{"--rot", "/tmp/r"}, "unknown option --rot"},
      {{"--headles"}, "unknown option --headles"},
      {{"--root=/tmp/r", "--Run-for", "5"}, "unknown option --Run-for"},
      {{"--cd", "C:\\GAME"}, "--cd is not an option of this program", nullptr, kSavers},
      {{"--trace", "t.txt"}, "--trace is not an option of this program", nullptr, kLauncher},
      {{"--system-log", "log.txt"}, "--system-log is not an option of this program", nullptr, kOpening},
      // Missing, empty, repeated and unwanted values.
      {{"--run-for"}, "--run-for needs a value (MS)"},
      {{"--root", ""}, "--root needs a folder"},
      {{"--root="}, "--root needs a folder"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--root", "a", "--root", "b"}, "--root is given twice"},
      {{"--headless=1"}, "--headless takes no value"},
      {{"--dialog-text", "1000"}, "--dialog-text takes ID=TEXT"},
      {{"--dialog-text", "=text"}, "--dialog-text takes ID=TEXT"},
      {{"--dialog-text", "edit=text"}, "--dialog-text takes ID=TEXT"},
      {{"--dialog-text", "99999999999=text"}, "--dialog-text takes ID=TEXT"},
      {{"--dialog-text"}, "--dialog-text needs a value (ID=TEXT)"},
      // Malformed numbers.
      {{"--run-for", "soon"}, "--run-for takes milliseconds"},
      {{"--run-for", "-1"}, "--run-for takes milliseconds"},
      {{"--run-for", "4294967296"}, "--run-for takes milliseconds"},
      {{"--start-ms", "12ms"}, "--start-ms takes milliseconds"},
      {{"--size", "800"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "8x8"}, "--size takes WIDTHxHEIGHT"},
      {{"--answers", "6,,7"}, "--answers takes answers"},
      {{"--answers", "99999999999"}, "--answers takes answers"},
      {{"--answers", "x=C:\\"}, "--answers takes answers"},
      {{"--answers", "6,"}, "--answers takes answers"},
      // Faults and windows.
      {{"--fault", "copy"}, "--fault takes KIND:N[:ERROR]"},
      {{"--fault", "copies:1"}, "--fault takes a kind of copy, truncate, delete, mkdir, rmdir, reg, ini, settings, write"},
      {{"--fault", "copy:0"}, "--fault takes a step N from 1"},
      {{"--fault", "copy:x"}, "--fault takes a step N from 1"},
      {{"--fault", "copy:1:"}, "--fault takes an error code from 1"},
      {{"--fault", "copy:1:0"}, "--fault takes an error code from 1"},
      {{"--fault", "copy:1:5:5"}, "--fault takes an error code from 1"},
      {{"--open-window", ""}, "--open-window needs a title"},
      {{"--box-log", ""}, "--box-log needs a file name"},
      {{"--box-log", "a", "--box-log", "b"}, "--box-log is given twice"},
      {{"-window-id", "0"}, "-window-id takes a window id"},
      // Malformed times.
      {{"--local-time", "garbage"}, "--local-time takes a date and time"},
      {{"--local-time", "1997-02-30 12:00:00"}, "--local-time takes"},
      {{"--local-time", "1997-02-29"}, "--local-time takes"},
      {{"--local-time", "1900-02-29"}, "--local-time takes"},
      {{"--local-time", "1997-05-12 25:61:61"}, "--local-time takes"},
      {{"--local-time", "1997-05-12 23:59:60"}, "--local-time takes"},
      {{"--local-time", "-2147483648-01-01 00:00:00"}, "--local-time takes"},
      {{"--local-time", "2147483647-12-31"}, "--local-time takes"},
      {{"--local-time", "1997-05-12 13:45"}, "--local-time takes"},
      {{"--local-time", "1997-05-12 13:45:30.5"}, "--local-time takes"},
      {{"--local-time", "1997-05-12 13:45:30.5000"}, "--local-time takes"},
      {{"--local-time", "1997-5-12"}, "--local-time takes"},
      {{"--local-time", "1997-05-12 "}, "--local-time takes"},
      // Malformed input scripts.
      {{"--input", "5:move:-99999999999,5"}, "move needs X,Y"},
      {{"--input", "5:move:1"}, "move needs X,Y"},
      {{"--input", "10:jump"}, "unknown kind"},
      {{"--input", "x:click"}, "bad time"},
      {{"--input", "10:key:27z"}, "needs a number"},
      {{"--input", "10:click:5"}, "takes no argument"},
      {{"--input", "99999999999:click"}, "bad time"},
      {{"--cd", ""}, "--cd takes a folder", nullptr, kLauncher},
  };
  // Each case's arguments are joined into a trace label. An error case passes if the expected text
  // appears anywhere in the message. An accepted case must leave no error and must take out every
  // option, leaving only "prog".
  for (const Case& c : cases) {
    std::string what;
    for (const char* a : c.args) what += std::string(a) + " ";
    SCOPED_TRACE(what);
    ParsedCommandLine r = Parse(c.args, c.program);
    if (c.error) {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << "error: \"" << r.error << "\"";
      continue;
    }
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.args, std::vector<std::string>{"prog"}) << "every option is taken out";
    if (c.check) {
      EXPECT_TRUE(c.check(r.options));
    }
  }
}

// The positional "x" survives among the options. --no-sound does not imply --no-mixer. The master
// volume runs from 0 to 65535. The bad list refuses 65536, negatives, words and missing or empty
// values, and refuses --no-mixer together with --master-volume in either order.
TEST(CommonOptions, SoundOptions) {
  auto r = Parse({"--no-sound", "--master-volume=40000", "--record-sound", "out.wav", "--sound-log", "s.log", "x"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.args, (std::vector<std::string>{"prog", "x"}));
  EXPECT_TRUE(r.options.noSound);
  EXPECT_EQ(r.options.masterVolume, 40000u);
  EXPECT_FALSE(r.options.noMixer);
  EXPECT_EQ(r.options.recordSound, "out.wav");
  EXPECT_EQ(r.options.soundLog, "s.log");
  EXPECT_EQ(Parse({"--master-volume", "0"}).options.masterVolume, 0u);
  EXPECT_EQ(Parse({"--master-volume", "65535"}).options.masterVolume, 65535u);
  EXPECT_TRUE(Parse({"--no-mixer"}).options.noMixer);

  const std::vector<std::vector<const char*>> bad = {
      {"--master-volume", "65536"}, {"--master-volume", "-1"},  {"--master-volume", "loud"},
      {"--master-volume"},          {"--record-sound", ""},      {"--record-sound"},
      {"--sound-log="},             {"--no-mixer", "--master-volume", "100"},
      {"--master-volume", "100", "--no-mixer"}};
  for (const auto& args : bad) {
    auto p = Parse(args);
    EXPECT_FALSE(p.error.empty()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST(CommonOptions, TheProgramsOwnArgumentsStayInOrder) {
  // Single-dash and slash arguments such as -s and /c:1234 belong to the program and stay in their
  // places. -window-id and its value are consumed like any common option.
  auto r = Parse({"/p", "--headless", "--run-for", "1500", "1234", "-s", "/c:1234", "-window-id", "0x1200007"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.args, (std::vector<std::string>{"prog", "/p", "1234", "-s", "/c:1234"}));
  EXPECT_FALSE(r.help);
  // Help wins over a wrong option, so that it can be asked for in any case.
  EXPECT_TRUE(Parse({"--rot", "x", "--help"}).help);
  // -h is a short form that sets the help flag too.
  EXPECT_TRUE(Parse({"-h"}).help);
}

TEST(CommonOptions, HelpListsTheOptionsOfTheProgram) {
  // Help is generated per program: the common options appear for both programs, while --cd is
  // listed only for the launcher and includes its value name.
  const std::string saver = CommonOptionsHelp(kSavers);
  const std::string launcher = CommonOptionsHelp(kLauncher);
  for (const char* option : {"--headless", "--run-for MS", "--root DIR", "--local-time TIME", "-window-id ID", "--dialog-text ID=TEXT"}) {
    EXPECT_NE(saver.find(option), std::string::npos) << option;
    EXPECT_NE(launcher.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(saver.find("--cd"), std::string::npos);
  EXPECT_NE(launcher.find("--cd FOLDER"), std::string::npos);
}

// The milliseconds of --local-time are part of the scenes' seeds.
TEST(CommonOptions, TheLocalTimeReachesTheClockToTheMillisecond) {
  // expected lists year, month, dayOfWeek, day, hour, minute, second, milliseconds. dayOfWeek
  // counts Sunday as 0: 1997-05-12 was a Monday and gives 1, 9999-12-31 a Friday and gives 5.
  struct Case {
    const char* text;
    LocalTime expected;
  };
  // The cases cover a date before 1970, a leap day, both ends of the accepted years, and a date
  // with no time, whose time fields become zero.
  const Case cases[] = {
      {"1997-05-12 13:45:30.500", {1997, 5, 1, 12, 13, 45, 30, 500}},
      {"2000-02-29 23:59:59.999", {2000, 2, 2, 29, 23, 59, 59, 999}},
      {"1969-12-31 23:59:59.250", {1969, 12, 3, 31, 23, 59, 59, 250}},
      {"1601-01-01", {1601, 1, 1, 1, 0, 0, 0, 0}},
      {"9999-12-31 23:59:59", {9999, 12, 5, 31, 23, 59, 59, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedCommandLine r = Parse({"--headless", "--local-time", c.text});
    ASSERT_EQ(r.error, "");
    // The parsed options build a headless platform directly, so its clock's local time comes only
    // from --local-time.
    headless::HeadlessPlatform p(r.options);
    LocalTime t = p.clock().Local();
    EXPECT_EQ(t.year, c.expected.year);
    EXPECT_EQ(t.month, c.expected.month);
    EXPECT_EQ(t.dayOfWeek, c.expected.dayOfWeek);
    EXPECT_EQ(t.day, c.expected.day);
    EXPECT_EQ(t.hour, c.expected.hour);
    EXPECT_EQ(t.minute, c.expected.minute);
    EXPECT_EQ(t.second, c.expected.second);
    EXPECT_EQ(t.milliseconds, c.expected.milliseconds);
  }
}

TEST(CommonOptions, DialogTextsAreRepeatableAndKeepTheirEqualsSigns) {
  // An ID=TEXT value splits at its first '=', so "A=B" stays whole. In --dialog-text=7= the
  // option's own '=' separates the value first, leaving an empty text. Negative ids are accepted,
  // and repeated uses are kept in order.
  auto r = Parse({"/c", "--dialog-text", "1000=伝言 A=B", "--dialog-text=7=", "--dialog-text", "-3=x"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.dialogTexts, (std::vector<std::pair<int, std::string>>{{1000, "伝言 A=B"}, {7, ""}, {-3, "x"}}));
  EXPECT_EQ(r.args, (std::vector<std::string>{"prog", "/c"}));
}

}  // namespace
}  // namespace platform
