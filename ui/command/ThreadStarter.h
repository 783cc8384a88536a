// Starts the thread a command runs on, behind an interface so that tests can
// have the system refuse it.
#pragma once

class QThread;

class ThreadStarter {
  public:
    virtual ~ThreadStarter() = default;
    // False when the system would not start the thread.
    virtual bool Start(QThread& thread) = 0;
};

class QtThreadStarter : public ThreadStarter {
  public:
    bool Start(QThread& thread) override;
};
