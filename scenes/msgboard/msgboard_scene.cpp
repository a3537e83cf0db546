#include "scenes/msgboard/msgboard_scene.h"

#include <algorithm>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "scenes/msgboard/settings_dialog.h"

namespace msgboard {
namespace {

using saverhost::kSlotFree;

constexpr int kNotStarted = 0;
constexpr int kCell = 80;  // a figure of 64 pixels and 16 between
constexpr int kStep = 4;   // pixels a walking figure moves a step

namespace sjis = platform::machine::sjis;

}  // namespace

MsgboardScene::MsgboardScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()) {
  if (!ready) return;
  // Before any picture: the text and the face of the signs.
  settings_ = ReadSettings(platform.machine().ini());
  font_ = platform.fonts().Open(settings_.fontName);
  if (!font_ || !font_->SetCellSize(kSignSize)) {
    platform.dialogs().MessageBox(0, "指定ﾌｫﾝﾄの作成に失敗しました", "ルナテラ伝言板", platform::BoxButtons::Ok);
    ready = 0;
  }
}

bool MsgboardScene::StartFull() {
  if (!LoadSheets(kScenePicture, kSceneMask, palette_.data())) return false;
  SetPatterns(kPatterns);
  // State 0: the text's characters, the fade in; straight on to the layout,
  // whose random draw is thus made at tick 0.
  count_ = std::min(CharacterCount(settings_.message), kMaxCharacters);
  FadeToPalette(palette_, kFadeEntries);
  sequence_ = kLayout;
  Sequencer();
  return true;
}

bool MsgboardScene::StartPreview() {
  if (!LoadSheets(kPreviewPicture, kPreviewMask, palette_.data())) return false;
  SetPatterns(kPreviewPatterns);
  SetupSlot(0, kScripts[kPreviewScript]);
  SetPosition(0, 0, 0);
  StartSlot(0);
  display_.SetPalette(palette_.data());
  return true;
}

void MsgboardScene::StartTimer(int s) {
  SetupSlot(s, kScripts[kTimerScript]);
  StartSlot(s);
}

// The timer script started afresh in a figure's slot, but her frame stays
// hers, to be taken off where it was drawn when her next script draws.
void MsgboardScene::StartTimerKeepingFrame(int s) {
  SetScript(s, kScripts[kTimerScript]);
  mutableSlot(s).wait = 0;
  StartSlot(s);
}

// The targets of the positions: one row centred at a random height, or two
// rows about a random offset when the text does not fit in one.
void MsgboardScene::Layout() {
  const int w = back_.stride, h = back_.height, halfW = w - w / 2, halfH = h - h / 2;
  const int n = count_;
  if (n * kCell < w) {
    const int y = halfH + static_cast<int>(NextRandom(h - 160)) - (h - 160) / 2;
    for (int k = 0; k < n; ++k) positions_[k] = {halfW - (n * kCell) / 2 + 32 + kCell * k, y, kNotStarted, 0, -1};
    secondRow_ = -1;
  } else {
    const int p = w / kCell - 1;
    const int o = static_cast<int>(NextRandom(halfH - 168)) - (halfH - 168) / 2;
    for (int k = 0; k < n; ++k) {
      const bool first = k < p;
      const int i = first ? k : k - p, inRow = first ? p : n - p;
      positions_[k] = {halfW - (inRow * kCell) / 2 + 32 + kCell * i, o + halfH + (first ? -104 : 104), kNotStarted, 0, -1};
    }
    secondRow_ = p;
  }
  for (int k = n; k < kMaxCharacters; ++k) positions_[k] = {};
}

void MsgboardScene::Sequencer() {
  switch (sequence_) {
    case kLayout:
      Layout();
      carrierUsedBy_.fill(-1);
      cursor_ = 0;
      StartTimer(kTimerSlot);
      counter_ = 0;
      sequence_ = kFirstEntrance;
      StartEntrance(0);
      return;
    case kLastEntered:
      if (count_ == 0 || positions_[count_ - 1].state == kFinished) {
        StartTimer(kHoldTimerSlot);
        counter_ = 0;
        sequence_ = kHolding;
      }
      return;
    case kHolding:  // 61 runs of the second timer
      if (!TimerRan(kHoldTimerSlot)) return;
      if (++counter_ < 61) {
        StartTimer(kHoldTimerSlot);
      } else {
        sequence_ = kSwap;
        Sequencer();
      }
      return;
    case kSwap:
      // Slot s takes position s - 1, so that leaving figures pass behind
      // those still standing.
      for (int a = 1, b = 13; a < b; ++a, --b) SwapSlots(a, b);
      StartTimer(kTimerSlot);
      counter_ = 0;
      sequence_ = kFirstExit;
      return;
    case kFirstExit:
      if (!TimerRan(kTimerSlot)) return;
      if (count_ == 0) {
        sequence_ = kAllLeaving;
        return;
      }
      StartExit(0);
      sequence_ += 10;
      StartTimer(kTimerSlot);
      return;
    case kAllLeaving:
      for (int k = 0; k < count_; ++k)
        if (positions_[k].state != kFinished) return;
      sequence_ = kAllGone;
      [[fallthrough]];
    case kAllGone:
      for (int s = 1; s <= 13; ++s) RemoveFrame(s);
      StartTimer(kTimerSlot);
      sequence_ = kLayout;
      return;
    default:
      break;
  }
  if (sequence_ >= kFirstEntrance && sequence_ <= 120) {
    if (!TimerRan(kTimerSlot)) return;
    if (++counter_ <= 10) {
      StartTimer(kTimerSlot);
      return;
    }
    if (counter_ != 11) return;
    counter_ = 0;
    const int m = sequence_ / 10;
    if (m >= count_) {
      sequence_ = kLastEntered;
      Sequencer();
      return;
    }
    StartTimer(kTimerSlot);
    if (m == secondRow_ && positions_[m - 1].state != kFinished) {
      // The second row waits until the end of the first has stood up. (Set
      // to 10, the count is checked again after the next run; counting on
      // from 20 it never would be, and the sequence would wait for ever.)
      counter_ = 10;
      return;
    }
    StartEntrance(m);
    sequence_ = m < 12 ? sequence_ + 10 : kLastEntered;
    return;
  }
  if (sequence_ > kFirstExit && sequence_ <= 320) {
    if (!TimerRan(kTimerSlot)) return;
    StartTimer(kTimerSlot);
    if (++counter_ < 41) return;
    counter_ = 0;
    const int m = (sequence_ - kFirstExit) / 10;
    if (m < count_) {
      StartExit(m);
      sequence_ = m < 12 ? sequence_ + 10 : kAllLeaving;
    } else {
      sequence_ = kAllLeaving;
    }
  }
}

