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
// Every operation reports success or failure and may be called from any
// thread. Writing into a locked region needs no lock of the caller's: the
// regions are the buffer's own until Unlock, which hands them over to the
// device in one step. A buffer handle may outlive its device; its operations
// then fail.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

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
};

}  // namespace platform
