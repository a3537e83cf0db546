/*
 * MixingSoundDevice implements SoundDevice on a Mixer. Each buffer is a mixer voice plus a
 * BufferState holding lock staging and the lost flag, both keyed by one id. The handles given to
 * the program (MixedBuffer, Primary) reach the device only through a shared Link, whose device
 * pointer Detach clears under its mutex. Public entry points take the device lock and call CatchUp
 * before they change or read mixer state. Each call is counted per kind, so FailCall can make the
 * nth call of a kind fail. Events are logged with millisecond time stamps to an optional file and
 * a ring of recent lines. The output opens on the first AvailableLocked, and the recorder rewrites
 * its WAVE header on Close.
 */
#include "platform/sound_device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sound_worker.h"
#include "platform/wav.h"

namespace platform {

// ---------------------------------------------------------------- settings

SoundSettings SoundSettings::From(const CommonOptions& o) {
  SoundSettings s;
  s.enabled = !o.noSound;
  s.masterControl = !o.noMixer;
  // Without --master-volume style input the master starts at full.
  s.masterVolume = o.masterVolume.value_or(kMasterVolumeMax);
  s.logPath = o.soundLog;
  s.recordPath = o.recordSound;
  return s;
}

// ---------------------------------------------------------------- recorder

SoundRecorder::~SoundRecorder() {
  if (file_) std::fclose(file_);
}

bool SoundRecorder::OpenFile(const std::string& path, std::string* error) {
  // The header is written with a data length of 0, and Close rewrites it. A failed header write
  // returns true here; it is reported by Close.
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  const std::vector<uint8_t> header = PcmWavHeader(format_, 0);
  failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
  return true;
}

void SoundRecorder::Append(const int16_t* samples, size_t count) {
  // The in-memory copy is kept even when there is no file or writing failed.
  if (keep_) kept_.insert(kept_.end(), samples, samples + count);
  if (!file_ || failed_) return;
  uint8_t bytes[4096];
  size_t i = 0;
  while (i < count) {
    size_t n = 0;
    // Samples are written little-endian whatever the host order, 2,048 samples per 4,096-byte
    // chunk.
    for (; i < count && n + 2 <= sizeof bytes; ++i) {
      bytes[n++] = static_cast<uint8_t>(samples[i]);
      bytes[n++] = static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8);
    }
    if (std::fwrite(bytes, 1, n, file_) != n) failed_ = true;
    written_ += n;
  }
}

bool SoundRecorder::Close(std::string* error) {
  if (!file_) return true;
  // A WAVE file holds at most 4 GB of data.
  const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(written_, 0xFFFFFFFFu - 36));
  const std::vector<uint8_t> header = PcmWavHeader(format_, bytes);
  // Seeks back to overwrite the placeholder header with the real length.
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size())
    failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  if (failed_ && error) *error = "writing " + path_ + " failed";
  return !failed_;
}

// ---------------------------------------------------------------- buffer handles

// A buffer as the program holds it: its id on the device it was made by,
// reached through the link that the device cuts when it goes away.
class MixedBuffer final : public SoundBuffer {
 public:
  // The shared Link outlives the device, so a handle can still test whether its device exists.
  MixedBuffer(std::shared_ptr<MixingSoundDevice::Link> link, uint32_t id, SoundFormat format, uint32_t size)
      : link_(std::move(link)), id_(id), format_(format), size_(size) {}
  ~MixedBuffer() override {
    // If the device is already detached, there is nothing to release.
    std::lock_guard<std::mutex> lock(link_->mutex);
    if (link_->device) link_->device->ReleaseBuffer(id_);
  }

  SoundFormat format() const override { return format_; }
  uint32_t size() const override { return size_; }

