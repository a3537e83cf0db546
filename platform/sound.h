#pragma once
// Sound: one output device of the program, buffers of PCM it mixes, a master
// volume, and a simple one-sound-at-a-time playback of wave files from memory.
//
// A buffer is a ring of PCM in its own format. The program writes into it
// between Lock and Unlock (one or two regions, the second when the range
// wraps past the end), plays it once or looping, and reads where playback is:
// the play cursor (the next byte to be heard) and the write cursor (from
// where on writing is safe). A buffer played once stops by itself at its end
// and rewinds to its start.
//
// A program that streams takes a cooperative level for its window, sets the
// output format on the primary buffer, and keeps its buffers filled from a
// worker that ticks periodically (StartWorker).
//
// A buffer can be lost (the device took its memory away): it stops, Status
// says so, Lock and Play fail until Restore gives it back, silent.
//
// Every operation reports success or failure and may be called from any
// thread. Writing into a locked region needs no lock of the caller's: the
// regions are the buffer's own until Unlock, which hands them over to the
// device in one step. A buffer handle may outlive its device; its operations
// then fail.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/windows.h"

namespace platform {

struct SoundFormat {
  uint32_t rate = 22050;  // frames a second, 4,000-48,000
  uint16_t channels = 1;  // 1 or 2, interleaved left first
  uint16_t bits = 16;     // 8 (unsigned, silence 0x80) or 16 (signed little-endian)

  constexpr uint32_t BlockAlign() const { return uint32_t{channels} * bits / 8; }
  constexpr uint32_t BytesPerSecond() const { return rate * BlockAlign(); }
  constexpr bool Valid() const {
    return rate >= 4000 && rate <= 48000 && (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
  }
  friend bool operator==(const SoundFormat&, const SoundFormat&) = default;
};

// The collection's own sound format: 22,050 Hz, 16-bit, mono.
inline constexpr SoundFormat kCollectionSoundFormat{22050, 1, 16};

// Buffer volume in hundredths of a decibel; pan from full left to full right.
inline constexpr int32_t kVolumeSilent = -10000;
inline constexpr int32_t kVolumeFull = 0;
inline constexpr int32_t kPanLeft = -10000;
inline constexpr int32_t kPanCentre = 0;
inline constexpr int32_t kPanRight = 10000;
// The master volume: 0 silent, kMasterVolumeMax full (gain = value / max).
inline constexpr uint32_t kMasterVolumeMax = 65535;
// The largest buffer a device makes.
inline constexpr uint32_t kMaxSoundBufferBytes = 64u << 20;

// Status flags of a buffer.
inline constexpr uint32_t kSoundStatusPlaying = 1;
inline constexpr uint32_t kSoundStatusLost = 2;
inline constexpr uint32_t kSoundStatusLooping = 4;

// How a program's window shares the device: Normal plays along with others;
// Exclusive may also set the output format (on the primary buffer).
enum class SoundLevel : uint8_t { Normal, Exclusive };

// What Lock hands out: the range from the lock's offset up to the end of the
// buffer, and the rest from the buffer's start when the range wraps.
struct SoundRegions {
  uint8_t* first = nullptr;
  uint32_t firstBytes = 0;
  uint8_t* second = nullptr;  // null when the range does not wrap
  uint32_t secondBytes = 0;
};

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;  // a playing buffer stops

  virtual SoundFormat format() const = 0;
  virtual uint32_t size() const = 0;  // bytes, a whole number of frames

  // `bytes` (1..size) from `offset` (below size), filled with what the buffer
  // holds. One lock at a time.
  virtual bool Lock(uint32_t offset, uint32_t bytes, SoundRegions* regions) = 0;
  // Hands the regions of the lock back; what was written there is heard from now on.
  virtual bool Unlock(const SoundRegions& regions) = 0;

