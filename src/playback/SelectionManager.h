#pragma once

#include "model/Patch.h"
#include "playback/AudioManager.h"

#include <memory>
#include <optional>
#include <string>

namespace morvella {

// The current patch and key. Every assignment, also of an unchanged or empty value, posts
// "updateTopBar" and then "updateMarbles" (patch) or "updateKeys" (key) after the value is
// stored; the screens follow the selection through these. Main thread only.
class SelectionManager {
public:
    static SelectionManager& shared();

    // A slot marble was tapped: the patch becomes current, and plays if a key is lit.
    void selectPatch(const std::shared_ptr<Patch>& patch);
    // A key was tapped: it lights and plays the current patch, or goes dark if it was lit.
    void selectKey(const std::string& key);

    const std::shared_ptr<Patch>& currentPatch() const { return patch; }
    void setCurrentPatch(std::shared_ptr<Patch> newPatch);
    const std::optional<std::string>& currentKey() const { return key; }
    void setCurrentKey(std::optional<std::string> newKey);

    AudioManager& audioManager;

private:
    SelectionManager();
    std::shared_ptr<Patch> patch;
    std::optional<std::string> key;
};

} // namespace morvella
