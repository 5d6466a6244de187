#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The app's resources: images/, audio/, fonts/ and icons/ under one root, by default
// rootFor(the running executable). Names may hold any character but '/' (for example "A#").
class Bundle {
public:
    static Bundle& main();

    // Tools and tests point the main bundle elsewhere before its first lookup.
    static void setMainResourceRoot(std::string rootPath);
    // The root for an executable at that path: the folder `resources` beside it, as in the build
    // tree, or else share/morvella/resources under the prefix it was installed into (bin/).
    static std::string rootFor(const std::string& executablePath);

    // Absolute path of `name.extension` in the root or one of its direct subfolders, if present.
    std::optional<std::string> pathForResource(std::string_view name,
                                               std::string_view extension) const;
    const std::string& resourceRoot() const { return root; }

private:
    explicit Bundle(std::string rootPath);
    std::string root;
};

} // namespace core
