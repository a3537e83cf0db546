/*
 * Builds and drives the puzzle saver's window. A full-screen or preview window is created first.
 * One of the two Init methods then opens the display, sets up the primary and back surfaces and
 * their clippers, and loads the figure sheet and a randomly chosen picture from the archive. The
 * palette composed from both bitmaps is installed last. On each idle tick the cycle produces draw
 * operations, which Render copies onto the back surface and PresentFrame shows, by a flip in full
 * screen or by a scaled blit in the preview. OnMessage ends the saver on input and restores the
 * palette on activation, and ReleaseSurfaces and Teardown undo the setup.
 */
#include "puzzle/puzzle_window.h"

#include <utility>

#include "platform/machine/machine.h"
#include "puzzle/puzzle_archive.h"
#include "saverhost/system_archive.h"

namespace puzzle {
namespace {

using platform::SurfaceResult;
// Keep returns the result it records, so every step below compares against this and also leaves
// its result in lastResult_ for callers.
constexpr SurfaceResult kOk = SurfaceResult::Ok;
// Source rectangle of the whole board on the back surface; in the preview it is also the only clip
// rectangle of that surface.
constexpr platform::Rect kBoardRect{0, 0, kBoardWidth, kBoardHeight};

}  // namespace

// The index is zero-based and the name one-based: index 2 gives "puzzle3.bmp".
std::string PictureEntryName(int index) { return "puzzle" + std::to_string(index + 1) + ".bmp"; }

// Opens the archive through the machine's file layer and hands the file to the stream overload of
// ReadPuzzleEntry.
bool ReadPuzzleEntry(platform::Platform& platform, const std::string& archivePath, std::string_view name,
                     std::vector<uint8_t>& out, std::string* error) {
  // Emptied first, so an early failure never leaves bytes from an earlier read in the caller's
  // vector.
  out.clear();
  std::unique_ptr<platform::machine::File> file;
  auto code = platform.machine().files().Open(archivePath, platform::machine::OpenMode::Read, file);
  // A non-success code and a null file both count as failure; the error text carries the numeric
  // code.
  if (code != platform::machine::kErrorSuccess || !file) {
    if (error) *error = "cannot open the archive (error " + std::to_string(code) + ")";
    return false;
  }
  saverhost::MachineFile source(std::move(file));
  return ReadPuzzleEntry(source, name, out, error);
}

PuzzleWindow::PuzzleWindow(platform::Platform& platform, uint32_t seed, std::string archivePath)
    : platform_(platform), archivePath_(std::move(archivePath)) {
  // cycle_.random feeds both RandomBelow calls in this file: the hole tile on Create and the first
  // picture in either Init.
  cycle_.random.Seed(seed);
}

PuzzleWindow::~PuzzleWindow() { Teardown(); }

// framed picks a normal framed window instead of a full-screen one; either way the client area is
// the board size and the window is topmost.
bool PuzzleWindow::CreateFullScreen(bool framed) {
  platform::WindowSpec spec;
  spec.className = kPuzzleClassName;
  spec.title = kFullScreenTitle;
  spec.topmost = true;
  spec.kind = framed ? platform::WindowKind::Framed : platform::WindowKind::FullScreen;
  spec.clientSize = {kBoardWidth, kBoardHeight};
  window_ = platform_.windows().Create(spec, this);
  if (!window_) return false;
  platform_.windows().Show(window_, true);
  return true;
}

bool PuzzleWindow::CreatePreview(platform::NativeHandle parent) {
  platform::WindowSpec spec;
  spec.className = kPuzzleClassName;
  spec.title = kPreviewTitle;
  spec.kind = platform::WindowKind::Child;
  spec.nativeParent = parent;
  window_ = platform_.windows().Create(spec, this);
  if (!window_) return false;
  // Stored at once; PresentFrame reads the rectangle again every frame, so a resized preview is
  // followed.
  windowRect_ = platform_.windows().WindowRect(window_);
  platform_.windows().Show(window_, true);
  return true;
}

// The steps depend on each other's results: the primary with one back buffer must exist before its
// attached back buffer is fetched, and each clipper is bound before it is attached. The palette is
// created only after both loads, because each load writes its colours into cycle_.workingPalette.
// Any failure returns false at once with the result kept in lastResult_; objects made so far stay
// for ReleaseSurfaces.
bool PuzzleWindow::InitFullScreen() {
  using platform::CooperativeLevel;
  auto& w = platform_.windows();
  if (Keep(platform_.surfaces().Open(display_)) != kOk) return false;
  if (Keep(display_->SetCooperativeLevel(window_, CooperativeLevel::Exclusive)) != kOk) return false;
  if (Keep(display_->SetDisplayMode(kBoardWidth, kBoardHeight, 8)) != kOk) return false;
  if (Keep(display_->CreatePrimary(1, primary_)) != kOk) return false;
  if (Keep(primary_->GetAttachedBackBuffer(back_)) != kOk) return false;
  if (Keep(display_->CreateClipper(backClipper_)) != kOk) return false;
  if (Keep(backClipper_->SetWindow(window_)) != kOk) return false;
  if (Keep(back_->SetClipper(backClipper_)) != kOk) return false;
  if (!LoadBitmapSurface(kSheetEntry, SheetKind::Figure)) return false;
  cycle_.currentPicture = RandomBelow(cycle_.random, kPictureCount);
  if (!LoadBitmapSurface(PictureEntryName(cycle_.currentPicture), SheetKind::Picture)) return false;
  if (Keep(display_->CreatePalette(cycle_.workingPalette, palette_)) != kOk) return false;
  if (Keep(primary_->SetPalette(palette_)) != kOk) return false;
  // Recorded so that ReleaseSurfaces shows the cursor again exactly once.
  w.ShowCursor(false);
  cursorHidden_ = true;
  startTime_ = platform_.clock().NowMs();
  running_ = true;
  // Reference for MouseMove: any later position other than this one closes the saver.
  startCursor_ = w.CursorPos();
  return true;
}

bool PuzzleWindow::InitPreviewSurface() {
  using platform::CooperativeLevel;
  // Must come before the loads: with eightBit false, LoadBitmapSurface draws through the device
  // context and no palette is created below.
  if (platform_.surfaces().DesktopBitsPerPixel() > 8) cycle_.eightBit = false;
  if (Keep(platform_.surfaces().Open(display_)) != kOk) return false;
  if (Keep(display_->SetCooperativeLevel(window_, CooperativeLevel::Normal)) != kOk) return false;
  if (Keep(display_->CreatePrimary(0, primary_)) != kOk) return false;
  // The back surface here is an offscreen board-sized surface; only PresentFrame puts it on
  // screen, stretched into the window.
  if (Keep(display_->CreateSurface({kBoardWidth, kBoardHeight, std::nullopt, false}, back_)) != kOk) return false;
  if (Keep(display_->CreateClipper(backClipper_)) != kOk) return false;
  const platform::Rect clip[] = {kBoardRect};
  if (Keep(backClipper_->SetClipList(clip)) != kOk) return false;
  if (Keep(back_->SetClipper(backClipper_)) != kOk) return false;
  if (Keep(display_->CreateClipper(windowClipper_)) != kOk) return false;
  if (Keep(windowClipper_->SetWindow(window_)) != kOk) return false;
  if (Keep(primary_->SetClipper(windowClipper_)) != kOk) return false;
  if (!LoadBitmapSurface(kSheetEntry, SheetKind::Figure)) return false;
  cycle_.currentPicture = RandomBelow(cycle_.random, kPictureCount);
  if (!LoadBitmapSurface(PictureEntryName(cycle_.currentPicture), SheetKind::Picture)) return false;
  if (cycle_.eightBit) {
    if (Keep(display_->CreatePalette(cycle_.workingPalette, palette_)) != kOk) return false;
    if (Keep(primary_->SetPalette(palette_)) != kOk) return false;
  }
  startTime_ = platform_.clock().NowMs();
  // The preview flag switches PresentFrame to the stretched blit and keeps OnMessage from closing
  // on input.
  cycle_.preview = true;
  running_ = true;
  return true;
}

// The figure sheet must decode at the sheet size and a picture at the board size. A failure while
// creating or filling the surface leaves loadProblem_ empty; its reason is only in lastResult_.
bool PuzzleWindow::LoadBitmapSurface(std::string_view name, SheetKind which) {
  if (!display_) return false;
  loadProblem_.clear();
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadPuzzleEntry(platform_, archivePath_, name, bytes, &error)) {
    loadProblem_ = std::string(name) + ": " + error;
    return false;
  }
  Bitmap8 bitmap;
  const platform::Size size =
      which == SheetKind::Figure ? platform::Size{kSheetWidth, kSheetHeight} : platform::Size{kBoardWidth, kBoardHeight};
  if (!ParseBitmap8(bytes, bitmap, &error, size)) {
    loadProblem_ = std::string(name) + ": " + error;
    return false;
  }
  // Frees the file bytes before surfaces are made; only the decoded bitmap is used from here on.
  bytes = {};

