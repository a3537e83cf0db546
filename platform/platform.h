#pragma once
// Everything a program of the collection may ask of the host, one manager per
// concern. A back end (headless, sdl) composes the managers; programs see only
// this class and the interfaces it hands out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_codec.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/options.h"
#include "platform/sound.h"
#include "platform/surfaces.h"
#include "platform/windows.h"

namespace platform {

namespace machine {
class Machine;
}

class Platform {
 public:
  explicit Platform(CommonOptions options) : options_(std::move(options)) {}
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  virtual Clock& clock() = 0;
  virtual WindowSystem& windows() = 0;
  virtual Display8& display() = 0;
  virtual Dialogs& dialogs() = 0;
  // Page-flipped and offscreen drawing surfaces.
  virtual SurfaceDevice& surfaces() = 0;
  // Sound buffers, the master volume and the simple wave playback.
  virtual SoundDevice& sound() = 0;

  // The back end's name ("headless", "sdl").
  virtual const char* name() const = 0;

  // Called once when the program ends: writes the --screenshot picture if one
  // was asked for. False (with a message on stderr) when that failed.
  virtual bool Finish() = 0;

  const CommonOptions& options() const { return options_; }

  // The audio compression manager (IMA ADPCM to PCM), the same on every back end.
  AudioCodec& audio_codec() { return audio_codec_; }

  // The machine's Windows installation under the root folder: folders, files,
  // INI files, registry and system settings (platform/machine/). Made on first use.
  machine::Machine& machine();
  // Faces for text, from the system's font folders (platform/fonts.h); made
  // on first use. Tests may give other folders.
  FontService& fonts();
  void UseFontFolders(std::vector<std::string> folders);

 private:
  CommonOptions options_;
  std::shared_ptr<machine::Machine> machine_;
  AudioCodec audio_codec_;
  std::shared_ptr<FontService> fonts_;
  std::optional<std::vector<std::string>> fontFolders_;
};

// The back end the options ask for: headless with --headless or when no
// display is available, else the desktop back end when it is built in.
// Returns null with `error` set when the back end cannot start.
std::unique_ptr<Platform> CreatePlatform(const CommonOptions& options, std::string* error);

}  // namespace platform
