/*
 * Writes the presentation's trace lines to a file; each call of Line writes one line and flushes
 * it, and with no file open Line does nothing.
 */
#include "opening/trace.h"

#include <cerrno>
#include <cstring>

namespace opening {

bool Trace::Open(const std::string& path, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_ && error) *error = "cannot write " + path + ": " + std::strerror(errno);
  return file_ != nullptr;
}

void Trace::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Trace::Line(uint32_t ms, uint64_t frame, const std::string& event) {
  if (!file_) return;
  std::string text = event;
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(file_, "%u %llu %s\n", ms, static_cast<unsigned long long>(frame), text.c_str());
  // Flushing every line keeps the file complete up to the last event written.
  std::fflush(file_);
}

}  // namespace opening
