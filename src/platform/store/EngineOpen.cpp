#include "platform/core/Console.h"
#include "platform/store/Field.h"
#include "platform/store/detail/Engine.h"
#include "platform/store/detail/FileCheck.h"
#include "platform/store/detail/Layout.h"

#include <filesystem>
#include <unordered_map>

// Opening: making a file that passed its checks ready, and loading every record into the identity
// map (BLOBs wait until they are first read).

namespace store::detail {
namespace {

std::string placeholders(std::size_t count) {
    std::string result;
    for (std::size_t index = 1; index <= count; ++index) {
        if (index > 1)
            result += ", ";
        result += "?" + std::to_string(index);
    }
    return result;
}

std::string prepareFile(Connection& connection, const std::vector<TableLayout>& layout,
                        bool createTables) {
    std::string mode;
    Statement* journal = connection.statement("PRAGMA journal_mode = WAL");
    if (journal == nullptr || !journal->query({}, [&](const Row& row) { mode = row.text(0); }) ||
        mode != "wal") {
        return "it cannot be switched to write-ahead logging: " + connection.lastError();
    }
    if (!connection.executeScript("PRAGMA synchronous = NORMAL"))
        return connection.lastError();
    if (!createTables)
        return {};
    Transaction transaction(connection);
    if (!transaction.begin())
        return "its tables cannot be made: " + connection.lastError();
    for (const TableLayout& table : layout) {
        if (!connection.executeScript(table.createSql())) {
            return "its tables cannot be made: " + connection.lastError();
        }
    }
    if (!transaction.commit())
        return "its tables cannot be made: " + connection.lastError();
    return {};
}

} // namespace

std::unique_ptr<Engine> Engine::open(const std::string& path, const Schema& schema,
                                     std::string& error) {
    const std::string prefix = "Cannot open the library \"" + path + "\": ";
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = prefix + "it is a folder, not a file";
        return nullptr;
    }
    const bool exists = std::filesystem::exists(path, ignored);
    // Nothing may change the file, or the log beside it, before it is known to be ours and sound.
    const std::vector<TableLayout> layout = layoutOf(schema);
    const FileCheck check = checkFile(path, layout);
    if (!check.problem.empty()) {
        error = prefix + check.problem;
        return nullptr;
    }
    std::string message;
    std::unique_ptr<Connection> connection = Connection::open(path, !exists, message);
    if (connection == nullptr) {
        error = prefix + message;
        return nullptr;
    }
    message = connection->isReadOnly() ? "it cannot be written (check its permissions)"
                                       : prepareFile(*connection, layout, !check.hasTables);
    if (!message.empty()) {
        error = prefix + message;
        return nullptr;
    }
    std::unique_ptr<Engine> engine(new Engine(path, schema, std::move(connection)));
    if (!engine->load(message)) {
        error = prefix + "it cannot be read: " + message;
        return nullptr;
    }
    // Everything a log left beside the file goes into it now, so that the file alone holds every
    // record as loaded: what a rescue reads when another program damages the log. On a full disk
    // this may fail; the log still holds it all, and a rescue falls back on the stand-in.
    engine->fileHoldsWhatWasLoaded_ =
        engine->connection_->executeScript("PRAGMA wal_checkpoint(PASSIVE)");
    engine->watch_.record();
    return engine;
}

Engine::Engine(std::string path, const Schema& schema, std::unique_ptr<Connection> connection)
    : path_(std::move(path)), schema_(schema), connection_(std::move(connection)), watch_(path_) {
    prepareTables();
}

