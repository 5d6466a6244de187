/*
 * printLine echoes each line to stdout and to the innermost live ConsoleCapture; captures nest
 * through their previous pointers, so they must end in reverse order of creation.
 */
#include "platform/core/Console.h"

#include <cstdio>

namespace core {
namespace {
ConsoleCapture* activeCapture = nullptr;
}

void printLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (activeCapture != nullptr)
        activeCapture->captured.emplace_back(line);
}

ConsoleCapture::ConsoleCapture() : previous(activeCapture) {
    activeCapture = this;
}

ConsoleCapture::~ConsoleCapture() {
    activeCapture = previous;
}

} // namespace core