  bool Lock(uint32_t offset, uint32_t bytes, SoundRegions* regions) override {
    return On([&](MixingSoundDevice& d) { return d.LockBuffer(id_, offset, bytes, regions); });
  }
  bool Unlock(const SoundRegions& regions) override {
    return On([&](MixingSoundDevice& d) { return d.UnlockBuffer(id_, regions); });
  }
  bool Play(bool looping) override {
    return On([&](MixingSoundDevice& d) { return d.PlayBuffer(id_, looping); });
  }
  bool Stop() override {
    return On([&](MixingSoundDevice& d) { return d.StopBuffer(id_); });
  }
  bool SetPosition(uint32_t offset) override {
    return On([&](MixingSoundDevice& d) { return d.SetBufferPosition(id_, offset); });
  }
  bool Positions(uint32_t* play, uint32_t* write) override {
    return On([&](MixingSoundDevice& d) { return d.BufferPositions(id_, play, write); });
  }
  bool Playing() override {
    return On([&](MixingSoundDevice& d) { return d.BufferPlaying(id_); });
  }
  bool SetVolume(int32_t volume) override {
    return On([&](MixingSoundDevice& d) { return d.SetBufferVolume(id_, volume); });
  }
  bool SetPan(int32_t pan) override {
    return On([&](MixingSoundDevice& d) { return d.SetBufferPan(id_, pan); });
  }
  bool SetFrequency(uint32_t hz) override {
    return On([&](MixingSoundDevice& d) { return d.SetBufferFrequency(id_, hz); });
  }
  bool Status(uint32_t* flags) override {
    return On([&](MixingSoundDevice& d) { return d.BufferStatus(id_, flags); });
  }
  bool Restore() override {
    return On([&](MixingSoundDevice& d) { return d.RestoreBuffer(id_); });
  }

 private:
  template <typename F>
  bool On(F&& op) {
    // Every buffer operation runs with the link mutex held; a detached device fails the call
    // without running it. The device methods called here do not take the device lock themselves.
    std::lock_guard<std::mutex> lock(link_->mutex);
    return link_->device && op(*link_->device);
  }

  std::shared_ptr<MixingSoundDevice::Link> link_;
  uint32_t id_;
  SoundFormat format_;
  uint32_t size_;
};

// The primary buffer as the program holds it.
class MixingSoundDevice::Primary final : public PrimarySoundBuffer {
 public:
  Primary(std::shared_ptr<MixingSoundDevice::Link> link, SoundFormat format) : link_(std::move(link)), format_(format) {}
  bool SetFormat(const SoundFormat& format) override {
    std::lock_guard<std::mutex> lock(link_->mutex);
    // The remembered format changes only when the device accepts the new one.
    if (!link_->device || !link_->device->SetPrimaryFormat(format)) return false;
    format_ = format;
    return true;
  }
  SoundFormat format() const override { return format_; }

 private:
  std::shared_ptr<MixingSoundDevice::Link> link_;
  SoundFormat format_;
};

// ---------------------------------------------------------------- device

MixingSoundDevice::MixingSoundDevice(const SoundSettings& settings, SoundFormat output)
    : settings_(settings), link_(std::make_shared<Link>()), mixer_(output), recorder_(output) {
  // Cleared again by Detach, which the destructors of this class and of SdlSound call first.
  link_->device = this;
  // Without master control the level is always full, whatever was asked.
  master_ = settings_.masterControl ? std::min(settings_.masterVolume, kMasterVolumeMax) : kMasterVolumeMax;
  mixer_.SetMasterGain(static_cast<float>(master_) / static_cast<float>(kMasterVolumeMax));
  // A log that cannot be opened is stored in problem_. In that case recording is not even tried.
  if (!settings_.logPath.empty()) {
    logFile_ = std::fopen(settings_.logPath.c_str(), "w");
    if (!logFile_) problem_ = "cannot write the sound log " + settings_.logPath + ": " + std::strerror(errno);
  }
  std::string why;
  if (problem_.empty() && !settings_.recordPath.empty() && !recorder_.OpenFile(settings_.recordPath, &why))
    problem_ = "cannot record sound: " + why;
}

MixingSoundDevice::~MixingSoundDevice() {
  // Detach comes first, so no handle reaches the device while it is torn down.
  Detach();
  if (logFile_) std::fclose(logFile_);
}

void MixingSoundDevice::Detach() {
  std::lock_guard<std::mutex> lock(link_->mutex);
  link_->device = nullptr;
}

bool MixingSoundDevice::FinishFiles(std::string* error) {
  auto lock = LockDevice();
  // CatchUp runs only while the device is still attached.
  if (link_->device) CatchUp();
  std::string why;
  bool ok = recorder_.Close(&why);
  if (logFile_) {
    if (std::fclose(logFile_) != 0) logFailed_ = true;
    logFile_ = nullptr;
    if (logFailed_) {
      ok = false;
      // Recorder and log failures are joined with "; ".
      why += std::string(why.empty() ? "" : "; ") + "writing " + settings_.logPath + " failed";
    }
  }
  if (!ok && error) *error = why;
  return ok;
}

