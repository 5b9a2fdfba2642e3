/*
 * Converts names between narrow strings and UTF-16 with the Windows conversion calls, and maps
 * Windows error codes to errno values. widePath and wideFromUtf8 share wideFrom and differ only in
 * code page: the ANSI page or UTF-8. utf8FromWide converts the other way, and
 * errnoFromWindowsError is a plain lookup.
 */
#include "tools/common/windows_names.h"

#include <windows.h>

#include <cerrno>

namespace {

std::wstring wideFrom(unsigned codePage, const std::string &text)
{
    if (text.empty())
        return std::wstring();
    // The conversion runs twice: first with no buffer, to get the count of UTF-16 units, then to
    // fill a string of that size. With MB_ERR_INVALID_CHARS, an invalid sequence makes the count
    // 0, so the result is empty and never holds replacement characters.
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

} // namespace

std::wstring widePath(const std::string &path)
{
    return wideFrom(CP_ACP, path);
}

std::wstring wideFromUtf8(const std::string &name)
{
    return wideFrom(CP_UTF8, name);
}

std::string utf8FromWide(const std::wstring &name)
{
    if (name.empty())
        return std::string();
    // The same two passes size the UTF-8 result in bytes; a count of 0 or less gives an empty
    // string.
    const int length = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

int errnoFromWindowsError(unsigned long code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    // Any code not listed becomes EIO, so every input yields some errno value.
    default:
        return EIO;
    }
}
