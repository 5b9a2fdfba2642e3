// The zep tool end to end: create -> list -> extract gives back the same
// bytes; append makes any file an archive; errors are one line and fail.
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/zep_archive.h"
#include "archive/zep_writer.h"
#include "archive_test_support.h"

namespace {

void Shell(const std::string &command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

struct RunResult {
    int status;
    std::string out, err;
};

class ZepTool : public testing::Test {
protected:
    // Runs zep with the arguments (already shell-quoted) from the scratch directory.
    RunResult Zep(const std::string &arguments)
    {
        const std::string command = "cd '" + dir.path.string() + "' && " PROGRAM_LAUNCHER " '" ZEP_TOOL "' " + arguments + " >'" +
                                    dir.at(".out") + "' 2>'" + dir.at(".err") + "'";
        const int status = std::system(command.c_str());
        return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(dir.at(".out")),
                         ReadBytes(dir.at(".err"))};
    }

    void Put(const std::string &name, const std::string &bytes)
    {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            Shell("mkdir -p '" + dir.at(name.substr(0, slash)) + "'");
        WriteBytes(dir.at(name), bytes);
    }

    ScratchDir dir;
};

std::vector<std::vector<std::string>> Rows(const std::string &listing)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(ZepTool, CreateListExtractGivesBackTheSameBytes)
{
    std::map<std::string, std::string> files;
    files["e"] = "";
    files["big.bin"] = NoiseBytes(1 << 20, 1) + std::string(3 << 20, 'b') + NoiseBytes(12345, 2);
    for (int i = 0; i < 300; ++i)
        files["many/d" + std::to_string(i % 7) + "/f" + std::to_string(i)] = NoiseBytes(static_cast<size_t>(i * 13), i);
    std::string fileArguments;
    for (const auto &file : files) {
        Put(file.first, file.second);
        fileArguments += " '" + file.first + "'";
    }

    for (const char *filter : {"best", "zlib", "none"}) {
        SCOPED_TRACE(filter);
        RunResult created = Zep(std::string("create out.zep --filter ") + filter + fileArguments);
        ASSERT_EQ(created.status, 0) << created.err;
        EXPECT_EQ(created.err, "");

        RunResult listed = Zep("list out.zep");
        ASSERT_EQ(listed.status, 0) << listed.err;
        const auto rows = Rows(listed.out);
        ASSERT_EQ(rows.size(), files.size() + 1);
        EXPECT_EQ(rows[0][0], "name");
        ZEPArchive *archive = ZEPArchive::Open(dir.at("out.zep").c_str(), 0);
        ASSERT_NE(archive, nullptr);
        for (size_t i = 1; i < rows.size(); ++i) {
            const auto &row = rows[i];
            ASSERT_EQ(row.size(), 7u);
            ASSERT_EQ(files.count(row[0]), 1u) << row[0];
            EXPECT_EQ(row[1], std::to_string(files[row[0]].size()));
            EXPECT_EQ(row[3], archive->CompressorDescription(row[0].c_str()));
            EXPECT_EQ(row[4], "No compression");
            EXPECT_EQ(row[6], std::to_string(archive->ResourceOffset(row[0].c_str())));
            if (std::string(filter) == "none") {
                EXPECT_EQ(row[2], row[1]);
            }
        }
        delete archive;

        Shell("rm -rf '" + dir.at("x") + "'");
        RunResult extracted = Zep("extract out.zep -C x");
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        for (const auto &file : files)
            EXPECT_TRUE(ReadBytes(dir.at("x/" + file.first)) == file.second) << file.first;
    }

    RunResult one = Zep("extract out.zep e many/d3/f3 -C only");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(ReadBytes(dir.at("only/many/d3/f3")), files["many/d3/f3"]);
    struct stat info;
    EXPECT_NE(stat(dir.at("only/big.bin").c_str(), &info), 0);
}

TEST_F(ZepTool, AppendedContainerOpensFromTheHostFile)
{
    Put("a.txt", "resource a");
    Put("b/c.dat", std::string(5000, 'c'));
    ASSERT_EQ(Zep("create res.zep a.txt b/c.dat").status, 0);
    const std::string host = "#!/bin/sh\necho host\n" + NoiseBytes(777, 3);
    Put("host", host);

    RunResult appended = Zep("append host res.zep");
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(ReadBytes(dir.at("host")).substr(0, host.size()), host);
    ZEPArchive *archive = ZEPArchive::Open(dir.at("host").c_str(), 0);
    ASSERT_NE(archive, nullptr);
    // The first record follows the 12-byte header of a container at the host's end.
    EXPECT_EQ(archive->ResourceOffset("a.txt"), host.size() + 12);
    int32_t size = 0;
    unsigned char *bytes = archive->ReadResource("b/c.dat", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(size)), std::string(5000, 'c'));
    delete[] bytes;
    delete archive;
    EXPECT_EQ(Zep("extract host a.txt -C out").status, 0);
    EXPECT_EQ(ReadBytes(dir.at("out/a.txt")), "resource a");
}