std::vector<std::string> MixingSoundDevice::LogLines() {
  auto lock = LockDevice();
  if (link_->device) CatchUp();
  // The ring is returned oldest first. Example with room for 3: a, b, c, then d leaves d, b, c
  // with start 1, which returns b, c, d.
  std::vector<std::string> lines(lines_.begin() + static_cast<std::ptrdiff_t>(linesStart_), lines_.end());
  lines.insert(lines.end(), lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(linesStart_));
  return lines;
}

void MixingSoundDevice::Log(uint32_t ms, const std::string& event) {
  std::string line = std::to_string(ms) + " " + event;
  if (logFile_ && !logFailed_) {
    // After a failed write the file is no longer written, but lines are still kept in the ring.
    if (std::fprintf(logFile_, "%s\n", line.c_str()) < 0 || std::fflush(logFile_) != 0) logFailed_ = true;
  }
  if (lines_.size() < kKeptLogLines) {
    lines_.push_back(std::move(line));
  } else {
    lines_[linesStart_] = std::move(line);
    linesStart_ = (linesStart_ + 1) % kKeptLogLines;
  }
}

void MixingSoundDevice::LogEnded(const std::vector<Mixer::Ended>& ended, uint32_t ms) {
  for (const Mixer::Ended& e : ended) Log(ms, "end " + std::to_string(e.id));
}

void MixingSoundDevice::LogBuffer(uint32_t id, const SoundFormat& f, uint32_t bytes) {
  Log(NowMs(), "buffer " + std::to_string(id) + " " + std::to_string(f.rate) + " " + std::to_string(f.channels) +
                   " " + std::to_string(f.bits) + " " + std::to_string(bytes));
}

void MixingSoundDevice::LogPlay(uint32_t id, bool looping) {
  Log(NowMs(), "play " + std::to_string(id) + (looping ? " loop" : " once"));
}

// The output is opened at most once, so a failed open stays failed. Disabled sound never opens it.
bool MixingSoundDevice::AvailableLocked() {
  if (!settings_.enabled) return false;
  if (!opened_) {
    opened_ = true;
    openOk_ = OpenOutput();
  }
  return openOk_;
}

bool MixingSoundDevice::Available() {
  auto lock = LockDevice();
  // The call is counted even when the device turns out to be unavailable.
  return Check(SoundCall::Open) && AvailableLocked();
}

bool MixingSoundDevice::Check(SoundCall kind) {
  // Counters start at 1 for each kind. FailCall(SoundCall::Lock, 2) makes only the second Lock
  // fail.
  const uint64_t n = ++calls_[static_cast<size_t>(kind)];
  return faults_.count({kind, n}) == 0;
}

void MixingSoundDevice::FailCall(SoundCall kind, uint64_t nth) {
  auto lock = LockDevice();
  faults_.insert({kind, nth});
}

uint64_t MixingSoundDevice::CallCount(SoundCall kind) {
  auto lock = LockDevice();
  return calls_[static_cast<size_t>(kind)];
}

void MixingSoundDevice::LoseBuffers() {
  auto lock = LockDevice();
  CatchUp();
  // Every buffer that is not yet lost is stopped and marked lost, and its pending lock is dropped,
  // so an outstanding Unlock then fails.
  for (auto& [id, b] : buffers_) {
    if (b.lost) continue;
    Mixer::Voice* v = mixer_.Find(id);
    if (v->playing) Log(NowMs(), "stop " + std::to_string(id));
    v->playing = false;
    b.lost = true;
    b.locked = false;
    b.staging.clear();
    Log(NowMs(), "lost " + std::to_string(id));
  }
}

SoundLevel MixingSoundDevice::LevelOf(WindowId window) {
  auto lock = LockDevice();
  auto it = levels_.find(window);
  // A window that never set a level counts as Normal.
  return it == levels_.end() ? SoundLevel::Normal : it->second;
}

bool MixingSoundDevice::SetCooperativeLevel(WindowId window, SoundLevel level) {
  auto lock = LockDevice();
  // Window 0 is refused, and a level needs an open output.
  if (!Check(SoundCall::CooperativeLevel) || window == 0 || !AvailableLocked()) return false;
  levels_[window] = level;
  Log(NowMs(), "level " + std::to_string(window) + (level == SoundLevel::Exclusive ? " exclusive" : " normal"));
  return true;
}

