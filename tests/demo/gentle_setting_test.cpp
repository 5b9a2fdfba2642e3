// Which values of PEXAVINE_GENTLE turn gentle mode on: unset, empty and "0"
// leave the default, and anything else asks for it.
#include <gtest/gtest.h>

#include "demo/gentle_setting.h"

namespace {

TEST(GentleSetting, Values)
{
    const struct {
        const char *value;
        bool gentle;
    } cases[] = {
        {nullptr, false}, // unset
        {"", false},
        {"0", false},
        {"1", true},
        {"yes", true},
        {"00", true},  // only "0" itself is the default
        {"0 ", true},  // nor "0" with anything after it
        {" 0", true},
        {"no", true},  // a word is not read: the viewer set the variable
        {"false", true},
        {"-1", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.gentle, gentleRequested(c.value)) << (c.value ? c.value : "(unset)");
}

} // namespace
