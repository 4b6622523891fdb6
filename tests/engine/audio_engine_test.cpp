// The audio engine rendered through the OpenAL loopback device: what is heard,
// frame by frame, after each call the screens make.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "audio/audio_backend.h"
#include "audio/audio_engine.h"
#include "base/background_worker.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "base/trace.h"
#include "director/engine.h"
#include "engine/audio_fixtures.h"
#include "support/temp_dir.h"

namespace sprout::testing {
namespace {

// Sound files of the fixture: names as the game spells them, spaces included.
const Tone kLoopM4a{"cavity soumd for teeth.m4a", 441, 0.25, 1, 44100};
const Tone kLoopMp3{"bg loop.mp3", 300, 0.3, 2, 48000};
const Tone kShort{"BtnpressSound.mp3", 882, 0.05, 1, 44100};
// Music longer than several of the stream's chunks, ending inside one.
const Tone kLongMusic{"main and bg.mp3", 330, 1.3, 2, 48000};
// Written by SetUpTestSuite() as a damaged copy of kLoopM4a, so the engine finds the file but
// cannot decode it.
const char* kBroken = "broken.m4a";
// Not created by the fixture, so a lookup in the search path fails before any decoding.
const char* kMissing = "no such sound.mp3";

class AudioEngineTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, since making and decoding the tones is slow. It fills dir_
    // and decoded_, which the tests then only read. A failed ASSERT leaves this function at once.
    static void SetUpTestSuite() {
        // Without ffmpeg dir_ stays null; SetUp() then skips each test before anything
        // dereferences it.
        if (!haveFfmpeg()) return;
        dir_ = new TempDir();
        for (const Tone& t : {kLoopM4a, kLoopMp3, kShort, kLongMusic}) {
            ASSERT_TRUE(makeTone(dir_->path(), t)) << t.name;
            // The reference is the decoded file, not an ideal tone. What a lossy format changes is
            // therefore in both sides of a comparison, and the tests can ask for near-exact
            // equality.
            decoded_[t.name] = decodeFile(dir_->file(t.name));
            ASSERT_TRUE(decoded_[t.name].ok) << t.name;
        }
        std::vector<std::uint8_t> junk = readBytes(dir_->file(kLoopM4a.name));
        // XOR with a nonzero value changes each byte it touches: offsets 0, 3, 6 and so on, which
        // includes the file's header. The length stays the same.
        for (std::size_t i = 0; i < junk.size(); i += 3) junk[i] ^= 0x5a;
        writeBytes(dir_->file(kBroken), junk);
    }
    static void TearDownTestSuite() {
        // dir_ is null when ffmpeg was missing, and deleting a null pointer does nothing.
        delete dir_;
        dir_ = nullptr;
        decoded_.clear();
    }

    void SetUp() override {
        // The skip comes before saved_ is filled. GoogleTest still calls TearDown() after a skip
        // in SetUp(), which is why TearDown() makes the same check.
        if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg not installed";
        saved_ = FileUtils::instance().searchPaths();
        // The temporary directory becomes the only search path, so a sound is found only if the
        // fixture made it.
        FileUtils::instance().setSearchPaths({dir_->path()});
        // The loopback output advances only when a test renders. Playback positions are thus exact
        // frame counts that do not depend on the machine's speed.
        AudioEngine::selectBackend("loopback");
        ASSERT_EQ(audio().backendName(), "loopback");
    }
    void TearDown() override {
        // After a skip saved_ is empty, and restoring it would wipe the real search paths.
        if (!haveFfmpeg()) return;
        FileUtils::instance().setSearchPaths(saved_);
    }

    static AudioEngine& audio() { return AudioEngine::instance(); }
    // operator[] would insert an empty sound for an unknown name, so pass only the tones decoded
    // in SetUpTestSuite().
    static const audio::DecodedSound& pcm(const Tone& t) { return decoded_[t.name]; }

    // Renders `frames` frames of the mix.
    std::vector<float> render(std::size_t frames) {
        // Two floats per frame, left and right. The fill value lies far outside the range of audio
        // samples, so a frame the engine fails to write shows up as a large difference instead of
        // passing for silence.
        std::vector<float> out(frames * 2, -9.f);
        EXPECT_TRUE(audio().renderLoopback(out.data(), static_cast<int>(frames)));
        return out;
    }
    // Renders in uneven blocks, as a device's period would cut it.
    std::vector<float> renderInBlocks(std::size_t frames) {
        std::vector<float> out;
        // The sizes run 257, 399, 1393, 851 and so on: 257 * 7 = 1799, modulo 1500 is 299, plus
        // 100 is 399. They stay between 100 and 1599 frames after the first, so block edges fall
        // at changing places relative to the loop point.
        std::size_t block = 257;
        while (out.size() < frames * 2) {
            // The last block is cut to what is left, so the result holds exactly the frames asked
            // for.
            const std::size_t n = std::min(block, frames - out.size() / 2);
            std::vector<float> part = render(n);
            out.insert(out.end(), part.begin(), part.end());
            block = block * 7 % 1500 + 100;
        }
        return out;
    }

