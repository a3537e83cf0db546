/*
 * Reads, writes and checks ".a" animation files held as an AnimFile. ParseAnim reads the header
 * offsets, then slices the ten scripts by the differences between consecutive offsets, with the
 * last track taking the rest of the file, and only then reads the cell table. WriteAnim runs
 * CheckShape first and then writes the count, the offsets counted up from base_offset, the cells
 * and the scripts, in that order. CheckAnim refuses nothing; it lists what a player would run into
 * against the given sheet and canvas sizes.
 */
#include "formats/anim.h"

#include "formats/bytes.h"

namespace formats {
namespace {

// Refuses an AnimFile whose count, scripts or offsets could not be stored. The largest offset
// WriteAnim writes is track 9's: base_offset plus the lengths of tracks 0–8. For example,
// base_offset 0xFF00 with nine 300-byte tracks gives 65280 + 2700 = 67980, which is past 0xFFFF
// and is refused.
bool CheckShape(const AnimFile& anim, std::string* error) {
  if (anim.cells.size() > kAnimMaxCells) {
    SetError(error, std::to_string(anim.cells.size()) + " cells, more than the " + std::to_string(kAnimMaxCells) +
                        " a player's table holds");
    return false;
  }
  size_t total = 0;
  for (size_t k = 0; k < kAnimTracks; ++k) {
    if (anim.tracks[k].size() > kAnimMaxScript) {
      SetError(error, "track " + std::to_string(k) + " has " + std::to_string(anim.tracks[k].size()) +
                          " bytes, more than the " + std::to_string(kAnimMaxScript) + " a script may have");
      return false;
    }
    // The total includes track 9, so the test below takes its length back out.
    total += anim.tracks[k].size();
  }
  // Track 9 is never located by an offset, so only the first nine count.
  if (anim.base_offset + total - anim.tracks[9].size() > 0xFFFF) {
    SetError(error, "track offsets do not fit in 16 bits");
    return false;
  }
  return true;
}

}  // namespace

bool ParseAnim(std::span<const uint8_t> bytes, AnimFile* out, std::string* error) {
  if (bytes.size() < kAnimHeaderBytes) {
    SetError(error, "file of " + std::to_string(bytes.size()) + " bytes, shorter than the " +
                        std::to_string(kAnimHeaderBytes) + "-byte header");
    return false;
  }
  // The count is a single byte, so it is at most 255 and the limit below can be hit.
  const size_t count = bytes[0];
  if (count > kAnimMaxCells) {
    SetError(error, std::to_string(count) + " cells, more than the " + std::to_string(kAnimMaxCells) +
                        " a player's table holds");
    return false;
  }
  // For example, 2 cells put the scripts at 21 + 2 × 17 = 55.
  const size_t scripts_at = kAnimHeaderBytes + count * kAnimCellBytes;
  if (bytes.size() < scripts_at) {
    SetError(error, "file of " + std::to_string(bytes.size()) + " bytes ends inside its " + std::to_string(count) +
                        " cells (" + std::to_string(scripts_at) + " bytes)");
    return false;
  }
  const size_t scripts_size = bytes.size() - scripts_at;
  uint16_t offsets[kAnimTracks];
  // The ten offsets fill bytes 1–20, which the header check above guarantees are present.
  for (size_t k = 0; k < kAnimTracks; ++k) offsets[k] = Load16(bytes.data() + 1 + 2 * k);

  AnimFile anim;
  // Only differences locate tracks; the first offset is kept so that WriteAnim can count up from
  // it again.
  anim.base_offset = offsets[0];
  size_t start = 0;  // of the track, in the scripts
  for (size_t k = 0; k < kAnimTracks; ++k) {
    size_t length;
    if (k + 1 < kAnimTracks) {
      // Without this test, a decreasing pair would give a negative difference that turns into a
      // huge size_t length.
      if (offsets[k + 1] < offsets[k]) {
        SetError(error, "track " + std::to_string(k + 1) + " starts (offset " + std::to_string(offsets[k + 1]) +
                            ") before track " + std::to_string(k) + " (offset " + std::to_string(offsets[k]) + ")");
        return false;
      }
      // For example, offsets 10 and 40 make track k 30 bytes long.
      length = offsets[k + 1] - offsets[k];
      // This keeps every slice inside the file, and it keeps start at or below scripts_size for
      // the last track's subtraction.
      if (start + length > scripts_size) {
        SetError(error, "track " + std::to_string(k + 1) + " starts past the end of the file");
        return false;
      }
    } else {
      // The last track takes whatever follows, so its own offset bounds nothing; it may be empty.
      length = scripts_size - start;
    }
    if (length > kAnimMaxScript) {
      SetError(error, "track " + std::to_string(k) + " has " + std::to_string(length) + " bytes, more than the " +
                          std::to_string(kAnimMaxScript) + " a script may have");
      return false;
    }
    anim.tracks[k].assign(bytes.begin() + static_cast<ptrdiff_t>(scripts_at + start),
                          bytes.begin() + static_cast<ptrdiff_t>(scripts_at + start + length));
    start += length;
  }

  // Each cell read stays inside the file, because the size was checked against scripts_at above.
  anim.cells.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Fields follow the byte offsets of the layout: spare byte 0, six 16-bit values at 1–12, and
    // spare bytes 13–16.
    const uint8_t* c = bytes.data() + kAnimHeaderBytes + i * kAnimCellBytes;
    AnimCell& cell = anim.cells[i];
    cell.spare0 = c[0];
    cell.sx = Load16(c + 1);
    cell.sy = Load16(c + 3);
    cell.width = Load16(c + 5);
    cell.height = Load16(c + 7);
    cell.dx = Load16(c + 9);
    cell.dy = Load16(c + 11);
    for (size_t b = 0; b < 4; ++b) cell.spare[b] = c[13 + b];
  }
  *out = std::move(anim);
  return true;
}

