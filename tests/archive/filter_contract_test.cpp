// The contract every filter keeps, run through the base class for each
// built-in filter: round trips, untouched input, null-and-0 failures.
#include <string>

#include <gtest/gtest.h>

#include "archive/zep_filter.h"
#include "archive_test_support.h"

namespace {

// Maps each built-in filter class to the registry id the fixture looks it up by: the plain copy is
// 0 and zlib is 1, the ids IdentityFields expects in the filter's own id field.
template <typename Filter> struct FilterId;
template <> struct FilterId<ZEPRH_None> { static constexpr uint32_t value = 0; };
template <> struct FilterId<ZEPRH_Zlib> { static constexpr uint32_t value = 1; };

template <typename Filter>
class FilterContract : public testing::Test {
protected:
    void SetUp() override
    {
        filter = ZEPResourceFilter::Find(FilterId<Filter>::value);
        // The lookup goes by id, so this cast checks that the id reaches an object of the class
        // under test; a failing ASSERT stops SetUp and the test body is not run.
        ASSERT_NE(dynamic_cast<Filter *>(filter), nullptr);
    }

    // Packs then unpacks through the base-class interface and returns the bytes. A failure returns
    // a marker string that equals none of the inputs tested, so it shows up as a mismatch.
    std::string RoundTrip(const std::string &input)
    {
        const std::string before = input;
        const unsigned char *source = reinterpret_cast<const unsigned char *>(input.data());
        unsigned char *packed = nullptr;
        int32_t packedLength = -1;
        filter->Pack(source, &packed, static_cast<int32_t>(input.size()), &packedLength);
        // Pack must leave its source untouched; the copy taken before the call is the reference.
        EXPECT_EQ(input, before);
        if (!packed)
            return "pack failed";
        // The packed form must be a new buffer, since it is freed with delete[] here while the
        // source still belongs to the string.
        EXPECT_NE(packed, source);
        unsigned char *unpacked = nullptr;
        int32_t unpackedLength = -1;
        filter->Unpack(packed, &unpacked, packedLength, &unpackedLength);
        delete[] packed;
        if (!unpacked)
            return "unpack failed";
        std::string result(reinterpret_cast<char *>(unpacked), static_cast<size_t>(unpackedLength));
        delete[] unpacked;
        return result;
    }

    ZEPResourceFilter *filter = nullptr;
};

using BuiltInFilters = testing::Types<ZEPRH_None, ZEPRH_Zlib>;
TYPED_TEST_SUITE(FilterContract, BuiltInFilters);

TYPED_TEST(FilterContract, IdentityFields)
{
    EXPECT_EQ(this->filter->id, FilterId<TypeParam>::value);
    EXPECT_EQ(ZEPResourceFilter::Find(this->filter->id), this->filter);
    EXPECT_STREQ(ZEPResourceFilter::NameOf(this->filter->id), this->filter->name);
    EXPECT_STRNE(this->filter->description, "");
}

TYPED_TEST(FilterContract, RoundTripsEveryShape)
{
    // Covers the empty input, a single zero byte, a long run that compresses well, noise of the
    // same length that does not, and a short text.
    const std::string inputs[] = {
        std::string(),
        std::string(1, '\0'),
        std::string(70000, '\xAB'),
        NoiseBytes(70000, 9),
        "data/endlogo.raw",
    };
    for (const std::string &input : inputs) {
        SCOPED_TRACE(input.size());
        EXPECT_TRUE(this->RoundTrip(input) == input);
    }
}

TYPED_TEST(FilterContract, FailureDeliversNullAndZero)
{
    // Out and outLength start as a non-null pointer and 99 so the checks see both overwritten with
    // null and 0; negative lengths are the failing inputs given to Pack and Unpack.
    unsigned char *out = reinterpret_cast<unsigned char *>(this);
    int32_t outLength = 99;
    const unsigned char byte = 1;
    this->filter->Pack(&byte, &out, -1, &outLength);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outLength, 0);

    out = reinterpret_cast<unsigned char *>(this);
    outLength = 99;
    this->filter->Unpack(&byte, &out, -5, &outLength);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(outLength, 0);
}

TYPED_TEST(FilterContract, ConfigureLeavesPackingAlone)
{
    // ConfigureFilter and SetOption with arbitrary values must not change what round-trips. The
    // option is put back to 1 afterwards because the filters and their options stay for the rest
    // of the program.
    ZEPResourceFilter::ConfigureFilter(this->filter->id, 12345);
    ZEPResourceFilter::SetOption(this->filter->id, 7);
    const std::string input = NoiseBytes(999, 4) + std::string(999, 'c');
    EXPECT_TRUE(this->RoundTrip(input) == input);
    ZEPResourceFilter::SetOption(this->filter->id, 1);
}

} // namespace
