// wavtool: look inside, encode, decode and loop the collection's WAV sounds.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/wav.h"
#include "platform/audio_codec.h"
#include "tools/arctool/arc_pack.h"
#include "tools/arctool/tool_cli.h"
#include "tools/wavtool/ima_encoder.h"

namespace {

using toolcli::kOk;

// The 1017 samples a block follow from the block layout: one sample kept whole in the 4-byte
// header, then two 4-bit codes in each of the other 508 bytes, so 1 + 508 × 2 = 1017.
const char kUsageText[] =
    "usage: wavtool COMMAND ARGS\n"
    "\n"
    "Looks inside, makes and converts the collection's WAV sounds: 16-bit PCM and\n"
    "IMA ADPCM (mono, 22050 samples a second, blocks of 512 bytes of 1017 samples).\n"
    "\n"
    "commands:\n"
    "  info SOUND.wav                  format, data, length and loop; fails when the\n"
    "                                  stored loop is one a player cannot play\n"
    "  encode IN.wav OUT.wav           16-bit mono PCM at 22050 Hz to IMA ADPCM\n"
    "  decode IN.wav OUT.wav|OUT.raw   IMA ADPCM (or PCM) to 16-bit PCM: a WAV file, or\n"
    "                                  bare little-endian samples for a name ending in .raw\n"
    "  loop IN.wav OUT.wav START END   a 16-bit PCM sound with a loop from sample START up\n"
    "                                  to END (not included); START < END <= its samples\n"
    "  loop IN.wav OUT.wav --none      the same sound without a loop\n";

const toolcli::Cli kCli{"wavtool", kUsageText};

// The whole file stays in `bytes`, and `info` locates the sound data inside it by offset and size,
// so spans from Data are valid only while this Sound lives.
struct Sound {
  std::vector<uint8_t> bytes;
  formats::WavInfo info;
};

// A read failure's message is passed on as ReadHostFile wrote it; a WAV structure failure gets the
// path put in front.
bool Load(const std::string& path, Sound* sound, std::string* error) {
  if (!arcpack::ReadHostFile(path, &sound->bytes, error)) return false;
  if (!formats::WalkWav(sound->bytes, &sound->info, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

std::span<const uint8_t> Data(const Sound& s) {
  return std::span<const uint8_t>(s.bytes).subspan(s.info.data_start, s.info.data_size);
}

// The sample rate is not checked here: Samples takes any rate, and Encode tests the rate itself.
bool IsPcm16Mono(const formats::WavFormat& f) { return f.tag == formats::kWavPcm && f.channels == 1 && f.bits == 16; }

std::string Seconds(uint64_t samples, uint32_t rate) {
  char text[32];
  // A rate of zero prints "0.000 s" instead of dividing by zero.
  std::snprintf(text, sizeof text, "%.3f s", rate ? static_cast<double>(samples) / rate : 0.0);
  return text;
}

// The 16-bit mono samples of a sound: PCM as it is, IMA ADPCM through the
// compression manager, as a player hears them.
bool Samples(const Sound& s, std::vector<int16_t>* out, std::string* error) {
  const formats::WavFormat& f = s.info.format;
  std::vector<uint8_t> pcm;
  if (IsPcm16Mono(f)) {
    const std::span<const uint8_t> d = Data(s);
    pcm.assign(d.begin(), d.end());
  } else {
    // Anything not already 16-bit mono PCM goes through the codec. A format with no suggested PCM
    // target gets the message below; when Open itself fails, the message Open put in `error` is
    // kept.
    platform::AudioCodec codec;
    const std::optional<platform::AudioFormat> target = codec.SuggestPcm(f);
    std::unique_ptr<platform::AudioConversion> stream = target ? codec.Open(f, *target, error) : nullptr;
    if (!stream) {
      if (!target) *error = "format " + std::to_string(f.tag) + " cannot be decoded (16-bit mono PCM or IMA ADPCM only)";
      return false;
    }
    // The output buffer is sized up front from the data size and cut down to what was actually
    // produced once the conversion ends.
    pcm.resize(stream->DecodedSize(s.info.data_size));
    const platform::ConvertResult r =
        stream->Convert(Data(s), pcm, platform::kConvertBlockAlign | platform::kConvertEnd);
    // A conversion that stops early or leaves input bytes unused is treated as a failure, so a
    // sound is never returned shortened.
    if (!r.complete || r.used != s.info.data_size) {
      *error = "the sound data could not be decoded";
      return false;
    }
    pcm.resize(r.produced);
  }
  // Samples are read as little-endian pairs, and an odd trailing byte is dropped: 5 bytes give 2
  // samples.
  out->resize(pcm.size() / 2);
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = static_cast<int16_t>(formats::Load16(pcm.data() + 2 * i));
  return true;
}

int Info(const std::string& path) {
  Sound s;
  std::string error;
  if (!Load(path, &s, &error)) return kCli.Fail(error);
  const formats::WavFormat& f = s.info.format;
  const char* kind = f.tag == formats::kWavPcm ? "PCM" : f.tag == formats::kWavImaAdpcm ? "IMA ADPCM" : "other";
  std::cout << "format     " << kind << " (" << f.tag << "), " << f.channels << " channel(s), " << f.rate << " Hz, "
            << f.bits << " bits, blocks of " << f.block_align << " bytes, " << f.bytes_per_second
            << " bytes a second\n";
  std::cout << "data       " << s.info.data_size << " bytes at " << s.info.data_start << "\n";
  std::cout << "samples    " << s.info.Frames() << " (" << Seconds(s.info.Frames(), f.rate) << ")";
  if (s.info.fact_samples) std::cout << ", " << *s.info.fact_samples << " stated in \"fact\"";
  std::cout << "\n";
  // A loop that passed the checks is printed; a loop that is stored but unplayable makes `info`
  // exit with failure rather than just reporting it.
  if (s.info.loop) {
    std::cout << "loop       samples " << s.info.loop->start << " to " << s.info.loop->end << " ("
              << Seconds(s.info.loop->start, f.rate) << " to " << Seconds(s.info.loop->end, f.rate) << ")\n";
  } else if (s.info.stored_loop) {
    return kCli.Fail(path + ": the loop from sample " + std::to_string(s.info.stored_loop->start) + " to " +
                     std::to_string(s.info.stored_loop->end) + " is not played: it must start before its end, and end " +
                     "at most at the last of the " + std::to_string(s.info.Frames()) + " samples");
  } else {
    std::cout << "loop       none\n";
  }
  return kOk;
}

// The match is case-sensitive, so "OUT.RAW" is written as a WAV file.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int Encode(const std::string& in, const std::string& out) {
  Sound s;
  std::string error;
  if (!Load(in, &s, &error)) return kCli.Fail(error);
  // The rate is checked because EncodeWav always writes the fixed voice format of 22050 Hz; other
  // rates would play at the wrong speed.
  if (!IsPcm16Mono(s.info.format) || s.info.format.rate != formats::kWavRate) {
    return kCli.Fail(in + ": encode takes 16-bit mono PCM at 22050 Hz");
  }
  std::vector<int16_t> samples;
  if (!Samples(s, &samples, &error)) return kCli.Fail(in + ": " + error);
  if (!arcpack::WriteHostFile(out, imaenc::EncodeWav(samples), &error)) return kCli.Fail(error);
  return kOk;
}

int Decode(const std::string& in, const std::string& out) {
  Sound s;
  std::string error;
  if (!Load(in, &s, &error)) return kCli.Fail(error);
  std::vector<int16_t> samples;
  if (!Samples(s, &samples, &error)) return kCli.Fail(in + ": " + error);
  std::vector<uint8_t> bytes;
  // Raw output has no header at all: two bytes a sample, low byte first, with the rate lost.
  if (EndsWith(out, ".raw")) {
    bytes.resize(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) formats::Store16(bytes.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  } else {
    // A decoded WAV keeps the source rate, and no loop is passed, so none is written.
    bytes = formats::WritePcmWav(samples, s.info.format.rate);
  }
  if (!arcpack::WriteHostFile(out, bytes, &error)) return kCli.Fail(error);
  return kOk;
}

// The whole text must be a number that fits in 32 bits: "12x", "-1", "" and "4294967296" all fail.
bool ParseSample(const std::string& text, uint32_t* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

int Loop(const std::string& in, const std::string& out, std::optional<formats::WavLoop> loop) {
  Sound s;
  std::string error;
  if (!Load(in, &s, &error)) return kCli.Fail(error);
  if (!IsPcm16Mono(s.info.format)) return kCli.Fail(in + ": loops are set on 16-bit mono PCM sounds");
  std::vector<int16_t> samples;
  if (!Samples(s, &samples, &error)) return kCli.Fail(in + ": " + error);
  // For a sound of 100 samples, START 10 END 100 passes; END 101 or START equal to END is refused.
  // A missing loop skips the check.
  if (loop && !(loop->start < loop->end && loop->end <= samples.size())) {
    return kCli.Fail("a loop from " + std::to_string(loop->start) + " to " + std::to_string(loop->end) +
                     " cannot play: it must start before its end and end at most at " + std::to_string(samples.size()));
  }
  // With `loop` empty, the sound is rewritten with no loop, which is how --none removes one.
  if (!arcpack::WriteHostFile(out, formats::WritePcmWav(samples, s.info.format.rate, loop), &error)) {
    return kCli.Fail(error);
  }
  return kOk;
}

int Run(int argc, char** argv) {
  std::string command;
  std::vector<std::string> args;
  // When Start returns false, `status` holds the exit code that is returned as it is.
  if (int status = 0; !kCli.Start(argc, argv, &command, &args, &status)) return status;
  if (command == "info") {
    if (args.size() != 1) return kCli.Usage("info takes one sound");
    return Info(args[0]);
  }
  if (command == "encode" || command == "decode") {
    if (args.size() != 2) return kCli.Usage(command + " takes a sound and a file to write");
    return command == "encode" ? Encode(args[0], args[1]) : Decode(args[0], args[1]);
  }
  if (command == "loop") {
    // --none is checked first, because it takes three arguments where a START END loop takes four.
    if (args.size() == 3 && args[2] == "--none") return Loop(args[0], args[1], std::nullopt);
    formats::WavLoop loop;
    if (args.size() != 4) return kCli.Usage("loop takes a sound, a file to write, and START END or --none");
    if (!ParseSample(args[2], &loop.start) || !ParseSample(args[3], &loop.end)) {
      return kCli.Usage("loop: START and END are sample numbers from 0 to 4294967295");
    }
    return Loop(args[0], args[1], loop);
  }
  return kCli.Usage("unknown command \"" + command + "\"");
}

}  // namespace

// The command's status goes through Finish, which gives the value the process exits with.
int main(int argc, char** argv) { return kCli.Finish(Run(argc, argv)); }