std::unique_ptr<PrimarySoundBuffer> MixingSoundDevice::CreatePrimaryBuffer(std::string* error) {
  auto lock = LockDevice();
  auto fail = [&](const char* why) -> std::unique_ptr<PrimarySoundBuffer> {
    if (error) *error = why;
    return nullptr;
  };
  if (!Check(SoundCall::CreatePrimary)) return fail("the primary buffer cannot be made");
  if (!AvailableLocked()) return fail("no sound device");
  // A level on any window is enough for the primary buffer.
  if (levels_.empty()) return fail("no window has a cooperative level");
  return std::make_unique<Primary>(link_, mixer_.output());
}

bool MixingSoundDevice::SetPrimaryFormat(const SoundFormat& format) {
  // Called by Primary::SetFormat with the link mutex held. At least one window must be Exclusive.
  // Here the format is only checked and logged; no mixer setting changes.
  if (!Check(SoundCall::PrimaryFormat) || !format.Valid()) return false;
  bool exclusive = false;
  for (const auto& [window, level] : levels_) exclusive |= level == SoundLevel::Exclusive;
  if (!exclusive) return false;
  Log(NowMs(), "primary " + std::to_string(format.rate) + " " + std::to_string(format.channels) + " " +
                   std::to_string(format.bits));
  return true;
}

std::unique_ptr<SoundWorker> MixingSoundDevice::StartWorker(uint32_t periodMs, std::function<void()> tick) {
  {
    auto lock = LockDevice();
    // The device lock covers only the checks; the worker is made without it.
    if (!Check(SoundCall::StartWorker) || periodMs == 0 || !tick) return nullptr;
  }
  return MakeWorker(periodMs, std::move(tick));
}

std::unique_ptr<SoundWorker> MixingSoundDevice::MakeWorker(uint32_t periodMs, std::function<void()> tick) {
  // The default worker: ThreadSoundWorker, with the given period and tick.
  return std::make_unique<ThreadSoundWorker>(periodMs, std::move(tick));
}

std::unique_ptr<SoundBuffer> MixingSoundDevice::CreateBuffer(const SoundFormat& format, uint32_t bytes,
                                                             std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<SoundBuffer> {
    if (error) *error = why;
    return nullptr;
  };
  if (!format.Valid()) {
    return fail("a buffer of " + std::to_string(format.rate) + " Hz, " + std::to_string(format.channels) +
                " channels, " + std::to_string(format.bits) + " bits is not a format this device mixes");
  }
  // Checked before the lock. Example for 16-bit stereo (4-byte frames): 1,000 bytes pass, 1,002
  // fail.
  if (bytes == 0 || bytes % format.BlockAlign() != 0 || bytes > kMaxSoundBufferBytes) {
    return fail("a buffer of " + std::to_string(bytes) + " bytes is not a whole number of " +
                std::to_string(format.BlockAlign()) + "-byte frames up to " + std::to_string(kMaxSoundBufferBytes));
  }
  auto lock = LockDevice();
  if (!Check(SoundCall::CreateBuffer)) return fail("the buffer cannot be made");
  if (!AvailableLocked()) return fail("no sound device");
  CatchUp();
  // The voice and its BufferState share this id; buffers_[id] creates a default state.
  const uint32_t id = NextId();
  mixer_.Add(id, format, bytes);
  buffers_[id];
  LogBuffer(id, format, bytes);
  return std::make_unique<MixedBuffer>(link_, id, format, bytes);
}

bool MixingSoundDevice::HasMasterVolume() { return settings_.enabled && settings_.masterControl; }

uint32_t MixingSoundDevice::MasterVolume() {
  auto lock = LockDevice();
  return master_;
}

bool MixingSoundDevice::SetMasterVolume(uint32_t value) {
  if (!HasMasterVolume() || value > kMasterVolumeMax) return false;
  auto lock = LockDevice();
  CatchUp();
  master_ = value;
  mixer_.SetMasterGain(static_cast<float>(value) / static_cast<float>(kMasterVolumeMax));
  Log(NowMs(), "master " + std::to_string(value));
  return true;
}

