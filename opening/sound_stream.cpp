/*
 * Streams sound files into looping device buffers of four quarters that a worker thread refills.
 * SoundSystem sets the primary format at the exclusive level, drops back to normal and reserves an
 * arena against which each stream commits its read and decode buffers. SoundStream plays PCM
 * through Prepare, Play and the worker's Tick, all under one mutex. AdpcmStream replaces the
 * reading with IMA ADPCM blocks decoded by the platform codec. Create, or SetSourceFormat, must
 * come before Prepare, and Prepare before Play.
 */
#include "opening/sound_stream.h"

#include <algorithm>
#include <cstring>

namespace opening {
namespace {

constexpr uint32_t kQuarters = 4;

platform::SoundFormat ToSoundFormat(const formats::WavFormat& f) {
  return {f.rate, f.channels, f.bits};
}

}  // namespace

formats::WavFormat VoiceSourceFormat() {
  formats::WavFormat f;
  f.tag = formats::kWavImaAdpcm;
  f.channels = 1;
  f.rate = formats::kWavRate;
  f.bytes_per_second = formats::kImaBytesPerSecond;
  f.block_align = formats::kImaBlockBytes;
  f.bits = 4;
  f.extra_size = 2;
  f.samples_per_block = formats::kImaSamplesPerBlock;
  f.chunk_size = 20;
  return f;
}

// ---------------------------------------------------------------- arena

bool SoundArena::Reserve() {
  if (faults.refuseReserve) return false;
  reserved_ = true;
  committed_ = 0;
  return true;
}

void SoundArena::Release() {
  reserved_ = false;
  committed_ = 0;
}

bool SoundArena::Commit(uint32_t bytes) {
  // Every call is counted, refused or not, so refuseCommit names the nth call counting from 0.
  const int n = commits_++;
  // The rounded size must fit in what is left of the reservation. Testing against the remainder
  // keeps the sum from overflowing.
  if (!reserved_ || n == faults.refuseCommit || Rounded(bytes) > kReserveBytes - committed_) return false;
  committed_ += static_cast<uint32_t>(Rounded(bytes));
  return true;
}

void SoundArena::Decommit(uint32_t bytes) {
  // Clamped, so releasing more than is committed leaves zero instead of wrapping.
  committed_ -= static_cast<uint32_t>(std::min<uint64_t>(Rounded(bytes), committed_));
}

// ---------------------------------------------------------------- system

int SoundSystem::Startup(platform::WindowId window, const platform::SoundFormat& primaryFormat) {
  // Starting again always begins from a clean shutdown.
  Shutdown();
  platform::SoundDevice& d = device();
  if (!d.Available()) return kSoundNoDevice;
  window_ = window;
  // Each failure from here on undoes everything done so far, including the exclusive level.
  auto fail = [&](int result) {
    Shutdown();
    return result;
  };
  if (!d.SetCooperativeLevel(window, platform::SoundLevel::Exclusive)) return fail(kSoundLevelRefused);
  // Set between the two level changes, so Shutdown knows to return the window to the normal level.
  exclusive_ = true;
  primary_ = d.CreatePrimaryBuffer();
  if (!primary_) return fail(kSoundNoPrimary);
  if (!primary_->SetFormat(primaryFormat)) return fail(kSoundFormatRefused);
  if (!d.SetCooperativeLevel(window, platform::SoundLevel::Normal)) return fail(kSoundLevelRefused);
  exclusive_ = false;
  if (!arena.Reserve()) return fail(kSoundNoAddressSpace);
  started_ = true;
  return kSoundStarted;
}

void SoundSystem::Shutdown() {
  primary_.reset();
  arena.Release();
  if (exclusive_) device().SetCooperativeLevel(window_, platform::SoundLevel::Normal);
  exclusive_ = false;
  window_ = 0;
  started_ = false;
}

// ---------------------------------------------------------------- stream

SoundStream::~SoundStream() { SoundStream::Destroy(); }

bool SoundStream::CreateBuffer(const platform::SoundFormat& format, uint32_t readBufferBytes) {
  if (buffer_ || !format.Valid()) return false;
  platform::SoundDevice& d = system_.device();
  format_ = format;
  // Each quarter holds one second: a format of 44100 bytes a second gets a 176400-byte buffer of
  // 44100-byte quarters.
  bufferBytes_ = kQuarters * format.BytesPerSecond();
  buffer_ = d.CreateBuffer(format, bufferBytes_);
  if (!buffer_) return false;
  worker_ = d.StartWorker(kRefillPeriodMs, [this] { Tick(); });
  // When the worker cannot start or the commit is refused, both the worker and the buffer are
  // dropped before returning.
  if (!worker_ || !system_.arena.Commit(readBufferBytes)) {
    worker_.reset();
    buffer_.reset();
    return false;
  }
  // Records only the read buffer. AdpcmStream passes 0 and keeps track of its own buffers.
  committed_ = readBufferBytes;
  readBuffer_.assign(readBufferBytes, 0);
  return true;
}

bool SoundStream::Create(const platform::SoundFormat& format, uint32_t readBufferBytes) {
  return CreateBuffer(format, readBufferBytes);
}

void SoundStream::Destroy() {
  // The worker is stopped before the buffer goes, so no Tick can run against a reset buffer.
  Stop();
  if (worker_) worker_->Stop();
  worker_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  buffer_.reset();
  if (committed_) system_.arena.Decommit(committed_);
  committed_ = 0;
  readBuffer_.clear();
}

void SoundStream::Silence(uint8_t* dest, uint32_t length) const {
  // Silence is the midpoint 0x80 for unsigned 8-bit samples and zero for 16-bit samples.
  std::memset(dest, format_.bits == 8 ? 0x80 : 0x00, length);
}

void SoundStream::ResetSound() {
  file_.reset();
  dataStart_ = dataSize_ = readPos_ = 0;
  // −1 means the sound has no loop.
  loopStart_ = -1;
  loopEnd_ = 0;
  nextQuarter_ = 3;
  endFlag_ = false;
  endPosition_ = 0;
  lastPlay_ = 0;
  pending_ = pendingAt_ = 0;
}

bool SoundStream::Accepts(const formats::WavFormat& f) const {
  return f.tag == formats::kWavPcm && f.channels == format_.channels && f.rate == format_.rate &&
         f.bits == format_.bits && f.block_align == format_.BlockAlign();
}

bool SoundStream::Prepare(const SoundSource& source) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!source.file || !buffer_) return false;
  // Stopping and resetting under the lock keeps the worker from seeing a half-prepared stream.
  StopNow();
  ResetSound();
  formats::WavInfo info;
  if (!formats::WalkWav(*source.file, source.offset, source.size, &info, nullptr) || !Accepts(info.format))
    return false;
  dataStart_ = info.data_start;
  dataSize_ = info.data_size;
  loopEnd_ = dataSize_;
  if (info.loop && info.format.tag == formats::kWavPcm) {
    // Loop points count sample frames. With 4-byte frames, a loop start of 1000 becomes byte 4000.
    loopStart_ = int64_t{info.loop->start} * format_.BlockAlign();
    loopEnd_ = uint64_t{info.loop->end} * format_.BlockAlign();
  }
  file_ = source.file;
  // Quarters 0–2 are filled before play, and the first refill writes quarter 3.
  if (!Fill(0, 3 * (bufferBytes_ / kQuarters))) {
    StopNow();
    return false;
  }
  nextQuarter_ = 3;
  buffer_->SetPosition(0);
  buffer_->SetPan(platform::kPanCentre);
  return true;
}

