// Pictures and scripts from the archive, read in small pieces while the
// presentation goes on.
#include <cstdio>

#include "opening/main_wnd.h"

namespace opening {

// Every call is counted, failed ones included, and the call whose count equals
// faults_.failAllocation fails without touching the canvas. Because the count reaches 1 on the
// first call, a setting of 0 never matches; with 2, the second call fails. A thrown bad_alloc
// counts the same as a false return: the reason is noted and the close is posted.
bool CMainWnd::Allocate(formats::OpeningCanvas& canvas, int32_t width, int32_t height) {
  ++allocations_;
  bool ok = allocations_ != faults_.failAllocation;
  if (ok) {
    try {
      ok = canvas.Allocate(width, height);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    NoteFailure("no memory for a picture of " + std::to_string(width) + "x" + std::to_string(height));
    PostClose();
  }
  return ok;
}

bool CMainWnd::LoadPicture(const std::string& name, formats::OpeningCanvas& canvas) {
  // Needs the archive open and the staging buffer at full size, as StartFullScreen leaves them.
  // Otherwise it returns false with no box.
  if (!pictures_ || staging_.size() < formats::kOvtStagingBytes) return false;
  const bool wasLoading = loading_;
  loading_ = true;
  // Puts loading_ back on every return, so a nested load keeps the outer value. While loading_ is
  // set, FrameStep draws but does not run the director.
  struct Restore {
    bool& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{loading_, wasLoading};
  TraceLine("load " + name);

  const formats::OvtEntry* entry = pictures_->SeekEntry(name);
  // The compressed bytes must fit in staging_, so an entry larger than the buffer counts as
  // damage.
  if (!entry || entry->size > staging_.size()) {
    Damaged(name);
    return false;
  }
  // The compressed bytes, a piece at a time; the frames go on meanwhile.
  uint32_t done = 0;
  while (done < entry->size) {
    // Takes the smaller of what remains and kLoadPieceBytes: an entry of 25000 bytes reads as
    // 10240, 10240, then 4520.
    const uint32_t piece = entry->size - done > kLoadPieceBytes ? kLoadPieceBytes : entry->size - done;
    if (presentationStarted_) FrameStep();
    // A frame step, or a close it led to, may have stopped play; the load then ends with no box.
    if (!playing_) return false;
    // The offset is widened before done is added, so the sum cannot wrap at 32 bits.
    if (!pictures_->File().ReadAt(uint64_t{entry->offset} + done, std::span<uint8_t>(staging_.data() + done, piece))) {
      Damaged(name);
      return false;
    }
    done += piece;
    // Input or closing abandons the load quietly; only read or decode failures reach Damaged.
    if (PollInput() != Poll::None) return false;
    clock().Sleep(kLoadPauseMs);
  }
  formats::Gp0Loader loader;
  if (!loader.Start(std::span<const uint8_t>(staging_.data(), entry->size), &canvas, nullptr)) {
    Damaged(name);
    return false;
  }
  for (;;) {
    // Decodes a bounded amount per call, and between calls input and a frame step run once the
    // presentation has started.
    const formats::Gp0Loader::Status status = loader.Step(formats::kGp0StepBytes);
    if (status == formats::Gp0Loader::Status::kDone) break;
    if (status == formats::Gp0Loader::Status::kFailed) {
      Damaged(name);
      return false;
    }
    if (presentationStarted_) {
      if (PollInput() != Poll::None) return false;
      FrameStep();
    }
  }
  TraceLine("loaded " + name);
  return true;
}

bool CMainWnd::LoadSheet(const std::string& name, platform::Size sheet, platform::Size figure) {
  // Both canvases are sized before the animator is pointed at them; a failed resize is reported as
  // damage to `name`.
  if (!sheet_.Resize(sheet.width, sheet.height) || !mainFigure_.Resize(figure.width, figure.height)) {
    Damaged(name);
    return false;
  }
  mainAnimator_.Point(&mainFigure_, &sheet_);
  if (!LoadPicture(name, sheet_)) return false;
  SetScreenPalette(sheet_.palette, 1, 1);
  return true;
}

bool CMainWnd::LoadSecondSheet(const std::string& name, platform::Size sheet, platform::Size figure) {
  // The animator drops the old sheet before reset() frees it, so it never points at a freed
  // canvas.
  secondAnimator_.Point(&secondFigure_, nullptr);
  secondSheet_.reset();
  auto fresh = std::make_unique<formats::OpeningCanvas>();
  // Without its sheet the scene cannot go on: the window closes and nothing more happens.
  if (!Allocate(*fresh, sheet.width, sheet.height)) return false;
  secondSheet_ = std::move(fresh);
  if (!secondFigure_.Resize(figure.width, figure.height)) {
    Damaged(name);
    return false;
  }
  // Pointed at the new sheet only once both the sheet and the figure canvas have their sizes.
  secondAnimator_.Point(&secondFigure_, secondSheet_.get());
  if (!LoadPicture(name, *secondSheet_)) return false;
  SetScreenPalette(secondSheet_->palette, 1, 1);
  return true;
}

bool CMainWnd::LoadHeroinePicture(const std::string& name) { return LoadPicture(name, heroine_); }

bool CMainWnd::LoadScript(const std::string& name, OvtAnimator& animator) {
  // Read whole, not in pieces; a missing archive or entry, a failed read and a script the animator
  // rejects all end in Damaged.
  const formats::OvtEntry* entry = pictures_ ? pictures_->SeekEntry(name) : nullptr;
  std::vector<uint8_t> bytes;
  if (!entry || !pictures_->Read(*entry, bytes) || !animator.Load(bytes, nullptr)) {
    Damaged(name);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- sound

void CMainWnd::PlayMusic(const std::string& name) {
  TraceLine("play " + name);
  // The trace line is written even without sound; a missing entry or a failed Prepare plays
  // nothing, silently.
  if (!soundEnabled_) return;
  const formats::OvtEntry* e = soundReaders_.directory->SeekEntry(name);
  if (e && music_.Prepare({soundReaders_.music, e->offset, e->size})) music_.Play();
}

void CMainWnd::PlayVoice(const std::string& name) {
  TraceLine("play " + name);
  if (!soundEnabled_) return;
  const formats::OvtEntry* e = soundReaders_.directory->SeekEntry(name);
  if (e && voice_.Prepare({soundReaders_.voice, e->offset, e->size})) voice_.Play();
}

uint32_t CMainWnd::VoiceStatus() { return soundEnabled_ ? voice_.Status() : 0; }

}  // namespace opening
