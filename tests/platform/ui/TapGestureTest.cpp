/*
 * Checks which handler takes a tap in a small tree: a panel holding marble, a picture filling
 * marble, and a button, with tap recognizers on the root and on marble. Recorder logs each
 * handler's name in order, so each test compares the whole sequence of calls.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/UiFixture.h"

#include <string>
#include <vector>

namespace ui::testing {
namespace {

class Recorder {
public:
    void outer(TapGestureRecognizer*) { calls.push_back("outer"); }
    void inner(TapGestureRecognizer* sender) {
        calls.push_back("inner");
        lastView = sender->view();
    }
    void button(Control*) { calls.push_back("button"); }
    std::vector<std::string> calls;
    View* lastView = nullptr;
};

class TapGestureTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        panel->setFrame(makeRect(0, 300, 390, 400));
        marble->setFrame(makeRect(20, 20, 100, 100));
        picture->setFrame(marble->bounds());
        button->setFrame(makeRect(200, 200, 50, 50));
        root->addSubview(panel);
        panel->addSubview(marble);
        marble->addSubview(picture);
        panel->addSubview(button);
        root->addGestureRecognizer(
            std::make_shared<TapGestureRecognizer>(&recorder, &Recorder::outer));
        marble->addGestureRecognizer(
            std::make_shared<TapGestureRecognizer>(&recorder, &Recorder::inner));
        button->addTarget(&recorder, &Recorder::button, ControlEvent::touchUpInside);
    }
    Recorder recorder;
    std::shared_ptr<View> panel = std::make_shared<View>();
    std::shared_ptr<View> marble = std::make_shared<View>();
    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>();
    std::shared_ptr<Button> button = std::make_shared<Button>();
};

TEST_F(TapGestureTest, TheNearestRecogniserAboveTheTouchedViewTakesTheTapAndControlsKeepTheirs) {
    // The picture has no recognizer, so marble's, the nearest one above it, takes the tap and the
    // root's logs nothing.
    driver->tap(*picture);
    driver->tap(*panel);
    // Window point (195, 100) lies above the panel, which starts at y = 300, so only the root's
    // recognizer is in reach.
    driver->tap({195, 100});
    driver->tap(*button);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"inner", "outer", "outer", "button"}));
    EXPECT_EQ(recorder.lastView, marble.get());
}

TEST_F(TapGestureTest, ATouchThatWandersFurtherThanTheAllowanceIsNoTap) {
    const Point start = driver->centerInWindow(*marble);
    driver->press(start);
    // Moving 12 points breaks the tap even though the touch returns before release; the later 6, 6
    // move, about 8.5 points, still counts.
    driver->moveTo({start.x + 12, start.y});
    driver->moveTo(start);
    driver->release();
    driver->press(start);
    driver->moveTo({start.x + 6, start.y + 6});
    driver->release();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"inner"});
}

TEST_F(TapGestureTest, AnActionMayTakeItsViewAway) {
    class Closer {
    public:
        void close(TapGestureRecognizer* sender) { sender->view()->removeFromSuperview(); }
    } closer;
    auto doomed = std::make_shared<View>(makeRect(0, 0, 100, 100));
    doomed->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(&closer, &Closer::close));
    panel->addSubview(doomed);
    std::weak_ptr<View> watched = doomed;
    // With the local pointer gone, expiry after the tap shows that close detached doomed and that
    // nothing else kept it.
    doomed.reset();
    driver->tap({50, 350});
    EXPECT_TRUE(watched.expired());
}

} // namespace
} // namespace ui::testing
