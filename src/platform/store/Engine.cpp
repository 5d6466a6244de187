/*
 * Runs the write side of the store: beginWrite opens a SQLite transaction unless the files are
 * known to be changed, every statement goes through run(), which keeps only the first failure, and
 * every change to records in memory logs an undo step. endWrite either commits or hands over to
 * rollBack, which replays the undo steps newest first so memory matches the file again. add and
 * remove insert or delete rows and keep links and lists in memory and on disk in step. A file
 * change, once noticed, is kept in fileChange_ and refuses every later write; a change that
 * damaged a file in place also triggers a rescue.
 */
#include "platform/store/detail/Engine.h"

#include "platform/core/Fatal.h"
#include "platform/store/Field.h"

#include <algorithm>
#include <utility>

namespace store::detail {
namespace {

// Builds the phrase used to name a record in fatal error messages, from its type name only.
std::string describe(const Object& record) {
    return "a " + record.typeName();
}

} // namespace

// Once a change is known, the files are not looked at again, because every later write is refused
// anyway. If the transaction cannot begin, it is dropped so that no write counts as open, and
// SQLite's error is returned.
WriteResult Engine::beginWrite(std::source_location where) {
    if (transaction_)
        core::fatalError("a write transaction is already open", where);
    if (!fileChange_) {
        if (FileWatch::Change change = watch_.whatChanged())
            noticeChange(std::move(change));
    }
    if (fileChange_)
        return refused();
    transaction_.emplace(*connection_);
    if (!transaction_->begin()) {
        std::string error = connection_->lastError();
        transaction_.reset();
        return {false, std::move(error), false, {}};
    }
    return {};
}

// std::exchange clears failure_ so the next write starts without it; a write refused only because
// of a file change gets an empty error text here.
WriteResult Engine::endWrite() {
    // A value the body read may have found the file changed; then nothing of it is committed.
    if (failure_ || fileChange_)
        return rollBack(std::exchange(failure_, std::nullopt).value_or(""));
    if (!transaction_->commit())
        return rollBack(connection_->lastError());
    transaction_.reset();
    undoLog_.clear();
    ++committedWrites_;
    // The commit itself wrote the log, so its state is recorded now; otherwise the next check
    // would take our own commit for another program's change.
    watch_.record();
    return {};
}

// Resetting the transaction rolls SQLite back before memory is restored, so both end in the state
// from before the body ran.
WriteResult Engine::rollBack(std::string error) {
    transaction_.reset();
    // Newest first, so that each step finds memory as it was right after its own change.
    for (auto undo = undoLog_.rbegin(); undo != undoLog_.rend(); ++undo)
        (*undo)();
    // The log may hold the last references to records that were stored in this write.
    undoLog_.clear();
    if (!fileChange_) {
        // A write that failed part-way may have grown and written the log itself, so only what
        // no write of ours does to the log counts here; the library it never touches.
        FileWatch::Change change = watch_.whatChanged(FileWatch::Since::ownFailedWrite);
        if (!change) {
            // The failed write may have grown the log, so its state is recorded as our own; only a
            // change made later counts against the file.
            watch_.recordLogAfterFailedWrite();
            return {false, std::move(error), false, {}};
        }
        noticeChange(std::move(change));
    }
    return refused();
}

// Keeping the change refuses every later write. savedAgain_ holds the rescue's own description,
// which WriteResult reports.
void Engine::noticeChange(FileWatch::Change change) {
    fileChange_ = change;
    if (change.damagedInPlace())
        savedAgain_ = rescue(change);
}

void Engine::abandonWrite(const std::string& reason, std::source_location where) {
    transaction_.reset(); // rolls back: nothing of the body reaches the file
    core::fatalError("a write transaction was abandoned (" + reason + ") in \"" + path_ + "\"",
                     where);
}

// The files as the script leaves them are recorded as the database's own, so tests can change them
// without being refused.
std::string Engine::executeForTesting(const std::string& sql) {
    std::string error = connection_->executeScript(sql) ? "" : connection_->lastError();
    watch_.record();
    return error;
}

void Engine::requireWrite(const char* operation, std::source_location where) const {
    if (!transaction_) {
        core::fatalError(std::string(operation) + " outside a write transaction", where);
    }
}

void Engine::run(const std::string& sql, std::initializer_list<Value> parameters) {
    run(sql, std::span<const Value>(parameters.begin(), parameters.size()));
}

// After the first failure, later statements are skipped so that nothing more reaches the file
// while the body runs on. A statement that cannot be prepared (null) counts as a failure too.
void Engine::run(const std::string& sql, std::span<const Value> parameters) {
    if (failure_)
        return;
    Statement* statement = connection_->statement(sql);
    if (statement == nullptr || !statement->execute(parameters))
        failure_ = connection_->lastError();
}

// Looked up by the record's dynamic type, so a subclass must itself be a type of the schema.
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

// Returning early for a record already stored here also ends cycles. Say A links B and B links A:
// A is inserted with a NULL link and marked stored. B is stored next, and its link to A gets A's
// id straight away. Then writeLink fills in A's column with B's id.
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
    // The undo keeps the record's field values and only makes it unstored, with no engine and id
    // 0.
    logUndo([rows = &table.rows, record] {
        rows->erase(std::find(rows->begin(), rows->end(), record));
        record->engine_ = nullptr;
        record->id_ = 0;
    });

