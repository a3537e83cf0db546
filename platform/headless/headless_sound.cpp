/*
 * Moves a mixer along the virtual clock. CatchUp turns the clock's elapsed milliseconds into a
 * target count of output samples. It then either mixes chunks into the recorder or only skips the
 * voices forward, logging each voice that ends at the millisecond it ended. When asked, it also
 * keeps the raw frames each buffer played. Record and BufferRecord take the device lock and catch
 * up before reading. Periodic workers live in a table shared with their handles: the clock asks
 * NextWorkerDue for the earliest due time, then RunWorkersDue fires each one due and reschedules
 * it by its period.
 */
#include "platform/headless/headless_sound.h"

#include <algorithm>

#include "platform/headless/headless_platform.h"

namespace platform::headless {
namespace {

// Rounds down: 1000 ms gives 22,050 samples at 22,050 Hz, and 1 ms gives 22 (22.05 truncated).
uint64_t SamplesAt(uint64_t elapsedMs) { return elapsedMs * HeadlessSound::kOutput.rate / 1000; }

// Output frames mixed at a time while a record is kept.
constexpr uint64_t kChunkFrames = 4096;

class HeadlessWorker final : public SoundWorker {
 public:
  HeadlessWorker(std::shared_ptr<HeadlessSound::WorkerTable> table, uint64_t id) : table_(std::move(table)), id_(id) {}
  ~HeadlessWorker() override { Stop(); }
  // Erasing an id that is already gone does nothing, so an explicit Stop followed by the
  // destructor is harmless. The shared table keeps this call valid after the device itself is
  // destroyed.
  void Stop() override { table_->erase(id_); }

