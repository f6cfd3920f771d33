// MissionError: what is wrong with a mission, and where, kept as data: the
// file (or the module path) it concerns, a line and column in the
// mission's text for syntax errors, or a path into the mission's JSON
// ("objects[0].scripts[1]"), and the problem itself. The message (what())
// is made from those fields in one place, Text(); a printer that wants a
// field reads the field, never the message.
//
// Every error is one line of reasonable length: a value taken from the
// mission or the module is quoted through Quoted() (display_quote.h), which
// shortens it, so a 5 MB class name does not make a 5 MB message.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_MISSION_ERROR_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_MISSION_ERROR_H

#include <cstddef>
#include <stdexcept>
#include <string>

#include "tools/brackle-sim/common/display_quote.h"

namespace brackle_sim {

class MissionError : public std::runtime_error {
public:
    // At the JSON path `path`; an empty path: the mission as a whole, no
    // place named.
    MissionError(const std::string& path, const std::string& problem)
        : MissionError(std::string(), 0, 0, path, !path.empty(), problem) {}

    // At a field of the object at `objectPath`; an empty path is the root
    // object, named "the mission" in the message.
    static MissionError InObject(const std::string& objectPath, const std::string& problem) {
        return MissionError(std::string(), 0, 0, objectPath, true, problem);
    }
    // At `line` and `column` (from 1, columns counting bytes) of the text.
    static MissionError AtText(std::size_t line, std::size_t column, const std::string& problem) {
        return MissionError(std::string(), line, column, std::string(), false, problem);
    }
    // The same error, of the file (or module) `file`.
    MissionError InFile(const std::string& file) const {
        return MissionError(file, m_line, m_column, m_path, m_hasPath, m_problem);
    }

    const std::string& File() const { return m_file; }  // "" when not known
    std::size_t Line() const { return m_line; }         // 0 when the error has no line
    std::size_t Column() const { return m_column; }     // 0 when the error has no line
    bool HasPath() const { return m_hasPath; }
    const std::string& Path() const { return m_path; }  // "" is the root when HasPath()
    const std::string& Problem() const { return m_problem; }

    // "FILE: line L, column C: PATH: PROBLEM", each place left out when the
    // error has none; the root path reads "the mission".
    static std::string Text(const std::string& file, std::size_t line, std::size_t column, const std::string& path,
                            bool hasPath, const std::string& problem) {
        std::string text;
        if (!file.empty()) text += file + ": ";
        if (line != 0) text += "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
        if (hasPath) text += (path.empty() ? std::string("the mission") : path) + ": ";
        return text + problem;
    }

private:
    MissionError(const std::string& file, std::size_t line, std::size_t column, const std::string& path, bool hasPath,
                 const std::string& problem)
        : std::runtime_error(Text(file, line, column, path, hasPath, problem)), m_file(file), m_line(line),
          m_column(column), m_hasPath(hasPath), m_path(path), m_problem(problem) {}

    std::string m_file;
    std::size_t m_line = 0;
    std::size_t m_column = 0;
    bool m_hasPath = false;
    std::string m_path;
    std::string m_problem;
};

}  // namespace brackle_sim

#endif