    static TempDir* dir_;
    static std::map<std::string, audio::DecodedSound> decoded_;
    // Being a member, it is destroyed only after TearDown() has run, so the search paths are
    // restored while the engine still exists.
    Engine engine_;  // each test's own audio engine, ended (device closed) after TearDown
    std::vector<std::string> saved_;
};

TempDir* AudioEngineTest::dir_ = nullptr;
std::map<std::string, audio::DecodedSound> AudioEngineTest::decoded_;

// Far below one 16-bit step, which is 1/32768 or about 3e-5. A sample that is off by a single
// step, or a sound shifted by one frame, therefore fails the comparison.
constexpr float kExact = 1e-6f;

// Each tone is looped as an effect and as streamed music, because the two take different routes
// through the engine. kLongMusic runs only as music, where its length makes the stream fetch
// several chunks.
TEST_F(AudioEngineTest, LoopsRepeatSampleExactAcrossTheLoopPoint) {
    const struct {
        const Tone& tone;
        bool music;
    } cases[] = {{kLoopM4a, false}, {kLoopMp3, false}, {kLoopM4a, true}, {kLoopMp3, true}, {kLongMusic, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone.name + (c.music ? " as music" : " as effect"));
        if (c.music) {
            audio().playBackgroundMusic(c.tone.name, true);
        } else {
            audio().playEffect(c.tone.name, true);
        }
        const std::size_t n = pcm(c.tone).frames();
        // Three full passes and 100 frames of the fourth, so the loop point is crossed three
        // times. A gap or a repeated frame at the first crossing would shift all that follows.
        const std::vector<float> out = renderInBlocks(3 * n + 100);
        EXPECT_LT(maxDiffFromPcm(out.data(), 3 * n + 100, pcm(c.tone), 0, true), kExact);
        // Ending the engine stops the loop. Without this the next case would be rendered with the
        // previous sound still in the mix.
        audio().end();
        AudioEngine::selectBackend("loopback");
    }
}


// The limit is lower than kExact and far below one 16-bit step, so even the quietest nonzero
// sample counts as sound.
bool silent(const std::vector<float>& v) { return peak(v) < 1e-7f; }

// Which calls pause and resume: one effect by id, every effect, or the music.
enum class Way { ById, All, Music };

// The frames before the pause, the silence during it and the frames after it are checked as one
// timeline: a pause must neither lose nor repeat a frame.
TEST_F(AudioEngineTest, PauseAndResumeGoOnWhereTheSoundStopped) {
    const struct {
        const char* what;
        Way way;
        const Tone& tone;
        bool loop;
    } cases[] = {
        {"effect by id", Way::ById, kLoopM4a, true},
        {"one-shot by id", Way::ById, kLoopMp3, false},
        {"all effects", Way::All, kLoopMp3, true},
        {"music", Way::Music, kLoopM4a, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays 0 for the music case, which has no id; the checks that use it are in the effect
        // branches only.
        unsigned id = 0;
        if (c.way == Way::Music) {
            audio().playBackgroundMusic(c.tone.name, c.loop);
        } else {
            id = audio().playEffect(c.tone.name, c.loop);
        }
        // The second window starts at frame 5000 and is one full length long, so it passes the end
        // by 5000 frames. A loop has to wrap there, and the one-shot has to fall silent.
        const std::size_t before = 5000, after = pcm(c.tone).frames();  // runs past the end
        std::vector<float> out = render(before);
        EXPECT_LT(maxDiffFromPcm(out.data(), before, pcm(c.tone), 0, c.loop), kExact);
        switch (c.way) {
            case Way::ById: audio().pauseEffect(id); break;
            case Way::All: audio().pauseAllEffects(); break;
            case Way::Music: audio().pauseBackgroundMusic(); break;
        }
        // An update while paused must not take the silent voice for a finished one and free it;
        // the activeVoices() check below depends on that.
        audio().update();
        EXPECT_TRUE(silent(render(3000)));
        if (c.way == Way::Music) {
            EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        } else {
            // Paused and playing exclude each other, yet a paused effect still holds its voice.
            EXPECT_TRUE(audio().isEffectPaused(id));
            EXPECT_FALSE(audio().isEffectPlaying(id));
            EXPECT_EQ(audio().activeVoices(), 1);
        }
        switch (c.way) {
            case Way::ById: audio().resumeEffect(id); break;
            case Way::All: audio().resumeAllEffects(); break;
            case Way::Music: audio().resumeBackgroundMusic(); break;
        }
        out = render(after);
        // The expected offset is still `before`, not before + 3000: the frames rendered during the
        // pause must not have advanced the sound.
        EXPECT_LT(maxDiffFromPcm(out.data(), after, pcm(c.tone), before, c.loop), kExact);
        audio().end();
        AudioEngine::selectBackend("loopback");
    }
}

// The drill resumes its sound on every finger movement: a resume of a playing
// effect must not start it over or disturb it.
TEST_F(AudioEngineTest, ResumingAPlayingSoundChangesNothing) {
    const unsigned id = audio().playEffect(kLoopM4a.name, true);
    audio().playBackgroundMusic(kLoopMp3.name, true);
    // The music is muted so that it can take part in the resumes while the mix still equals the
    // effect alone.
    audio().setBackgroundMusicVolume(0.f);
    // Moves the loop away from its start. Had a resume restarted it, the next window would begin
    // at frame 0 instead of 4000.
    render(4000);
    for (int i = 0; i < 3; ++i) {
        audio().resumeEffect(id);
        audio().resumeAllEffects();
        audio().resumeBackgroundMusic();
    }
    const std::vector<float> out = render(6000);
    EXPECT_LT(maxDiffFromPcm(out.data(), 6000, pcm(kLoopM4a), 4000, true), kExact);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

// Two stages are kept apart here: the sound stops counting as playing as soon as its frames are
// used up, while update() is what frees the voice and reports the id.
TEST_F(AudioEngineTest, AOneShotEndsAndUpdateFreesItsVoice) {
    trace::Recorder rec;
    const unsigned id = audio().playEffect(kShort.name);
    const std::size_t n = pcm(kShort).frames();
    EXPECT_EQ(audio().activeVoices(), 1);
    // The 500 frames past the end must be silent, since the comparison is made without looping.
    const std::vector<float> out = render(n + 500);
    EXPECT_LT(maxDiffFromPcm(out.data(), n + 500, pcm(kShort), 0, false), kExact);
    EXPECT_FALSE(audio().isEffectPlaying(id));
    audio().update();
    EXPECT_EQ(audio().activeVoices(), 0);
    // An update is traced only when it finished something, and the detail lists the ids that
    // ended, so exactly one event is expected.
    const auto updates = rec.of("audio", "update");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].detail, "{\"finished\":[" + std::to_string(id) + "]}");
    audio().update();
    EXPECT_EQ(rec.count("audio", "update"), 1) << "an update that frees nothing is not traced";
}

// Going to the background pauses everything; a one-shot that had already ended
// must stay over when the game comes back, not play again from the start.
TEST_F(AudioEngineTest, AnEndedSoundIsNotRestartedByPauseAndResume) {
    const struct {
        const char* what;
        Way way;
    } cases[] = {{"by id", Way::ById}, {"all", Way::All}, {"music", Way::Music}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned id = 0;
        if (c.way == Way::Music) {
            // Not looped, so the track can end; a looped one would have nothing to show here.
            audio().playBackgroundMusic(kShort.name, false);
        } else {
            id = audio().playEffect(kShort.name);
        }
        render(pcm(kShort).frames() + 10);  // over, and no update() yet
        switch (c.way) {
            case Way::ById: audio().pauseEffect(id); audio().resumeEffect(id); break;
            case Way::All: audio().pauseAllEffects(); audio().resumeAllEffects(); break;
            case Way::Music: audio().pauseBackgroundMusic(); audio().resumeBackgroundMusic(); break;
        }
        // A source that has reached its end would play from its first frame if it were simply
        // started again, and that would be heard in this window.
        EXPECT_TRUE(silent(render(1000)));
        // Expected without any update() call in this test, so an ended voice must not need one to
        // stop counting.
        EXPECT_EQ(audio().activeVoices(), 0);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        audio().end();
        AudioEngine::selectBackend("loopback");
    }
}

TEST_F(AudioEngineTest, StopAllFreesEveryVoiceAndLeavesTheMusic) {
    audio().playBackgroundMusic(kLoopMp3.name, true);
    std::vector<unsigned> ids;
    // Three names, each played looped and once, give six voices. kLoopM4a appears twice, so
    // several voices also share one file.
    for (const char* f : {kLoopM4a.name.c_str(), kShort.name.c_str(), kLoopM4a.name.c_str()}) {
        ids.push_back(audio().playEffect(f, true));
        ids.push_back(audio().playEffect(f, false));
    }
    // One voice is paused so that stopAllEffects() is tried on paused voices as well as playing
    // ones.
    audio().pauseEffect(ids[0]);
    EXPECT_EQ(audio().activeVoices(), 6);
    render(1000);
    audio().stopAllEffects();
    EXPECT_EQ(audio().activeVoices(), 0);
    for (unsigned id : ids) {
        EXPECT_FALSE(audio().isEffectPlaying(id));
        EXPECT_FALSE(audio().isEffectPaused(id));
        audio().resumeEffect(id);  // a stopped id stays stopped
    }
    const std::vector<float> out = render(4000);
    // The music was at frame 1000 when the effects were stopped and must go on from exactly there.
    EXPECT_LT(maxDiffFromPcm(out.data(), 4000, pcm(kLoopMp3), 1000, true), kExact) << "only the music is heard";
    audio().stopBackgroundMusic();
    EXPECT_TRUE(silent(render(1000)));
}

// A cue is an effect that the plain all-effects calls pass over. Only calls with its own id, or
// the all-effects calls given true, reach it.
TEST_F(AudioEngineTest, ACueRingsOutThroughTheAllEffectsCallsAndAnswersItsOwn) {
    const unsigned loop = audio().playEffect(kLoopM4a.name, true);
    const unsigned cue = audio().playCue(kShort.name);
    // Without the argument the call pauses the loop and leaves the cue playing.
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().isEffectPaused(loop));
    EXPECT_TRUE(audio().isEffectPlaying(cue));
    audio().resumeAllEffects();
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(loop) || audio().isEffectPaused(loop));
    EXPECT_TRUE(audio().isEffectPlaying(cue));
    // The loop's voice is gone and the cue's is the one left.
    EXPECT_EQ(audio().activeVoices(), 1);
    // Heard alone, from its start.
    std::vector<float> out = render(500);
    // Nothing has been rendered before this window, so the cue is still at its first frame
    // whatever calls were made in between.
    EXPECT_LT(maxDiffFromPcm(out.data(), 500, pcm(kShort), 0, false), kExact);

    // The background takes the cues along, and gives them back where they were.
    audio().pauseAllEffects(true);
    EXPECT_TRUE(audio().isEffectPaused(cue));
    EXPECT_TRUE(silent(render(300)));
    audio().resumeAllEffects();
    // A cue paused by the call with true is not resumed by the plain call; the two have to be
    // paired.
    EXPECT_TRUE(audio().isEffectPaused(cue));
    audio().resumeAllEffects(true);
    EXPECT_TRUE(audio().isEffectPlaying(cue));
    out = render(500);
    // Offset 500, not 800: the 300 silent frames did not use up any of the cue.
    EXPECT_LT(maxDiffFromPcm(out.data(), 500, pcm(kShort), 500, false), kExact);

    // Its own calls reach it, and its voice is an ordinary one once it is freed.
    audio().stopEffect(cue);
    EXPECT_EQ(audio().activeVoices(), 0);
    // The new effect may be given the voice the cue has just left. If the mark that makes a voice
    // a cue stayed on it, stopAllEffects() would pass over this effect.
    const unsigned plain = audio().playEffect(kShort.name);
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(plain));
}

