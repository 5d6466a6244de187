#pragma once

#include "platform/store/Store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace morvella {

// One pad sound with its three pictures (PNG data) and the name of its sound pack.
class Patch : public store::Object {
public:
    Patch() : store::Object("Patch") {}

    store::Property<std::string> name{*this, "name"};
    store::Property<store::Bytes> marbleUnselectedImage{*this, "marbleUnselectedImage"};
    store::Property<store::Bytes> marbleSelectedImage{*this, "marbleSelectedImage"};
    store::Property<store::Bytes> topBarImage{*this, "topBarImage"};
    // Never given a value; kept because library files carry the column.
    store::Property<std::optional<std::int64_t>> slot{*this, "slot"};
    // The sound pack's name; the pack screens list patches by it.
    store::Property<std::string> accessLevelRequired{*this, "accessLevelRequired"};
};

} // namespace morvella
