#pragma once
// The opening player's one window: full screen it owns the page-flipped
// 640 × 480 × 8 display, the presentation (canvases, animators, petals, the
// dissolve, the director) and the two sound streams; as a preview it shows
// the 41-frame preview picture inside its parent.
//
// Everything runs on the program's thread except the streams' refills.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/gp0.h"
#include "formats/ovt_archive.h"
#include "opening/animator.h"
#include "opening/dissolve.h"
#include "opening/ovt_readers.h"
#include "opening/petals.h"
#include "opening/preview.h"
#include "opening/sound_stream.h"
#include "opening/trace.h"
#include "platform/platform.h"

namespace opening {

inline constexpr const char* kOvtClassName = "ovt";
inline constexpr const char* kFullScreenTitle = "ルナテラオープニング";
inline constexpr const char* kPreviewTitle = "openning";
inline constexpr const char* kErrorCaption = "エラー";
inline constexpr const char* kNoArchiveText = "ファイルが見つかりません";
inline constexpr const char* kDamagedArchiveText = "ovt.arc が壊れています";

inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kScreenHeight = 480;
inline constexpr uint32_t kFramePeriodMs = 42;
// Compressed pictures are read in pieces of this size, with a pause between them.
inline constexpr uint32_t kLoadPieceBytes = 10240;
inline constexpr uint32_t kLoadPauseMs = 10;
inline constexpr int kPetalCanvases = kPetalAnimations;

// The display set-up's failure texts, by the step that failed.
std::string DisplayFailureText(int code);
// The code the cooperative level's result gives (-6 … -1), or none when the
// set-up goes on.
std::optional<int> CooperativeLevelFailure(platform::SurfaceResult r);

// What a test may arrange before the window starts.
struct OvtFaults {
  int failAllocation = 0;  // the n-th canvas allocation (from 1) fails; 0 none
  SoundArena::Faults arena;
};

// The director's frame: where it stands and which figures show.
struct Director {
  int32_t state = 0;
  int32_t countdown = 0;
  bool mainShown = false;
  bool secondShown = false;
  bool drawsIntoBackground = false;
  int32_t mainX = 0, mainY = 0;
  int32_t secondX = 0, secondY = 0;
  // A test may hold the director where it stands once it has started.
  bool held = false;
};

// A heroine's speech: six states from `first`, her voice, the frames each
// tile is held, and on which side of the band the first tile shows.
struct SpeechBlock {
  int32_t first;
  const char* voice;
  int32_t hold;
  bool right;
};

class CMainWnd final : public platform::WindowHandler {
 public:
  CMainWnd(platform::Platform& platform, Trace& trace, OvtFaults faults = {});
  ~CMainWnd() override;
  CMainWnd(const CMainWnd&) = delete;
  CMainWnd& operator=(const CMainWnd&) = delete;

  // The full-screen start: window, display, sound, archive, clock. False
  // when the program is to end (after the message that says why).
  bool StartFullScreen();
  // The preview inside `parent`. False when the window cannot be made.
  bool StartPreview(platform::NativeHandle parent);

  int64_t OnMessage(const platform::Message& msg) override;

  // The presentation's one entry point: acts when 42 ms or more have passed
  // since the last step that acted.
  void FrameStep();
  // The idle hook: a frame step (full screen) or the preview's timer. Returns
  // when it wants to be called again.
  std::optional<uint32_t> OnIdle();

  // --- What the director uses (also reached by tests) ---
  bool LoadPicture(const std::string& name, formats::OpeningCanvas& canvas);
  bool LoadSheet(const std::string& name, platform::Size sheet, platform::Size figure);
  bool LoadSecondSheet(const std::string& name, platform::Size sheet, platform::Size figure);
  bool LoadHeroinePicture(const std::string& name);
  bool LoadScript(const std::string& name, OvtAnimator& animator);
  // Fades the screen palette in to `palette` (17 settings) or out from it
  // (33), a frame step after each; false when input or closing ended it.
  bool PaletteFadeIn(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette);
  bool PaletteFadeOut(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette);
  void StartDissolve(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy);
  void DissolveBack();
  void PlayMusic(const std::string& name);
  void PlayVoice(const std::string& name);
  // The voice stream's status flags; 0 without sound.
  uint32_t VoiceStatus();

  // --- State, for the application and tests ---
  platform::WindowId window() const { return window_; }
  bool preview() const { return preview_; }
  bool playing() const { return playing_; }
  bool ready() const { return ready_; }
  bool soundEnabled() const { return soundEnabled_; }
  bool presentationStarted() const { return presentationStarted_; }
  uint64_t frames() const { return frames_; }
  int previewFrame() const { return previewFrame_; }
  bool previewShown() const { return previewPicture_.has_value(); }
  Director& director() { return director_; }
  PetalField& petals() { return petals_; }
  OvtRandom& random() { return random_; }
  Dissolve& dissolve() { return dissolve_; }
  OvtAnimator& mainAnimator() { return mainAnimator_; }
  OvtAnimator& secondAnimator() { return secondAnimator_; }
  OvtAnimator& petalAnimator(int i) { return petalAnimators_[static_cast<size_t>(i)]; }
  formats::OpeningCanvas& background() { return background_; }
  formats::OpeningCanvas& sheet() { return sheet_; }
  formats::OpeningCanvas* secondSheet() { return secondSheet_.get(); }
  formats::OpeningCanvas& mainFigure() { return mainFigure_; }
  formats::OpeningCanvas& secondFigure() { return secondFigure_; }
  formats::OpeningCanvas& heroine() { return heroine_; }
  formats::OpeningCanvas& band() { return band_; }
  SoundSystem& soundSystem() { return sound_; }
  SoundStream& music() { return music_; }
  AdpcmStream& voice() { return voice_; }
  int startupResult() const { return soundStartup_; }
  // Why the presentation could not start or go on (empty while all is well):
  // the display, the archive, a damaged entry, memory.
  const std::string& failure() const { return failure_; }

