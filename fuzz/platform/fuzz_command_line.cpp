// Command lines: any arguments are taken apart without fault; what the
// option table accepts holds only values it checked.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input_script.h"
#include "platform/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments are separated by zero bytes.
  std::vector<std::string> args{"program"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  platform::ParsedCommandLine cl =
      platform::ParseCommonOptions(static_cast<int>(argv.size()), argv.data(), platform::kLauncher);
  if (cl.error.empty()) {
    const platform::CommonOptions& o = cl.options;
    if (!o.localTime.empty() && !platform::ParseLocalTime(o.localTime)) std::abort();
    std::vector<std::pair<uint64_t, platform::InputEvent>> events;
    if (!o.input.empty() && !platform::ParseInputScript(o.input, events, nullptr)) std::abort();
    if (o.screenSize && (o.screenSize->width < 16 || o.screenSize->height < 16)) std::abort();
    if (cl.args.empty() || cl.args.size() > args.size()) std::abort();
  }
  // The whole input as one value of each kind.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::optional<int64_t> t = platform::ParseLocalTime(text)) {
    // 1601-01-01 .. 9999-12-31 23:59:59.999
    if (*t < -11644473600000LL || *t > 253402300799999LL) std::abort();
  }
  std::vector<std::pair<uint64_t, platform::InputEvent>> events;
  platform::ParseInputScript(text, events, nullptr);
  return 0;
}
