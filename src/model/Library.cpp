/*
 * Declares the library's four record types and opens the default database with them, ending the
 * program at the caller's location on failure.
 */
#include "model/Library.h"

#include "model/Patch.h"
#include "model/Slot.h"
#include "model/Song.h"
#include "model/User.h"
#include "platform/core/Fatal.h"

namespace morvella {

const store::Schema& librarySchema() {
    // Built once on the first call; every caller shares this schema.
    static const store::Schema schema{
        store::ObjectType::of<User>("User"), store::ObjectType::of<Song>("Song"),
        store::ObjectType::of<Slot>("Slot"), store::ObjectType::of<Patch>("Patch")};
    return schema;
}

std::shared_ptr<store::Database> openDefaultLibrary(std::source_location caller) {
    store::OpenResult opened = store::Database::openDefault(librarySchema());
    if (!opened.database)
        core::fatalError(opened.error, caller);
    return opened.database;
}

} // namespace morvella
