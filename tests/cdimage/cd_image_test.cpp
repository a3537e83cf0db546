// The CD the build lays out (build/<preset>/cd): complete, each entry its
// source byte for byte with its mode, the savers the start script names, and
// the wallpapers, chimes and calendar files in their formats.
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>

#include "formats/archive.h"
#include "formats/byte_source.h"
#include "tests/support/host_files.h"
#include "tests/support/tool_run.h"
#include "tools/cdimage/manifest.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Result;
using testsupport::Slurp;

// Assembles an unsigned little-endian value from `bytes` bytes at `at`, taking the highest byte
// first and shifting each lower one in; for example, 36 00 00 00 at offset 10 gives 54. The caller
// must make sure `at + bytes` lies within the string.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return v;
}

// Lists only the folder's direct entries, not those of subfolders. The error code absorbs
// failures, so a missing folder gives an empty set and fails the later equality checks instead of
// throwing.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) out.insert(e.path().filename().string());
  return out;
}

// Takes the built CD as the `cd` folder beside the tool folder `bin_`, and the built manifest as
// the list of every entry the CD must hold.
class CdImage : public testsupport::ToolRun {
 protected:
  void SetUp() override {
    ToolRun::SetUp();
    build_ = bin_.parent_path();
    cd_ = build_ / "cd";
    ASSERT_TRUE(fs::is_directory(cd_)) << "the build did not lay out " << cd_;
    std::string error;
    // An ASSERT in SetUp ends the test before its body runs, so no test works from a half-read
    // manifest.
    ASSERT_TRUE(cdimage::ParseManifest(cdimage::BuiltManifest(), entries_, error)) << error;
  }
  // Matches the exact path, so the case of letters matters here.
  bool InManifest(const std::string& cdPath) const {
    for (const cdimage::Entry& e : entries_)
      if (e.cdPath == cdPath) return true;
    return false;
  }

  fs::path build_, cd_;
  std::vector<cdimage::Entry> entries_;
};

TEST_F(CdImage, NothingIsMissingAndEveryEntryIsItsSource) {
  // The checker must count every manifest entry as present, for example "cdimage: 40 of 40 entries
  // present".
  const Result r = Run("cdimage", {"check", cd_.string(), "--all"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string n = std::to_string(entries_.size());
  EXPECT_EQ(r.out, "cdimage: " + n + " of " + n + " entries present\n");
  for (const cdimage::Entry& e : entries_) {
    SCOPED_TRACE(e.cdPath);
    const fs::path onCd = cd_ / e.cdPath;
    // Program entries are read-only but executable (0555); every other entry is read-only (0444).
    EXPECT_EQ(testsupport::FileMode(onCd), e.program ? 0555u : 0444u);
    EXPECT_TRUE(testsupport::SameFileBytes(onCd, build_ / e.source)) << "differs from " << e.source;
  }
  // These four are compared by name with the files the build produced, so they must be listed, not
  // merely present.
  for (const char* p : {"saver/FLOWERS.SCR", "saver/TILEPUZ.SCR", "saver/puzzle.arc", "ZETRUN.EXE"})
    EXPECT_TRUE(InManifest(p)) << p;
  EXPECT_TRUE(testsupport::SameFileBytes(cd_ / "saver/FLOWERS.SCR", bin_ / "flowers"));
  EXPECT_TRUE(testsupport::SameFileBytes(cd_ / "saver/TILEPUZ.SCR", bin_ / "tilepuzzle"));
  EXPECT_TRUE(testsupport::SameFileBytes(cd_ / "saver/puzzle.arc", bin_ / "puzzle.arc"));
}

TEST_F(CdImage, HoldsEverySaverTheStartScriptInstalls) {
  const std::string script = Slurp(fs::path(OXA_SOURCE_DIR) / "content/launcher/MAIN.mss");
  // Captures one or two quoted names from each `system(FIRST_SAVER_COMMAND, ...)` call; a call
  // that gives a saver and an archive yields two names.
  const std::regex install(R"re(system\(FIRST_SAVER_COMMAND, "([^"]+)"(?:, "([^"]+)")?\))re");
  int names = 0;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), install); it != std::sregex_iterator(); ++it) {
    for (size_t g = 1; g <= 2; ++g) {
      if (!(*it)[g].matched) continue;
      ++names;
      // The installer finds the file as Windows would: the case of letters does not matter.
      const std::string name = (*it)[g].str();
      bool found = false;
      // The entry must be exactly "saver/" plus the name, compared letter by letter ignoring case.
      // The length check stops a longer name that only begins with it from matching.
      for (const cdimage::Entry& e : entries_)
        found |= e.cdPath.size() == 6 + name.size() && e.cdPath.starts_with("saver/") &&
                 std::equal(name.begin(), name.end(), e.cdPath.begin() + 6,
                            [](char a, char b) { return std::toupper(a) == std::toupper(b); });
      EXPECT_TRUE(found) << name;
    }
  }
  EXPECT_EQ(names, 16);  // eleven scene savers, three of them with an archive, and the puzzle saver with its own
}

