/*
 * Converts between the line-based text form of an animation and formats::AnimFile. Assemble reads
 * one line at a time, drops comments, splits words with Words and checks numbers with Number. It
 * fills the cell table first, then the byte script of each track, and hands the file back only
 * after formats::WriteAnim accepts it. Disassemble walks the same structure in the same order. It
 * names bytes through the two opcode tables Assemble uses, so both directions share one
 * name-to-byte mapping.
 */
#include "tools/animtool/anim_text.h"

#include <charconv>
#include <map>
#include <sstream>
#include <vector>

namespace animtext {
namespace {

using formats::AnimFile;

// Commands without an operand, by name and byte.
const std::map<std::string_view, uint8_t>& PlainOps() {
  // Built once on first call and shared by Assemble and Disassemble, so a name and its byte are
  // defined in one place.
  static const std::map<std::string_view, uint8_t> ops = {
      {"mark", formats::kAnimMark}, {"restart", formats::kAnimRestart}, {"stop", formats::kAnimStop},
      {"enda", formats::kAnimEndA}, {"endb", formats::kAnimEndB},       {"nop", formats::kAnimNop},
      {"halt", formats::kAnimHalt}};
  return ops;
}
// Each of these is followed in the script by one operand byte (0 to 255), which Assemble emits
// right after the command byte and Disassemble reads back with it.
const std::map<std::string_view, uint8_t>& OperandOps() {
  static const std::map<std::string_view, uint8_t> ops = {
      {"wait", formats::kAnimWait}, {"loopa", formats::kAnimLoopA}, {"loopb", formats::kAnimLoopB}};
  return ops;
}

// Splits on spaces, tabs and carriage returns, so CRLF text works and runs of blanks give no empty
// words; e.g. "  draw\t5\r" gives {"draw", "5"}. The views point into line's text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Decimal only, and the whole word must be used: from_chars takes no sign or prefix, so "-1" fails
// and "0x10" stops after "0" and fails the end test; values past uint32_t fail with an error code,
// and anything above max fails too.
bool Number(std::string_view word, uint32_t max, uint32_t* value) {
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return ec == std::errc() && end == word.data() + word.size() && *value <= max;
}

}  // namespace

// State is track (the current track, -1 before the first), last_track (for the rising-order rule)
// and line_number for messages. Results go into a local AnimFile, so *anim changes only on
// success.
bool Assemble(std::string_view text, AnimFile* anim, std::string* error) {
  AnimFile out;
  int track = -1;
  int last_track = -1;
  size_t line_number = 0;
  // Every error returns through this, so each message carries the 1-based line number; blank and
  // comment-only lines are counted too, so it matches the line in an editor.
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_number) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    ++line_number;
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // The last line may lack a newline; a trailing newline leaves text empty and ends the loop
    // without an extra line.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    const std::string_view op = w[0];
    uint32_t v = 0;