TEST_F(ZepTool, AppendingAgainKeepsEarlierResourcesAndRefusesAnArchiveHost)
{
    Put("a.txt", "first a");
    Put("b.txt", "first b");
    ASSERT_EQ(Zep("create one.zep a.txt b.txt").status, 0);
    Put("a.txt", "second a");
    ASSERT_EQ(Zep("create two.zep a.txt").status, 0);
    Put("host", "plain host bytes");

    ASSERT_EQ(Zep("append host one.zep").status, 0);
    ASSERT_EQ(Zep("append host two.zep").status, 0);
    ZEPArchive *archive = ZEPArchive::Open(dir.at("host").c_str(), 0);
    ASSERT_NE(archive, nullptr);
    for (const auto &expected : {std::make_pair("a.txt", "second a"), std::make_pair("b.txt", "first b")}) {
        int32_t size = 0;
        unsigned char *bytes = archive->ReadResource(expected.first, &size);
        ASSERT_NE(bytes, nullptr) << expected.first;
        EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), static_cast<size_t>(size)), expected.second);
        delete[] bytes;
    }
    delete archive;

    // A host that is itself an archive would never show what is appended.
    const std::string before = ReadBytes(dir.at("one.zep"));
    RunResult refused = Zep("append one.zep two.zep");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Rows(refused.err).size(), 1u) << refused.err;
    EXPECT_EQ(ReadBytes(dir.at("one.zep")), before);
}

TEST_F(ZepTool, RefusesNamesThatLeaveTheDirectory)
{
    ZEPWriter writer;
    const unsigned char byte = 'x';
    for (const char *name : {"../escape", "/tmp/zep-absolute-escape", "ok/../../escape2", "fine/inside"})
        ASSERT_EQ(writer.Add(name, &byte, 1, 0), 1);
    ASSERT_EQ(writer.WriteFile(dir.at("evil.zep").c_str()), 1);
    Shell("mkdir -p '" + dir.at("target") + "'");

    RunResult result = Zep("extract evil.zep -C target");
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(Rows(result.err).size(), 3u) << result.err;
    struct stat info;
    EXPECT_NE(stat(dir.at("escape").c_str(), &info), 0);
    EXPECT_NE(stat(dir.at("escape2").c_str(), &info), 0);
    EXPECT_NE(stat("/tmp/zep-absolute-escape", &info), 0);
    EXPECT_EQ(ReadBytes(dir.at("target/fine/inside")), "x");
}

