/*
 * Keeps the first signal heard and announces each one, repeats included.
 */
#include "StopSignals.h"

int StopSignals::First() const { return first_; }

void StopSignals::Hear(int signal) {
    if (first_ == 0) first_ = signal;
    emit heard(signal);
}