  std::shared_ptr<platform::Surface> surface;
  if (Keep(display_->CreateSurface({bitmap.width, bitmap.height, std::nullopt, true}, surface)) != kOk) return false;
  if (cycle_.eightBit) {
    // Pixel values move up by 10 once here, so that every blit copies them as they are.
    platform::LockedSurface lock;
    if (Keep(surface->Lock(lock)) != kOk) return false;
    // Pixels are copied only into an indexed 8-bit surface at least as large as the bitmap whose
    // pitch holds a whole row; otherwise nothing is copied.
    const bool fits = lock.format == platform::PixelFormat::Indexed8 && lock.width >= bitmap.width &&
                      lock.height >= bitmap.height && lock.pitch >= bitmap.width;
    if (fits) {
      const platform::IndexedView view = bitmap.View();
      for (int32_t y = 0; y < bitmap.height; ++y) {
        const uint8_t* in = view.Row(y);
        uint8_t* out = lock.Row(y);
        // An input index i is stored as i + kPixelBase, so input index 0 becomes the colour key
        // set below and is transparent when copied with the source key.
        for (int32_t x = 0; x < bitmap.width; ++x) out[x] = static_cast<uint8_t>(in[x] + kPixelBase);
      }
    }
    // Unlock runs even when the copy was skipped, so the surface is never left locked; the size
    // mismatch is reported only afterwards.
    if (Keep(surface->Unlock()) != kOk || !fits) return false;
    if (Keep(surface->SetColorKey(kPixelBase)) != kOk) return false;
  } else {
    // Without 8-bit surfaces the bitmap is drawn with its own colours, and only the figure sheet
    // gets colour key 0; the picture stays opaque.
    if (Keep(surface->DcDrawBitmap(bitmap.View(), bitmap.colors, {0, 0})) != kOk) return false;
    if (which == SheetKind::Figure && Keep(surface->SetColorKey(0)) != kOk) return false;
  }

