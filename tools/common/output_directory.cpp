/*
 * Makes missing directories through std::filesystem, turning a failure into one message line
 * instead of an exception.
 */
#include "tools/common/output_directory.h"

#include <filesystem>

#include "tools/common/printable_name.h"

bool makeOutputDirectory(const std::string &dir, std::string *error)
{
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (failure)
        *error = "cannot make " + printableName(dir) + ": " + failure.message();
    return !failure;
}

bool makeDirectoriesAbove(const std::string &path, std::string *error)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent, so nothing is made.
    return parent.empty() || makeOutputDirectory(parent, error);
}
