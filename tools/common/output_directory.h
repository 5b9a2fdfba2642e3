// Every tool treats a missing output directory the same way: it makes it,
// with every missing directory above it, as `mkdir -p` would.
#pragma once

#include <string>

// Makes `dir` and its missing parents. False when that fails, with the
// reason in `error` ("cannot make DIR: REASON").
bool makeOutputDirectory(const std::string &dir, std::string *error);

// Makes the missing directories above the file `path`; false as above.
bool makeDirectoriesAbove(const std::string &path, std::string *error);
