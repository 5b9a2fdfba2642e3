#include "tools/common/standard_streams.h"

// POSIX streams have no text mode: bytes pass as they are.
void useBinaryStandardStreams() {}
