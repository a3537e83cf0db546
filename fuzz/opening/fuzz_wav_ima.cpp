// Any bytes as a WAV sound inside an archive entry (a range of the input):
// the walk stays inside the entry, a loop is one a stream can play, and IMA
// ADPCM data decodes through the compression manager block by block. With the
// first byte's top bit set, the input is the data of a well-formed IMA ADPCM
// file (block size from the input), so that decoding is reached at once.
#include <cstdlib>
#include <vector>

#include "formats/bytes.h"
#include "formats/wav.h"
#include "platform/audio_codec.h"

namespace {

std::vector<uint8_t> ImaFile(uint16_t block, std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  formats::ByteWriter w(&out);
  w.Tag("RIFF");
  w.U32(static_cast<uint32_t>(4 + 28 + 8 + data.size()));
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(20);
  for (uint16_t v : {uint16_t{formats::kWavImaAdpcm}, uint16_t{1}}) w.U16(v);
  w.U32(22050);
  w.U32(11100);
  for (uint16_t v : {block, uint16_t{4}, uint16_t{2}, uint16_t((block - 4) * 2 + 1)}) w.U16(v);
  w.Tag("data");
  w.U32(static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::vector<uint8_t> bytes(data + 2, data + size);
  if (data[0] & 0x80) bytes = ImaFile(static_cast<uint16_t>(4 + (data[1] % 32) * 4), bytes);
  const size_t before = data[0] % 16, after = data[1] % 16;
  if (bytes.size() < before + after) return 0;
  formats::MemoryFile file(bytes);
  const uint64_t entry_size = bytes.size() - before - after;
  formats::WavInfo info;
  std::string error;
  if (!formats::WalkWav(file, before, entry_size, &info, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (info.data_start < before || info.data_start + info.data_size > before + entry_size || info.data_size == 0) std::abort();
  if (info.loop && !(info.loop->start < info.loop->end && info.loop->end <= info.Frames())) std::abort();

  platform::AudioCodec codec;
  const std::optional<platform::AudioFormat> pcm = codec.SuggestPcm(info.format);
  if (!pcm) return 0;
  std::unique_ptr<platform::AudioConversion> stream = codec.Open(info.format, *pcm, &error);
  if (!stream) return 0;
  const size_t block = info.format.block_align;
  std::vector<uint8_t> source(block), out(stream->DecodedSize(block));
  uint64_t produced = 0;
  for (uint64_t at = 0; at < info.data_size; at += block) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block, info.data_size - at));
    if (!file.ReadAt(info.data_start + at, std::span<uint8_t>(source).first(n))) std::abort();
    const bool last = at + n == info.data_size;
    const platform::ConvertResult r = stream->Convert(std::span<const uint8_t>(source).first(n), out,
                                                      platform::kConvertBlockAlign | (last ? platform::kConvertEnd : 0u));
    if (!r.complete || r.used != n || r.produced > out.size()) std::abort();
    produced += r.produced;
  }
  if (produced != info.Frames() * 2) std::abort();
  return 0;
}
