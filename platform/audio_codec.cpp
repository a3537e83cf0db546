/*
 * Decodes mono 4-bit IMA ADPCM into little-endian 16-bit PCM at the same rate. AudioCodec checks
 * the source and target pair and opens an ImaConversion, which splits the source into blocks and
 * decodes each through DecodeImaBlock, which steps ImaDecodeNibble over every byte's two codes.
 * Staged faults can refuse the open or make conversions from a given count on report incomplete.
 */
#include "platform/audio_codec.h"

#include <algorithm>

namespace platform {
namespace {

constexpr size_t kImaHeaderBytes = 4;

bool IsImaMono(const AudioFormat& f) {
  return f.tag == formats::kWavImaAdpcm && f.channels == 1 && f.bits == 4 && f.rate != 0 &&
         f.block_align >= kImaHeaderBytes;
}

class ImaConversion : public AudioConversion {
 public:
  ImaConversion(size_t block, int incomplete_from) : block_(block), incomplete_from_(incomplete_from) {}

  size_t DecodedSize(size_t source_bytes) const override {
    const size_t whole = source_bytes / block_;
    // A short tail counts like a block of its own size; e.g. blocks of 512 bytes and 1100 source
    // bytes give 2·1017 + 145 = 2179 samples, 4358 bytes.
    return (whole * ImaBlockSamples(block_) + ImaBlockSamples(source_bytes % block_)) * 2;
  }

  ConvertResult Convert(std::span<const uint8_t> source, std::span<uint8_t> destination, unsigned flags) override {
    ConvertResult result;
    // From the staged count on, returns incomplete with nothing used or produced; the count only
    // advances while that fault is staged.
    if (incomplete_from_ >= 0 && conversions_++ >= incomplete_from_) return result;
    result.complete = true;
    // Open refuses blocks above 16384 bytes, which decode to at most 32761 samples, so one block
    // always fits here.
    int16_t samples[65536 / 2];
    while (!source.empty()) {
      size_t take = std::min(source.size(), block_);
      if (take < block_ && !(flags & kConvertEnd)) break;  // a short block only at the end
      const size_t n = ImaBlockSamples(take);
      // A block whose samples do not fit ends the call; used and produced tell the caller how far
      // it got.
      if (n * 2 > destination.size() - result.produced) break;
      DecodeImaBlock(source.first(take), std::span<int16_t>(samples, n));
      for (size_t i = 0; i < n; ++i) {
        const uint16_t v = static_cast<uint16_t>(samples[i]);
        destination[result.produced + 2 * i] = static_cast<uint8_t>(v);
        destination[result.produced + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      result.produced += n * 2;
      result.used += take;
      source = source.subspan(take);
    }
    return result;
  }

  void Reset() override {}  // every block carries its own state

 private:
  size_t block_;
  int incomplete_from_;
  int conversions_ = 0;
};

}  // namespace

size_t ImaBlockSamples(size_t bytes) {
  // E.g. 512 bytes: 1 + 508/4·8 = 1017 samples; bytes after the header short of a whole 4 are
  // dropped.
  return bytes < kImaHeaderBytes ? 0 : 1 + (bytes - kImaHeaderBytes) / 4 * 8;
}

size_t DecodeImaBlock(std::span<const uint8_t> block, std::span<int16_t> out) {
  const size_t n = ImaBlockSamples(block.size());
  if (n == 0 || out.size() < n) return 0;
  ImaState s;
  s.sample = static_cast<int16_t>(block[0] | block[1] << 8);
  s.index = block[2] <= kImaMaxIndex ? block[2] : 0;
  out[0] = static_cast<int16_t>(s.sample);
  size_t k = 1;
  // n is 1 plus a multiple of 8, so k reaches n exactly after a whole byte's pair of samples.
  for (size_t i = kImaHeaderBytes; k < n; ++i) {
    out[k++] = ImaDecodeNibble(s, block[i] & 0x0F);
    out[k++] = ImaDecodeNibble(s, block[i] >> 4);
  }
  return n;
}

std::optional<AudioFormat> AudioCodec::SuggestPcm(const AudioFormat& source) const {
  if (!IsImaMono(source)) return std::nullopt;
  AudioFormat pcm;
  pcm.tag = formats::kWavPcm;
  pcm.channels = 1;
  pcm.rate = source.rate;
  pcm.bits = 16;
  pcm.block_align = 2;
  pcm.bytes_per_second = source.rate * 2;
  return pcm;
}

std::unique_ptr<AudioConversion> AudioCodec::Open(const AudioFormat& source, const AudioFormat& target,
                                                  std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (faults.refuse_open) return fail("the compression manager refused to open a conversion stream");
  if (!IsImaMono(source)) return fail("only mono 4-bit IMA ADPCM can be decoded");
  if (source.block_align > 2 * 32768 / 4) return fail("ADPCM blocks of more than 16384 bytes are not supported");
  const AudioFormat pcm = *SuggestPcm(source);
  if (target.tag != pcm.tag || target.channels != pcm.channels || target.rate != pcm.rate || target.bits != pcm.bits ||
      target.block_align != pcm.block_align)
    return fail("IMA ADPCM decodes only to 16-bit mono PCM at the same rate");
  return std::make_unique<ImaConversion>(source.block_align, faults.incomplete_from);
}

}  // namespace platform