TEST_F(CdImage, WallpapersAreBitmapsOfTheSizeTheirNamesGive) {
  struct Size {
    const char* suffix;
    uint32_t width, height;
  };
  // An empty suffix is the plain name, which holds a 640 by 480 picture.
  const Size sizes[] = {
      {"_640", 640, 480}, {"_800", 800, 600}, {"_1024", 1024, 768}, {"_1280", 1280, 1024}, {"", 640, 480}};
  std::set<std::string> expected;
  // Three pictures times five sizes times two depths give 30 expected names, such as
  // QV02_800_256.bmp.
  for (int n = 1; n <= 3; ++n)
    for (const Size& s : sizes)
      for (bool palette : {false, true}) {
        const std::string name = "QV0" + std::to_string(n) + s.suffix + (palette ? "_256" : "") + ".bmp";
        expected.insert(name);
        SCOPED_TRACE(name);
        const fs::path path = cd_ / "壁紙" / name;
        // The 14-byte file header and the 40-byte information header add up to 54. If the file is
        // shorter, the unread bytes stay zero and the checks fail.
        std::string b(54, '\0');
        std::ifstream(path, std::ios::binary).read(b.data(), 54);  // the headers: the pixels are many
        const uint64_t size = fs::file_size(path);
        // A 256-colour table holds four bytes for each colour, which gives 1024.
        const uint32_t bits = palette ? 8 : 24, table = palette ? 1024 : 0;
        EXPECT_EQ(b.substr(0, 2), "BM");
        EXPECT_EQ(Le(b, 2, 4), size);
        EXPECT_EQ(Le(b, 10, 4), 54 + table);  // pixels right after the headers and table
        EXPECT_EQ(Le(b, 14, 4), 40u);         // the 40-byte information header
        EXPECT_EQ(Le(b, 18, 4), s.width);
        EXPECT_EQ(Le(b, 22, 4), s.height);  // positive: bottom-up
        EXPECT_EQ(Le(b, 28, 2), bits);
        EXPECT_EQ(Le(b, 30, 4), 0u);  // uncompressed
        // Rows have no padding because every width here is a multiple of 4. For example,
        // 640*480*3+54 = 921654, and 640*480+1078 = 308278.
        EXPECT_EQ(size, 54 + table + s.width * s.height * bits / 8);
      }
  // No files beyond the 30 expected ones.
  EXPECT_EQ(Names(cd_ / "壁紙"), expected);
  // The sizes the installer's users meet.
  EXPECT_EQ(fs::file_size(cd_ / "壁紙/QV01_640.bmp"), 921654u);
  EXPECT_EQ(fs::file_size(cd_ / "壁紙/QV01_640_256.bmp"), 308278u);
  EXPECT_EQ(fs::file_size(cd_ / "壁紙/QV03_800_256.bmp"), 481078u);
  EXPECT_EQ(fs::file_size(cd_ / "壁紙/QV02_1280.bmp"), 3932214u);
  // Three pictures, not one.
  EXPECT_FALSE(testsupport::SameFileBytes(cd_ / "壁紙/QV01_640.bmp", cd_ / "壁紙/QV02_640.bmp"));
  EXPECT_FALSE(testsupport::SameFileBytes(cd_ / "壁紙/QV02_640.bmp", cd_ / "壁紙/QV03_640.bmp"));
}

