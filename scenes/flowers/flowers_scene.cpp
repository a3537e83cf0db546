#include "scenes/flowers/flowers_scene.h"

#include <algorithm>


namespace flowers {
namespace {

constexpr int kWalkOffX = -127;  // the girl has left the screen once her x is below this

}  // namespace

FlowersScene::FlowersScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()) {}

int FlowersScene::FlowerX(int j) const {
  const int f = back_.stride / kFlowers;
  return j * f + (f - kFlowerWidth) / 2;
}

bool FlowersScene::StartFull() {
  phase_ = kPhaseSetUp;
  Hook();
  return phase_ != kPhaseSetUp;
}

bool FlowersScene::StartPreview() {
  phase_ = kPhaseSetUp;
  PreviewHook();
  return phase_ != kPhaseSetUp;
}

bool FlowersScene::SetUp() {
  std::fill(backBits_.begin(), backBits_.end(), 1);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1);
  if (!LoadSheets(kScenePicture, kSceneMask, palette_.data())) return false;
  SetPatterns(kPatterns);
  row_ = 160 * static_cast<int>(NextRandom(back_.height / 160));
  for (int j = 0; j < kFlowers; ++j) {
    const int s = kFirstFlowerSlot + j;
    SetupSlot(s, Script(ScriptId::Flower));
    SetPosition(s, FlowerX(j), FlowerY());
    StartSlot(s);
    Stamp(kFrameFlower, FlowerX(j), FlowerY());
  }
  SetupSlot(kFigureSlot, Script(ScriptId::Walk));
  SetPosition(kFigureSlot, back_.stride, row_ + 12);
  StartSlot(kFigureSlot);
  // Fade in towards the picture's colours.
  display_.FadeTo(palette_.data(), 0, kFadeEntries);
  target_ = kFlowers - 1;
  platform_.windows().Invalidate(window_);
  return true;
}

void FlowersScene::Give(int s, ScriptId script) { StartScript(s, Script(script)); }

void FlowersScene::EffectTo(int x, int y, ScriptId script) {
  const int s = kFirstEffectSlot + target_;
  SetupSlot(s, Script(script));
  SetPosition(s, x, y);
  StartSlot(s);
}

void FlowersScene::Continue() {
  Give(kFigureSlot, ScriptId::Walk);
  if (target_ > 0) {
    --target_;
    phase_ = kPhaseWalk;
  } else {
    phase_ = kPhaseWalkOff;
  }
}

void FlowersScene::Hook() {
  switch (phase_) {
    case kPhaseSetUp:
      if (!SetUp()) {
        Fail();
        return;
      }
      phase_ = kPhaseWalk;
      return;
    case kPhaseWalk:
      // The flower just left is drawn again, in front of the girl.
      if (target_ < kFlowers - 1) RestartSlot(kFirstFlowerSlot + 1 + target_);
      if (FlowerX(target_) + 40 < slot(kFigureSlot).x + 28) {
        if (FigureDone()) RestartSlot(kFigureSlot);
      } else {
        Give(kFigureSlot, ScriptId::Crouch);
        phase_ = kPhaseCrouch;
      }
      return;
    case kPhaseCrouch:
      if (FigureDone()) {
        Give(kFigureSlot, ScriptId::Kneel);
        phase_ = kPhaseKneel;
      }
      return;
    case kPhaseKneel: {
      if (!FigureDone()) return;
      static constexpr int kVariants[5] = {kPhaseButterfly1, kPhaseBloom, kPhaseGrow1, kPhaseButterfly2, kPhaseGrow2};
      phase_ = kVariants[NextRandom(5)];
      Hook();
      return;
    }
    case kPhaseWalkOff:
      RestartSlot(kFirstFlowerSlot);
      if (slot(kFigureSlot).x < kWalkOffX) {
        for (int s = 1; s < kSlotCount; ++s) FreeSlot(s);
        display_.FadeTo(nullptr, 0, kFadeEntries);
        RestartSlot(kFigureSlot);
        phase_ = kPhaseSetUp;
      } else if (FigureDone()) {
        RestartSlot(kFigureSlot);
      }
      return;
    default:
      break;
  }
  if (phase_ >= kPhaseButterfly1 && phase_ < kPhaseBloom) {
    ButterflyPhase(kPhaseButterfly1);
  } else if (phase_ >= kPhaseButterfly2 && phase_ < kPhaseGrow2) {
    ButterflyPhase(kPhaseButterfly2);
  } else if (phase_ >= kPhaseBloom && phase_ < kPhaseGrow1) {
    BloomPhase();
  } else if (phase_ >= kPhaseGrow1 && phase_ < kPhaseButterfly2) {
    GrowPhase(kPhaseGrow1);
  } else if (phase_ >= kPhaseGrow2 && phase_ <= kPhaseGrow2 + 1) {
    GrowPhase(kPhaseGrow2);
  }
}

