#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Diagnostic lines on standard output, one per call, flushed at once.
void printLine(std::string_view line);

// Tests: while alive, records every printed line as well (lines still reach stdout).
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::vector<std::string>& lines() const { return captured; }
    void clear() { captured.clear(); }

private:
    friend void printLine(std::string_view line);
    std::vector<std::string> captured;
    ConsoleCapture* previous;
};

} // namespace core
