// Faults injected into the machine's changes: the N-th change of a kind
// fails with its error, leaves what it was to change as it was, and leaves
// no temporary file; every kind is counted whether armed or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/machine/host_io.h"
#include "platform/machine/machine.h"
#include "platform/machine/temporary_root.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

using pm::FaultKind;

// Everything a change may touch, for comparing before and after.
std::string State(pm::TemporaryRoot& root) {
  // Builds one string from the registry export, the settings text, and each path under the C
  // folder paired with its bytes (read up to 1 << 20), with paths made relative to the root. Any
  // change a call makes therefore shows up as a different string. The Q folder is not included.
  pm::Machine& m = root.machine();
  std::string out = m.registry().Export() + "\n" + m.settings().Text() + "\n";
  for (const auto& e : fs::recursive_directory_iterator(root.path() + "/C")) {
    out += e.path().string().substr(root.path().size());
    if (e.is_regular_file()) {
      std::string bytes;
      pm::host::ReadFile(e.path().string(), 1 << 20, bytes);
      out += "=" + bytes;
    }
    out += "\n";
  }
  return out;
}

// Counts the entries anywhere below root whose names the host layer treats as temporary files.
int Temporaries(const std::string& root) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (pm::host::IsTemporaryName(e.path().filename().string())) ++n;
  }
  return n;
}

