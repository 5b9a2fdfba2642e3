// zep: makes, lists and unpacks resource archives.
#include <cstdio>
#include <cstring>

#include "tools/common/printable_name.h"
#include "tools/common/standard_streams.h"
#include "zep_tool.h"

namespace {

const char usage[] =
    "usage: zep COMMAND ...\n"
    "  zep create OUT [--filter best|zlib|none] FILE...\n"
    "      pack each FILE as a resource named by its path as given (default: best)\n"
    "  zep list ARCHIVE\n"
    "      name, size, stored size, compressor, pre-filter, post-filter, record offset\n"
    "  zep extract ARCHIVE [NAME...] [-C DIR]\n"
    "      write the named resources (all when none is named) under DIR (default .)\n"
    "  zep append HOST ARCHIVE\n"
    "      put ARCHIVE's resources at the end of HOST so that HOST opens as an archive\n"
    "  zep --help\n";

// Any argument, not only the command, can ask for help: "zep create out --help" prints the usage,
// but a "--help" after "--" is left to the command as an operand.
bool wantsHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0)
            return false;
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before anything is written to the standard streams.
    useBinaryStandardStreams();
    if (wantsHelp(argc, argv)) {
        fputs(usage, stdout);
        return exitOk;
    }
    // This is reached only when no argument asked for help; a bare "zep" is a usage error with
    // status 2.
    if (argc < 2) {
        reportError("no command given (try zep --help)");
        return exitUsage;
    }
    const std::string command = argv[1];
    // Everything after the command goes to it unparsed, and each command reads its own options.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "create")
        return runCreate(args);
    if (command == "list")
        return runList(args);
    if (command == "extract")
        return runExtract(args);
    if (command == "append")
        return runAppend(args);
    // The unknown command is printed escaped, so control characters in it do not reach the
    // terminal raw.
    reportError("unknown command '%s' (try zep --help)", printableName(command).c_str());
    return exitUsage;
}
