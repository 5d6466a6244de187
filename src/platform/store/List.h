#pragma once

#include "platform/store/Field.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <source_location>
#include <string_view>

namespace store {

// An ordered list of references to records of type T, kept in a link table of its own
// ("<Type>_<field>" with owner, position, target). The same record may appear more than once.
//
//   store::List<Song> songList{*this, "songList"};
//   user->songList.size();  user->songList[i];  for (const auto& song : user->songList) ...
//   realm->write([&] { user->songList.append(song); user->songList.move(0, 2); });
//
// move(from, to) takes the entry out at `from` and puts it in at `to` of the shortened list, so it
// ends at index `to`: [a, b, c] move(0, 2) gives [b, c, a], move(2, 0) gives [c, a, b].
// Appending an unstored record to a stored list stores it. Deleting a record takes it out of
// every list; the list closes up. An index out of range ends the program (a programming error).
template <class T> class List final : public ListField {
public:
    class Iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const List* list, std::size_t index) : list_(list), index_(index) {}
        std::shared_ptr<T> operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        const List* list_ = nullptr;
        std::size_t index_ = 0;
    };

    List(Object& owner, std::string_view name) : ListField(owner, name, &detail::typeOf<T>) {}

    std::shared_ptr<T> operator[](Index index) const {
        return std::static_pointer_cast<T>(entry(index));
    }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    void append(std::shared_ptr<T> record,
                std::source_location where = std::source_location::current()) {
        appendEntry(std::move(record), where);
    }
    void move(Index from, Index to) { moveEntry(from, to); }
};

} // namespace store
