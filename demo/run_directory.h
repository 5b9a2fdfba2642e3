// The demo reads its assets relative to the working directory; started
// anywhere else it would play without pictures and say nothing. This check
// tells the user where it looked and how to start it properly.
#pragma once

#include <string>

// When the working directory holds neither "pexavine.dat" nor "data/",
// prints one line to standard error naming that directory and how to run
// `program` (e.g. "pexavine-capture") from its run directory, and returns
// true. Silent otherwise, returning false.
bool reportMissingRunDirectory(const char *program);

// The run directory of an installed program (share/pexavine beside its
// bin/) when the working directory is not a run directory itself; "" in a
// run directory, in a build tree, or where the working directory or the
// program's own path cannot be named. An installed tool started in the
// user's own folder reads the demo from there.
std::string installedRunDirectory();
