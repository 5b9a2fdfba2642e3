// Opening an archive as it grows: a container of N names is opened and one
// resource read from it. Opening merges every name into the archive's list,
// so the time should grow linearly with N.
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "archive/zep_archive.h"
#include "archive/zep_writer.h"

namespace {

std::string NameOf(int i)
{
    char name[32];
    snprintf(name, sizeof name, "data/res%06d.raw", i);
    return name;
}

// One container file per size, written on first use and removed at exit.
class Containers {
public:
    ~Containers()
    {
        for (const auto &c : paths)
            unlink(c.second.c_str());
    }

    const std::string &For(int count)
    {
        std::string &path = paths[count];
        if (!path.empty())
            return path;
        path = "/tmp/archive_bench_" + std::to_string(getpid()) + "_" + std::to_string(count) + ".zep";
        ZEPWriter writer;
        for (int i = 0; i < count; ++i) {
            const unsigned char bytes[4] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                            static_cast<unsigned char>(i >> 16), 0x5A};
            writer.Add(NameOf(i).c_str(), bytes, sizeof bytes, 0);
        }
        if (!writer.WriteFile(path.c_str()))
            path.clear();
        return path;
    }

private:
    std::map<int, std::string> paths;
};

Containers containers;

void OpenAndReadOne(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string path = containers.For(count);
    if (path.empty()) {
        state.SkipWithError("cannot write the container");
        return;
    }
    const std::string wanted = NameOf(count / 2);
    for (auto _ : state) {
        ZEPArchive *archive = ZEPArchive::Open(path.c_str(), 0);
        int32_t size = 0;
        unsigned char *bytes = archive ? archive->ReadResource(wanted.c_str(), &size) : nullptr;
        if (!bytes || size != 4) {
            state.SkipWithError("open or read failed");
            delete archive;
            return;
        }
        benchmark::DoNotOptimize(bytes[3]);
        delete[] bytes;
        delete archive;
    }
    state.SetComplexityN(count);
    state.counters["entries"] = count;
}

BENCHMARK(OpenAndReadOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
