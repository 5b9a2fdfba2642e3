// Where the capture goes when --out is not given: the run directory is
// often not the user's to write (an installed share/pexavine), so the
// default falls back to a directory that is.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

enum DefaultOutputResult {
    OUTPUT_AS_GIVEN,  // --out was given, or the working directory is writable
    OUTPUT_MOVED,     // options->out now lies in a fallback directory
    OUTPUT_NOWHERE,   // no directory to write; `message` says to pass --out
};

// When --out is missing and the format writes files, checks that the
// working directory can take them; if not, puts the default name in
// $XDG_VIDEOS_DIR or else $HOME, the first that is a writable directory.
// `message` is the one line to show for OUTPUT_MOVED and OUTPUT_NOWHERE.
DefaultOutputResult chooseDefaultOutput(CaptureOptions *options, std::string *message);
