#pragma once

/// Whether another instance of the program runs for this user. Takes this instance's guard
/// on first call; when the guard cannot be created the program counts as the only instance.
bool IsAnotherInstanceRunning();

/// Asks the running instance to restore its window ("raise"); sends nothing when no
/// connection can be made.
void RaiseRunningInstance();

/// Releases the instance guard (at exit, before a restarted instance may need it). Must run
/// while the toolkit is still up: on every way out of start-up and in the exit handler, never
/// from a static destructor.
void StopSingleInstance();
