// The CD manifest: any text is read or refused with a line number, and what
// is read names only clean relative paths (the tool joins them to folders).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/cdimage/manifest.h"

namespace {

bool Clean(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/' || path.find('\\') != std::string::npos) return false;
  const std::string wrapped = "/" + path + "/";
  return wrapped.find("//") == std::string::npos && wrapped.find("/./") == std::string::npos &&
         wrapped.find("/../") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<cdimage::Entry> entries;
  std::string error;
  if (!cdimage::ParseManifest(text, entries, error)) {
    if (!error.starts_with("line ")) std::abort();
    return 0;
  }
  for (const cdimage::Entry& e : entries)
    if (!Clean(e.cdPath) || !Clean(e.source) || e.madeBy.empty()) std::abort();
  return 0;
}
