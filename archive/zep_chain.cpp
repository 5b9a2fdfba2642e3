// The pack and unpack chains: pre-filter, compressor, post-filter.
#include <new>

#include "archive/zep_archive_internal.h"
#include "archive/zep_filter.h"

namespace {

const uint32_t compressorMask = 0x0000FFFF;
const uint32_t lowByteMask = 0x000000FF;
const uint32_t preFilterMask = 0x00FF0000;
const uint32_t postFilterMask = 0xFF000000;
const uint32_t bestCompressor = 0xFFFF;

// The current run of a chain; it owns its bytes only once a stage made them,
// so the caller's input is never released.
struct Run {
    const unsigned char *bytes;
    int32_t length;
    unsigned char *owned;

    Run(const unsigned char *input, int32_t inputLength)
        : bytes(input), length(inputLength), owned(nullptr) {}
    ~Run() { delete[] owned; }

    // Takes a stage's output; the previous run is released if the chain made it.
    void Replace(unsigned char *next, int32_t nextLength)
    {
        delete[] owned;
        owned = next;
        bytes = next;
        length = nextLength;
    }

    unsigned char *Release()
    {
        unsigned char *result = owned;
        owned = nullptr;
        return result;
    }
};

const uint32_t unbounded = UINT32_MAX;

// Runs one stage with the filter; false when there is no filter or it
// failed. An unpacking stage stops once its output passes `largest`.
bool Stage(Run &run, ZEPResourceFilter *filter, bool pack, uint32_t largest = unbounded)
{
    if (!filter)
        return false;
    unsigned char *out = nullptr;
    int32_t outLength = 0;
    if (pack)
        filter->Pack(run.bytes, &out, run.length, &outLength);
    else if (largest == unbounded)
        filter->Unpack(run.bytes, &out, run.length, &outLength);
    else
        filter->UnpackAtMost(run.bytes, &out, run.length, &outLength, largest);
    if (!out)
        return false;
    run.Replace(out, outLength);
    return true;
}

// Packs with every registered filter and keeps the strictly smallest output
// (unsigned comparison), so a tie goes to the filter met first. The chosen
// id is written back into the caller's code at once.
bool PackBest(Run &run, uint32_t *filterCode)
{
    uint32_t bestId = 0;
    uint32_t bestLength = 0xFFFFFFFF;
    unsigned char *best = nullptr;
    for (ZEPResourceFilter *filter = ZEPResourceFilter::First(); filter; filter = filter->next) {
        unsigned char *out = nullptr;
        int32_t outLength = 0;
        filter->Pack(run.bytes, &out, run.length, &outLength);
        if (out && static_cast<uint32_t>(outLength) < bestLength) {
            delete[] best;
            best = out;
            bestId = filter->id;
            bestLength = static_cast<uint32_t>(outLength);
        } else {
            delete[] out;
        }
    }
    *filterCode = (*filterCode & 0xFFFF0000) | bestId;
    if (!best)
        return false;
    run.Replace(best, static_cast<int32_t>(bestLength));
    return true;
}

} // namespace

ZEPBlock *ZEPPack(const unsigned char *data, int32_t length, uint32_t *filterCode)
{
    if (!filterCode || length < 0 || (length > 0 && !data))
        return nullptr;
    ZEPBlock *block = new (std::nothrow) ZEPBlock;
    if (!block)
        return nullptr;
    Run run(data, length);
    const uint32_t code = *filterCode;
    bool ok = true;
    if (code & preFilterMask)
        ok = Stage(run, ZEPResourceFilter::Find(code & preFilterMask), true);
    if (ok) {
        if ((code & compressorMask) == bestCompressor)
            ok = PackBest(run, filterCode);
        else
            ok = Stage(run, ZEPResourceFilter::Find(code & compressorMask), true);
    }
    if (ok && (code & postFilterMask))
        ok = Stage(run, ZEPResourceFilter::Find(code & postFilterMask), true);
    // Every successful path has run at least the compressor stage, so the
    // run is an array the chain made.
    if (!ok || !run.owned) {
        delete block;
        return nullptr;
    }
    block->length = static_cast<uint32_t>(run.length);
    block->data = run.Release();
    return block;
}

unsigned char *ZEPUnpack(const ZEPBlock *block, uint32_t filterCode, int32_t *length)
{
    return ZEPUnpack(block, filterCode, length, unbounded);
}

// Only the last stage yields the result; the stages before it yield packed
// forms, which may be somewhat longer.
unsigned char *ZEPUnpack(const ZEPBlock *block, uint32_t filterCode, int32_t *length, uint32_t largest)
{
    const uint32_t packedLargest = largest == unbounded ? unbounded : StoredBound(largest);
    const bool preFiltered = (filterCode & preFilterMask) != 0;
    if (length)
        *length = 0;
    if (!block || block->length > static_cast<uint32_t>(INT32_MAX) ||
        (block->length > 0 && !block->data))
        return nullptr;
    Run run(block->data, static_cast<int32_t>(block->length));
    if ((filterCode & postFilterMask) &&
        !Stage(run, ZEPResourceFilter::Find(filterCode & postFilterMask), false, packedLargest))
        return nullptr;
    ZEPResourceFilter *compressor = ZEPResourceFilter::Find(filterCode & compressorMask);
    if (!compressor)
        compressor = ZEPResourceFilter::Find(filterCode & lowByteMask);
    if (!Stage(run, compressor, false, preFiltered ? packedLargest : largest))
        return nullptr;
    if (preFiltered && !Stage(run, ZEPResourceFilter::Find(filterCode & preFilterMask), false, largest))
        return nullptr;
    if (length)
        *length = run.length;
    return run.Release();
}
