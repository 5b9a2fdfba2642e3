/*
 * Decides gentle mode from an environment value, with a null pointer counting as unset.
 */
#include "demo/gentle_setting.h"

#include <cstring>

bool gentleRequested(const char *value)
{
    return value && value[0] != '\0' && strcmp(value, "0") != 0;
}
