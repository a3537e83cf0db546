// Any bytes as a WAVE file: the reader either fails with a reason or finds
// spans inside the bytes and a loop inside the data; what it calls playable
// is mixed for a moment, as the wave playback would.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/sound_mixer.h"
#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  platform::WavInfo info;
  std::string error;
  if (!platform::ReadWav(bytes, &info, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const auto inside = [&](std::span<const uint8_t> s) {
    return s.empty() || (s.data() >= data && s.data() + s.size() <= data + size);
  };
  if (!inside(info.data) || !inside(info.formatExtra)) std::abort();
  if (info.loop) {
    if (info.blockAlign == 0 || info.loop->start >= info.loop->end ||
        info.loop->end > info.data.size() / info.blockAlign)
      std::abort();
  }
  platform::SoundFormat format;
  if (!platform::PlayableFormat(info, &format, &error)) return 0;
  if (!format.Valid() || info.data.size() < format.BlockAlign()) std::abort();
  // A short piece of the sound, looped into both kinds of output.
  const size_t bytesUsed = std::min<size_t>(info.data.size(), 4096) / format.BlockAlign() * format.BlockAlign();
  for (platform::SoundFormat out : {platform::kCollectionSoundFormat, platform::SoundFormat{44100, 2, 16}}) {
    platform::Mixer mixer(out);
    platform::Mixer::Voice& v = mixer.Add(1, format, static_cast<uint32_t>(bytesUsed));
    std::copy_n(info.data.begin(), bytesUsed, v.data.begin());
    v.playing = true;
    v.looping = info.loop.has_value();
    std::vector<int16_t> pcm(256 * out.channels);
    mixer.Mix(pcm.data(), 256, nullptr);
  }
  return 0;
}
