// The demo reads its assets relative to the working directory; started
// anywhere else it would play without pictures and say nothing. This check
// tells the user where it looked and how to start it properly.
#pragma once

#include <string>

// When the working directory holds neither "pexavine.dat" nor "data/", the
// one line, without its end of line, that names that directory and says how
// to run `program` (e.g. "pexavine-capture") from its run directory; empty
// otherwise.
std::string missingRunDirectoryMessage(const char *program);

// The same line printed to standard error, returning true; silent
// otherwise, returning false.
bool reportMissingRunDirectory(const char *program);

// The run directory of an installed program (share/pexavine beside its
// bin/) when the working directory is not a run directory itself; "" in a
// run directory, in a build tree, or where the working directory or the
// program's own path cannot be named. An installed tool started in the
// user's own folder reads the demo from there.
std::string installedRunDirectory();