bool SoundStream::Play() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!file_ || !buffer_) return false;
  buffer_->SetVolume(volume_);
  if (!buffer_->Play(true)) return false;
  playing_ = true;
  return true;
}

void SoundStream::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  StopNow();
}

void SoundStream::StopNow() {
  if (buffer_) buffer_->Stop();
  playing_ = false;
  // Dropping file_ makes Play fail until the next Prepare.
  file_.reset();
}

uint32_t SoundStream::Status() {
  std::lock_guard<std::mutex> lock(mutex_);
  uint32_t flags = 0;
  if (!buffer_ || !buffer_->Status(&flags)) return 0;
  return flags;
}

void SoundStream::Tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  Refill();
}

bool SoundStream::Fill(uint32_t offset, uint32_t bytes) {
  platform::SoundRegions r;
  if (!buffer_->Lock(offset, bytes, &r)) return false;
  int64_t end = ReadSound(r.first, r.firstBytes);
  if (r.second) {
    const int64_t more = ReadSound(r.second, r.secondBytes);
    // When the first region was filled completely and the second ran out, the end lies that far
    // into the second region.
    if (end < 0 && more >= 0) end = r.firstBytes + more;
  }
  const bool unlocked = buffer_->Unlock(r);
  if (end >= 0 && !endFlag_) {
    endFlag_ = true;
    // Only the first end is kept. Example: offset 132300 plus 50000 wraps to 5900 in a 176400-byte
    // buffer.
    endPosition_ = static_cast<uint32_t>((offset + static_cast<uint64_t>(end)) % bufferBytes_);
  }
  return unlocked;
}

