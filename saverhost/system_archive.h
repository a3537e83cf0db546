#pragma once
// The savers' archives live in the Windows system directory, where the
// launcher's installer copied them.
#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "saverhost/archive.h"

namespace saverhost {

// Opens "<system directory>\NAME". When the file cannot be opened a message
// box "ファイルオープンエラー %x" (the Windows error code in lower-case hex)
// captioned with the full path is shown. Returns null when the archive is
// missing or its directory is damaged; the scene then reports failure.
std::unique_ptr<PackedArchive> OpenSystemArchive(platform::Platform& platform, std::string_view name);

}  // namespace saverhost
