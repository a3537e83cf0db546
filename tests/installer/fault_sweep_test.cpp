// Every install and removal with a fault at every step: the command's steps
// of each kind are counted once, then each step of each kind fails in turn.
// Whatever fails, a failure box shows and never the completion, no file is
// left that no record lists, no temporary file stays, and a clean removal
// afterwards leaves the machine as it was, but for what removals clear
// rather than restore (the wallpaper, the current saver, event sounds).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "installer/records.h"
#include "installer/texts.h"
#include "platform/machine/ini_document.h"
#include "tests/installer/installer_fixture.h"

namespace installer::testing {
namespace {

using platform::ScriptedAnswer;

struct Sweep {
  const char* name;
  pm::PlatformKind kind;
  std::vector<launcher::ScriptArguments> before;  // run first, without faults
  launcher::ScriptArguments command;              // swept
  std::vector<ScriptedAnswer> answers;            // for the swept command
  launcher::ScriptArguments removal;              // the clean removal afterwards
};

void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }

const std::vector<ScriptedAnswer> kCalendarAnswers{platform::kBoxOk, platform::kBoxOk};

std::vector<Sweep> Sweeps() {
  using W = pm::PlatformKind;
  const auto saver = Args({1, "BOWLING.SCR", "BALLING.ARC"});
  const auto voices = Args({32, 1, 1, 1, 1, 1, 1, 1});
  return {
      {"Saver95", W::Windows95, {}, saver, {}, Args({1001})},
      {"SaverNT", W::WindowsNT, {}, saver, {}, Args({1001})},
      {"SaverOnly", W::Windows95, {}, Args({2, "FLOWERS.SCR"}), {}, Args({1001})},
      {"AllSavers", W::Windows95, {}, Args({51}), {}, Args({1001})},
      {"Wallpaper", W::Windows95, {}, Args({4, 1, 0, 0}), {}, Args({1004})},
      {"WallpaperOnly", W::Windows95, {}, Args({5, 1, 0, 0}), {}, Args({1004})},
      {"AllVoices", W::Windows95, {}, Args({31}), {}, Args({1002})},
      {"EventSounds", W::Windows95, {}, voices, {}, Args({1002})},
      {"Calendar", W::Windows95, {}, Args({11}), kCalendarAnswers, Args({1003})},
      {"RemoveSavers95", W::Windows95, {saver, Args({51})}, Args({1001}), {}, Args({1001})},
      {"RemoveSaversNT", W::WindowsNT, {saver}, Args({1001}), {}, Args({1001})},
      {"RemoveWallpapers", W::Windows95, {Args({4, 1, 0, 0})}, Args({1004}), {}, Args({1004})},
      {"RemoveVoices", W::Windows95, {voices, Args({31})}, Args({1002}), {}, Args({1002})},
      {"RemoveCalendar", W::Windows95, {Args({11})}, Args({1003}), {}, Args({1003})},
  };
}

bool IsCompletion(const std::string& t) {
  for (std::string_view done : {text::kDone, text::kSaverDone, text::kSaversDone, text::kWallpaperDone, text::kVoicesDone,
                                text::kVoiceDone, text::kCalendarDone}) {
    if (t == done) return true;
  }
  return false;
}

bool IsFailure(const std::string& t) {
  for (std::string_view failed : {text::kSaverCopyFailed, text::kSaverShortfall, text::kWallpaperCopyFailed,
                                  text::kWallpaperShortfall, text::kVoiceCopyFailed, text::kVoiceShortfall,
                                  text::kMediaFolderFailed, text::kCalendarCopyFailed, text::kRemoveFailed}) {
    if (t == failed) return true;
  }
  return t.starts_with(text::kCalendarFolderFailedHead);
}

// A registry as "key" and "key<TAB>name" -> value entries.
struct Entries {
  std::set<std::string> keys;
  std::map<std::string, std::string> values;
};

void Collect(const pm::RegistryHive::Key& k, const std::string& path, Entries& out) {
  out.keys.insert(path);
  for (const auto& [name, value] : k.values) out.values[path + "\t" + name] = value.data;
  for (const auto& [upper, sub] : k.subkeys) Collect(*sub, path.empty() ? sub->name : path + "\\" + sub->name, out);
}

Entries RegistryEntries(pm::Machine& m) {
  Entries e;
  Collect(pm::RegistryHive::Parse(m.registry().Export()).root(), "", e);
  return e;
}

// Values a removal clears where the install had set them.
bool Clearable(const std::string& entry) {
  return entry == "Control Panel\\Desktop\tWallpaper" || entry.starts_with("AppEvents\\");
}

// What differs from `before` beyond what removals clear, one line each.
std::string RegistryDifferences(const Entries& before, const Entries& after) {
  std::string out;
  for (const std::string& k : before.keys) {
    if (!after.keys.count(k)) out += "key gone: " + k + "\n";
  }
  for (const std::string& k : after.keys) {
    if (!before.keys.count(k) && !k.starts_with("AppEvents\\")) out += "key made: " + k + "\n";
  }
  for (const auto& [entry, value] : before.values) {
    auto it = after.values.find(entry);
    if (it != after.values.end() && (it->second == value || (Clearable(entry) && it->second.empty()))) continue;
    if (it == after.values.end() && entry == "Control Panel\\Desktop\tSCRNSAVE.EXE") continue;
    out += "value changed: " + entry + "\n";
  }
  for (const auto& [entry, value] : after.values) {
    if (before.values.count(entry) || (Clearable(entry) && value.empty())) continue;
    out += "value made: " + entry + "=" + pm::sjis::ToUtf8Lossy(value) + "\n";
  }
  return out;
}

// system.ini as it was, or without the current saver.
bool IniAsBefore(const std::string& before, const std::string& after) {
  if (before == after) return true;
  pm::IniDocument doc = pm::IniDocument::Parse(before);
  doc.DeleteKey("boot", "SCRNSAVE.EXE");
  return doc.Serialize() == after;
}

// The settings as they were, the wallpaper possibly cleared; the saver's
// switch too when a change of the settings failed (putting it back failed).
bool SettingsAsBefore(const std::string& before, const std::string& after, bool switchMayDiffer) {
  pm::IniDocument was = pm::IniDocument::Parse(before), is = pm::IniDocument::Parse(after);
  if (is.Get("Settings", "Wallpaper").value_or("") == "") was.Set("Settings", "Wallpaper", "");
  if (switchMayDiffer) was.Set("Settings", "ScreenSaveActive", is.Get("Settings", "ScreenSaveActive").value_or("1"));
  return was.Serialize() == is.Serialize();
}

std::string TreeWithoutIni(const std::string& host) {
  std::string tree = Tree(host), out;
  size_t pos = 0;
  while (pos < tree.size()) {
    size_t end = tree.find("\n/", pos);
    end = end == std::string::npos ? tree.size() : end + 1;
    std::string_view line = std::string_view(tree).substr(pos, end - pos);
    if (!line.starts_with("/WINDOWS/system.ini")) out += line;
    pos = end;
  }
  return out;
}

// Files under C: that the fixture did not have and no record lists (nor the calendar's key).
std::vector<std::string> Unlisted(pm::Machine& m, const std::string& root, const std::string& fixtureTree) {
  std::vector<std::string> out;
  std::string calendar;
  m.registry().GetString(kCalendarKey, "InstallDir", calendar);
  for (const auto& e : fs::recursive_directory_iterator(root + "/C")) {
    if (!e.is_regular_file()) continue;
    const std::string rel = e.path().string().substr(root.size() + 2);  // after "/C"
    if (rel == "/WINDOWS/system.ini" || fixtureTree.find(rel + " = ") != std::string::npos) continue;
    std::string windows = "C:" + rel;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    windows = Sjis(windows);
    bool listed = false;
    for (std::string_view key : {kSaverRecord, kWallpaperRecord, kVoiceRecord}) listed |= IsRecorded(m.registry(), key, windows);
    if (!calendar.empty()) {
      listed |= windows.starts_with(calendar + "\\") ||
                windows.starts_with(m.folders().StartMenuPrograms() + "\\" + Sjis("ルナテラカレンダー") + "\\");
    }
    if (!listed) out.push_back(e.path().string());
  }
  return out;
}

class FaultSweep : public ::testing::TestWithParam<Sweep> {
 protected:
  static void SetUpTestSuite() {
    fixture_ = new pm::TemporaryRoot(FastFolder());
    Fixture::Lay(*fixture_);
  }
  static void TearDownTestSuite() {
    delete fixture_;
    fixture_ = nullptr;
  }