void SoundStream::Refill() {
  if (!buffer_) return;
  uint32_t status = 0;
  if (!buffer_->Status(&status)) return;
  if (status & platform::kSoundStatusLost) {
    Recover();
    return;
  }
  if (!(status & platform::kSoundStatusPlaying)) return;
  uint32_t play = 0, write = 0;
  if (!buffer_->Positions(&play, &write)) return;
  if (endFlag_) {
    // The test allows for the play cursor wrapping. With lastPlay 170000 and play 3000, an end at
    // 1000 counts as passed and an end at 5900 does not.
    const bool passed = play >= lastPlay_ ? endPosition_ >= lastPlay_ && endPosition_ < play
                                          : endPosition_ >= lastPlay_ || endPosition_ < play;
    if (passed) {
      StopNow();
      return;
    }
  }
  lastPlay_ = play;
  const uint32_t quarter = bufferBytes_ / kQuarters;
  const uint32_t writing = write / quarter;
  // A quarter is not refilled while the play cursor can still be in it, that is, while it is the
  // quarter just behind the write cursor's. At most one quarter is filled per tick.
  if (nextQuarter_ == (writing + kQuarters - 1) % kQuarters) return;
  Fill(nextQuarter_ * quarter, quarter);
  nextQuarter_ = (nextQuarter_ + 1) % kQuarters;
}

void SoundStream::Recover() {
  if (!buffer_->Restore()) {
    // When the buffer cannot be restored a new one is made. If that fails too, playing stops.
    buffer_ = system_.device().CreateBuffer(format_, bufferBytes_);
    if (!buffer_) {
      playing_ = false;
      file_.reset();
      return;
    }
  }
  if (!file_) return;
  // What was written before is gone: the sound goes on from where reading stands.
  endFlag_ = false;
  lastPlay_ = 0;
  // Fill finds and records the end again if the sound ends within these quarters.
  Fill(0, 3 * (bufferBytes_ / kQuarters));
  nextQuarter_ = 3;
  buffer_->SetPosition(0);
  buffer_->SetPan(platform::kPanCentre);
  if (playing_) {
    buffer_->SetVolume(volume_);
    buffer_->Play(true);
  }
}

int64_t SoundStream::ReadSound(uint8_t* dest, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    if (pending_ == 0) {
      if (readPos_ >= loopEnd_) {
        // At the loop end the read position jumps to loopStart_ when it lies before the end.
        // Otherwise the rest of the region is silence and the count of real bytes is returned.
        if (loopStart_ >= 0 && static_cast<uint64_t>(loopStart_) < loopEnd_) {
          readPos_ = static_cast<uint64_t>(loopStart_);
          continue;
        }
        Silence(dest + done, length - done);
        return done;
      }
      // Reads are capped by the read buffer's size and never go past loopEnd_. An empty read
      // buffer gives n = 0 and is treated as unreadable.
      const auto n = static_cast<uint32_t>(std::min<uint64_t>(readBuffer_.size(), loopEnd_ - readPos_));
      if (n == 0 || !file_ || !file_->ReadAt(dataStart_ + readPos_, std::span<uint8_t>(readBuffer_.data(), n))) {
        // Data that cannot be read ends the sound here.
        loopStart_ = -1;
        // With loopEnd_ at the current position, the next pass takes the silence branch.
        loopEnd_ = readPos_;
        continue;
      }
      readPos_ += n;
      pending_ = n;
      pendingAt_ = 0;
    }
    const uint32_t take = std::min(pending_, length - done);
    std::memcpy(dest + done, readBuffer_.data() + pendingAt_, take);
    done += take;
    pendingAt_ += take;
    pending_ -= take;
  }
  // −1 means the whole region was filled with sound.
  return -1;
}

// ---------------------------------------------------------------- ADPCM

AdpcmStream::~AdpcmStream() { AdpcmStream::Destroy(); }

