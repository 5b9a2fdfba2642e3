/*
 * Switches stdin, stdout and stderr to binary mode through the C runtime's _setmode.
 */
#include "tools/common/standard_streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void useBinaryStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
