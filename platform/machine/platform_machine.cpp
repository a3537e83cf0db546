// Platform::machine(): the machine under --root, else under the default root
// ($OXA_ROOT, else the user's XDG data folder). Compiled into the platform
// core, which links the machine library.
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/posix/instance_lock.h"

namespace platform {

machine::Machine& Platform::machine() {
  if (!machine_) {
    machine_ =
        std::make_shared<machine::Machine>(options_.root.empty() ? posix::DefaultRootDirectory() : options_.root);
    for (const machine::FaultSpec& f : options_.faults) machine_->faults().Arm(f);
  }
  return *machine_;
}

}  // namespace platform