Engine::~Engine() {
    transaction_.reset();
    // Before any record lets go of the database, so that a rescue finds every record and link.
    if (!fileChange_) {
        if (FileWatch::Change change = watch_.whatChanged()) {
            noticeChange(std::move(change));
            if (!savedAgain_.empty())
                core::printLine("While closing the library: " + fileChange_.description + "; " +
                                savedAgain_ + ".");
        }
    }
    for (Table& table : tables_) {
        for (const std::shared_ptr<Object>& row : table.rows) {
            readEveryDeferredField(*row);
            row->engine_ = nullptr;
            row->invalidated_ = true;
        }
    }
    if (!fileChange_)
        return;
    // Closing copies the log into the file the connection has open and deletes the log at its
    // path. After a rescue the connection has the damaged files, kept as they are; a log another
    // program damaged would write pages that are not the library's. A log only taken from its path
    // still holds the commits, so those go into the file, and whatever is at the log's path now is
    // left alone.
    if (fileChange_.damagedInPlace()) {
        connection_->closeWithoutCheckpoint();
    } else if (fileChange_.log == FileWatch::Fate::takenAway) {
        connection_->keepTheLogsPathAtClose();
    } else if (fileChange_.library == FileWatch::Fate::takenAway) {
        // SQLite copies nothing into a file moved from its path and leaves its log there, where
        // the next start would apply it to whatever file is at the path now.
        connection_.reset();
        core::printLine("While closing the library: " + fileChange_.description + "; " +
                        keepLogAside(path_) + ".");
    }
}

