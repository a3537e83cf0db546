// mesasm: assembles MES script source into the launcher's byte code.
#include <iostream>
#include <string>
#include <vector>

#include "tools/arctool/arc_pack.h"
#include "tools/arctool/tool_cli.h"
#include "tools/mesasm/mes_cli.h"
#include "tools/mesasm/mes_lang.h"

namespace {

const char kUsageText[] =
    "usage: mesasm SOURCE -o SCRIPT.MES [--listing FILE]\n"
    "\n"
    "Assembles a script written in the MES script language (UTF-8 text; see\n"
    "tools/mesasm/mes_lang.h) into MES byte code. Errors name the line.\n"
    "\n"
    "  -o FILE          the byte code to write\n"
    "  --listing FILE   also write a listing: section, offset, bytes and source line\n";

const toolcli::Cli kCli{"mesasm", kUsageText};

}  // namespace

int main(int argc, char** argv) {
  std::string source, output, listing;
  int status = toolcli::kOk;
  // ParseFileArguments fills `source` from the positional argument, and `output` and `listing`
  // from the options. On false, main returns the status it leaves.
  if (!mes::ParseFileArguments(kCli, argc, argv, "source", {{"-o", &output}, {"--listing", &listing}}, &source,
                               &status)) {
    return status;
  }
  // The code file (-o) is required, while the listing is optional.
  if (output.empty()) return kCli.Usage("no output given (-o)");

  std::vector<uint8_t> text;
  std::string error;
  if (!arcpack::ReadHostFile(source, &text, &error)) return kCli.Fail(error);
  // The file's bytes are viewed as text without a copy. `text` must stay alive while both Assemble
  // and FormatListing use this view.
  const std::string_view sourceText(reinterpret_cast<const char*>(text.data()), text.size());
  mes::Assembly assembly;
  const bool ok = mes::Assemble(sourceText, source, &assembly, &error);
  // Warnings are printed even when assembly fails, ahead of the errors.
  std::cerr << assembly.warnings;
  if (!ok) {
    std::cerr << error;
    return toolcli::kFailed;
  }
  // The listing is written only after the code file has been written. If the listing write then
  // fails, the code file stays on disk.
  if (!arcpack::WriteHostFile(output, assembly.code, &error)) return kCli.Fail(error);
  if (!listing.empty()) {
    const std::string lines = mes::FormatListing(assembly, sourceText);
    if (!arcpack::WriteHostFile(listing, std::vector<uint8_t>(lines.begin(), lines.end()), &error)) {
      return kCli.Fail(error);
    }
  }
  return toolcli::kOk;
}
