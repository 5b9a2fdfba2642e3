// The Windows form of the run-directory check (demo/run_directory.h): the
// program's path from GetModuleFileNameW, every name handled in UTF-16 so
// that folders with spaces and letters outside the code page work, and the
// message in UTF-8.
#include "demo/run_directory.h"
#include "demo/run_directory_windows.h"

#include <windows.h>

#include <direct.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool exists(const std::wstring &path, bool directory)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (!directory || (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

bool isRunDirectory(const std::wstring &dir)
{
    return exists(dir + L"\\pexavine.dat", false) || exists(dir + L"\\data", true);
}

std::wstring workingDirectory()
{
    wchar_t *cwd = _wgetcwd(nullptr, 0);
    if (!cwd)
        return std::wstring();
    std::wstring result = cwd;
    free(cwd);
    return result;
}

// The running program's own path, or "" where the system does not say.
std::wstring programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768)
            return std::wstring();
        path.resize(path.size() * 2);
    }
}

std::wstring fullPath(const std::wstring &path)
{
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return std::wstring();
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (written == 0 || written >= length)
        return std::wstring();
    full.resize(written);
    return full;
}

// The run directory that belongs with the program: its own folder, as
// unzipped, or build\run beside build\bin, or share\pexavine beside bin\.
std::wstring runDirectoryNear(const std::wstring &program)
{
    const size_t slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return std::wstring();
    const std::wstring dir = program.substr(0, slash);
    for (const wchar_t *relative : {L"", L"\\..\\run", L"\\..\\share\\pexavine"}) {
        if (isRunDirectory(dir + relative))
            return fullPath(dir + relative);
    }
    return std::wstring();
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return std::string();
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], length, nullptr, nullptr);
    return result;
}

} // namespace

std::string missingRunDirectoryMessage(const char *program)
{
    const std::wstring cwd = workingDirectory();
    if (cwd.empty() || isRunDirectory(cwd))
        return "";
    const std::wstring self = programPath();
    const std::wstring runDir = runDirectoryNear(self);
    if (!runDir.empty())
        return std::string(program) + ": found neither pexavine.dat nor data/ in " + utf8(cwd) +
               "; run it from its run directory: cd /d \"" + utf8(runDir) + "\" && \"" + utf8(self) + "\"";
    return std::string(program) + ": found neither pexavine.dat nor data/ in " + utf8(cwd) +
           "; keep the program in the folder it was unzipped with, beside pexavine.dat";
}

bool reportMissingRunDirectory(const char *program)
{
    const std::string message = missingRunDirectoryMessage(program);
    if (message.empty())
        return false;
    fprintf(stderr, "%s\n", message.c_str());
    return true;
}

bool enterRunDirectoryNearProgram()
{
    const std::wstring cwd = workingDirectory();
    if (!cwd.empty() && isRunDirectory(cwd))
        return false;
    const std::wstring runDir = runDirectoryNear(programPath());
    return !runDir.empty() && _wchdir(runDir.c_str()) == 0;
}

// The zip keeps its run directory beside the programs, so there is no
// installed tree apart from it to fall back on.
std::string installedRunDirectory()
{
    return "";
}
