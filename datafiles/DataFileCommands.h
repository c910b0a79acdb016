#pragma once

namespace parlune {

class Form1;

// Save ("保存"): writes the address, date and title lists to their files,
// keeping each version it replaces in the user's backups.
void saveRegister(Form1& form);

// Load ("読込"): enables Add, Erase and Browse, then reads the three files
// into their lists, stopping quietly at the first that cannot be opened or
// read to its end (the part read is still put in its list).
void loadRegister(Form1& form);

// Erase ("登録消去"): deletes the address file only.
void eraseRegister(Form1& form);

}  // namespace parlune
