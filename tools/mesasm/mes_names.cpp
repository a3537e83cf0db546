/*
 * Maps the script language's register names to the register numbers of the byte code, and back
 * again. Numbers 0-25 are the letters A-Z, with a "dw" prefix for the 32-bit registers. Numbers
 * from kSystemBase on are the named system variables, found by index in the two tables.
 * RegisterText takes its names from the same tables that LookUpRegister searches.
 */
#include "tools/mesasm/mes_names.h"

#include <array>

namespace mes {
namespace {

constexpr uint8_t kSystemBase = 26;

// 16-bit system variables 0-25 (16-bit register 26 + n); empty: no name.
constexpr std::array<std::string_view, 26> kWordSystem = {
    "FREEAREA",  "TEXTPAGE",  "",           "CONTROL",      "MOUSEX",        "MOUSEY",     "TEXTLEFT",
    "TEXTTOP",   "TEXTRIGHT", "TEXTBOTTOM", "CURSORX",      "CURSORY",       "TEXTCOLOURS", "NUMBERFORMAT",
    "FONTWIDTH", "FONTHEIGHT", "TEXTSTYLE", "ADVANCEX",     "ADVANCEY",      "PICTUREX",   "PICTUREY",
    "PICTUREWIDTH", "PICTUREHEIGHT", "TRANSPARENT", "MENUITEMS", "FOUNDITEM"};

// 32-bit system variables 0-10 (32-bit register 26 + n).
constexpr std::array<std::string_view, 11> kDwordSystem = {
    "BLOCKADDRESS", "SCRATCH",       "ANIMATION", "MAPDATA",      "MAPOBJECTS", "MAPEVENTS",
    "HITTABLE",     "SCRIPTADDRESS", "MENUSLOTS", "MENUITEMLIST", "MAPVIEW"};

}  // namespace

std::optional<RegisterName> LookUpRegister(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    return RegisterName{RegisterWidth::Word, static_cast<uint8_t>(name[0] - 'A')};
  }
  if (name.size() == 3 && name.substr(0, 2) == "dw" && name[2] >= 'A' && name[2] <= 'Z') {
    return RegisterName{RegisterWidth::Dword, static_cast<uint8_t>(name[2] - 'A')};
  }
  for (size_t i = 0; i < kWordSystem.size(); ++i) {
    // The unnamed entry 2 is skipped. So 16-bit register 28 has no name and is written as reg[28].
    if (!kWordSystem[i].empty() && kWordSystem[i] == name) {
      return RegisterName{RegisterWidth::Word, static_cast<uint8_t>(kSystemBase + i)};
    }
  }
  for (size_t i = 0; i < kDwordSystem.size(); ++i) {
    if (kDwordSystem[i] == name) return RegisterName{RegisterWidth::Dword, static_cast<uint8_t>(kSystemBase + i)};
  }
  return std::nullopt;
}

std::string RegisterText(RegisterWidth width, uint8_t number) {
  const bool word = width == RegisterWidth::Word;
  // For example, 16-bit register 3 is D and 32-bit register 3 is dwD.
  if (number < kSystemBase) return (word ? "" : "dw") + std::string(1, static_cast<char>('A' + number));
  const size_t system = number - kSystemBase;
  if (word && system < kWordSystem.size() && !kWordSystem[system].empty()) return std::string(kWordSystem[system]);
  if (!word && system < kDwordSystem.size()) return std::string(kDwordSystem[system]);
  // Numbers past the tables get the reg[n] or dreg[n] form, as do unnamed entries. Examples are
  // 16-bit register 52 and 32-bit register 37.
  return (word ? "reg[" : "dreg[") + std::to_string(number) + "]";
}

}  // namespace mes
