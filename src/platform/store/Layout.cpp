/*
 * Derives the tables this app's schema needs and checks that an opened file holds exactly those.
 * layoutOf turns each record type into a table with an id primary key and one column per scalar or
 * link field, followed by a link table for each list field. createSql renders a layout as a CREATE
 * TABLE statement. compareWithFile collects every mismatch with the file (missing or extra tables,
 * differing columns, declarations that are not the app's own) into one message, which is empty
 * when the file fits.
 */
#include "platform/store/detail/Layout.h"

#include "platform/store/detail/Connection.h"

#include <algorithm>

namespace store::detail {
namespace {

// {"a", "b"} becomes "a, b". A separator is added only after non-empty text, so {"", "b"} becomes
// "b".
std::string joined(const std::vector<std::string>& parts) {
    std::string result;
    for (const std::string& part : parts) {
        if (!result.empty())
            result += ", ";
        result += part;
    }
    return result;
}

ColumnLayout idColumn() {
    return ColumnLayout{"id", "INTEGER", false, true, {}};
}

// SQLite runs what the file declares on every write: a trigger or a conflict clause could delete
// or change records behind the app's back, so only the app's own declarations pass. SQLite's own
// objects (named sqlite_…) come from declarations or statistics and are left. False on error.
bool findForeignDeclarations(Connection& connection, const std::vector<TableLayout>& layout,
                             const std::vector<std::string>& differing,
                             std::vector<std::string>& problems) {
    // The escaped underscore makes LIKE match a literal underscore rather than any single
    // character.
    Statement* objects = connection.statement(
        "SELECT type, name, tbl_name, ifnull(sql, '') FROM sqlite_schema WHERE name NOT LIKE "
        "'sqlite\\_%' ESCAPE '\\' ORDER BY type, name");
    return objects != nullptr && objects->query({}, [&](const Row& row) {
        const std::string type = row.text(0);
        const std::string name = quotedName(row.text(1));
        if (type == "table") {
            auto ours = std::find_if(layout.begin(), layout.end(), [&](const TableLayout& table) {
                return table.name == row.text(1);
            });
            // A table of ours must be stored with exactly the text createSql produces. One already
            // in differing is not reported a second time, and a table outside the layout is left
            // to compareWithFile; every view, index and trigger is reported.
            if (ours != layout.end() && row.text(3) != ours->createSql() &&
                std::find(differing.begin(), differing.end(), ours->name) == differing.end()) {
                problems.push_back("the table " + name + " is declared as \"" + row.text(3) + "\"");
            }
        } else if (type == "view") {
            problems.push_back("it has a view " + name + " that is not ours");
        } else {
            problems.push_back("it has " + std::string(type == "index" ? "an " : "a ") + type +
                               " " + name + " on " + quotedName(row.text(2)) + " that is not ours");
        }
    });
}

} // namespace

std::string ColumnLayout::describe() const {
    std::string result = name + " " + type;
    if (notNull)
        result += " NOT NULL";
    if (primaryKey)
        result += " PRIMARY KEY";
    return result;
}

// For a list table it gives, for example, CREATE TABLE "User_songList" ("owner" INTEGER NOT NULL
// REFERENCES "User"(id), "position" INTEGER NOT NULL, "target" INTEGER NOT NULL REFERENCES
// "Song"(id)).
std::string TableLayout::createSql() const {
    std::string sql = "CREATE TABLE " + quotedName(name) + " (";
    for (std::size_t index = 0; index < columns.size(); ++index) {
        const ColumnLayout& column = columns[index];
        if (index > 0)
            sql += ", ";
        sql += quotedName(column.name) + " " + column.type;
        if (column.primaryKey)
            sql += " PRIMARY KEY";
        if (column.notNull)
            sql += " NOT NULL";
        if (!column.references.empty())
            sql += " REFERENCES " + quotedName(column.references) + "(id)";
    }
    return sql + ")";
}

// Wraps the identifier in double quotes and doubles each quote inside it: a"b becomes "a""b".
std::string quotedName(std::string_view identifier) {
    std::string result = "\"";
    for (char character : identifier) {
        if (character == '"')
            result += '"';
        result += character;
    }
    return result + "\"";
}

std::string columnTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return "INTEGER";
    case ColumnType::Real:
        return "REAL";
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Blob:
        return "BLOB";
    }
    // Reached only for a value outside the enumerators.
    return "BLOB";
}

