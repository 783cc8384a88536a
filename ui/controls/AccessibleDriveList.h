// The drive list as a screen reader finds it: named by its accessible name,
// with the chosen volume as its value and as its text.
#pragma once

// Gives every DriveListBox that interface; once is enough, before any is asked for.
void MakeDriveListsAccessible();
