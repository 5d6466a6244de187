#pragma once

#include "model/Patch.h"

namespace morvella {

// One setlist entry. Songs are told apart by `identifier`, a UUID string set when the song is made.
class Song : public store::Object {
public:
    Song() : store::Object("Song") {}

    store::Property<std::string> name{*this, "name"};
    store::Property<std::string> key{*this, "key"};
    store::Link<Patch> patch{*this, "patch"};
    store::Property<bool> isSelected{*this, "isSelected"};
    store::Property<std::string> identifier{*this, "identifier"};
};

} // namespace morvella
