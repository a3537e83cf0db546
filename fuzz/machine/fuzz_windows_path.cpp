// Windows paths: a parsed path is normalized and stays normalized, and a
// resolved path never leaves its drive's folder under the root.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"

namespace pm = platform::machine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pm::TemporaryRoot temporary;
  // The lambda runs once, on the first input, so the two files are put under the root a single
  // time and every later run reuses the same root.
  static pm::TemporaryRoot* root = [] {
    temporary.Put("C:\\WINDOWS\\SYSTEM\\BALLING.ARC", "x");
    temporary.Put("Q:\\saver\\X.SCR", "y");
    return &temporary;
  }();
  std::string_view path(reinterpret_cast<const char*>(data), size);
  // Relative input is parsed against drive C with WINDOWS as the current folder, and the reparse
  // uses the same current folder so both parses start alike.
  pm::WindowsPath current{'C', {"WINDOWS"}};
  pm::WindowsPath out;
  if (pm::ParseWindowsPath(path, current, out) == pm::kErrorSuccess) {
    std::string text = out.ToString();
    if (text.size() > pm::kMaxPath) std::abort();
    for (const std::string& part : out.parts) {
      if (part.empty() || part == "." || part == ".." || pm::sjis::FindChar(part, '\\') != std::string::npos ||
          pm::sjis::FindChar(part, '/') != std::string::npos) {
        std::abort();
      }
    }
    pm::WindowsPath again;
    // The printed text must parse again into an equal path: a normalized path survives its own
    // ToString.
    if (pm::ParseWindowsPath(text, current, again) != pm::kErrorSuccess || !(again == out)) std::abort();
  }
  pm::HostPath hp;
  if (root->machine().paths().Resolve(path, hp) == pm::kErrorSuccess) {
    std::string drive = root->machine().paths().DriveFolder(hp.path.drive);
    // Passes the drive folder itself or anything below it; testing for drive + "/" stops a sibling
    // whose name merely begins with the drive folder's name.
    if (hp.host != drive && hp.host.rfind(drive + "/", 0) != 0) std::abort();
  }
  // These conversions run only to expose crashes or sanitizer findings; their results are not
  // checked.
  pm::sjis::ToUpperAscii(path);
  pm::sjis::ToUtf8Lossy(path);
  pm::sjis::FromUtf8Lossy(path);
  return 0;
}