 private:
  std::shared_ptr<HeadlessSound::WorkerTable> table_;
  uint64_t id_;
};

}  // namespace

HeadlessSound::HeadlessSound(VirtualClock& clock, const CommonOptions& options)
    : MixingSoundDevice(SoundSettings::From(options), kOutput), clock_(clock) {}

uint32_t HeadlessSound::NowMs() { return clock_.NowMs(); }

uint32_t HeadlessSound::MsOfSample(uint64_t sample) {
  // The clock's reading at elapsed time zero; both values are 32-bit milliseconds, so the
  // subtraction wraps like the clock does.
  const uint32_t start = clock_.NowMs() - static_cast<uint32_t>(clock_.Elapsed());
  const uint64_t rate = kOutput.rate;
  // Rounds up to the first whole millisecond. Sample 0 gives start + 0, sample 1 gives (1000 +
  // 22049) / 22050 = start + 1, and sample 22050 gives start + 1000.
  return start + static_cast<uint32_t>((sample * 1000 + rate - 1) / rate);
}

void HeadlessSound::KeepRecord() {
  auto lock = LockDevice();
  recorder().KeepInMemory();
}

std::vector<int16_t> HeadlessSound::Record() {
  auto lock = LockDevice();
  // Catching up first makes the record reach the clock's present time.
  CatchUp();
  return recorder().kept();
}

void HeadlessSound::KeepBufferRecords() {
  auto lock = LockDevice();
  keepBuffers_ = true;
}

std::vector<uint8_t> HeadlessSound::BufferRecord(uint32_t id) {
  auto lock = LockDevice();
  CatchUp();
  auto it = bufferRecords_.find(id);
  // An id that never played gives an empty vector.
  return it == bufferRecords_.end() ? std::vector<uint8_t>{} : it->second;
}

void HeadlessSound::RecordBuffers(uint64_t frames) {
  for (auto& [id, v] : mixer().voices()) {
    const uint32_t count = v.frames();
    if (!v.playing || count == 0) continue;
    const uint64_t first = v.frame();
    // The low 32 bits of position plus step × frames, shifted down by 32, is the count of whole
    // source frames crossed in the next `frames` output frames. The 128-bit product cannot
    // overflow.
    uint64_t passed = ((v.position & 0xFFFFFFFFu) + static_cast<unsigned __int128>(mixer().StepOf(v)) * frames) >> 32;
    // A voice that does not loop stops at its last frame, so it passes at most count − first
    // frames.
    if (!v.looping) passed = std::min<uint64_t>(passed, count - first);
    const uint32_t block = v.format.BlockAlign();
    std::vector<uint8_t>& out = bufferRecords_[id];
    for (uint64_t k = 0; k < passed; ++k) {
      // The modulo wraps a looping voice back to its first frame.
      const size_t at = static_cast<size_t>((first + k) % count) * block;
      out.insert(out.end(), v.data.begin() + static_cast<ptrdiff_t>(at), v.data.begin() + static_cast<ptrdiff_t>(at + block));
    }
  }
}

void HeadlessSound::CatchUp() {
  const uint64_t target = SamplesAt(clock_.Elapsed());
  const bool record = recorder().active();
  std::vector<Mixer::Ended> ended;
  int16_t chunk[kChunkFrames];
  while (mixedTo_ < target) {
    uint64_t n = target - mixedTo_;
    // Mixing writes into the fixed chunk array, so recording is limited to kChunkFrames at a time.
    // With no record kept, the whole gap is skipped in one step.
    if (record || keepBuffers_) n = std::min(n, kChunkFrames);
    // This runs before Mix or Skip, so it reads each voice's position at the start of the chunk.
    if (keepBuffers_) RecordBuffers(n);
    ended.clear();
    if (record) {
      mixer().Mix(chunk, static_cast<size_t>(n), &ended);
      recorder().Append(chunk, static_cast<size_t>(n));
    } else {
      mixer().Skip(n, &ended);
    }
    // mixedTo_ still holds the chunk's first sample here, so e.frames places the end inside this
    // chunk.
    for (const Mixer::Ended& e : ended) LogEnded({e}, MsOfSample(mixedTo_ + e.frames));
    mixedTo_ += n;
  }
}

MixingSoundDevice::Cursors HeadlessSound::CursorsOf(const Mixer::Voice& voice) {
  const uint32_t play = voice.frame();
  // The write cursor is 10 ms ahead in the voice's own rate: 220 frames at 22,050 Hz.
  return {play, play + voice.format.rate * kWriteAheadMs / 1000};
}

std::unique_ptr<SoundWorker> HeadlessSound::MakeWorker(uint32_t periodMs, std::function<void()> tick) {
  // Ids start at 1 and only grow, so a stopped worker's id is never reused.
  const uint64_t id = nextWorker_++;
  (*workers_)[id] = {periodMs, clock_.Elapsed() + periodMs, std::make_shared<std::function<void()>>(std::move(tick))};
  return std::make_unique<HeadlessWorker>(workers_, id);
}

std::optional<uint64_t> HeadlessSound::NextWorkerDue() const {
  // The smallest due time over all slots, or nullopt when no worker is running.
  std::optional<uint64_t> next;
  for (const auto& [id, slot] : *workers_)
    if (!next || slot.due < *next) next = slot.due;
  return next;
}

void HeadlessSound::RunWorkersDue(uint64_t elapsed) {
  // Due ids are collected first because a tick may start or stop workers, changing the map during
  // the loop.
  std::vector<uint64_t> due;
  for (const auto& [id, slot] : *workers_)
    if (slot.due <= elapsed) due.push_back(id);
  for (uint64_t id : due) {
    auto it = workers_->find(id);
    // A tick run earlier in this loop may have stopped a later worker, so each id is looked up
    // again before use.
    if (it == workers_->end()) continue;  // stopped by an earlier tick
    // Due moves on before the tick runs, so a tick that reads its slot sees the next time. A
    // worker is run at most once per call, even if due is still at or before elapsed afterwards.
    it->second.due += it->second.period;
    // The shared pointer is copied so the function stays alive if the tick stops its own worker
    // and its slot is erased.
    const std::shared_ptr<std::function<void()>> tick = it->second.tick;
    (*tick)();
  }
}

}  // namespace platform::headless