    // Calling store on a target that was stored meanwhile does nothing, and the column update then
    // writes its id.
    for (std::size_t index : laterLinks) {
        auto* link = static_cast<LinkField*>(object.fields_[index]);
        store(link->target_, where);
        writeLink(object, *link);
    }
    // Entries are stored as needed and written at positions 0 through n-1, in memory order.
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
    // The update statements take the value as ?1 and the owner's id as ?2.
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
// Dereferences the found entry without a check, so the field must be a list field of this table.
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

// Example with from=1 and to=3: position 1 is parked at -1, positions 2..3 shift by -1 to 1..2,
// and the parked entry is placed at 3. With from=3 and to=1, positions 1..2 shift by +1 instead.
// Parking keeps the moving entry out of the shifted range.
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

// BLOBs are read first so the removed record's values outlive its row. Links and lists to it are
// cleared before its own row and list rows are deleted.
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
    readEveryDeferredField(*record);
    removeFromLinksAndLists(record, table.type->type());
    const Value id{record->id_};
    for (const ListTable& list : table.lists) {
        // Owner rows are deleted only when there are entries, since otherwise there is nothing to
        // delete.
        if (!static_cast<ListField*>(record->fields_[list.field])->entries_.empty()) {
            run(list.removeOwner, {id});
        }
    }
    run(table.remove, {id});
    // Found by identity: after a failed statement a record stored in the same write may carry an
    // id out of order.
    const auto position = std::find(table.rows.begin(), table.rows.end(), record);
    // The index is taken before the erase, so the undo puts the record back at its old place in
    // the table's order.
    logUndo([this, rows = &table.rows, index = position - table.rows.begin(), record] {
        rows->insert(rows->begin() + index, record);
        record->engine_ = this;
        record->invalidated_ = false;
    });
    table.rows.erase(position);
    record->engine_ = nullptr;
    record->invalidated_ = true;
}

// Every link field and list in every table that targets the record's type is scanned. Each list
// table gets a single removeTarget statement, which deletes the record's rows for every owner;
// closeUp then renumbers each owner's later entries.
void Engine::removeFromLinksAndLists(const std::shared_ptr<Object>& record, std::type_index type) {
    const Value id{record->id_};
    for (Table& table : tables_) {
        const std::vector<FieldDescription>& fields = table.type->fields();
        for (std::size_t index = 0; index < fields.size(); ++index) {
            if (fields[index].kind != FieldKind::Link || fields[index].targetType != type)
                continue;
            bool linked = false;
            for (const std::shared_ptr<Object>& row : table.rows) {
                auto* link = static_cast<LinkField*>(row->fields_[index]);
                if (link->target_ != record)
                    continue;
                logUndo([link, record] { link->target_ = record; });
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
                    if (entries[position] != record)
                        continue;
                    if (!deleted)
                        run(list.removeTarget, {id});
                    deleted = true;
                    const auto at = entries.begin() + static_cast<std::ptrdiff_t>(position);
                    // Undo steps run newest first, so position 1 is restored before position 3:
                    // [X,Y] becomes [X,R,Y] and then [X,R,Y,R].
                    logUndo([&entries, at = at - entries.begin(), record] {
                        entries.insert(entries.begin() + at, record);
                    });
                    entries.erase(at);
                    run(list.closeUp,
                        {Value{row->id_}, Value{static_cast<std::int64_t>(position)}});
                }
            }
        }
    }
}

} // namespace store::detail
