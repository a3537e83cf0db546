#pragma once
// The one saver window: its surfaces in full screen (a flip chain at 640x480
// in 8 bits) or in the preview (an offscreen back surface stretched into the
// window), the bitmaps from the archive, the input that ends the saver, and
// the renderer that performs the cycle's drawing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/surfaces.h"
#include "puzzle/bmp.h"
#include "puzzle/puzzle_cycle.h"

namespace puzzle {

inline constexpr const char* kPuzzleClassName = "Oxa16PuzzleWnd";
inline constexpr const char* kFullScreenTitle = "oxa16puzzle";
inline constexpr const char* kPreviewTitle = "pOxa16puzzle";
inline constexpr const char* kSheetEntry = "char.bmp";
// Keys and clicks closer than this to the start are ignored in full screen.
inline constexpr uint32_t kInputGraceMs = 500;

// "puzzle1.bmp" … "puzzle8.bmp" for index 0–7.
std::string PictureEntryName(int index);

// Reads and decodes one entry of the archive at a Windows path of the machine.
bool ReadPuzzleEntry(platform::Platform& platform, const std::string& archivePath, std::string_view name,
                     std::vector<uint8_t>& out, std::string* error = nullptr);

enum class SheetKind { Figure, Picture };

class PuzzleWindow final : public platform::WindowHandler, private PictureLoader {
 public:
  // `seed` starts the random numbers; `archivePath` is a Windows path.
  PuzzleWindow(platform::Platform& platform, uint32_t seed, std::string archivePath);
  ~PuzzleWindow() override;
  PuzzleWindow(const PuzzleWindow&) = delete;
  PuzzleWindow& operator=(const PuzzleWindow&) = delete;

  // Creates the full-screen window or the preview child of `parent`. False
  // when the window cannot be made.
  bool CreateFullScreen(bool framed);
  bool CreatePreview(platform::NativeHandle parent);

  bool InitFullScreen();
  bool InitPreviewSurface();
  // Replaces the figure sheet or the picture. The new bitmap is read into a
  // new surface first; only when everything worked does it replace the old
  // one and its palette entries. On failure the old one stays.
  bool LoadBitmapSurface(std::string_view name, SheetKind which);
  void PresentFrame();
  // One call of the idle hook: at most one step of the cycle, drawn.
  void PuzzleTick();
  // Releases everything and destroys the window (when it still exists).
  void Teardown();

  int64_t OnMessage(const platform::Message& msg) override;

  bool running() const { return running_; }
  bool preview() const { return cycle_.preview; }
  platform::WindowId window() const { return window_; }
  PuzzleCycle& cycle() { return cycle_; }
  const PuzzleCycle& cycle() const { return cycle_; }
  platform::SurfaceResult lastResult() const { return lastResult_; }
  // Why the last bitmap could not be loaded ("char.bmp: ..."); empty when it was.
  const std::string& loadProblem() const { return loadProblem_; }

 private:
  bool LoadPicture(int index) override;
  void Render(const std::vector<DrawOp>& ops);
  void Close();
  void ReleaseSurfaces();
  platform::SurfaceResult Keep(platform::SurfaceResult r) { return lastResult_ = r; }

  platform::Platform& platform_;
  platform::WindowId window_ = 0;
  std::unique_ptr<platform::SurfaceDisplay> display_;
  std::shared_ptr<platform::Surface> primary_;
  std::shared_ptr<platform::Surface> back_;
  std::shared_ptr<platform::Surface> picture_;
  std::shared_ptr<platform::Surface> sheet_;
  std::shared_ptr<platform::SurfacePalette> palette_;
  std::shared_ptr<platform::Clipper> backClipper_;
  std::shared_ptr<platform::Clipper> windowClipper_;
  platform::SurfaceResult lastResult_ = platform::SurfaceResult::Ok;
  platform::Rect windowRect_;
  platform::Rect barsDrawn_;  // the window rectangle whose bars are black
  std::string archivePath_;
  std::string loadProblem_;
  uint32_t startTime_ = 0;
  bool running_ = false;
  bool cursorHidden_ = false;
  platform::Point startCursor_;
  PuzzleCycle cycle_;
  std::vector<DrawOp> ops_;
};

}  // namespace puzzle
