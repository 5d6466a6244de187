/*
 * Defines record classes shaped like the app's library, for the store's own tests. Each class
 * derives store::Object under its type name and declares its fields as Property, Link or List
 * members, built with *this and the field name. librarySchema lists the four types. makePatch and
 * makeSong fill in the fields the tests read back, and readFile returns a whole file's bytes.
 */
#pragma once

#include "platform/store/Store.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Records shaped like the app's library, for the store's own tests.
namespace store_test {

// Patch holds its pictures as Bytes and an optional integer slot.
class Patch : public store::Object {
public:
    Patch() : store::Object("Patch") {}
    store::Property<std::string> name{*this, "name"};
    store::Property<store::Bytes> marbleUnselectedImage{*this, "marbleUnselectedImage"};
    store::Property<store::Bytes> marbleSelectedImage{*this, "marbleSelectedImage"};
    store::Property<store::Bytes> topBarImage{*this, "topBarImage"};
    // The field is optional, so an unset slot reads back as nullopt.
    store::Property<std::optional<std::int64_t>> slot{*this, "slot"};
    store::Property<std::string> accessLevelRequired{*this, "accessLevelRequired"};
};

class Song : public store::Object {
public:
    Song() : store::Object("Song") {}
    store::Property<std::string> name{*this, "name"};
    store::Property<std::string> key{*this, "key"};
    store::Link<Patch> patch{*this, "patch"};
    store::Property<bool> isSelected{*this, "isSelected"};
    store::Property<std::string> identifier{*this, "identifier"};
};

// Slot is part of the schema; StoreTest expects no Slot records to be stored.
class Slot : public store::Object {
public:
    Slot() : store::Object("Slot") {}
    store::Link<Patch> patch{*this, "patch"};
};

class User : public store::Object {
public:
    User() : store::Object("User") {}
    store::List<Song> songList{*this, "songList"};
    store::List<Patch> patchList{*this, "patchList"};
    // The third argument is the default an unset value reads as, 0.07, which StoreTest checks.
    store::Property<float> crossFade{*this, "crossFade", 0.07f};
    store::Link<Patch> slotOne{*this, "slotOne"};
    store::Link<Patch> slotTwo{*this, "slotTwo"};
    store::Link<Patch> slotThree{*this, "slotThree"};
};

// Each name here matches the name the class passes to store::Object.
inline store::Schema librarySchema() {
    return store::Schema{store::ObjectType::of<User>("User"), store::ObjectType::of<Song>("Song"),
                         store::ObjectType::of<Slot>("Slot"),
                         store::ObjectType::of<Patch>("Patch")};
}

inline std::shared_ptr<Patch> makePatch(const std::string& name) {
    auto patch = std::make_shared<Patch>();
    patch->name = name;
    // StoreTest expects these fixed bytes back from a patch it never changed.
    patch->marbleSelectedImage = store::Bytes{0x89, 'P', 'N', 'G', 0, 255};
    patch->accessLevelRequired = "Veradune";
    return patch;
}

inline std::shared_ptr<Song> makeSong(const std::string& name,
                                      const std::shared_ptr<Patch>& patch = nullptr) {
    auto song = std::make_shared<Song>();
    song->name = name;
    song->key = "A#";
    song->patch = patch;
    // The identifier is derived from the name, so makeSong("Opening") gives "id-Opening".
    song->identifier = "id-" + name;
    return song;
}

// The file is read in binary mode and whole. A missing file gives an empty string, since the
// stream fails and the iterators compare equal.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace store_test