bool AdpcmStream::SetSourceFormat(const formats::WavFormat& source) {
  // Accepts only ADPCM, and works only once per stream, since conversion_ is then set.
  if (source.tag != formats::kWavImaAdpcm || conversion_) return false;
  platform::AudioCodec& codec = system_.platform().audio_codec();
  const std::optional<formats::WavFormat> pcm = codec.SuggestPcm(source);
  if (!pcm) return false;
  std::unique_ptr<platform::AudioConversion> conversion = codec.Open(source, *pcm, nullptr);
  if (!conversion) return false;
  const auto decodedBlock = static_cast<uint32_t>(conversion->DecodedSize(source.block_align));
  // Each refused commit gives back the commits that succeeded before it.
  if (!system_.arena.Commit(source.block_align)) return false;
  if (!system_.arena.Commit(decodedBlock)) {
    system_.arena.Decommit(source.block_align);
    return false;
  }
  if (!CreateBuffer(ToSoundFormat(*pcm), 0)) {
    system_.arena.Decommit(source.block_align);
    system_.arena.Decommit(decodedBlock);
    return false;
  }
  source_ = source;
  conversion_ = std::move(conversion);
  sourceBlock_.assign(source.block_align, 0);
  decoded_.assign(decodedBlock, 0);
  // Destroy gives back amounts based on the two vectors' sizes, which equal the committed amounts.
  extraCommitted_ = 1;
  return true;
}

void AdpcmStream::Destroy() {
  // The base Destroy stops the worker before the conversion is released.
  SoundStream::Destroy();
  if (extraCommitted_) {
    system_.arena.Decommit(static_cast<uint32_t>(sourceBlock_.size()));
    system_.arena.Decommit(static_cast<uint32_t>(decoded_.size()));
    extraCommitted_ = 0;
  }
  conversion_.reset();
}

bool AdpcmStream::Accepts(const formats::WavFormat& f) const {
  return conversion_ && f.tag == source_.tag && f.channels == source_.channels && f.rate == source_.rate &&
         f.block_align == source_.block_align && f.bits == source_.bits &&
         (f.samples_per_block == 0 || f.samples_per_block == source_.samples_per_block);
}

void AdpcmStream::ResetSound() {
  SoundStream::ResetSound();
  decodedLeft_ = decodedAt_ = 0;
  sourceEnded_ = false;
  if (conversion_) conversion_->Reset();
}

void AdpcmStream::StopNow() {
  SoundStream::StopNow();
  if (conversion_) {
    // The conversion is flushed and reset so the next sound decodes from a fresh state.
    conversion_->Convert({}, {}, platform::kConvertEnd);
    conversion_->Reset();
  }
}

int64_t AdpcmStream::ReadSound(uint8_t* dest, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    if (decodedLeft_ > 0) {
      const uint32_t take = std::min(decodedLeft_, length - done);
      std::memcpy(dest + done, decoded_.data() + decodedAt_, take);
      done += take;
      decodedAt_ += take;
      decodedLeft_ -= take;
      continue;
    }
    if (sourceEnded_ || !conversion_ || !file_) {
      Silence(dest + done, length - done);
      return done;
    }
    // Whole blocks are read up to dataSize_, and loop points play no part here. A size of 1000 in
    // 256-byte blocks reads 256, 256, 256 and then 232 as the last block.
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(sourceBlock_.size(), dataSize_ - readPos_));
    if (n == 0 || !file_->ReadAt(dataStart_ + readPos_, std::span<uint8_t>(sourceBlock_.data(), n))) {
      sourceEnded_ = true;
      continue;
    }
    readPos_ += n;
    const bool last = readPos_ == dataSize_;
    const platform::ConvertResult r =
        conversion_->Convert(std::span<const uint8_t>(sourceBlock_.data(), n), decoded_,
                             platform::kConvertBlockAlign | (last ? platform::kConvertEnd : 0u));
    if (!r.complete) {
      // The manager did not finish: the voice ends here rather than wait for it.
      sourceEnded_ = true;
      continue;
    }
    size_t produced = r.produced;
    if (last) {
      // What a flush yields joins the last block's sound; nothing else is played.
      const platform::ConvertResult flush =
          conversion_->Convert({}, std::span<uint8_t>(decoded_).subspan(produced), platform::kConvertEnd);
      if (flush.complete) produced += flush.produced;
      sourceEnded_ = true;
    }
    decodedLeft_ = static_cast<uint32_t>(produced);
    decodedAt_ = 0;
  }
  return -1;
}

}  // namespace opening
