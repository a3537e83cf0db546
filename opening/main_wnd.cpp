/*
 * Runs the player window's life. The full-screen start makes the window, then the display, sound
 * and archive in that order; the preview start shows a cycling picture inside a parent window.
 * OnMessage and OnIdle drive the presentation: each message not consumed and each idle call runs
 * FrameStep. User input, lost activation or damage end play through PostClose, which clears
 * playing_ and posts Close; Close releases the display, and Destroy releases the rest. NoteFailure
 * keeps the first reason, and boxes tell the user.
 */
#include "opening/main_wnd.h"

#include <utility>

#include "formats/wav.h"

namespace opening {

using platform::MsgType;
using platform::SurfaceResult;

// The code appears in the text: 0 and 2 to 6 come from the SetUpDisplay steps, and -6 to -1 from
// the cooperative level.
std::string DisplayFailureText(int code) { return "DirectXの作成に失敗しました(" + std::to_string(code) + ")"; }

std::optional<int> CooperativeLevelFailure(SurfaceResult r) {
  switch (r) {
    case SurfaceResult::OutOfMemory: return -6;
    case SurfaceResult::InvalidParams: return -5;
    case SurfaceResult::InvalidObject: return -4;
    case SurfaceResult::WindowSubclassed: return -3;
    case SurfaceResult::WindowAlreadySet: return -2;
    case SurfaceResult::ExclusiveAlreadySet: return -1;
    default: return std::nullopt;
  }
}

CMainWnd::CMainWnd(platform::Platform& platform, Trace& trace, OvtFaults faults)
    : platform_(platform), trace_(trace), faults_(faults), sound_(platform) {
  // The arena's fault settings are copied in before any sound starts.
  sound_.arena.faults = faults_.arena;
}

CMainWnd::~CMainWnd() {
  ReleaseEverything();
  if (window_ != 0) {
    // window_ is zeroed before Destroy runs, so the Destroy message sees no window. Exists skips a
    // window that is already gone.
    const platform::WindowId w = std::exchange(window_, 0);
    if (platform_.windows().Exists(w)) platform_.windows().Destroy(w);
  }
}

void CMainWnd::Box(const std::string& text, const std::string& caption) {
  TraceLine("box " + caption + ": " + text);
  platform_.dialogs().MessageBox(window_, text, caption, platform::BoxButtons::Ok);
}

void CMainWnd::PostClose() {
  // Play stops at once, but the close itself is handled later by the message loop; with no window,
  // only the flag changes.
  playing_ = false;
  if (window_ != 0) platform_.windows().Post({window_, MsgType::Close, 0, 0, 0});
}

void CMainWnd::Damaged(const std::string& name) {
  // In preview only the box shows: no failure is noted and no close is posted.
  if (!preview_) NoteFailure(name.empty() ? "ovt.arc is damaged" : "ovt.arc is damaged: " + name);
  Box(name.empty() ? std::string(kDamagedArchiveText) : std::string(kDamagedArchiveText) + "\n" + name, kErrorCaption);
  if (!preview_) PostClose();
}

// ---------------------------------------------------------------- start

bool CMainWnd::StartFullScreen() {
  auto& w = platform_.windows();
  platform::WindowSpec spec;
  spec.className = kOvtClassName;
  spec.title = kFullScreenTitle;
  spec.topmost = true;
  // The windowed option gives a framed window with the same 640 × 480 client area.
  spec.kind = platform_.options().windowed ? platform::WindowKind::Framed : platform::WindowKind::FullScreen;
  spec.clientSize = {kScreenWidth, kScreenHeight};
  window_ = w.Create(spec, this);
  if (!window_) {
    NoteFailure("the window cannot be made");
    return false;
  }
  w.Show(window_, true);
  w.Update(window_);

  // The display needs window_ for its cooperative level, so it comes after the window. After any
  // failure here, what was set up is left for the destructor's ReleaseEverything.
  if (!SetUpDisplay()) return false;
  SetUpSound();
  ArchiveOpen open = OpenOvtArchive(platform_);
  if (open.result == ReaderResult::NotFound) {
    NoteFailure("no ovt.arc in the current folder, the system or the Windows directory");
    Box(kNoArchiveText, kErrorCaption);
    return false;
  }
  if (open.result == ReaderResult::Damaged) {
    NoteFailure("ovt.arc is damaged: " + open.error);
    Box(kDamagedArchiveText, kErrorCaption);
    return false;
  }
  pictures_ = std::move(open.archive);
  // LoadPicture refuses to run unless the staging buffer is this size.
  staging_.assign(formats::kOvtStagingBytes, 0);

  // The window has no cursor while the presentation plays.
  w.ShowCursor(false);
  cursorHidden_ = true;
  // The first frame step acts only after a full frame period.
  lastStep_ = clock().NowMs();
  // A mouse move counts as input only when the cursor is away from this point.
  startCursor_ = w.CursorPos();
  // Set last: until now, FrameStep and OnIdle do nothing.
  playing_ = true;
  return true;
}

bool CMainWnd::SetUpDisplay() {
  using platform::CooperativeLevel;
  // Notes the reason, shows the box and releases whatever has been made so far; the code names the
  // step that failed.
  auto fail = [&](int code) {
    NoteFailure("the display cannot be set up (step " + std::to_string(code) + ")");
    Box(DisplayFailureText(code), kErrorCaption);
    ReleaseDisplay();
    return false;
  };
  if (platform_.surfaces().Open(display_) != SurfaceResult::Ok) return fail(0);
  if (const SurfaceResult r = display_->SetCooperativeLevel(window_, CooperativeLevel::Exclusive);
      r != SurfaceResult::Ok) {
    if (std::optional<int> code = CooperativeLevelFailure(r)) return fail(*code);
  }
  if (display_->SetDisplayMode(kScreenWidth, kScreenHeight, 8) != SurfaceResult::Ok) return fail(2);
  if (display_->CreatePrimary(1, primary_) != SurfaceResult::Ok) return fail(3);
  if (primary_->GetAttachedBackBuffer(back_) != SurfaceResult::Ok) return fail(4);
  // The palette starts all entries equal, so the screen shows nothing until a palette is set or
  // faded in.
  const platform::PaletteEntries black{};
  if (display_->CreatePalette(black, palette_) != SurfaceResult::Ok) return fail(5);
  if (primary_->SetPalette(palette_) != SurfaceResult::Ok) return fail(6);
  return true;
}

void CMainWnd::ReleaseDisplay() {
  // The palette and surfaces go before the mode is restored. After a failed Open, display_ is null
  // and only the resets run.
  palette_.reset();
  back_.reset();
  primary_.reset();
  if (display_) {
    display_->RestoreDisplayMode();
    // Uses window_, so it must run while the window id is still set; the Destroy case relies on
    // this order.
    display_->SetCooperativeLevel(window_, platform::CooperativeLevel::Normal);
  }
  display_.reset();
}

void CMainWnd::SetUpSound() {
  // The result is kept for startupResult(). Sound counts as enabled only when startup, the music
  // stream and the sound directory all succeed.
  soundStartup_ = sound_.Startup(window_, kMusicFormat);
  soundEnabled_ = false;
  if (soundStartup_ != kSoundStarted) return;
  if (!music_.Create(kMusicFormat, kMusicReadBuffer)) return;
  // Without it the voice only stays silent.
  voice_.SetSourceFormat(VoiceSourceFormat());
  soundReaders_ = OpenSoundReaders(platform_);
  soundEnabled_ = soundReaders_.directory != nullptr;
}

void CMainWnd::ReleaseEverything() {
  ReleaseDisplay();
  playing_ = false;
  voice_.Destroy();
  music_.Destroy();
  sound_.Shutdown();
  soundEnabled_ = false;
  soundReaders_ = {};
  pictures_.reset();
  // An empty staging buffer makes LoadPicture return false from here on.
  staging_ = {};
  // The cursor is shown again only if this window hid it.
  if (cursorHidden_) {
    platform_.windows().ShowCursor(true);
    cursorHidden_ = false;
  }
}

// ---------------------------------------------------------------- messages

int64_t CMainWnd::OnMessage(const platform::Message& msg) {
  auto& w = platform_.windows();
  // After Destroy, window_ is 0, so nothing is consumed then.
  const bool fullScreen = !preview_ && window_ != 0;
  // What full screen consumes: input once ready, and the system commands
  // that would start a screen saver or close the window.
  switch (msg.type) {
    case MsgType::SysCommand:
      // Returning 0 keeps these two commands away from the default handler while full screen.
      if (fullScreen && (msg.wparam == static_cast<uint64_t>(platform::SysCmd::ScreenSave) ||
                         msg.wparam == static_cast<uint64_t>(platform::SysCmd::Close)))
        return 0;
      break;
    case MsgType::MouseMove:
    case MsgType::KeyDown:
    case MsgType::SysKeyDown:
    case MsgType::LButtonDown:
    case MsgType::RButtonDown:
      // Until the first frame step that acts sets ready_, input falls through to the usual
      // handling.
      if (fullScreen && ready_ && IsUserInput(msg)) {
        OnUserInput();
        return 0;
      }
      break;
    default:
      break;
  }
  // Every other message keeps the presentation going.
  FrameStep();
  switch (msg.type) {
    case MsgType::Activate:
      // A wparam of 0 means the window lost activation; once ready, that ends full screen.
      if (msg.wparam == 0 && fullScreen && ready_) PostClose();
      break;
    case MsgType::Close:
      // The display goes at once; the message then continues to the default handler.
      ReleaseDisplay();
      playing_ = false;
      break;
    case MsgType::Destroy:
      // Everything is released while window_ is still valid, then the id is cleared; the default
      // handler is not called.
      ReleaseEverything();
      window_ = 0;
      return 0;
    case MsgType::Paint:
      // Only the preview paints itself; a full-screen Paint goes to the default handler.
      if (preview_) {
        PaintPreview();
        return 0;
      }
      break;
    default:
      break;
  }
  return w.DefaultHandler(msg);
}

bool CMainWnd::IsUserInput(const platform::Message& msg) {
  switch (msg.type) {
    case MsgType::KeyDown:
    case MsgType::SysKeyDown:
    case MsgType::LButtonDown:
    case MsgType::RButtonDown:
      return true;
    case MsgType::MouseMove:
      // Moving back to the starting point does not count as input.
      return platform_.windows().CursorPos() != startCursor_;
    default:
      return false;
  }
}

void CMainWnd::OnUserInput() {
  TraceLine("input");
  // Music stops right away; the voice and everything else are left to the close.
  music_.Stop();
  PostClose();
}

std::optional<uint32_t> CMainWnd::OnIdle() {
  if (preview_) {
    // With no picture no timer is wanted. Otherwise, once the due time passes, the frame advances
    // and wraps at kPreviewFrames, and a repaint is requested.
    if (!previewPicture_) return std::nullopt;
    const uint32_t now = clock().NowMs();
    if (platform::TimeReached(now, previewDue_)) {
      previewFrame_ = (previewFrame_ + 1) % kPreviewFrames;
      previewDue_ = now + kPreviewPeriodMs;
      platform_.windows().Invalidate(window_);
    }
    return previewDue_;
  }
  if (!playing_) return std::nullopt;
  FrameStep();
  // The time the next frame step is due.
  return lastStep_ + kFramePeriodMs;
}

// ---------------------------------------------------------------- preview

bool CMainWnd::StartPreview(platform::NativeHandle parent) {
  auto& w = platform_.windows();
  // Set before Create, so messages sent during creation already see preview mode.
  preview_ = true;
  platform::WindowSpec spec;
  spec.className = kOvtClassName;
  spec.title = kPreviewTitle;
  spec.kind = platform::WindowKind::Child;
  spec.nativeParent = parent;
  window_ = w.Create(spec, this);
  if (!window_) return false;
  w.Show(window_, true);
  w.Update(window_);
  // Archive problems here only show a box: the window stays up and StartPreview still returns
  // true.
  ShowPreview();
  return true;
}

void CMainWnd::ShowPreview() {
  ArchiveOpen open = OpenOvtArchive(platform_);
  if (open.result == ReaderResult::NotFound) {
    Box(kNoArchiveText, kErrorCaption);
    return;
  }
  if (open.result == ReaderResult::Damaged) {
    Box(kDamagedArchiveText, kErrorCaption);
    return;
  }
  const formats::OvtEntry* entry = open.archive->SeekEntry("prev.bmp");
  if (!entry) {
    Damaged("prev.bmp");
    return;
  }
  std::vector<uint8_t> bytes;
  PreviewPicture picture;
  // A picture of another shape shows nothing.
  if (!open.archive->Read(*entry, bytes) || !ReadPreview(bytes, picture, nullptr)) return;
  previewPicture_ = std::move(picture);
  platform_.windows().Invalidate(window_);
  // Frame 0 shows first; the next frame comes one period later.
  previewDue_ = clock().NowMs() + kPreviewPeriodMs;
  previewFrame_ = 0;
}

void CMainWnd::PaintPreview() {
  auto& w = platform_.windows();
  const platform::PaintSession s = w.BeginPaint(window_);
  // The whole client area is cleared first, then the current frame is drawn at the top-left
  // corner.
  platform_.display().Fill(s, w.ClientRect(window_), platform::Bgrx{});
  if (previewPicture_) platform_.display().DrawIndexed(s, previewPicture_->Frame(previewFrame_), previewPicture_->colors, {0, 0});
  w.EndPaint(s);
}

}  // namespace opening
