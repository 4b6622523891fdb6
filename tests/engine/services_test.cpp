// The host message bridge and notifications.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "base/log.h"
#include "director/director.h"
#include "services/message_bridge.h"
#include "services/notification_center.h"
#include "support/engine_fixture.h"

using namespace sprout;
using sprout::testing::EngineTest;

namespace {

// Posts JSON text to the message bridge and checks which handler runs, on which node and in which
// frame. Before each test the fixture registers one handler, "hello" in group "G", bound to a node
// in the scene; it only records what it was given. A post merely queues, so a test has to call
// step before it looks at the counters. The notification test at the end uses no fixture and
// clears the shared center itself, before and after.
class Bridge : public EngineTest {
protected:
    void SetUp() override {
        target = Node::create();
        scene()->addChild(target);
        MessageBridge::instance().addHandler("G", "hello", [this](Node* t, MessageParams* p) {
            ++calls;
            lastTarget = t;
            // A message without parameters arrives with a null p, recorded as "none".
            lastParams = p ? p->text() : "none";
        }, target);
    }
    Node* target = nullptr;
    int calls = 0;
    Node* lastTarget = nullptr;
    std::string lastParams;
};

TEST_F(Bridge, MessageRunsOnTheTargetAtTheNextFrame) {
    MessageBridge::instance().post(R"({"calling_method_name":"hello","calling_method_params":{"a":[1,2]}})");
    EXPECT_EQ(calls, 0);
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastTarget, target);
    EXPECT_EQ(lastParams, R"({"a":[1,2]})");
    MessageBridge::instance().post(R"({"calling_method_name":"hello"})");
    step();
    EXPECT_EQ(lastParams, "none");
}

TEST_F(Bridge, MessagesFromAnotherThreadAreQueued) {
    std::thread t([] {
        for (int i = 0; i < 50; ++i) MessageBridge::instance().post(R"({"calling_method_name":"hello"})");
    });
    // Joining first makes sure that all 50 posts are queued, so one frame must run the whole
    // queue.
    t.join();
    step();
    EXPECT_EQ(calls, 50);
}

TEST_F(Bridge, BadMessagesAreDroppedWithAReason) {
    struct Case {
        const char* what;
        const char* text;
        const char* logged;  // nullptr: the stderr parse error
    } cases[] = {
        {"unparsable", "{\"calling_method_name\": ", nullptr},
        {"not json at all", "\xff\xfe", nullptr},
        {"no name", R"({"calling_method_params":1})", "no string \"calling_method_name\""},
        {"name not a string", R"({"calling_method_name":5})", "no string \"calling_method_name\""},
        {"not an object", R"(["hello"])", "no string \"calling_method_name\""},
        {"unknown handler", R"({"calling_method_name":"nobody"})", "no handler for \"nobody\""},
    };
    for (const auto& c : cases) {
        LogCapture logs;
        ::testing::internal::CaptureStderr();
        // Stderr is captured around both calls, so it does not matter here whether the text is
        // parsed on posting or in the frame.
        MessageBridge::instance().post(c.text);
        step();
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.logged) EXPECT_TRUE(logs.contains(c.logged)) << c.what << ": " << logs.text();
        else EXPECT_EQ(err.rfind("error: on line ", 0), 0u) << c.what << ": " << err;
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(Bridge, HandlerOfADestroyedTargetNeverRuns) {
    target->removeFromParent();
    step();  // the node is gone now
    LogCapture logs;
    MessageBridge::instance().post(R"({"calling_method_name":"hello"})");
    step();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logs.contains("no longer exists"));
}

TEST_F(Bridge, TargetDestroyedBetweenQueueingAndRunningIsSafe) {
    // The target is still in the scene at this point, so a check made only on posting would let
    // the handler run; the target has to be looked up when the message runs.
    MessageBridge::instance().post(R"({"calling_method_name":"hello"})");
    // Queued for the next frame; the target leaves in the same frame's work.
    Director::instance().runOnRenderThread([this] { target->removeFromParent(); });
    step(3);
    EXPECT_EQ(calls, 0);
}

TEST_F(Bridge, RemovingAGroupRemovesItsHandlersOnly) {
    MessageBridge::instance().addHandler("H", "other", [](Node*, MessageParams*) {}, target);
    EXPECT_EQ(MessageBridge::instance().handlerCount(), 2);
    MessageBridge::instance().removeGroup("G");
    EXPECT_EQ(MessageBridge::instance().handlerCount("hello"), 0);
    EXPECT_EQ(MessageBridge::instance().handlerCount("other"), 1);
}

TEST_F(Bridge, FirstRegisteredHandlerWins) {
    int second = 0;
    // Same group, name and target as the fixture's handler: the later one neither replaces the
    // first nor runs beside it.
    MessageBridge::instance().addHandler("G", "hello", [&](Node*, MessageParams*) { ++second; }, target);
    MessageBridge::instance().post(R"({"calling_method_name":"hello"})");
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(second, 0);
}

TEST(Notifications, ObserversGetPostsByNameAndCanLeaveWhilePosting) {
    NotificationCenter& nc = NotificationCenter::instance();
    nc.clear();
    int a = 0, b = 0;
    int ownerA = 0, ownerB = 0;
    nc.addObserver(&ownerA, "event_come_to_foreground", [&](Ref*) {
        ++a;
        // Removes the second observer while post is still under way; it registered later and must
        // not be called any more, hence b stays 0. Its "other" observer goes as well.
        nc.removeAllObservers(&ownerB);
    });
    nc.addObserver(&ownerB, "event_come_to_foreground", [&](Ref*) { ++b; });
    nc.addObserver(&ownerB, "other", [&](Ref*) { ++b; });
    nc.post("event_come_to_foreground");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    nc.post("other");
    EXPECT_EQ(b, 0);
    EXPECT_EQ(nc.observerCount("event_come_to_foreground"), 1);
    // The callbacks hold references to this test's locals, so they must not outlive it.
    nc.clear();
}

}  // namespace