  if (which == SheetKind::Figure) {
    // The palette and the member change only here, after every step has worked; assigning the
    // member releases the previous surface.
    ComposeSheetPalette(cycle_.workingPalette, bitmap.colors);
    sheet_ = std::move(surface);
  } else {
    ComposePicturePalette(cycle_.workingPalette, bitmap.colors);
    picture_ = std::move(surface);
  }
  return true;
}

// The PictureLoader hook the cycle calls through *this, passed to Tick, when it switches to
// another picture.
bool PuzzleWindow::LoadPicture(int index) { return LoadBitmapSurface(PictureEntryName(index), SheetKind::Picture); }

void PuzzleWindow::PresentFrame() {
  if (!primary_ || !back_) return;
  // Full screen: a waiting flip swaps the back buffer into view.
  if (!cycle_.preview) {
    Keep(primary_->Flip(platform::kFlipWait));
    return;
  }
  // Preview: the primary is the desktop surface, so the palette is set again every frame and the
  // board is stretched into the rectangle FitPicture returns.
  windowRect_ = platform_.windows().WindowRect(window_);
  if (palette_) Keep(primary_->SetPalette(palette_));
  // The board keeps its proportions in a window of another shape (a screen
  // saver daemon's window on a wide screen), between black bars.
  const platform::Rect target = platform::FitPicture({kBoardWidth, kBoardHeight}, windowRect_);
  // Bars are filled only when the fitted target differs from the window, and once per window
  // rectangle: an unchanged rectangle skips the fill, a resize fills again. The blit below then
  // covers the middle.
  if (target != windowRect_ && windowRect_ != barsDrawn_) {
    Keep(primary_->DcFillBlack(windowRect_));
    barsDrawn_ = windowRect_;
  }
  Keep(primary_->Blt(&target, *back_, &kBoardRect, platform::kBltWait));
}

void PuzzleWindow::PuzzleTick() {
  if (!running_) return;
  // The cycle fills ops_ and returns true when there is something to draw; the same vector is
  // passed in again on every tick.
  if (cycle_.Tick(platform_.clock().NowMs(), *this, ops_)) Render(ops_);
}

