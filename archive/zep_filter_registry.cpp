// The filter registry and the lookups over it.
//
// The built-in filter objects are defined here, beside the registry head,
// on purpose: every use of the registry references this object file, so the
// linker always keeps it, and with it the two static objects whose
// constructors fill the registry. Defined in one file, their construction
// order is fixed: zlib first, then None, so the registry reads None, ZLIB.
// The build also asks the linker for ZEPBuiltInFiltersLinked, so even a
// program that never touches the registry carries both filters.
#include "archive/zep_filter.h"

extern "C" {
extern const int ZEPBuiltInFiltersLinked;
const int ZEPBuiltInFiltersLinked = 1;
}

namespace {

// Constant-initialised, so it is null before any constructor runs.
ZEPResourceFilter *registryHead = nullptr;

ZEPRH_Zlib zlibFilter;
ZEPRH_None noneFilter;

const uint32_t bestCode = 0xFFFF;

} // namespace

ZEPResourceFilter::ZEPResourceFilter()
    : next(nullptr), description(""), name(""), option(1), id(0)
{
}

ZEPResourceFilter::~ZEPResourceFilter()
{
}

void ZEPResourceFilter::Configure(int32_t)
{
}

void ZEPResourceFilter::UnpackAtMost(const unsigned char *source, unsigned char **out,
                                     int32_t sourceLength, int32_t *outLength, uint32_t largest)
{
    Unpack(source, out, sourceLength, outLength);
    if (*out && static_cast<uint32_t>(*outLength) > largest) {
        delete[] *out;
        *out = nullptr;
        *outLength = 0;
    }
}

void ZEPResourceFilter::Register(ZEPResourceFilter *filter)
{
    if (!filter)
        return;
    filter->next = registryHead;
    registryHead = filter;
}

ZEPResourceFilter *ZEPResourceFilter::First()
{
    return registryHead;
}

ZEPResourceFilter *ZEPResourceFilter::Find(uint32_t id)
{
    for (ZEPResourceFilter *filter = registryHead; filter; filter = filter->next)
        if (filter->id == id)
            return filter;
    return nullptr;
}

const char *ZEPResourceFilter::NameOf(uint32_t id)
{
    if (id == bestCode)
        return "best";
    ZEPResourceFilter *filter = Find(id);
    return filter ? filter->name : "Unknown";
}

const char *ZEPResourceFilter::DescriptionOf(uint32_t id)
{
    if (id == bestCode)
        return "Finds the best compressor by testing them all";
    ZEPResourceFilter *filter = Find(id);
    return filter ? filter->description : "Unknown";
}

void ZEPResourceFilter::Enumerate(ZEPFilterVisitor *visitor)
{
    if (!visitor)
        return;
    for (ZEPResourceFilter *filter = registryHead; filter; filter = filter->next)
        visitor->Visit(static_cast<int32_t>(filter->id), filter->description, filter->name);
}

void ZEPResourceFilter::SetOption(uint32_t id, int32_t value)
{
    if (ZEPResourceFilter *filter = Find(id))
        filter->option = value;
}

void ZEPResourceFilter::ConfigureFilter(uint32_t id, int32_t value)
{
    if (ZEPResourceFilter *filter = Find(id))
        filter->Configure(value);
}
