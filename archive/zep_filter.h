// Compression filters for the resource archive.
//
//     uint32_t code = 0xFFFF;                      // "best": try every filter
//     ZEPBlock *packed = ZEPPack(bytes, length, &code);
//     if (packed) {
//         int32_t unpackedLength = 0;
//         unsigned char *copy = ZEPUnpack(packed, code, &unpackedLength);
//         delete[] copy;
//         delete packed;
//     }
//
// A filter code names how a byte run is packed: bits 0-15 the compressor id
// (0xFFFF asks ZEPPack to try every registered compressor and keep the
// smallest result), bits 16-23 a pre-filter and bits 24-31 a post-filter.
// Pre- and post-filters are looked up by the masked value, unshifted: a
// pre-filter k registers with id k * 0x10000, a post-filter with k * 0x1000000.
//
// Ownership: every array a filter or a chain hands out is made with new[]
// and belongs to the caller (delete[]); a ZEPBlock owns its data and the
// caller of ZEPPack owns the block (delete). Inputs are never changed or
// released. Failure, running out of memory included, is a null result
// (with length 0 where there is a length); nothing is printed and no
// exception leaves the library.
//
// Filters register themselves from their constructors. The two built-in
// filters are static objects of every program that uses the registry;
// registry order (most recently registered first) is "None", then "ZLIB",
// which makes "None" win ties in the best search.
#ifndef ZEP_FILTER_H
#define ZEP_FILTER_H

#include <cstdint>

// A length and an owned byte array; on disk a 4-byte little-endian length
// followed by the bytes.
struct ZEPBlock {
    uint32_t length;
    unsigned char *data;

    ZEPBlock() : length(0), data(nullptr) {}
    ~ZEPBlock() { delete[] data; }
    ZEPBlock(const ZEPBlock &) = delete;
    ZEPBlock &operator=(const ZEPBlock &) = delete;
};

// A caller's object handed to ZEPResourceFilter::Enumerate.
class ZEPFilterVisitor {
public:
    virtual int Visit(int32_t id, const char *description, const char *name) = 0;
    virtual ~ZEPFilterVisitor() {}
};

// Abstract base of all filters.
class ZEPResourceFilter {
public:
    ZEPResourceFilter *next;    // link in the registry
    const char *description;    // one-line description, static text
    const char *name;           // short name, static text
    int32_t option;             // 1 after construction; see SetOption
    uint32_t id;

    ZEPResourceFilter();

    // Both deliver a new[] array and its length through the out-parameters,
    // or null and 0 on failure. The source is never changed or released.
    virtual void Pack(const unsigned char *source, unsigned char **out,
                      int32_t sourceLength, int32_t *outLength) = 0;
    virtual void Unpack(const unsigned char *source, unsigned char **out,
                        int32_t sourceLength, int32_t *outLength) = 0;
    virtual void Configure(int32_t value);
    // Ending a filter does not take it out of the registry.
    virtual ~ZEPResourceFilter();
    // As Unpack, delivering null and 0 instead when the output would be
    // longer than `largest` bytes. The base class unpacks and then checks;
    // a filter that can stop early (zlib) never holds much more than
    // `largest` bytes.
    virtual void UnpackAtMost(const unsigned char *source, unsigned char **out,
                              int32_t sourceLength, int32_t *outLength, uint32_t largest);

    // Puts a filter at the head of the registry.
    static void Register(ZEPResourceFilter *filter);
    // The most recently registered filter (the registry's head), or null;
    // the others follow through next.
    static ZEPResourceFilter *First();
    // The first registered filter whose id equals the value, or null.
    static ZEPResourceFilter *Find(uint32_t id);
    // "best" for 0xFFFF, else the filter's name, else "Unknown".
    static const char *NameOf(uint32_t id);
    // The best search's description for 0xFFFF, else the filter's
    // description, else "Unknown".
    static const char *DescriptionOf(uint32_t id);
    // Calls visitor->Visit once per registered filter, in registry order.
    static void Enumerate(ZEPFilterVisitor *visitor);
    // Stores the value into option of the filter with that id, if any.
    static void SetOption(uint32_t id, int32_t value);
    // Calls Configure(value) on the filter with that id, if any.
    static void ConfigureFilter(uint32_t id, int32_t value);
};

// The built-in filters. Every filter class is named ZEPRH_ and the filter's
// name: a ZEP resource handler, one way of packing a resource's bytes.

// Plain copy, id 0.
class ZEPRH_None : public ZEPResourceFilter {
public:
    ZEPRH_None();
    void Pack(const unsigned char *source, unsigned char **out,
              int32_t sourceLength, int32_t *outLength) override;
    // Runs Pack through its virtual slot, so a derived class that overrides
    // Pack is used both ways.
    void Unpack(const unsigned char *source, unsigned char **out,
                int32_t sourceLength, int32_t *outLength) override;
    // Refuses a source longer than `largest` before copying it.
    void UnpackAtMost(const unsigned char *source, unsigned char **out,
                      int32_t sourceLength, int32_t *outLength, uint32_t largest) override;
};

// zlib, id 1. Stored form: the unpacked length as a u32 little-endian,
// then a zlib stream as compress() makes it.
class ZEPRH_Zlib : public ZEPResourceFilter {
public:
    ZEPRH_Zlib();
    void Pack(const unsigned char *source, unsigned char **out,
              int32_t sourceLength, int32_t *outLength) override;
    void Unpack(const unsigned char *source, unsigned char **out,
                int32_t sourceLength, int32_t *outLength) override;
    // Inflates in steps and stops once the output passes `largest`.
    void UnpackAtMost(const unsigned char *source, unsigned char **out,
                      int32_t sourceLength, int32_t *outLength, uint32_t largest) override;
    // Size of the work array that Pack hands to compress() for n bytes:
    // n * 1.01 in single precision, truncated, plus 12.
    static uint32_t PackCapacity(uint32_t n);
};

// Packs length bytes by the filter code: pre-filter, compressor (or the
// best search), post-filter. After a best search the low 16 bits of
// *filterCode hold the chosen compressor id. Returns a new block, or null.
ZEPBlock *ZEPPack(const unsigned char *data, int32_t length, uint32_t *filterCode);

// Unpacks a block by the filter code: post-filter, compressor (falling back
// to the low 8 bits of the code when no filter has the low 16), pre-filter.
// Returns a new[] array and stores its length in *length (when not null),
// or returns null with *length 0. The block stays the caller's.
unsigned char *ZEPUnpack(const ZEPBlock *block, uint32_t filterCode, int32_t *length);
// As ZEPUnpack, failing (null, *length 0) as soon as the result would be
// longer than `largest` bytes; no stage of the chain holds more than about
// twice that.
unsigned char *ZEPUnpack(const ZEPBlock *block, uint32_t filterCode, int32_t *length, uint32_t largest);

#endif
