#pragma once
// A headless game for the tongue and finished screens: pictures of known sizes
// (so every hit area in a test is known), short looping tones for every sound
// the screens play, the audio engine with no output, and helpers to touch
// design points, press menu items and read the audio calls from the trace.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Globals.h"
#include "ScreenState.h"
#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "platform/headless_runtime.h"
#include "render/particle_system.h"
#include "render/png.h"
#include "render/texture.h"
#include "scene/layer.h"
#include "scene/menu.h"
#include "scene/sprite.h"

namespace tongue_test {

using sprout::Vec2;

struct PictureSize {
    const char* name;
    int w, h;
};

// Every picture the two screens (and the screens they lead to) show. Sizes are
// chosen so that the hit areas tests rely on are easy to reason about.
inline const std::vector<PictureSize>& pictures() {
    static const std::vector<PictureSize> list = {
        // tongue screen
        {"tongue_cleaner_view_girl_character.png", 32, 24}, {"boy_tongue_view_character.png", 32, 24},
        {"soundon.png", 60, 60}, {"soundof.png", 60, 60}, {"setting.png", 60, 60}, {"HOME.png", 60, 60},
        {"MENU.png", 60, 60}, {"shelf.png", 400, 100}, {"NEXT.png", 80, 60}, {"PRE.png", 80, 60},
        {"tongue_cavity1.png", 60, 40}, {"tongue_cavity2.png", 60, 40},
        {"tongue_blue1.png", 40, 40}, {"tongue_blue2.png", 40, 40},
        {"tongue_light_blue1.png", 40, 40}, {"tongue_light_blue2.png", 40, 40},
        {"tongue_yellow1.png", 40, 40}, {"tongue_yellow2.png", 40, 40},
        {"black_dot4.png", 10, 10},
        {"cavity_remover_btn_tongue.png", 200, 80}, {"cavity_remover_btn_tongue1.png", 200, 80},
        {"cavity_remover_btn_tongue2.png", 40, 40},
        {"germs_remover_btn1.png", 200, 80}, {"germs_remover_btn2.png", 200, 80},
        {"spray1.png", 40, 40}, {"spray2.png", 40, 40}, {"spray3.png", 40, 40},
        {"mouth_freshner_tongue.png", 80, 160},
        {"REMOVE_TONGUE_CAVITY.png", 100, 40}, {"TONGUE_GERMS_REMOVER.png", 100, 40},
        {"MOUTH_FRESHNER.png", 100, 40},
        {"hint_hand.png", 84, 112}, {"hint_glow.png", 160, 160},
        {"task_marker.png", 40, 40}, {"task_marker_done.png", 40, 40},
        // finished screen
        {"normal_view_bg.png", 32, 24}, {"playarea_round.png", 100, 100},
        {"playarea_giveme_hand.png", 100, 100}, {"playarea_hand_1.png", 100, 60},
        {"playarea_hand_2.png", 100, 60}, {"playarea_hand_3.png", 100, 60},
        {"body_girl.png", 20, 20}, {"ear_girl.png", 20, 20}, {"face_girl.png", 20, 20}, {"hair_girl.png", 20, 20},
        {"girl_white_part.png", 20, 20}, {"girl_eye_ball.png", 20, 20}, {"girl_out_part.png", 20, 20},
        {"nose_girl.png", 20, 20}, {"girl_eyebrow_happy_1.png", 20, 20}, {"girl_eyebrow_happy_2.png", 20, 20},
        {"girl_eyebrow_happy_3.png", 20, 20}, {"girl_eyebrow_happy_4.png", 20, 20},
        {"girl_eye_animation_1.png", 20, 20}, {"girl_eye_animation_2.png", 20, 20},
        {"girl_eye_animation_3.png", 20, 20}, {"girl_eye_animation_4.png", 20, 20},
        {"girl_happy_1.png", 20, 20}, {"girl_happy_2.png", 20, 20}, {"girl_happy_3.png", 20, 20},
        {"girl_happy_4.png", 20, 20},
        {"normal_body_boy.png", 20, 20}, {"ear_boy.png", 20, 20}, {"normal_face_boy.png", 20, 20},
        {"normal_hair_boy.png", 20, 20}, {"boy_white_part.png", 20, 20}, {"boy_eye_ball.png", 20, 20},
        {"boy_eye_out_part.png", 20, 20}, {"normal_nose_boy.png", 20, 20}, {"boy_happy_1_eyebrow.png", 20, 20},
        {"left_boy_eye_animation_1.png", 20, 20}, {"left_boy_eye_animation_2.png", 20, 20},
        {"left_boy_eye_animation_3.png", 20, 20}, {"left_boy_eye_animation_4.png", 20, 20},
        {"boy_1_happy_1.png", 20, 20}, {"boy_1_happy_2.png", 20, 20}, {"boy_1_happy_3.png", 20, 20},
        {"boy_1_happy_4.png", 20, 20},
    };
    return list;
}

// Every sound the two screens play; each a 2 s tone (loops never run out).
inline const std::vector<const char*>& sounds() {
    static const std::vector<const char*> list = {
        "cavity sound for tongue.mp3", "GERMS REMOVER FOR TONGUE.mp3", "SPRAY SOUND.mp3",
        "GERMS_KILLING_FOR_DENT.mp3",  "BtnpressSound.mp3",            "clap123.m4a",
        "task_done_chime.mp3",
    };
    return list;
}

// Every particle file the two screens add: short bursts (0.1 s of emission,
// particles living 0.2 s), so a system is over within a third of a second.
inline const std::vector<const char*>& particleFiles() {
    static const std::vector<const char*> list = {"fresh_part.plist", "drug_spray_particle.plist",
                                                  "cavity_star.plist", "white_star_done.plist",
                                                  "task_done_sparkle.plist"};
    return list;
}

// The pictures, sounds and particle files, made once per test program in a temp directory.
class Assets {
public:
    static const Assets& get() {
        static Assets assets;
        return assets;
    }
    const std::string& dir() const { return dir_; }
    // False when a picture or a sound could not be made.
    bool complete() const { return complete_; }

private:
    Assets() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tongue-assets-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) dir_ = tmpl;
        else complete_ = false;
        for (const PictureSize& p : pictures()) writePicture(p);
        for (const char* name : sounds()) makeTone(name);
        for (const char* name : particleFiles()) writeParticles(name);
    }
    ~Assets() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    void writePicture(const PictureSize& p) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(p.w) * p.h * 4, 0xff);
        std::vector<std::uint8_t> file;
        if (!sprout::png::encode(px.data(), p.w, p.h, static_cast<std::size_t>(p.w) * 4, true, file) ||
            !sprout::FileUtils::writeAtomically(dir_ + "/" + p.name, file.data(), file.size()))
            complete_ = false;
    }
    void writeParticles(const std::string& name) {
        const std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>4</integer>"
            "<key>duration</key><real>0.1</real>"
            "<key>particleLifespan</key><real>0.2</real>"
            "<key>startParticleSize</key><real>8</real>"
            "<key>finishColorAlpha</key><real>0</real>"
            "</dict></plist>\n";
        if (!sprout::FileUtils::writeAtomically(dir_ + "/" + name, xml.data(), xml.size())) complete_ = false;
    }
    void makeTone(const std::string& name) {
        const bool m4a = name.size() > 4 && name.compare(name.size() - 4, 4, ".m4a") == 0;
        const std::string cmd =
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i 'sine=frequency=440:sample_rate=44100:duration=2' "
            "-ac 1 -c:a " + std::string(m4a ? "aac" : "libmp3lame") + " -b:a 64k '" + dir_ + "/" + name + "'";
        if (std::system(cmd.c_str()) != 0) complete_ = false;
    }
    std::string dir_;
    bool complete_ = true;
};

