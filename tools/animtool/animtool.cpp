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
    "\n"
    "text form: \"cell N SX SY W H DX DY\", then \"track K\" (0-9) followed by its\n"
    "commands: draw N, wait N, restart, stop, loopa N, enda, loopb N, endb, mark,\n"
    "nop (150), halt (255), byte N; \"#\" starts a comment.\n";

const toolcli::Cli kCli{"animtool", kUsageText};

bool Load(const std::string& path, formats::AnimFile* anim, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!arcpack::ReadHostFile(path, &bytes, error)) return false;
  if (!formats::ParseAnim(bytes, anim, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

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

int Check(const std::string& in, int sw, int sh, int cw, int ch) {
  formats::AnimFile anim;
  std::string error;
  if (!Load(in, &anim, &error)) return kCli.Fail(error);
  const std::vector<formats::AnimProblem> problems = formats::CheckAnim(anim, sw, sh, cw, ch);
  for (const formats::AnimProblem& p : problems) {
    if (p.track < 0) {
      std::cerr << "animtool: " << in << ": cell " << p.position << ": " << p.what << "\n";
    } else {
      std::cerr << "animtool: " << in << ": track " << p.track << " byte " << p.position << ": " << p.what << "\n";
    }
  }
  if (!problems.empty()) return kCli.Fail(in + ": " + std::to_string(problems.size()) + " problem(s)");
  std::cout << in << ": ok, " << anim.cells.size() << " cells\n";
  return kOk;
}

int Run(int argc, char** argv) {
  std::string command;
  std::vector<std::string> args;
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
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--sheet" || args[i] == "--canvas") {
        const bool sheet = args[i] == "--sheet";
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
    if (file.empty() || sw == 0 || cw == 0) return kCli.Usage("check takes a file, --sheet WxH and --canvas WxH");
    return Check(file, sw, sh, cw, ch);
  }
  return kCli.Usage("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) { return kCli.Finish(Run(argc, argv)); }