 private:
  enum class Poll { None, Input, Closing };

  // Display.
  bool SetUpDisplay();
  void ReleaseDisplay();
  void SetScreenPalette(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette, int numerator,
                        int denominator);
  // Sound and archive.
  void SetUpSound();
  void ReleaseEverything();
  // A damaged archive: the box, then the end (full screen).
  void Damaged(const std::string& name);
  void Box(const std::string& text, const std::string& caption);

  // Frames.
  void DrawFrame();
  void DrawKeyed(const platform::LockedSurface& lock, const formats::OpeningCanvas& canvas, int32_t x, int32_t y);
  // Takes the messages that wait: user input ends the presentation (Input);
  // closing or quitting is left for the message loop (Closing); the rest is
  // handled as usual.
  Poll PollInput();
  bool IsUserInput(const platform::Message& msg);
  void OnUserInput();
  // Waits until the next frame step is due; false when input or closing came first.
  bool WaitForStep();
  bool Fade(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette, bool in);
  // A canvas of its full size; false (with the close posted) when it cannot be had.
  bool Allocate(formats::OpeningCanvas& canvas, int32_t width, int32_t height);
  void PostClose();
  // Keeps the first reason the presentation cannot go on.
  void NoteFailure(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
  }

  // The director.
  void DirectorStep();
  bool DirectorStart();
  // State 1: the background again, calm petals, the fade in.
  bool DirectorRestart();
  void DirectorScene();
  void GoTo(int32_t state);
  // The first state of a speech block: the voice and the first tile; the
  // caller has checked its condition and run its action.
  void SpeechOpen(const SpeechBlock& b);
  // States first + 1 … first + 5: once the dissolve has finished, the next
  // tile or the dissolve back.
  void SpeechNext(const SpeechBlock& b);
  // The dissolve has finished and the voice no longer plays.
  bool VoiceOver();
  // A figure canvas at a new size, cleared, its animator drawing into it.
  void ResizeMain(int32_t w, int32_t h, const formats::OpeningCanvas* source);
  void ResizeSecond(int32_t w, int32_t h);
  // Clears a rectangle of the second figure canvas, cut to the canvas.
  void ClearSecondFigure(int32_t x, int32_t y, int32_t w, int32_t h);
  // The second sheet goes; the second animator no longer draws from it.
  void FreeSecondSheet();

  // Preview.
  void ShowPreview();
  void PaintPreview();

  void TraceLine(const std::string& event) { trace_.Line(clock().NowMs(), frames_, event); }
  platform::Clock& clock() { return platform_.clock(); }

  platform::Platform& platform_;
  Trace& trace_;
  OvtFaults faults_;
  platform::WindowId window_ = 0;

  // Display.
  std::unique_ptr<platform::SurfaceDisplay> display_;
  std::shared_ptr<platform::Surface> primary_;
  std::shared_ptr<platform::Surface> back_;
  std::shared_ptr<platform::SurfacePalette> palette_;
  bool cursorHidden_ = false;

  // Flags and the clock.
  bool preview_ = false;
  bool playing_ = false;
  bool ready_ = false;
  bool soundEnabled_ = false;
  bool presentationStarted_ = false;
  bool loading_ = false;
  bool fading_ = false;
  bool drawing_ = false;
  bool directing_ = false;
  uint32_t lastStep_ = 0;
  uint64_t frames_ = 0;
  platform::Point startCursor_;
  // Where the step that runs the director began, for its trace lines.
  uint32_t stepMs_ = 0;
  uint64_t stepFrame_ = 0;

  // Archive readers.
  std::unique_ptr<formats::OvtArchive> pictures_;
  SoundReaders soundReaders_;
  std::vector<uint8_t> staging_;

  // The presentation.
  Director director_;
  OvtRandom random_;
  PetalField petals_{random_};
  Dissolve dissolve_;
  formats::OpeningCanvas background_, sheet_, mainFigure_, secondFigure_, heroine_, band_, petalSheet_;
  std::unique_ptr<formats::OpeningCanvas> secondSheet_;
  std::array<formats::OpeningCanvas, kPetalCanvases> petalCanvases_;
  OvtAnimator mainAnimator_, secondAnimator_;
  std::array<OvtAnimator, kPetalCanvases> petalAnimators_;
  int allocations_ = 0;
  std::string failure_;

  // Sound.
  SoundSystem sound_;
  SoundStream music_{sound_};
  AdpcmStream voice_{sound_};
  int soundStartup_ = kSoundNoDevice;

  // Preview.
  std::optional<PreviewPicture> previewPicture_;
  int previewFrame_ = 0;
  uint32_t previewDue_ = 0;
};

}  // namespace opening
