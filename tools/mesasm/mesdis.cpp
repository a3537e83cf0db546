// mesdis: MES byte code back to the script language.
#include <iostream>
#include <string>
#include <vector>

#include "tools/arctool/arc_pack.h"
#include "tools/arctool/tool_cli.h"
#include "tools/mesasm/mes_cli.h"
#include "tools/mesasm/mes_lang.h"

namespace {

const char kUsageText[] =
    "usage: mesdis SCRIPT.MES [-o SOURCE]\n"
    "\n"
    "Writes MES byte code as MES script source (standard output without -o).\n"
    "Code reached from the start of the file, of procedures and of menu items\n"
    "is shown as statements, the rest as data; mesasm makes the very same bytes\n"
    "from the output, which mesdis checks before it writes anything.\n";

const toolcli::Cli kCli{"mesdis", kUsageText};

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  int status = toolcli::kOk;
  // The script is the positional argument. -o is optional.
  if (!mes::ParseFileArguments(kCli, argc, argv, "script", {{"-o", &output}}, &input, &status)) return status;
  std::vector<uint8_t> code;
  std::string error;
  if (!arcpack::ReadHostFile(input, &code, &error)) return kCli.Fail(error);
  std::string text;
  // The error is prefixed with the input path, so the message says which file failed.
  if (!mes::Disassemble(code, &text, &error)) return kCli.Fail(input + ": " + error);
  // Without -o, the source goes to standard output and the exit status passes through kCli.Finish.
  if (output.empty()) {
    std::cout << text;
    return kCli.Finish(toolcli::kOk);
  }
  // The text is written as raw bytes, exactly as Disassemble produced it.
  if (!arcpack::WriteHostFile(output, std::vector<uint8_t>(text.begin(), text.end()), &error)) return kCli.Fail(error);
  return toolcli::kOk;
}
