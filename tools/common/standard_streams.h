// The tools' standard output and error carry the same bytes on every
// platform: a digest line ends in "\n", never "\r\n", and a 0x1A byte is
// not an end of file.
#pragma once

// Puts standard input, output and error in binary mode where the C library
// has a text mode (Windows); nothing to do elsewhere. Called first in main().
void useBinaryStandardStreams();
