#pragma once

#include "platform/store/detail/Connection.h"

namespace store::detail {

// One SQLite transaction that rolls back unless it was committed, so that an early return or a
// failure on the way never leaves a half-made change in the file.
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // BEGIN IMMEDIATE: takes the write lock now, so a busy file fails here and not at commit.
    bool begin();
    bool commit();

private:
    Connection& connection_;
    bool open_ = false;
};

} // namespace store::detail
