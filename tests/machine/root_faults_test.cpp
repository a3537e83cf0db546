// The machine root under faults: files that are no usable file, links out of
// the root, permissions, read-only files, files over their cap, temporary
// files of writers that died, and the repair of a damaged registry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/machine/host_io.h"
#include "platform/machine/machine.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/host_files.h"
#include "platform/posix/instance_lock.h"
#include "tests/support/processes.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

using testsupport::FileText;

using testsupport::WriteText;

// What a host path is, to tell that nothing replaced or changed it.
struct Snapshot {
  mode_t mode = 0;
  std::string link;  // a symbolic link's target
  std::string text;  // a regular file's bytes, or those of a link's target
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const std::string& path) {
  Snapshot s;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return s;
  s.mode = st.st_mode;
  if (S_ISLNK(st.st_mode)) {
    s.link = fs::read_symlink(path).string();
    s.text = FileText(path);
  } else if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
    s.text = FileText(path);
  } else if (S_ISREG(st.st_mode)) {
    s.text = std::to_string(st.st_size) + " bytes";
  }
  return s;
}

void ChownTree(const std::string& root, uid_t owner) {
  for (const auto& e : fs::recursive_directory_iterator(root)) lchown(e.path().c_str(), owner, owner);
  lchown(root.c_str(), owner, owner);
}

// One of the root's files, and what a program does with it.
struct Target {
  const char* name;
  const char* file;  // below the root
  size_t cap;        // 0: none
  const char* sound;  // sound content of the file
  // Reads and writes it through a fresh machine; true when every read gave
  // the default and every write failed, saying `expect` where the machine
  // says why.
  std::function<bool(pm::Machine&, const std::string& expect)> probe;
};

bool Says(const std::string& what, const std::string& text, const std::string& expect) {
  if (text.find(expect) != std::string::npos) return true;
  std::fprintf(stderr, "%s: \"%s\" does not say \"%s\"\n", what.c_str(), text.c_str(), expect.c_str());
  return false;
}

const Target kTargets[] = {
    {"settings", "settings.ini", size_t{1} << 20, "[Settings]\nScreenSaveActive=0\n",
     [](pm::Machine& m, const std::string& expect) {
       pm::Settings& s = m.settings();
       std::string why;
       return Says("settings", s.ReadProblem(), expect) && s.ScreenSaverActive() &&
              s.SetScreenSaverActive(false) != pm::kErrorSuccess &&
              s.SetDesktopWallpaper("C:\\x.bmp") != pm::kErrorSuccess &&
              s.SuspendScreenSaver(&why) != pm::kErrorSuccess && Says("suspend", why, expect);
     }},
    {"registry", "registry/HKCU.reg", size_t{64} << 20,
     "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"v\"=\"kept\"\n",
     [](pm::Machine& m, const std::string& expect) {
       pm::Registry& r = m.registry();
       return Says("registry", r.ReadProblem(), expect) && !r.KeyExists("Software") &&
              !r.LoadProblems().empty() && r.CreateKey("Software\\new") != pm::kErrorSuccess &&
              Says("registry write", r.lastProblem(), expect);
     }},
    {"an INI file", "C/WINDOWS/oxa.ini", size_t{16} << 20, "[a]\nb=kept\n",
     [](pm::Machine& m, const std::string&) {
       return m.ini().ReadString("oxa.ini", "a", "b", "default") == "default" &&
              m.ini().WriteString("oxa.ini", "a", "b", "new") != pm::kErrorSuccess &&
              m.ini().DeleteSection("oxa.ini", "a") != pm::kErrorSuccess;
     }},
    {"a data file", "C/WINDOWS/DATA.BIN", 0, "data",
     [](pm::Machine& m, const std::string&) {
       std::unique_ptr<pm::File> f;
       std::string bytes;
       return m.files().Open("C:\\WINDOWS\\DATA.BIN", pm::OpenMode::Read, f) != pm::kErrorSuccess &&
              m.files().ReadWhole("C:\\WINDOWS\\DATA.BIN", bytes) != pm::kErrorSuccess &&
              m.files().Copy("C:\\WINDOWS\\DATA.BIN", "C:\\copy.bin", false) != pm::kErrorSuccess;
     }},
};

enum class Fault { Fifo, Folder, LinkOut, Unreadable, TooLarge };

