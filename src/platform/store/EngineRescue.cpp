#include "platform/store/Field.h"
#include "platform/store/detail/Engine.h"
#include "platform/store/detail/Layout.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

// Rescue: when another program damages the library or its log in place, the records in memory
// are the only whole copy of the set the user sees. They are written into a new library beside
// the damaged one, which is swapped in at the path, so the next start finds them.

namespace store::detail {
namespace {

std::string errnoText() {
    return std::strerror(errno);
}

// Makes what was written to `path` (a file, or a folder's entries) survive a power cut.
bool syncToDisk(const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// "<path>.damaged-20261214-213005", with a number added when that name is taken.
std::string keptName(const std::string& path, const char* why = ".damaged-") {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + why + stamp;
    std::string name = base;
    std::error_code ignored;
    for (int number = 2;
         std::filesystem::exists(name, ignored) || std::filesystem::exists(name + "-wal", ignored);
         ++number) {
        name = base + "-" + std::to_string(number);
    }
    return name;
}

// Keeps the damaged library and its log under `kept`, and puts the new library at `path` in one
// step: at every moment the path holds either the damaged library or the new one. A log left at
// the path would be applied to the new library, so it goes first.
std::string swapIn(const std::string& built, const std::string& path, const std::string& kept) {
    const std::string log = path + "-wal";
    std::error_code ignored;
    if (std::filesystem::exists(log, ignored) &&
        ::rename(log.c_str(), (kept + "-wal").c_str()) != 0)
        return "its log cannot be moved aside: " + errnoText();
    if (std::filesystem::exists(path, ignored) && ::link(path.c_str(), kept.c_str()) != 0 &&
        ::rename(path.c_str(), kept.c_str()) != 0) {
        return "it cannot be kept aside: " + errnoText();
    }
    if (::rename(built.c_str(), path.c_str()) != 0)
        return "the new library cannot be put in its place: " + errnoText();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!syncToDisk(folder, O_RDONLY | O_DIRECTORY))
        return "the new library's folder cannot be written to disk: " + errnoText();
    return {};
}

} // namespace

std::string keepLogAside(const std::string& path) {
    const std::string log = path + "-wal";
    const std::string kept = keptName(log, ".kept-");
    if (::rename(log.c_str(), kept.c_str()) != 0)
        return "its write-ahead log cannot be moved aside: " + errnoText();
    return "its write-ahead log was kept as \"" + kept + "\"";
}

void Engine::readEveryDeferredValueFor(const FileWatch::Change& change) {
    // With only the log damaged, the library file alone holds every value as it was at open (which
    // copied the log into it) or at the last copy since: a value still waiting was not written
    // since, so that is the value. It is read without the log and without locks.
    // A copy into the file that failed part-way (a full disk) leaves it out of step with itself,
    // which the check of its pages finds.
    std::unique_ptr<Connection> libraryAlone;
    if (change.library == FileWatch::Fate::unchanged && fileHoldsWhatWasLoaded_) {
        std::string ignored;
        libraryAlone = Connection::openUnchanging(path_, ignored);
        Statement* check = libraryAlone ? libraryAlone->statement("PRAGMA quick_check") : nullptr;
        std::string verdict;
        if (check == nullptr ||
            !check->query({}, [&](const Row& row) { verdict += row.text(0); }) || verdict != "ok")
            libraryAlone.reset();
    }
    for (Table& table : tables_) {
        for (const std::shared_ptr<Object>& row : table.rows) {
            for (std::size_t index = 0; index < row->fields_.size(); ++index) {
                if (row->fields_[index]->kind() != FieldKind::Scalar)
                    continue;
                auto* field = static_cast<ScalarField*>(row->fields_[index]);
                if (!field->deferred_)
                    continue;
                std::optional<Value> value;
                Statement* read =
                    libraryAlone ? libraryAlone->statement(table.readColumn[index]) : nullptr;
                if (read != nullptr) {
                    read->query({Value{row->id_}}, [&](const Row& found) {
                        value = found.value(0, field->column(), field->nullable());
                    });
                }
                if (!value && standIn_)
                    value = standIn_(*row, field->name());
                if (!value)
                    value = field->nullable() ? Value{} : Value{Bytes{}};
                field->load(std::move(*value));
                field->deferred_ = false;
            }
        }
    }
}

std::string Engine::writeEveryRecordInto(Connection& connection) {
    if (!connection.executeScript("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN"))
        return connection.lastError();
    for (const TableLayout& table : layoutOf(schema_)) {
        if (!connection.executeScript(table.createSql()))
            return connection.lastError();
    }
    for (const Table& table : tables_) {
        std::string columns = "id";
        std::string parameters = "?1";
        for (std::size_t column = 0; column < table.columnFields.size(); ++column) {
            columns += ", " + quotedName(table.type->fields()[table.columnFields[column]].name);
            parameters += ", ?" + std::to_string(column + 2);
        }
        Statement* insert = connection.statement("INSERT INTO " + quotedName(table.type->name()) +
                                                 " (" + columns + ") VALUES (" + parameters + ")");
        if (insert == nullptr)
            return connection.lastError();
        std::vector<Value> values;
        for (const std::shared_ptr<Object>& row : table.rows) {
            values.clear();
            values.emplace_back(row->id_);
            for (std::size_t index : table.columnFields) {
                FieldBase* field = row->fields_[index];
                if (field->kind() == FieldKind::Scalar) {
                    values.push_back(static_cast<ScalarField*>(field)->toValue());
                    continue;
                }
                const std::shared_ptr<Object>& target = static_cast<LinkField*>(field)->target_;
                if (target != nullptr && target->engine_ == this)
                    values.emplace_back(target->id_);
                else
                    values.emplace_back();
            }
            if (!insert->execute(values))
                return connection.lastError();
            for (const ListTable& list : table.lists) {
                Statement* entry = connection.statement(list.insert);
                const auto& entries = static_cast<ListField*>(row->fields_[list.field])->entries_;
                for (std::size_t position = 0; position < entries.size(); ++position) {
                    if (entry == nullptr ||
                        !entry->execute({Value{row->id_},
                                         Value{static_cast<std::int64_t>(position)},
                                         Value{entries[position]->id_}})) {
                        return connection.lastError();
                    }
                }
            }
        }
    }
    if (!connection.executeScript("COMMIT"))
        return connection.lastError();
    return {};
}

std::string Engine::rescue(const FileWatch::Change& change) {
    readEveryDeferredValueFor(change);
    const std::string built = path_ + ".rebuilding";
    std::error_code ignored;
    std::filesystem::remove(built, ignored);
    std::string problem;
    {
        std::unique_ptr<Connection> connection = Connection::open(built, true, problem);
        if (connection != nullptr)
            problem = writeEveryRecordInto(*connection);
    }
    if (problem.empty() && !syncToDisk(built, O_RDONLY))
        problem = errnoText();
    if (!problem.empty()) {
        std::filesystem::remove(built, ignored);
        return "your set could not be saved again as a new library (" + problem +
               "): it is kept in memory, as you see it, until you quit";
    }
    const std::string kept = keptName(path_);
    if (problem = swapIn(built, path_, kept); !problem.empty()) {
        return "your set was saved again into \"" + built + "\", but " + problem +
               ": it is kept in memory, as you see it, until you quit";
    }
    return "your set, as you see it, was saved again into a new library at \"" + path_ +
           "\", and the damaged files were kept as \"" + kept + "\"";
}

} // namespace store::detail
