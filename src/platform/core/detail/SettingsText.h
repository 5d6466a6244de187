#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace core {

// The INI layout of the settings file, as Qt's settings class writes it: "[General]" holds the
// top-level keys (so do lines above any header), any other "[Section]" holds keys read as
// "Section/key". Values are kept as the
// text found after '=' (trimmed), so what this reader does not interpret is written back as it was.
using SettingsValues = std::map<std::string, std::string>;

struct ParsedSettings {
    SettingsValues values;
    // Lines that are none of: blank, a comment (';' or '#'), a "[section]" header, or key=value
    // above any header or under a readable one. A line that is not UTF-8, or holds control
    // characters other than tab, is unreadable too.
    std::size_t skippedLines = 0;
    std::size_t firstSkippedLine = 0; // 1-based; 0 when none was skipped
};

ParsedSettings parseSettings(std::string_view bytes);

// "[General]" first, then the other sections in key order; one "key=value" line each.
std::string settingsText(const SettingsValues& values);

} // namespace core
