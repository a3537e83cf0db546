#pragma once
// The headless sound device: deterministic, on the virtual clock. It mixes at
// 22,050 Hz, 16-bit mono, the collection's own format. A playing buffer's
// cursors follow the clock: the play cursor moves on by the frames of the
// virtual time since Play (modulo the size when looping), the write cursor is
// 10 ms ahead of it. Before anything changes what is heard, and before every
// reading, the device catches up to the present; it mixes only when a record
// is asked for (--record-sound, or a test's KeepRecord), else it only moves
// the voices on, so headless runs keep their speed either way.
//
// Workers run on the program's thread: whenever the virtual clock moves on
// (a sleep, a wait for messages), every tick that falls due meanwhile runs
// in time order with the clock reading its time, ticks of the same time in
// the order their workers were started.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/sound_device.h"

namespace platform::headless {

class VirtualClock;

class HeadlessSound final : public MixingSoundDevice {
 public:
  static constexpr SoundFormat kOutput = kCollectionSoundFormat;
  static constexpr uint32_t kWriteAheadMs = 10;

  HeadlessSound(VirtualClock& clock, const CommonOptions& options);
  ~HeadlessSound() override { Detach(); }

  // Keeps what is heard in memory; call it before anything plays.
  void KeepRecord();
  // What was heard so far: sample k is what played k/22050 s after the start.
  std::vector<int16_t> Record();
  // Keeps, for every buffer, the bytes of the frames it played, in the order
  // they were played; call it before anything plays.
  void KeepBufferRecords();
  std::vector<uint8_t> BufferRecord(uint32_t id);

  // For the clock: the elapsed time of the next tick due, and running the
  // ticks due at `elapsed` (which the clock reads meanwhile).
  std::optional<uint64_t> NextWorkerDue() const;
  void RunWorkersDue(uint64_t elapsed);

 protected:
  void CatchUp() override;
  Cursors CursorsOf(const Mixer::Voice& voice) override;
  uint32_t NowMs() override;
  std::unique_ptr<SoundWorker> MakeWorker(uint32_t periodMs, std::function<void()> tick) override;

 public:
  struct WorkerSlot {
    uint32_t period = 0;
    uint64_t due = 0;
    std::shared_ptr<std::function<void()>> tick;
  };
  // Shared with the worker handles, which may outlive the device.
  using WorkerTable = std::map<uint64_t, WorkerSlot>;

 private:
  // The clock's reading when output sample `sample` is heard (the first
  // millisecond at or after it).
  uint32_t MsOfSample(uint64_t sample);
  // Notes the frames every playing voice passes in the next `frames` output frames.
  void RecordBuffers(uint64_t frames);

  VirtualClock& clock_;
  uint64_t mixedTo_ = 0;  // output samples since the start
  bool keepBuffers_ = false;
  std::map<uint32_t, std::vector<uint8_t>> bufferRecords_;
  std::shared_ptr<WorkerTable> workers_ = std::make_shared<WorkerTable>();
  uint64_t nextWorker_ = 1;
};

}  // namespace platform::headless
