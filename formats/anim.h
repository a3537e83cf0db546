#pragma once
// ".a" animation files of the opening player: a table of cells (rectangles of
// a sheet and where they are drawn) and ten tracks of one-byte commands.
//
// Layout (little-endian): cell count C (1 byte); ten 16-bit track offsets,
// of which only the differences count (track k is offset[k+1] − offset[k]
// bytes long for k = 0–8, track 9 is the rest of the file); C cells of 17
// bytes (1 spare byte, source x, source y, width, height, destination x,
// destination y as 16-bit values, 4 spare bytes); the scripts of tracks 0–9.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace formats {

inline constexpr size_t kAnimTracks = 10;
inline constexpr size_t kAnimMaxCells = 235;
inline constexpr size_t kAnimMaxScript = 300;
inline constexpr size_t kAnimCellBytes = 17;
inline constexpr size_t kAnimHeaderBytes = 1 + 2 * kAnimTracks;

// Track commands.
enum AnimOp : uint8_t {
  kAnimMark = 1,        // end of a cycle: a track asked to stop stops here
  kAnimWait = 2,        // n: wait n ÷ 6 frames
  kAnimRestart = 3,     // back to the script's start
  kAnimStop = 4,        // the track stops
  kAnimLoopA = 5,       // n: repeat to the loop A end n times (0: 256 times)
  kAnimEndA = 6,
  kAnimLoopB = 7,       // n: repeat to the loop B end n + 1 times
  kAnimEndB = 8,
  kAnimNop = 150,       // ends the frame, nothing else
  kAnimHalt = 255,      // the track stops
  kAnimFirstDraw = 20,  // bytes 20–254 other than 150 draw cell (byte − 20)
};

// Whether a command byte takes an operand byte.
inline bool AnimHasOperand(uint8_t op) { return op == kAnimWait || op == kAnimLoopA || op == kAnimLoopB; }

struct AnimCell {
  uint8_t spare0 = 0;
  uint16_t sx = 0, sy = 0, width = 0, height = 0, dx = 0, dy = 0;
  std::array<uint8_t, 4> spare{};
  friend bool operator==(const AnimCell&, const AnimCell&) = default;
};

struct AnimFile {
  std::vector<AnimCell> cells;
  std::array<std::vector<uint8_t>, kAnimTracks> tracks;
  // The stored offset of track 0 (scripts are located by differences only;
  // kept so that a file reads back byte for byte).
  uint16_t base_offset = 0;
  friend bool operator==(const AnimFile&, const AnimFile&) = default;
};

// Reads and checks a whole ".a" file. Refuses (false, with a reason) a file
// shorter than its header and cells, more than 235 cells, track offsets that
// decrease or pass the end, and any script longer than 300 bytes.
bool ParseAnim(std::span<const uint8_t> bytes, AnimFile* out, std::string* error);

// The stored file; refuses what ParseAnim would refuse. Offsets are written
// from base_offset (0: relative to the scripts).
bool WriteAnim(const AnimFile& anim, std::vector<uint8_t>* out, std::string* error);

// A problem a player would run into with a file it reads: a cell outside its
// sheet or its canvas, a width that is not a multiple of 4, a draw of a cell
// the table lacks, a command whose operand is missing.
struct AnimProblem {
  int track = -1;     // -1: a cell
  int position = -1;  // byte of the script, or the cell number
  std::string what;
};
std::vector<AnimProblem> CheckAnim(const AnimFile& anim, int sheet_width, int sheet_height, int canvas_width,
                                   int canvas_height);

}  // namespace formats
