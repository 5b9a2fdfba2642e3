// zep extract ARCHIVE [NAME...] [-C DIR], the Windows form (zep_extract.cpp
// is the POSIX one, with the same messages and statuses).
//
// Windows has no directory descriptors to walk by, so each directory on a
// name's way is made and then looked at by its path: a reparse point there
// (a symbolic link or a junction) is refused with one line, as a symbolic
// link is on POSIX, and the other names are still extracted. At the name
// itself the pending file (pending_file_windows.cpp) replaces a file or a
// file link and refuses a directory or a junction. Entry names are UTF-8
// and go to the wide file functions as such, so a file gets its real name
// whatever the code page; the directory from the command line is in that
// code page.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "archive/zep_archive.h"
#include "tools/common/pending_file.h"
#include "tools/common/pending_file_utf8.h"
#include "tools/common/printable_name.h"
#include "tools/common/windows_names.h"
#include "zep_tool.h"

namespace {

// A name whose last part is "." or ".." (".", "a/.", "a/..") names a
// directory, never a file.
bool namesADirectory(const std::string &name)
{
    const std::string last = name.substr(name.rfind('/') + 1);
    return last == "." || last == "..";
}

// The same file (or a hard link to it): same volume, same index.
bool sameFile(const std::wstring &one, const std::wstring &other)
{
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::wstring *paths[2] = {&one, &other};
    for (int i = 0; i < 2; ++i) {
        const HANDLE handle = CreateFileW(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        const BOOL known = GetFileInformationByHandle(handle, &info[i]);
        CloseHandle(handle);
        if (!known)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// Something other than a file on disk stands at `path`: a device (NUL,
// CON) or a pipe. Opened for no access at all, which waits for nothing.
bool standsOtherThanAFile(const std::wstring &path)
{
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type != FILE_TYPE_DISK;
}

// A name stays inside the target directory when it is relative, has no
// ".." part and names a file; here also no drive, no ':' (a drive or a
// stream) and no backslash (a second separator).
bool staysInside(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name.back() == '/' ||
        name.find_first_of(":\\") != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2)
            return false;
        start = slash + 1;
    }
    return true;
}

enum ExtractResult { extracted, skipped, writeFailed };

// Makes the directories on name's way below `directory`. False when one is
// refused (*refused) or cannot be made or used.
bool makeWayInside(const std::string &directory, const std::wstring &wideDirectory, const std::string &name,
                   bool *refused)
{
    *refused = false;
    std::string shown = directory;
    std::wstring wide = wideDirectory;
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1) {
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == ".")
            continue;
        shown += "/" + part;
        wide += L"\\" + wideFromUtf8(part);
        if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            reportError("extract: cannot create directory '%s': %s", printableName(shown).c_str(),
                        strerror(errnoFromWindowsError(GetLastError())));
            return false;
        }
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            reportError("extract: refusing '%s': '%s' is a symbolic link or junction", printableName(name).c_str(),
                        printableName(shown).c_str());
            *refused = true;
            return false;
        }
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            const int reason = attributes == INVALID_FILE_ATTRIBUTES ? errnoFromWindowsError(GetLastError()) : ENOTDIR;
            reportError("extract: cannot use '%s': %s", printableName(shown).c_str(), strerror(reason));
            return false;
        }
    }
    return true;
}

