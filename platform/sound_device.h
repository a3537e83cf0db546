#pragma once
// The sound device both back ends are made of: buffers and the wave playback
// as voices of one mixer, the master volume as the mixer's gain, one lock
// for everything (the output's pull takes it too), and the record of events
// (--sound-log) and of what was heard (--record-sound).
//
// A back end says when output happens and where playback is: it catches the
// mixer up before every change and every reading (the headless device mixes
// up to the virtual present then), and it turns a voice's mixing position
// into the play and write cursors a program sees.
//
// Event lines, stamped with the clock's milliseconds:
//   MS buffer ID RATE CHANNELS BITS BYTES    a buffer (or a wave's copy) was made
//   MS play ID loop|once                     MS stop ID (it was playing)
//   MS end ID                                a buffer played once ran out, stamped when it did
//   MS volume ID MB    MS pan ID PAN         MS master V (every write)
//   MS frequency ID HZ                       MS level WINDOW normal|exclusive
//   MS primary RATE CHANNELS BITS            the output format a program asked for
//   MS lost ID         MS restore ID         a buffer lost its memory, got it back
//
// For tests every call can be made to fail (FailCall) and the buffers lost
// (LoseBuffers).
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/sound.h"
#include "platform/sound_mixer.h"

namespace platform {

// The kinds of call that are counted and can be made to fail.
enum class SoundCall : uint8_t {
  Open,  // Available
  CooperativeLevel,
  CreatePrimary,
  PrimaryFormat,
  CreateBuffer,
  Lock,
  Unlock,
  Play,
  Stop,
  SetPosition,
  Positions,
  Playing,
  Volume,
  Pan,
  Frequency,
  Status,
  Restore,
  StartWorker,
  Count_
};

struct SoundSettings {
  bool enabled = true;                        // false: --no-sound
  bool masterControl = true;                  // false: --no-mixer
  uint32_t masterVolume = kMasterVolumeMax;   // --master-volume
  std::string logPath;                        // --sound-log
  std::string recordPath;                     // --record-sound

  static SoundSettings From(const CommonOptions& options);
};

// What was heard, as 16-bit samples: written to a WAVE file as it comes (the
// header is completed by Close), kept in memory when asked.
class SoundRecorder {
 public:
  explicit SoundRecorder(SoundFormat format) : format_(format) {}
  ~SoundRecorder();
  // False with `error` set when the file cannot be created.
  bool OpenFile(const std::string& path, std::string* error);
  void KeepInMemory() { keep_ = true; }
  bool active() const { return file_ || keep_; }
  void Append(const int16_t* samples, size_t count);
  // Completes the file's header and closes it; false with `error` set when writing failed.
  bool Close(std::string* error);
  const std::vector<int16_t>& kept() const { return kept_; }

 private:
  SoundFormat format_;
  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t written_ = 0;  // bytes of samples
  bool failed_ = false;
  bool keep_ = false;
  std::vector<int16_t> kept_;
};

class MixingSoundDevice : public SoundDevice {
 public:
  MixingSoundDevice(const SoundSettings& settings, SoundFormat output);
  ~MixingSoundDevice() override;
  MixingSoundDevice(const MixingSoundDevice&) = delete;
  MixingSoundDevice& operator=(const MixingSoundDevice&) = delete;

  // Why the device cannot start (a log or record file cannot be written), else empty.
  const std::string& problem() const { return problem_; }
  // The event lines so far (after catching up), at most the last kKeptLogLines:
  // a device that plays for days does not keep all of them.
  static constexpr size_t kKeptLogLines = 16384;
  std::vector<std::string> LogLines();
  // Catches up, completes the record and the log; false with `error` set
  // when one of their files could not be written.
  bool FinishFiles(std::string* error);

  bool Available() override;
  std::unique_ptr<SoundBuffer> CreateBuffer(const SoundFormat& format, uint32_t bytes,
                                            std::string* error = nullptr) override;
  bool HasMasterVolume() override;
  uint32_t MasterVolume() override;
  bool SetMasterVolume(uint32_t value) override;
  bool PlayWave(std::span<const uint8_t> wave, bool loop, std::string* error = nullptr) override;
  bool StopWave() override;
  bool WavePlaying() override;
  bool SetCooperativeLevel(WindowId window, SoundLevel level) override;
  std::unique_ptr<PrimarySoundBuffer> CreatePrimaryBuffer(std::string* error = nullptr) override;
  std::unique_ptr<SoundWorker> StartWorker(uint32_t periodMs, std::function<void()> tick) override;

