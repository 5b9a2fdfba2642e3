// Why an asset could not be used. The demo plays on in black where a
// picture cannot be used and says nothing more; a tool that renders it must
// say which asset failed and why. Such a tool sets a reporter before the
// demo starts up, and every loader that falls back to black (or to a zero
// tunnel table) calls it once with the asset's name and the reason:
//
//     setAssetProblemReporter(printProblem);
//     // "data/krid4.raw", "missing from data/ (No such file or directory)"
//
// Without a reporter (the demo's case) nothing is looked into or printed.
#pragma once

#include <cstdint>
#include <string>

class ZEPArchive;

using AssetProblemReporter = void (*)(const char *name, const char *reason);

// Sets the reporter; null turns reporting off again.
void setAssetProblemReporter(AssetProblemReporter reporter);

// True while a reporter is set: the loaders only look for reasons then.
bool reportingAssetProblems();

// Hands one problem to the reporter, if any.
void reportAssetProblem(const char *name, const std::string &reason);

// Why `name` could not be read from `archive`, or as a loose file when
// `archive` is null, where a resource of at most `largest` bytes and at
// least `smallest` was wanted: missing, not a regular file, over the limit,
// too short or unreadable.
std::string assetReadProblem(const char *name, ZEPArchive *archive, uint32_t largest, int64_t smallest);