ExtractResult extractOne(ZEPArchive *archive, const std::string &archivePath, const std::string &name,
                         const std::string &directory, const std::wstring &wideDirectory)
{
    if (namesADirectory(name)) {
        reportError("extract: refusing '%s': it names a directory, not a file", printableName(name).c_str());
        return skipped;
    }
    if (!staysInside(name)) {
        reportError("extract: refusing '%s': it would be written outside '%s'", printableName(name).c_str(),
                    printableName(directory).c_str());
        return skipped;
    }
    if (!archive->HasResource(name.c_str())) {
        reportError("extract: no resource '%s' in '%s'", printableName(name).c_str(),
                    printableName(archivePath).c_str());
        return skipped;
    }
    std::wstring wideName = wideFromUtf8(name);
    if (wideName.empty()) {
        reportError("extract: refusing '%s': the name is not UTF-8", printableName(name).c_str());
        return skipped;
    }
    for (wchar_t &c : wideName)
        c = c == L'/' ? L'\\' : c;
    int32_t size = 0;
    std::unique_ptr<unsigned char[]> bytes(readResourceOrReport(archive, archivePath, name.c_str(), &size, "extract"));
    if (!bytes)
        return skipped;
    bool refused = false;
    if (!makeWayInside(directory, wideDirectory, name, &refused))
        return refused ? skipped : writeFailed;
    const std::string shown = directory + "/" + name;
    // A directory there could not be replaced; nothing is written for it.
    const std::wstring target = wideDirectory + L"\\" + wideName;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reportError("extract: cannot write '%s': %s", printableName(shown).c_str(), strerror(EISDIR));
        return writeFailed;
    }
    // The archive being read (or a hard link to it) stays as it is, so the
    // entries after this one can still be read from it.
    if (attributes != INVALID_FILE_ATTRIBUTES && sameFile(target, widePath(archivePath))) {
        reportError("extract: refusing '%s': '%s' is the archive being read", printableName(name).c_str(),
                    printableName(shown).c_str());
        return skipped;
    }
    // Nor is anything written into a device or a pipe someone left there:
    // an entry is a file, and a pipe without a reader would wait for good.
    if (standsOtherThanAFile(target)) {
        reportError("extract: refusing '%s': '%s' is not a regular file", printableName(name).c_str(),
                    printableName(shown).c_str());
        return skipped;
    }
    PendingFile file;
    std::string error;
    if (!beginPendingFileUtf8(wideDirectory, name, shown, &file, &error) ||
        !writePendingFile(&file, bytes.get(), static_cast<size_t>(size), &error) ||
        !commitPendingFile(&file, &error)) {
        abandonPendingFile(&file);
        reportError("extract: %s", error.c_str());
        return writeFailed;
    }
    return extracted;
}

} // namespace

int runExtract(const std::vector<std::string> &args)
{
    std::string archivePath;
    std::string directory = ".";
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "-C") {
            if (i + 1 == args.size()) {
                reportError("extract: -C needs a directory");
                return exitUsage;
            }
            directory = args[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            reportError("extract: unknown option '%s'", printableName(arg).c_str());
            return exitUsage;
        } else if (archivePath.empty()) {
            archivePath = arg;
        } else {
            names.push_back(arg);
        }
    }
    if (archivePath.empty() || directory.empty()) {
        reportError("extract: usage: zep extract ARCHIVE [NAME...] [-C DIR]");
        return exitUsage;
    }
    std::unique_ptr<ZEPArchive> archive(openArchive(archivePath));
    if (!archive || !makeParentDirectories(directory + "/"))
        return exitFailed;
    // The directory itself is the caller's choice and may be reached
    // through a link or a junction; everything below it is checked.
    const std::wstring wideDirectory = widePath(directory);
    const DWORD attributes = wideDirectory.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wideDirectory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const int reason = attributes == INVALID_FILE_ATTRIBUTES ? errnoFromWindowsError(GetLastError()) : ENOTDIR;
        reportError("extract: cannot use '%s': %s", printableName(directory).c_str(), strerror(reason));
        return exitFailed;
    }
    if (names.empty()) {
        ZEPResourceInfo resource;
        for (int32_t i = 0; archive->ResourceAt(i, &resource); ++i)
            names.push_back(resource.name);
    }
    int status = exitOk;
    for (const std::string &name : names) {
        const ExtractResult result = extractOne(archive.get(), archivePath, name, directory, wideDirectory);
        if (result != extracted)
            status = exitFailed;
        if (result == writeFailed)
            break;
    }
    return status;
}
