/*
 * Carries out the writes that record fields make. Link and list writes first check that their
 * owner may be written. Then, for a stored owner, each write logs an undo with the owner's engine
 * before the value changes in memory, and afterwards asks the engine to write the change to the
 * owner's row or list table. Records without an engine change only in memory. A scalar value still
 * deferred in the file is read through the engine on first use.
 */
#include "platform/store/Field.h"

#include "platform/core/Fatal.h"
#include "platform/store/Object.h"
#include "platform/store/detail/Engine.h"

namespace store {
namespace {

// Gives the "<type>.<field>" name that every fatal message here uses.
std::string nameOf(const Object& owner, const std::string& field) {
    return owner.typeName() + "." + field;
}

// Takes the entry out at `from` and puts it in at `to` of the shortened list.
void moveWithin(std::vector<std::shared_ptr<Object>>& entries, std::size_t from, std::size_t to) {
    std::shared_ptr<Object> moving = std::move(entries[from]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
}

} // namespace

FieldBase::FieldBase(Object& owner, std::string_view name, FieldKind kind)
    : owner_(owner), name_(name), kind_(kind), index_(owner.fields_.size()) {
    owner.fields_.push_back(this);
}

FieldBase::~FieldBase() = default;

void FieldBase::checkWritable(std::source_location where) const {
    if (owner_.invalidated_) {
        core::fatalError(nameOf(owner_, name_) + " written after its record left the database",
                         where);
    }
    if (owner_.engine_ != nullptr && !owner_.engine_->inWrite()) {
        core::fatalError(nameOf(owner_, name_) +
                             " of a stored record written outside a write transaction",
                         where);
    }
}

ScalarField::ScalarField(Object& owner, std::string_view name, ColumnType column, bool nullable)
    : FieldBase(owner, name, FieldKind::Scalar), column_(column), nullable_(nullable) {
}

void ScalarField::willChange() {
    if (owner_.engine_ == nullptr)
        return;
    // A value still waiting in the file is read from there again once the file has it back.
    if (deferred_) {
        // The value was never read, so undo only marks it deferred again and the file's value is
        // read later.
        owner_.engine_->logUndo([this] { deferred_ = true; });
        return;
    }
    // The old value is captured before the change, so undo can load it back and clear the deferred
    // mark.
    owner_.engine_->logUndo([this, before = toValue()]() mutable {
        load(std::move(before));
        deferred_ = false;
    });
}

void ScalarField::didChange(std::source_location) {
    // Cleared before the engine write, so the value just set is never replaced by a later read
    // from the file.
    deferred_ = false;
    if (owner_.engine_ != nullptr)
        owner_.engine_->writeScalar(owner_, *this);
}

void ScalarField::readDeferred() const {
    // The engine reads every deferred value before it lets go of a record, so one is there.
    Value value = owner_.engine_->readDeferred(owner_, *this);
    // Fields are members of records, and records are never const objects.
    const_cast<ScalarField*>(this)->load(std::move(value));
    deferred_ = false;
}

LinkField::LinkField(Object& owner, std::string_view name, detail::TypeOf targetOf)
    : FieldBase(owner, name, FieldKind::Link), targetType_(targetOf) {
}

void LinkField::setTarget(std::shared_ptr<Object> target, std::source_location where) {
    checkWritable(where);
    if (target != nullptr && target->invalidated_) {
        core::fatalError(nameOf(owner_, name()) + " set to a record that left the database", where);
    }
    if (owner_.engine_ != nullptr) {
        // The target is handed to the engine to store before the undo is logged. The undo puts
        // back only the previous target.
        if (target != nullptr)
            owner_.engine_->store(target, where);
        owner_.engine_->logUndo([this, before = target_] { target_ = before; });
    }
    target_ = std::move(target);
    if (owner_.engine_ != nullptr)
        owner_.engine_->writeLink(owner_, *this);
}

ListField::ListField(Object& owner, std::string_view name, detail::TypeOf targetOf)
    : FieldBase(owner, name, FieldKind::List), targetType_(targetOf) {
}

const std::shared_ptr<Object>& ListField::entry(Index index) const {
    // A negative Index arrives as size_t(-1), which always fails this test, so it is reported as
    // "below 0".
    if (index.value >= entries_.size()) {
        core::fatalError(nameOf(owner_, name()) + " has no index " +
                             (index.value == static_cast<std::size_t>(-1)
                                  ? std::string("below 0")
                                  : std::to_string(index.value)) +
                             " (count " + std::to_string(entries_.size()) + ")",
                         index.where);
    }
    return entries_[index.value];
}

void ListField::appendEntry(std::shared_ptr<Object> record, std::source_location where) {
    checkWritable(where);
    if (record == nullptr)
        core::fatalError("no record appended to " + nameOf(owner_, name()), where);
    if (record->invalidated_) {
        core::fatalError("a record that left the database appended to " + nameOf(owner_, name()),
                         where);
    }
    if (owner_.engine_ != nullptr) {
        owner_.engine_->store(record, where);
        // Undo pops the back, because the new entry always goes at the end.
        owner_.engine_->logUndo([this] { entries_.pop_back(); });
    }
    entries_.push_back(record);
    if (owner_.engine_ != nullptr) {
        // The new entry's position is size minus one, for example 3 after the fourth append.
        owner_.engine_->insertListEntry(owner_, *this, entries_.size() - 1, *record);
    }
}

void ListField::moveEntry(Index from, Index to) {
    // Both calls serve only their range check, which ends the program before anything changes.
    entry(from);
    entry(to);
    checkWritable(from.where);
    // Equal indexes would change nothing, so no undo or engine write is logged.
    if (from.value == to.value)
        return;
    if (owner_.engine_ != nullptr) {
        // Undo moves back the other way. With [A,B,C,D], a move from 0 to 2 gives [B,C,A,D], and
        // moveWithin(2, 0) restores [A,B,C,D].
        owner_.engine_->logUndo(
            [this, from = from.value, to = to.value] { moveWithin(entries_, to, from); });
    }
    moveWithin(entries_, from.value, to.value);
    if (owner_.engine_ != nullptr)
        owner_.engine_->moveListEntry(owner_, *this, from.value, to.value);
}

} // namespace store
