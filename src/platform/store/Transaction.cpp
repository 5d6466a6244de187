/*
 * Scopes one write transaction on a connection: begin() starts it, commit() ends it, and
 * destruction rolls back any transaction still open.
 */
#include "platform/store/detail/Transaction.h"

namespace store::detail {

Transaction::~Transaction() {
    if (!open_)
        return;
    if (Statement* rollback = connection_.statement("ROLLBACK"))
        rollback->execute();
}

bool Transaction::begin() {
    Statement* statement = connection_.statement("BEGIN IMMEDIATE");
    open_ = statement != nullptr && statement->execute();
    return open_;
}

bool Transaction::commit() {
    Statement* statement = connection_.statement("COMMIT");
    if (statement == nullptr || !statement->execute())
        return false;
    // A failed COMMIT leaves open_ set, so the destructor still rolls back.
    open_ = false;
    return true;
}

} // namespace store::detail
