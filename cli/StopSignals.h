// How signals reach a command that is writing: SIGINT, SIGTERM and SIGHUP ask it
// to stop at the engine's next safe point instead of ending the program mid-write.
#pragma once

// From here on the stop signals are only recorded, and a reader that goes
// away makes writes fail instead of ending the program. No call is restarted
// after a stop signal, so nothing waits on through one.
void CatchStopSignals();

// The last stop signal that arrived, or 0.
int StopSignal();

// Readable once a stop signal has arrived, and from then on: a wait for an
// output polls it too, so that no wait outlasts a stop. -1 before CatchStopSignals.
int StopSignalFd();
