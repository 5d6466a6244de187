/*
 * Converts between the settings file's bytes and a flat map whose keys carry their section as a
 * "Section/" prefix, with General keys carrying none. parseSettings reads line by line, tracking
 * the current section in keyPrefix and counting the lines it cannot use. settingsText groups keys
 * by the part before the first slash and writes General first.
 */
#include "platform/core/detail/SettingsText.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace core {
namespace {

constexpr std::string_view generalSection = "General";
// A leading UTF-8 byte order mark is dropped before the first line is counted.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Trims spaces and tabs only, so "  a b\t" gives "a b"; a line of blanks gives empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A trailing '\r' is already removed by the caller, but one inside the line is a control character
// and makes the line unreadable.
bool isText(std::string_view line) {
    const QByteArrayView bytes(line.data(), static_cast<qsizetype>(line.size()));
    if (!bytes.isValidUtf8())
        return false;
    for (const QChar character : QString::fromUtf8(bytes)) {
        if (character.category() == QChar::Other_Control && character != u'\t')
            return false;
    }
    return true;
}

// The name inside "[name]", or nothing when the line is not a well-formed header.
std::optional<std::string_view> sectionName(std::string_view line) {
    // The caller has already checked the leading '['; "[x]" is the shortest possible header.
    if (line.size() < 3 || line.back() != ']')
        return std::nullopt;
    const std::string_view name = line.substr(1, line.size() - 2);
    // The name is returned as written, spaces included, so only an exact "[General]" maps to the
    // top level.
    if (name.find_first_of("[]") != std::string_view::npos || trimmed(name).empty())
        return std::nullopt;
    return name;
}

} // namespace

ParsedSettings parseSettings(std::string_view bytes) {
    if (bytes.starts_with(byteOrderMark))
        bytes.remove_prefix(byteOrderMark.size());
    ParsedSettings parsed;
    // Keys are attributed to the last readable header, and those above any header to General,
    // as Qt's settings reader did; after an unreadable header they are not attributed at all,
    // since their section is unknown.
    std::optional<std::string> keyPrefix = "";
    std::size_t lineNumber = 0;
    auto skip = [&] {
        // Only the first skip records its line number; the count keeps growing.
        if (parsed.skippedLines++ == 0)
            parsed.firstSkippedLine = lineNumber;
    };
    while (!bytes.empty()) {
        ++lineNumber;
        const auto end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // With no '\n' left, the rest of the text is the last line.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!isText(line)) {
            skip();
            continue;
        }
        line = trimmed(line);
        if (line.empty() || line.starts_with(';') || line.starts_with('#'))
            continue;
        if (line.starts_with('[')) {
            const auto name = sectionName(line);
            // For example, "[Audio]" followed by "Pan = 0.5" stores "Audio/Pan" as "0.5".
            keyPrefix = !name                     ? std::nullopt
                        : *name == generalSection ? std::optional<std::string>("")
                                                  : std::optional(std::string(*name) + "/");
            if (!name)
                skip();
            continue;
        }
        const auto equals = line.find('=');
        const std::string_view key =
            equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, equals));
        // A line with no '=', an empty key, or a key under a malformed header is skipped.
        if (key.empty() || !keyPrefix) {
            skip();
            continue;
        }
        // A repeated key keeps its last value, and "Pan=" stores an empty value.
        parsed.values[*keyPrefix + std::string(key)] = trimmed(line.substr(equals + 1));
    }
    return parsed;
}

std::string settingsText(const SettingsValues& values) {
    std::map<std::string, std::string> sections; // name -> its key lines
    for (const auto& [key, value] : values) {
        // The split is at the first slash: "A/B/c" goes under "[A]" as "B/c=".
        const auto slash = key.find('/');
        const bool topLevel = slash == std::string::npos;
        std::string& lines =
            sections[topLevel ? std::string(generalSection) : key.substr(0, slash)];
        lines += (topLevel ? key : key.substr(slash + 1)) + "=" + value + "\n";
    }
    std::string text;
    auto append = [&](const std::string& name, const std::string& lines) {
        // Sections are separated by a blank line, with none before the first.
        text += (text.empty() ? "[" : "\n[") + name + "]\n" + lines;
    };
    if (const auto general = sections.find(std::string(generalSection)); general != sections.end())
        append(general->first, general->second);
    // The remaining sections come out in the map's byte order, with General skipped because it was
    // already written.
    for (const auto& [name, lines] : sections) {
        if (name != generalSection)
            append(name, lines);
    }
    return text;
}

} // namespace core
