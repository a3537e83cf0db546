#pragma once
// Named locks held by a running process and released by the system when the
// process ends, however it ends: the single-instance test across processes.
#include <memory>
#include <string>

namespace platform::posix {

class InstanceLocks {
 public:
  explicit InstanceLocks(std::string directory);

  class Held {
   public:
    explicit Held(int fd) : fd_(fd) {}
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    int fd_;
  };

  // Takes the lock; null when another holder has it, or when the folder or
  // the lock file is unusable (a symbolic link, no permission): `why` then
  // says so (it stays empty for a lock that is held elsewhere).
  std::unique_ptr<Held> Acquire(const std::string& name, std::string* why = nullptr);
  // True when some process (this one included) holds the lock.
  bool IsHeld(const std::string& name);

 private:
  std::string PathFor(const std::string& name) const;
  std::string dir_;
};

// The folder that stands for the machine when no --root is given:
// $OXA_ROOT, else $XDG_DATA_HOME/oxa-collection, else ~/.local/share/oxa-collection.
std::string DefaultRootDirectory();

}  // namespace platform::posix
