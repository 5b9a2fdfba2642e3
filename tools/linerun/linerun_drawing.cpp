/*
 * Parses a line-run drawing in four stages that parseLineRunDrawing runs in order and stops at the
 * first failure. readLines separates the settings from the picture lines, and checkSettings
 * compares the declared box with the number of lines. readRuns turns each line into runs from the
 * bottom up, and checkRuns confirms that the ink fills the box and matches the declared record
 * count. All work goes into a local drawing that is copied out only on success, so a failed parse
 * leaves the caller's drawing as it was. Errors tied to a text line begin with "line N: ", and the
 * others carry no prefix.
 */
#include "tools/linerun/linerun_drawing.h"

#include <cstdio>
#include <sstream>

namespace {

// A message about the drawing, naming its line when there is one.
bool fail(std::string *error, int lineNumber, const std::string &message)
{
    *error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + message : message;
    // Always false, so a caller can return fail(...) in one step.
    return false;
}

// Reads one setting line ("rows 46 273") into *drawing.
bool readSetting(const std::string &line, int lineNumber, LineRunDrawing *drawing,
                 std::string *error)
{
    std::istringstream words(line);
    std::string key;
    words >> key;
    bool ok = true;
    // A later line with the same key overwrites the earlier values.
    if (key == "rows")
        ok = static_cast<bool>(words >> drawing->firstRow >> drawing->lastRow);
    else if (key == "columns")
        ok = static_cast<bool>(words >> drawing->firstColumn >> drawing->lastColumn);
    else if (key == "records")
        ok = static_cast<bool>(words >> drawing->records);
    else if (key == "max-runs")
        ok = static_cast<bool>(words >> drawing->maxRuns);
    else
        return fail(error, lineNumber, "unknown setting '" + key + "'");
    // A failed extraction sets the stream's fail state. "records many" fails this way, and so does
    // "rows 46", which sets firstRow and then fails on lastRow.
    if (!ok)
        return fail(error, lineNumber, "setting '" + key + "' needs numbers");
    return true;
}

// Splits the text into settings (read into *drawing) and picture lines,
// top line first; comments and empty lines are skipped.
bool readLines(const std::string &text, LineRunDrawing *drawing, std::vector<std::string> *lines,
               std::string *error)
{
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // The count goes up before blank and comment lines are skipped, so messages give the
        // line's position in the whole file.
        lineNumber++;
        // Drops the carriage return of CRLF line endings, which survive the binary read in
        // readLineRunDrawingFile.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // Only a leading '.' or '#' makes a picture line; any other line goes to readSetting, so a
        // line of only spaces fails as the unknown setting ''.
        if (line[0] == '.' || line[0] == '#') {
            if (line.find_first_not_of(".#") != std::string::npos)
                return fail(error, lineNumber, "picture lines hold only '.' and '#'");
            lines->push_back(line);
        } else if (!readSetting(line, lineNumber, drawing, error)) {
            return false;
        }
    }
    return true;
}

// The settings are all there, fit 16 bits, and the picture has one line per row.
bool checkSettings(const LineRunDrawing &drawing, size_t pictureLines, std::string *error)
{
    // The defaults (lastRow -1 below firstRow 0, records -1, maxRuns -1) fail these tests, so a
    // missing setting is caught here.
    if (drawing.lastRow < drawing.firstRow || drawing.lastColumn < drawing.firstColumn ||
        drawing.records < 0 || drawing.maxRuns < 1)
        return fail(error, 0, "rows, columns, records and max-runs must all be set");
    // appendRuns casts rows and columns to int16_t, and values outside -32768..32767 would not
    // survive that cast.
    if (drawing.firstRow < -32768 || drawing.lastRow > 32767 || drawing.firstColumn < -32768 ||
        drawing.lastColumn > 32767)
        return fail(error, 0, "rows and columns must fit 16 bits");
    // Example: rows 46 273 needs 273 - 46 + 1 = 228 picture lines.
    const size_t height = static_cast<size_t>(drawing.lastRow - drawing.firstRow + 1);
    if (pictureLines != height)
        return fail(error, 0, "expected " + std::to_string(height) + " picture lines, found " +
                                  std::to_string(pictureLines));
    return true;
}

