/*
 * Parses a semicolon-separated input script into (time, event) pairs. Each entry is split at its
 * first two colons into a time, a kind and an optional argument. The kind is found in one table of
 * kinds that need a number, one of kinds that take none, or is move with X,Y. Parsing stops at the
 * first bad entry, and pairs from earlier entries stay appended to out.
 */
#include "platform/input_script.h"

#include <charconv>
#include <string_view>

namespace platform {
namespace {

// Decimal, or hex after "0x"; the whole text.
bool ParseCode(std::string_view s, uint32_t& out) {
  int base = 10;
  // The hex prefix is only taken when digits follow. "0x" alone is read as decimal and fails at
  // the 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  // Leftover characters and overflow both fail, e.g. "12a", or 4294967296 for 32 bits. from_chars
  // accepts no sign here.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseCoordinate(std::string_view s, int32_t& out) {
  // A leading '-' is accepted, so coordinates may be negative; a '+' is not.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<std::pair<uint64_t, InputEvent>>& out,
                      std::string* error) {
  using K = InputEvent::Kind;
  static const std::pair<std::string_view, K> withCode[] = {{"key", K::Key},       {"keydown", K::KeyDown},
                                                            {"keyup", K::KeyUp},   {"syskey", K::SysKey},
                                                            {"char", K::Char},     {"command", K::Command}};
  static const std::pair<std::string_view, K> plain[] = {{"click", K::LeftClick}, {"rclick", K::RightClick},
                                                         {"ldown", K::LeftDown},  {"lup", K::LeftUp},
                                                         {"blur", K::FocusLost},  {"focus", K::FocusGained},
                                                         {"close", K::CloseBox}};
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view entry = std::string_view(text).substr(pos, end - pos);
    // When no ';' was found, pos becomes size + 1, which ends the loop.
    pos = end + 1;
    // Empty entries, as in ";;" or after a trailing ';', are skipped.
    if (entry.empty()) continue;
    auto fail = [&](const char* why) {
      if (error) *error = "input entry \"" + std::string(entry) + "\": " + why;
      return false;
    };
    const size_t c1 = entry.find(':');
    if (c1 == std::string_view::npos) return fail("expected TIME:KIND");
    uint32_t t = 0;
    // The time goes through ParseCode, so it may be hex and is limited to 32 bits.
    if (!ParseCode(entry.substr(0, c1), t)) return fail("bad time");
    const size_t c2 = entry.find(':', c1 + 1);
    const std::string_view kind = entry.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
    // "key:" gives hasArg true with an empty argument. It then fails as "needs a number", and
    // "click:" fails as "takes no argument".
    const std::string_view arg = c2 == std::string_view::npos ? std::string_view() : entry.substr(c2 + 1);
    const bool hasArg = c2 != std::string_view::npos;
    InputEvent ev;
    bool known = false;
    for (const auto& [name, k] : withCode) {
      if (kind != name) continue;
      ev.kind = k;
      // A kind that needs a code but has no colon gets an empty arg, which ParseCode rejects.
      if (!ParseCode(arg, ev.code)) return fail("needs a number");
      known = true;
    }
    for (const auto& [name, k] : plain) {
      if (kind != name) continue;
      if (hasArg) return fail("takes no argument");
      ev.kind = k;
      known = true;
    }
    // Everything after the second colon is the argument, so "move:1,2:3" fails because the Y text
    // "2:3" has leftovers.
    if (kind == "move") {
      ev.kind = K::Move;
      const size_t comma = arg.find(',');
      if (comma == std::string_view::npos || !ParseCoordinate(arg.substr(0, comma), ev.pos.x) ||
          !ParseCoordinate(arg.substr(comma + 1), ev.pos.y)) {
        return fail("move needs X,Y (32-bit numbers)");
      }
      known = true;
    }
    if (!known) return fail("unknown kind");
    // Entries keep script order; times are not checked to be rising.
    out.emplace_back(t, ev);
  }
  return true;
}

}  // namespace platform
