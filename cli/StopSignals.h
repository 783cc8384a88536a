// How signals reach a command that is writing: SIGINT, SIGTERM and SIGHUP ask it
// to stop at the engine's next safe point instead of ending the program mid-write.
#pragma once

// From here on the stop signals are only recorded, and a reader that goes
// away makes writes fail instead of ending the program. No call is restarted
// after a stop signal, so nothing waits on through one; a call that does not
// return, into a file system that no longer answers, is ended with the
// program, as a kill would end it, some seconds after the stop.
void CatchStopSignals();

// The last stop signal that arrived, or 0.
int StopSignal();

// Waits until Fd is ready for Events, or fails; false when a stop signal came
// first. No wait outlasts a stop, however late in it the signal comes.
bool WaitUnlessStopped(int fd, short events);
