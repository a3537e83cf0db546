#pragma once
// The flowers saver: a row of five flowers on a black screen; a girl walks in
// from the right, stops at each flower from right to left and does one of
// five things there (a butterfly rises from it, it blooms, a tall flower
// grows), then walks off to the left; the screen fades to black and the scene
// begins again with a new row. Pictures, pattern table and scripts are
// compiled in (content_flowers).
#include <array>
#include <cstdint>
#include <memory>

#include "content/flowers/flowers_content.h"
#include "saverhost/saver_app.h"

namespace flowers {

// Phases of the scene; the numbers are those of its state table.
enum Phase : int {
  kPhaseSetUp = 0,
  kPhaseWalk = 1,
  kPhaseCrouch = 2,
  kPhaseKneel = 3,
  kPhaseButterfly1 = 4,   // 4 .. 9
  kPhaseBloom = 10,       // 10 .. 18
  kPhaseGrow1 = 19,       // 19 .. 20
  kPhaseButterfly2 = 21,  // 21 .. 26
  kPhaseGrow2 = 27,       // 27 .. 28
  kPhaseWalkOff = 100,
};

inline constexpr int kFigureSlot = 0;
inline constexpr int kFirstFlowerSlot = 10;
inline constexpr int kFirstEffectSlot = 20;
inline constexpr int kFlowers = 5;
inline constexpr int kFadeEntries = 236;  // palette entries 0 .. 235 fade; the rest stay black

class FlowersScene final : public saverhost::Scene {
 public:
  FlowersScene(platform::Platform& platform, platform::WindowId window);

  int phase() const { return phase_; }
  int target() const { return target_; }  // k: the flower the girl goes to or stands at
  int row() const { return row_; }        // R
  int FlowerX(int j) const;
  int FlowerY() const { return row_ + 96; }

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int) override { Hook(); }
  void AfterStepPreview(int) override { PreviewHook(); }

 private:
  void Hook();
  void PreviewHook();
  bool SetUp();
  void Variant(int phase, int effectSlot, int flowerSlot);
  void ButterflyPhase(int base);
  void GrowPhase(int base);
  void BloomPhase();
  void Continue();
  // The figure's and the effect actor's actions.
  bool FigureDone() const { return slot(kFigureSlot).state == saverhost::kSlotFree; }
  bool EffectDone() const { return slot(kFirstEffectSlot + target_).state == saverhost::kSlotFree; }
  void Give(int slot, ScriptId script);
  void EffectTo(int x, int y, ScriptId script);
  void StampAtFigure(int pattern) { Stamp(pattern, slot(kFigureSlot).x, slot(kFigureSlot).y); }
  void UnstampAtFigure(int pattern) { Unstamp(pattern, slot(kFigureSlot).x, slot(kFigureSlot).y); }

  int phase_ = kPhaseSetUp;
  int target_ = kFlowers - 1;
  int row_ = 0;
  std::array<uint8_t, 1024> palette_{};  // as decoded: blue, green, red, spare
};

saverhost::SaverInfo FlowersSaverInfo();

}  // namespace flowers
