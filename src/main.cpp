#include "platform/ui/Application.h"
#include "screens/AppDelegate.h"

#include <cstdlib>

int main(int argc, char** argv) {
    std::exit(ui::applicationMain(argc, argv, [] { return std::make_unique<morvella::AppDelegate>(); }));
}