// A headless game with the test assets; the window size can be chosen, with or
// without the game's 1024 x 768 design resolution.
class GameTest : public ::testing::Test {
protected:
    static sprout::HeadlessRuntime::Options options(float width = 1024.f, float height = 768.f) {
        sprout::HeadlessRuntime::Options o;
        o.width = width;
        o.height = height;
        o.withDesignResolution = width == 1024.f && height == 768.f;
        return o;
    }

    explicit GameTest(sprout::HeadlessRuntime::Options o = options()) : rt(o) {
        oldSearch_ = sprout::FileUtils::instance().searchPaths();
        sprout::FileUtils::instance().setSearchPaths({Assets::get().dir()});
        sprout::AudioEngine::selectBackend("none");
        oldMusic_ = music;
        music = 1;
    }
    void SetUp() override { ASSERT_TRUE(Assets::get().complete()) << "test pictures or sounds missing in " << Assets::get().dir(); }
    ~GameTest() override {
        music = oldMusic_;
        sprout::FileUtils::instance().setSearchPaths(oldSearch_);
    }

    // Runs `scene` as the first scene and lets it enter.
    void open(sprout::Scene* scene) {
        sprout::Director::instance().runWithScene(scene);
        rt.step();
    }
    sprout::Scene* running() const { return sprout::Director::instance().getRunningScene(); }
    // The class the running scene's screen reports ("" during a transition or without one).
    std::string runningClass() const {
        const DescribedScreen* s = describedScreenOf(running());
        return s ? s->screenClass() : "";
    }
    template <class T>
    T* screenOf() const {
        sprout::Scene* scene = running();
        if (!scene) return nullptr;
        for (sprout::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    void down(Vec2 p) { rt.touchDown(p); rt.step(); }
    void move(Vec2 p, int times = 1) {
        for (int i = 0; i < times; ++i) {
            rt.touchMove(p);
            rt.step();
        }
    }
    void up(Vec2 p) { rt.touchUp(p); rt.step(); }
    void tap(Vec2 p) { rt.tap(p); }
    // Where a node's anchor point sits in the window.
    static Vec2 placeOf(const sprout::Node* n) {
        return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    }
    void press(const sprout::MenuItem* item) { tap(placeOf(item)); }

    // ---- audio calls, from the trace ----
    std::vector<sprout::trace::Event> audio(const char* method) { return rt.recorder().of("audio", method); }
    // playEffect calls of `file`, looping or not.
    int plays(const std::string& file, bool loop) {
        const std::string want = "\"file\":" + quoted(file) + ",\"loop\":" + (loop ? "true" : "false");
        int n = 0;
        for (const auto& e : audio("playEffect"))
            if (e.detail.find(want) != std::string::npos) ++n;
        return n;
    }
    int calls(const char* method) { return rt.recorder().count("audio", method); }
    // Host methods called, in order.
    std::vector<std::string> hostMethods() {
        std::vector<std::string> out;
        for (const auto& c : rt.host().calls()) out.push_back(c.method);
        return out;
    }

    // Particle systems of `file` among a node's children.
    static std::vector<sprout::ParticleSystem*> systems(const sprout::Node* parent, const std::string& file) {
        std::vector<sprout::ParticleSystem*> out;
        for (sprout::Node* child : parent->getChildren())
            if (auto* p = dynamic_cast<sprout::ParticleSystem*>(child); p && p->definition().file == file)
                out.push_back(p);
        return out;
    }

    static std::string quoted(const std::string& s) {
        std::string out;
        sprout::trace::appendJsonString(out, s);
        return out;
    }
    static std::string pictureOf(const sprout::Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->name() : std::string();
    }

    sprout::HeadlessRuntime rt;

private:
    std::vector<std::string> oldSearch_;
    int oldMusic_ = 1;
};

}  // namespace tongue_test
