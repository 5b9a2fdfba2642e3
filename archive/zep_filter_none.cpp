// Plain copy filter, id 0: the packed form is the bytes themselves.
#include <cstring>
#include <new>

#include "archive/zep_filter.h"

// Fields are set before Register, so the registry never sees the base defaults.
ZEPRH_None::ZEPRH_None()
{
    id = 0;
    name = "None";
    description = "No compression";
    Register(this);
}

void ZEPRH_None::Pack(const unsigned char *source, unsigned char **out,
                      int32_t sourceLength, int32_t *outLength)
{
    *out = nullptr;
    *outLength = 0;
    // A null source is accepted only with length 0. That gives a non-null zero-length array, not a
    // failure.
    if (sourceLength < 0 || (sourceLength > 0 && !source))
        return;
    unsigned char *copy = new (std::nothrow) unsigned char[static_cast<size_t>(sourceLength)];
    if (!copy)
        return;
    if (sourceLength > 0)
        memcpy(copy, source, static_cast<size_t>(sourceLength));
    *out = copy;
    *outLength = sourceLength;
}

void ZEPRH_None::Unpack(const unsigned char *source, unsigned char **out,
                        int32_t sourceLength, int32_t *outLength)
{
    Pack(source, out, sourceLength, outLength);
}

void ZEPRH_None::UnpackAtMost(const unsigned char *source, unsigned char **out,
                              int32_t sourceLength, int32_t *outLength, uint32_t largest)
{
    // A negative length skips this check and goes to the base class, where Pack rejects it. The
    // check comes before any copy, so nothing larger than largest is allocated.
    if (sourceLength >= 0 && static_cast<uint32_t>(sourceLength) > largest) {
        *out = nullptr;
        *outLength = 0;
        return;
    }
    ZEPResourceFilter::UnpackAtMost(source, out, sourceLength, outLength, largest);
}
