#pragma once
// The samples of the opening's sound files as the player hears them: PCM as
// it is, IMA ADPCM decoded block by block as the voice stream does.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/wav.h"
#include "platform/audio_codec.h"

namespace ovttest {

// 16-bit PCM data of `wav` as `info` places it.
inline std::vector<int16_t> PcmSamples(const std::vector<uint8_t>& wav, const formats::WavInfo& info) {
  std::vector<int16_t> out(info.data_size / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(formats::Load16(wav.data() + info.data_start + 2 * i));
  return out;
}

// The samples of an IMA ADPCM file, decoded block by block as the voice stream does.
inline std::vector<int16_t> DecodedSamples(const std::vector<uint8_t>& wav, const formats::WavInfo& info) {
  platform::AudioCodec codec;
  std::string error;
  std::unique_ptr<platform::AudioConversion> stream = codec.Open(info.format, *codec.SuggestPcm(info.format), &error);
  EXPECT_NE(stream, nullptr) << error;
  if (!stream) return {};
  std::vector<uint8_t> pcm(stream->DecodedSize(info.data_size));
  const platform::ConvertResult r = stream->Convert(std::span(wav).subspan(info.data_start, info.data_size), pcm,
                                                    platform::kConvertBlockAlign | platform::kConvertEnd);
  EXPECT_TRUE(r.complete);
  formats::WavInfo as_pcm = info;
  as_pcm.data_start = 0;
  as_pcm.data_size = r.produced;
  return PcmSamples(pcm, as_pcm);
}

}  // namespace ovttest
