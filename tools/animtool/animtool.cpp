// animtool: assemble, disassemble and check ".a" animation files.
#include <iostream>
#include <string>
#include <vector>

#include "formats/anim.h"
#include "tools/animtool/anim_text.h"
#include "tools/arctool/arc_pack.h"
#include "tools/arctool/tool_cli.h"

namespace {

using toolcli::kOk;

const char kUsageText[] =
    "usage: animtool COMMAND ARGS\n"
    "\n"
    "Makes and reads \".a\" animation files of the opening player: a table of cells\n"
    "(rectangles of a sheet and where they are drawn) and ten tracks of commands.\n"
    "\n"
    "commands:\n"
    "  asm IN.txt OUT.a                the file from its text form\n"
    "  dis IN.a                        the text form on standard output; assembling it\n"
    "                                  again gives the same file byte for byte\n"
    "  check IN.a --sheet WxH --canvas WxH\n"
    "                                  cells outside the sheet or the canvas, widths that\n"
    "                                  are not multiples of 4, draws of missing cells,\n"
    "                                  commands without their operand\n"
    "     the scene's contract, instead of or besides --canvas:\n"
    "       --track-canvas K=WxH       the cells track K draws fit a W x H canvas (repeatable)\n"
    "       --ends K,K,...             these tracks end with a stop (4 or 255)\n"
    "       --marks K,K,...            these tracks carry an end-of-cycle marker\n"
    "       --cue K:CELL               track K draws CELL (repeatable)\n"
    "       --moves K,K,...            tracks whose cells move the figure: no byte 150,\n"
    "                                  and the file has no cell 130\n"
    "\n"
    "text form: \"cell N SX SY W H DX DY\", then \"track K\" (0-9) followed by its\n"
    "commands: draw N, wait N, restart, stop, loopa N, enda, loopb N, endb, mark,\n"
    "nop (150), halt (255), byte N; \"#\" starts a comment.\n";

const toolcli::Cli kCli{"animtool", kUsageText};

// Parse errors get the path put in front; ReadHostFile's own errors already name it.
bool Load(const std::string& path, formats::AnimFile* anim, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!arcpack::ReadHostFile(path, &bytes, error)) return false;
  if (!formats::ParseAnim(bytes, anim, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

// Assemble already encodes once as a check; encoding again here produces the bytes to write. The
// input bytes are viewed as characters without copying.
int Asm(const std::string& in, const std::string& out) {
  std::vector<uint8_t> text;
  std::string error;
  if (!arcpack::ReadHostFile(in, &text, &error)) return kCli.Fail(error);
  formats::AnimFile anim;
  if (!animtext::Assemble(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), &anim, &error)) {
    return kCli.Fail(in + ": " + error);
  }
  std::vector<uint8_t> bytes;
  if (!formats::WriteAnim(anim, &bytes, &error)) return kCli.Fail(in + ": " + error);
  if (!arcpack::WriteHostFile(out, bytes, &error)) return kCli.Fail(error);
  return kOk;
}

int Dis(const std::string& in) {
  formats::AnimFile anim;
  std::string error;
  if (!Load(in, &anim, &error)) return kCli.Fail(error);
  std::cout << animtext::Disassemble(anim);
  return kOk;
}

// What a scene expects of a script.
struct Contract {
  // One pair per --track-canvas option: track K with its canvas width and height.
  std::vector<std::pair<int, std::pair<int, int>>> canvases;  // track, canvas w × h
  // Track lists from --ends, --marks and --moves; a track named twice is checked, and reported,
  // twice.
  std::vector<int> ends, marks, moves;
  std::vector<std::pair<int, int>> cues;  // track, cell
  bool any() const { return !canvases.empty() || !ends.empty() || !marks.empty() || !moves.empty() || !cues.empty(); }
};

// The commands of a track with their positions (operands skipped).
std::vector<std::pair<int, uint8_t>> Commands(const std::vector<uint8_t>& script) {
  // Positions are byte offsets in the track; e.g. {wait, 6, draw} gives (0, wait) and (2, draw),
  // so an operand value is never taken for a command. An operand command at the very end is still
  // listed.
  std::vector<std::pair<int, uint8_t>> out;
  for (size_t i = 0; i < script.size(); ++i) {
    out.emplace_back(static_cast<int>(i), script[i]);
    if (formats::AnimHasOperand(script[i])) ++i;
  }
  return out;
}

// Adds the scene's problems to those formats::CheckAnim found. has() decodes the track afresh on
// each call and tells whether any command byte passes pred.
void CheckContract(const formats::AnimFile& anim, const Contract& c, std::vector<formats::AnimProblem>* problems) {
  auto has = [&](int k, auto pred) {
    for (const auto& [pos, op] : Commands(anim.tracks[static_cast<size_t>(k)]))
      if (pred(op)) return true;
    return false;
  };
  for (const auto& [k, size] : c.canvases) {
    for (const auto& [pos, op] : Commands(anim.tracks[static_cast<size_t>(k)])) {
      // Only draw bytes count: bytes below kAnimFirstDraw are other commands, and nop and halt are
      // skipped since they draw nothing.
      if (op < formats::kAnimFirstDraw || op == formats::kAnimNop || op == formats::kAnimHalt) continue;
      const size_t n = op - formats::kAnimFirstDraw;
      if (n >= anim.cells.size()) continue;  // reported by the general check
      const formats::AnimCell& cell = anim.cells[n];
      // The uint16_t fields promote to int, so the sum cannot wrap; a 64-wide cell at dx 300 needs
      // a canvas at least 364 wide.
      if (cell.dx + cell.width > size.first || cell.dy + cell.height > size.second) {
        problems->push_back({k, pos, "cell " + std::to_string(n) + " (" + std::to_string(cell.width) + " x " +
                                         std::to_string(cell.height) + " at " + std::to_string(cell.dx) + ", " +
                                         std::to_string(cell.dy) + ") passes the track's " + std::to_string(size.first) +
                                         " x " + std::to_string(size.second) + " canvas"});
      }
    }
  }
  // A stop or halt anywhere in the track counts, not only at its end.
  for (int k : c.ends)
    if (!has(k, [](uint8_t op) { return op == formats::kAnimStop || op == formats::kAnimHalt; }))
      problems->push_back({k, -1, "never stops (no 4 or 255)"});
  for (int k : c.marks)
    if (!has(k, [](uint8_t op) { return op == formats::kAnimMark; })) problems->push_back({k, -1, "has no end-of-cycle marker"});
  for (const auto& [k, cell] : c.cues)
    if (!has(k, [cell = cell](uint8_t op) { return op == formats::kAnimFirstDraw + cell && op != formats::kAnimNop; }))
      problems->push_back({k, -1, "never draws cell " + std::to_string(cell)});
  for (int k : c.moves)
    if (has(k, [](uint8_t op) { return op == formats::kAnimNop; }))
      problems->push_back({k, -1, "has byte 150, which a move rule reads as cell 130"});
  // Track -1 marks a file-level problem, which Check prints as "cell 130" through position. More
  // than 130 cells means index 130 exists.
  if (!c.moves.empty() && anim.cells.size() > 130) problems->push_back({-1, 130, "cell 130 exists: byte 150 cannot draw it"});
}

int Check(const std::string& in, int sw, int sh, int cw, int ch, const Contract& contract) {
  formats::AnimFile anim;
  std::string error;
  if (!Load(in, &anim, &error)) return kCli.Fail(error);
  // Without a canvas for the whole table, only the sheet and the tracks' own canvases count.
  std::vector<formats::AnimProblem> problems = formats::CheckAnim(anim, sw, sh, cw ? cw : 65535, ch ? ch : 65535);
  CheckContract(anim, contract, &problems);
  for (const formats::AnimProblem& p : problems) {
    // Problems are sorted by their shape: track < 0 concerns a cell (position is its index),
    // position < 0 a whole track, otherwise a byte offset in a track.
    if (p.track < 0) {
      std::cerr << "animtool: " << in << ": cell " << p.position << ": " << p.what << "\n";
    } else if (p.position < 0) {
      std::cerr << "animtool: " << in << ": track " << p.track << ": " << p.what << "\n";
    } else {
      std::cerr << "animtool: " << in << ": track " << p.track << " byte " << p.position << ": " << p.what << "\n";
    }
  }
  // Every problem is printed before the single failing status.
  if (!problems.empty()) return kCli.Fail(in + ": " + std::to_string(problems.size()) + " problem(s)");
  std::cout << in << ": ok, " << anim.cells.size() << " cells\n";
  return kOk;
}

int Run(int argc, char** argv) {
  std::string command;
  std::vector<std::string> args;
  // When Start returns false, Run returns the status it set.
  if (int status = 0; !kCli.Start(argc, argv, &command, &args, &status)) return status;
  if (command == "asm") {
    if (args.size() != 2) return kCli.Usage("asm takes a text file and a file to write");
    return Asm(args[0], args[1]);
  }
  if (command == "dis") {
    if (args.size() != 1) return kCli.Usage("dis takes one animation file");
    return Dis(args[0]);
  }
  if (command == "check") {
    std::string file;
    int sw = 0, sh = 0, cw = 0, ch = 0;
    Contract contract;
    // A track number 0-9, or -1.
    auto track = [](const std::string& t) {
      // Exactly one digit: "10" or "" give -1.
      return t.size() == 1 && t[0] >= '0' && t[0] <= '9' ? t[0] - '0' : -1;
    };
    // Takes comma-separated single digits; an empty item, as in "1,,2" or a trailing comma, fails.
    // Tracks pushed before the bad item stay in out, but Run then stops with a usage message.
    auto tracks = [&](const std::string& list, std::vector<int>* out) {
      size_t start = 0;
      for (;;) {
        const size_t comma = list.find(',', start);
        const int k = track(list.substr(start, comma - start));
        if (k < 0) return false;
        out->push_back(k);
        if (comma == std::string::npos) return true;
        start = comma + 1;
      }
    };
    for (size_t i = 0; i < args.size(); ++i) {
      // Options with a value read args[i + 1] and then skip it with ++i.
      const bool hasValue = i + 1 < args.size();
      if (args[i] == "--track-canvas") {
        const size_t eq = hasValue ? args[i + 1].find('=') : std::string::npos;
        int w = 0, h = 0;
        // Without '=', k is -1 and the || below stops before substr(eq + 1) is evaluated.
        const int k = eq == std::string::npos ? -1 : track(args[i + 1].substr(0, eq));
        if (k < 0 || !toolcli::ParseSize(args[i + 1].substr(eq + 1), 65535, &w, &h)) {
          return kCli.Usage("check: --track-canvas needs K=WxH with a track 0-9");
        }
        contract.canvases.push_back({k, {w, h}});
        ++i;
      } else if (args[i] == "--ends" || args[i] == "--marks" || args[i] == "--moves") {
        std::vector<int>* out = args[i] == "--ends" ? &contract.ends : args[i] == "--marks" ? &contract.marks : &contract.moves;
        if (!hasValue || !tracks(args[i + 1], out)) return kCli.Usage("check: " + args[i] + " needs tracks K,K,... of 0-9");
        ++i;
      } else if (args[i] == "--cue") {
        const size_t colon = hasValue ? args[i + 1].find(':') : std::string::npos;
        const int k = colon == std::string::npos ? -1 : track(args[i + 1].substr(0, colon));
        const std::string cell = colon == std::string::npos ? "" : args[i + 1].substr(colon + 1);
        // At most three digits keeps stoi within range before the 234 bound is applied.
        if (k < 0 || cell.empty() || cell.size() > 3 || cell.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(cell) > 234) {
          return kCli.Usage("check: --cue needs K:CELL with a track 0-9 and a cell 0-234");
        }
        contract.cues.push_back({k, std::stoi(cell)});
        ++i;
      } else if (args[i] == "--sheet" || args[i] == "--canvas") {
        const bool sheet = args[i] == "--sheet";
        // One parser for both options; sheet picks which pair of sizes it fills.
        if (i + 1 == args.size() || !toolcli::ParseSize(args[i + 1], 65535, sheet ? &sw : &cw, sheet ? &sh : &ch)) {
          return kCli.Usage("check: " + args[i] + " needs a size WxH of 1 to 65535 each");
        }
        ++i;
      } else if (!args[i].empty() && args[i][0] == '-') {
        return kCli.Usage("check: unknown option \"" + args[i] + "\"");
      } else if (file.empty()) {
        file = args[i];
      } else {
        return kCli.Usage("check takes one animation file");
      }
    }
    // --sheet is always required; --canvas may be left out only when at least one --track-canvas
    // is given, and Check then widens the whole-table canvas to 65535.
    if (file.empty() || sw == 0 || (cw == 0 && contract.canvases.empty())) {
      return kCli.Usage("check takes a file, --sheet WxH and --canvas WxH or --track-canvas K=WxH");
    }
    return Check(file, sw, sh, cw, ch, contract);
  }
  return kCli.Usage("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) { return kCli.Finish(Run(argc, argv)); }
