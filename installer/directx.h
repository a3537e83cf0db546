#pragma once
// The DirectX redistributable's set-up function, as the installer calls it:
// the launcher's main window, the source folder on the CD (".\directx") and
// the set-up flags. It answers 0 (installed), 1 (installed, Windows must
// restart) or another value (it failed).
#include <cstdint>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/windows.h"

namespace installer {

inline constexpr uint32_t kSetupWithDrivers = 0x1000001B;  // DirectDraw, DirectSound, their drivers, prompt
inline constexpr uint32_t kSetupWithoutDrivers = 0x3;      // DirectDraw and DirectSound only

class DirectXSetup {
 public:
  virtual ~DirectXSetup() = default;
  virtual int Setup(platform::WindowId window, std::string_view sourceFolder, uint32_t flags) = 0;
};

// The stand-in for the redistributable: copies "ddraw.dll" and "dsound.dll"
// from the source folder into the system directory and answers 1 for the
// flags with drivers, 0 for those without, -1 for other flags, a missing
// file or a failed copy.
class DirectXSetupStandIn final : public DirectXSetup {
 public:
  explicit DirectXSetupStandIn(platform::machine::Machine& machine) : machine_(machine) {}
  int Setup(platform::WindowId window, std::string_view sourceFolder, uint32_t flags) override;

 private:
  platform::machine::Machine& machine_;
};

}  // namespace installer
