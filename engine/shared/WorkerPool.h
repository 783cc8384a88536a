// A few threads that share out the items of one task at a time. The calling
// thread works on the task too, so a pool of one thread starts none, and a
// pool the system gives fewer threads than asked works with those it got.
// The threads start with the first task of more than one item: a command
// that never has two items at once starts none.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/FileIo.h"

namespace modBinary {

class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls Task(i) once for every i below Count, in rising order of starting,
    // and returns when every call has returned. Task must not throw.
    void Run(std::size_t count, const std::function<void(std::size_t)>& task);

  private:
    void StartHelpers();
    static void* ServeOn(void* pool);
    void Serve();
    void TakeItems();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t round_ = 0;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    unsigned threads_;
    bool helpersStarted_ = false;
    std::vector<pthread_t> helpers_;
};

// The number of threads worth using, at most Limit, never more than the CPUs.
unsigned UsefulThreads(unsigned limit);

}  // namespace modBinary
