#pragma once
// An outside decoder for comparing sounds: sox turns a WAVE file into its
// 16-bit samples.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

inline bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// The samples sox decodes from `wav`; none when sox fails. `name` keeps the
// temporary files of different callers apart.
inline std::optional<std::vector<int16_t>> SoxSamples(const std::vector<uint8_t>& wav, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sox_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / (name + ".wav"), out = dir / (name + ".raw");
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
  const std::string command = "sox '" + in.string() + "' -t raw -e signed -b 16 -L '" + out.string() + "' 2>/dev/null";
  std::optional<std::vector<int16_t>> samples;
  if (std::system(command.c_str()) == 0) {
    std::ifstream raw(out, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>()};
    samples.emplace(bytes.size() / 2);
    for (size_t i = 0; i < samples->size(); ++i)
      (*samples)[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  fs::remove(in);
  fs::remove(out);
  return samples;
}

}  // namespace testsupport
