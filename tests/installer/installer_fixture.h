#pragma once
// The installer run in the test process: a machine root with a small CD (Q:)
// and user files in every folder an install writes to, a headless platform
// that answers the boxes from a queue, the launcher engine (not started) and
// the installer on it. Roots lie in /dev/shm when it is there: every change
// of the machine is synced, which costs milliseconds on a disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "installer/directx.h"
#include "installer/installer.h"
#include "launcher/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/machine/host_io.h"
#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"

namespace installer::testing {

namespace pm = platform::machine;
namespace fs = std::filesystem;

inline std::string Sjis(std::string_view utf8) { return pm::sjis::FromUtf8Lossy(utf8); }

// A folder for roots: /dev/shm when usable, else the default.
inline std::string FastFolder() {
  struct stat st {};
  return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
}

// An argument of a command: a number or a string (UTF-8, stored as code page 932).
using Arg = std::variant<int32_t, const char*>;

inline launcher::ScriptArguments Args(std::initializer_list<Arg> list) {
  launcher::ScriptArguments a;
  for (const Arg& x : list) {
    launcher::ScriptArgument s;
    if (std::holds_alternative<int32_t>(x)) {
      s.type = launcher::mes::arg::kNumber;
      s.value = static_cast<uint32_t>(std::get<int32_t>(x));
    } else {
      s.type = launcher::mes::arg::kString;
      s.text = Sjis(std::get<const char*>(x));
    }
    a.Add(s);
  }
  return a;
}

// The CD of the tests and the user's own files.
struct Fixture {
  // Files of the CD.
  static constexpr const char* kSavers[] = {"FLOWERS.SCR", "BOWLING.SCR", "BALLING.ARC", "SKILL.SCR"};
  static constexpr const char* kVoices[] = {"neza_startup.wav", "neza_close.wav", "neza_error.wav",
                                            "neza_erase.wav",   "neza_mail.wav",  "casuri_startup.wav"};
  static constexpr const char* kCalendar[] = {"OXACALEN.BMP", "HOLIDAY.DAT", "WALLCHG.INI", "WCHG.ARC",
                                              "ルナテラカレンダー.exe"};

  // Lays the CD and the user's files into `root`.
  static void Lay(pm::TemporaryRoot& root) {
    auto put = [&](std::string_view utf8Path, std::string_view bytes) {
      ASSERT_TRUE(root.Put(Sjis(utf8Path), bytes)) << utf8Path;
    };
    for (const char* f : kSavers) put(std::string("Q:\\saver\\") + f, std::string("saver ") + f);
    ASSERT_TRUE(root.PutFolder("Q:\\saver\\extra"));  // a folder among the savers is no saver
    put("Q:\\壁紙\\QV01_640.bmp", std::string(5000, 'w'));
    for (const char* f : kVoices) put(std::string("Q:\\voice\\") + f, std::string("RIFF ") + f);
    for (const char* f : kCalendar) put(std::string("Q:\\カレンダー\\") + f, std::string("calendar ") + f);
    put("Q:\\directx\\ddraw.dll", "ddraw");
    put("Q:\\directx\\dsound.dll", "dsound");
    put("Q:\\mfc42.dll", "mfc");
    put("Q:\\msvcrt.dll", "crt");
    // The user's own, in every folder an install writes to; SKILL.SCR and
    // casuri_startup.wav are named like files of the CD.
    put("C:\\WINDOWS\\SYSTEM\\USER.SCR", "the user's saver");
    put("C:\\WINDOWS\\SYSTEM\\SKILL.SCR", "the user's own SKILL.SCR");
    put("C:\\WINDOWS\\SYSTEM32\\USER.SCR", "the user's saver");
    put("C:\\WINDOWS\\user.bmp", "the user's wallpaper");
    put("C:\\WINDOWS\\media\\user.wav", "the user's sound");
    put("C:\\WINDOWS\\media\\casuri_startup.wav", "the user's own casuri_startup.wav");
    put("C:\\Program Files\\user.txt", "the user's program");
    put("C:\\WINDOWS\\Start Menu\\Programs\\user.lnk", "the user's shortcut");
    put("C:\\WINDOWS\\system.ini", "[boot]\r\nshell=Explorer.exe\r\nSCRNSAVE.EXE=C:\\WINDOWS\\SYSTEM\\USER.SCR\r\n");
    pm::Machine& m = root.machine();
    pm::Registry& r = m.registry();
    ASSERT_EQ(r.CreateKey("Control Panel\\Desktop"), pm::kErrorSuccess);
    ASSERT_EQ(r.SetString("Control Panel\\Desktop", "Wallpaper", "C:\\WINDOWS\\user.bmp"), pm::kErrorSuccess);
    ASSERT_EQ(r.CreateKey("AppEvents\\Schemes\\Apps\\.Default\\SystemStart\\.Current"), pm::kErrorSuccess);
    ASSERT_EQ(r.SetString("AppEvents\\Schemes\\Apps\\.Default\\SystemStart\\.Current", "",
                          "C:\\WINDOWS\\media\\user.wav"),
              pm::kErrorSuccess);
    ASSERT_EQ(r.CreateKey("Software\\oxa\\qvs"), pm::kErrorSuccess);
    ASSERT_EQ(m.settings().SetDesktopWallpaper("C:\\WINDOWS\\user.bmp"), pm::kErrorSuccess);
    ASSERT_EQ(m.settings().SetScreenSaverActive(true), pm::kErrorSuccess);
    // Clusters of 4096 bytes, plenty of them.
    ASSERT_EQ(m.settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, 100000, 200000}), pm::kErrorSuccess);
  }
};