TEST_F(AudioEngineTest, StoppingOneEffectLeavesTheOthers) {
    const unsigned a = audio().playEffect(kLoopM4a.name, true);
    const unsigned b = audio().playEffect(kLoopMp3.name, true);
    render(700);
    audio().stopEffect(b);
    // Stopping an id a second time, or one that was never handed out, must do nothing; above all
    // it must not hit another voice.
    audio().stopEffect(b);
    audio().stopEffect(12345678);
    EXPECT_EQ(audio().activeVoices(), 1);
    EXPECT_TRUE(audio().isEffectPlaying(a));
    const std::vector<float> out = render(3000);
    // The first loop goes on from frame 700, untouched by the three stop calls.
    EXPECT_LT(maxDiffFromPcm(out.data(), 3000, pcm(kLoopM4a), 700, true), kExact);
}

// The engine keeps the effects volume as given and limits it to 0..1 only for the gain that is
// heard: 5 is reported as 5 but sounds as 1, and NaN is reported as NaN but sounds as 0.
TEST_F(AudioEngineTest, EffectsVolumeAboveOneIsFullVolumeAndZeroIsSilence) {
    const struct {
        float volume;
        float gain;
    } cases[] = {{5.0f, 1.f}, {0.5f, 0.5f}, {-2.f, 0.f}, {1.0f, 1.f}, {NAN, 0.f}, {0.25f, 0.25f}, {0.f, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Set before the effect starts, so the sound has its gain from the first frame and no
        // glide has to be rendered away.
        audio().setEffectsVolume(c.volume);
        // NaN is not equal to itself, so it needs a test of its own.
        if (std::isnan(c.volume)) {
            EXPECT_TRUE(std::isnan(audio().effectsVolume()));
        } else {
            EXPECT_EQ(audio().effectsVolume(), c.volume) << "the value as given";
        }
        audio().playEffect(kLoopM4a.name, true);
        const std::vector<float> out = render(3000);
        EXPECT_LT(maxDiffFromPcm(out.data(), 3000, pcm(kLoopM4a), 0, true, c.gain), kExact);
        // Clears the loop so that the next case is not heard on top of it.
        audio().stopAllEffects();
    }
}

// Screens that open with sound off still start their effects, silently; the
// sound toggle then raises the volume and the same effects are heard.
TEST_F(AudioEngineTest, EffectsStartedAtVolumeZeroAreHeardOnceItRises) {
    audio().setEffectsVolume(0.f);
    audio().playEffect(kLoopM4a.name, true);
    audio().playEffect(kLoopMp3.name, true);
    // The loops advance while silent: these 2000 frames count toward the offset of 3024 used
    // below.
    EXPECT_TRUE(silent(render(2000)));
    audio().setEffectsVolume(1.0f);
    // The device glides to a new gain over one mixing step; after that the mix is
    // both sounds at full level.
    render(1024);
    const std::vector<float> out = render(3000);
    std::vector<float> expect(out.size());
    const auto& a = pcm(kLoopM4a);
    const auto& b = pcm(kLoopMp3);
    float worst = 0;
    for (std::size_t i = 0; i < 3000; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            // 2000 silent frames plus 1024 of glide make 3024. Each sound wraps at its own length,
            // as the two loops are not equally long.
            const std::size_t fa = (3024 + i) % a.frames(), fb = (3024 + i) % b.frames();
            // Samples are 16-bit, two per frame; dividing by 32768 brings them to the float scale
            // of the mix. Two sounds in the mix simply add up.
            const float want = a.pcm[2 * fa + ch] / 32768.f + b.pcm[2 * fb + ch] / 32768.f;
            worst = std::max(worst, std::fabs(out[2 * i + ch] - want));
        }
    }
    EXPECT_LT(worst, kExact);
}

