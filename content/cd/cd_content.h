#pragma once
// What the CD holds besides the programs and their archives: the wallpapers,
// the heroines' event chimes, the calendar's folder and the stand-ins.
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/bmp.h"

namespace cd_content {

using Bytes = std::vector<uint8_t>;

// One wallpaper size of a picture: `source` (an 8-bit bitmap) scaled to cover
// width x height and cropped about its centre. 24 bits: colours blended
// between the source's pixels; 8 bits: the nearest pixel, the source's table.
Bytes Wallpaper24(const puzzle::Bitmap8& source, int width, int height);
Bytes Wallpaper8(const puzzle::Bitmap8& source, int width, int height);

// The wallpaper sizes: name suffix, width, height ("" is 640 x 480).
struct WallpaperSize {
  const char* suffix;
  int width, height;
};
inline constexpr WallpaperSize kWallpaperSizes[] = {
    {"_640", 640, 480}, {"_800", 800, 600}, {"_1024", 1024, 768}, {"_1280", 1280, 1024}, {"", 640, 480}};

// The heroines' keys and the event suffixes of the voice folder.
inline constexpr const char* kHeroines[] = {"neza",   "casuri", "yubo",   "wenu", "doliva", "sevra", "pulka",
                                            "tazeli", "quenda", "besoli", "eo",   "sorvik", "kuvo"};
inline constexpr const char* kEvents[] = {"_startup.wav", "_close.wav", "_error.wav", "_erase.wav", "_mail.wav"};

// Heroine h's chime for event e: a 16-bit mono PCM WAV at 22050 Hz.
Bytes Chime(int heroine, int event);

// The calendar's month page: an 8-bit bitmap of May 2024, its picture band
// from `picture`.
Bytes CalendarPage(const puzzle::Bitmap8& picture);

}  // namespace cd_content
