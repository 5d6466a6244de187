#pragma once

// Internal to the UI layer: one running app per data folder.

#include <string>

class QObject;

namespace ui::detail {

// One app per library. The first start takes the lock of the data folder and, from then on,
// answers every later start by bringing its windows to the front. A later start asks the holder
// to do so and ends; when the holder does not answer in time (it is stuck, or it is not this
// app), the later start ends too, saying that the library is in use. A holder that is still
// launching answers once its event loop runs. When the folder cannot be locked at all, no start
// goes on. A termination signal ends a later start's wait for the holder at once. Main thread,
// with the Qt application made.
class InstanceGate {
public:
    enum class Outcome {
        first,      // this process holds the folder and goes on
        handedOver, // the holder brought its window to the front
        inUse,      // the holder did not answer
        unlockable, // the folder cannot be locked, so no start may use it
        terminated, // a termination signal came while it waited for the holder
    };
    struct Entry {
        Outcome outcome;
        std::string line; // what to tell the console; empty when there is nothing to tell
    };
    static Entry enter(const std::string& dataFolder);

    // The holder's server, whose work goes on while a fatal alert shows; null in a later start.
    static QObject* answeringServer();

    // Brings the app's windows to the front (its alert first, if one shows), as the holder does
    // for a later start; remote controls raise the window through it too.
    static void raiseWindows();
};

} // namespace ui::detail