void MsgboardScene::StartEntrance(int k) {
  if (k >= count_) return;
  Position& p = positions_[k];
  p.carrier = -1;
  p.counter = 0;
  p.state = 1000;
  StartTimer(EntranceSlot(k));
}

void MsgboardScene::StartExit(int k) {
  Position& p = positions_[k];
  p.counter = 0;
  p.state = 5000;
  StartTimerKeepingFrame(k + 1);
}

void MsgboardScene::Play(int s, int k, int script, bool place) {
  const Position& p = positions_[k];
  SetScript(s, kScripts[ScriptOf(p.carrier, script)]);
  if (place) SetPosition(s, p.targetX - kFrameWidth / 2, p.targetY - kFrameHeight / 2);
  StartSlot(s);
}

// Figures drawn on the back buffer are drawn again over a walker who passes
// behind them on the middle layer.
void MsgboardScene::RedrawStanding(int k, bool leaving) {
  for (int m = 0; m < count_; ++m) {
    // Entering: those that entered before k. Leaving: those after k, whose
    // turn has not come (the ones before have gone).
    if (leaving ? (m <= k || positions_[m].state != kFinished) : m >= k) continue;
    SetRedraw(leaving ? m + 1 : EntranceSlot(m), true);
  }
}

void MsgboardScene::AfterStep(int s) {
  Sequencer();
  if (s < 1 || s > 13) return;
  if (sequence_ < 140) {
    const int k = 13 - s;
    if (k < count_ && positions_[k].state >= 1000 && positions_[k].state <= 1800) Entrance(k, s);
  } else {
    const int k = s - 1;
    if (k < count_ && positions_[k].state >= 5000 && positions_[k].state <= 5600) Exit(k, s);
  }
}

void MsgboardScene::Entrance(int k, int s) {
  Position& p = positions_[k];
  const saverhost::ActorSlot& a = slot(s);
  switch (p.state) {
    case 1000: {
      // A carrier not yet on stage in this pass.
      int c = static_cast<int>(NextRandom(kCarriers));
      for (int i = 0; i < kCarriers && carrierUsedBy_[c] >= 0; ++i) c = (c + 1) % kCarriers;
      carrierUsedBy_[c] = k;
      p.carrier = c;
      const std::string_view text = settings_.message;
      const size_t len = CharacterLength(text, cursor_);
      WriteSign(font_.get(), text.substr(cursor_, len), sprites_, c);
      cursor_ += len;
      SetScript(s, kScripts[ScriptOf(c, 0)]);
      SetPosition(s, -kFrameWidth, p.targetY - kFrameHeight / 2);
      StartSlot(s);
      p.state = 1100;
      return;
    }
    case 1100:
      if (a.x + 32 < p.targetX) {
        SetPosition(s, a.x + kStep, a.y);
      } else {
        Play(s, k, 1, true);
        p.counter = 0;
        p.state = 1200;
      }
      RedrawStanding(k, false);
      return;
    case 1200:
    case 1300:
    case 1400:
    case 1500:
    case 1600:
      if (++p.counter < 3) return;
      Play(s, k, (p.state - 1000) / 100, true);
      p.counter = 0;
      p.state += 100;
      return;
    case 1700:
      if (++p.counter < 11) return;
      ErasePattern(s);
      DrawPattern(s, p.carrier * kPatternsPerCarrier + 15, saverhost::kBlitKeyed);
      Play(s, k, 7, false);
      p.state = 1800;
      return;
    case 1800:
      if (a.state != kSlotFree) return;
      Play(s, k, 8, true);
      p.state = kFinished;
      return;
    default:
      return;
  }
}

void MsgboardScene::Exit(int k, int s) {
  Position& p = positions_[k];
  const saverhost::ActorSlot& a = slot(s);
  switch (p.state) {
    case 5000:
      Play(s, k, 9, true);
      p.counter = 0;
      p.state = 5100;
      return;
    case 5100:
    case 5200:
    case 5300:
    case 5400:
    case 5500:
      if (++p.counter < 3) return;
      Play(s, k, p.state == 5500 ? 0 : (p.state - 5000) / 100 + 9, true);
      p.counter = 0;
      p.state += 100;
      return;
    case 5600:
      if (a.x >= back_.stride) {
        RemoveFrame(s);
        StartTimer(kTimerSlot);
        p.state = kFinished;
      } else {
        SetPosition(s, a.x + kStep, a.y);
        RedrawStanding(k, true);
      }
      return;
    default:
      return;
  }
}

saverhost::SaverInfo MsgboardSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "msgboard";
  info.tickPeriodMs = 30;
  info.makeScene = saverhost::FactoryOf<MsgboardScene>();
  info.configure = RunSettingsDialog;
  return info;
}

}  // namespace msgboard