    if (op == "cell") {
      // Once a track has begun, cells are refused, which is also the order Disassemble writes.
      if (track >= 0) return fail("cells come before the tracks");
      if (w.size() != 8 && !(w.size() == 14 && w[8] == "spare")) {
        return fail("cell takes N SX SY W H DX DY [spare B0 B1 B2 B3 B4]");
      }
      // Indices must run 0, 1, 2, ... with no gaps: the third cell line must say 2.
      if (!Number(w[1], 1000, &v) || v != out.cells.size()) {
        return fail("cell " + std::string(w[1]) + " is out of order: the next cell is " + std::to_string(out.cells.size()));
      }
      if (out.cells.size() == formats::kAnimMaxCells) return fail("more than 235 cells");
      uint32_t f[6];
      for (int i = 0; i < 6; ++i) {
        if (!Number(w[2 + i], 0xFFFF, &f[i])) return fail("cell values are 0 to 65535");
      }
      formats::AnimCell cell;
      cell.sx = static_cast<uint16_t>(f[0]);
      cell.sy = static_cast<uint16_t>(f[1]);
      cell.width = static_cast<uint16_t>(f[2]);
      cell.height = static_cast<uint16_t>(f[3]);
      cell.dx = static_cast<uint16_t>(f[4]);
      cell.dy = static_cast<uint16_t>(f[5]);
      if (w.size() == 14) {
        uint32_t b[5];
        for (int i = 0; i < 5; ++i) {
          if (!Number(w[9 + i], 255, &b[i])) return fail("spare bytes are 0 to 255");
        }
        cell.spare0 = static_cast<uint8_t>(b[0]);
        for (int i = 0; i < 4; ++i) cell.spare[i] = static_cast<uint8_t>(b[1 + i]);
      }
      out.cells.push_back(cell);
      continue;
    }
    if (op == "base") {
      if (w.size() != 2 || !Number(w[1], 0xFFFF, &v)) return fail("base takes an offset from 0 to 65535");
      out.base_offset = static_cast<uint16_t>(v);
      continue;
    }
    if (op == "track") {
      if (w.size() != 2 || !Number(w[1], 9, &v)) return fail("track takes a number from 0 to 9");
      // last_track only grows, so track 3 after track 5, or track 5 twice, is refused; each
      // track's script comes in one block.
      if (static_cast<int>(v) <= last_track) return fail("tracks come once each, in rising order");
      track = last_track = static_cast<int>(v);
      continue;
    }
    if (track < 0) return fail("command before the first track: " + std::string(op));
    std::vector<uint8_t>& script = out.tracks[track];
    if (auto it = PlainOps().find(op); it != PlainOps().end()) {
      if (w.size() != 1) return fail(std::string(op) + " takes nothing");
      script.push_back(it->second);
    } else if (auto it2 = OperandOps().find(op); it2 != OperandOps().end()) {
      if (w.size() != 2 || !Number(w[1], 255, &v)) return fail(std::string(op) + " takes a number from 0 to 255");
      script.push_back(it2->second);
      script.push_back(static_cast<uint8_t>(v));
    } else if (op == "draw") {
      // The byte is kAnimFirstDraw + N. The one cell whose byte would equal kAnimNop is refused,
      // since that byte reads back as nop.
      if (w.size() != 2 || !Number(w[1], 234, &v)) return fail("draw takes a cell from 0 to 234");
      if (v + formats::kAnimFirstDraw == formats::kAnimNop) return fail("cell 130 cannot be drawn (its byte is nop)");
      script.push_back(static_cast<uint8_t>(v + formats::kAnimFirstDraw));
    } else if (op == "byte") {
      if (w.size() != 2 || !Number(w[1], 255, &v)) return fail("byte takes a number from 0 to 255");
      script.push_back(static_cast<uint8_t>(v));
    } else {
      return fail("unknown command \"" + std::string(op) + "\"");
    }
    // Checked after each command, so a two-byte command that crosses kAnimMaxScript fails on its
    // own line.
    if (script.size() > formats::kAnimMaxScript) {
      return fail("track " + std::to_string(track) + " is longer than 300 bytes");
    }
  }
  std::vector<uint8_t> bytes;
  // Encoding runs WriteAnim's own limits before *anim is replaced; the encoded bytes are not kept.
  if (!formats::WriteAnim(out, &bytes, error)) return false;
  *anim = std::move(out);
  return true;
}

std::string Disassemble(const AnimFile& anim) {
  std::ostringstream out;
  for (size_t i = 0; i < anim.cells.size(); ++i) {
    const formats::AnimCell& c = anim.cells[i];
    out << "cell " << i << " " << c.sx << " " << c.sy << " " << c.width << " " << c.height << " " << c.dx << " "
        << c.dy;
    // The spare part is written only when some spare byte is nonzero.
    if (c.spare0 != 0 || c.spare != std::array<uint8_t, 4>{}) {
      out << " spare " << int(c.spare0);
      for (uint8_t b : c.spare) out << " " << int(b);
    }
    out << "\n";
  }
  if (anim.base_offset != 0) out << "base " << anim.base_offset << "\n";
  for (size_t k = 0; k < formats::kAnimTracks; ++k) {
    const std::vector<uint8_t>& t = anim.tracks[k];
    if (t.empty()) continue;
    out << "track " << k << "\n";
    for (size_t p = 0; p < t.size(); ++p) {
      const uint8_t b = t[p];
      out << "  ";
      bool named = false;
      for (const auto& [name, byte] : PlainOps()) {
        if (byte == b) {
          out << name;
          named = true;
        }
      }
      for (const auto& [name, byte] : OperandOps()) {
        // ++p consumes the operand so it is not printed again as a line of its own. At the very
        // end of a track the command byte is not named here and falls to draw or byte below.
        if (byte == b && p + 1 < t.size()) {
          out << name << " " << int(t[++p]);
          named = true;
        }
      }
      if (!named) {
        // Unnamed bytes at or above kAnimFirstDraw print as a draw of their cell index, others as
        // raw byte lines; each assembles back to the same byte.
        if (b >= formats::kAnimFirstDraw) {
          out << "draw " << b - formats::kAnimFirstDraw;
        } else {
          out << "byte " << int(b);
        }
      }
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace animtext
