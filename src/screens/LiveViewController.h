#pragma once

#include "model/UserManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"
#include "playback/SelectionManager.h"
#include "screens/TopBarPictures.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvella {

enum class MarbleSlot { one, two, three };

// The screen a musician plays from: the sounding patch's picture in a top bar, the grid of the
// twelve keys below it and a row of three slot marbles at the bottom. A marble makes its slot's
// patch current, a key plays the current patch in that key; the top bar and the keys follow the
// selection's notifications. Made once and kept for the life of the app.
class LiveViewController : public ui::ViewController,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegateFlowLayout {
public:
    LiveViewController();
    ~LiveViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setUpMarbles();
    void updateTopBar();
    void selectFirstSlotPatch();
    void refreshMarbleImages();
    void marbleTapped(MarbleSlot slot);
    void marbleViewLeftAction(ui::Control* sender);
    void marbleViewCenterAction(ui::Control* sender);
    void marbleViewRightAction(ui::Control* sender);

    // The key grid.
    void setUpKeyGrid();
    void updateKeys();
    void keyTapped(std::size_t item);
    int numberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& collectionView,
                                                          const ui::IndexPath& indexPath) override;
    ui::Size sizeForItemAt(ui::CollectionView& collectionView, ui::CollectionViewFlowLayout& layout,
                           const ui::IndexPath& indexPath) override;
    void didSelectItemAt(ui::CollectionView& collectionView,
                         const ui::IndexPath& indexPath) override;

    SelectionManager& selectionManager;
    UserManager& userManager;
    // The marble row; made by the first setUpMarbles and kept, so the grid stays on it.
    std::shared_ptr<ui::StackView> stackView;
    const std::shared_ptr<ui::View> topBar;
    std::optional<ui::Image> topBarImage;
    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::ImageView> imageView2;
    const std::shared_ptr<ui::ImageView> imageView3;
    const std::shared_ptr<ui::Button> marbleViewLeft;
    const std::shared_ptr<ui::Button> marbleViewCenter;
    const std::shared_ptr<ui::Button> marbleViewRight;
    const std::shared_ptr<ui::CollectionView> collectionView;

private:
    struct Marble {
        std::shared_ptr<Patch> patch;
        ui::ImageView& imageView;
        ui::Button& button;
        void (LiveViewController::*action)(ui::Control*);
    };
    std::vector<Marble> marbles() const;
    std::optional<ui::Image> marblePicture(const std::shared_ptr<Patch>& patch) const;
    std::shared_ptr<Patch> slotPatch(MarbleSlot slot) const;

    TopBarPictures topBarPictures;
    std::vector<core::NotificationCenter::ObserverId> observers;
};

} // namespace morvella
