// The drive outlets of the send screen: copyListsToDiskette (drive A:) and copyListsToDrive (a
// drive letter the user types) probe the drive, copy every listed transfer file to its root and
// close each lottery copied for the day with an ILISTAS record.
#pragma once
#include <string>

#include "exchange/sendstate.h"
#include "shell/session.h"

namespace exchange {

// A drive letter the program may name: A to Z.
bool validDriveLetter(char letter);

// The probe: a new empty file of its own made at the drive's root, closed and erased again (never
// through a link, never over a file of the drive); false when the drive is not ready, not
// writable, or the letter is not A to Z.
bool probeDrive(shell::Session& s, char letter);

// The window (17, 15, 20, 65) in colvauxi: no disk, write-protected or unformatted; waits for a
// key and returns it. The colour is colvent afterwards.
int noDiskWindow(shell::Session& s);

// Copies st.listas to A:\ (after the probe, with the retry window). Esc in the window: every table
// closed, nothing copied or recorded. A copy that fails is reported in a window and ends the
// copying: only the lotteries whose files were copied get their ILISTAS records.
void copyListsToDiskette(shell::Session& s, SendState& st);
// The same on the drive whose letter is asked at (20, 46) under "Inserte Unidad:" (starting at
// "E"; Esc keeps the letter shown; only A to Z are taken), asked again before every retry.
void copyListsToDrive(shell::Session& s, SendState& st);

}  // namespace exchange
