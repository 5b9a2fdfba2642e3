// zep create OUT [--filter best|zlib|none] FILE...
//
// OUT appears whole or not at all: it is written beside itself and renamed
// into place once complete, replacing whatever stood there (a link too,
// never followed).
#include "archive/zep_writer.h"
#include "tools/common/printable_name.h"
#include "zep_tool.h"

namespace {

// Maps a --filter value to the code passed to ZEPWriter::Add; on an unknown value it returns false
// and leaves *code unchanged, which runCreate reports as a usage error.
bool filterCodeOf(const std::string &name, uint32_t *code)
{
    if (name == "best")
        *code = 0xFFFF;
    else if (name == "zlib")
        *code = 1;
    else if (name == "none")
        *code = 0;
    else
        return false;
    return true;
}

} // namespace

int runCreate(const std::vector<std::string> &args)
{
    // This default is the same as "--filter best", and when --filter is given more than once the
    // last one wins.
    uint32_t code = 0xFFFF;
    std::string out;
    std::vector<std::string> files;
    bool optionsEnded = false;
    // The first argument that is not an option becomes OUT and the rest are files; after "--" even
    // "-x" is a name, and a lone "-" is always a name.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--filter" || arg.compare(0, 9, "--filter=") == 0)) {
            std::string value;
            if (arg == "--filter") {
                if (i + 1 == args.size()) {
                    reportError("create: --filter needs a value: best, zlib or none");
                    return exitUsage;
                }
                value = args[++i];
            } else {
                // Nine is the length of "--filter=", so "--filter=none" yields "none" and
                // "--filter=" yields an empty value, which filterCodeOf rejects.
                value = arg.substr(9);
            }
            if (!filterCodeOf(value, &code)) {
                reportError("create: unknown filter '%s' (use best, zlib or none)", printableName(value).c_str());
                return exitUsage;
            }
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            reportError("create: unknown option '%s'", printableName(arg).c_str());
            return exitUsage;
        } else if (out.empty()) {
            out = arg;
        } else {
            files.push_back(arg);
        }
    }
    // For example, "zep create out.zep" with no FILE gets this usage line.
    if (out.empty() || files.empty()) {
        reportError("create: usage: zep create OUT [--filter best|zlib|none] FILE...");
        return exitUsage;
    }

    ZEPWriter writer;
    for (const std::string &file : files) {
        if (file.size() > 65535) {
            reportError("create: name '%s...' is longer than 65535 bytes", printableName(file.substr(0, 40)).c_str());
            return exitFailed;
        }
        std::vector<unsigned char> bytes;
        if (!readWholeFile(file, bytes))
            return exitFailed;
        // Each file is stored under its path exactly as typed, packed with the one code chosen.
        if (!writer.Add(file.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()), code)) {
            reportError("create: cannot pack '%s'", printableName(file).c_str());
            return exitFailed;
        }
    }
    // Directories for OUT are made only after every file has been read and packed.
    if (!makeParentDirectories(out))
        return exitFailed;
    return writeArchiveFile(out, writer, "create") ? exitOk : exitFailed;
}