// Appends the runs of one picture line, left to right, and counts them.
int appendRuns(const std::string &picture, int row, LineRunDrawing *drawing)
{
    int runsInRow = 0;
    // c steps by one over '.' or jumps past the end of a run, so each '#' lands in exactly one
    // run.
    for (size_t c = 0; c < picture.size();) {
        if (picture[c] != '#') {
            c++;
            continue;
        }
        size_t end = c;
        // end stops on the run's last '#': "..###." with firstColumn 48 gives left 50 and right
        // 52.
        while (end + 1 < picture.size() && picture[end + 1] == '#')
            end++;
        LineRun run;
        run.row = static_cast<int16_t>(row);
        run.left = static_cast<int16_t>(drawing->firstColumn + static_cast<int>(c));
        run.right = static_cast<int16_t>(drawing->firstColumn + static_cast<int>(end));
        run.reserved = 0;
        drawing->runs.push_back(run);
        runsInRow++;
        c = end + 1;
    }
    return runsInRow;
}

// Walks from the bottom line up so the runs come out sorted by row, then left.
bool readRuns(const std::vector<std::string> &lines, LineRunDrawing *drawing, std::string *error)
{
    const size_t height = lines.size();
    const size_t width = static_cast<size_t>(drawing->lastColumn - drawing->firstColumn + 1);
    for (size_t k = 0; k < height; k++) {
        // lines[0] is the top picture line, so k = 0 reads the last line and gives firstRow, the
        // lowest row.
        const std::string &picture = lines[height - 1 - k];
        const int row = drawing->firstRow + static_cast<int>(k);
        // Each line's width is checked here, so a line of the wrong width is reported by its row
        // and not by its text line.
        if (picture.size() != width)
            return fail(error, 0, "row " + std::to_string(row) + " is " +
                                      std::to_string(picture.size()) + " characters wide, expected " +
                                      std::to_string(width));
        const int runsInRow = appendRuns(picture, row, drawing);
        // The runs are appended before this check; on failure they remain only in the local
        // result, which parseLineRunDrawing throws away.
        if (runsInRow > drawing->maxRuns)
            return fail(error, 0, "row " + std::to_string(row) + " has " + std::to_string(runsInRow) +
                                      " runs, more than " + std::to_string(drawing->maxRuns));
        // Only the lowest and highest rows must carry ink; empty rows between them are allowed.
        if ((k == 0 || k == height - 1) && runsInRow == 0)
            return fail(error, 0, "the bottom and top picture lines must carry ink");
    }
    return true;
}

// The ink fills the declared columns exactly and gives the declared number of runs.
bool checkRuns(const LineRunDrawing &drawing, std::string *error)
{
    // The bounds start outside the box, so every run pulls them in. runs is not empty here,
    // because readRuns required ink on the bottom line.
    int leftmost = drawing.lastColumn + 1, rightmost = drawing.firstColumn - 1;
    for (const LineRun &run : drawing.runs) {
        if (run.left < leftmost) leftmost = run.left;
        if (run.right > rightmost) rightmost = run.right;
    }
    // Every line is exactly the box's width, so runs can't lie outside it; only the two edges need
    // to match.
    if (leftmost != drawing.firstColumn || rightmost != drawing.lastColumn)
        return fail(error, 0, "ink spans columns " + std::to_string(leftmost) + ".." +
                                  std::to_string(rightmost) + ", declared " +
                                  std::to_string(drawing.firstColumn) + ".." +
                                  std::to_string(drawing.lastColumn));
    if (static_cast<long>(drawing.runs.size()) != drawing.records)
        return fail(error, 0, "the drawing gives " + std::to_string(drawing.runs.size()) +
                                  " runs, declared " + std::to_string(drawing.records));
    return true;
}

} // namespace

bool parseLineRunDrawing(const std::string &text, LineRunDrawing *drawing, std::string *error)
{
    LineRunDrawing result;
    std::vector<std::string> lines;
    // || stops at the first stage that fails, so each later stage can rely on the checks made
    // before it.
    if (!readLines(text, &result, &lines, error) || !checkSettings(result, lines.size(), error) ||
        !readRuns(lines, &result, error) || !checkRuns(result, error))
        return false;
    *drawing = result;
    return true;
}

bool readLineRunDrawingFile(const std::string &path, std::string *text)
{
    // Binary mode keeps "\r" bytes in the text, and readLines strips them from line ends.
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string contents;
    char buffer[4096];
    size_t got;
    // Reads 4096-byte blocks until fread returns 0, which happens at end of file or on an error;
    // ferror tells the two apart.
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        contents.append(buffer, got);
    const bool ok = !ferror(file);
    fclose(file);
    // *text is only replaced after a complete read.
    if (ok)
        *text = contents;
    return ok;
}
