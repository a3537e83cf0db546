#pragma once
// The director's numbers shared by its states: speech blocks, the picture's
// tiles and how far a figure moves for the cells it draws.
#include <cstdint>
#include <initializer_list>

#include "opening/animator.h"
#include "opening/main_wnd.h"

namespace opening {
namespace director {

// How far a figure moves for the cells a track draws: listed cells (a range
// from `first` to `last`) by their own amount.
struct CellMove {
  int first, last;
  int32_t by;
};

// The amount the figure moves in this step: nothing unless the track's
// next command draws a cell; then the listed amount, or `others`.
inline int32_t Moves(const OvtAnimator& a, int k, std::initializer_list<CellMove> listed, int32_t others = 0) {
  const int cell = a.NextCell(k);
  if (cell < 0) return 0;
  for (const CellMove& m : listed)
    if (cell >= m.first && cell <= m.last) return m.by;
  return others;
}

inline constexpr SpeechBlock kDoliva{106, "doliva.wav", 60, false};
inline constexpr SpeechBlock kNeza{201, "neza.wav", 50, false};
inline constexpr SpeechBlock kPulka{303, "pulka.wav", 30, false};
inline constexpr SpeechBlock kYubo{402, "yubo.wav", 44, false};
inline constexpr SpeechBlock kCasuri{503, "casuri.wav", 20, false};
inline constexpr SpeechBlock kSevra{607, "sevra.wav", 12, false};
inline constexpr SpeechBlock kQuenda{704, "quenda_2.wav", 20, false};
inline constexpr SpeechBlock kSorvik{800, "sorvik.wav", 38, false};
inline constexpr SpeechBlock kBesoli{903, "besoli.wav", 44, false};
inline constexpr SpeechBlock kWenu{1002, "wenu.wav", 15, false};
inline constexpr SpeechBlock kEo{1103, "eo.wav", 40, false};
inline constexpr SpeechBlock kTazeli{1200, "tazeli.wav", 20, true};
inline constexpr SpeechBlock kKuvo{1302, "kuvo_1.wav", 5, true};
inline constexpr const SpeechBlock* kSpeeches[] = {&kDoliva, &kNeza,  &kPulka, &kYubo, &kCasuri, &kSevra, &kQuenda,
                                            &kSorvik, &kBesoli, &kWenu, &kEo,   &kTazeli, &kKuvo};

// The tiles of a heroine picture in the order they are shown.
inline constexpr int32_t kTileW = 432, kTileH = 280;
inline constexpr struct {
  int32_t x, y;
} kTiles[5] = {{0, 0}, {432, 0}, {0, 280}, {432, 280}, {0, 560}};
inline constexpr int32_t kBandSide = 208;  // the band's right-hand tile position

// Scene 500's second figure walks by these amounts.
inline constexpr std::initializer_list<CellMove> kSevraWalk = {{28, 28, 17}, {30, 30, 19}, {31, 31, 22}, {32, 32, 18},
                                                        {33, 33, 20}, {34, 34, 21}, {35, 36, 8}};
inline constexpr std::initializer_list<CellMove> kDolivaWalk = {{0, 0, 16}, {1, 1, 20}, {4, 4, 20}, {2, 2, 18},
                                                         {3, 3, 22}, {5, 5, 22}, {6, 6, 12}, {7, 7, 24}};

}  // namespace director
}  // namespace opening
