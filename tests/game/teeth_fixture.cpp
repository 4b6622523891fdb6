/*
 * Paints flat-colour PNGs from a table into one temporary folder and makes that folder the
 * engine's only search path while a fixture lives, so sizes and names come from the table and not
 * from real art. The folder is filled on the first request and shared by later fixtures. Each
 * fixture saves the previous search paths, swaps in its own, and puts the old ones back when it
 * ends. The remaining functions read engine state for assertions: world positions, recorded
 * sounds, scene and picture names, and where two dumps part.
 */
#include "teeth_fixture.h"

#include <fstream>

#include <cstdio>
#include <memory>
#include <vector>

#include "audio/audio_engine.h"
#include "base/file_utils.h"
#include "director/director.h"
#include "render/png.h"
#include "render/texture.h"
#include "scene/sprite.h"
#include "support/temp_dir.h"

namespace teeth_test {

namespace {

// One row describes either a single picture or a numbered run of pictures sharing size and colour.
struct PictureSet {
    const char* pattern;  // a printf pattern with one %d, or a plain name
    // Both ends are included: 1, 4 with "red_dot%d.png" gives red_dot1.png to red_dot4.png.
    int first, last;      // the numbers it takes (ignored for a plain name)
    int w, h;
    // Red sits in the top byte and alpha in the lowest, so 0xf0c0a0ff is opaque with red f0, while
    // 0x60202000 is fully transparent whatever its colour.
    std::uint32_t rgba;
};

// Every picture the teeth screen shows, at sizes the tests reason with. Pictures
// whose size plays no part in a hit test are small; the panel's backdrops keep
// the window size, which is what swallows touches.
constexpr PictureSet kPictures[] = {
    {"demo2.png", 0, 0, 64, 48, 0xf0c0a0ff},
    {"normal-lips.png1.png", 0, 0, 64, 48, 0xe0b090ff},
    {"LIPS1_IPAD.png", 0, 0, 64, 48, 0x60202000},
    {"LIPS1_IPAD_boy.png", 0, 0, 64, 48, 0x60202000},
    {"LIPS2_IPAD.png", 0, 0, 64, 48, 0x00000000},
    {"LIPS3_IPAD.png", 0, 0, 64, 48, 0x00000000},
    {"LIPS4_IPAD.png", 0, 0, 64, 48, 0x00000000},
    {"LIPS2_IPAD_boy.png", 0, 0, 64, 48, 0x00000000},
    {"LIPS3_IPAD_boy.png", 0, 0, 64, 48, 0x00000000},
    {"LIPS4_IPAD_boy.png", 0, 0, 64, 48, 0x00000000},
    {"girlwaterani%d_ipad.png", 1, 11, 64, 48, 0x3060ff40},
    {"boywaterani%d_ipad.png", 1, 11, 64, 48, 0x3060ff40},
    {"teeth_bg.png", 0, 0, 1024, 768, 0x00000080},
    {"teeth_bgTrasparent.png", 0, 0, 1024, 768, 0x00000000},
    {"teeth_sideview.png", 0, 0, 400, 300, 0xffffffff},
    {"teeth_close.png", 0, 0, 60, 60, 0xff0000ff},
    {"teeth%d_up.png", 1, 8, 36, 56, 0xffffffff},
    {"teeth%d_dwn.png", 9, 16, 36, 56, 0xffffffff},
    {"teeth%d_up_boy.png", 1, 10, 36, 56, 0xffffffff},
    {"teeth%d_dwn_boy.png", 11, 20, 36, 56, 0xffffffff},
    {"teeth%d_up_white_boy.png", 1, 10, 20, 20, 0xffffffff},
    {"teeth%d_dwn_white_boy.png", 11, 19, 20, 20, 0xffffffff},
    {"black_teeth%d.png", 1, 3, 36, 56, 0x202020ff},
    {"boy_black_teeth%d.png", 1, 3, 36, 56, 0x202020ff},
    {"extrateeth_%d.png", 0, 5, 36, 56, 0xffff80ff},
    {"extra_teeth_boy%d.png", 0, 5, 36, 56, 0xffff80ff},
    {"teeth_thumb%d.png", 0, 5, 150, 120, 0x80ff80ff},
    {"thumb%d.png", 0, 5, 150, 120, 0x80ff80ff},
    {"cavity%d.png", 1, 6, 30, 30, 0x603000ff},
    {"cavity_piece.png", 0, 0, 10, 10, 0x603000ff},
    {"black_dot1.png", 0, 0, 14, 14, 0x000000ff},
    {"black_dot3.png", 0, 0, 14, 14, 0x000000ff},
    {"black_dot5.png", 0, 0, 14, 14, 0x000000ff},
    {"red_dot%d.png", 1, 4, 14, 14, 0xff0000ff},
    {"black_dot4.png", 0, 0, 20, 20, 0x000000ff},
    {"largeBrush copy.png", 0, 0, 100, 100, 0xffffffff},
    {"blue_teeth%d.png", 1, 2, 40, 40, 0x0000ffff},
    {"green_teeth%d.png", 1, 2, 40, 40, 0x00ff00ff},
    {"purple_teeth%d.png", 1, 2, 40, 40, 0x8000ffff},
    {"blue_plop.png", 0, 0, 50, 50, 0x0000ffff},
    {"green_plop.png", 0, 0, 50, 50, 0x00ff00ff},
    {"purple_plop.png", 0, 0, 50, 50, 0x8000ffff},
    {"brush_bubble.png", 0, 0, 60, 60, 0xffffffc0},
    {"shelf.png", 0, 0, 1024, 200, 0x806040ff},
    {"cavity_remover_btn.png", 0, 0, 60, 150, 0xc0c0c0ff},
    {"brush_btn.png", 0, 0, 150, 40, 0x40a0ffff},
    {"brush.png", 0, 0, 60, 200, 0x40a0ffff},
    {"shower.png", 0, 0, 200, 300, 0xa0a0ffff},
    {"germs_remover_btn%d.png", 1, 2, 60, 150, 0x40ff40ff},
    {"black_dent_remover_btn.png", 0, 0, 60, 150, 0x808080ff},
    {"black_dent_remover_ani%d.png", 1, 2, 60, 150, 0x808080ff},
    {"blackdot_remover_btn%d.png", 1, 2, 60, 150, 0x404040ff},
    {"reddot_remover%d.png", 1, 2, 60, 150, 0xff4040ff},
    {"remove_water.png", 0, 0, 200, 300, 0x4040a0ff},
    {"braces_btn%d.png", 1, 2, 150, 40, 0xd0d0d0ff},
    {"up_boy.png", 0, 0, 150, 40, 0xd0d0d0ff},
    {"dwn_boy.png", 0, 0, 150, 40, 0xd0d0d0ff},
    {"next_view.png", 0, 0, 100, 100, 0x00c000ff},
    {"NEXT.png", 0, 0, 80, 80, 0x00c000ff},
    {"PRE.png", 0, 0, 80, 80, 0x00c000ff},
    {"MENU.png", 0, 0, 60, 60, 0xffc000ff},
    {"HOME.png", 0, 0, 60, 60, 0xffc000ff},
    {"setting.png", 0, 0, 60, 60, 0xffc000ff},
    {"soundon.png", 0, 0, 60, 60, 0xffc000ff},
    {"soundof.png", 0, 0, 60, 60, 0xffc000ff},
    {"REMOVE_CAVITY.png", 0, 0, 300, 100, 0xffffffff},
    {"BRUSH_WITH_BUBBLES.png", 0, 0, 300, 100, 0xffffffff},
    {"WASH_WITH_WATER.png", 0, 0, 300, 100, 0xffffffff},
    {"REMOVE_GERMS.png", 0, 0, 300, 100, 0xffffffff},
    {"REMOVE_BLACK_DENT.png", 0, 0, 300, 100, 0xffffffff},
    {"REMOVE_BALCK_DOT.png", 0, 0, 300, 100, 0xffffffff},
    {"REMOVE_RED_DOT.png", 0, 0, 300, 100, 0xffffffff},
    {"REMOVE_WATER_hint.png", 0, 0, 300, 100, 0xffffffff},
    {"SET_BRACES.png", 0, 0, 300, 100, 0xffffffff},
    {"hint_hand.png", 0, 0, 84, 112, 0xffd0b0ff},
    {"hint_glow.png", 0, 0, 160, 160, 0xffff8080},
    {"task_marker.png", 0, 0, 40, 40, 0x208060ff},
    {"task_marker_done.png", 0, 0, 40, 40, 0xffd040ff},
};

// Fills one picture with a single colour. A failure is non-fatal: it marks the running test as
// failed and the remaining pictures are still written.
void writePicture(const std::string& path, int w, int h, std::uint32_t rgba) {
    // Widened before multiplying, so the product of sides and four bytes per pixel is not computed
    // in int.
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The cast keeps just the low eight bits, so each shift needs no mask.
        px[i] = static_cast<std::uint8_t>(rgba >> 24);
        px[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        px[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        px[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    std::vector<std::uint8_t> file;
    // The row stride is w * 4 bytes, as rows are packed without padding. When encoding fails, the
    // || stops there and nothing is written.
    if (!sprout::png::encode(px.data(), w, h, static_cast<size_t>(w) * 4, true, file) ||
        !sprout::FileUtils::writeAtomically(path, file.data(), file.size()))
        ADD_FAILURE() << "cannot write the test picture " << path;
}

}  // namespace

const std::string& pictureDir() {
    // A function-local static: the lambda runs on the first call only, and the folder object then
    // lives until the program exits. A write failure therefore shows up in whichever test asked
    // first.
    static const std::unique_ptr<sprout::testing::TempDir> dir = [] {
        auto d = std::make_unique<sprout::testing::TempDir>();
        for (const PictureSet& set : kPictures) {
            const bool numbered = std::string(set.pattern).find("%d") != std::string::npos;
            // A plain name gets exactly one pass whatever its last number says; 0, 5 on a numbered
            // row gives six.
            for (int n = set.first; n <= (numbered ? set.last : set.first); ++n) {
                char name[128];
                std::snprintf(name, sizeof name, set.pattern, n);
                writePicture(d->file(numbered ? name : set.pattern), set.w, set.h, set.rgba);
            }
        }
        // The done cue's stars: a short burst, so a test sees them start and end.
        std::ofstream(d->file("task_done_sparkle.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>maxParticles</key><integer>4</integer><key>duration</key><real>0.1</real>"
               "<key>particleLifespan</key><real>0.2</real></dict></plist>\n";
        return d;
    }();
    return dir->path();
}

// The runtime is a member, so it is already built from the options when this body starts.
TeethFixtureBase::TeethFixtureBase(sprout::HeadlessRuntime::Options options) : rt(std::move(options)) {
    // Must be read before the next line overwrites the list, since the destructor restores from
    // it.
    oldSearch_ = sprout::FileUtils::instance().searchPaths();
    sprout::FileUtils::instance().setSearchPaths({pictureDir()});
    sprout::AudioEngine::selectBackend("none");
    // Drops whatever setup has recorded so far, so a test's audio counts start from zero.
    rt.recorder().clear();
}

// The search paths belong to a shared instance and would leak into the next test. This body runs
// before the members are destroyed, the runtime first and then the GL view.
TeethFixtureBase::~TeethFixtureBase() {
    sprout::FileUtils::instance().setSearchPaths(oldSearch_);
}

// The runtime is handed a renderer that belongs to the view, so the view has to outlive it. On
// failure the runtime's renderer is left as it was.
bool TeethFixtureBase::startGl() {
    sprout::GlView::Options o;
    o.width = 1024;
    o.height = 768;
    o.headless = true;
    gl = sprout::GlView::create(o);
    if (!gl) return false;
    rt.setRenderer(&gl->renderer());
    return true;
}

Vec2 TeethFixtureBase::worldOf(const sprout::Node* node) {
    const sprout::Node* parent = node->getParent();
    // A node's position is in its parent's space, so the parent does the conversion; without a
    // parent it is returned unchanged.
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

int TeethFixtureBase::playsOf(const std::string& file) const {
    int n = 0;
    // The closing quotes make this a whole-name match, so "brush.png" does not count
    // "toothbrush.png". It relies on the recorder writing no space after the colon.
    for (const auto& e : recorder().of("audio", "playEffect"))
        if (e.detail.find("\"file\":\"" + file + "\"") != std::string::npos) ++n;
    return n;
}

std::string TeethFixtureBase::runningSceneName() const {
    const sprout::Scene* scene = sprout::Director::instance().getRunningScene();
    // With no scene running the result is empty, so callers can compare without a null check.
    return scene ? scene->getName() : "";
}

std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // Here i is the first differing index, or the shorter length when one text is a prefix of the
    // other. The test avoids unsigned wrap-around: i = 200 starts at 120, i = 30 starts at 0.
    const size_t from = i > 80 ? i - 80 : 0;
    // substr throws when its start lies past the end, but from never exceeds i, which is within
    // both texts.
    return "...\n  " + a.substr(from, 160) + "\nvs\n  " + b.substr(from, 160);
}

std::string pictureOf(const sprout::Node* node) {
    // The cast yields null for a null node as well as for a node that is no sprite, so both end in
    // the empty name.
    const auto* sprite = dynamic_cast<const sprout::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return "";
    return sprite->getTexture()->name();
}

}  // namespace teeth_test
