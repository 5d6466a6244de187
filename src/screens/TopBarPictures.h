#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Transition.h"
#include "playback/SelectionManager.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvella {

// The picture views of a screen's top bar. Each update dissolves the bar to the selection's
// picture (the current patch's top-bar image while a patch and a key are chosen, "Viz_OFF"
// otherwise) and puts a new picture view in front of the earlier ones.
//
// Every picture covers the whole bar at the same place, so once a newer picture's dissolve has
// ended, the ones beneath it can no longer be seen: they go, which keeps the bar at a few views
// however long the app plays.
class TopBarPictures {
public:
    // Starts the dissolve of `bar` over `seconds`, in which `shownImage` becomes the chosen
    // picture, and returns the new picture view, already in the bar (the caller places it).
    std::shared_ptr<ui::ImageView> dissolveToSelection(ui::View& bar,
                                                       const SelectionManager& selection,
                                                       double seconds,
                                                       std::optional<ui::Image>& shownImage);

    // The newest picture as wide as the bar, centred on the bar.
    static void place(ui::ImageView& picture, ui::View& bar, ui::View& root);

    std::size_t count() const { return pictures.size(); }

private:
    void removeCovered();

    struct Picture {
        std::shared_ptr<ui::ImageView> view;
        std::shared_ptr<ui::Transition> dissolve;
    };
    // Oldest first.
    std::vector<Picture> pictures;
};

} // namespace morvella
