#pragma once
// Writing the files a user names (a tool's output, a screenshot) and the
// files a tool makes inside a folder (the entries taken out of an archive),
// so that a failure never leaves a file half written or cut: the bytes go to
// a temporary file next to the target, every write and the close are
// checked, and the temporary file is renamed over the target at the end.
#include <string>
#include <string_view>

namespace platform::posix {

// `path` as the user named it: a symbolic link is written through (its
// target is replaced); a device or a FIFO (/dev/stdout, /dev/null) is
// written directly. An existing file keeps its permissions. False with
// `error` ("cannot write OUT.png: No space left on device").
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* error);

// The file `name` in `folder`: nothing in the folder is followed, a symbolic
// link or another file of that name is replaced, never written through. False
// with `error`, also when the name is a folder.
bool WriteFileInFolder(const std::string& folder, const std::string& name, std::string_view bytes,
                       std::string* error);

// Flushes standard output; false with `error` when anything written to it
// was lost (a full disk, a closed pipe).
bool FlushStandardOutput(std::string* error);

}  // namespace platform::posix