TEST(InjectedFaults, TheNthChangeOfAKindFailsAndChangesNothing) {
  struct Case {
    FaultKind kind;
    std::function<pm::WinError(pm::Machine&)> change;  // one change of the kind
    pm::WinError error;                                // what it fails with (the default error)
  };
  const std::string big(200000, 'n');  // more than one buffer of the copy
  // Copy and Truncate are both reached through the same copy call. Reg and Write each appear
  // twice, through different entry points.
  const Case cases[] = {
      {FaultKind::Copy, [](pm::Machine& m) { return m.files().Copy("Q:\\NEW.BIN", "C:\\OLD.BIN", false); },
       pm::kErrorDiskFull},
      {FaultKind::Truncate, [](pm::Machine& m) { return m.files().Copy("Q:\\NEW.BIN", "C:\\OLD.BIN", false); },
       pm::kErrorHandleEof},
      {FaultKind::Delete, [](pm::Machine& m) { return m.files().Delete("C:\\OLD.BIN"); }, pm::kErrorAccessDenied},
      {FaultKind::Mkdir, [](pm::Machine& m) { return m.files().CreateFolder("C:\\NEWDIR"); }, pm::kErrorAccessDenied},
      {FaultKind::Rmdir, [](pm::Machine& m) { return m.files().RemoveFolder("C:\\EMPTY"); }, pm::kErrorAccessDenied},
      {FaultKind::Reg, [](pm::Machine& m) { return m.registry().SetString("Software\\k", "v", "new"); },
       pm::kErrorAccessDenied},
      {FaultKind::Reg,
       [](pm::Machine& m) {
         // The whole Change counts as one Reg change. With the failure armed, neither the new
         // subkey nor its value may appear in State.
         return m.registry().Change([](pm::RegistryHive& h) {
           pm::RegistryHive::Key* k = nullptr;
           // Create reports failure as a nonzero WinError, which is passed straight out of the
           // change.
           if (pm::WinError e = h.Create("Software\\k\\sub", &k)) return e;
           k->SetValue("a", {pm::kRegString, "1"});
           return pm::kErrorSuccess;
         });
       },
       pm::kErrorAccessDenied},
      {FaultKind::Ini, [](pm::Machine& m) { return m.ini().WriteString("system.ini", "boot", "k", "new"); },
       pm::kErrorAccessDenied},
      {FaultKind::Settings, [](pm::Machine& m) { return m.settings().SetDesktopWallpaper("C:\\X.BMP"); },
       pm::kErrorAccessDenied},
      {FaultKind::Write, [](pm::Machine& m) { return m.files().ReplaceWhole("C:\\OLD.BIN", "new"); },
       pm::kErrorDiskFull},
      {FaultKind::Write,
       [](pm::Machine& m) {
         // Opening with Create counts as a Write change even though nothing is written yet.
         std::unique_ptr<pm::File> f;
         return m.files().Open("C:\\OLD.BIN", pm::OpenMode::Create, f);
       },
       pm::kErrorDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(pm::FaultKindName(c.kind));
    // A fresh root for each case, so files and counts from one case cannot leak into the next.
    pm::TemporaryRoot root;
    ASSERT_TRUE(root.Put("Q:\\NEW.BIN", big));
    ASSERT_TRUE(root.Put("C:\\OLD.BIN", "old"));
    ASSERT_TRUE(root.PutFolder("C:\\EMPTY"));
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\system.ini", "[boot]\r\nk=old\r\n"));
    pm::Machine& m = root.machine();
    ASSERT_EQ(m.registry().CreateKey("Software\\k"), pm::kErrorSuccess);
    ASSERT_EQ(m.registry().SetString("Software\\k", "v", "old"), pm::kErrorSuccess);
    // Reset after the set-up, so the counts checked below start from zero for the change under
    // test.
    m.faults().Reset();
    const std::string before = State(root);
    // Arm takes the kind, the step at which to fail and the error. Step 1 makes the very next
    // change of that kind fail, and that change still counts as 1.
    m.faults().Arm({c.kind, 1, pm::DefaultFaultError(c.kind)});
    EXPECT_EQ(c.change(m), c.error);
    EXPECT_EQ(State(root), before);
    EXPECT_EQ(Temporaries(root.path()), 0);
    EXPECT_EQ(m.faults().Count(c.kind), 1u);
    // The next change of the kind is the second: not armed, it goes through.
    EXPECT_EQ(c.change(m), pm::kErrorSuccess);
    // The second change goes through, so the state must now differ from the snapshot.
    EXPECT_NE(State(root), before);
    EXPECT_EQ(m.faults().Count(c.kind), 2u);
  }
}

TEST(InjectedFaults, EveryKindIsCountedAndOnlyRealChangesCount) {
  pm::TemporaryRoot root;
  ASSERT_TRUE(root.Put("Q:\\A.BIN", "abc"));
  pm::Machine& m = root.machine();
  for (FaultKind k : pm::kAllFaultKinds) EXPECT_EQ(m.faults().Count(k), 0u) << "the machine's own set-up is not counted";
  // An armed fault of another step or kind does not fire.
  m.faults().Arm({FaultKind::Copy, 3, pm::kErrorDiskFull});
  m.faults().Arm({FaultKind::Delete, 1, static_cast<pm::WinError>(32)});
  EXPECT_EQ(m.files().Copy("Q:\\A.BIN", "C:\\A.BIN", false), pm::kErrorSuccess);
  EXPECT_EQ(m.files().Copy("Q:\\A.BIN", "C:\\A.BIN", true), pm::kErrorFileExists);  // refused: not counted
  EXPECT_EQ(m.files().Delete("C:\\MISSING"), pm::kErrorFileNotFound);              // nothing to do: not counted
  EXPECT_EQ(m.files().Copy("Q:\\A.BIN", "C:\\B.BIN", false), pm::kErrorSuccess);
  // This is the third counted Copy, because the refused overwrite above did not count.
  EXPECT_EQ(m.files().Copy("Q:\\A.BIN", "C:\\C.BIN", false), pm::kErrorDiskFull);
  EXPECT_FALSE(m.files().Exists("C:\\C.BIN"));
  ASSERT_EQ(m.files().SetReadOnly("C:\\A.BIN", false), pm::kErrorSuccess);  // a copy from the CD is read-only
  EXPECT_EQ(m.files().Delete("C:\\A.BIN"), static_cast<pm::WinError>(32));  // an error of the test's choice
  EXPECT_TRUE(m.files().Exists("C:\\A.BIN"));
  EXPECT_EQ(m.registry().CreateKey("Software\\x"), pm::kErrorSuccess);
  EXPECT_EQ(m.registry().CreateKey("Software\\x"), pm::kErrorSuccess);  // there already: no change
  EXPECT_EQ(m.ini().WriteString("a.ini", "s", "k", "v"), pm::kErrorSuccess);
  EXPECT_EQ(m.settings().SetScreenSaverActive(false), pm::kErrorSuccess);
  // Each counted copy, the failed one included, also counts one Truncate. Only the first CreateKey
  // counts as a Reg change, and the INI write counts once.
  EXPECT_EQ(m.faults().Count(FaultKind::Copy), 3u);
  EXPECT_EQ(m.faults().Count(FaultKind::Truncate), 3u);
  EXPECT_EQ(m.faults().Count(FaultKind::Delete), 1u);
  EXPECT_EQ(m.faults().Count(FaultKind::Reg), 1u);
  EXPECT_EQ(m.faults().Count(FaultKind::Ini), 1u);
  EXPECT_EQ(m.faults().Count(FaultKind::Write), 0u) << "an INI file counts as ini only";
  EXPECT_EQ(m.faults().Count(FaultKind::Settings), 1u);
  // Reset also sets every count back to zero.
  m.faults().Reset();
  EXPECT_EQ(m.faults().Count(FaultKind::Copy), 0u);
  EXPECT_EQ(m.files().Copy("Q:\\A.BIN", "C:\\C.BIN", false), pm::kErrorSuccess) << "Reset disarms";
}

// ParseFaultSpec reads KIND:STEP with an optional numeric third field for the error, filling in
// the kind's default error when the field is absent. It returns an empty string on success, and
// otherwise a message that names the bad part.
TEST(InjectedFaults, SpecsAreReadWithTheirDefaults) {
  struct Case {
    const char* text;
    const char* problem;  // a part of it; null: accepted
    pm::FaultSpec spec;
  };
  // Kinds are accepted only in lower case, the step must be non-negative and fit, and the third
  // field must be a number, which then replaces the default error.
  const Case cases[] = {
      {"copy:1", nullptr, {FaultKind::Copy, 1, pm::kErrorDiskFull}},
      {"write:12", nullptr, {FaultKind::Write, 12, pm::kErrorDiskFull}},
      {"truncate:2", nullptr, {FaultKind::Truncate, 2, pm::kErrorAccessDenied}},
      {"rmdir:3:145", nullptr, {FaultKind::Rmdir, 3, pm::kErrorDirNotEmpty}},
      {"settings:1", nullptr, {FaultKind::Settings, 1, pm::kErrorAccessDenied}},
      {"Copy:1", "kind", {}},
      {"copy:-1", "step", {}},
      {"copy:99999999999999999999", "step", {}},
      {"reg:1:x", "error", {}},
      {"", "KIND:N", {}},
  };
  for (const Case& c : cases) {
    pm::FaultSpec spec;
    // spec is compared only when the text is accepted. On refusal, only the message is checked for
    // the named part.
    const std::string problem = pm::ParseFaultSpec(c.text, spec);
    if (!c.problem) {
      EXPECT_EQ(problem, "") << c.text;
      EXPECT_EQ(spec, c.spec) << c.text;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
    }
  }
}

}  // namespace
