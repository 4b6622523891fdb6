// Prints the most texture memory every screen held over a whole play (the
// play-through player: splash to home again, the girl then the boy), with the
// GL renderer on an offscreen surface under show-all: at 1x on 1024 x 768 and
// with the sharp set on 2048 x 1536. A frame is counted for the screen it drew;
// the frames of a transition count for the screen coming in (both are held
// then). The goal: no screen above 96 MB with the sharp set.
//
//   texture_memory_report [--budget MB] [--held] [--sharp-only]
//
// Exit status 1 when a screen is above the budget. --held also lists, for
// each screen with the sharp set, the textures alive when it held the most
// (at the end of that frame): atlas pages, pictures of their own and render
// targets, largest first. --sharp-only skips the play at 1x (quicker).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "base/log.h"
#include "director/director.h"
#include "director/transition.h"
#include "platform/gl_view.h"
#include "platform/headless_runtime.h"
#include "playthrough/player.h"
#include "render/texture.h"
#include "render/texture_cache.h"

using namespace sprout;

namespace {

std::string drawnScreen() {
    Scene* s = Director::instance().getRunningScene();
    if (!s) return "";
    if (s->isTransition()) {
        Scene* in = static_cast<TransitionScene*>(s)->getInScene();
        return in ? in->getName() : "";
    }
    return s->getName();
}

// The textures on the GPU now, as (bytes, name), largest first.
using Held = std::vector<std::pair<std::size_t, std::string>>;
Held heldNow() {
    Held out;
    TextureCache::instance().forEach([&](Texture2D* t) {
        if (t && t->glName() && !t->glTexture()->isRenderTarget() && t->glTexture() == t)
            out.emplace_back(t->byteSize(), t->name());
    });
    for (Texture2D* t : Texture2D::renderTargets())
        if (t->glName()) out.emplace_back(t->byteSize(), "render target " + t->name());
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return out;
}

// Peak bytes by screen name for one density, and what was held then.
std::map<std::string, std::size_t> measure(int w, int h, std::map<std::string, Held>* held) {
    std::map<std::string, std::size_t> peaks;
    HeadlessRuntime::Options o;
    o.width = static_cast<float>(w);
    o.height = static_cast<float>(h);
    o.withDesignResolution = false;
    o.fit = ResolutionPolicy::ShowAll;
    HeadlessRuntime rt(o);
    AudioEngine::selectBackend("none");
    GlView::Options vo;
    vo.width = w;
    vo.height = h;
    vo.headless = true;
    std::unique_ptr<GlView> view = GlView::create(vo);
    if (!view) {
        std::fprintf(stderr, "texture_memory_report: no GLES2 context\n");
        return peaks;
    }
    rt.setRenderer(&view->renderer());
    Renderer& r = view->renderer();
    std::string last;
    // Each frame: what the frame before drew, and the most held while it did.
    Director::instance().addFrameHook([&] {
        if (!last.empty()) {
            std::size_t& p = peaks[last];
            if (r.peakTextureBytes() > p) {
                p = r.peakTextureBytes();
                if (held) (*held)[last] = heldNow();
            }
        }
        r.resetPeakTextureBytes();
        last = drawnScreen();
    });
    {
        playthrough::Options girl;
        playthrough::Player player(rt, girl);
        player.play([](playthrough::Stage, std::size_t) {});
        if (!player.stoppedBecause().empty())
            std::fprintf(stderr, "the girl's play stopped: %s\n", player.stoppedBecause().c_str());
        playthrough::Options boy;
        boy.patient = playthrough::Patient::Boy;
        boy.seed = 41;
        player.playAgain(boy, [](playthrough::Stage, std::size_t) {});
        if (!player.stoppedBecause().empty())
            std::fprintf(stderr, "the boy's play stopped: %s\n", player.stoppedBecause().c_str());
        rt.step();
    }
    Director::instance().reset();  // the scenes and their textures go while the GL view lives
    return peaks;
}

}  // namespace

int main(int argc, char** argv) {
    double budget = 96.0;
    bool listHeld = false, sharpOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--budget") && i + 1 < argc) budget = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--held")) listHeld = true;
        else if (!std::strcmp(argv[i], "--sharp-only")) sharpOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--budget MB] [--held] [--sharp-only]\n", argv[0]);
            return 2;
        }
    }
    if (!FileUtils::instance().exists("teeth5_up.png") || !FileUtils::instance().exists("2x/teeth5_up.png")) {
        std::fprintf(stderr, "texture_memory_report: the game's Resources/ (with 2x/) are not built\n");
        return 1;
    }
    setLogSink([](std::string_view) {});
    std::map<std::string, Held> held;
    const auto one = sharpOnly ? std::map<std::string, std::size_t>() : measure(1024, 768, nullptr);
    const auto two = measure(2048, 1536, listHeld ? &held : nullptr);
    setLogSink(nullptr);
    std::printf("peak texture memory per screen over a play of both patients (MB, show-all)\n");
    std::printf("%-24s %10s %14s\n", "screen", "1x 1024x768", "2x 2048x1536");
    int over = 0;
    const double mb = 1024.0 * 1024.0;
    for (const auto& kv : two) {
        const auto o = one.find(kv.first);
        const double a = o == one.end() ? 0.0 : static_cast<double>(o->second) / mb;
        const double b = static_cast<double>(kv.second) / mb;
        if (b > budget) ++over;
        std::printf("%-24s %10.1f %14.1f%s\n", kv.first.c_str(), a, b, b > budget ? "  over the budget" : "");
    }
    std::printf("budget %.0f MB with the sharp set: %s\n", budget, over ? "exceeded" : "kept");
    for (const auto& kv : held) {
        std::printf("\n%s with the sharp set, at its peak:\n", kv.first.c_str());
        for (const auto& t : kv.second)
            std::printf("  %7.1f MB  %s\n", static_cast<double>(t.first) / mb, t.second.c_str());
    }
    return over ? 1 : 0;
}
