#include "screens/WriteFailureAlert.h"

#include "platform/ui/AlertController.h"

#include <memory>

namespace morvella {

void showWriteFailuresIn(ui::Window& window, UserManager& userManager) {
    const std::weak_ptr<ui::Window> shownIn =
        std::static_pointer_cast<ui::Window>(window.shared_from_this());
    userManager.onWriteFailure = [shownIn] {
        const auto shown = shownIn.lock();
        if (!shown || !shown->rootViewController())
            return;
        ui::ViewController* top = shown->rootViewController().get();
        while (ui::ViewController* above = top->presentedViewController())
            top = above;
        if (dynamic_cast<ui::AlertController*>(top) != nullptr)
            return;
        auto alert = std::make_shared<ui::AlertController>(
            "Could Not Save",
            "Your last change to the library could not be saved, so it was undone. The sound and "
            "the rest of the app go on as before.",
            ui::AlertControllerStyle::alert);
        alert->addAction(std::make_shared<ui::AlertAction>("OK", ui::AlertActionStyle::standard));
        top->present(alert, true);
    };
}

} // namespace morvella
