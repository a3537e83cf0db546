#include "platform/options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool ParseU32(const std::string& s, uint32_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseIntList(const std::string& s, std::vector<int>& out) {
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t comma = s.find(',', pos);
    std::string part = s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    int v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || p != part.data() + part.size()) return false;
    out.push_back(v);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

// A window id: decimal or 0x hex, never 0 (no window).
std::optional<uint64_t> ParseWindowId(const std::string& s) {
  int base = 10;
  size_t start = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    start = 2;
  }
  uint64_t v = 0;
  if (start >= s.size()) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v, base);
  if (ec != std::errc() || p != s.data() + s.size() || v == 0 || v == kRootWindowHandle) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Size> ParseSize(const std::string& text) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  uint32_t w = 0, h = 0;
  if (!ParseU32(text.substr(0, x), w) || !ParseU32(text.substr(x + 1), h)) return std::nullopt;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return std::nullopt;
  return Size{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

ParsedCommandLine ParseCommonOptions(int argc, const char* const* argv) {
  ParsedCommandLine out;
  if (argc > 0) out.args.emplace_back(argv[0]);
  auto& o = out.options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string value;
    bool hasValue = false;
    auto takeValue = [&](const char* name) -> bool {
      size_t n = std::strlen(name);
      if (a.size() > n && a.compare(0, n, name) == 0 && a[n] == '=') {
        value = a.substr(n + 1);
        return hasValue = true;
      }
      if (a == name) {
        if (i + 1 >= argc) {
          out.error = std::string(name) + " needs a value";
          return false;
        }
        value = argv[++i];
        return hasValue = true;
      }
      return false;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.windowed = true;
    } else if (takeValue("--run-for")) {
      uint32_t ms = 0;
      if (!ParseU32(value, ms)) out.error = "--run-for takes milliseconds";
      o.runForMs = ms;
    } else if (takeValue("--screenshot")) {
      o.screenshot = value;
    } else if (takeValue("--size")) {
      o.screenSize = ParseSize(value);
      if (!o.screenSize) out.error = "--size takes WIDTHxHEIGHT (16..16384)";
    } else if (a == "-root") {
      o.hostRoot = true;
    } else if (takeValue("-window-id")) {
      o.hostWindow = ParseWindowId(value);
      if (!o.hostWindow) out.error = "-window-id takes a window id (decimal or 0x hex)";
    } else if (takeValue("--root")) {
      o.root = value;
    } else if (takeValue("--input")) {
      o.input = value;
    } else if (takeValue("--answers")) {
      if (!ParseIntList(value, o.answers)) out.error = "--answers takes numbers separated by commas";
    } else if (takeValue("--start-ms")) {
      uint32_t ms = 0;
      if (!ParseU32(value, ms)) out.error = "--start-ms takes milliseconds";
      o.startMs = ms;
    } else if (takeValue("--local-time")) {
      o.localTime = value;
    } else if (a == "--no-sound") {
      o.noSound = true;
    } else if (takeValue("--master-volume")) {
      uint32_t v = 0;
      if (!ParseU32(value, v) || v > 65535) out.error = "--master-volume takes a volume 0..65535";
      o.masterVolume = v;
      if (o.noMixer) out.error = "--master-volume and --no-mixer exclude each other";
    } else if (a == "--no-mixer") {
      o.noMixer = true;
      if (o.masterVolume) out.error = "--master-volume and --no-mixer exclude each other";
    } else if (takeValue("--record-sound")) {
      o.recordSound = value;
      if (value.empty()) out.error = "--record-sound takes a file name";
    } else if (takeValue("--sound-log")) {
      o.soundLog = value;
      if (value.empty()) out.error = "--sound-log takes a file name";
    } else {
      if (!out.error.empty()) break;
      out.args.push_back(a);
    }
    if (!out.error.empty()) break;
    (void)hasValue;
  }
  if (out.error.empty() && !o.hostWindow) {
    if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env && *env) {
      o.hostWindow = ParseWindowId(env);
      if (!o.hostWindow) out.error = "XSCREENSAVER_WINDOW is not a window id";
    }
  }
  return out;
}

const char* CommonOptionsHelp() {
  return "Options of every program of the collection:\n"
         "  --headless            run without a display (virtual clock, framebuffer in memory)\n"
         "  --window              run full-screen modes in an ordinary window\n"
         "  --run-for MS          after MS milliseconds close as if a key were pressed\n"
         "  --screenshot FILE     write the window as it stands when the run ends (PNG)\n"
         "  --size WxH            screen size (headless default 640x480)\n"
         "  --root DIR            folder standing for the machine's Windows installation\n"
         "  -window-id ID         draw into that window of another program, ignore input\n"
         "                        (also $XSCREENSAVER_WINDOW); -root: draw on the whole screen\n"
         "  --input SCRIPT        headless input, e.g. \"500:key:27;900:move:10,10;1200:click\"\n"
         "  --answers N,N,...     headless answers to message boxes and dialogs, in order\n"
         "  --start-ms N          headless clock's first reading\n"
         "  --local-time TIME     headless local time at start, \"YYYY-MM-DD HH:MM:SS\"\n"
         "  --no-sound            no sound device: nothing plays\n"
         "  --master-volume N     the program's master volume at start, 0..65535 (default 65535)\n"
         "  --no-mixer            no master volume control: sound plays at full level\n"
         "  --record-sound FILE   write what was heard to FILE (WAVE; headless: 22050 Hz mono)\n"
         "  --sound-log FILE      write every sound event to FILE, one line each\n";
}

}  // namespace platform