  // A fresh copy of the fixture on the sweep's platform, with the commands before it run.
  std::unique_ptr<pm::TemporaryRoot> Fresh(const Sweep& s) {
    auto root = std::make_unique<pm::TemporaryRoot>(FastFolder());
    for (const char* part : {"C", "Q", "registry", "settings.ini"}) {
      fs::copy(fixture_->path() + "/" + part, root->path() + "/" + part,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(root->machine().settings().SetKind(s.kind), pm::kErrorSuccess);
    for (const auto& args : s.before) {
      InstallerRun run(root->path(), args.Number(0) == 11 ? kCalendarAnswers : std::vector<ScriptedAnswer>{});
      run.Run(args);
    }
    return root;
  }

  static pm::TemporaryRoot* fixture_;
};

pm::TemporaryRoot* FaultSweep::fixture_ = nullptr;

TEST_P(FaultSweep, EveryStepOfEveryKindFailsCleanly) {
  const Sweep& s = GetParam();
  // The machine to come back to: the fixture before any install.
  Sweep bare = s;
  bare.before.clear();
  std::string fixtureTree, fixtureIni, fixtureSettings;
  Entries fixtureRegistry;
  {
    auto clean = Fresh(bare);
    fixtureTree = TreeWithoutIni(clean->path() + "/C");
    fixtureIni = Read(clean->machine(), "C:\\WINDOWS\\system.ini");
    fixtureSettings = clean->machine().settings().Text();
    fixtureRegistry = RegistryEntries(clean->machine());
  }
  // The steps of each kind, counted once on a run without faults.
  std::array<uint64_t, pm::kFaultKinds> steps{};
  {
    auto root = Fresh(s);
    InstallerRun run(root->path(), s.answers);
    run.machine().faults().Reset();
    run.Run(s.command);
    for (pm::FaultKind k : pm::kAllFaultKinds) steps[static_cast<size_t>(k)] = run.machine().faults().Count(k);
    const std::vector<std::string> texts = run.texts();
    ASSERT_FALSE(std::any_of(texts.begin(), texts.end(), IsFailure)) << "the run without faults fails";
  }
  uint64_t total = 0;
  for (uint64_t n : steps) total += n;
  ASSERT_GT(total, 0u);
  // Under the sanitizers every third step of each kind, the first and the last always.
#if defined(__SANITIZE_ADDRESS__)
  const uint64_t stride = 3;
#else
  const uint64_t stride = 1;
#endif
  int runs = 0;
  for (pm::FaultKind kind : pm::kAllFaultKinds) {
    const uint64_t count = steps[static_cast<size_t>(kind)];
    for (uint64_t n = 1; n <= count; ++n) {
      if (n != count && (n - 1) % stride != 0) continue;
      SCOPED_TRACE(std::string(pm::FaultKindName(kind)) + ":" + std::to_string(n) + " of " + std::to_string(count));
      ++runs;
      auto root = Fresh(s);
      {
        InstallerRun run(root->path(), s.answers);
        run.machine().faults().Reset();
        run.machine().faults().Arm({kind, n, pm::DefaultFaultError(kind)});
        run.Run(s.command);
        const std::vector<std::string> texts = run.texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), IsFailure)) << "no failure box";
        EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), IsCompletion)) << "a completion box";
        EXPECT_EQ(Unlisted(run.machine(), root->path(), fixtureTree), std::vector<std::string>{});
        EXPECT_EQ(Temporaries(root->path()), std::vector<std::string>{});
      }
      InstallerRun removal(root->path(), {});
      removal.Run(s.removal);
      pm::Machine& m = removal.machine();
      EXPECT_EQ(TreeWithoutIni(root->path() + "/C"), fixtureTree);
      EXPECT_TRUE(IniAsBefore(fixtureIni, Read(m, "C:\\WINDOWS\\system.ini"))) << Read(m, "C:\\WINDOWS\\system.ini");
      EXPECT_TRUE(SettingsAsBefore(fixtureSettings, m.settings().Text(), kind == pm::FaultKind::Settings))
          << m.settings().Text();
      EXPECT_EQ(RegistryDifferences(fixtureRegistry, RegistryEntries(m)), "");
      EXPECT_EQ(Temporaries(root->path()), std::vector<std::string>{});
      if (::testing::Test::HasFailure()) return;  // one case tells enough
    }
  }
  RecordProperty("faulted_runs", runs);
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultSweep, ::testing::ValuesIn(Sweeps()),
                         [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace installer::testing
