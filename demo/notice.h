// The one way the demo tells the person watching what is missing: a line on
// standard error where a terminal started it, a message box where it was
// double-clicked (notice.cpp, notice_windows.cpp).
#pragma once

// Shows `sentence`, one line without its end of line. On Windows it waits
// until the box is closed.
void showNotice(const char *sentence);
