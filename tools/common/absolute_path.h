// Whether a path names the same place from any working directory.
#pragma once

// On this platform: a '/'-prefixed path on POSIX; on Windows a drive letter
// with a separator ("C:\", "d:/") or a UNC path ("\\server\share").
bool isAbsolutePath(const char *path);

// The Windows rule on any platform. "C:name" (relative to drive C's own
// working directory) and "\name" (relative to the current drive) are not
// absolute.
bool isAbsoluteWindowsPath(const char *path);
