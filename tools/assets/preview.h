// Previews of the assets for people: a PNG of each picture, one of the
// tunnel table seen through a texture, and a contact sheet of them all.
#pragma once

#include <string>

// Writes DIR/<picture>.png (e.g. "endlogo.png"), DIR/precalctube.png and
// DIR/contact_sheet.png. Prints what failed to standard error; false on failure.
bool writePreviews(const std::string &dir);

// Writes the program's 128 x 128 icon to PATH: the first letter of the end
// logo on its sky, each pixel doubled. Makes missing
// directories on the way; prints what failed to standard error; false on
// failure.
bool writeIcon(const std::string &path);
