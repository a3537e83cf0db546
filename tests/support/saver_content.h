#pragma once
// Checks every scene saver's generated content keeps: the sheets' sizes,
// masks that are 1 exactly where the sprites are not 0, the art inside its
// colour range, one palette; scripts the engine can run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/support/generator_check.h"
#include "tests/support/saver_scene.h"
#include "tests/support/script_walk.h"

namespace testsupport {

// With `blackMaskFill`, the masks' palette is the pictures' but for entry 1,
// black in the masks and a colour of its own in the pictures.
inline void ExpectSheets(const SaverSheets& s, int width, int height, int previewWidth, int previewHeight, int firstColour,
                         int endColour, bool blackMaskFill = false) {
  const struct {
    const gp8pack::Picture *sprites, *masks;
    int width, height;
  } sheets[] = {{&s.sprites, &s.masks, width, height}, {&s.previewSprites, &s.previewMasks, previewWidth, previewHeight}};
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.width);
    EXPECT_EQ(sheet.sprites->header.width, sheet.width);
    EXPECT_EQ(sheet.sprites->header.height, sheet.height);
    EXPECT_EQ(sheet.masks->header.width, sheet.width);
    EXPECT_EQ(sheet.sprites->palette, s.sprites.palette);  // one palette
    auto maskPalette = sheet.masks->palette;
    if (blackMaskFill) {
      EXPECT_EQ(maskPalette[4] | maskPalette[5] | maskPalette[6], 0) << "the mask's entry 1 is black";
      EXPECT_NE(s.sprites.palette[4] | s.sprites.palette[5] | s.sprites.palette[6], 0) << "the picture's entry 1 is not";
      std::copy(s.sprites.palette.begin() + 4, s.sprites.palette.begin() + 8, maskPalette.begin() + 4);
    }
    EXPECT_EQ(maskPalette, s.sprites.palette);
    ASSERT_EQ(sheet.masks->pixels.size(), sheet.sprites->pixels.size());
    for (size_t i = 0; i < sheet.sprites->pixels.size(); ++i) {
      const uint8_t v = sheet.sprites->pixels[i];
      ASSERT_EQ(sheet.masks->pixels[i], v ? 1 : 0) << "pixel " << i;
      ASSERT_TRUE(v == 0 || (v >= firstColour && v < endColour)) << "colour " << int(v) << " at pixel " << i;
    }
  }
}

// Every script runs on the engine and draws only patterns of the table.
inline void ExpectScriptsFit(std::span<const std::span<const uint8_t>> scripts, const saverhost::SceneConfig& config,
                             saverhost::Engine engine, int patternCount) {
  for (size_t i = 0; i < scripts.size(); ++i) {
    std::string error;
    EXPECT_TRUE(saverhost::CheckScript(scripts[i], config, engine, &error)) << "script " << i << ": " << error;
    for (int p : WalkScript(scripts[i], engine).drawn) EXPECT_LT(p, patternCount) << "script " << i;
  }
}

}  // namespace testsupport
