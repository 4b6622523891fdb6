// A lost and recreated GL context on every screen of the real game, drawn
// with GL: the frame drawn right after the new context comes up (time standing
// still) is the frame drawn right before the old one went, pixel for pixel.
// On the teeth screen it is lost while the drill's trail is on the teeth.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Dent_View.h"
#include "Dent_View_Boy.h"
#include "ScreenState.h"
#include "director/application.h"
#include "director/director.h"
#include "fault_support.h"
#include "monkey_internal.h"
#include "platform/gl_view.h"
#include "render/png.h"
#include "render/render_texture.h"
#include "render/renderer.h"
#include "base/file_utils.h"

namespace {

using sprout::Director;

struct Frame {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
};

Frame draw(sprout::GlView& gl) {
    Frame f;
    Director::instance().drawScene();
    gl.readFrame(f.px, f.w, f.h);
    return f;
}

// Pixels whose colour differs by more than a rounding.
long differing(const Frame& a, const Frame& b) {
    if (a.w != b.w || a.h != b.h || a.px.size() != b.px.size()) return -1;
    long n = 0;
    for (std::size_t i = 0; i < a.px.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.px[i + c]) - int(b.px[i + c])) > 2) {
                ++n;
                break;
            }
    return n;
}

void save(const Frame& f, const std::string& path) {
    std::vector<std::uint8_t> out;
    if (sprout::png::encode(f.px.data(), f.w, f.h, static_cast<std::size_t>(f.w) * 4, false, out))
        sprout::FileUtils::writeAtomically(path, out.data(), out.size());
}

// The drill's trail is showing (drawn into the teeth screen's render texture):
// the drill is on a cavity it has worked on for a while.
template <class S>
bool trailShows(const sprout::Layer* screen) {
    const auto* v = dynamic_cast<const S*>(screen);
    if (!v || v->cavity_tool_active != 1 || v->paint_texture->getPositionX() >= 1200.f) return false;
    for (const sprout::Sprite* c : v->cavities)
        if (c->isVisible() && c->getOpacity() > 0 && c->getOpacity() <= 150) return true;
    return false;
}

class LostContext : public ::testing::TestWithParam<monkey::Patients> {};

TEST_P(LostContext, TheFrameAfterLooksTheSameOnEveryScreen) {
    sprout::GlView::Options g;
    g.headless = true;
    std::unique_ptr<sprout::GlView> gl = sprout::GlView::create(g);
    if (!gl) GTEST_SKIP() << "no GL context here";

    // Drawn with GL only where it is needed (llvmpipe under the sanitizers is
    // slow): the first frames of every screen, and the whole drilling task.
    sprout::NullRenderer null;
    monkey::Options o = fault::tourOptions();
    o.patients = GetParam();
    const bool boy = GetParam() == monkey::Patients::Boy;
    const std::set<std::string> every = {"SplashActivity", "HelloWorld", "Level_Screen",
                                         boy ? "Dent_View_Boy" : "Dent_View", "drill trail", "drill trail, phone",
                                         boy ? "Tongue_view_Boy" : "Tongue_view",
                                         boy ? "Normal_View_Done_Boy" : "Normal_View_Done"};
    std::set<std::string> checked;
    std::string current;
    int framesHere = 0;
    std::vector<std::string> failures;
    const std::string pictures = ::testing::TempDir();
    auto lose = [&](const std::string& what) {
        const Frame before = draw(*gl);
        if (!gl->recreateContext()) {
            failures.push_back(what + ": no new context");
            return;
        }
        const Frame after = draw(*gl);
        const long n = differing(before, after);
        if (n != 0) {
            std::string name = what;
            for (char& c : name) c = c == ' ' ? '_' : c;
            save(before, pictures + "lost-context-" + name + "-before.png");
            save(after, pictures + "lost-context-" + name + "-after.png");
            failures.push_back(what + ": " + std::to_string(n) + " pixels differ (pictures in " + pictures + ")");
        }
        checked.insert(what);
    };
    o.extraCheck = [&]() -> std::string {
        const sprout::Layer* screen = monkey::screenOf(Director::instance().getRunningScene());
        const auto* d = dynamic_cast<const DescribedScreen*>(screen);
        const std::string now = d ? d->screenClass() : "";
        if (now != current) {
            current = now;
            framesHere = 0;
        }
        const auto* girl = dynamic_cast<const Dent_View*>(screen);
        const auto* boyScreen = dynamic_cast<const Dent_View_Boy*>(screen);
        const bool drilling = (girl && girl->task_number == 1) || (boyScreen && boyScreen->task_number == 1);
        const bool withGl = Director::instance().getRenderer() == &gl->renderer();
        // The second frame, drawn with GL: the screen has built everything.
        if (!now.empty() && ++framesHere == 2 && withGl && !checked.count(now)) lose(now);
        const bool trail = withGl && (trailShows<Dent_View>(screen) || trailShows<Dent_View_Boy>(screen));
        if (trail && !checked.count("drill trail")) {
            lose("drill trail");
        } else if (trail && !checked.count("drill trail, phone")) {
            // As on a phone: the application goes to the background, the host
            // drops the context, and the library hears of it only when the new
            // one is current.
            const Frame before = draw(*gl);
            sprout::Application::instance()->applicationDidEnterBackground();
            gl->renderer().contextLost();
            gl->renderer().contextRestored();
            gl->renderer().setSurface(gl->pixelWidth(), gl->pixelHeight(), 0);
            sprout::Application::instance()->applicationWillEnterForeground();
            const long n = differing(before, draw(*gl));
            if (n != 0) failures.push_back("drill trail, phone: " + std::to_string(n) + " pixels differ");
            checked.insert("drill trail, phone");
        }
        sprout::Renderer* next = &null;
        if (framesHere < 3 || drilling) next = &gl->renderer();
        Director::instance().setRenderer(next);
        return "";
    };
    o.done = [&] { return checked.size() == every.size(); };
    const monkey::Result r = monkey::run(o);
    EXPECT_TRUE(r.ok) << monkey::report(r);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    for (const std::string& screen : every) EXPECT_TRUE(checked.count(screen)) << "never lost on " << screen;
}

INSTANTIATE_TEST_SUITE_P(Patients, LostContext, ::testing::Values(monkey::Patients::Girl, monkey::Patients::Boy),
                         [](const ::testing::TestParamInfo<monkey::Patients>& info) {
                             return std::string(info.param == monkey::Patients::Boy ? "Boy" : "Girl");
                         });

}  // namespace
