/*
 * Finds resource files under one root folder, fixed the first time main() is called: the root set
 * by setMainResourceRoot before then, or else one derived from the running executable's location.
 * pathForResource looks in the root first, then in each of its direct subfolders.
 */
#include "platform/core/Bundle.h"

#include <filesystem>
#include <memory>

namespace core {
namespace {

std::string& configuredRoot() {
    static std::string root;
    return root;
}

std::string defaultRoot() {
    std::error_code error;
    // /proc/self/exe is Linux's link to the running executable; if it cannot be read, the relative
    // "resources" is used, which resolves against the working directory.
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "resources";
    return Bundle::rootFor(executable.string());
}

} // namespace

std::string Bundle::rootFor(const std::string& executablePath) {
    const std::filesystem::path folder = std::filesystem::path(executablePath).parent_path();
    const std::filesystem::path beside = folder / "resources";
    const std::filesystem::path installed = folder.parent_path() / "share/morvella/resources";
    std::error_code error;
    // The installed root is chosen only when no resources folder sits beside the executable and
    // the installed one exists; for /usr/bin/app that is /usr/share/morvella/resources.
    if (!std::filesystem::is_directory(beside, error) &&
        std::filesystem::is_directory(installed, error)) {
        return installed.string();
    }
    return beside.string();
}

void Bundle::setMainResourceRoot(std::string rootPath) {
    configuredRoot() = std::move(rootPath);
}

Bundle& Bundle::main() {
    // Built once, so a root set after the first call is ignored.
    static Bundle bundle(configuredRoot().empty() ? defaultRoot() : configuredRoot());
    return bundle;
}

Bundle::Bundle(std::string rootPath) : root(std::move(rootPath)) {
}

std::optional<std::string> Bundle::pathForResource(std::string_view name,
                                                   std::string_view extension) const {
    // Refuses names that could step outside the root or its subfolders.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    std::string fileName(name);
    if (!extension.empty())
        fileName.append(".").append(extension);
    std::error_code error;
    const std::filesystem::path rootPath(root);
    if (std::filesystem::is_regular_file(rootPath / fileName, error)) {
        return (rootPath / fileName).string();
    }
    // Subfolders come in no fixed order, so when several hold the file, which one is returned is
    // not defined.
    for (const auto& entry : std::filesystem::directory_iterator(rootPath, error)) {
        if (entry.is_directory(error) &&
            std::filesystem::is_regular_file(entry.path() / fileName, error)) {
            return (entry.path() / fileName).string();
        }
    }
    return std::nullopt;
}

} // namespace core
