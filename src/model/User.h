#pragma once

#include "model/Patch.h"
#include "model/Song.h"

namespace morvella {

// The single record that owns the library.
class User : public store::Object {
public:
    User() : store::Object("User") {}

    store::List<Song> songList{*this, "songList"};
    store::List<Patch> patchList{*this, "patchList"};
    // Seconds per fade step of 0.01 volume.
    store::Property<float> crossFade{*this, "crossFade", 0.07f};
    store::Link<Patch> slotOne{*this, "slotOne"};
    store::Link<Patch> slotTwo{*this, "slotTwo"};
    store::Link<Patch> slotThree{*this, "slotThree"};
};

} // namespace morvella