  // --- Faults, for tests ---
  // The n-th call of a kind (counted from the start, 1 for the first) fails.
  void FailCall(SoundCall kind, uint64_t nth);
  uint64_t CallCount(SoundCall kind);
  // Every buffer made so far loses its memory: it stops and reports itself lost.
  void LoseBuffers();
  // The level a window holds (Normal when it never set one).
  SoundLevel LevelOf(WindowId window);

 protected:
  struct Cursors {
    uint32_t play = 0;   // frames
    uint32_t write = 0;  // frames
  };

  // --- Hooks of the back end, called with the device lock held. ---
  // Opens the output the first time something is to be heard; false: it never will be.
  virtual bool OpenOutput() { return true; }
  // Brings the mixer up to the present.
  virtual void CatchUp() {}
  // Where a playing voice is heard and from where writing is safe.
  virtual Cursors CursorsOf(const Mixer::Voice& voice) = 0;
  // The clock's milliseconds for the event log.
  virtual uint32_t NowMs() = 0;
  // A worker as the back end runs it (without the lock): a thread by default.
  virtual std::unique_ptr<SoundWorker> MakeWorker(uint32_t periodMs, std::function<void()> tick);

  // --- For the back end. ---
  std::unique_lock<std::mutex> LockDevice() { return std::unique_lock<std::mutex>(link_->mutex); }
  // With the lock held:
  Mixer& mixer() { return mixer_; }
  SoundRecorder& recorder() { return recorder_; }
  const SoundSettings& settings() const { return settings_; }
  void Log(uint32_t ms, const std::string& event);
  void LogEnded(const std::vector<Mixer::Ended>& ended, uint32_t ms);
  // Every later operation fails; a back end calls it first in its destructor,
  // before it closes its output.
  void Detach();

 private:
  friend class MixedBuffer;
  struct Link {
    std::mutex mutex;
    MixingSoundDevice* device = nullptr;
  };
  struct BufferState {
    std::vector<uint8_t> staging;  // the locked bytes while locked
    bool locked = false;
    bool lost = false;
    uint32_t offset = 0;
  };
  class Primary;

  bool AvailableLocked();
  void StopWaveLocked();
  uint32_t NextId() { return nextId_++; }
  void LogBuffer(uint32_t id, const SoundFormat& f, uint32_t bytes);
  void LogPlay(uint32_t id, bool looping);

  // The operations of a buffer handle, with the lock held.
  bool LockBuffer(uint32_t id, uint32_t offset, uint32_t bytes, SoundRegions* regions);
  bool UnlockBuffer(uint32_t id, const SoundRegions& regions);
  bool PlayBuffer(uint32_t id, bool looping);
  bool StopBuffer(uint32_t id);
  bool SetBufferPosition(uint32_t id, uint32_t offset);
  bool BufferPositions(uint32_t id, uint32_t* play, uint32_t* write);
  bool BufferPlaying(uint32_t id);
  bool SetBufferVolume(uint32_t id, int32_t volume);
  bool SetBufferPan(uint32_t id, int32_t pan);
  bool SetBufferFrequency(uint32_t id, uint32_t hz);
  bool BufferStatus(uint32_t id, uint32_t* flags);
  bool RestoreBuffer(uint32_t id);
  void ReleaseBuffer(uint32_t id);
  bool SetPrimaryFormat(const SoundFormat& format);
  // Counts a call of `kind`; false when it is to fail. With the lock held.
  bool Check(SoundCall kind);

  SoundSettings settings_;
  std::shared_ptr<Link> link_;
  Mixer mixer_;
  SoundRecorder recorder_;
  std::string problem_;
  bool opened_ = false;
  bool openOk_ = false;
  uint32_t master_ = kMasterVolumeMax;
  uint32_t nextId_ = 1;
  uint32_t waveId_ = 0;
  std::map<uint32_t, BufferState> buffers_;
  std::vector<std::string> lines_;  // a ring once full: the oldest at linesStart_
  size_t linesStart_ = 0;
  std::map<WindowId, SoundLevel> levels_;
  std::array<uint64_t, static_cast<size_t>(SoundCall::Count_)> calls_{};
  std::set<std::pair<SoundCall, uint64_t>> faults_;
  std::FILE* logFile_ = nullptr;
  bool logFailed_ = false;
};

}  // namespace platform
