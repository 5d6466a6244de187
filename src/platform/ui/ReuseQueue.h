#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

[[noreturn]] void unregisteredReuseIdentifier(const std::string& reuseIdentifier);
[[noreturn]] void wrongCellClass(const std::string& reuseIdentifier);

// The cells a table or collection view keeps for reuse: how to make a cell of each reuse
// identifier, and the cells put back while off screen, to be handed out again before new ones
// are made. Main thread only.
template <class Cell> class ReuseQueue {
public:
    using Factory = std::function<std::shared_ptr<Cell>()>;

    void registerFactory(const std::string& reuseIdentifier, Factory make) {
        factories[reuseIdentifier] = std::move(make);
    }

    struct Dequeued {
        std::shared_ptr<Cell> cell;
        bool isNew;
    };
    // A spare cell of the identifier, prepared for reuse: the first that `preferred` accepts,
    // else the one put back last. A new one when none is spare. An identifier that was never
    // registered ends the program.
    template <class Preferred>
    Dequeued dequeue(const std::string& reuseIdentifier, const Preferred& preferred) {
        const auto factory = factories.find(reuseIdentifier);
        if (factory == factories.end())
            unregisteredReuseIdentifier(reuseIdentifier);
        auto& cells = spares[reuseIdentifier];
        if (cells.empty())
            return {factory->second(), true};
        auto spare = cells.end() - 1;
        for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
            if (preferred(**cell)) {
                spare = cell;
                break;
            }
        }
        auto cell = std::move(*spare);
        cells.erase(spare);
        cell->prepareForReuse();
        return {std::move(cell), false};
    }
    Dequeued dequeue(const std::string& reuseIdentifier) {
        return dequeue(reuseIdentifier, [](const Cell&) { return false; });
    }

    void enqueue(const std::string& reuseIdentifier, std::shared_ptr<Cell> cell) {
        spares[reuseIdentifier].push_back(std::move(cell));
    }

    template <class Visit> void forEachSpare(const Visit& visit) const {
        for (const auto& [identifier, cells] : spares) {
            for (const auto& cell : cells)
                visit(*cell);
        }
    }

    // The cell as the class its identifier was registered with; a different class ends the
    // program.
    template <class Registered>
    static std::shared_ptr<Registered> as(std::shared_ptr<Cell> cell,
                                          const std::string& reuseIdentifier) {
        auto registered = std::dynamic_pointer_cast<Registered>(std::move(cell));
        if (!registered)
            wrongCellClass(reuseIdentifier);
        return registered;
    }

private:
    std::map<std::string, Factory> factories;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> spares;
};

} // namespace ui
