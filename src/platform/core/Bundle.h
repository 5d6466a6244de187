#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The app's resources: images/, audio/ and fonts/ under one root, by default the folder
// `resources` beside the executable. Names may hold any character but '/' (for example "A#").
class Bundle {
public:
    static Bundle& main();

    // Tools and tests point the main bundle elsewhere before its first lookup.
    static void setMainResourceRoot(std::string rootPath);

    // Absolute path of `name.extension` in the root or one of its direct subfolders, if present.
    std::optional<std::string> pathForResource(std::string_view name,
                                               std::string_view extension) const;
    const std::string& resourceRoot() const { return root; }

private:
    explicit Bundle(std::string rootPath);
    std::string root;
};

} // namespace core
