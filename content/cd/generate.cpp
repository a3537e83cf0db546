// cd_content OUTDIR PICTURES: makes what the CD holds besides the programs
// and their archives, into OUTDIR:
//   wallpaper/QV0n{_640,_800,_1024,_1280,}{,_256}.bmp   pictures 1-3, from
//       the puzzle saver's pictures in PICTURES (puzzleN.bmp)
//   voice/<heroine><event>.wav                         65 chimes
//   calendar/OXACALEN.BMP, HOLIDAY.DAT, WALLCHG.INI, ルナテラカレンダー.exe
//   standins/mfc42.dll, msvcrt.dll, DX.BAT, directx/{DSETUP.DLL,ddraw.dll,dsound.dll}
// The same inputs always give the same bytes.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "content/cd/cd_content.h"

namespace fs = std::filesystem;

namespace {

// The puzzle pictures that become wallpapers 1, 2 and 3.
constexpr int kWallpaperPictures[] = {1, 3, 8};  // the sea at sunset, the meadow, a heroine at home

// Prints the reason, prefixed with the program name, to standard error and gives 1, which main
// returns as the exit status, so any failure ends the run at once.
int Fail(const std::string& why) {
  std::cerr << "cd_content: " << why << "\n";
  return 1;
}

// Creates any missing parent folders, then truncates and writes the bytes, then sets the mode to
// 0755 when program is true and to 0644 otherwise. It gives false if the stream failed during
// open, write or close, or if chmod fails; an error from create_directories is not checked here.
bool Write(const fs::path& path, std::string_view bytes, bool program = false) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out && chmod(path.c_str(), program ? 0755 : 0644) == 0;
}
// The byte-vector overload reinterprets the bytes as chars and always writes a non-executable
// file.
bool Write(const fs::path& path, const cd_content::Bytes& bytes) {
  return Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads the whole file and parses it as an 8-bit picture, passing the parser a 640 x 480 size; on
// failure, why carries the parser's message prefixed with the path.
bool ReadPicture(const fs::path& path, puzzle::Bitmap8& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  const cd_content::Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened leaves the stream failed but not at end-of-file, which tells it
  // apart from the normal stop at the end.
  if (!in && !in.eof()) {
    why = "cannot read " + path.string();
    return false;
  }
  if (!puzzle::ParseBitmap8(bytes, out, &why, platform::Size{640, 480})) {
    why = path.string() + ": " + why;
    return false;
  }
  return true;
}

constexpr std::string_view kHolidays =
    "2024/01/01\r\n2024/01/08\r\n2024/02/11\r\n2024/02/12\r\n2024/02/23\r\n2024/03/20\r\n2024/04/29\r\n"
    "2024/05/03\r\n2024/05/04\r\n2024/05/05\r\n2024/05/06\r\n2024/07/15\r\n2024/08/11\r\n2024/08/12\r\n"
    "2024/09/16\r\n2024/09/22\r\n2024/09/23\r\n2024/10/14\r\n2024/11/03\r\n2024/11/04\r\n2024/11/23\r\n";

constexpr std::string_view kCalendarProgram =
    "#!/bin/sh\n"
    "# The calendar program is not part of this collection: its folder on the CD\n"
    "# holds only its files.\n"
    "echo \"The calendar program is not part of this collection.\" >&2\n"
    "exit 1\n";

std::string StandIn(std::string_view name, std::string_view what) {
  return std::string(name) + ": a stand-in for " + std::string(what) +
         ". The collection's programs run on this system without it.\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: cd_content OUTDIR PICTURES");
  const fs::path out = argv[1], pictures = argv[2];
  std::string why;

  puzzle::Bitmap8 first;
  // Wallpaper n uses puzzle picture kWallpaperPictures[n - 1]: for n = 2 it reads puzzle3.bmp and
  // writes files whose names start QV02, one 24-bit file and one _256 file for each entry of
  // kWallpaperSizes.
  for (int n = 1; n <= 3; ++n) {
    puzzle::Bitmap8 picture;
    const fs::path source = pictures / ("puzzle" + std::to_string(kWallpaperPictures[n - 1]) + ".bmp");
    if (!ReadPicture(source, picture, why)) return Fail(why);
    // The first wallpaper's picture is kept for the calendar page written below.
    if (n == 1) first = picture;
    // QV, two digits and the terminator take 5 bytes, so 8 is enough for n up to 3.
    char stem[8];
    std::snprintf(stem, sizeof stem, "QV%02d", n);
    for (const cd_content::WallpaperSize& s : cd_content::kWallpaperSizes) {
      const std::string name = std::string(stem) + s.suffix;
      // Any failed write stops the run, and the files already written stay in place.
      if (!Write(out / "wallpaper" / (name + ".bmp"), cd_content::Wallpaper24(picture, s.width, s.height)) ||
          !Write(out / "wallpaper" / (name + "_256.bmp"), cd_content::Wallpaper8(picture, s.width, s.height))) {
        return Fail("cannot write the wallpapers of " + name);
      }
    }
  }

  // Writes one file for each heroine and event pair, named by joining the two strings; Chime gets
  // the two indices, so the file count is the product of the two table sizes.
  for (int h = 0; h < static_cast<int>(std::size(cd_content::kHeroines)); ++h)
    for (int e = 0; e < static_cast<int>(std::size(cd_content::kEvents)); ++e) {
      const std::string name = std::string(cd_content::kHeroines[h]) + cd_content::kEvents[e];
      if (!Write(out / "voice" / name, cd_content::Chime(h, e))) return Fail("cannot write voice/" + name);
    }

  const fs::path calendar = out / "calendar";
  // WALLCHG.INI refers to the other two files by the names written here, so those names must stay
  // in step. The .exe is a shell script that only reports that the program is absent and exits 1,
  // and it is written with mode 0755.
  if (!Write(calendar / "OXACALEN.BMP", cd_content::CalendarPage(first)) ||
      !Write(calendar / "HOLIDAY.DAT", kHolidays) ||
      !Write(calendar / "WALLCHG.INI", "[WallChange]\r\nBitmap=OXACALEN.BMP\r\nHoliday=HOLIDAY.DAT\r\n") ||
      !Write(calendar / "ルナテラカレンダー.exe", kCalendarProgram, true)) {
    return Fail("cannot write the calendar's files");
  }

  const fs::path standins = out / "standins";
  if (!Write(standins / "mfc42.dll", StandIn("mfc42.dll", "a runtime library of the opening and the puzzle")) ||
      !Write(standins / "msvcrt.dll", StandIn("msvcrt.dll", "the C runtime library")) ||
      !Write(standins / "DX.BAT", "@echo off\r\nrem " + StandIn("DX.BAT", "the DirectX set-up")) ||
      !Write(standins / "directx" / "DSETUP.DLL", StandIn("DSETUP.DLL", "the DirectX set-up library")) ||
      !Write(standins / "directx" / "ddraw.dll", StandIn("ddraw.dll", "DirectDraw")) ||
      !Write(standins / "directx" / "dsound.dll", StandIn("dsound.dll", "DirectSound"))) {
    return Fail("cannot write the stand-ins");
  }
  return 0;
}
