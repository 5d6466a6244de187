#pragma once

#include "platform/store/Schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace store::detail {

class Connection;

struct ColumnLayout {
    std::string name;
    std::string type; // INTEGER, REAL, TEXT or BLOB
    bool notNull = false;
    bool primaryKey = false;
    std::string references; // table a link column refers to (documents the file; not enforced)

    // "name TYPE [NOT NULL] [PRIMARY KEY]": what the file's column is compared on.
    std::string describe() const;
};

struct TableLayout {
    std::string name;
    std::vector<ColumnLayout> columns;

    std::string createSql() const;
};

std::string quotedName(std::string_view identifier);
std::string columnTypeName(ColumnType type);
std::string listTableName(std::string_view typeName, std::string_view fieldName);

// The tables a schema needs: each record type's table, followed by the tables of its lists.
std::vector<TableLayout> layoutOf(const Schema& schema);

// Reads the names of the file's own tables (not SQLite's internal ones). False on error.
bool readTableNames(Connection& connection, std::vector<std::string>& names);

// Compares the file's tables and columns with the layout: empty when they match, else what differs.
std::string compareWithFile(Connection& connection, const std::vector<TableLayout>& layout,
                            const std::vector<std::string>& fileTables);

} // namespace store::detail
