#pragma once
// The launcher menu's pictures: the menu (title band, a plate and an icon per
// item on a dusk sky) and the same menu with every plate lit.
#include <array>
#include <cstdint>
#include <string>

#include "tools/drawkit/image.h"

namespace launcher_menu {

inline constexpr uint8_t kKey = 0, kShadow = 1, kText = 2;

// The waving figure's frames, side by side on the sprite sheet (page 1).
inline constexpr int kFigureFrames = 4;  // resting, arm up, arm down, blinking
inline constexpr int kFigureWidth = 64, kFigureHeight = 60;

struct MenuPictures {
  drawkit::Image menu, lit;
  drawkit::Image figures;  // kFigureFrames x kFigureWidth by kFigureHeight, 0 where nothing is
  std::array<uint8_t, 1024> palette{};  // GP8 order; entries 236-255 unused (black)
};

// False with the reason when the palette runs out.
bool DrawMenu(MenuPictures* out, std::string* why);

}  // namespace launcher_menu
