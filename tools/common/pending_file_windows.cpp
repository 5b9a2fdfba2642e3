// The Windows form of the pending file (tools/common/pending_file.h). The
// temporary is made with CREATE_NEW, which fails on any name already there,
// a link or a junction included, and is written in binary. The commit is
// MoveFileExW with replace and write-through: rename() cannot replace a file
// here, and MoveFileExW replaces a link at the final name instead of writing
// through it. A directory, a junction or any other reparse point standing
// at the final name is refused.
//
// Windows has no directory descriptors: beginPendingFileAt() is not offered
// here, and the fields about the directory stay unused.
#include "tools/common/pending_file.h"
#include "tools/common/pending_file_utf8.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/common/printable_name.h"
#include "tools/common/windows_names.h"

namespace {

// As on POSIX: the temporary's own name stays well within 255 characters.
const size_t keptNameCharacters = 200;

void setError(std::string *error, const std::string &path, int code)
{
    *error = "cannot write " + printableName(path) + ": " + strerror(code);
}

std::wstring temporaryNameFor(const std::wstring &name, unsigned attempt)
{
    static uint32_t calls = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    uint64_t mix = static_cast<uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15ull;
    mix ^= static_cast<uint64_t>(now.QuadPart);
    mix ^= static_cast<uint64_t>(++calls) << 20 ^ attempt;
    mix *= 0xBF58476D1CE4E5B9ull;
    mix ^= mix >> 31;
    wchar_t suffix[24];
    swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%012llx.tmp",
             static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFull));
    return L"." + name.substr(0, keptNameCharacters) + suffix;
}

size_t lastSeparator(const std::string &path)
{
    return path.find_last_of("/\\");
}

std::string ansiFromWide(const std::wstring &name)
{
    const int length = WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

void reset(PendingFile *file)
{
    if (file->fd >= 0)
        _close(file->fd);
    *file = PendingFile();
}

// A name the temporary may not replace: a directory, or a reparse point of
// any kind (a junction, a symbolic link to a directory, a mount point).
int refusedTarget(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EISDIR;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EPERM;
    return 0;
}

// The temporary beside `target` (all of it in UTF-16), found by the name
// `name`. The final and the temporary path are kept in UTF-8 in the name
// fields, which the directory-less form leaves free, for the commit.
bool beginWide(const std::wstring &target, const std::wstring &directory, const std::wstring &name,
               const std::string &shownPath, PendingFile *file, std::string *error)
{
    reset(file);
    file->path = shownPath;
    if (name.empty() || name == L"." || name == L".." || name.find(L':') != std::wstring::npos) {
        setError(error, shownPath, name.empty() || name == L"." || name == L".." ? EISDIR : EINVAL);
        return false;
    }
    if (const int refused = refusedTarget(target)) {
        setError(error, shownPath, refused);
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temporary = directory + temporaryNameFor(name, attempt);
        // Not inherited; shared for deletion so that an interrupt can remove
        // it while it is open.
        const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                continue;
            setError(error, shownPath, errnoFromWindowsError(code));
            return false;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(temporary.c_str());
            setError(error, shownPath, EMFILE);
            return false;
        }
        file->fd = fd;
        file->name = utf8FromWide(target);
        file->temporaryName = utf8FromWide(temporary);
        file->temporaryPath = file->temporaryName;
        return true;
    }
    setError(error, shownPath, EEXIST);
    return false;
}

} // namespace

bool beginPendingFile(const std::string &path, PendingFile *file, std::string *error)
{
    reset(file);
    const size_t slash = lastSeparator(path);
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::wstring target = widePath(path);
    const std::wstring wideDirectory = widePath(directory);
    if (target.empty() || wideDirectory.size() > target.size()) {
        file->path = path;
        setError(error, path, EINVAL);
        return false;
    }
    if (!beginWide(target, wideDirectory, target.substr(wideDirectory.size()), path, file, error))
        return false;
    // A program writing by name gets the temporary in the form the path
    // was given in.
    file->temporaryPath = directory + ansiFromWide(wideFromUtf8(file->temporaryName).substr(wideDirectory.size()));
    return true;
}

bool beginPendingFileUtf8(const std::wstring &directory, const std::string &name, const std::string &shownPath,
                          PendingFile *file, std::string *error)
{
    const std::wstring wideName = wideFromUtf8(name);
    if (wideName.empty()) {
        reset(file);
        file->path = shownPath;
        setError(error, shownPath, EILSEQ);
        return false;
    }
    const size_t slash = wideName.find_last_of(L"/\\");
    const std::wstring inside = slash == std::wstring::npos ? std::wstring() : wideName.substr(0, slash + 1);
    const std::wstring last = slash == std::wstring::npos ? wideName : wideName.substr(slash + 1);
    return beginWide(directory + L"\\" + wideName, directory + L"\\" + inside, last, shownPath, file, error);
}

bool writePendingFile(PendingFile *file, const void *bytes, size_t length, std::string *error)
{
    const unsigned char *at = static_cast<const unsigned char *>(bytes);
    const HANDLE handle = file->fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(file->fd));
    if (handle == INVALID_HANDLE_VALUE) {
        setError(error, file->path, EBADF);
        return false;
    }
    // WriteFile itself, not _write: a write cut short by a full disk must
    // be tried again to learn why, and the C library's _write reports a
    // short write with whatever error happened to be left behind.
    while (length > 0) {
        const DWORD chunk = length > (1u << 30) ? (1u << 30) : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle, at, chunk, &written, nullptr)) {
            setError(error, file->path, errnoFromWindowsError(GetLastError()));
            return false;
        }
        if (written == 0) {
            setError(error, file->path, ENOSPC);
            return false;
        }
        at += written;
        length -= written;
    }
    return true;
}

bool commitPendingFile(PendingFile *file, std::string *error)
{
    if (file->fd < 0) {
        setError(error, file->path, EBADF);
        return false;
    }
    const int closed = _close(file->fd);
    const int closeError = errno;
    file->fd = -1;
    if (closed != 0) {
        setError(error, file->path, closeError);
        abandonPendingFile(file);
        return false;
    }
    const std::wstring target = wideFromUtf8(file->name);
    // Checked again: something may have been put there while writing.
    if (const int refused = refusedTarget(target)) {
        setError(error, file->path, refused);
        abandonPendingFile(file);
        return false;
    }
    const std::wstring temporary = wideFromUtf8(file->temporaryName);
    if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        setError(error, file->path, errnoFromWindowsError(GetLastError()));
        abandonPendingFile(file);
        return false;
    }
    file->temporaryName.clear();
    reset(file);
    return true;
}

void abandonPendingFile(PendingFile *file)
{
    if (file->fd >= 0) {
        _close(file->fd);
        file->fd = -1;
    }
    if (!file->temporaryName.empty())
        DeleteFileW(wideFromUtf8(file->temporaryName).c_str());
    reset(file);
}

bool replaceFileWith(const std::string &path, const void *bytes, size_t length, std::string *error)
{
    PendingFile file;
    if (beginPendingFile(path, &file, error) && writePendingFile(&file, bytes, length, error) &&
        commitPendingFile(&file, error))
        return true;
    abandonPendingFile(&file);
    return false;
}
