#pragma once
// The opening's two streamed sounds: the music (PCM) and one voice at a time
// (IMA ADPCM, decoded by the audio compression manager). Each stream plays a
// looping buffer of four seconds and refills it a second (a quarter) at a
// time from its worker, every 50 ms, as soon as playback has left a quarter,
// reading straight from the archive at explicit offsets.
//
// Every operation of a stream, and every refill tick, holds the stream's
// lock; the worker's ticks never run inside a stream operation.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/wav.h"
#include "platform/platform.h"

namespace opening {

// The range of working memory the streams commit their buffers from: 3 MB,
// each commitment rounded up to 64 KB, a request beyond the room left
// refused.
class SoundArena {
 public:
  static constexpr uint32_t kReserveBytes = 3u << 20;
  static constexpr uint32_t kGranularity = 64u << 10;

  // Faults for tests.
  struct Faults {
    bool refuseReserve = false;
    int refuseCommit = -1;  // the n-th commitment (from 0) is refused
  };

  bool Reserve();
  void Release();
  bool Commit(uint32_t bytes);
  void Decommit(uint32_t bytes);
  bool reserved() const { return reserved_; }
  uint32_t committed() const { return committed_; }

  Faults faults;

 private:
  static uint64_t Rounded(uint32_t bytes) { return (uint64_t{bytes} + kGranularity - 1) / kGranularity * kGranularity; }
  bool reserved_ = false;
  uint32_t committed_ = 0;
  int commits_ = 0;
};

// What SoundStartup reports.
enum SoundStartupResult : int {
  kSoundStarted = 0,
  kSoundNoDevice = -1,
  kSoundLevelRefused = -2,
  kSoundNoPrimary = -3,
  kSoundFormatRefused = -4,
  kSoundNoAddressSpace = -5,
};

// The music's format, also the primary buffer's: 22,050 Hz, 16-bit mono.
inline constexpr platform::SoundFormat kMusicFormat = platform::kCollectionSoundFormat;
// The voices' source format: IMA ADPCM, mono, 22,050 Hz, blocks of 512 bytes.
formats::WavFormat VoiceSourceFormat();
inline constexpr uint32_t kMusicReadBuffer = 512u << 10;
inline constexpr uint32_t kRefillPeriodMs = 50;

// The device, its primary buffer and the working memory.
class SoundSystem {
 public:
  explicit SoundSystem(platform::Platform& platform) : platform_(platform) {}
  ~SoundSystem() { Shutdown(); }
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Opens the device, sets the primary format under the exclusive level,
  // returns to the normal level and reserves the working memory. On failure
  // (a SoundStartupResult below 0) everything made is released again.
  int Startup(platform::WindowId window, const platform::SoundFormat& primaryFormat);
  void Shutdown();
  bool started() const { return started_; }

  platform::Platform& platform() { return platform_; }
  platform::SoundDevice& device() { return platform_.sound(); }
  SoundArena arena;

 private:
  platform::Platform& platform_;
  platform::WindowId window_ = 0;
  bool exclusive_ = false;
  std::unique_ptr<platform::PrimarySoundBuffer> primary_;
  bool started_ = false;
};

// A sound entry: the archive's bytes (read at offsets, from any thread) and
// where the entry lies.
struct SoundSource {
  std::shared_ptr<formats::RandomAccessFile> file;
  uint64_t offset = 0;
  uint64_t size = 0;
};

// The music's stream (PCM), the base of the voice's.
class SoundStream {
 public:
  explicit SoundStream(SoundSystem& system) : system_(system) {}
  virtual ~SoundStream();
  SoundStream(const SoundStream&) = delete;
  SoundStream& operator=(const SoundStream&) = delete;

  // The four-second buffer of `format`, the refill worker, and a read buffer
  // of `readBufferBytes` from the working memory. False (nothing kept) when
  // one of them cannot be had.
  bool Create(const platform::SoundFormat& format, uint32_t readBufferBytes);
  // Stops, ends the worker, releases the buffer and the working memory.
  virtual void Destroy();
  // Takes the WAV entry: parses it (a format other than the stream's is
  // refused), fills three quarters and rewinds. False: nothing will play.
  bool Prepare(const SoundSource& source);
  // Starts looping playback of what Prepare took; false without a sound.
  bool Play();
  void Stop();
  int32_t Volume() const { return volume_; }
  // The buffer's status flags (platform::kSoundStatus*); 0 without a buffer.
  uint32_t Status();
  // One refill tick (what the worker runs).
  void Tick();

  // For tests.
  uint32_t bufferBytes() const { return bufferBytes_; }
  bool endFlag() const { return endFlag_; }

 protected:
  // With the lock held:
  virtual void Refill();
  // Fills `length` bytes with sound, then silence after the data's end.
  // Returns where in the request the data ended, or -1 when it did not.
  virtual int64_t ReadSound(uint8_t* dest, uint32_t length);
  virtual void StopNow();
  // Forgets everything about the sound before.
  virtual void ResetSound();
  virtual bool Accepts(const formats::WavFormat& format) const;
  // Makes the buffer, the worker and the read buffer.
  bool CreateBuffer(const platform::SoundFormat& format, uint32_t readBufferBytes);
  void Silence(uint8_t* dest, uint32_t length) const;

  SoundSystem& system_;
  std::mutex mutex_;
  platform::SoundFormat format_;
  std::unique_ptr<platform::SoundBuffer> buffer_;
  std::unique_ptr<platform::SoundWorker> worker_;
  uint32_t bufferBytes_ = 0;
  uint32_t committed_ = 0;  // bytes of working memory held
  bool playing_ = false;
  int32_t volume_ = platform::kVolumeFull;

  // The sound: where its data lies and how far it has been read.
  std::shared_ptr<formats::RandomAccessFile> file_;
  uint64_t dataStart_ = 0;
  uint64_t dataSize_ = 0;
  uint64_t readPos_ = 0;  // bytes of data read so far

 private:
  // Locks `bytes` from `offset`, fills them and notes the sound's end.
  bool Fill(uint32_t offset, uint32_t bytes);
  // A lost buffer: restored (else made again), three quarters refilled
  // from where reading stands, played on if it was playing.
  void Recover();

  int64_t loopStart_ = -1;  // bytes; -1 without a loop
  uint64_t loopEnd_ = 0;
  uint32_t nextQuarter_ = 3;
  bool endFlag_ = false;
  uint32_t endPosition_ = 0;
  uint32_t lastPlay_ = 0;
  std::vector<uint8_t> readBuffer_;
  uint32_t pending_ = 0;  // bytes of the read buffer not yet used
  uint32_t pendingAt_ = 0;
};

// The voices' stream: IMA ADPCM decoded a block at a time.
class AdpcmStream final : public SoundStream {
 public:
  using SoundStream::SoundStream;
  ~AdpcmStream() override;

  // Sets up decoding of `source` (IMA ADPCM only) and makes the buffer in
  // the PCM format the compression manager suggests.
  bool SetSourceFormat(const formats::WavFormat& source);
  void Destroy() override;

 protected:
  int64_t ReadSound(uint8_t* dest, uint32_t length) override;
  void StopNow() override;
  void ResetSound() override;
  bool Accepts(const formats::WavFormat& format) const override;

 private:
  formats::WavFormat source_;
  std::unique_ptr<platform::AudioConversion> conversion_;
  std::vector<uint8_t> sourceBlock_;
  std::vector<uint8_t> decoded_;
  uint32_t decodedLeft_ = 0;
  uint32_t decodedAt_ = 0;
  bool sourceEnded_ = false;
  uint32_t extraCommitted_ = 0;
};

}  // namespace opening
