/*
 * Hooks the user manager's write-failure callback so that each report puts a one-button alert over
 * the topmost screen of the window. The window is held weakly, so the handler does nothing once it
 * is gone. The text is picked from the two strings the callback gets: a non-empty `savedAgain`
 * gives the fullest message, else a non-empty `fileChange`, else a general one.
 */
#include "screens/WriteFailureAlert.h"

#include "platform/ui/AlertController.h"

#include <cctype>
#include <memory>
#include <string>

namespace morvella {
namespace {

// Only the first byte is upper-cased, so a clause from the manager can open a sentence; the cast
// to unsigned char keeps bytes above 127 valid for toupper.
std::string capitalized(std::string sentence) {
    if (!sentence.empty())
        sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
}

} // namespace

void showWriteFailuresIn(ui::Window& window, UserManager& userManager) {
    // The window must already be held by a shared_ptr for shared_from_this to give one.
    const std::weak_ptr<ui::Window> shownIn =
        std::static_pointer_cast<ui::Window>(window.shared_from_this());
    // Assignment replaces any earlier handler, so only the window last passed here gets alerts.
    userManager.onWriteFailure = [shownIn](const std::string& fileChange,
                                           const std::string& savedAgain) {
        const auto shown = shownIn.lock();
        if (!shown || !shown->rootViewController())
            return;
        ui::ViewController* top = shown->rootViewController().get();
        // Walks up the chain of presented controllers, so the alert goes over whatever is showing,
        // a sheet included.
        while (ui::ViewController* above = top->presentedViewController())
            top = above;
        // While any alert is topmost, later failures are dropped, not queued.
        if (dynamic_cast<ui::AlertController*>(top) != nullptr)
            return;
        std::string message =
            "Your last change to the library could not be saved, so it was undone. The sound and "
            "the rest of the app go on as before.";
        // For example, "the file was replaced" and "it was saved again" give "The file was
        // replaced while Morvella was running. It was saved again. Your last change…".
        if (!savedAgain.empty()) {
            message = capitalized(fileChange) + " while Morvella was running. " +
                      capitalized(savedAgain) +
                      ". Your last change was not saved, and nothing more is saved until Morvella "
                      "starts again.";
        } else if (!fileChange.empty()) {
            message = capitalized(fileChange) +
                      " while Morvella was running. So that nothing is written into a file that "
                      "is no longer your library, nothing more is saved until Morvella starts "
                      "again: your set is kept in memory, as you see it, until you quit.";
        }
        auto alert = std::make_shared<ui::AlertController>("Could Not Save", message,
                                                           ui::AlertControllerStyle::alert);
        alert->addAction(std::make_shared<ui::AlertAction>("OK", ui::AlertActionStyle::standard));
        top->present(alert, true);
    };
}

} // namespace morvella
