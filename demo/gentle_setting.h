// How the native demo learns its mode: PEXAVINE_GENTLE in its environment,
// read once at start-up (the program itself takes no arguments; the
// launchers turn --gentle into the variable).
#pragma once

// Whether a value of PEXAVINE_GENTLE asks for gentle mode. Unset, empty and
// "0" leave the default; every other value, "1" among them, asks for it: a
// viewer who set the variable at all is better served gentle.
bool gentleRequested(const char *value);