// Unlike the effects volume, the music volume is limited when it is set, so the getter returns the
// limited value: 2 reads back as 1, and -1 and NaN as 0.
TEST_F(AudioEngineTest, MusicVolumeIsClampedAndApplied) {
    const struct {
        float given;
        float kept;
    } cases[] = {{0.3f, 0.3f}, {1.f, 1.f}, {2.f, 1.f}, {-1.f, 0.f}, {NAN, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        audio().setBackgroundMusicVolume(c.given);
        EXPECT_EQ(audio().backgroundMusicVolume(), c.kept);
        // Each play replaces the track of the case before and starts at frame 0, so no stop is
        // needed between the cases.
        audio().playBackgroundMusic(kLoopMp3.name, true);
        std::vector<float> out = render(2000);
        EXPECT_LT(maxDiffFromPcm(out.data(), 2000, pcm(kLoopMp3), 0, true, c.kept), kExact);
    }
    // A change while the music plays reaches it after the device's glide.
    audio().setBackgroundMusicVolume(1.f);
    render(1024);
    std::vector<float> out = render(1000);
    // The last case was at volume 0 but its track still moved on 2000 frames; with the 1024 frames
    // of glide the music is now at 3024.
    EXPECT_LT(maxDiffFromPcm(out.data(), 1000, pcm(kLoopMp3), 3024, true, 1.f), kExact);
}

TEST_F(AudioEngineTest, PlayingNewMusicReplacesTheOldAndStopSilencesIt) {
    audio().playBackgroundMusic(kLoopMp3.name, true);
    render(3000);
    // Replaces a track that is at frame 3000. The comparison from offset 0 fails if the old one is
    // still heard or its position carries over.
    audio().playBackgroundMusic(kLoopM4a.name, false);
    const std::size_t n = pcm(kLoopM4a).frames();
    std::vector<float> out = render(n + 200);
    EXPECT_LT(maxDiffFromPcm(out.data(), n + 200, pcm(kLoopM4a), 0, false), kExact);
    audio().update();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << "a track that is not looped ends";
    // A track that ran to its end must stay over; resume is only for a paused one.
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(silent(render(500)));

    audio().playBackgroundMusic(kLoopM4a.name, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(silent(render(500))) << "a stopped track does not resume";
}

// There is no track to act on, so the calls must change nothing, yet both resumes appear in the
// trace: it records the call, not its effect.
TEST_F(AudioEngineTest, ResumeBackgroundMusicBeforeAnyPlayDoesNothing) {
    trace::Recorder rec;
    audio().resumeBackgroundMusic();
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(silent(render(1000)));
    EXPECT_EQ(rec.count("audio", "resumeBackgroundMusic"), 2);
}

// An id is handed out even when the file is missing or cannot be decoded, so callers can keep it
// and pass it back without checking. The total is 3 rounds of 5 names played 2 ways, 30 plays.
TEST_F(AudioEngineTest, IdsAreNonZeroAndUniqueForEveryFile) {
    std::set<unsigned> seen;
    int plays = 0;
    for (int round = 0; round < 3; ++round) {
        for (const char* f : {kShort.name.c_str(), kMissing, kBroken, kLoopM4a.name.c_str(), ""}) {
            for (bool loop : {false, true}) {
                const unsigned id = audio().playEffect(f, loop);
                EXPECT_NE(id, 0u);
                seen.insert(id);
                ++plays;
            }
        }
        // Stopping the effects frees their voices, and freed voices must not bring their old ids
        // back in the next round.
        audio().stopAllEffects();
        if (round == 1) {  // and across a restart of the output
            audio().end();
            AudioEngine::selectBackend("loopback");
        }
    }
    // The set drops duplicates, so its size equals the number of plays only if no id came twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(plays));
}

// A failed file is remembered for effects, preloads and music together, so four uses give one log
// line. Its plays take no voice, and calls with their ids have no effect.
TEST_F(AudioEngineTest, MissingAndBrokenFilesLogOnceAndPlaySilence) {
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {{kMissing, "not found"}, {kBroken, "cannot decode"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Made anew for each case, so one file's message is not counted for the other.
        LogCapture log;
        const unsigned loopId = audio().playEffect(c.file, true);
        const unsigned onceId = audio().playEffect(c.file, false);
        audio().preloadEffect(c.file);
        audio().playBackgroundMusic(c.file, true);
        EXPECT_NE(loopId, 0u);
        EXPECT_NE(onceId, loopId);
        EXPECT_EQ(log.count(c.file), 1) << log.text();
        EXPECT_TRUE(log.contains(c.reason)) << log.text();
        EXPECT_TRUE(log.contains("sprout: ")) << "an engine diagnostic";
        EXPECT_EQ(audio().activeVoices(), 0);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        // The calls run through pause, resume and stop because game code does so with the ids it
        // holds, not knowing that the file failed.
        for (unsigned id : {loopId, onceId}) {
            audio().pauseEffect(id);
            audio().resumeEffect(id);
            EXPECT_FALSE(audio().isEffectPlaying(id));
            audio().stopEffect(id);
        }
        EXPECT_TRUE(silent(render(1000)));
        // A good sound still plays next to them.
        audio().playEffect(kLoopM4a.name, true);
        // Starts at offset 0: the failed plays must leave nothing behind that disturbs or delays a
        // good sound.
        const std::vector<float> out = render(1000);
        EXPECT_LT(maxDiffFromPcm(out.data(), 1000, pcm(kLoopM4a), 0, true), kExact);
        audio().stopAllEffects();
    }
}

TEST_F(AudioEngineTest, EachFileIsDecodedOnce) {
    const struct {
        std::function<void()> call;
        // The running total, not the increase. A failed attempt counts once as well: the first
        // play of kMissing raises it from 3 to 4, and later uses leave it there.
        std::size_t decodes;  // after the call
    } steps[] = {
        {[] { AudioEngine::instance().playEffect(kShort.name); }, 1},
        {[] { AudioEngine::instance().playEffect(kShort.name, true); }, 1},
        {[] { AudioEngine::instance().preloadEffect(kLoopM4a.name); }, 2},
        {[] { AudioEngine::instance().playEffect(kLoopM4a.name); }, 2},
        // Music is streamed from its file, apart from the decoded effects: a
        // play opens the file, unless prefetchMusic opened it ahead.
        {[] { AudioEngine::instance().playBackgroundMusic(kLoopM4a.name, true); }, 3},
        {[] { AudioEngine::instance().playEffect(kMissing); }, 4},
        {[] { AudioEngine::instance().playEffect(kMissing); }, 4},
        {[] { AudioEngine::instance().playBackgroundMusic(kMissing, true); }, 4},
        {[] { AudioEngine::instance().playBackgroundMusic(kLoopMp3.name, true); }, 5},
        {[] { AudioEngine::instance().prefetchMusic(kLoopMp3.name); }, 6},
        {[] { AudioEngine::instance().prefetchMusic(kLoopMp3.name); }, 6},
        {[] { AudioEngine::instance().playBackgroundMusic(kLoopMp3.name, true); }, 6},
    };
    EXPECT_EQ(audio().decodeCount(), 0u);
    int i = 0;
    // The order matters, as each total builds on the steps before. The first kLoopMp3 play opens
    // its file (5), the first prefetch opens it again ahead of time (6), and the last play takes
    // that prepared stream without another open.
    for (const auto& s : steps) {
        s.call();
        EXPECT_EQ(audio().decodeCount(), s.decodes) << "step " << i++;
    }
}

// The sounds of screens left behind are let go: one no effect uses is freed
// and decoded again at its next play; one playing, paused or asked to be kept
// stays, and a file that failed stays known (it is not logged again).
TEST_F(AudioEngineTest, EffectsLetGoAreDecodedAgainWhileThoseInUseOrKeptStay) {
    // Decodes so far add up as one each for kShort, kLoopM4a, kLoopMp3 and the failed kMissing,
    // which makes the 4 expected before the first release.
    const std::size_t n = pcm(kShort).frames();
    audio().playEffect(kShort.name);
    render(n + 500);  // played to its end: its source still names the buffer
    audio().update();
    const unsigned loop = audio().playEffect(kLoopM4a.name, true);
    const unsigned paused = audio().playEffect(kLoopMp3.name, true);
    audio().pauseEffect(paused);
    LogCapture log;
    audio().playEffect(kMissing);
    EXPECT_EQ(audio().decodeCount(), 4u);

    // With an empty keep list only use protects a sound: the playing loop and the paused effect
    // hold theirs, while kShort has ended and is let go.
    audio().releaseEffectsExcept({});
    audio().playEffect(kLoopM4a.name, true);
    // The paused effect needs its samples to go on, which is why being paused has to count as
    // being in use.
    audio().resumeEffect(paused);
    audio().playEffect(kMissing);
    EXPECT_EQ(audio().decodeCount(), 4u) << "those in use stay, the failed one stays known";
    EXPECT_EQ(log.count(kMissing), 1) << log.text();
    EXPECT_TRUE(audio().isEffectPlaying(loop));

    audio().stopAllEffects();
    audio().update();
    // Nothing plays any more, so the list alone decides: kLoopMp3 stays and kLoopM4a is freed.
    audio().releaseEffectsExcept({kLoopMp3.name});
    audio().preloadEffect(kLoopMp3.name);
    EXPECT_EQ(audio().decodeCount(), 4u) << "kept";
    const unsigned again = audio().playEffect(kShort.name);
    EXPECT_EQ(audio().decodeCount(), 5u) << "freed, decoded again";
    // The second decode has to give the same sound as the first, from its beginning.
    const std::vector<float> out = render(n + 500);
    EXPECT_LT(maxDiffFromPcm(out.data(), n + 500, pcm(kShort), 0, false), kExact);
    EXPECT_FALSE(audio().isEffectPlaying(again));
    audio().playEffect(kLoopM4a.name);
    // kLoopM4a went with the second release, so playing it decodes it once more.
    EXPECT_EQ(audio().decodeCount(), 6u);
}

TEST_F(AudioEngineTest, TheTraceRecordsEveryCallWithItsArguments) {
    trace::Recorder rec;
    // Captured by reference: a play step stores the id it got, and the later steps and the
    // expected texts read it from here.
    unsigned id = 0;
    const std::string q = "\"";
    const struct {
        std::function<void()> call;
        const char* name;
        // A function instead of a string, because the id in the text is known only after the call
        // has been made.
        std::function<std::string()> detail;
    } steps[] = {
        {[&] { id = AudioEngine::instance().playEffect(kLoopM4a.name, true); }, "playEffect",
         [&] { return "{\"file\":\"" + kLoopM4a.name + "\",\"loop\":true,\"id\":" + std::to_string(id) + "}"; }},
        {[&] { id = AudioEngine::instance().playEffect(kMissing); }, "playEffect",
         [&] { return "{\"file\":\"" + std::string(kMissing) + "\",\"loop\":false,\"id\":" + std::to_string(id) + "}"; }},
        {[&] { AudioEngine::instance().pauseEffect(id); }, "pauseEffect", [&] { return "{\"id\":" + std::to_string(id) + "}"; }},
        {[&] { AudioEngine::instance().resumeEffect(id); }, "resumeEffect", [&] { return "{\"id\":" + std::to_string(id) + "}"; }},
        {[&] { AudioEngine::instance().stopEffect(id); }, "stopEffect", [&] { return "{\"id\":" + std::to_string(id) + "}"; }},
        {[] { AudioEngine::instance().pauseAllEffects(); }, "pauseAllEffects", [] { return "{}"; }},
        {[] { AudioEngine::instance().resumeAllEffects(); }, "resumeAllEffects", [] { return "{}"; }},
        {[] { AudioEngine::instance().stopAllEffects(); }, "stopAllEffects", [] { return "{}"; }},
        {[] { AudioEngine::instance().setEffectsVolume(5.0f); }, "setEffectsVolume", [] { return "{\"volume\":5}"; }},
        {[] { AudioEngine::instance().preloadEffect("braces.mp3"); }, "preloadEffect",
         [] { return "{\"file\":\"braces.mp3\"}"; }},
        {[] { AudioEngine::instance().playBackgroundMusic(kLoopMp3.name, true); }, "playBackgroundMusic",
         [] { return "{\"file\":\"" + kLoopMp3.name + "\",\"loop\":true}"; }},
        {[] { AudioEngine::instance().setBackgroundMusicVolume(0.3f); }, "setBackgroundMusicVolume",
         [] { return "{\"volume\":0.3}"; }},
        {[] { AudioEngine::instance().pauseBackgroundMusic(); }, "pauseBackgroundMusic", [] { return "{}"; }},
        {[] { AudioEngine::instance().resumeBackgroundMusic(); }, "resumeBackgroundMusic", [] { return "{}"; }},
        {[] { AudioEngine::instance().stopBackgroundMusic(); }, "stopBackgroundMusic", [] { return "{}"; }},
        {[] { AudioEngine::instance().end(); }, "end", [] { return "{}"; }},
        {[] { AudioEngine::selectBackend("loopback"); }, "selectBackend", [] { return "{\"name\":\"loopback\"}"; }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared before each step, so the single event found afterwards belongs to this call, and
        // a call that traced a second one would fail.
        rec.clear();
        s.call();
        const auto events = rec.of("audio");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].name, s.name);
        EXPECT_EQ(events[0].detail, s.detail());
    }
    // Queries are not calls the game makes to change anything.
    rec.clear();
    audio().effectsVolume();
    audio().isBackgroundMusicPlaying();
    audio().activeVoices();
    // No effect has finished since the clear, so this update has nothing to report and leaves no
    // event.
    audio().update();
    EXPECT_EQ(rec.count("audio"), 0);
}

// Nothing is rendered in this test, so no sound can end by itself; a voice is lost only by being
// stopped or by making room.
TEST_F(AudioEngineTest, WhenAllVoicesAreBusyTheOldestOneShotMakesRoom) {
    LogCapture log;
    std::vector<unsigned> loops;
    // Loops fill all voices but two, and the two one-shots take those. The loops are then older
    // than both one-shots, which shows that being a one-shot counts before age.
    for (int i = 0; i < AudioEngine::kEffectVoices - 2; ++i) loops.push_back(audio().playEffect(kLoopM4a.name, true));
    const unsigned older = audio().playEffect(kShort.name);
    const unsigned newer = audio().playEffect(kShort.name);
    EXPECT_EQ(audio().activeVoices(), AudioEngine::kEffectVoices);
    // One voice too many: `older` has to give way, though every loop started before it.
    const unsigned extra = audio().playEffect(kLoopMp3.name, true);
    EXPECT_EQ(audio().activeVoices(), AudioEngine::kEffectVoices);
    EXPECT_TRUE(audio().isEffectPlaying(extra));
    EXPECT_FALSE(audio().isEffectPlaying(older));
    EXPECT_TRUE(audio().isEffectPlaying(newer));
    for (unsigned id : loops) EXPECT_TRUE(audio().isEffectPlaying(id));
    EXPECT_TRUE(log.contains("voices busy")) << log.text();
    // With only loops left, the oldest loop goes.
    audio().stopEffect(newer);
    // This play takes the voice freed by stopping `newer`. The next one finds only loops, and the
    // oldest of them, loops[0], is replaced.
    audio().playEffect(kLoopM4a.name, true);
    audio().playEffect(kLoopM4a.name, true);
    EXPECT_FALSE(audio().isEffectPlaying(loops[0]));
    EXPECT_TRUE(audio().isEffectPlaying(loops[1]));
}

// With no device behind them the calls still keep the state of effects and music, so game code
// that asks what is playing gets the same answers as with sound.
TEST_F(AudioEngineTest, WithoutOutputEveryCallStillBehaves) {
    AudioEngine::selectBackend("none");
    EXPECT_EQ(audio().backendName(), "none");
    trace::Recorder rec;
    const unsigned a = audio().playEffect(kLoopM4a.name, true);
    const unsigned b = audio().playEffect(kMissing);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_TRUE(audio().isEffectPlaying(a));
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().isEffectPaused(a));
    // Paused by the call for all effects and resumed by its own id: the two kinds of calls work on
    // the same state.
    audio().resumeEffect(a);
    EXPECT_TRUE(audio().isEffectPlaying(a));
    audio().playBackgroundMusic(kLoopMp3.name, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().update();
    // Only the loop holds a voice; the play of the missing file got an id but no voice.
    EXPECT_EQ(audio().activeVoices(), 1);
    float out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Only the loopback output can render on request. Here the call returns false and leaves the
    // caller's buffer of four stereo frames as it was.
    EXPECT_FALSE(audio().renderLoopback(out, 4));
    EXPECT_EQ(out[0], 1.f) << "untouched";
    audio().stopAllEffects();
    EXPECT_EQ(audio().activeVoices(), 0);
    EXPECT_EQ(rec.count("audio", "playEffect"), 2);
    EXPECT_EQ(rec.count("audio", "pauseAllEffects"), 1);
}

TEST_F(AudioEngineTest, AnUnknownBackendNameIsLoggedAndTheDefaultUsed) {
    LogCapture log;
    AudioEngine::selectBackend("speakers");
    EXPECT_TRUE(log.contains("unknown output \"speakers\"")) << log.text();
    // The default device: with ALSOFT_DRIVERS=null (as the test runner sets it)
    // OpenAL opens; without any device the engine says so once and goes silent.
    const std::string_view name = audio().backendName();
    // Which branch runs depends on the machine, so both are accepted. What may not happen is that
    // the wrong name stops the engine from working.
    if (name == "none") {
        EXPECT_EQ(log.count("continuing without sound"), 1) << log.text();
    } else {
        EXPECT_EQ(name, "openal");
    }
    const unsigned id = audio().playEffect(kLoopM4a.name, true);
    EXPECT_TRUE(audio().isEffectPlaying(id));
    audio().stopEffect(id);
    EXPECT_EQ(audio().activeVoices(), 0);
}

// The output is chosen once per process, before OpenAL reads its own settings,
// so each case runs in a fresh copy of this program.
TEST(AudioOutputChoice, EnvironmentPicksTheOutputAndAFailedDeviceFallsBackToSilence) {
    // In this style GoogleTest starts the program again for each death test instead of only
    // forking, so the child has not yet chosen any output.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* sproutAudio;    // $SPROUT_AUDIO, empty: unset
        const char* alsoftDrivers;  // $ALSOFT_DRIVERS, empty: unset
        const char* expect;
        const char* logged;  // one line containing this, or nothing logged
    } cases[] = {
        {"", "null", "openal", nullptr},
        {"none", "null", "none", nullptr},
        {"loopback", "null", "loopback", nullptr},
        {"", "no-such-driver", "none", "continuing without sound"},
        {"bogus", "null", "openal", "unknown output \"bogus\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sproutAudio) + " / " + c.alsoftDrivers);
        // The block runs in the child, so its environment changes do not reach this process. The
        // child exits with 0 only if output, id and log are all as expected. Playing kMissing logs
        // a line of its own, so cases that expect no log line look only for the word "output".
        EXPECT_EXIT(
            {
                auto set = [](const char* name, const char* value) {
                    if (*value) {
                        setenv(name, value, 1);
                    } else {
                        unsetenv(name);
                    }
                };
                set("SPROUT_AUDIO", c.sproutAudio);
                set("ALSOFT_DRIVERS", c.alsoftDrivers);
                LogCapture log;
                AudioEngine& a = AudioEngine::instance();
                const bool chosen = a.backendName() == c.expect;
                const unsigned id = a.playEffect(kMissing, true);
                a.update();
                const bool logOk = c.logged ? log.count(c.logged) == 1 : !log.contains("output");
                std::fprintf(stderr, "chosen=%d id=%u log=[%s]\n", chosen, id, log.text().c_str());
                a.end();
                std::_Exit(chosen && id != 0 && logOk ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace sprout::testing

namespace sprout::testing {
namespace {

// Holds the decoding thread until opened, so a play call meets its decode in flight.
class DecodeHold {
public:
    // Takes up the decoding thread with a job that sleeps until the gate opens; decodes queued
    // afterwards wait behind it.
    explicit DecodeHold(AudioEngine& a) {
        // The job holds its own reference to the gate. The destructor does not wait for the job,
        // so the gate has to outlive this object until the job has let go of it.
        a.decodingThread().post([g = gate_] {
            std::unique_lock<std::mutex> lock(g->m);
            // The condition is checked before sleeping too, so a gate opened before the job got
            // its turn is not missed, and a spurious wakeup does not end the hold.
            g->cv.wait(lock, [&] { return g->open; });
        });
    }
    ~DecodeHold() {
        {
            // The lock ends with this block, before the notify, so the woken thread does not run
            // straight into a mutex that is still held.
            std::lock_guard<std::mutex> lock(gate_->m);
            gate_->open = true;
        }
        gate_->cv.notify_all();
    }

private:
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        // Read and written only with m held.
        bool open = false;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// In real time a play call never waits: the sound waits for its decode instead,
// counts as playing meanwhile, and is heard from its first frame once in.
TEST_F(AudioEngineTest, InRealTimeASoundStillDecodingStartsFromItsBeginningOnceIn) {
    const struct {
        const char* what;
        const Tone& tone;
        bool music;
        bool loop;
        bool pausedWhileWaiting;
    } cases[] = {
        {"looping effect", kLoopM4a, false, true, false},
        {"one-shot", kShort, false, false, false},
        {"music", kLoopMp3, true, true, false},
        {"effect paused while waiting", kLoopM4a, false, true, true},
        {"music paused while waiting", kLoopMp3, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        audio().end();
        AudioEngine::selectBackend("loopback");
        // With waiting off a play call returns while its decode is still queued, which DecodeHold
        // makes certain.
        audio().setWaitForDecodes(false);
        trace::Recorder rec;
        unsigned id = 0;
        {
            // The hold lives only in this block. It has to be gone before finishDecodes(), which
            // needs the decoding thread to get through its queue.
            DecodeHold hold(audio());
            if (c.music) audio().playBackgroundMusic(c.tone.name, c.loop);
            else id = audio().playEffect(c.tone.name, c.loop);
            // An effect must have an id at once, before it is decoded; for music id keeps its 0.
            EXPECT_NE(c.music, id != 0);
            EXPECT_TRUE(c.music ? audio().isBackgroundMusicPlaying() : audio().isEffectPlaying(id));
            if (c.pausedWhileWaiting) {
                if (c.music) audio().pauseBackgroundMusic();
                else audio().pauseEffect(id);
                EXPECT_FALSE(c.music ? audio().isBackgroundMusicPlaying() : audio().isEffectPlaying(id));
            }
            audio().update();  // the decode is held: nothing to take in, nothing finished
            EXPECT_EQ(rec.count("audio", "update"), 0);
        }
        // Waits for the queued decodes and takes them in, which starts the waiting sounds except
        // those paused meanwhile.
        audio().finishDecodes();
        if (c.pausedWhileWaiting) {
            EXPECT_TRUE(silent(render(2000))) << "a paused sound does not start when its decode comes in";
            if (c.music) audio().resumeBackgroundMusic();
            else audio().resumeEffect(id);
            audio().update();
        }
        // A loop is followed for one and a half lengths, past its loop point; a one-shot for its
        // length and 500 frames of silence.
        const std::size_t n = pcm(c.tone).frames() + (c.loop ? pcm(c.tone).frames() / 2 : 500);
        const std::vector<float> out = render(n);
        // Offset 0 in all cases, also after the 2000 silent frames of a paused one: waiting and
        // pausing use up nothing of the sound.
        EXPECT_LT(maxDiffFromPcm(out.data(), n, pcm(c.tone), 0, c.loop), kExact);
        audio().update();
        // Only a one-shot effect can finish. Loops go on, and music has no id to report.
        if (!c.music && !c.loop) {
            ASSERT_EQ(rec.count("audio", "update"), 1);
            EXPECT_EQ(rec.of("audio", "update")[0].detail, "{\"finished\":[" + std::to_string(id) + "]}");
        }
    }
}

// A click heard long after the tap answers nothing: a one-shot whose decode
// comes in too late is dropped with a log line and never reported finished;
// a loop still starts.
TEST_F(AudioEngineTest, InRealTimeAOneShotDecodedTooLateIsDroppedAndNeverFinishes) {
    audio().setWaitForDecodes(false);
    trace::Recorder rec;
    LogCapture log;
    unsigned once = 0, loop = 0;
    {
        DecodeHold hold(audio());
        once = audio().playEffect(kShort.name, false);
        loop = audio().playEffect(kLoopM4a.name, true);
        // Sleeps 100 ms past the engine's limit, with the hold still in place, so both decodes are
        // certain to come in late.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(static_cast<int>(AudioEngine::kLateStartSeconds * 1000) + 100));
    }
    audio().finishDecodes();
    EXPECT_TRUE(log.contains("effect " + std::to_string(once) + " (\"" + kShort.name + "\") was still decoding"))
        << log.text();
    // The two effects were equally late; being a loop is all that saves the other one.
    EXPECT_FALSE(audio().isEffectPlaying(once));
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    const std::vector<float> out = render(3000);
    EXPECT_LT(maxDiffFromPcm(out.data(), 3000, pcm(kLoopM4a), 0, true), kExact) << "only the loop is heard";
    audio().stopEffect(loop);
    // Several updates, so that a report put off to a later one would be caught as well.
    for (int i = 0; i < 3; ++i) audio().update();
    EXPECT_EQ(rec.count("audio", "update"), 0) << "neither the dropped nor the stopped effect finished";
}

// Ending the engine (or choosing another output) with decodes queued waits for
// them and frees what they made; the next play works.
TEST_F(AudioEngineTest, EndingWithDecodesInFlightFreesThemAndPlaysOnAfter) {
    audio().setWaitForDecodes(false);
    {
        DecodeHold hold(audio());
        audio().playBackgroundMusic(kLoopMp3.name, true);
        audio().playEffect(kLoopM4a.name, true);
        audio().preloadEffect(kShort.name);
        // Already 3 while the decoding thread is held: a decode is counted when it is asked for,
        // not when it is done.
        EXPECT_EQ(audio().decodeCount(), 3u);
    }
    // The hold is open by now but the decodes may not have run yet, so end() can meet them queued,
    // running or finished.
    audio().end();
    // Ending the engine also sets the count back.
    EXPECT_EQ(audio().decodeCount(), 0u);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    AudioEngine::selectBackend("loopback");
    // Waiting is switched on again so that the next render hears the loop from its first frame.
    audio().setWaitForDecodes(true);
    audio().playEffect(kLoopM4a.name, true);
    const std::vector<float> out = render(2000);
    EXPECT_LT(maxDiffFromPcm(out.data(), 2000, pcm(kLoopM4a), 0, true), kExact);
}

// At launch the engine's thread keeps its jobs (the device, the decodes)
// until it is let go (the director does it once the launch's frames are out):
// updates take nothing in meanwhile; a call that must wait for a decode, and
// ending the engine, let it go at once instead of waiting on it for ever.
TEST_F(AudioEngineTest, LaunchWorkWaitsUntilLetGoUnlessACallNeedsIt) {
    audio().end();
    AudioEngine::selectBackend("loopback");
    // Comes right after the fresh start and before the first play, so that the decode is queued
    // behind the hold.
    audio().holdWorkUntilFirstFrame();
    audio().setWaitForDecodes(false);
    audio().playEffect(kLoopM4a.name, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // far longer than the decode
    audio().update();  // a finished decode would start the loop here
    audio().update();
    EXPECT_TRUE(silent(render(1000))) << "nothing was decoded before the thread was let go";
    audio().letHeldWorkGo();
    bool heard = false;
    // The decode runs in real time, so its end is polled for: up to 400 tries of 5 ms, about two
    // seconds, leaving at the first sound heard.
    for (int i = 0; i < 400 && !heard; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio().update();
        // Each try has to render, since the loopback output produces nothing by itself.
        heard = !silent(render(64));
    }
    EXPECT_TRUE(heard) << "the held decode ran once the first frame was out";

    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"a waiting play call",
         [&] {
             audio().setWaitForDecodes(true);
             audio().playEffect(kLoopM4a.name, true);
             const std::vector<float> out = render(2000);
             EXPECT_LT(maxDiffFromPcm(out.data(), 2000, pcm(kLoopM4a), 0, true), kExact);
         }},
        {"finishing the decodes", [&] { audio().prefetch(kShort.name); audio().finishDecodes(); }},
        {"ending the engine", [&] { audio().prefetch(kShort.name); audio().end(); }},
    };
    // Each case starts with a new engine and a new hold, as the call before has let the last one
    // go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        audio().end();
        AudioEngine::selectBackend("loopback");
        audio().holdWorkUntilFirstFrame();
        // If the call did not release the hold, the test would hang here and not fail on a check.
        c.call();  // returns: the hold did not keep it waiting
    }
}

}  // namespace
}  // namespace sprout::testing

namespace sprout::testing {
namespace {

// The device mixes in short periods of the engine's choosing, so an effect is
// heard soon after its play call; the settings it was handed do not stay in
// the environment for child processes.
TEST(AudioDeviceBuffering, TheOutputQueuesAtMostTheEnginesPeriods) {
    AudioEngine& a = AudioEngine::instance();
    AudioEngine::selectBackend("openal");
    // The engine falls back to another output when no device opens, and that one has no OpenAL
    // queue to measure.
    if (a.backendName() != "openal") GTEST_SKIP() << "no OpenAL device here";
    const int queued = a.deviceLatencyFrames();
    EXPECT_GT(queued, 0);
    // The limit is the period length times the number of periods. A larger queue would mean the
    // device did not take up the engine's settings.
    EXPECT_LE(queued, audio::kMixPeriodFrames * audio::kMixPeriods);
    EXPECT_EQ(std::getenv("ALSOFT_CONF"), nullptr);
    a.end();
    AudioEngine::selectBackend("loopback");
}

}  // namespace
}  // namespace sprout::testing

namespace sprout::testing {
namespace {

// A real-time output plays the streamed music by its own clock while frames
// come: the track goes on past what the output holds queued, a pause keeps
// its place, and a track that is not looped ends after its length.
TEST_F(AudioEngineTest, StreamedMusicPlaysOnByTheOutputsClockAndEndsOnTime) {
    using Clock = std::chrono::steady_clock;
    // In seconds at the engine's output rate, taken from the decoded frames, so any padding the
    // format added is included.
    const double length = double(pcm(kLongMusic).frames()) / audio::kSampleRate;
    for (const char* output : {"none", "openal"}) {
        SCOPED_TRACE(output);
        audio().end();
        AudioEngine::selectBackend(output);
        // If the device did not open, the engine reports another name and the case is passed over.
        if (audio().backendName() != output) continue;  // no OpenAL device here
        audio().setWaitForDecodes(false);
        audio().prefetchMusic(kLongMusic.name);
        // The track is opened before the clock starts, so the time spent opening it is not
        // measured as playing time.
        audio().finishDecodes();
        // Remembered so that the check after the play can tell whether the prefetched stream was
        // used or the file was opened again.
        const std::size_t opened = audio().decodeCount();
        audio().playBackgroundMusic(kLongMusic.name, false);
        EXPECT_EQ(audio().decodeCount(), opened) << "the prefetched track plays";
        // Stands in for the game's frame loop: an update about every 10 ms, which keeps the stream
        // supplied.
        auto frames = [&](double seconds) {
            const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                             std::chrono::duration<double>(seconds));
            // Leaves as soon as the music ends, so the time measured afterwards is when the track
            // stopped and not when the allowance ran out.
            while (Clock::now() < end && audio().isBackgroundMusicPlaying()) {
                audio().update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        const Clock::time_point start = Clock::now();
        frames(length * 0.6);  // longer than the output's queue
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        audio().pauseBackgroundMusic();
        // No updates run during the pause. With 0.6 of the length already played, a track shorter
        // than 2 s that ran on through these 0.8 s would be over by now, and the check after the
        // resume would fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        audio().update();
        audio().resumeBackgroundMusic();
        EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "a pause keeps the track";
        // The extra 2 s are only an upper bound; frames() returns earlier, when the track ends.
        frames(length + 2.0);
        // The 0.8 s taken off are the pause above, so the two values have to be changed together.
        const double played = std::chrono::duration<double>(Clock::now() - start).count() - 0.8;
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        EXPECT_GT(played, length - 0.05);
        // More slack than on the early side, because a busy machine, the 10 ms sleeps and the
        // output's queue can only make the end come later.
        EXPECT_LT(played, length + 1.0);
    }
    audio().end();
    AudioEngine::selectBackend("loopback");
}

}  // namespace
}  // namespace sprout::testing