std::string listTableName(std::string_view typeName, std::string_view fieldName) {
    return std::string(typeName) + "_" + std::string(fieldName);
}

std::vector<TableLayout> layoutOf(const Schema& schema) {
    std::vector<TableLayout> tables;
    for (const ObjectType& type : schema.types()) {
        // Every record table starts with an id INTEGER PRIMARY KEY column. Each list table is
        // pushed right after its owner's table, in field order.
        TableLayout table{type.name(), {idColumn()}};
        std::vector<TableLayout> lists;
        for (const FieldDescription& field : type.fields()) {
            switch (field.kind) {
            case FieldKind::Scalar:
                table.columns.push_back(
                    {field.name, columnTypeName(field.column), !field.nullable, false, {}});
                break;
            case FieldKind::Link:
                // A link is a nullable INTEGER that references the target type's table, named
                // through the schema's targetTypeName.
                table.columns.push_back(
                    {field.name, "INTEGER", false, false, field.targetTypeName});
                break;
            case FieldKind::List:
                lists.push_back({listTableName(type.name(), field.name),
                                 {{"owner", "INTEGER", true, false, type.name()},
                                  {"position", "INTEGER", true, false, {}},
                                  {"target", "INTEGER", true, false, field.targetTypeName}}});
                break;
            }
        }
        tables.push_back(std::move(table));
        for (TableLayout& list : lists)
            tables.push_back(std::move(list));
    }
    return tables;
}

// Appends the names of the file's tables, sorted and without SQLite's internal ones. Returns false
// when the statement cannot be prepared or the query fails.
bool readTableNames(Connection& connection, std::vector<std::string>& names) {
    Statement* statement = connection.statement(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name");
    return statement != nullptr &&
           statement->query({}, [&](const Row& row) { names.push_back(row.text(0)); });
}

// Returns an empty string when the file matches. Otherwise it returns the list of problems, or a
// read error, which ends the check at once.
std::string compareWithFile(Connection& connection, const std::vector<TableLayout>& layout,
                            const std::vector<std::string>& fileTables) {
    std::vector<std::string> problems;
    for (const TableLayout& table : layout) {
        if (std::find(fileTables.begin(), fileTables.end(), table.name) == fileTables.end()) {
            problems.push_back("the table " + quotedName(table.name) + " is missing");
        }
    }
    for (const std::string& name : fileTables) {
        bool known = std::any_of(layout.begin(), layout.end(),
                                 [&](const TableLayout& table) { return table.name == name; });
        if (!known)
            problems.push_back("it has a table " + quotedName(name) + " that is not ours");
    }
    std::vector<std::string> differing; // tables whose columns already differ
    // One prepared statement is reused for each table, with the table name bound to ?1.
    Statement* columns = connection.statement(
        "SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
    if (columns == nullptr)
        return "its tables cannot be read: " + connection.lastError();
    for (const TableLayout& table : layout) {
        if (std::find(fileTables.begin(), fileTables.end(), table.name) == fileTables.end())
            continue;
        std::vector<std::string> found;
        // Each found column is rendered through describe so that it compares as text with the
        // layout, for example "id INTEGER PRIMARY KEY" on both sides.
        bool read = columns->query({Value{table.name}}, [&](const Row& row) {
            found.push_back(
                ColumnLayout{row.text(0), row.text(1), row.integer(2) != 0, row.integer(3) != 0, {}}
                    .describe());
        });
        if (!read)
            return "its tables cannot be read: " + connection.lastError();
        std::vector<std::string> expected;
        for (const ColumnLayout& column : table.columns)
            expected.push_back(column.describe());
        // Order matters: the same columns in another order count as different.
        if (found != expected) {
            differing.push_back(table.name);
            problems.push_back("the table " + quotedName(table.name) + " has the columns (" +
                               joined(found) + ") where (" + joined(expected) + ") are expected");
        }
    }
    if (!findForeignDeclarations(connection, layout, differing, problems))
        return "its tables cannot be read: " + connection.lastError();
    if (problems.empty())
        return {};
    return "it holds other tables, columns or schema objects than this app's library: " +
           joined(problems);
}

} // namespace store::detail