// A file of the root that exists but cannot be read is an error: reads give
// the defaults, no write replaces it, and nothing blocks on it.
TEST(RootFaults, AFileThatCannotBeReadIsNeverReplaced) {
  struct Case {
    Fault fault;
    const char* says;  // what the machine says of the settings or registry file
  };
  const Case faults[] = {{Fault::Fifo, "a FIFO"},
                         {Fault::Folder, "a folder"},
                         {Fault::LinkOut, "a symbolic link"},
                         {Fault::Unreadable, "permission denied"},
                         {Fault::TooLarge, "larger than"}};
  for (const Target& t : kTargets) {
    for (const Case& c : faults) {
      SCOPED_TRACE(std::string(t.name) + " " + c.says);
      // Dropping to nobody needs root (CI runs as root).
      if (c.fault == Fault::Unreadable && !testsupport::RunningAsRoot()) continue;
      if (c.fault == Fault::TooLarge && t.cap == 0) continue;
      pm::TemporaryRoot root;
      const std::string path = root.path() + "/" + t.file;
      fs::create_directories(fs::path(path).parent_path());
      const std::string outside = root.path() + "-outside";
      switch (c.fault) {
        case Fault::Fifo:
          ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
          break;
        case Fault::Folder:
          fs::create_directories(path);
          break;
        case Fault::LinkOut:
          WriteText(outside, t.sound);
          fs::create_symlink(outside, path);
          break;
        case Fault::Unreadable:
          WriteText(path, t.sound);
          ChownTree(root.path(), testsupport::kNobody);
          chmod(path.c_str(), 0);
          break;
        case Fault::TooLarge:
          WriteText(path, t.sound);
          fs::resize_file(path, t.cap + 1);  // sparse: costs nothing
          break;
      }
      const Snapshot before = Take(path);
      testsupport::ChildResult r = testsupport::InChild(
          [&] {
            pm::Machine m(root.path());
            return t.probe(m, c.says);
          },
          10, c.fault == Fault::Unreadable);
      EXPECT_TRUE(r.finished) << "blocked or crashed";
      EXPECT_TRUE(r.passed);
      EXPECT_EQ(Take(path), before) << "the file was changed";
      fs::remove(outside);
    }
  }
}

// The read-only attribute holds for the root's own files as for any other.
TEST(RootFaults, ReadOnlySettingsAndRegistryStayAsTheyAre) {
  pm::TemporaryRoot root;
  pm::Machine& m = root.machine();
  ASSERT_EQ(m.settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  ASSERT_EQ(m.registry().CreateKey("Software"), pm::kErrorSuccess);
  ASSERT_EQ(m.ini().WriteString("oxa.ini", "a", "b", "c"), pm::kErrorSuccess);
  const std::string files[] = {root.path() + "/settings.ini", root.path() + "/registry/HKCU.reg",
                               root.path() + "/C/WINDOWS/oxa.ini"};
  for (const std::string& f : files) ASSERT_EQ(chmod(f.c_str(), 0444), 0);
  Snapshot before[3];
  for (int i = 0; i < 3; ++i) before[i] = Take(files[i]);
  EXPECT_EQ(m.settings().SetScreenSaverActive(false), pm::kErrorAccessDenied);
  EXPECT_EQ(m.registry().CreateKey("Software\\new"), pm::kErrorAccessDenied);
  EXPECT_EQ(m.ini().WriteString("oxa.ini", "a", "b", "d"), pm::kErrorAccessDenied);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Take(files[i]), before[i]) << files[i];
  EXPECT_TRUE(m.settings().ScreenSaverActive());
}

