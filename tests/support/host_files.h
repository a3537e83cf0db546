#pragma once
// Host files of a test, read and written whole.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace testsupport {

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether two host files hold the same bytes, read in blocks (large files too).
inline bool SameFileBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  static char p[1 << 16], q[1 << 16];
  for (;;) {
    x.read(p, sizeof p);
    y.read(q, sizeof q);
    if (x.gcount() != y.gcount() || !std::equal(p, p + x.gcount(), q)) return false;
    if (!x || !y) return x.eof() && y.eof();
  }
}

// The permission bits of a host file (0 when it cannot be read).
inline unsigned FileMode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testsupport
