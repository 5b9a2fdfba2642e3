// The installed capture tool, started in the user's own folder, renders
// the installed demo and writes where the user is.
#pragma once

#include <string>

#include "tools/capture/capture_options.h"

// Makes a relative output path absolute against the working directory and
// enters `runDir`. False, with `message` saying why, when either fails.
bool enterInstalledRunDirectory(const std::string &runDir, CaptureOptions *options, std::string *message);
