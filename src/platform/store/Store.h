#pragma once

// The object store: records (Object with Property, Link and List fields), the schema and the
// database. See Object.h for the record states and Database.h for opening and writing.
#include "platform/store/Database.h"
#include "platform/store/Field.h"
#include "platform/store/Link.h"
#include "platform/store/List.h"
#include "platform/store/Object.h"
#include "platform/store/Property.h"
#include "platform/store/Schema.h"
#include "platform/store/Value.h"
#include "platform/store/WriteResult.h"