// One installer on a root, as the launcher runs it.
class InstallerRun {
 public:
  explicit InstallerRun(const std::string& root, std::vector<platform::ScriptedAnswer> answers = {},
                        std::vector<std::string> openWindows = {}) {
    platform::CommonOptions o;
    o.headless = true;
    o.root = root;
    o.answers = std::move(answers);
    o.openWindows = std::move(openWindows);
    platform_ = std::make_unique<platform::headless::HeadlessPlatform>(o);
    engine_ = std::make_unique<launcher::Engine>(*platform_, launcher::EngineOptions{});
    directx_ = std::make_unique<DirectXSetupStandIn>(machine());
    installer_ = std::make_unique<Installer>(*engine_, *directx_);
    machine().paths().SetCurrentDirectory("Q:\\");
  }

  std::optional<uint16_t> Run(std::initializer_list<Arg> args) { return installer_->SystemCommand(Args(args)); }
  std::optional<uint16_t> Run(const launcher::ScriptArguments& args) { return installer_->SystemCommand(args); }

  pm::Machine& machine() { return platform_->machine(); }
  platform::headless::HeadlessPlatform& platform() { return *platform_; }
  launcher::Engine& engine() { return *engine_; }
  const std::vector<platform::headless::BoxLogEntry>& boxes() const { return platform_->boxLog(); }
  // The texts of the boxes shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes()) out.push_back(b.dialog ? "dialog " + std::to_string(b.dialogId) : b.text);
    return out;
  }
  void Answer(platform::ScriptedAnswer a) { platform_->QueueAnswer(std::move(a)); }

 private:
  std::unique_ptr<platform::headless::HeadlessPlatform> platform_;
  std::unique_ptr<launcher::Engine> engine_;
  std::unique_ptr<DirectXSetupStandIn> directx_;
  std::unique_ptr<Installer> installer_;
};

// The bytes of a file of the machine ("" when missing).
inline std::string Read(pm::Machine& m, std::string_view utf8Path) {
  std::string bytes;
  m.files().ReadWhole(Sjis(utf8Path), bytes);
  return bytes;
}

// Every file and folder under a host folder with its bytes, and the
// temporary files left anywhere in it.
inline std::string Tree(const std::string& host) {
  std::string out;
  std::vector<std::string> lines;
  for (const auto& e : fs::recursive_directory_iterator(host)) {
    std::string line = e.path().string().substr(host.size());
    if (e.is_regular_file()) {
      std::string bytes;
      pm::host::ReadFile(e.path().string(), 1 << 20, bytes);
      line += " = " + bytes;
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

inline std::vector<std::string> Temporaries(const std::string& host) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(host)) {
    if (pm::host::IsTemporaryName(e.path().filename().string())) out.push_back(e.path().string());
  }
  return out;
}

}  // namespace installer::testing
