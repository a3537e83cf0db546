#pragma once
// A sound worker on a thread of its own: it waits up to its period for its
// stop event and runs its tick every time the wait ends without it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/sound.h"

namespace platform {

class ThreadSoundWorker final : public SoundWorker {
 public:
  ThreadSoundWorker(uint32_t periodMs, std::function<void()> tick);
  ~ThreadSoundWorker() override { Stop(); }
  ThreadSoundWorker(const ThreadSoundWorker&) = delete;
  ThreadSoundWorker& operator=(const ThreadSoundWorker&) = delete;

  void Stop() override;

 private:
  void Run();

  std::chrono::milliseconds period_;
  std::function<void()> tick_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform
