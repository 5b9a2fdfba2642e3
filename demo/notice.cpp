/*
 * Prints the notice on standard error, adding its end of line.
 */
#include "demo/notice.h"

#include <cstdio>

void showNotice(const char *sentence)
{
    fprintf(stderr, "%s\n", sentence);
}
