#include "platform/headless/headless_sound.h"

#include <algorithm>

#include "platform/headless/headless_platform.h"

namespace platform::headless {
namespace {

uint64_t SamplesAt(uint64_t elapsedMs) { return elapsedMs * HeadlessSound::kOutput.rate / 1000; }

}  // namespace

HeadlessSound::HeadlessSound(VirtualClock& clock, const CommonOptions& options)
    : MixingSoundDevice(SoundSettings::From(options), kOutput), clock_(clock) {}

uint32_t HeadlessSound::NowMs() { return clock_.NowMs(); }

uint32_t HeadlessSound::MsOfSample(uint64_t sample) {
  const uint32_t start = clock_.NowMs() - static_cast<uint32_t>(clock_.Elapsed());
  const uint64_t rate = kOutput.rate;
  return start + static_cast<uint32_t>((sample * 1000 + rate - 1) / rate);
}

void HeadlessSound::KeepRecord() {
  auto lock = LockDevice();
  recorder().KeepInMemory();
}

std::vector<int16_t> HeadlessSound::Record() {
  auto lock = LockDevice();
  CatchUp();
  return recorder().kept();
}

void HeadlessSound::CatchUp() {
  const uint64_t target = SamplesAt(clock_.Elapsed());
  if (target <= mixedTo_) return;
  std::vector<Mixer::Ended> ended;
  if (!recorder().active()) {
    mixer().Skip(target - mixedTo_, &ended);
    for (const Mixer::Ended& e : ended) LogEnded({e}, MsOfSample(mixedTo_ + e.frames));
    mixedTo_ = target;
    return;
  }
  int16_t chunk[4096];
  while (mixedTo_ < target) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(std::size(chunk), target - mixedTo_));
    ended.clear();
    mixer().Mix(chunk, n, &ended);
    recorder().Append(chunk, n);
    for (const Mixer::Ended& e : ended) LogEnded({e}, MsOfSample(mixedTo_ + e.frames));
    mixedTo_ += n;
  }
}

MixingSoundDevice::Cursors HeadlessSound::CursorsOf(const Mixer::Voice& voice) {
  const uint32_t play = voice.frame();
  return {play, play + voice.format.rate * kWriteAheadMs / 1000};
}

}  // namespace platform::headless
