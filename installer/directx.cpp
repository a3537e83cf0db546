/*
 * Does the DirectX set-up by copying ddraw.dll and then dsound.dll from the source folder into the
 * system directory, replacing files already there and clearing each copy's read-only attribute.
 */
#include "installer/directx.h"

#include <string>

#include "launcher/config.h"

namespace installer {

int DirectXSetupStandIn::Setup(platform::WindowId, std::string_view sourceFolder, uint32_t flags) {
  namespace pm = platform::machine;
  if (flags != kSetupWithDrivers && flags != kSetupWithoutDrivers) return -1;
  for (const char* name : {"ddraw.dll", "dsound.dll"}) {
    const std::string target = launcher::JoinWindowsPath(machine_.folders().SystemDirectory(), name);
    if (machine_.files().Copy(launcher::JoinWindowsPath(sourceFolder, name), target, false) != pm::kErrorSuccess) return -1;
    machine_.files().SetReadOnly(target, false);
  }
  // Reached only when both copies succeeded; the answer depends on the flags alone.
  return flags == kSetupWithDrivers ? 1 : 0;
}

}  // namespace installer
