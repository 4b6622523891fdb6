// The engine object: each engine has services of its own, instance() reaches
// the newest one alive, and ending one frees its scenes while every service
// they use still works (the address sanitizer sees a use after free otherwise).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "director/engine.h"
#include "render/png.h"
#include "render/texture_cache.h"
#include "scene/layer.h"
#include "scene/sprite.h"
#include "services/host_calls.h"
#include "services/message_bridge.h"
#include "services/notification_center.h"
#include "services/settings_store.h"
#include "support/temp_dir.h"

using namespace sprout;

namespace {

// instance() follows the newest engine, so the same calls reach `inner` inside the block and
// `outer` again after it. Values stored on one side must not show up on the other.
TEST(EngineObject, EachEngineHasItsOwnServicesAndTheNewestIsCurrent) {
    Engine outer;
    SettingsStore::instance().setBackend(std::make_unique<MemorySettingsBackend>());
    SettingsStore::instance().setInt("level", 3);
    int heard = 0;
    NotificationCenter::instance().addObserver(&heard, "ping", [&heard](Ref*) { ++heard; });
    {
        Engine inner;
        EXPECT_EQ(&Director::instance(), &inner.director());
        // Pairs the outer engine's own service with what instance() reaches while the inner one is
        // current; equal addresses would mean one object serves both.
        const struct {
            const char* what;
            const void* outer;
            const void* reached;
        } kServices[] = {
            {"director", &outer.director(), &Director::instance()},
            {"audio engine", &outer.audio(), &AudioEngine::instance()},
            {"texture cache", &outer.textures(), &TextureCache::instance()},
            {"settings store", &outer.settings(), &SettingsStore::instance()},
            {"notifications", &outer.notifications(), &NotificationCenter::instance()},
            {"message bridge", &outer.messages(), &MessageBridge::instance()},
            {"host calls", &outer.hostCalls(), &HostCalls::instance()},
        };
        for (const auto& s : kServices) EXPECT_NE(s.outer, s.reached) << s.what << " is shared";
        SettingsStore::instance().setBackend(std::make_unique<MemorySettingsBackend>());
        // The default of -1 tells a missing key from the 3 stored in the outer engine.
        EXPECT_EQ(SettingsStore::instance().getInt("level", -1), -1) << "a setting reached the next engine";
        // The observer was added to the outer engine's centre, so this post leaves `heard` at 0;
        // the same post after the block makes it 1.
        NotificationCenter::instance().post("ping");
        EXPECT_EQ(heard, 0) << "an observer reached the next engine";
    }
    EXPECT_EQ(&Director::instance(), &outer.director());
    EXPECT_EQ(SettingsStore::instance().getInt("level", -1), 3);
    NotificationCenter::instance().post("ping");
    EXPECT_EQ(heard, 1);
}

// A node that, while its scene leaves and while it is freed, uses the services
// made before the director, and notes what they answered.
struct Seen {
    // Declared by the test outside the engine's block, so the flags can still be read when the
    // engine and the node that set them are gone.
    bool left = false, settingKept = false, heard = false, freed = false;
};
struct Leaver : Layer {
    static Leaver* make(Seen* seen) {
        auto* l = new Leaver;
        l->init();
        l->autorelease();
        l->seen_ = seen;
        return l;
    }
    void onExit() override {
        seen_->left = true;
        AudioEngine::instance().stopAllEffects();
        SettingsStore::instance().setBool("left", true);
        // Writing and then reading back shows that the store still works at this moment, not
        // merely that the call returned.
        seen_->settingKept = SettingsStore::instance().getBool("left");
        // The test's observer sets `heard` when this post is delivered.
        NotificationCenter::instance().post("left");
        Layer::onExit();
    }
    ~Leaver() override {
        NotificationCenter::instance().removeAllObservers(this);
        MessageBridge::instance().clear();
        HostCalls::instance().setBackend(nullptr);
        // Set last, so the flag also says that the three service calls above have returned.
        seen_->freed = true;
    }
    Seen* seen_ = nullptr;
};

TEST(EngineObject, EndingFreesTheScenesWhileEveryServiceTheyUseStillWorks) {
    sprout::testing::TempDir dir;
    // The search paths are changed before the engine is made and put back after it has ended, so
    // later tests find them as they were.
    const std::vector<std::string> saved = FileUtils::instance().searchPaths();
    FileUtils::instance().setSearchPaths({dir.path()});
    // An 8 x 8 picture of 4 bytes a pixel: 256 bytes in all, 32 to a row.
    std::vector<std::uint8_t> px(8 * 8 * 4, 0xff), file;
    ASSERT_TRUE(png::encode(px.data(), 8, 8, 8 * 4, true, file));
    ASSERT_TRUE(FileUtils::writeAtomically(dir.file("dot.png"), file.data(), file.size()));

    Seen seen;
    {
        // The closing brace of this block ends the engine with its scene still running, which is
        // the moment under test.
        Engine engine;
        AudioEngine::selectBackend("none");
        SettingsStore::instance().setBackend(std::make_unique<MemorySettingsBackend>());
        NotificationCenter::instance().addObserver(&seen, "left", [&seen](Ref*) { seen.heard = true; });
        Scene* scene = Scene::create();
        Leaver* leaver = Leaver::make(&seen);
        leaver->addChild(Sprite::create("dot.png"));  // its texture is the cache's until the scene goes
        scene->addChild(leaver);
        Director& d = Director::instance();
        d.setFrameSize(1024, 768);
        d.runWithScene(scene);
        // One frame brings the scene in. The checks after it confirm that the sprite's texture is
        // in the cache and that the scene has not left yet, so a later exit can only come from the
        // engine's end.
        d.stepFrame(1.f / 60.f);
        ASSERT_EQ(TextureCache::instance().size(), 1u);
        EXPECT_FALSE(seen.left);
    }
    EXPECT_TRUE(seen.left) << "the scene never left";
    EXPECT_TRUE(seen.settingKept) << "the settings store had ended when the scene left";
    EXPECT_TRUE(seen.heard) << "the notification centre had ended when the scene left";
    EXPECT_TRUE(seen.freed) << "the engine ended with its scene still held";
    FileUtils::instance().setSearchPaths(saved);
}

// Out of order: the newer engine stays current, and once it ends the engine
// made before both is current again (never the one that ended first).
TEST(EngineObject, AnEngineEndedBeforeANewerOneLeavesTheNewerCurrent) {
    LogCapture logs;
    Engine oldest;
    {
        // Held by pointer so that the middle engine can be ended ahead of `newer`, against the
        // order in which locals are destroyed.
        auto older = std::make_unique<Engine>();
        Engine newer;
        older.reset();
        EXPECT_EQ(&Director::instance(), &newer.director());
        EXPECT_TRUE(logs.contains("an engine ended while a newer one still runs")) << logs.text();
    }
    // With `newer` gone, the current engine must be `oldest`. Going back to the one that was
    // current when `newer` was made would reach `older`, which is already freed.
    EXPECT_EQ(&Director::instance(), &oldest.director());
    // Running a frame shows that the engine made current again still works, beyond having the
    // right address.
    Director::instance().stepFrame(1.f / 60.f);
}

}  // namespace
