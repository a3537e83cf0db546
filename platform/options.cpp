/*
 * Parses the options the collection's programs share and builds their --help text, both from one
 * constant table, kOptions. ParseCommonOptions finds each argument's row with FindRow and takes
 * the value from after '=' or from the next argument. It refuses options outside the running
 * program's set and non-repeatable rows given twice, then passes the value to the row's store
 * function. Each store checks the value with shared helpers such as Millis, Text, AnswerList or
 * ParseWindowId and fills CommonOptions. After the first error only --help is still read.
 * CommonOptionsHelp walks the same table, so one row serves both parsing and help.
 */
#include "platform/options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/input_script.h"
#include "platform/machine/sjis.h"

namespace platform {
namespace {

// --- Value checks shared by the rows. Each returns what is wrong ("" when fine).

bool ParseU32(std::string_view s, uint32_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // A failed conversion and leftover characters both fail: "12ms" converts 12 but stops early,
  // "5000000000" is out of range, and a sign is never accepted for this unsigned type.
  return ec == std::errc() && p == s.data() + s.size();
}

// On success the optional is engaged even for 0, so "given as 0" differs from "not given"; on
// failure the field keeps its earlier state.
std::string Millis(std::optional<uint32_t>& out, const std::string& v) {
  uint32_t ms = 0;
  if (!ParseU32(v, ms)) return "takes milliseconds (0 to 4294967295)";
  out = ms;
  return {};
}

// Keeps any non-empty value as given; `what` only names the missing thing in the message, e.g.
// "needs a file name".
std::string Text(std::string& out, const std::string& v, const char* what) {
  if (v.empty()) return std::string("needs ") + what;
  out = v;
  return {};
}

// Unlike ParseU32 this accepts a leading '-', so "-1" is a valid number; empty text and trailing
// characters fail.
bool ParseInt(std::string_view part, int& v) {
  auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
  return !part.empty() && ec == std::errc() && p == part.data() + part.size();
}

// "6,1003=C:\GAMES,=C:\X,1": answers, control texts and folder choices.
std::string AnswerList(std::vector<ScriptedAnswer>& out, const std::string& s) {
  std::vector<ScriptedAnswer> list;
  size_t pos = 0;
  // Splits at every comma with no escaping, so a text can never hold a comma; an empty part such
  // as the middle of "6,,1" or a trailing comma is no number and fails.
  for (;;) {
    size_t comma = s.find(',', pos);
    std::string_view part = std::string_view(s).substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    // Only the first '=' splits, so "1003=A=B" gives control 1003 the text "A=B".
    const size_t eq = part.find('=');
    int v = 0;
    // A leading '=' is a folder choice; "=" alone keeps an empty folder text.
    if (eq == 0) {
      list.emplace_back(ScriptedAnswer::Kind::Folder, 0, std::string(part.substr(1)));
    } else if (eq != std::string_view::npos && ParseInt(part.substr(0, eq), v)) {
      list.emplace_back(ScriptedAnswer::Kind::ControlText, v, std::string(part.substr(eq + 1)));
    } else if (eq == std::string_view::npos && ParseInt(part, v)) {
      // A bare number converts implicitly to a Press answer.
      list.emplace_back(v);
    } else {
      return "takes answers separated by commas: N (a button), ID=TEXT (a control's text) or =TEXT (a folder)";
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  // The list replaces `out` only after every part parsed, so a bad value leaves it untouched.
  out = std::move(list);
  return {};
}

// A window id: decimal or 0x hex, never 0 (no window).
std::optional<uint64_t> ParseWindowId(std::string_view s) {
  int base = 10;
  // Hex needs at least one digit after the prefix: "0x" alone stays decimal and fails at the 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  uint64_t v = 0;
  if (s.empty()) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The root handle is refused as well, so that value reaches HostParent only through -root; zero
  // and any trailing text also fail.
  if (ec != std::errc() || p != s.data() + s.size() || v == 0 || v == kRootWindowHandle) return std::nullopt;
  return v;
}

// Names the empty success message so lambdas that can also return an error text deduce std::string
// for every return.
std::string None() { return {}; }

// --- The option table: one row an option. A row with a value names it
// ("MS"); `store` checks the value and keeps it. Add options of other rooms
// as rows in a block of their own.

struct OptionRow {
  std::string_view name;   // "--run-for"
  std::string_view value;  // "MS"; empty: a switch without value
  std::string_view help;   // one line; "\n" starts a continuation line
  // A mask of ProgramSet bits; the row belongs to a program when the two masks share a bit.
  uint32_t programs;       // the programs that take it
  // Gets the value, or an empty string for a switch, and returns the problem without the option's
  // name, which ParseCommonOptions puts in front.
  std::string (*store)(CommonOptions& o, const std::string& value);
  // Consulted only for rows with a value; a switch may always be repeated.
  bool repeatable = false; // may be given more than once (each value is kept)
};

// The table's order is the order of --help; names match exactly, so "-window-id" and "-root" keep
// their single dash.
constexpr OptionRow kOptions[] = {
    // Every program: display, time and the machine.
    {"--headless", "", "run without a display (virtual clock, framebuffer in memory)", kEveryProgram,
     [](CommonOptions& o, const std::string&) {
       o.headless = true;
       return None();
     }},
    {"--window", "", "run full-screen modes in an ordinary window", kEveryProgram,
     [](CommonOptions& o, const std::string&) {
       o.windowed = true;
       return None();
     }},
    {"--run-for", "MS", "after MS milliseconds close as if a key were pressed", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Millis(o.runForMs, v); }},
    {"--screenshot", "FILE", "write the window as it stands when the run ends (PNG)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Text(o.screenshot, v, "a file name"); }},
    {"--size", "WxH", "screen size (headless default 640x480)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       // The field takes the parse result either way, so a bad value leaves it empty.
       o.screenSize = ParseSize(v);
       return o.screenSize ? None() : std::string("takes WIDTHxHEIGHT, each 16 to 16384");
     }},
    {"--root", "DIR", "folder standing for the machine's Windows installation", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Text(o.root, v, "a folder"); }},
    {"-window-id", "ID", "draw into that window of another program, ignore input\n"
                         "(also $XSCREENSAVER_WINDOW); -root: draw on the whole screen", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       // Setting hostWindow here makes ParseCommonOptions skip the XSCREENSAVER_WINDOW fallback.
       o.hostWindow = ParseWindowId(v);
       return o.hostWindow ? None() : std::string("takes a window id (decimal or 0x hex, not 0)");
     }},
    {"-root", "", "", kEveryProgram,
     [](CommonOptions& o, const std::string&) {
       // This row has no help text, so CommonOptionsHelp leaves it out; the -window-id row
       // mentions it.
       o.hostRoot = true;
       return None();
     }},
    {"--input", "SCRIPT", "headless input, e.g. \"500:key:27;900:move:10,10;1200:click\"", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       std::vector<std::pair<uint64_t, InputEvent>> events;
       std::string error;
       // The script is only checked here; its parsed events are dropped, the text is kept, and a
       // parse failure returns the parser's message as the problem.
       if (!ParseInputScript(v, events, &error)) return error;
       return Text(o.input, v, "a script");
     }},
    {"--answers", "A,A,...", "headless answers to message boxes and dialogs, in order: N a box's\n"
                             "answer or a button, ID=TEXT a dialog control's text, =TEXT the\n"
                             "folder browser's choice", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return AnswerList(o.answers, v); }},
    {"--start-ms", "N", "headless clock's first reading", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Millis(o.startMs, v); }},
    {"--local-time", "TIME", "headless local time at start, \"YYYY-MM-DD HH:MM:SS[.mmm]\"", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       // ParseLocalTime serves only as a check; the string is kept as given.
       if (!ParseLocalTime(v)) {
         return std::string("takes a date and time \"YYYY-MM-DD HH:MM:SS[.mmm]\" (years 1601 to 9999)");
       }
       return Text(o.localTime, v, "a time");
     }},

    // Sound.
    {"--no-sound", "", "no sound device: nothing plays", kEveryProgram,
     [](CommonOptions& o, const std::string&) {
       o.noSound = true;
       return None();
     }},
    {"--master-volume", "N", "the program's master volume at start, 0..65535 (default 65535)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       uint32_t volume = 0;
       // Each of the two options checks for the other, so whichever comes second reports the
       // clash, in either order on the command line.
       if (!ParseU32(v, volume) || volume > 65535) return std::string("takes a volume 0..65535");
       if (o.noMixer) return std::string("and --no-mixer exclude each other");
       o.masterVolume = volume;
       return None();
     }},
    {"--no-mixer", "", "no master volume control: sound plays at full level", kEveryProgram,
     [](CommonOptions& o, const std::string&) {
       if (o.masterVolume) return std::string("and --master-volume exclude each other");
       o.noMixer = true;
       return None();
     }},
    {"--record-sound", "FILE", "write what was heard to FILE (WAVE; headless: 22050 Hz mono)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Text(o.recordSound, v, "a file name"); }},
    {"--sound-log", "FILE", "write every sound event to FILE, one line each", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Text(o.soundLog, v, "a file name"); }},

    // Dialogs.
    {"--dialog-text", "ID=TEXT", "headless text (UTF-8) of dialog control ID, set as the dialog\n"
                                 "opens (repeatable)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       const size_t eq = v.find('=');
       int id = 0;
       // Without '=' the range is empty and conversion fails; "1003=C:\X" gives id 1003 and text
       // "C:\X", while "=X" and "10a=X" are refused.
       const char* end = v.data() + (eq == std::string::npos ? 0 : eq);
       auto [p, ec] = std::from_chars(v.data(), end, id);
       if (eq == std::string::npos || eq == 0 || ec != std::errc() || p != end) {
         return std::string("takes ID=TEXT (a control's number, then its text)");
       }
       o.dialogTexts.emplace_back(id, v.substr(eq + 1));
       return None();
     },
     true},
    // The machine and the desktop around the program: faults, other programs' windows, the box log.
    {"--fault", "KIND:N[:ERROR]", "fail the N-th change of KIND on the machine with ERROR (repeatable;\n"
                                  "KIND copy, truncate, delete, mkdir, rmdir, reg, ini, settings or\n"
                                  "write; ERROR 112 for copy and write, else 5)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       machine::FaultSpec spec;
       // The problem text is returned either way; the spec is kept only when it is empty.
       std::string problem = machine::ParseFaultSpec(v, spec);
       if (problem.empty()) o.faults.push_back(spec);
       return problem;
     },
     true},
    {"--open-window", "TITLE", "a window of another program with this title is open (repeatable)", kEveryProgram,
     [](CommonOptions& o, const std::string& v) {
       if (v.empty()) return std::string("needs a title");
       o.openWindows.push_back(v);
       return None();
     },
     true},
    {"--box-log", "FILE", "headless: write every box and dialog to FILE, one line each:\n"
                          "box<TAB>caption<TAB>text<TAB>buttons<TAB>answer or\n"
                          "dialog<TAB>id<TAB>caption<TAB>result", kEveryProgram,
     [](CommonOptions& o, const std::string& v) { return Text(o.boxLog, v, "a file name"); }},

    // The launcher.
    {"--cd", "FOLDER", "the program's folder, a Windows path of the machine such as Q:\\\n"
                       "(the CD drive, the default) or C:\\GAME", kLauncher | kOpening,
     [](CommonOptions& o, const std::string& v) {
       // The folder must be non-empty and pass sjis::FromUtf8; the UTF-8 text itself is what is
       // stored.
       if (v.empty() || !machine::sjis::FromUtf8(v)) return std::string("takes a folder of the machine");
       return Text(o.launcherFolder, v, "a folder");
     }},
    {"--system-log", "FILE", "write every system command to this host file, one a line, with\n"
                             "its answer: 8, 4 => 1", kLauncher,
     [](CommonOptions& o, const std::string& v) { return Text(o.systemLog, v, "a file name"); }},

    // The opening player.
    {"--trace", "FILE", "write the presentation's events to FILE, one a line:\n"
                        "MS FRAME EVENT (state A B, load/loaded NAME, fade in|out, faded,\n"
                        "play NAME, petals ..., box CAPTION: TEXT, input)", kOpening,
     [](CommonOptions& o, const std::string& v) { return Text(o.openingTrace, v, "a file name"); }},
};

