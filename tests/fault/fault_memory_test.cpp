// Memory over a hundred scene changes through the whole flow, both patients:
// each time patient selection comes round again it has exactly the nodes,
// engine objects, render targets, actions and timers it had the first time
// (the texture cache aside, which keeps what it loaded), no sound plays on,
// and when the game ends every engine object it made is gone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenState.h"
#include "audio/audio_engine.h"
#include "base/ref.h"
#include "director/director.h"
#include "fault_support.h"
#include "render/texture.h"
#include "render/texture_cache.h"
#include "scene/node.h"

namespace {

using sprout::Director;

struct Sample {
    long nodes, refs, targets, actions, timers, voices;
    bool operator==(const Sample& o) const {
        return nodes == o.nodes && refs == o.refs && targets == o.targets && actions == o.actions &&
               timers == o.timers && voices == o.voices;
    }
};

std::string text(const Sample& s) {
    return "nodes " + std::to_string(s.nodes) + ", engine objects " + std::to_string(s.refs) + ", render targets " +
           std::to_string(s.targets) + ", actions " + std::to_string(s.actions) + ", timers " +
           std::to_string(s.timers) + ", voices " + std::to_string(s.voices);
}

TEST(Memory, AHundredSceneChangesLeaveEverythingWhereItStarted) {
    const long refsBefore = sprout::Ref::liveCount();
    const long nodesBefore = sprout::Node::liveNodes();

    monkey::Options o;
    o.seed = 21;
    o.steps = 60000;
    o.story = 1.0;
    o.patients = monkey::Patients::Both;
    std::string current;
    int framesHere = 0;
    long changes = 0;
    std::vector<Sample> samples;
    o.extraCheck = [&]() -> std::string {
        const DescribedScreen* d = describedScreenOf(Director::instance().getRunningScene());
        const std::string now = d ? d->screenClass() : "";
        if (!now.empty() && now != current) {
            if (!current.empty()) ++changes;
            current = now;
            framesHere = 0;
        }
        // Patient selection, 25 frames in: its characters wait to slide in,
        // nothing can be chosen yet, and the sound of the button that led
        // here has ended.
        if (now == "Level_Screen" && ++framesHere == 25) {
            samples.push_back(Sample{sprout::Node::liveNodes(),
                                     sprout::Ref::liveCount() - static_cast<long>(sprout::TextureCache::instance().size()),
                                     static_cast<long>(sprout::Texture2D::renderTargets().size()),
                                     static_cast<long>(Director::instance().getActionManager().count()),
                                     static_cast<long>(Director::instance().getScheduler().count()),
                                     sprout::AudioEngine::instance().activeVoices()});
        }
        return "";
    };
    o.done = [&] { return changes >= 100; };
    const monkey::Result r = monkey::run(o);
    ASSERT_TRUE(r.ok) << monkey::report(r);
    ASSERT_GE(changes, 100) << monkey::report(r);
    ASSERT_GE(r.figures.visits.count("Normal_View_Done"), 1u);
    ASSERT_GE(r.figures.visits.count("Normal_View_Done_Boy"), 1u);
    ASSERT_GE(samples.size(), 10u);

    // The first visit may fill caches of the engine's own (frame lists, parsed
    // particle files); from the second on nothing may grow.
    for (std::size_t i = 2; i < samples.size(); ++i)
        EXPECT_TRUE(samples[i] == samples[1]) << "visit " << i << ": " << text(samples[i]) << "\n  vs visit 1: "
                                              << text(samples[1]);
    for (const Sample& s : samples) EXPECT_EQ(s.voices, 0) << text(s);

    // The game is over: every node and every engine object it made is gone.
    EXPECT_EQ(sprout::Node::liveNodes(), nodesBefore);
    EXPECT_EQ(sprout::Ref::liveCount(), refsBefore);
    RecordProperty("scene_changes", static_cast<int>(changes));
    RecordProperty("level_visits", static_cast<int>(samples.size()));
    std::printf("%ld scene changes, %zu visits of patient selection, each with %s\n", changes, samples.size(),
                text(samples.back()).c_str());
}

}  // namespace