bool WriteAnim(const AnimFile& anim, std::vector<uint8_t>* out, std::string* error) {
  if (!CheckShape(anim, error)) return false;
  std::vector<uint8_t> bytes;
  ByteWriter w(&bytes);
  // This cannot lose bits, because CheckShape has kept the count at 235 or fewer.
  w.U8(static_cast<uint8_t>(anim.cells.size()));
  // The offset is 32-bit so the running sum cannot wrap. Each value is cut to 16 bits when
  // written, but CheckShape has proved that every written value fits.
  uint32_t offset = anim.base_offset;
  for (size_t k = 0; k < kAnimTracks; ++k) {
    w.U16(static_cast<uint16_t>(offset));
    offset += static_cast<uint32_t>(anim.tracks[k].size());
  }
  for (const AnimCell& c : anim.cells) {
    w.U8(c.spare0);
    for (uint16_t v : {c.sx, c.sy, c.width, c.height, c.dx, c.dy}) w.U16(v);
    for (uint8_t b : c.spare) w.U8(b);
  }
  // Scripts go out in track order, so the differences between the written offsets give each length
  // back.
  for (const std::vector<uint8_t>& t : anim.tracks) bytes.insert(bytes.end(), t.begin(), t.end());
  *out = std::move(bytes);
  return true;
}

std::vector<AnimProblem> CheckAnim(const AnimFile& anim, int sheet_width, int sheet_height, int canvas_width,
                                   int canvas_height) {
  std::vector<AnimProblem> problems;
  for (size_t i = 0; i < anim.cells.size(); ++i) {
    const AnimCell& c = anim.cells[i];
    // Cell problems use track -1 and the cell index as the position.
    auto cell_problem = [&](std::string what) { problems.push_back({-1, static_cast<int>(i), std::move(what)}); };
    const std::string rect = std::to_string(c.width) + " x " + std::to_string(c.height);
    if (c.width % 4 != 0) cell_problem("width " + std::to_string(c.width) + " is not a multiple of 4");
    // The 16-bit fields are promoted to int before the addition, so a sum such as 60000 + 60000 is
    // compared whole rather than wrapped.
    if (c.sx + c.width > sheet_width || c.sy + c.height > sheet_height) {
      cell_problem(rect + " at " + std::to_string(c.sx) + ", " + std::to_string(c.sy) + " passes the " +
                   std::to_string(sheet_width) + " x " + std::to_string(sheet_height) + " sheet");
    }
    if (c.dx + c.width > canvas_width || c.dy + c.height > canvas_height) {
      cell_problem(rect + " drawn at " + std::to_string(c.dx) + ", " + std::to_string(c.dy) + " passes the " +
                   std::to_string(canvas_width) + " x " + std::to_string(canvas_height) + " canvas");
    }
  }
  for (size_t k = 0; k < kAnimTracks; ++k) {
    const std::vector<uint8_t>& t = anim.tracks[k];
    for (size_t p = 0; p < t.size(); ++p) {
      const uint8_t op = t[p];
      auto problem = [&](std::string what) {
        problems.push_back({static_cast<int>(k), static_cast<int>(p), std::move(what)});
      };
      // The operand byte is skipped so that it is never read as a command; a command in the
      // script's last byte is reported.
      if (AnimHasOperand(op)) {
        if (p + 1 == t.size()) problem("command " + std::to_string(op) + " lacks its operand at the script's end");
        ++p;
      } else if (op >= kAnimFirstDraw && op != kAnimNop && op != kAnimHalt) {
        // For example, byte 25 draws cell 5 and needs at least 6 cells.
        if (op - kAnimFirstDraw >= static_cast<int>(anim.cells.size())) {
          problem("draws cell " + std::to_string(op - kAnimFirstDraw) + ", but there are " +
                  std::to_string(anim.cells.size()) + " cells");
        }
      } else if (op == 0 || (op > kAnimEndB && op < kAnimFirstDraw)) {
        // This covers 0 and bytes 9–19, between the last loop command and the first draw byte.
        problem("byte " + std::to_string(op) + " is no command and no cell");
      }
    }
  }
  return problems;
}

}  // namespace formats
