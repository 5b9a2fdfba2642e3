// Runs the built pexavine-capture as a user would: a child process in a
// working directory of its choice.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
    int status = -1;      // exit status, or -1 when it did not exit normally
    std::string output;   // standard output
    std::string errors;   // standard error
};

// Runs the capture tool with `args` in `directory`.
ToolResult runCaptureTool(const std::vector<std::string> &args, const std::string &directory);

// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string &path);