bool MixingSoundDevice::PlayWave(std::span<const uint8_t> wave, bool loop, std::string* error) {
  WavInfo info;
  SoundFormat format;
  if (!ReadWav(wave, &info, error) || !PlayableFormat(info, &format, error)) return false;
  // The data is rounded down to whole frames: 1,001 bytes of 16-bit mono play 1,000.
  const size_t bytes = info.data.size() - info.data.size() % format.BlockAlign();
  if (bytes > kMaxSoundBufferBytes) {
    if (error) *error = "the sound data of " + std::to_string(bytes) + " bytes is longer than can be played";
    return false;
  }
  auto lock = LockDevice();
  if (!AvailableLocked()) {
    if (error) *error = "no sound device";
    return false;
  }
  CatchUp();
  // The previous wave stops only after the new one has parsed and the device is available, so a
  // bad wave leaves the old one playing.
  StopWaveLocked();
  const uint32_t id = NextId();
  Mixer::Voice& v = mixer_.Add(id, format, static_cast<uint32_t>(bytes));
  std::copy_n(info.data.begin(), bytes, v.data.begin());
  LogBuffer(id, format, static_cast<uint32_t>(bytes));
  // The wave starts at once with no handle of its own; waveId_ lets the next PlayWave or StopWave
  // find it.
  v.playing = true;
  v.looping = loop;
  LogPlay(id, loop);
  waveId_ = id;
  return true;
}

void MixingSoundDevice::StopWaveLocked() {
  if (waveId_ == 0) return;
  if (Mixer::Voice* v = mixer_.Find(waveId_); v && v->playing) Log(NowMs(), "stop " + std::to_string(waveId_));
  // The wave's voice is removed, not just stopped.
  mixer_.Remove(waveId_);
  waveId_ = 0;
}

bool MixingSoundDevice::StopWave() {
  auto lock = LockDevice();
  CatchUp();
  StopWaveLocked();
  return true;
}

bool MixingSoundDevice::WavePlaying() {
  auto lock = LockDevice();
  CatchUp();
  const Mixer::Voice* v = waveId_ ? mixer_.Find(waveId_) : nullptr;
  return v && v->playing;
}

// ---------------------------------------------------------------- buffer operations

bool MixingSoundDevice::LockBuffer(uint32_t id, uint32_t offset, uint32_t bytes, SoundRegions* regions) {
  // Lock hands out a copy in staging, filled with the current contents. Example: size 1,000,
  // offset 800, 300 bytes gives 200 bytes from 800..999, then 100 from 0. Only one lock at a time,
  // and none on a lost buffer.
  if (!Check(SoundCall::Lock)) return false;
  Mixer::Voice* v = mixer_.Find(id);
  BufferState& b = buffers_[id];
  const auto size = static_cast<uint32_t>(v->data.size());
  if (!regions || b.locked || b.lost || offset >= size || bytes == 0 || bytes > size) return false;
  CatchUp();
  b.staging.resize(bytes);
  const uint32_t first = std::min(bytes, size - offset);
  std::copy_n(v->data.begin() + offset, first, b.staging.begin());
  std::copy_n(v->data.begin(), bytes - first, b.staging.begin() + first);
  b.locked = true;
  b.offset = offset;
  *regions = SoundRegions{b.staging.data(), first, bytes > first ? b.staging.data() + first : nullptr, bytes - first};
  return true;
}

bool MixingSoundDevice::UnlockBuffer(uint32_t id, const SoundRegions& regions) {
  if (!Check(SoundCall::Unlock)) return false;
  Mixer::Voice* v = mixer_.Find(id);
  BufferState& b = buffers_[id];
  const auto bytes = static_cast<uint32_t>(b.staging.size());
  // Only the regions this lock handed out are accepted: same first pointer and same total length.
  if (!b.locked || regions.first != b.staging.data() || regions.firstBytes + regions.secondBytes != bytes) return false;
  CatchUp();
  const auto size = static_cast<uint32_t>(v->data.size());
  // Writes back with the same split as Lock, wrapping to the start of the buffer.
  const uint32_t first = std::min(bytes, size - b.offset);
  std::copy_n(b.staging.begin(), first, v->data.begin() + b.offset);
  std::copy_n(b.staging.begin() + first, bytes - first, v->data.begin());
  b.locked = false;
  b.staging.clear();
  return true;
}

bool MixingSoundDevice::PlayBuffer(uint32_t id, bool looping) {
  if (!Check(SoundCall::Play) || buffers_[id].lost) return false;
  CatchUp();
  Mixer::Voice* v = mixer_.Find(id);
  // Starting a stopped buffer keeps its position but resets mixed, so CursorsOf holds back nothing
  // mixed earlier. Calling Play on a playing buffer only changes looping.
  if (!v->playing) v->mixed = 0;
  v->playing = true;
  v->looping = looping;
  LogPlay(id, looping);
  return true;
}

bool MixingSoundDevice::StopBuffer(uint32_t id) {
  if (!Check(SoundCall::Stop)) return false;
  CatchUp();
  Mixer::Voice* v = mixer_.Find(id);
  if (v->playing) Log(NowMs(), "stop " + std::to_string(id));
  v->playing = false;
  return true;
}

