// The zep tool end to end: create -> list -> extract gives back the same
// bytes; append makes any file an archive; errors are one line and fail.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/zep_archive.h"
#include "archive/zep_writer.h"
#include "archive_test_support.h"

namespace {

// Runs a command through the shell and fails the test unless it exits with 0.
void Shell(const std::string &command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// What the shell command prints on its standard output.
std::string ShellOutput(const std::string &command)
{
    std::string output;
    // Reads the pipe to its end; when popen fails the result is empty.
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

// Exit status of a zep run, with what it wrote to standard output and standard error.
struct RunResult {
    int status;
    std::string out, err;
};

class ZepTool : public testing::Test {
protected:
    // Runs zep with the arguments (already shell-quoted) from the scratch
    // directory. A run that hangs is ended and fails (status 124).
    RunResult Zep(const std::string &arguments)
    {
        // Output and errors go to .out and .err in the scratch directory. Their names begin with a
        // dot but do not end in .tmp, so the later searches for leftover '.*.tmp' files do not
        // count them.
        const std::string command = "cd '" + dir.path.string() + "' && timeout 60 " PROGRAM_LAUNCHER " '" ZEP_TOOL "' " +
                                    arguments + " >'" + dir.at(".out") + "' 2>'" + dir.at(".err") + "'";
        const int status = std::system(command.c_str());
        // A run ended by a signal reports -1, so any check expecting 0 or 1 fails.
        return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(dir.at(".out")),
                         ReadBytes(dir.at(".err"))};
    }

    // Writes a file below the scratch directory, making its parent directories first when the name
    // holds a slash.
    void Put(const std::string &name, const std::string &bytes)
    {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            Shell("mkdir -p '" + dir.at(name.substr(0, slash)) + "'");
        WriteBytes(dir.at(name), bytes);
    }

    ScratchDir dir;
};

// Splits output into lines and each line into tab-separated cells. Tests use the row count to
// count printed lines and the cell count to see that a name adds no columns.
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
    // big.bin mixes noise with a 3 MiB run, so it is several megabytes with parts that compress
    // and parts that do not. The 300 small files spread over seven directories, with sizes growing
    // from 0.
    files["big.bin"] = NoiseBytes(1 << 20, 1) + std::string(3 << 20, 'b') + NoiseBytes(12345, 2);
    for (int i = 0; i < 300; ++i)
        files["many/d" + std::to_string(i % 7) + "/f" + std::to_string(i)] = NoiseBytes(static_cast<size_t>(i * 13), i);
    std::string fileArguments;
    for (const auto &file : files) {
        Put(file.first, file.second);
        fileArguments += " '" + file.first + "'";
    }

    // Each filter makes a fresh out.zep from the same files, which is then listed and extracted.
    for (const char *filter : {"best", "zlib", "none"}) {
        SCOPED_TRACE(filter);
        RunResult created = Zep(std::string("create out.zep --filter ") + filter + fileArguments);
        ASSERT_EQ(created.status, 0) << created.err;
        EXPECT_EQ(created.err, "");

        RunResult listed = Zep("list out.zep");
        ASSERT_EQ(listed.status, 0) << listed.err;
        const auto rows = Rows(listed.out);
        // One header row starting with "name", then one row per file.
        ASSERT_EQ(rows.size(), files.size() + 1);
        EXPECT_EQ(rows[0][0], "name");
        ZEPArchive *archive = ZEPArchive::Open(dir.at("out.zep").c_str(), 0);
        ASSERT_NE(archive, nullptr);
        // Each row has seven cells. The name, size, compressor description, the fifth cell and the
        // offset in the last cell are checked against the files and the archive; the third cell
        // must equal the size when the filter is none.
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

        // The previous round's extraction is removed so each filter's output is checked on its
        // own.
        Shell("rm -rf '" + dir.at("x") + "'");
        RunResult extracted = Zep("extract out.zep -C x");
        ASSERT_EQ(extracted.status, 0) << extracted.err;
        for (const auto &file : files)
            EXPECT_TRUE(ReadBytes(dir.at("x/" + file.first)) == file.second) << file.first;
    }

    // Extracting named entries writes only those; out.zep here is the one made in the last round,
    // with filter none.
    RunResult one = Zep("extract out.zep e many/d3/f3 -C only");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(ReadBytes(dir.at("only/many/d3/f3")), files["many/d3/f3"]);
    struct stat info;
    // big.bin was not named, so nothing may exist at its path.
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
    // The host's own bytes stay unchanged in front of the appended container.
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
    // extract reads the host file directly as an archive.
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

    // Each append adds a container after what the host already holds. Reading the host gives a.txt
    // from the later container and b.txt, which only the earlier one holds.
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
    // The refusal exits with 1, prints one line of error and leaves the host file byte for byte as
    // it was.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(Rows(refused.err).size(), 1u) << refused.err;
    EXPECT_EQ(ReadBytes(dir.at("one.zep")), before);
}

TEST_F(ZepTool, RefusesNamesThatLeaveTheDirectory)
{
    // The writer stores the names as given, including ones with .. or a leading slash, so the
    // check under test is the one in extract.
    ZEPWriter writer;
    const unsigned char byte = 'x';
    for (const char *name : {"../escape", "/tmp/zep-absolute-escape", "ok/../../escape2", "fine/inside"})
        ASSERT_EQ(writer.Add(name, &byte, 1, 0), 1);
    ASSERT_EQ(writer.WriteFile(dir.at("evil.zep").c_str()), 1);
    Shell("mkdir -p '" + dir.at("target") + "'");

    RunResult result = Zep("extract evil.zep -C target");
    EXPECT_NE(result.status, 0);
    // One error line for each of the three escaping names; the name that stays inside the target
    // is still written.
    EXPECT_EQ(Rows(result.err).size(), 3u) << result.err;
    struct stat info;
    // Nothing was created beside the target, or at the absolute path.
    EXPECT_NE(stat(dir.at("escape").c_str(), &info), 0);
    EXPECT_NE(stat(dir.at("escape2").c_str(), &info), 0);
    EXPECT_NE(stat("/tmp/zep-absolute-escape", &info), 0);
    EXPECT_EQ(ReadBytes(dir.at("target/fine/inside")), "x");
}

// Names extract refuses while it goes on with the others: those that name
// a directory, and the archive being read (by its own name, or a hard link
// to it). Each is one line; the archive stays whole, so the entries after
// the refused one are still extracted.
struct RefusedEntry {
    // Printed as the test's name.
    const char *label;
    const char *name;      // the entry between "first" and "last"
    const char *into;      // extract -C this, below the scratch directory
    const char *plant;     // shell commands run in the scratch directory first
    // Text the single error line must contain.
    const char *reason;
};

// gtest prints the parameter by its label in test output.
void PrintTo(const RefusedEntry &c, std::ostream *out)
{
    *out << c.label;
}

// Joins ZepTool's scratch directory and runner with a RefusedEntry parameter.
class ZepRefusedEntries : public ZepTool, public testing::WithParamInterface<RefusedEntry> {};

TEST_P(ZepRefusedEntries, AreOneLineAndTheRestIsExtracted)
{
    const RefusedEntry &c = GetParam();
    ZEPWriter writer;
    ASSERT_EQ(writer.Add("first", reinterpret_cast<const unsigned char *>("1"), 1, 0), 1);
    ASSERT_EQ(writer.Add(c.name, reinterpret_cast<const unsigned char *>("evil"), 4, 0), 1);
    ASSERT_EQ(writer.Add("last", reinterpret_cast<const unsigned char *>("2"), 1, 0), 1);
    ASSERT_EQ(writer.WriteFile(dir.at("self.zep").c_str()), 1);
    const std::string before = ReadBytes(dir.at("self.zep"));
    // The plant runs after the archive is written, so a hard link to self.zep shares its bytes.
    Shell("cd '" + dir.path.string() + "' && mkdir -p out && " + c.plant);

    RunResult result = Zep(std::string("extract self.zep -C ") + c.into);
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(Rows(result.err).size(), 1u) << result.err;
    // The line must quote the refused name and give the reason from the case.
    EXPECT_NE(result.err.find(std::string("refusing '") + c.name + "'"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    // The archive keeps its bytes even when the refused name is the archive itself or a link to
    // it. The entries on either side of it still land.
    EXPECT_EQ(ReadBytes(dir.at("self.zep")), before);
    EXPECT_EQ(ReadBytes(dir.at(std::string(c.into) + "/first")), "1");
    EXPECT_EQ(ReadBytes(dir.at(std::string(c.into) + "/last")), "2");
    // No temporary named '.*.tmp' may remain anywhere below the scratch directory.
    EXPECT_EQ(ShellOutput("cd '" + dir.path.string() + "' && find . -name '.*.tmp' | wc -l"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZepRefusedEntries,
    testing::Values(RefusedEntry{"dot", ".", "out", "true", "names a directory"},
                    RefusedEntry{"dot below a folder", "a/.", "out", "true", "names a directory"},
                    RefusedEntry{"dot dot below a folder", "a/..", "out", "true", "names a directory"},
                    RefusedEntry{"the archive's own name", "self.zep", ".", "true", "the archive being read"},
                    RefusedEntry{"a hard link to the archive", "twin.zep", "out", "ln self.zep out/twin.zep",
                                 "the archive being read"},
                    RefusedEntry{"a fifo at the name", "pipe", "out", "mkfifo out/pipe", "not a regular file"}),
    [](const testing::TestParamInfo<RefusedEntry> &info) { return CaseName(info.param.label); });

// Links already in the target directory, planted where names of the archive
// lead, at every depth. None is written through: a symbolic link on the way
// is refused; at the name itself a link of either kind, like a plain file,
// is replaced by the new file and what it led to keeps its bytes.
struct LinkCase {
    const char *label;
    const char *name;    // the resource extracted into out/
    const char *plant;   // shell commands run in the scratch directory first
    // True when extract must refuse the name because a symbolic link to a directory lies on its
    // path.
    bool refused;
};

void PrintTo(const LinkCase &c, std::ostream *out)
{
    *out << c.label;
}

class ZepExtractLinks : public ZepTool, public testing::WithParamInterface<LinkCase> {};

TEST_P(ZepExtractLinks, NothingOutsideIsWritten)
{
    const LinkCase &c = GetParam();
    ZEPWriter writer;
    const unsigned char byte = 'x';
    ASSERT_EQ(writer.Add(c.name, &byte, 1, 0), 1);
    ASSERT_EQ(writer.WriteFile(dir.at("links.zep").c_str()), 1);
    Put("outside.txt", "outside");
    // other/ is the directory the planted links point into, and out/real is a real directory some
    // links sit in.
    Shell("cd '" + dir.path.string() + "' && mkdir -p other out/real && " + c.plant);

    RunResult result = Zep("extract links.zep -C out");
    // Nothing outside out/ may change, whether extract refused or not.
    EXPECT_EQ(ReadBytes(dir.at("outside.txt")), "outside");
    EXPECT_EQ(ShellOutput("ls -A '" + dir.at("other") + "'"), "");
    struct stat info;
    // A refused case needs one line naming the entry and mentioning a symbolic link, and a status
    // of 1.
    if (c.refused) {
        EXPECT_EQ(result.status, 1);
        ASSERT_EQ(Rows(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find(std::string("refusing '") + c.name + "'"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("symbolic link"), std::string::npos) << result.err;
        return;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string extracted = dir.at(std::string("out/") + c.name);
    // lstat does not follow links, so a link left at the name would fail S_ISREG. A link count of
    // 1 shows the file no longer shares its inode with outside.txt.
    ASSERT_EQ(lstat(extracted.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_EQ(ReadBytes(extracted), "x");
    // No temporary is left beside it.
    EXPECT_EQ(ShellOutput("cd '" + dir.at("out") + "' && find . -name '.*' ! -name . | wc -l"), "0\n");
}

// Symbolic links to a directory on the way lead into other/ at three depths and are refused. Links
// of either kind, and a plain file, at the name itself are replaced.
const LinkCase linkCases[] = {
    {"symlink to a file as the name", "linkfile", "ln -s ../outside.txt out/linkfile", false},
    {"symlink to a file deeper", "real/deeplink", "ln -s ../../outside.txt out/real/deeplink", false},
    {"dangling symlink as the name", "dangling", "ln -s ../other/made out/dangling", false},
    {"hard link as the name", "hardfile", "ln outside.txt out/hardfile", false},
    {"hard link deeper", "real/deephard", "ln outside.txt out/real/deephard", false},
    {"plain file as the name", "real/plain", "echo old >out/real/plain", false},
    {"symlink to a directory on the way", "link/escaped", "ln -s ../other out/link", true},
    {"symlink to a directory deeper", "real/deeper/escaped", "ln -s ../../other out/real/deeper", true},
    {"symlink to a directory deepest", "real/a/b/escaped", "mkdir -p out/real/a && ln -s ../../../other out/real/a/b",
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZepExtractLinks, testing::ValuesIn(linkCases),
                         [](const testing::TestParamInfo<LinkCase> &info) { return CaseName(info.param.label); });

// Names holding what a terminal acts on: every line zep prints about them
// holds the name escaped, and each resource makes exactly one line.
struct HostileName {
    const char *label;
    std::string name;
    const char *shown;   // as zep prints it
};

void PrintTo(const HostileName &c, std::ostream *out)
{
    *out << c.label;
}

class ZepHostileNames : public ZepTool, public testing::WithParamInterface<HostileName> {
protected:
    // Output must hold no escape, carriage return or bell byte, nor the two-byte sequence the "c1
    // control" case puts in a name.
    static void ExpectClean(const std::string &output)
    {
        EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
        EXPECT_EQ(output.find('\r'), std::string::npos) << output;
        EXPECT_EQ(output.find('\x07'), std::string::npos) << output;
        EXPECT_EQ(output.find("\xc2\x9b"), std::string::npos) << output;
    }
};

TEST_P(ZepHostileNames, EachNamePrintsAsOneEscapedLine)
{
    const HostileName &c = GetParam();
    ZEPWriter writer;
    const unsigned char byte = 'x';
    // Each name is added plain and below "../", beside an ordinary name, so list shows three rows
    // and extract refuses exactly one.
    for (const std::string &name : {c.name, "../" + c.name, std::string("plain")})
        ASSERT_EQ(writer.Add(name.c_str(), &byte, 1, 0), 1);
    ASSERT_EQ(writer.WriteFile(dir.at("hostile.zep").c_str()), 1);

    RunResult listed = Zep("list hostile.zep");
    EXPECT_EQ(listed.status, 0) << listed.err;
    ExpectClean(listed.out);
    const auto rows = Rows(listed.out);
    // A raw newline would split a row and a raw tab would add a cell, so four rows of seven cells
    // show both were escaped.
    ASSERT_EQ(rows.size(), 4u) << listed.out;
    EXPECT_EQ(rows[1][0], c.shown);
    EXPECT_EQ(rows[2][0], std::string("../") + c.shown);
    for (const auto &row : rows)
        EXPECT_EQ(row.size(), 7u) << listed.out;

    // The name escaping the directory is refused in one line; the others land.
    RunResult extracted = Zep("extract hostile.zep -C out");
    EXPECT_EQ(extracted.status, 1);
    ExpectClean(extracted.err);
    ASSERT_EQ(Rows(extracted.err).size(), 1u) << extracted.err;
    EXPECT_NE(extracted.err.find(std::string("'../") + c.shown + "'"), std::string::npos) << extracted.err;
    // Escaping applies only to what is printed; the file lands under its raw name.
    EXPECT_EQ(ReadBytes(dir.at("out/" + c.name)), "x");

    // Named on the command line but absent, and as a file create cannot read.
    for (const char *command : {"extract hostile.zep 'absent", "create new.zep 'absent"}) {
        // The opening quote is part of each command literal and the closing quote is added after
        // the name, so the shell passes the name as one argument; none of the names holds a single
        // quote.
        RunResult missing = Zep(std::string(command) + c.name + "'");
        EXPECT_EQ(missing.status, 1);
        ExpectClean(missing.err);
        ASSERT_EQ(Rows(missing.err).size(), 1u) << missing.err;
        EXPECT_NE(missing.err.find(std::string("'absent") + c.shown + "'"), std::string::npos) << missing.err;
    }
}

// Control bytes and bytes that are not valid UTF-8 print as \x and two hex digits, except carriage
// return, newline and tab, which print as \r, \n and \t. A backslash is doubled so it cannot read
// as an escape, and valid UTF-8 text passes unchanged.
const HostileName hostileNames[] = {
    {"clear screen", "\x1b[2J", "\\x1b[2J"},
    {"window title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
    {"carriage return", "real\rfake", "real\\rfake"},
    {"newline and tab", "one\nfake\trow", "one\\nfake\\trow"},
    {"c1 control", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
    {"invalid utf8", "bad\xff\xfe", "bad\\xff\\xfe"},
    {"overlong slash", "over\xc0\xaflong", "over\\xc0\\xaflong"},
    {"backslash", "back\\x1b", "back\\\\x1b"},
    {"valid utf8", "k\xc3\xa4yr\xc3\xa4 \xe2\x82\xac", "k\xc3\xa4yr\xc3\xa4 \xe2\x82\xac"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ZepHostileNames, testing::ValuesIn(hostileNames),
                         [](const testing::TestParamInfo<HostileName> &info) { return CaseName(info.param.label); });

// What create and append write lands whole at the name given, replacing
// whatever link stood there without writing through it.
struct PlantedOutput {
    const char *label;
    const char *command;   // zep's arguments; its output is "target"
    // Shell commands run in the scratch directory to put a link at target.
    const char *plant;
};

void PrintTo(const PlantedOutput &c, std::ostream *out)
{
    *out << c.label;
}

class ZepPlantedOutput : public ZepTool, public testing::WithParamInterface<PlantedOutput> {};

TEST_P(ZepPlantedOutput, TheLinkIsReplacedNotFollowed)
{
    const PlantedOutput &c = GetParam();
    Put("a.txt", "resource a");
    ASSERT_EQ(Zep("create res.zep a.txt").status, 0);
    Put("victim.txt", "victim");
    // The plant makes target a symbolic or hard link to victim.txt. stat follows it, so before
    // holds victim.txt's mode, which chmod sets in the append cases.
    Shell("cd '" + dir.path.string() + "' && " + c.plant);
    struct stat before;
    ASSERT_EQ(stat(dir.at("target").c_str(), &before), 0);

    RunResult result = Zep(c.command);
    ASSERT_EQ(result.status, 0) << result.err;
    // victim.txt keeps its bytes, and target becomes a regular file of its own: lstat sees no link
    // and the link count is 1.
    EXPECT_EQ(ReadBytes(dir.at("victim.txt")), "victim");
    struct stat info;
    ASSERT_EQ(lstat(dir.at("target").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_nlink, 1u);
    // append keeps the host's mode and bytes; both make a file that opens.
    const std::string written = ReadBytes(dir.at("target"));
    // append copies the host through the link. The new file keeps the victim's permission bits and
    // starts with its bytes, while victim.txt itself is untouched.
    if (std::string(c.command).compare(0, 6, "append") == 0) {
        EXPECT_EQ(info.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(written.compare(0, 6, "victim"), 0);
    }
    ZEPArchive *archive = ZEPArchive::Open(dir.at("target").c_str(), 0);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->HasResource("a.txt"), 1);
    delete archive;
    EXPECT_EQ(ShellOutput("cd '" + dir.path.string() + "' && find . -name '.*.tmp' | wc -l"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZepPlantedOutput,
    testing::Values(PlantedOutput{"create over a symlink", "create target a.txt", "ln -s victim.txt target"},
                    PlantedOutput{"create over a hard link", "create target a.txt", "ln victim.txt target"},
                    PlantedOutput{"append to a symlink", "append target res.zep",
                                  "chmod 0751 victim.txt && ln -s victim.txt target"},
                    PlantedOutput{"append to a hard link", "append target res.zep",
                                  "chmod 0640 victim.txt && ln victim.txt target"}),
    [](const testing::TestParamInfo<PlantedOutput> &info) { return CaseName(info.param.label); });

// A FIFO, socket, device or directory given as a file to read is refused in
// one line at once, rather than waited on.
struct SpecialFile {
    const char *label;
    const char *make;   // shell command making "special" in the scratch directory
};

void PrintTo(const SpecialFile &c, std::ostream *out)
{
    *out << c.label;
}

class ZepSpecialInputs : public ZepTool, public testing::WithParamInterface<SpecialFile> {};

TEST_P(ZepSpecialInputs, AreRefusedWithoutWaiting)
{
    // special is a fifo, a symbolic link to /dev/null, a directory or a Unix socket bound by
    // python3.
    Shell(std::string("cd '") + dir.path.string() + "' && " + GetParam().make);
    Put("plain", "plain host");
    // special serves as the archive to list or extract, the file to add, the container to append
    // and the host. A read that blocked would be ended by the timeout with status 124, so each
    // must fail with 1 and one line.
    for (const char *arguments : {"list special", "extract special -C out", "create out.zep special",
                                  "append plain special", "append special plain"}) {
        SCOPED_TRACE(arguments);
        RunResult result = Zep(arguments);
        EXPECT_EQ(result.status, 1);
        ASSERT_EQ(Rows(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
    }
    // Neither append may change plain.
    EXPECT_EQ(ReadBytes(dir.at("plain")), "plain host");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ZepSpecialInputs,
    testing::Values(SpecialFile{"fifo", "mkfifo special"}, SpecialFile{"device", "ln -s /dev/null special"},
                    SpecialFile{"directory", "mkdir special"},
                    SpecialFile{"socket",
                                "python3 -c 'import socket; socket.socket(socket.AF_UNIX).bind(\"special\")'"}),
    [](const testing::TestParamInfo<SpecialFile> &info) { return CaseName(info.param.label); });

// A small file system that fills up: create and extract say why in one line
// and leave neither a partial file nor a temporary, and an older file at
// the name keeps its bytes.
class ZepFullDisk : public ZepTool {
protected:
    // Mounts a 64 KiB tmpfs at full/, skipping the test when not root or when mounting fails.
    // mounted records success so TearDown, which gtest runs even after a skip, unmounts only what
    // was mounted.
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        Shell("mkdir -p '" + dir.at("full") + "'");
        if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + dir.at("full") + "' 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (no CAP_SYS_ADMIN)";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            Shell("umount '" + dir.at("full") + "'");
    }
    bool mounted = false;
};

TEST_F(ZepFullDisk, NothingPartialIsLeft)
{
    // 256 KiB of noise cannot fit in the 64 KiB file system, and --filter none keeps it that size
    // inside the container.
    Put("big.bin", NoiseBytes(256 << 10, 7));
    // keep is the older file the second case tries to replace.
    Put("full/keep", "older bytes");
    struct Case {
        const char *arguments;
        const char *output;   // below full/, empty when none is expected
    } cases[] = {
        {"create full/new.zep --filter none big.bin", "new.zep"},
        {"create full/keep --filter none big.bin", "keep"},
        {"extract big.zep -C full", "big.bin"},
    };
    // big.zep is made outside full/ so the extract case has something to write into it.
    ASSERT_EQ(Zep("create big.zep --filter none big.bin").status, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        RunResult result = Zep(c.arguments);
        EXPECT_EQ(result.status, 1);
        ASSERT_EQ(Rows(result.err).size(), 1u) << result.err;
        EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
        // After each failure full/ holds only keep, with its old bytes. No partial output or
        // temporary remains, and keep was not half replaced.
        EXPECT_EQ(ShellOutput("ls -A '" + dir.at("full") + "'"), "keep\n");
        EXPECT_EQ(ReadBytes(dir.at("full/keep")), "older bytes");
    }
}

// An entry announcing more than zep reads at once is refused in one line,
// before anything of that size is read; listing it costs nothing.
TEST_F(ZepTool, ResourcesBeyondTheLimitAreRefused)
{
    RawContainer container;
    // The first resource announces a size of 0x60000000 bytes while only the four bytes of "tiny"
    // are stored. The second is a normal two-byte entry.
    container.resources = {RawResource{"huge", "tiny", 0, 0x60000000}, RawResource{"small", "ok", 0, 2}};
    Put("huge.zep", container.Bytes());
    RunResult listed = Zep("list huge.zep");
    EXPECT_EQ(listed.status, 0) << listed.err;
    // list succeeds and shows the announced size, 1610612736, beside the 4 stored bytes.
    EXPECT_NE(listed.out.find("huge\t1610612736\t4\t"), std::string::npos) << listed.out;

    RunResult extracted = Zep("extract huge.zep -C out");
    EXPECT_EQ(extracted.status, 1);
    ASSERT_EQ(Rows(extracted.err).size(), 1u) << extracted.err;
    EXPECT_NE(extracted.err.find("'huge'"), std::string::npos) << extracted.err;
    // The refusal names the entry and the size it announces; the small entry is still extracted
    // and no file is made for huge.
    EXPECT_NE(extracted.err.find("1610612736 bytes"), std::string::npos) << extracted.err;
    EXPECT_EQ(ReadBytes(dir.at("out/small")), "ok");
    struct stat info;
    EXPECT_NE(stat(dir.at("out/huge").c_str(), &info), 0);
}

TEST_F(ZepTool, FailuresAreOneLineAndNonZero)
{
    Put("good", "good bytes");
    ASSERT_EQ(Zep("create good.zep good").status, 0);
    // A copy of a valid archive with one bit changed, saved as corrupt.zep.
    std::string corrupt = ReadBytes(dir.at("good.zep"));
    corrupt[5] ^= 0x40;   // directory offset
    Put("corrupt.zep", corrupt);
    Put("notzep", "plain text");
    // Covers no command, an unknown command, missing arguments, missing inputs, an unknown filter
    // or option, and an output path below a plain file. It also covers files that are not archives
    // or whose directory field is damaged.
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
        // With no arguments only a non-zero status is required; every other case must print
        // exactly one line beginning "zep: ".
        if (*arguments) {
            ASSERT_EQ(Rows(result.err).size(), 1u) << result.err;
            EXPECT_EQ(result.err.compare(0, 5, "zep: "), 0) << result.err;
        }
    }
    // --help exits with 0 and names each of the four commands.
    RunResult help = Zep("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *command : {"create", "list", "extract", "append"})
        EXPECT_NE(help.out.find(command), std::string::npos);
}

} // namespace
