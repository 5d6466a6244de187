/*
 * Keeps a list of image views stacked in a top bar, one per dissolve, so that a new picture can
 * fade in over the older ones. removeCovered drops every picture beneath the newest one whose
 * dissolve has finished.
 */
#include "screens/TopBarPictures.h"

#include "platform/ui/Constraint.h"
#include "screens/PatchPicture.h"

#include <algorithm>

namespace morvella {

std::shared_ptr<ui::ImageView>
TopBarPictures::dissolveToSelection(ui::View& bar, const SelectionManager& selection,
                                    double seconds, std::optional<ui::Image>& shownImage) {
    std::optional<ui::Image> chosen;
    const auto& patch = selection.currentPatch();
    // The patch's top-bar picture is used only when both a patch and a key are selected; otherwise
    // the off picture is used.
    if (patch && selection.currentKey()) {
        chosen = patchPicture(*patch, patch->topBarImage);
    } else {
        chosen = ui::Image::named("Viz_OFF");
    }
    auto dissolve = ui::View::transition(bar, seconds, ui::AnimationOption::transitionCrossDissolve,
                                         [&] { shownImage = chosen; });

    removeCovered();
    auto picture = std::make_shared<ui::ImageView>(shownImage);
    picture->setContentMode(ui::ContentMode::scaleAspectFit);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar.addSubview(picture);
    // The caller still has to call place() on the returned view to position it.
    pictures.push_back({picture, std::move(dissolve)});
    return picture;
}

void TopBarPictures::place(ui::ImageView& picture, ui::View& bar, ui::View& root) {
    ui::Constraint::activate({
        picture.widthAnchor().constraintEqualTo(bar.widthAnchor()),
        picture.centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        picture.centerYAnchor().constraintEqualTo(bar.centerYAnchor()),
    });
}

void TopBarPictures::removeCovered() {
    auto newestShown = std::find_if(pictures.rbegin(), pictures.rend(), [](const Picture& picture) {
        return picture.dissolve->isFinished();
    });
    if (newestShown == pictures.rend())
        return;
    // base() points one past the found element, so base() - 1 is the newest finished picture
    // itself. With A, B, C where B has finished and C has not, only A is removed.
    const auto firstKept = newestShown.base() - 1;
    for (auto covered = pictures.begin(); covered != firstKept; ++covered)
        covered->view->removeFromSuperview();
    pictures.erase(pictures.begin(), firstKept);
}

} // namespace morvella