void Engine::prepareTables() {
    for (const ObjectType& type : schema_.types()) {
        Table table{&type, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        const std::string name = quotedName(type.name());
        std::string columns;
        std::string loaded; // the columns, with NULL in place of each BLOB
        table.update.resize(type.fields().size());
        table.clearLink.resize(type.fields().size());
        table.readColumn.resize(type.fields().size());
        for (std::size_t index = 0; index < type.fields().size(); ++index) {
            const FieldDescription& field = type.fields()[index];
            const std::string column = quotedName(field.name);
            if (field.kind == FieldKind::List) {
                const std::string list = quotedName(listTableName(type.name(), field.name));
                table.lists.push_back(ListTable{
                    index, *field.targetType,
                    "INSERT INTO " + list + " (owner, position, target) VALUES (?1, ?2, ?3)",
                    "UPDATE " + list + " SET position = -1 WHERE owner = ?1 AND position = ?2",
                    "UPDATE " + list +
                        " SET position = position + ?4 WHERE owner = ?1 AND position BETWEEN ?2 "
                        "AND ?3",
                    "UPDATE " + list + " SET position = ?2 WHERE owner = ?1 AND position = -1",
                    "DELETE FROM " + list + " WHERE target = ?1",
                    "UPDATE " + list + " SET position = position - 1 WHERE owner = ?1 AND " +
                        "position > ?2",
                    "DELETE FROM " + list + " WHERE owner = ?1",
                    "SELECT owner, target FROM " + list + " ORDER BY owner, position"});
                continue;
            }
            table.columnFields.push_back(index);
            columns += (columns.empty() ? "" : ", ") + column;
            const bool deferred =
                field.kind == FieldKind::Scalar && field.column == ColumnType::Blob;
            loaded += ", " + (deferred ? std::string("NULL") : column);
            if (deferred)
                table.readColumn[index] = "SELECT " + column + " FROM " + name + " WHERE id = ?1";
            table.update[index] = "UPDATE " + name + " SET " + column + " = ?1 WHERE id = ?2";
            if (field.kind == FieldKind::Link) {
                table.clearLink[index] =
                    "UPDATE " + name + " SET " + column + " = NULL WHERE " + column + " = ?1";
            }
        }
        table.insert = columns.empty() ? "INSERT INTO " + name + " DEFAULT VALUES"
                                       : "INSERT INTO " + name + " (" + columns + ") VALUES (" +
                                             placeholders(table.columnFields.size()) + ")";
        table.select = "SELECT id" + loaded + " FROM " + name + " ORDER BY id";
        table.remove = "DELETE FROM " + name + " WHERE id = ?1";
        tableIndex_.emplace(type.type(), tables_.size());
        tables_.push_back(std::move(table));
    }
}

bool Engine::load(std::string& error) {
    struct PendingLink {
        Object* owner;
        std::size_t field;
        std::type_index target;
        std::int64_t id;
    };
    std::vector<PendingLink> links;
    std::vector<std::unordered_map<std::int64_t, std::shared_ptr<Object>>> byId(tables_.size());
    for (std::size_t tableIndex = 0; tableIndex < tables_.size(); ++tableIndex) {
        Table& table = tables_[tableIndex];
        Statement* select = connection_->statement(table.select);
        bool read = select != nullptr && select->query({}, [&](const Row& row) {
            std::shared_ptr<Object> record = table.type->make();
            record->id_ = row.integer(0);
            record->engine_ = this;
            for (std::size_t column = 0; column < table.columnFields.size(); ++column) {
                const std::size_t index = table.columnFields[column];
                const FieldDescription& description = table.type->fields()[index];
                const int at = static_cast<int>(column + 1);
                if (description.kind == FieldKind::Scalar) {
                    auto* field = static_cast<ScalarField*>(record->fields_[index]);
                    if (!table.readColumn[index].empty())
                        field->deferred_ = true;
                    else
                        field->load(row.value(at, description.column, description.nullable));
                } else if (!row.isNull(at)) {
                    links.push_back(
                        {record.get(), index, *description.targetType, row.integer(at)});
                }
            }
            byId[tableIndex].emplace(record->id_, record);
            table.rows.push_back(std::move(record));
        });
        if (!read) {
            error = connection_->lastError();
            return false;
        }
    }
    // A reference to a row that is gone (only a hand-edited file has one) reads as nothing, as a
    // link to a deleted record does.
    for (const PendingLink& link : links) {
        const auto& targets = byId[tableIndex_.at(link.target)];
        if (auto found = targets.find(link.id); found != targets.end()) {
            static_cast<LinkField*>(link.owner->fields_[link.field])->target_ = found->second;
        }
    }
    for (std::size_t tableIndex = 0; tableIndex < tables_.size(); ++tableIndex) {
        for (const ListTable& list : tables_[tableIndex].lists) {
            const auto& owners = byId[tableIndex];
            const auto& targets = byId[tableIndex_.at(list.target)];
            Statement* select = connection_->statement(list.load);
            bool read = select != nullptr && select->query({}, [&](const Row& row) {
                auto owner = owners.find(row.integer(0));
                auto target = targets.find(row.integer(1));
                if (owner == owners.end() || target == targets.end())
                    return;
                static_cast<ListField*>(owner->second->fields_[list.field])
                    ->entries_.push_back(target->second);
            });
            if (!read) {
                error = connection_->lastError();
                return false;
            }
        }
    }
    return true;
}

Value Engine::readDeferred(const Object& owner, const ScalarField& field) {
    // Never through a file another program damaged: a log written in its middle gives wrong bytes
    // without an error. A rescue reads the value from where it can be trusted.
    if (!fileChange_) {
        if (FileWatch::Change change = watch_.whatChanged(); change.damagedInPlace())
            noticeChange(std::move(change));
    }
    if (!field.deferred_)
        return field.toValue();
    if (fileChange_.damagedInPlace())
        return field.nullable() ? Value{} : Value{Bytes{}};
    const Table& table = tableOf(owner, std::source_location::current());
    Statement* read = connection_->statement(table.readColumn[field.index_]);
    std::optional<Value> value;
    const bool queried = read != nullptr && read->query({Value{owner.id_}}, [&](const Row& row) {
        value = row.value(0, field.column(), field.nullable());
    });
    if (queried && value)
        return std::move(*value);
    // The record is stored, so its row was in the file: another program has changed the file.
    const std::string reason = queried ? "its row is gone" : connection_->lastError();
    if (!fileChange_) {
        FileWatch::Change change = watch_.whatChanged();
        if (!change.damagedInPlace()) {
            // Changed in place within the file system clock's tick: which file cannot be told.
            change.library = FileWatch::Fate::damaged;
            if (change.description.empty()) {
                change.description =
                    "the library \"" + path_ + "\" was changed by another program (" + reason + ")";
            }
        }
        noticeChange(std::move(change));
        core::printLine("Cannot read " + owner.typeName() + "." + field.name() +
                        " from the library \"" + path_ + "\": " + reason + "; " +
                        fileChange_.description +
                        (savedAgain_.empty() ? ". It is shown as empty" : "; " + savedAgain_) +
                        ", and no change is saved from now on.");
    }
    // A rescue has read it from where it can be trusted.
    if (!field.deferred_)
        return field.toValue();
    return field.nullable() ? Value{} : Value{Bytes{}};
}

void Engine::readEveryDeferredField(const Object& record) {
    for (FieldBase* field : record.fields_) {
        if (field->kind() == FieldKind::Scalar)
            static_cast<const ScalarField*>(field)->readIfDeferred();
    }
}

} // namespace store::detail
