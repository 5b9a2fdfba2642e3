// The demo's generator must draw exactly what glibc's rand() draws for the
// same seed: the golden frames were recorded with that sequence, and every
// platform, WebAssembly included, must show the same frames.
#include "runtime/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(Random, SeedOneStartsWithTheKnownSequence)
{
    // The first numbers glibc's rand() gives after srand(1).
    const int32_t expected[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793,
                                424238335,  719885386, 1649760492, 596516649,  1189641421};
    seedRandom(1);
    for (const int32_t value : expected)
        EXPECT_EQ(nextRandom(), value);
}

TEST(Random, SeedZeroIsSeedOne)
{
    seedRandom(1);
    std::vector<int32_t> one;
    for (int i = 0; i < 100; i++)
        one.push_back(nextRandom());
    seedRandom(0);
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(nextRandom(), one[i]) << "number " << i;
}

TEST(Random, ReseedingStartsTheSequenceAgain)
{
    seedRandom(12345);
    const int32_t first = nextRandom();
    for (int i = 0; i < 1000; i++)
        nextRandom();
    seedRandom(12345);
    EXPECT_EQ(nextRandom(), first);
}

#ifdef __GLIBC__
// Seeds the demo meets (the capture tool's, calendar times) and the edges of
// the 32-bit range, where the seed is taken as a negative 32-bit word.
TEST(Random, MatchesTheCLibraryForEverySeed)
{
    const unsigned seeds[] = {1u,          2u,          42u,         99u,         12345u,
                              1765000000u, 2147483647u, 2147483648u, 3000000000u, 4294967295u};
    for (const unsigned seed : seeds) {
        srand(seed);
        seedRandom(seed);
        for (int i = 0; i < 5000; i++) {
            const int expected = rand();
            ASSERT_EQ(nextRandom(), expected) << "seed " << seed << ", number " << i;
        }
    }
}
#endif

} // namespace