  // Starts playing from the play cursor (or changes whether it loops).
  virtual bool Play(bool looping) = 0;
  // Stops; the play cursor stays where it is.
  virtual bool Stop() = 0;
  // Moves the play cursor (rounded down to a whole frame; below size).
  virtual bool SetPosition(uint32_t offset) = 0;
  // Byte offsets of the play and write cursors (equal while stopped).
  virtual bool Positions(uint32_t* play, uint32_t* write) = 0;
  virtual bool Playing() = 0;
  // kVolumeSilent..kVolumeFull.
  virtual bool SetVolume(int32_t hundredthsOfDecibel) = 0;
  // kPanLeft..kPanRight: the other side is turned down by that many hundredths of a decibel.
  virtual bool SetPan(int32_t pan) = 0;
  // The rate its frames are played at from now on (a valid format's rate).
  virtual bool SetFrequency(uint32_t framesPerSecond) = 0;
  // kSoundStatus* flags.
  virtual bool Status(uint32_t* flags) = 0;
  // Gives a lost buffer its memory back, silent and stopped; nothing to do
  // for a buffer that is not lost.
  virtual bool Restore() = 0;
};

// The device's output as a program sees it: the format it asks the output
// to run at (a device may mix at its own rate and convert).
class PrimarySoundBuffer {
 public:
  virtual ~PrimarySoundBuffer() = default;
  // Needs the exclusive level of some window.
  virtual bool SetFormat(const SoundFormat& format) = 0;
  virtual SoundFormat format() const = 0;
};

// A periodic worker: `tick` runs every period until Stop. Its ticks never
// overlap one another.
class SoundWorker {
 public:
  virtual ~SoundWorker() = default;  // stops
  // Sets the stop event and waits for a tick that runs to end; no tick runs
  // after it returns. Never called from the worker's own tick.
  virtual void Stop() = 0;
};

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // Whether sound can be heard. A desktop device opens the audio output the
  // first time a buffer or a wave needs it (or this is asked).
  virtual bool Available() = 0;
  // A silent, stopped buffer of `bytes` (a whole number of frames, at most
  // kMaxSoundBufferBytes); null, with `error` set, when the device is not
  // available or the request is malformed.
  virtual std::unique_ptr<SoundBuffer> CreateBuffer(const SoundFormat& format, uint32_t bytes,
                                                    std::string* error = nullptr) = 0;

  // The program's own output gain, 0..kMasterVolumeMax; it never touches the
  // volume of the desktop. Without one (--no-mixer), SetMasterVolume fails
  // and everything plays at full level.
  virtual bool HasMasterVolume() = 0;
  virtual uint32_t MasterVolume() = 0;
  virtual bool SetMasterVolume(uint32_t value) = 0;

  // Plays a RIFF WAVE file given in memory (PCM, 8 or 16 bits, mono or
  // stereo), once or looping, from a copy of its own; the sound started
  // before by PlayWave stops. Bytes that cannot be played play nothing, leave
  // the sound before alone, and fail with `error` set.
  virtual bool PlayWave(std::span<const uint8_t> wave, bool loop, std::string* error = nullptr) = 0;
  virtual bool StopWave() = 0;
  virtual bool WavePlaying() = 0;

  // The cooperative level of a window of the program (not 0).
  virtual bool SetCooperativeLevel(WindowId window, SoundLevel level) = 0;
  // The primary buffer; needs a cooperative level. Null when it cannot be made.
  virtual std::unique_ptr<PrimarySoundBuffer> CreatePrimaryBuffer(std::string* error = nullptr) = 0;
  // Runs `tick` every `periodMs`: a desktop device on a thread of its own
  // that waits up to `periodMs` for its stop event; the headless device on
  // the program's thread, each tick when the virtual clock passes its time.
  // Null when no worker can be started.
  virtual std::unique_ptr<SoundWorker> StartWorker(uint32_t periodMs, std::function<void()> tick) = 0;
};

}  // namespace platform