// Linear search; the name must match exactly, including its dashes.
const OptionRow* FindRow(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<Size> ParseSize(const std::string& text) {
  // Splits at the first 'x' or 'X': "640x480" gives 640 by 480, while "640x" or "8x8" fail.
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  uint32_t w = 0, h = 0;
  if (!ParseU32(std::string_view(text).substr(0, x), w) || !ParseU32(std::string_view(text).substr(x + 1), h)) {
    return std::nullopt;
  }
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return std::nullopt;
  return Size{static_cast<int32_t>(w), static_cast<int32_t>(h)};
}

std::optional<int64_t> ParseLocalTime(std::string_view s) {
  // Fixed-width fields: "YYYY-MM-DD", then " HH:MM:SS", then ".mmm".
  auto field = [&](size_t at, size_t width, int lo, int hi, int& out) {
    // Each field needs exactly `width` digits within the text, so "2024-1-5" fails at the month.
    if (at + width > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return out >= lo && out <= hi;
  };
  auto sep = [&](size_t at, char c) { return at < s.size() && s[at] == c; };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  if (!field(0, 4, 1601, 9999, y) || !sep(4, '-') || !field(5, 2, 1, 12, mo) || !sep(7, '-') ||
      !field(8, 2, 1, 31, d)) {
    return std::nullopt;
  }
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // e.g. 1900-02-29 fails (1900 is a century year, not divisible by 400), 2000-02-29 passes.
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;
  size_t end = 10;
  // After the date only " HH:MM:SS" may follow, optionally with exactly three fraction digits.
  if (s.size() > end) {
    if (!sep(10, ' ') || !field(11, 2, 0, 23, h) || !sep(13, ':') || !field(14, 2, 0, 59, mi) || !sep(16, ':') ||
        !field(17, 2, 0, 59, se)) {
      return std::nullopt;
    }
    end = 19;
    if (s.size() > end && (!sep(19, '.') || !field(20, 3, 0, 999, ms))) return std::nullopt;
    if (s.size() > end) end = 23;
  }
  // The text must end exactly after the last field read: at 10, 19 or 23 characters.
  if (s.size() != end) return std::nullopt;
  // Days from 1970-01-01 in the proleptic Gregorian calendar.
  const int yy = mo <= 2 ? y - 1 : y;
  // Truncating division is enough because the year is at least 1600 here (January 1601 gives
  // 1600).
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  // Day of the year from March 1: March 1 gives 0, January 1 gives (153*10+2)/5 = 306.
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  // 365 days a year plus a leap day every fourth year, less one each hundredth; the 400th is added
  // by the era's 146097 days.
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 makes 1970-01-01 zero: year 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 +
  // 135080 = 719468.
  const int64_t days = int64_t{era} * 146097 + doe - 719468;
  // e.g. "1970-01-02 00:00:01.500": days 1, so 24*60*60000 + 1000 + 500 = 86401500.
  return ((days * 24 + h) * 60 + mi) * 60000 + int64_t{se} * 1000 + ms;
}

ParsedCommandLine ParseCommonOptions(int argc, const char* const* argv, uint32_t program) {
  ParsedCommandLine out;
  // args[0] keeps the program path; every argument that is no option follows in order.
  if (argc > 0) out.args.emplace_back(argv[0]);
  std::vector<const OptionRow*> given;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // --help is honoured anywhere, even after an error; "--help=x" is not matched here and becomes
    // an unknown option.
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    if (!out.error.empty()) continue;  // only a later --help still counts
    const size_t eq = a.find('=');
    // The name is the text before the first '=', or the whole argument: "--size=800x600" gives
    // "--size" with value "800x600".
    const std::string name = a.substr(0, eq);
    const OptionRow* row = FindRow(name);
    if (!row) {
      // Only unknown names starting with "--" are errors; "/s", "-x" and a bare "--" pass through
      // as the program's own arguments.
      if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
        out.error = "unknown option " + name + " (--help lists the options)";
      } else {
        out.args.push_back(a);
      }
      continue;
    }
    // e.g. with program kLauncher, --cd (kLauncher | kOpening) is accepted and --trace (kOpening)
    // is refused.
    if ((row->programs & program) == 0) {
      out.error = name + " is not an option of this program";
      continue;
    }
    std::string value;
    if (row->value.empty()) {
      if (eq != std::string::npos) out.error = name + " takes no value";
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      out.error = name + " needs a value (" + std::string(row->value) + ")";
    }
    if (!out.error.empty()) continue;
    // Duplicates are found by row pointer; the row is recorded before its store runs.
    if (!row->value.empty() && !row->repeatable && std::find(given.begin(), given.end(), row) != given.end()) {
      out.error = name + " is given twice";
      continue;
    }
    given.push_back(row);
    if (std::string problem = row->store(out.options, value); !problem.empty()) {
      // e.g. --run-for=abc gives: --run-for takes milliseconds (0 to 4294967295), not "abc".
      out.error = name + " " + problem + (row->value.empty() ? "" : ", not \"" + value + "\"");
    }
  }
  CommonOptions& o = out.options;
  // The environment is read only when parsing succeeded and no -window-id was given; an empty
  // variable is ignored, a malformed one is an error.
  if (out.error.empty() && !o.hostWindow) {
    if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env && *env) {
      o.hostWindow = ParseWindowId(env);
      if (!o.hostWindow) out.error = "XSCREENSAVER_WINDOW is not a window id";
    }
  }
  return out;
}

std::string CommonOptionsHelp(uint32_t program) {
  // Help text starts at this column; a longer head pushes it right but keeps two spaces.
  constexpr size_t kColumn = 24;
  std::string out = "Options:\n";
  for (const OptionRow& row : kOptions) {
    if ((row.programs & program) == 0 || row.help.empty()) continue;
    std::string head = "  ";
    head += row.name;
    if (!row.value.empty()) {
      head += ' ';
      head += row.value;
    }
    // e.g. "  --run-for MS" (14 characters) is padded to 24, "  --dialog-text ID=TEXT" (23) to 25.
    head.resize(std::max(head.size() + 2, kColumn), ' ');
    std::string_view help = row.help;
    for (;;) {
      // Each '\n' in a row's help starts a new output line indented to the column.
      size_t nl = help.find('\n');
      out += head;
      out += help.substr(0, nl);
      out += '\n';
      if (nl == std::string_view::npos) break;
      help.remove_prefix(nl + 1);
      head.assign(kColumn, ' ');
    }
  }
  // --help has no row, so its line is added here, padded to the same 24 columns.
  out += "  --help, -h            this text\n";
  return out;
}

}  // namespace platform
