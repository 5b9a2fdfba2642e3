// Container writer: collects packed resources and lays out one container.
//
//     ZEPWriter writer;
//     writer.Add("data/endlogo.raw", bytes, length, 0xFFFF);   // best filter
//     writer.Add("data/precalctube.dat", table, tableLength, 1); // zlib
//     if (!writer.WriteFile("pexavine.dat")) { /* failed */ }
//
// Add packs the bytes at once (the caller keeps its bytes). Records are
// written in the order they were added, then the directory; the output
// depends only on the resources and codes given. A name added twice is
// written twice and the later record wins when read. Results are 1 on
// success and 0 on failure; nothing is printed.
#ifndef ZEP_WRITER_H
#define ZEP_WRITER_H

#include <cstdint>
#include <cstdio>
#include <vector>

class ZEPWriter {
public:
    ZEPWriter();
    ~ZEPWriter();
    ZEPWriter(const ZEPWriter &) = delete;
    ZEPWriter &operator=(const ZEPWriter &) = delete;

    // Packs one resource. filterCode 0xFFFF picks the smallest result.
    // Names are 1 to 65535 bytes.
    int Add(const char *name, const unsigned char *data, int32_t length, uint32_t filterCode);
    // Writes one container at the stream's current position.
    int WriteStream(FILE *f, uint32_t directoryFilterCode = 0xFFFF);
    // Writes one container as a new file (replacing any old one).
    int WriteFile(const char *path, uint32_t directoryFilterCode = 0xFFFF);
    // Writes one container at the end of an existing file, followed by the
    // "3ZEP" trailer, so that the file opens as an archive at base 0.
    int AppendToFile(const char *path, uint32_t directoryFilterCode = 0xFFFF);
    // The same at the end of an open stream (read and written, binary).
    int AppendStream(FILE *f, uint32_t directoryFilterCode = 0xFFFF);

    // Number of resources added.
    int Count() const;

private:
    struct Item;    // a resource's entry and its packed bytes
    std::vector<Item> items;
};

#endif