// A butterfly rises from the flower and flies off to the right; the girl
// kneels (stamped, so the butterfly passes over her) until it has left the
// screen.
void FlowersScene::ButterflyPhase(int base) {
  const bool first = base == kPhaseButterfly1;
  const int e = kFirstEffectSlot + target_;
  // A wish, a look and down on her knees again, one after the other.
  static constexpr ScriptId kPoses[3] = {ScriptId::PoseA, ScriptId::Crouch, ScriptId::Kneel};
  const int step = phase_ - base;
  if (step < 3) {
    if (FigureDone()) {
      Give(kFigureSlot, kPoses[step]);
      ++phase_;
    }
    return;
  }
  switch (step) {
    case 3:
      if (FigureDone()) {
        StampAtFigure(kFrameKneel);
        EffectTo(FlowerX(target_), FlowerY(), first ? ScriptId::Rise1 : ScriptId::Rise2);
        ++phase_;
      }
      return;
    case 4:
      if (EffectDone()) {
        Give(e, first ? ScriptId::Fly1 : ScriptId::Fly2);
        ++phase_;
      }
      return;
    case 5:
      if (!EffectDone()) return;
      if (slot(e).x <= back_.stride) {
        RestartSlot(e);
      } else {
        UnstampAtFigure(kFrameKneel);
        Continue();
      }
      return;
    default:
      return;
  }
}

// A new flower grows from the flower and takes its place for the rest of the cycle.
void FlowersScene::GrowPhase(int base) {
  const bool first = base == kPhaseGrow1;
  const int e = kFirstEffectSlot + target_;
  if (phase_ == base) {
    EffectTo(FlowerX(target_), FlowerY() - 8, first ? ScriptId::Grow1 : ScriptId::Grow2);
    ++phase_;
  } else if (EffectDone()) {
    Stamp(first ? kFrameGrow1End : kFrameGrow2End, slot(e).x, slot(e).y);
    Give(e, first ? ScriptId::Frame95 : ScriptId::Frame53);
    SwapSlots(e, kFirstFlowerSlot + target_);
    Continue();
  }
}

// The flower blooms; the girl is delighted twice while it sparkles, bows, and
// it closes into a small rose that stays. Each step waits for the effect or
// the girl, takes off the pose stamped before, stamps the girl's last pose so
// that the effect passes over her, and gives both their next scripts.
namespace {
struct BloomStep {
  bool waitForFigure;
  int unstamp, stamp;  // patterns, or -1
  ScriptId effect;
  bool figureMoves;
  ScriptId figure;
};
constexpr BloomStep kBloomSteps[] = {
    /* 11 */ {false, -1, -1, ScriptId::Frame17, true, ScriptId::PoseB},
    /* 12 */ {true, -1, kFramePoseC, ScriptId::Sparkle, false, ScriptId::PoseB},
    /* 13 */ {false, kFramePoseC, -1, ScriptId::Frame17, true, ScriptId::PoseB},
    /* 14 */ {true, -1, kFramePoseB, ScriptId::Sparkle, false, ScriptId::PoseB},
    /* 15 */ {false, kFramePoseB, -1, ScriptId::Frame17, true, ScriptId::PoseC},
    /* 16 */ {true, -1, kFramePoseC, ScriptId::Small, false, ScriptId::PoseC},
    /* 17 */ {false, kFramePoseC, -1, ScriptId::Frame10, true, ScriptId::PoseD},
};
}  // namespace

void FlowersScene::BloomPhase() {
  const int e = kFirstEffectSlot + target_;
  if (phase_ == kPhaseBloom) {
    EffectTo(FlowerX(target_) - 8, FlowerY() - 96, ScriptId::Bloom);
    ++phase_;
    return;
  }
  if (phase_ == kPhaseBloom + 8) {
    if (!FigureDone()) {
      RestartSlot(e);
      return;
    }
    Stamp(kFrameSmallEnd, slot(e).x, slot(e).y);
    SwapSlots(e, kFirstFlowerSlot + target_);
    Continue();
    return;
  }
  const BloomStep& step = kBloomSteps[phase_ - kPhaseBloom - 1];
  if (step.waitForFigure && !FigureDone()) {
    RestartSlot(e);  // the bloom is drawn again in front of the girl while she moves
    return;
  }
  if (!step.waitForFigure && !EffectDone()) return;
  if (step.unstamp >= 0) UnstampAtFigure(step.unstamp);
  if (step.stamp >= 0) StampAtFigure(step.stamp);
  Give(e, step.effect);
  if (step.figureMoves) Give(kFigureSlot, step.figure);
  ++phase_;
}

void FlowersScene::PreviewHook() {
  if (phase_ != kPhaseSetUp) return;
  if (!LoadSheets(kPreviewPicture, kPreviewMask, palette_.data())) return;
  SetPatterns(kPatterns);
  SetupSlot(kFigureSlot, Script(ScriptId::Preview));
  SetPosition(kFigureSlot, 0, 0);
  StartSlot(kFigureSlot);
  display_.SetPalette(palette_.data());
  phase_ = kPhaseWalk;
}

saverhost::SaverInfo FlowersSaverInfo() {
  saverhost::SaverInfo info = saverhost::SceneSaverInfo<FlowersScene>("flowers", 20, "花とカスリ Version 1.0");
  // This saver's about box alone has a blank after its caption.
  info.aboutCaption = std::string(saverhost::kSaverCaption) + " ";
  info.makeScene = saverhost::FactoryOf<FlowersScene>();
  return info;
}

}  // namespace flowers
