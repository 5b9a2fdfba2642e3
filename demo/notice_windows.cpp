// The Windows form of the notice: the demo is a windowed program with no
// console to print to, so the sentence goes into a message box. It also goes
// to standard error, for a person or a test that redirected it.
#include "demo/notice.h"

#include <windows.h>

#include <cstdio>
#include <string>

void showNotice(const char *sentence)
{
    fprintf(stderr, "%s\n", sentence);
    fflush(stderr);
    const int length = MultiByteToWideChar(CP_UTF8, 0, sentence, -1, nullptr, 0);
    std::wstring text(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, sentence, -1, &text[0], length);
    MessageBoxW(nullptr, text.c_str(), L"Pexavine", MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
}
