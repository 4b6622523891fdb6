// The tour of the real game without a sound card: with no device at all the
// audio engine falls back to silence and the game plays on, every effect
// still handed an id (the screens keep them to pause and stop their loops);
// the same with the output chosen by $SPROUT_AUDIO, and with OpenAL's null
// device, which opens but plays nowhere.
//
// OpenAL reads its driver list once per process: this program is run once
// per case, with FAULT_AUDIO_CASE naming it (see fault.cmake).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Dent_View.h"
#include "audio/audio_engine.h"
#include "director/director.h"
#include "fault_support.h"
#include "monkey_internal.h"

namespace {

struct Heard {
    monkey::Result result;
    std::string log;
    std::string output;
    unsigned highestToolId = 0;  // the girl's teeth screen's tool sound ids
};

Heard tourWith(const std::string& audio) {
    Heard h;
    monkey::Options o = fault::tourOptions();
    o.audio = audio;
    o.onLog = [&h](std::string_view line) { h.log.append(line).push_back('\n'); };
    o.extraCheck = [&h]() -> std::string {
        if (h.output.empty()) h.output = std::string(sprout::AudioEngine::instance().backendName());
        if (const auto* v = dynamic_cast<const Dent_View*>(monkey::screenOf(sprout::Director::instance().getRunningScene())))
            for (unsigned id : {v->cavity_effect_id, v->brush_effect_id, v->shower_effect_id, v->germs_effect_id})
                h.highestToolId = std::max(h.highestToolId, id);
        return "";
    };
    h.result = monkey::run(o);
    return h;
}

const char* caseName() {
    const char* c = std::getenv("FAULT_AUDIO_CASE");
    return c ? c : "";
}

TEST(NoSoundCard, NoDeviceAtAllFallsBackToSilenceAndEveryEffectGetsAnId) {
    if (std::string(caseName()) != "no_device") GTEST_SKIP() << "run with FAULT_AUDIO_CASE=no_device";
    // No driver OpenAL knows: no device can be opened.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    const Heard h = tourWith("openal");
    ASSERT_TRUE(h.result.ok) << monkey::report(h.result);
    EXPECT_EQ(h.output, "none");
    EXPECT_NE(h.log.find("continuing without sound"), std::string::npos) << h.log;
    EXPECT_GT(h.highestToolId, 0u);
    EXPECT_GT(h.result.figures.effects.size(), 10u) << monkey::report(h.result);
    EXPECT_GE(h.result.figures.visits.count("Normal_View_Done_Boy"), 1u) << monkey::report(h.result);
}

TEST(NoSoundCard, TheEnvironmentChoosesSilence) {
    if (std::string(caseName()) != "environment") GTEST_SKIP() << "run with FAULT_AUDIO_CASE=environment";
    setenv("SPROUT_AUDIO", "none", 1);
    const Heard h = tourWith("");
    ASSERT_TRUE(h.result.ok) << monkey::report(h.result);
    EXPECT_EQ(h.output, "none");
    EXPECT_GT(h.highestToolId, 0u);
}

TEST(NoSoundCard, OpenAlsNullDeviceOpensAndPlaysNowhere) {
    if (std::string(caseName()) != "null_device") GTEST_SKIP() << "run with FAULT_AUDIO_CASE=null_device";
    setenv("ALSOFT_DRIVERS", "null", 1);
    const Heard h = tourWith("openal");
    ASSERT_TRUE(h.result.ok) << monkey::report(h.result);
    EXPECT_EQ(h.output, "openal");
    EXPECT_GT(h.highestToolId, 0u);
}

}  // namespace