TEST_F(CdImage, VoicesAreShortChimesOneForEachHeroineAndEvent) {
  // Thirteen keys times five events give 65 expected files.
  const char* keys[] = {"neza",   "casuri", "yubo",   "wenu", "doliva", "sevra", "pulka",
                        "tazeli", "quenda", "besoli", "eo",   "sorvik", "kuvo"};
  const char* events[] = {"_startup.wav", "_close.wav", "_error.wav", "_erase.wav", "_mail.wav"};
  std::set<std::string> expected, contents;
  for (const char* k : keys)
    for (const char* e : events) {
      const std::string name = std::string(k) + e;
      expected.insert(name);
      SCOPED_TRACE(name);
      const std::string b = Slurp(cd_ / "voice" / name);
      // Guards the reads of the fixed 44-byte header that follow.
      ASSERT_GE(b.size(), 44u);
      EXPECT_EQ(b.substr(0, 4), "RIFF");
      // The RIFF size counts everything after its own first 8 bytes.
      EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
      EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
      // A format chunk of 16 bytes is the plain PCM layout.
      EXPECT_EQ(Le(b, 16, 4), 16u);
      EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
      EXPECT_EQ(Le(b, 22, 2), 1u);  // mono
      EXPECT_EQ(Le(b, 24, 4), 22050u);
      EXPECT_EQ(Le(b, 34, 2), 16u);
      EXPECT_EQ(b.substr(36, 4), "data");
      EXPECT_EQ(Le(b, 40, 4), b.size() - 44);
      // Each mono 16-bit sample takes 2 bytes, so 44100 data bytes last 1.0 s.
      const double seconds = (b.size() - 44) / 2.0 / 22050;
      EXPECT_GE(seconds, 0.3);
      EXPECT_LE(seconds, 1.5);
      // Identical files collapse into one set element, which makes the count fall short of 65.
      contents.insert(b);
    }
  EXPECT_EQ(Names(cd_ / "voice"), expected);
  EXPECT_EQ(contents.size(), expected.size()) << "two chimes are the same";
}

TEST_F(CdImage, TheCalendarFolderHoldsItsFiveFiles) {
  const fs::path folder = cd_ / "カレンダー";
  EXPECT_EQ(Names(folder), (std::set<std::string>{"HOLIDAY.DAT", "OXACALEN.BMP", "WALLCHG.INI", "WCHG.ARC",
                                                  "ルナテラカレンダー.exe"}));
  const std::string page = Slurp(folder / "OXACALEN.BMP");
  ASSERT_GE(page.size(), 54u);
  EXPECT_EQ(Le(page, 28, 2), 8u);
  // An 8-bit page without row padding is 54 header bytes, plus 1024 bytes of colour table, plus
  // width times height.
  EXPECT_EQ(page.size(), 54u + 1024 + Le(page, 18, 4) * Le(page, 22, 4));
  EXPECT_NE(Slurp(folder / "WALLCHG.INI").find("OXACALEN.BMP"), std::string::npos);
  const std::string holidays = Slurp(folder / "HOLIDAY.DAT");
  // regex_match needs the whole file to be dated lines of the form YYYY/MM/DD, each ending in
  // CRLF, with at least one line.
  EXPECT_TRUE(std::regex_match(holidays, std::regex(R"((\d{4}/\d\d/\d\d\r\n)+)"))) << holidays;

  const std::string arc = Slurp(folder / "WCHG.ARC");
  // Opens the archive from an in-memory copy of its bytes. The INI packed inside it must equal the
  // loose copy beside it.
  formats::PackedArchive archive(std::make_unique<formats::MemoryFile>(std::vector<uint8_t>(arc.begin(), arc.end())));
  ASSERT_TRUE(archive.Ready()) << archive.OpenError();
  std::vector<uint8_t> ini;
  ASSERT_TRUE(archive.ReadEntry("WALLCHG.INI", ini));
  EXPECT_EQ(std::string(ini.begin(), ini.end()), Slurp(folder / "WALLCHG.INI"));

  // The calendar program on the CD, started with no arguments, must refuse with status 1 and the
  // message checked below.
  const Result calendar = Run("../cd/カレンダー/ルナテラカレンダー.exe", {});
  EXPECT_EQ(calendar.status, 1);
  EXPECT_NE(calendar.err.find("not part of this collection"), std::string::npos) << calendar.err;
}

TEST_F(CdImage, TheOpeningStarterPlaysTheOpeningAsASaver) {
  const fs::path starter = cd_ / "ルナテラオープニング.exe";
  EXPECT_EQ(testsupport::FileMode(starter), 0555u);
  // The starter is a shell script that runs saver/OVT.SCR with /s from its own folder, passing on
  // every argument it gets.
  EXPECT_NE(Slurp(starter).find("exec \"$(dirname \"$0\")/saver/OVT.SCR\" /s \"$@\""), std::string::npos);
  EXPECT_TRUE(fs::exists(cd_ / "ovt.arc"));
  // The root-level ovt.arc must be byte for byte the saver's copy.
  EXPECT_TRUE(testsupport::SameFileBytes(cd_ / "ovt.arc", cd_ / "saver/ovt.arc"));
}

}  // namespace
