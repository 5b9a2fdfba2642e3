// What only the Windows demo does with its run directory: unzipped, the
// program sits in its run directory, so a start from a shortcut or a command
// prompt elsewhere moves there before anything is read.
#pragma once

// When the working directory is no run directory but the program's own
// folder, or a run directory beside it, is one, makes that the working
// directory. True when it moved.
bool enterRunDirectoryNearProgram();
