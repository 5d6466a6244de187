#pragma once

#include "model/Patch.h"

namespace morvella {

// Part of the library file's layout only: nothing makes, reads or writes a Slot.
class Slot : public store::Object {
public:
    Slot() : store::Object("Slot") {}

    store::Link<Patch> patch{*this, "patch"};
};

} // namespace morvella
