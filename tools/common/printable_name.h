// Names that come from a file (an archive's resource names, above all) may
// hold anything, so a tool never prints one raw: a name holding ESC [2J
// would clear the terminal, and one holding a newline would forge a line of
// output. printableName() turns any name into one line of text a terminal
// shows as it is.
//
//   printf("%s\n", printableName(resource.name).c_str());
#pragma once

#include <string>

// The name with every byte a terminal would act on written as an escape, so
// the result holds no control character and is valid UTF-8:
//   - a backslash becomes "\\", so an escape in the output is never
//     mistaken for one in the name;
//   - newline, carriage return and tab become "\n", "\r" and "\t";
//   - any other C0 control, DEL, a C1 control (U+0080..U+009F) and every
//     byte that is not part of a valid, shortest UTF-8 sequence (a stray
//     continuation byte, a cut-off sequence, an overlong form, a surrogate,
//     beyond U+10FFFF) becomes "\xHH", one escape per byte, in lower case.
// Every other character, ASCII or a valid multibyte sequence, is kept as it
// is, so an ordinary name prints unchanged.
std::string printableName(const std::string &name);
