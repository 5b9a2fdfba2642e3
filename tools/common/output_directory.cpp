#include "tools/common/output_directory.h"

#include <filesystem>

bool makeOutputDirectory(const std::string &dir, std::string *error)
{
    std::error_code failure;
    std::filesystem::create_directories(dir, failure);
    if (failure)
        *error = "cannot make " + dir + ": " + failure.message();
    return !failure;
}

bool makeDirectoriesAbove(const std::string &path, std::string *error)
{
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() || makeOutputDirectory(parent, error);
}
