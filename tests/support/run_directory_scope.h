// Runs a test in a run directory (the build's, with the generated assets),
// so the demo's start-up finds its archive and pictures there.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

// Changes into `dir` for the life of the object and back afterwards;
// `entered` says whether the change worked.
struct RunDirectoryScope {
    char previous[4096];
    bool entered;
    explicit RunDirectoryScope(const char *dir)
        : entered(getcwd(previous, sizeof previous) && chdir(dir) == 0)
    {
    }
    ~RunDirectoryScope()
    {
        if (entered && chdir(previous) != 0)
            ADD_FAILURE() << "could not go back to " << previous;
    }
    RunDirectoryScope(const RunDirectoryScope &) = delete;
    RunDirectoryScope &operator=(const RunDirectoryScope &) = delete;
};
