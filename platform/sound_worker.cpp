/*
 * Runs the tick on a thread of its own between period-long waits; Stop sets the shared flag and
 * wakes the wait early.
 */
#include "platform/sound_worker.h"

namespace platform {

ThreadSoundWorker::ThreadSoundWorker(uint32_t periodMs, std::function<void()> tick)
    : period_(periodMs), tick_(std::move(tick)) {
  thread_ = std::thread([this] { Run(); });
}

void ThreadSoundWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // A tick that calls Stop runs on the worker thread itself, which cannot join itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ThreadSoundWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, period_, [this] { return stop_; })) {
    lock.unlock();
    tick_();
    lock.lock();
  }
}

}  // namespace platform
