/*
 * Opens each library file once per process and gives every opener the same Database, keyed by the
 * file's path with links resolved. Every other member forwards to the detail::Engine. Once a
 * Database's engine has been reset, at exit or by closeForTesting, any further use through
 * engine() stops the process. The first successful open installs an at-exit hook that closes every
 * engine before the registry itself is destroyed.
 */
#include "platform/store/Database.h"

#include "platform/core/Fatal.h"
#include "platform/core/StandardPaths.h"
#include "platform/store/detail/Engine.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace store {
namespace {

// Every database open in the process, by the file's canonical path: all openers of one file share
// one connection and one identity map.
std::map<std::string, std::shared_ptr<Database>>& openDatabases() {
    static std::map<std::string, std::shared_ptr<Database>> databases;
    return databases;
}

// The file SQLite opens, its log beside it and every check of them: links followed one at a time,
// so that a link to a file not made yet leads to where the file will be made.
std::string resolved(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    // If the path cannot be made absolute, it is used as given.
    if (error)
        return path;
    // At most 40 links are followed, so a loop of links ends with the path reached so far instead
    // of spinning forever.
    for (int link = 0; link < 40; ++link) {
        // Only the folder is made canonical, so a file that does not exist yet is still accepted:
        // /data/lib.sqlite, with /data linking to /mnt/d, becomes /mnt/d/lib.sqlite.
        const fs::path folder = fs::weakly_canonical(current.parent_path(), error);
        if (error)
            return current.string();
        current = folder / current.filename();
        if (!fs::is_symlink(current, error))
            return current.string();
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            return current.string();
        // A relative target is taken from the link's own folder: in /x, a link to b.sqlite gives
        // /x/b.sqlite, which is checked again as a link.
        current = target.is_absolute() ? target : folder / target;
    }
    return current.string();
}

// Turns whatever abandonWrite was given into text; an exception not derived from std::exception
// yields just "exception".
std::string describeException(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& exception) {
        return std::string("exception: ") + exception.what();
    } catch (...) {
        return "exception";
    }
}

} // namespace

OpenResult Database::open(const std::string& path, const Schema& schema) {
    const std::string key = resolved(path);
    if (auto found = openDatabases().find(key); found != openDatabases().end()) {
        // A second opener must bring an equal schema; otherwise one connection would serve two
        // different sets of record types.
        if (!(found->second->engine().schema() == schema)) {
            return {nullptr, "Cannot open the library \"" + path +
                                 "\": it is already open with other record types"};
        }
        return {found->second, {}};
    }
    std::string error;
    std::unique_ptr<detail::Engine> engine = detail::Engine::open(key, schema, error);
    if (engine == nullptr)
        return {nullptr, error};
    // The Database keeps the path as the caller wrote it, for messages, while the registry keys it
    // by the resolved path.
    std::shared_ptr<Database> database(new Database(path, std::move(engine)));
    openDatabases().emplace(key, database);
    // Registered after the registry exists, so this runs before the registry goes. The app's
    // shared instances hold their database for good, so only this closes it.
    [[maybe_unused]] static const int closesAtExit = std::atexit([] {
        for (auto& [openedPath, opened] : openDatabases())
            opened->engine_.reset();
        openDatabases().clear();
    });
    return {database, {}};
}

std::string Database::defaultPath() {
    return core::appDataFolder() + "/library.sqlite";
}

OpenResult Database::openDefault(const Schema& schema) {
    std::error_code error;
    // A folder that already exists is no error.
    std::filesystem::create_directories(core::appDataFolder(), error);
    if (error) {
        return {nullptr, "Cannot make the library folder \"" + core::appDataFolder() +
                             "\": " + error.message()};
    }
    return open(defaultPath(), schema);
}

void Database::closeForTesting(const std::string& path) {
    auto found = openDatabases().find(resolved(path));
    if (found == openDatabases().end())
        return;
    std::shared_ptr<Database> database = std::move(found->second);
    openDatabases().erase(found);
    // Anyone still holding this Database finds it closed from now on, and a later open of the same
    // path makes a new one.
    database->engine_.reset();
}

void Database::setStandIn(StandIn standIn) {
    engine().setStandIn(std::move(standIn));
}

std::string Database::executeForTesting(const std::string& sql) {
    return engine().executeForTesting(sql);
}

Database::Database(std::string path, std::unique_ptr<detail::Engine> engine)
    : path_(std::move(path)), engine_(std::move(engine)) {
}

Database::~Database() = default;

detail::Engine& Database::engine() const {
    // Guards every forwarding member after the engine has been reset.
    if (engine_ == nullptr)
        core::fatalError("the library \"" + path_ + "\" was closed");
    return *engine_;
}

bool Database::isInWriteTransaction() const {
    return engine().inWrite();
}

WriteResult Database::beginWrite(std::source_location where) {
    return engine().beginWrite(where);
}

WriteResult Database::endWrite() {
    return engine().endWrite();
}

void Database::abandonWrite(std::exception_ptr error, std::source_location where) {
    engine().abandonWrite(describeException(std::move(error)), where);
}

void Database::add(const std::shared_ptr<Object>& record, std::source_location where) {
    engine().add(record, where);
}

void Database::remove(const std::shared_ptr<Object>& record, std::source_location where) {
    engine().remove(record, where);
}

const std::vector<std::shared_ptr<Object>>& Database::objectsOfType(std::type_index type) const {
    return engine().objects(type, std::source_location::current());
}

std::uint64_t Database::committedWriteCount() const {
    return engine().committedWrites();
}

} // namespace store