// Operations run in list order, so a Present op shows exactly what the ops before it drew.
void PuzzleWindow::Render(const std::vector<DrawOp>& ops) {
  // Results are kept, not acted on: a failed copy leaves the frame incomplete.
  for (const DrawOp& op : ops) {
    switch (op.kind) {
      case DrawOp::Kind::Tile: {
        const platform::Rect dest = platform::Rect::FromXYWH(op.x, op.y, kTileWidth, kTileHeight);
        const platform::Rect source = TileRect(op.tile);
        // Tiles are copied from the picture without a key.
        Keep(back_->Blt(&dest, *picture_, &source, platform::kBltWait));
        break;
      }
      case DrawOp::Kind::Figure: {
        const platform::Rect dest = platform::Rect::FromXYWH(op.x, op.y, kFrameWidth, kFrameHeight);
        const platform::Rect source = FrameRect(op.frame, op.lowerRow);
        // The source key leaves the tiles visible under the figure's transparent pixels.
        Keep(back_->Blt(&dest, *sheet_, &source, platform::kBltWait | platform::kBltSourceKey));
        break;
      }
      case DrawOp::Kind::BlackCell:
        // TileRect gives the tile's place in picture coordinates, which is also its home cell on
        // the board, so that cell is blackened on the back surface.
        Keep(back_->DcFillBlack(TileRect(op.tile)));
        break;
      case DrawOp::Kind::Present:
        PresentFrame();
        break;
      case DrawOp::Kind::SetPalette:
        // Entries are replaced from index 0; skipped when no palette exists, as in the preview on
        // a desktop deeper than 8 bits.
        if (palette_ && op.palette) Keep(palette_->SetEntries(0, *op.palette));
        break;
    }
  }
}

void PuzzleWindow::Close() {
  // Posting defers the close until the message is handled; nothing is posted once window_ is 0.
  if (window_) platform_.windows().Post({window_, platform::MsgType::Close, 0, 0, 0});
}

// Stops ticks first and restores the display mode and normal level while display_ still exists,
// then drops the children before the display. A second call finds everything null and does
// nothing.
void PuzzleWindow::ReleaseSurfaces() {
  running_ = false;
  if (display_) {
    display_->RestoreDisplayMode();
    display_->SetCooperativeLevel(window_, platform::CooperativeLevel::Normal);
  }
  backClipper_.reset();
  windowClipper_.reset();
  palette_.reset();
  picture_.reset();
  sheet_.reset();
  back_.reset();
  primary_.reset();
  display_.reset();
  if (cursorHidden_) {
    platform_.windows().ShowCursor(true);
    cursorHidden_ = false;
  }
}

void PuzzleWindow::Teardown() {
  ReleaseSurfaces();
  if (window_ != 0) {
    // window_ is zeroed before Destroy, so the Destroy message and later Teardown calls find no
    // window; Exists covers a window already destroyed.
    const platform::WindowId w = std::exchange(window_, 0);
    if (platform_.windows().Exists(w)) platform_.windows().Destroy(w);
  }
}

int64_t PuzzleWindow::OnMessage(const platform::Message& msg) {
  using platform::MsgType;
  auto& w = platform_.windows();
  // Only a running full-screen saver reacts to input; the preview never closes on it.
  const bool watching = running_ && !cycle_.preview;
  switch (msg.type) {
    case MsgType::Create:
      // Picks one of 12 tiles for the hole, using the generator seeded in the constructor.
      cycle_.holeTile = RandomBelow(cycle_.random, 12);
      break;
    case MsgType::Destroy:
      ReleaseSurfaces();
      // The window is gone; zeroing it stops Teardown from destroying it again and Close from
      // posting.
      window_ = 0;
      break;
    case MsgType::MouseMove:
      // Any movement at all ends the saver, also in the first moments.
      if (watching && w.CursorPos() != startCursor_) {
        Close();
        // Returning 0 consumes the message without the default handler.
        return 0;
      }
      break;
    case MsgType::KeyDown:
    case MsgType::LButtonDown:
    case MsgType::RButtonDown:
      // With the grace of kInputGraceMs, a key 300 ms after the start is passed on, one at 600 ms
      // closes the saver.
      if (watching && platform_.clock().NowMs() - startTime_ > kInputGraceMs) {
        Close();
        return 0;
      }
      break;
    case MsgType::Activate:
      // About to get the focus: the palette goes back onto the primary,
      // which is restored first when it was lost meanwhile.
      if (msg.wparam != 0 && palette_ && primary_) {
        // Only a lost surface triggers Restore and a second SetPalette; other failures are just
        // recorded.
        if (Keep(primary_->SetPalette(palette_)) == SurfaceResult::SurfaceLost) {
          Keep(primary_->Restore());
          Keep(primary_->SetPalette(palette_));
        }
      }
      break;
    default:
      break;
  }
  // Everything else, including input inside the grace period or in the preview, goes to the
  // default handler.
  return w.DefaultHandler(msg);
}

}  // namespace puzzle