// The root's own files and folders are never followed out of the root; only
// the CD drive may be a link.
TEST(RootFaults, LinksInTheRootsOwnPlacesAreRefused) {
  struct Case {
    const char* what;
    const char* place;  // below the root; made a link to a folder or file outside
    bool folder;
    std::function<bool(pm::TemporaryRoot&, const std::string& root)> refused;
  };
  const Case cases[] = {
      {"drive C:", "C", true,
       [](pm::TemporaryRoot&, const std::string& r) {
         pm::Machine m(r);
         std::unique_ptr<pm::File> f;
         return m.problem().find("symbolic link") != std::string::npos && !m.files().Exists("C:\\WINDOWS") &&
                m.files().Open("C:\\x.txt", pm::OpenMode::Create, f) == pm::kErrorAccessDenied;
       }},
      {"the registry folder", "registry", true,
       [](pm::TemporaryRoot&, const std::string& r) {
         pm::Machine m(r);
         return m.registry().CreateKey("Software") != pm::kErrorSuccess &&
                m.registry().lastProblem().find("not a folder") != std::string::npos;
       }},
      {"the machine lock", "machine.lock", false,
       [](pm::TemporaryRoot&, const std::string& r) {
         pm::Machine m(r);
         return m.problem().find("machine.lock is a symbolic link") != std::string::npos &&
                m.settings().SetScreenSaverActive(false) != pm::kErrorSuccess &&
                m.ini().WriteString("x.ini", "a", "b", "c") != pm::kErrorSuccess;
       }},
      {"the locks of running programs", ".locks", true,
       [](pm::TemporaryRoot&, const std::string& r) {
         platform::posix::InstanceLocks locks(r + "/.locks");
         std::string why;
         return !locks.Acquire("ZETRUN", &why) && why.find("symbolic link") != std::string::npos;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pm::TemporaryRoot root;
    const std::string place = root.path() + "/" + c.place;
    const std::string outside = root.path() + "-outside";
    fs::remove_all(place);
    if (c.folder) {
      fs::create_directories(outside);
    } else {
      WriteText(outside, "outside");
    }
    fs::create_symlink(outside, place);
    EXPECT_TRUE(c.refused(root, root.path()));
    if (c.folder) {
      EXPECT_TRUE(fs::is_empty(outside)) << "something was made outside the root";
    } else {
      EXPECT_EQ(FileText(outside), "outside");
    }
    fs::remove_all(outside);
  }
}

// A writer that died leaves its temporary file; the next write into that
// folder removes it, a live writer's stays, and a name that is taken never
// costs a write.
TEST(RootFaults, TemporaryFilesOfWritersThatDiedGo) {
  pm::TemporaryRoot root;
  const std::string dead = root.path() + "/.oxa-tmp-settings.ini.99999.0";
  WriteText(dead, "[Settings]\nScreenSaveActive=");
  // The names the writers of this process once used (pid and a count).
  for (int n = 0; n < 100; ++n) {
    WriteText(root.path() + "/.oxa-tmp-settings.ini." + std::to_string(getpid()) + "." + std::to_string(n), "");
  }
  const std::string live = root.path() + "/.oxa-tmp-settings.ini.1.live";
  WriteText(live, "being written");
  int held = open(live.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  ASSERT_EQ(root.machine().settings().SetScreenSaverActive(false), pm::kErrorSuccess);
  EXPECT_FALSE(pm::Machine(root.path()).settings().ScreenSaverActive());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(root.path())) {
    if (pm::host::IsTemporaryName(e.path().filename().string())) left.push_back(e.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{".oxa-tmp-settings.ini.1.live"});
  close(held);

  // A program that starts removes the leftovers of the shared files' folders.
  for (const char* folder : {"", "/registry", "/C/WINDOWS"}) {
    WriteText(root.path() + folder + "/.oxa-tmp-x.1.2", "");
  }
  pm::Machine started(root.path());
  for (const char* folder : {"", "/registry", "/C/WINDOWS"}) {
    EXPECT_FALSE(fs::exists(root.path() + folder + "/.oxa-tmp-x.1.2")) << folder;
  }
}

// Every repair of a damaged hive keeps the damaged file in a backup of its
// own; without a backup there is no repair.
TEST(RootFaults, EveryRepairOfTheRegistryKeepsItsOwnBackup) {
  pm::TemporaryRoot root;
  const std::string hive = root.path() + "/registry/HKCU.reg";
  const std::string first = "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:zz\n";
  const std::string second = "REGEDIT4\n\n[HKEY_CURRENT_USER\\B]\ngarbage\n";
  WriteText(hive, first);
  ASSERT_EQ(root.machine().registry().CreateKey("One"), pm::kErrorSuccess);
  WriteText(hive, second);
  ASSERT_EQ(root.machine().registry().CreateKey("Two"), pm::kErrorSuccess);
  EXPECT_EQ(FileText(hive + ".damaged"), first);
  EXPECT_EQ(FileText(hive + ".damaged.2"), second);

  // Every backup slot taken: the update fails and the damaged hive stays.
  for (int n = 3; n <= 999; ++n) WriteText(hive + ".damaged." + std::to_string(n), "");
  const std::string third = "REGEDIT4\n\n[HKEY_CURRENT_USER\\C]\n\"cut\"=\"no end\n";
  WriteText(hive, third);
  pm::Registry& r = root.machine().registry();
  EXPECT_NE(r.CreateKey("Three"), pm::kErrorSuccess);
  EXPECT_NE(r.lastProblem().find("the damaged hive cannot be kept"), std::string::npos) << r.lastProblem();
  EXPECT_EQ(FileText(hive), third);
}

// Continuation lines of a long binary value are joined in one pass: a value
// of the largest size, 40,000 lines long, is read whole.
TEST(RootFaults, TheLongestBinaryValueIsReadWhole) {
  std::string data(pm::kMaxValueBytes, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  pm::RegistryHive written;
  pm::RegistryHive::Key* key = nullptr;
  ASSERT_EQ(written.Create("Software\\big", &key), pm::kErrorSuccess);
  key->SetValue("blob", {pm::kRegBinary, data});
  const std::string text = written.Serialize();
  ASSERT_GT(std::count(text.begin(), text.end(), '\n'), 40000);
  std::vector<std::string> problems;
  pm::RegistryHive read = pm::RegistryHive::Parse(text, &problems);
  EXPECT_TRUE(problems.empty());
  const pm::RegistryValue* v = read.Find("Software\\big") ? read.Find("Software\\big")->Value("blob") : nullptr;
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->data == data);
  // One byte more is no value, and it is said so.
  key->SetValue("blob", {pm::kRegBinary, data + "x"});
  problems.clear();
  pm::RegistryHive::Parse(written.Serialize(), &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("longer than 1 MiB"), std::string::npos) << problems[0];
  problems.clear();
  pm::RegistryHive::Parse(
      "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"s\"=\"" + std::string(pm::kMaxValueBytes + 1, 'a') + "\"\n", &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("string longer than 1 MiB"), std::string::npos) << problems[0];
}

}  // namespace
