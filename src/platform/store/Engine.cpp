#include "platform/store/Engine.h"

#include "platform/core/Fatal.h"
#include "platform/store/Field.h"
#include "platform/store/Layout.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace store::detail {
namespace {

std::string describe(const Object& record) {
    return "a " + record.typeName();
}

std::string placeholders(std::size_t count) {
    std::string result;
    for (std::size_t index = 1; index <= count; ++index) {
        if (index > 1)
            result += ", ";
        result += "?" + std::to_string(index);
    }
    return result;
}

// Everything that can be found wrong with a file before it is changed; empty when it is fit.
std::string inspect(Connection& connection, const std::vector<TableLayout>& layout,
                    std::vector<std::string>& tables) {
    if (connection.isReadOnly())
        return "it cannot be written (check its permissions)";
    if (!readTableNames(connection, tables))
        return "it cannot be read: " + connection.lastError();
    std::vector<std::string> findings;
    Statement* check = connection.statement("PRAGMA quick_check");
    if (check == nullptr ||
        !check->query({}, [&](const Row& row) { findings.push_back(row.text(0)); })) {
        return "it is damaged: " + connection.lastError();
    }
    if (findings != std::vector<std::string>{"ok"}) {
        std::string summary;
        for (std::size_t index = 0; index < findings.size() && index < 3; ++index) {
            summary += (index > 0 ? "; " : "") + findings[index];
        }
        return "it is damaged (integrity check: " + summary + ")";
    }
    if (tables.empty())
        return {};
    return compareWithFile(connection, layout, tables);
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
    bool exists = std::filesystem::exists(path, ignored);
    std::string message;
    std::unique_ptr<Connection> connection = Connection::open(path, !exists, message);
    if (connection == nullptr) {
        error = prefix + message;
        return nullptr;
    }
    // Nothing may change the file before it is known to be ours and sound.
    const std::vector<TableLayout> layout = layoutOf(schema);
    std::vector<std::string> tables;
    message = inspect(*connection, layout, tables);
    if (message.empty())
        message = prepareFile(*connection, layout, tables.empty());
    if (!message.empty()) {
        error = prefix + message;
        return nullptr;
    }
    std::unique_ptr<Engine> engine(new Engine(path, schema, std::move(connection)));
    if (!engine->load(message)) {
        error = prefix + "it cannot be read: " + message;
        return nullptr;
    }
    return engine;
}

Engine::Engine(std::string path, const Schema& schema, std::unique_ptr<Connection> connection)
    : path_(std::move(path)), schema_(schema), connection_(std::move(connection)) {
    prepareTables();
}

Engine::~Engine() {
    transaction_.reset();
    for (Table& table : tables_) {
        for (const std::shared_ptr<Object>& row : table.rows) {
            row->engine_ = nullptr;
            row->invalidated_ = true;
        }
    }
}

void Engine::prepareTables() {
    for (const ObjectType& type : schema_.types()) {
        Table table{&type, {}, {}, {}, {}, {}, {}, {}, {}};
        const std::string name = quotedName(type.name());
        std::string columns;
        table.update.resize(type.fields().size());
        table.clearLink.resize(type.fields().size());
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
            table.update[index] = "UPDATE " + name + " SET " + column + " = ?1 WHERE id = ?2";
            if (field.kind == FieldKind::Link) {
                table.clearLink[index] =
                    "UPDATE " + name + " SET " + column + " = NULL WHERE " + column + " = ?1";
            }
        }
        table.insert = columns.empty() ? "INSERT INTO " + name + " DEFAULT VALUES"
                                       : "INSERT INTO " + name + " (" + columns + ") VALUES (" +
                                             placeholders(table.columnFields.size()) + ")";
        table.select = "SELECT id" + (columns.empty() ? "" : ", " + columns) + " FROM " + name +
                       " ORDER BY id";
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
                    static_cast<ScalarField*>(record->fields_[index])
                        ->load(row.value(at, description.column, description.nullable));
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

void Engine::beginWrite(std::source_location where) {
    if (transaction_)
        core::fatalError("a write transaction is already open", where);
    writeWhere_ = where;
    transaction_.emplace(*connection_);
    if (!transaction_->begin()) {
        std::string message = connection_->lastError();
        transaction_.reset();
        failWrite("cannot begin a write transaction: " + message);
    }
}

void Engine::commitWrite(std::source_location where) {
    writeWhere_ = where;
    if (!transaction_->commit())
        failWrite("cannot commit a write transaction: " + connection_->lastError());
    transaction_.reset();
    ++committedWrites_;
}

void Engine::abandonWrite(const std::string& reason, std::source_location where) {
    transaction_.reset(); // rolls back: nothing of the body reaches the file
    core::fatalError("a write transaction was abandoned (" + reason + ") in \"" + path_ + "\"",
                     where);
}

void Engine::failWrite(const std::string& what) const {
    core::fatalError(what + " (library \"" + path_ + "\")", writeWhere_);
}

void Engine::requireWrite(const char* operation, std::source_location where) const {
    if (!transaction_) {
        core::fatalError(std::string(operation) + " outside a write transaction", where);
    }
}

void Engine::run(const std::string& sql, std::initializer_list<Value> parameters) {
    run(sql, std::span<const Value>(parameters.begin(), parameters.size()));
}

void Engine::run(const std::string& sql, std::span<const Value> parameters) {
    Statement* statement = connection_->statement(sql);
    if (statement == nullptr || !statement->execute(parameters)) {
        failWrite("cannot write: " + connection_->lastError());
    }
}

Engine::Table& Engine::tableOf(const Object& record, std::source_location where) {
    auto found = tableIndex_.find(typeid(record));
    if (found == tableIndex_.end()) {
        core::fatalError(record.typeName() + " is not a record type of this database's schema",
                         where);
    }
    return tables_[found->second];
}

const std::vector<std::shared_ptr<Object>>& Engine::objects(std::type_index type,
                                                            std::source_location where) const {
    auto found = tableIndex_.find(type);
    if (found == tableIndex_.end()) {
        core::fatalError(
            std::string(type.name()) + " is not a record type of this database's schema", where);
    }
    return tables_[found->second].rows;
}

void Engine::add(const std::shared_ptr<Object>& record, std::source_location where) {
    requireWrite("add", where);
    if (record == nullptr)
        core::fatalError("add of no record", where);
    store(record, where);
}

void Engine::store(const std::shared_ptr<Object>& record, std::source_location where) {
    Object& object = *record;
    if (object.engine_ == this)
        return;
    if (object.invalidated_) {
        core::fatalError(describe(object) + " that was removed cannot be stored again", where);
    }
    if (object.engine_ != nullptr) {
        core::fatalError(
            describe(object) + " of another database cannot be stored in \"" + path_ + "\"", where);
    }
    Table& table = tableOf(object, where);
    std::vector<Value> values;
    values.reserve(table.columnFields.size());
    std::vector<std::size_t> laterLinks;
    for (std::size_t index : table.columnFields) {
        FieldBase* field = object.fields_[index];
        if (field->kind() == FieldKind::Scalar) {
            values.push_back(static_cast<ScalarField*>(field)->toValue());
            continue;
        }
        const std::shared_ptr<Object>& target = static_cast<LinkField*>(field)->target_;
        if (target != nullptr && target->engine_ == this) {
            values.emplace_back(target->id_);
        } else {
            // Stored after this record, so that records linking each other are stored once.
            values.emplace_back();
            if (target != nullptr)
                laterLinks.push_back(index);
        }
    }
    run(table.insert, values);
    object.id_ = connection_->lastInsertedRowId();
    object.engine_ = this;
    // A new id is above every other in the table, so appending keeps the id order.
    table.rows.push_back(record);

    for (std::size_t index : laterLinks) {
        auto* link = static_cast<LinkField*>(object.fields_[index]);
        store(link->target_, where);
        writeLink(object, *link);
    }
    for (const ListTable& list : table.lists) {
        auto* field = static_cast<ListField*>(object.fields_[list.field]);
        for (std::size_t position = 0; position < field->entries_.size(); ++position) {
            std::shared_ptr<Object> entry = field->entries_[position];
            store(entry, where);
            insertListEntry(object, *field, position, *entry);
        }
    }
}

void Engine::writeScalar(const Object& owner, const ScalarField& field) {
    const Table& table = tables_[tableIndex_.at(typeid(owner))];
    run(table.update[field.index_], {field.toValue(), Value{owner.id_}});
}

void Engine::writeLink(const Object& owner, const LinkField& field) {
    const Table& table = tables_[tableIndex_.at(typeid(owner))];
    if (field.target_ == nullptr) {
        run(table.update[field.index_], {Value{}, Value{owner.id_}});
    } else {
        run(table.update[field.index_], {Value{field.target_->id_}, Value{owner.id_}});
    }
}

namespace {
const auto& listTableOf(const auto& table, std::size_t field) {
    return *std::find_if(table.lists.begin(), table.lists.end(),
                         [&](const auto& list) { return list.field == field; });
}
} // namespace

void Engine::insertListEntry(const Object& owner, const ListField& field, std::size_t position,
                             const Object& target) {
    const Table& table = tables_[tableIndex_.at(typeid(owner))];
    run(listTableOf(table, field.index_).insert,
        {Value{owner.id_}, Value{static_cast<std::int64_t>(position)}, Value{target.id_}});
}

void Engine::moveListEntry(const Object& owner, const ListField& field, std::size_t from,
                           std::size_t to) {
    const Table& table = tables_[tableIndex_.at(typeid(owner))];
    const ListTable& list = listTableOf(table, field.index_);
    const auto at = [](std::size_t position) {
        return Value{static_cast<std::int64_t>(position)};
    };
    // Park the moving entry outside the range, shift the entries between, then put it in place.
    run(list.park, {Value{owner.id_}, at(from)});
    if (from < to) {
        run(list.shift, {Value{owner.id_}, at(from + 1), at(to), Value{std::int64_t{-1}}});
    } else {
        run(list.shift, {Value{owner.id_}, at(to), at(from - 1), Value{std::int64_t{1}}});
    }
    run(list.place, {Value{owner.id_}, at(to)});
}

void Engine::remove(const std::shared_ptr<Object>& record, std::source_location where) {
    requireWrite("remove", where);
    if (record == nullptr)
        core::fatalError("remove of no record", where);
    if (record->engine_ != this) {
        core::fatalError("only a record stored in this database can be removed (" +
                             describe(*record) + " is not)",
                         where);
    }
    Table& table = tableOf(*record, where);
    removeFromLinksAndLists(*record, table.type->type());
    const Value id{record->id_};
    for (const ListTable& list : table.lists) {
        if (!static_cast<ListField*>(record->fields_[list.field])->entries_.empty()) {
            run(list.removeOwner, {id});
        }
    }
    run(table.remove, {id});
    auto position = std::lower_bound(
        table.rows.begin(), table.rows.end(), record->id_,
        [](const std::shared_ptr<Object>& row, std::int64_t value) { return row->id_ < value; });
    table.rows.erase(position);
    record->engine_ = nullptr;
    record->invalidated_ = true;
}

void Engine::removeFromLinksAndLists(const Object& record, std::type_index type) {
    const Value id{record.id_};
    for (Table& table : tables_) {
        const std::vector<FieldDescription>& fields = table.type->fields();
        for (std::size_t index = 0; index < fields.size(); ++index) {
            if (fields[index].kind != FieldKind::Link || fields[index].targetType != type)
                continue;
            bool linked = false;
            for (const std::shared_ptr<Object>& row : table.rows) {
                auto* link = static_cast<LinkField*>(row->fields_[index]);
                if (link->target_.get() != &record)
                    continue;
                link->target_.reset();
                linked = true;
            }
            if (linked)
                run(table.clearLink[index], {id});
        }
        for (const ListTable& list : table.lists) {
            if (list.target != type)
                continue;
            bool deleted = false;
            for (const std::shared_ptr<Object>& row : table.rows) {
                auto& entries = static_cast<ListField*>(row->fields_[list.field])->entries_;
                // From the back, so each closing-up leaves the positions still to visit alone.
                for (std::size_t position = entries.size(); position-- > 0;) {
                    if (entries[position].get() != &record)
                        continue;
                    if (!deleted)
                        run(list.removeTarget, {id});
                    deleted = true;
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
                    run(list.closeUp,
                        {Value{row->id_}, Value{static_cast<std::int64_t>(position)}});
                }
            }
        }
    }
}

} // namespace store::detail
