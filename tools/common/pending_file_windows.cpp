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
const size_t keptNameBytes = 200;

void setError(std::string *error, const std::string &path, int code)
{
    *error = "cannot write " + printableName(path) + ": " + strerror(code);
}

std::string temporaryNameFor(const std::string &name, unsigned attempt)
{
    static uint32_t calls = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    uint64_t mix = static_cast<uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15ull;
    mix ^= static_cast<uint64_t>(now.QuadPart);
    mix ^= static_cast<uint64_t>(++calls) << 20 ^ attempt;
    mix *= 0xBF58476D1CE4E5B9ull;
    mix ^= mix >> 31;
    char suffix[24];
    snprintf(suffix, sizeof suffix, ".%012llx.tmp", static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFull));
    return "." + name.substr(0, keptNameBytes) + suffix;
}

size_t lastSeparator(const std::string &path)
{
    return path.find_last_of("/\\");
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

} // namespace

bool beginPendingFile(const std::string &path, PendingFile *file, std::string *error)
{
    reset(file);
    file->path = path;
    const size_t slash = lastSeparator(path);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    if (name.empty() || name == "." || name == ".." || name.find(':') != std::string::npos) {
        setError(error, path, name.empty() || name == "." || name == ".." ? EISDIR : EINVAL);
        return false;
    }
    const std::wstring target = widePath(path);
    if (target.empty()) {
        setError(error, path, EINVAL);
        return false;
    }
    if (const int refused = refusedTarget(target)) {
        setError(error, path, refused);
        return false;
    }
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temporaryPath = directory + temporaryNameFor(name, attempt);
        const std::wstring wide = widePath(temporaryPath);
        // Not inherited; shared for deletion so that an interrupt can remove
        // it while it is open.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
                continue;
            setError(error, path, errnoFromWindowsError(code));
            return false;
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(wide.c_str());
            setError(error, path, EMFILE);
            return false;
        }
        file->fd = fd;
        file->name = name;
        file->temporaryName = temporaryPath.substr(directory.size());
        file->temporaryPath = temporaryPath;
        return true;
    }
    setError(error, path, EEXIST);
    return false;
}

bool writePendingFile(PendingFile *file, const void *bytes, size_t length, std::string *error)
{
    const unsigned char *at = static_cast<const unsigned char *>(bytes);
    while (length > 0) {
        if (file->fd < 0) {
            setError(error, file->path, EBADF);
            return false;
        }
        const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
        const int written = _write(file->fd, at, chunk);
        if (written <= 0) {
            setError(error, file->path, written < 0 ? errno : ENOSPC);
            return false;
        }
        at += written;
        length -= static_cast<size_t>(written);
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
    const std::wstring target = widePath(file->path);
    // Checked again: something may have been put there while writing.
    if (const int refused = refusedTarget(target)) {
        setError(error, file->path, refused);
        abandonPendingFile(file);
        return false;
    }
    const std::wstring temporary = widePath(file->temporaryPath);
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
        DeleteFileW(widePath(file->temporaryPath).c_str());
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
