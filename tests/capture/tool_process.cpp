/*
 * Runs the capture tool as a child process and collects its exit status, standard output and
 * standard error. Output goes to files in a scratch folder, which the parent reads back and
 * deletes after the child exits. readFile reads these files and the golden lists.
 */
#include "tests/capture/tool_process.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_folder.h"

std::string readFile(const std::string &path)
{
    std::string content;
    FILE *file = fopen(path.c_str(), "rb");
    // An unreadable file gives an empty string, not an error.
    if (!file)
        return content;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    fclose(file);
    return content;
}

ToolResult runCaptureTool(const std::vector<std::string> &args, const std::string &directory)
{
    ToolResult result;
    const std::string scratch = makeScratchFolder("capture");
    const std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";

    // The launcher's words (an emulator in a cross build), then the tool.
    std::vector<std::string> argvStrings;
    std::istringstream launcher(PROGRAM_LAUNCHER);
    for (std::string word; launcher >> word;)
        argvStrings.push_back(word);
    argvStrings.push_back(CAPTURE_TOOL);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // argv points into argvStrings' buffers, so argvStrings must not change or go away before
    // execvp.
    for (std::string &arg : argvStrings)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit 126 means the output files or directory failed, 127 below means exec failed; the
        // parent sees either as the status.
        if (out < 0 || err < 0 || chdir(directory.c_str()) != 0)
            _exit(126);
        dup2(out, 1);
        dup2(err, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A failed fork or wait, or a child killed by a signal, leaves status at -1; the output files
    // are still read.
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.output = readFile(outPath);
    result.errors = readFile(errPath);
    removeScratchFolder(scratch);
    return result;
}
