// A small program that plays sound on the platform layer, for tests on both
// back ends: it streams a tone as the opening player streams its music, or
// plays a wave file, and says on stdout what it did.
//
//   sound-probe [common options] stream SECONDS HZ
//   sound-probe [common options] wave FILE [loop] [-for MS]
//   sound-probe [common options] silent       (asks nothing of the sound device)
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/program.h"
#include "tests/support/tone_stream.h"
#include "tests/support/wav_fixture.h"

namespace {

constexpr const char* kUsage =
    "usage: sound-probe stream SECONDS HZ | wave FILE [loop] [-for MS] | silent\n"
    "Streams a tone through a looping four-second buffer, or plays a wave file\n"
    "(until it ends, or for MS milliseconds), and reports on stdout.";

bool Number(const std::string& s, uint32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

int Stream(platform::Platform& p, uint32_t seconds, uint32_t hz) {
  const auto sound = testsupport::Tone(hz, platform::kCollectionSoundFormat.rate, size_t{seconds} * 22050);
  const testsupport::StreamReport r = testsupport::StreamSound(p, sound);
  if (!r.ok) {
    std::fprintf(stderr, "sound-probe: %s\n", r.error.c_str());
    return 1;
  }
  std::printf("streamed play=%u stopped=%u refills=%d over-play=%d\n", r.playMs, r.stoppedMs, r.refills,
              r.refillsOverPlay);
  return 0;
}

int Wave(platform::Platform& p, const std::string& path, bool loop, uint32_t forMs) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "sound-probe: cannot read %s\n", path.c_str());
    return 2;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  const uint32_t start = p.clock().NowMs();
  if (!p.sound().PlayWave(bytes, loop, &error)) {
    std::printf("not played: %s\n", error.c_str());
    return 0;
  }
  while (p.sound().WavePlaying() && (forMs == 0 || platform::TimeUntil(p.clock().NowMs(), start + forMs) > 0))
    p.clock().Sleep(5);
  p.sound().StopWave();
  std::printf("played %u ms\n", p.clock().NowMs() - start);
  return 0;
}

int Probe(platform::Platform& p, const std::vector<std::string>& args) {
  uint32_t a = 0, b = 0;
  if (args.size() == 2 && args[1] == "silent") {
    std::printf("silent\n");
    return 0;
  }
  if (args.size() == 4 && args[1] == "stream" && Number(args[2], a) && Number(args[3], b) && a > 0 && b > 0)
    return Stream(p, a, b);
  if (args.size() >= 3 && args[1] == "wave") {
    bool loop = false;
    uint32_t forMs = 0;
    for (size_t i = 3; i < args.size(); ++i) {
      if (args[i] == "loop") {
        loop = true;
      } else if (args[i] == "-for" && i + 1 < args.size() && Number(args[i + 1], forMs)) {
        ++i;
      } else {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
      }
    }
    return Wave(p, args[2], loop, forMs);
  }
  std::fprintf(stderr, "%s\n", kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, kUsage, Probe); }
