// Reads a line-run drawing: an ASCII picture whose horizontal stretches of
// ink become the run records of a line-run picture. Used by the converter
// that writes the picture tables and by the test that checks them.
//
//   ; comment lines start with a semicolon
//   rows 46 273          lowest and highest picture row
//   columns 48 151       leftmost and rightmost inked column
//   records 313          how many runs the drawing must give
//   max-runs 2           the most runs any row may hold
//   ....####....         one line per row, the top row (the highest) first
//
// Rows count upward, so the last picture line is the lowest row. The
// drawing must fill the declared box exactly: its bottom and top lines and
// its leftmost and rightmost columns each carry ink.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "scenes/line_run.h"

struct LineRunDrawing {
    int firstRow = 0, lastRow = -1;
    int firstColumn = 0, lastColumn = -1;
    long records = -1;
    int maxRuns = -1;
    std::vector<LineRun> runs;
};

// Parses `text` into *drawing. Returns false with a message in *error when
// the drawing is malformed or breaks one of its declared limits.
inline bool parseLineRunDrawing(const std::string &text, LineRunDrawing *drawing,
                                std::string *error)
{
    LineRunDrawing result;
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string &message) {
        *error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + message : message;
        return false;
    };

    while (std::getline(in, line)) {
        lineNumber++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '.' || line[0] == '#') {
            if (line.find_first_not_of(".#") != std::string::npos)
                return fail("picture lines hold only '.' and '#'");
            lines.push_back(line);
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        bool ok = true;
        if (key == "rows")
            ok = static_cast<bool>(words >> result.firstRow >> result.lastRow);
        else if (key == "columns")
            ok = static_cast<bool>(words >> result.firstColumn >> result.lastColumn);
        else if (key == "records")
            ok = static_cast<bool>(words >> result.records);
        else if (key == "max-runs")
            ok = static_cast<bool>(words >> result.maxRuns);
        else
            return fail("unknown setting '" + key + "'");
        if (!ok)
            return fail("setting '" + key + "' needs numbers");
    }

    lineNumber = 0;
    if (result.lastRow < result.firstRow || result.lastColumn < result.firstColumn ||
        result.records < 0 || result.maxRuns < 1)
        return fail("rows, columns, records and max-runs must all be set");
    if (result.firstRow < -32768 || result.lastRow > 32767 || result.firstColumn < -32768 ||
        result.lastColumn > 32767)
        return fail("rows and columns must fit 16 bits");
    const size_t height = static_cast<size_t>(result.lastRow - result.firstRow + 1);
    const size_t width = static_cast<size_t>(result.lastColumn - result.firstColumn + 1);
    if (lines.size() != height)
        return fail("expected " + std::to_string(height) + " picture lines, found " +
                    std::to_string(lines.size()));

    // Walk from the bottom line up so the runs come out sorted by row, then left.
    int leftmost = result.lastColumn + 1, rightmost = result.firstColumn - 1;
    for (size_t k = 0; k < height; k++) {
        const std::string &picture = lines[height - 1 - k];
        const int row = result.firstRow + static_cast<int>(k);
        if (picture.size() != width)
            return fail("row " + std::to_string(row) + " is " + std::to_string(picture.size()) +
                        " characters wide, expected " + std::to_string(width));
        int runsInRow = 0;
        for (size_t c = 0; c < width;) {
            if (picture[c] != '#') {
                c++;
                continue;
            }
            size_t end = c;
            while (end + 1 < width && picture[end + 1] == '#')
                end++;
            LineRun run;
            run.row = static_cast<int16_t>(row);
            run.left = static_cast<int16_t>(result.firstColumn + static_cast<int>(c));
            run.right = static_cast<int16_t>(result.firstColumn + static_cast<int>(end));
            run.reserved = 0;
            result.runs.push_back(run);
            if (run.left < leftmost) leftmost = run.left;
            if (run.right > rightmost) rightmost = run.right;
            runsInRow++;
            c = end + 1;
        }
        if (runsInRow > result.maxRuns)
            return fail("row " + std::to_string(row) + " has " + std::to_string(runsInRow) +
                        " runs, more than " + std::to_string(result.maxRuns));
        if ((k == 0 || k == height - 1) && runsInRow == 0)
            return fail("the bottom and top picture lines must carry ink");
    }
    if (leftmost != result.firstColumn || rightmost != result.lastColumn)
        return fail("ink spans columns " + std::to_string(leftmost) + ".." +
                    std::to_string(rightmost) + ", declared " +
                    std::to_string(result.firstColumn) + ".." + std::to_string(result.lastColumn));
    if (static_cast<long>(result.runs.size()) != result.records)
        return fail("the drawing gives " + std::to_string(result.runs.size()) +
                    " runs, declared " + std::to_string(result.records));

    *drawing = result;
    return true;
}

// Reads a whole file into *text; false when it cannot be read.
inline bool readLineRunDrawingFile(const std::string &path, std::string *text)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string contents;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, got);
    const bool ok = !ferror(file);
    fclose(file);
    if (ok)
        *text = contents;
    return ok;
}
