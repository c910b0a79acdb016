#pragma once

namespace parlune {

class Form1;

// Add ("追加"): enables Save, then appends the address box, the picker's
// date and the title box to the three lists, as they are.
void addRegistration(Form1& form);

// The three "選択削除" buttons: each enables Save, then removes the selected
// item of its own list; with nothing selected no list changes.
void deleteSelectedAddress(Form1& form);
void deleteSelectedTitle(Form1& form);
void deleteSelectedDate(Form1& form);

// A new selection in the address list: enables Open and keeps the address
// in the hidden holder, where it stays even if the item is removed.
void selectAddress(Form1& form);

}  // namespace parlune