// Links already in the target directory, planted where names of the archive
// lead: none is written through, the last part or a directory on the way.
TEST_F(ZepTool, ExtractNeverWritesThroughSymbolicLinks)
{
    ZEPWriter writer;
    const unsigned char byte = 'x';
    const char *refused[] = {"link/escaped", "linkfile", "real/deeper/escaped", "real/deeplink"};
    for (const char *name : refused)
        ASSERT_EQ(writer.Add(name, &byte, 1, 0), 1);
    ASSERT_EQ(writer.Add("real/plain", &byte, 1, 0), 1);
    ASSERT_EQ(writer.WriteFile(dir.at("links.zep").c_str()), 1);
    Put("outside.txt", "outside");
    Shell("cd '" + dir.path.string() + "' && mkdir -p other out/real && ln -s ../other out/link && "
          "ln -s ../outside.txt out/linkfile && ln -s ../../other out/real/deeper && "
          "ln -s ../../outside.txt out/real/deeplink");

    RunResult result = Zep("extract links.zep -C out");
    EXPECT_EQ(result.status, 1);
    const std::vector<std::vector<std::string>> lines = Rows(result.err);
    ASSERT_EQ(lines.size(), 4u) << result.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i][0].find(std::string("refusing '") + refused[i] + "'"), std::string::npos) << result.err;
        EXPECT_NE(lines[i][0].find("symbolic link"), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadBytes(dir.at("outside.txt")), "outside");
    struct stat info;
    EXPECT_NE(stat(dir.at("other/escaped").c_str(), &info), 0);
    EXPECT_EQ(ReadBytes(dir.at("out/real/plain")), "x");

    // Named one by one, the same.
    EXPECT_EQ(Zep("extract links.zep linkfile -C out").status, 1);
    EXPECT_EQ(ReadBytes(dir.at("outside.txt")), "outside");
}

// An entry announcing more than zep reads at once is refused in one line,
// before anything of that size is read; listing it costs nothing.
TEST_F(ZepTool, ResourcesBeyondTheLimitAreRefused)
{
    RawContainer container;
    container.resources = {RawResource{"huge", "tiny", 0, 0x60000000}, RawResource{"small", "ok", 0, 2}};
    Put("huge.zep", container.Bytes());
    RunResult listed = Zep("list huge.zep");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("huge\t1610612736\t4\t"), std::string::npos) << listed.out;

    RunResult extracted = Zep("extract huge.zep -C out");
    EXPECT_EQ(extracted.status, 1);
    ASSERT_EQ(Rows(extracted.err).size(), 1u) << extracted.err;
    EXPECT_NE(extracted.err.find("'huge'"), std::string::npos) << extracted.err;
    EXPECT_NE(extracted.err.find("1610612736 bytes"), std::string::npos) << extracted.err;
    EXPECT_EQ(ReadBytes(dir.at("out/small")), "ok");
    struct stat info;
    EXPECT_NE(stat(dir.at("out/huge").c_str(), &info), 0);
}

TEST_F(ZepTool, FailuresAreOneLineAndNonZero)
{
    Put("good", "good bytes");
    ASSERT_EQ(Zep("create good.zep good").status, 0);
    std::string corrupt = ReadBytes(dir.at("good.zep"));
    corrupt[5] ^= 0x40;   // directory offset
    Put("corrupt.zep", corrupt);
    Put("notzep", "plain text");
    const char *cases[] = {
        "",
        "frobnicate",
        "create",
        "create out.zep",
        "create out.zep missing-file",
        "create out.zep --filter lzma good",
        "create out.zep --bogus good",
        "create good/out.zep good",
        "list",
        "list missing.zep",
        "list notzep",
        "list corrupt.zep",
        "extract notzep",
        "extract good.zep absent-name",
        "extract good.zep -C",
        "append good",
        "append missing-host good.zep",
        "append good notzep",
    };
    for (const char *arguments : cases) {
        SCOPED_TRACE(arguments);
        RunResult result = Zep(arguments);
        EXPECT_NE(result.status, 0);
        if (*arguments) {
            ASSERT_EQ(Rows(result.err).size(), 1u) << result.err;
            EXPECT_EQ(result.err.compare(0, 5, "zep: "), 0) << result.err;
        }
    }
    RunResult help = Zep("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *command : {"create", "list", "extract", "append"})
        EXPECT_NE(help.out.find(command), std::string::npos);
}

} // namespace