bool MixingSoundDevice::SetBufferPosition(uint32_t id, uint32_t offset) {
  if (!Check(SoundCall::SetPosition)) return false;
  Mixer::Voice* v = mixer_.Find(id);
  if (offset >= v->data.size()) return false;
  CatchUp();
  // The position is a frame count with 32 fraction bits. For 16-bit stereo, offset 1,003 becomes
  // frame 250.
  v->position = uint64_t{offset / v->format.BlockAlign()} << 32;
  v->mixed = 0;
  return true;
}

bool MixingSoundDevice::BufferPositions(uint32_t id, uint32_t* play, uint32_t* write) {
  if (!Check(SoundCall::Positions)) return false;
  CatchUp();
  const Mixer::Voice* v = mixer_.Find(id);
  // While stopped, both cursors are the current frame. While playing, CursorsOf's write cursor can
  // equal frames(), and the modulo wraps it to 0.
  Cursors c{v->frame(), v->frame()};
  if (v->playing) {
    c = CursorsOf(*v);
    c.play %= v->frames();
    c.write %= v->frames();
  }
  const uint32_t block = v->format.BlockAlign();
  // Frames become byte offsets.
  if (play) *play = c.play * block;
  if (write) *write = c.write * block;
  return true;
}

bool MixingSoundDevice::BufferPlaying(uint32_t id) {
  if (!Check(SoundCall::Playing)) return false;
  CatchUp();
  return mixer_.Find(id)->playing;
}

bool MixingSoundDevice::SetBufferVolume(uint32_t id, int32_t volume) {
  if (!Check(SoundCall::Volume) || volume < kVolumeSilent || volume > kVolumeFull) return false;
  CatchUp();
  mixer_.Find(id)->volume = volume;
  Log(NowMs(), "volume " + std::to_string(id) + " " + std::to_string(volume));
  return true;
}

bool MixingSoundDevice::SetBufferPan(uint32_t id, int32_t pan) {
  if (!Check(SoundCall::Pan) || pan < kPanLeft || pan > kPanRight) return false;
  CatchUp();
  mixer_.Find(id)->pan = pan;
  Log(NowMs(), "pan " + std::to_string(id) + " " + std::to_string(pan));
  return true;
}

bool MixingSoundDevice::SetBufferFrequency(uint32_t id, uint32_t hz) {
  Mixer::Voice* v = mixer_.Find(id);
  SoundFormat format = v->format;
  format.rate = hz;
  // The rate is checked through Valid on a copy of the format, so only 4,000..48,000 Hz pass.
  if (!Check(SoundCall::Frequency) || !format.Valid()) return false;
  CatchUp();
  v->format.rate = hz;
  Log(NowMs(), "frequency " + std::to_string(id) + " " + std::to_string(hz));
  return true;
}

bool MixingSoundDevice::BufferStatus(uint32_t id, uint32_t* flags) {
  if (!Check(SoundCall::Status) || !flags) return false;
  CatchUp();
  const Mixer::Voice* v = mixer_.Find(id);
  *flags = (v->playing ? kSoundStatusPlaying : 0) | (v->playing && v->looping ? kSoundStatusLooping : 0) |
           (buffers_[id].lost ? kSoundStatusLost : 0);
  return true;
}

bool MixingSoundDevice::RestoreBuffer(uint32_t id) {
  if (!Check(SoundCall::Restore)) return false;
  BufferState& b = buffers_[id];
  // A buffer that is not lost succeeds without changes.
  if (!b.lost) return true;
  CatchUp();
  Mixer::Voice* v = mixer_.Find(id);
  // The buffer is filled with its format's silence (0x80 for 8 bits, 0 for 16) and rewound to its
  // start.
  std::fill(v->data.begin(), v->data.end(), v->format.bits == 8 ? uint8_t{0x80} : uint8_t{0});
  v->position = 0;
  b.lost = false;
  Log(NowMs(), "restore " + std::to_string(id));
  return true;
}

void MixingSoundDevice::ReleaseBuffer(uint32_t id) {
  // Called from ~MixedBuffer under the link mutex. The voice is looked up with a null check before
  // the stop is logged.
  CatchUp();
  if (Mixer::Voice* v = mixer_.Find(id); v && v->playing) Log(NowMs(), "stop " + std::to_string(id));
  mixer_.Remove(id);
  buffers_.erase(id);
}

}  // namespace platform
