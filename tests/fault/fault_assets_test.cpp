// Every asset taken away in turn, and a few of each kind damaged: the tour of
// the real game plays on (every check of the monkey holding), and the log names
// the file that is missing or broken.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "fault_support.h"
#include "platform/gl_view.h"

namespace {

std::string testName(const std::string& file) {
    std::string n;
    for (char c : file) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

// The panel's choice that shows this replacement tooth, if it is one.
int thumbnailOf(const std::string& file) {
    int i = -1;
    if (std::sscanf(file.c_str(), "extrateeth_%d.png", &i) == 1 || std::sscanf(file.c_str(), "extra_teeth_boy%d.png", &i) == 1)
        return i;
    return -1;
}

TEST(Tour, PlaysBothTreatmentsToTheEndWithEveryFileThere) {
    const fault::Tour t = fault::runTour(fault::tourOptions());
    ASSERT_TRUE(t.result.ok) << monkey::report(t.result);
    EXPECT_TRUE(t.finishedBoth) << monkey::report(t.result);
    for (const char* sound : {"clap123.m4a", "braces.mp3", "SPRAY SOUND.mp3", "touch-sound.m4a", "REMOVE_DOTS.mp3"})
        EXPECT_GT(t.result.figures.effects.count(sound), 0u) << sound << "\n" << monkey::report(t.result);
    for (const char* trouble : {"missing", "broken", "cannot decode", "ends early", "not a property list"})
        EXPECT_EQ(t.log.find(trouble), std::string::npos) << trouble << "\n" << t.log;
}

class MissingAsset : public ::testing::TestWithParam<std::string> {};

TEST_P(MissingAsset, TheGamePlaysOnAndNamesTheFile) {
    const std::string& name = GetParam();
    const fault::ResourcesCopy copy({name});
    monkey::Options o = fault::tourOptions();
    o.searchPaths = {copy.dir()};
    o.thumbnail = thumbnailOf(name);
    if (name.rfind("side_", 0) == 0) {
        // Side art is shown (and looked for) only beside the design area of a wide screen.
        o.width = 2400.f;
        o.height = 1080.f;
        o.fit = sprout::ResolutionPolicy::ShowAll;
    }
    const fault::Tour t = fault::runTour(o);
    EXPECT_TRUE(t.result.ok) << monkey::report(t.result);
    EXPECT_NE(t.log.find("\"" + name + "\""), std::string::npos)
        << "the log never names " << name << "\n" << monkey::report(t.result);
}

INSTANTIATE_TEST_SUITE_P(EachInTurn, MissingAsset, ::testing::ValuesIn(fault::assetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

// ---------------------------------------------------------------- damaged files

enum class Damage { Empty, CutInHalf, BodyGarbled };

struct Damaged {
    const char* file;
    Damage damage;
    bool gl;  // pictures are decoded only when drawn with GL
};

// A file of each kind, damaged three ways: pictures on the first screen and on
// the teeth screen, a one-shot and a looping sound, particle files with their
// own texture and with a texture file.
const Damaged kDamaged[] = {
    {"splash_tessurik_landscape.png", Damage::Empty, true},
    {"splash_tessurik_landscape.png", Damage::CutInHalf, true},
    {"play_portrait.png", Damage::BodyGarbled, true},
    {"shelf.png", Damage::CutInHalf, true},
    {"BtnpressSound.mp3", Damage::Empty, false},
    {"BtnpressSound.mp3", Damage::CutInHalf, false},
    {"BtnpressSound.mp3", Damage::BodyGarbled, false},
    {"Green_Brush.m4a", Damage::CutInHalf, false},
    {"Green_Brush.m4a", Damage::BodyGarbled, false},
    {"main and bg.mp3", Damage::BodyGarbled, false},
    {"teeth_shower.plist", Damage::Empty, false},
    {"teeth_shower.plist", Damage::CutInHalf, false},
    {"cavity_star.plist", Damage::BodyGarbled, false},
    {"white_star_done.plist", Damage::CutInHalf, false},
};

void damage(const std::string& path, Damage how) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    switch (how) {
        case Damage::Empty: bytes.clear(); break;
        case Damage::CutInHalf: bytes.resize(bytes.size() / 2); break;
        case Damage::BodyGarbled: {
            // The header stays: the file looks right until it is decoded.
            std::uint32_t x = 12345;
            for (std::size_t i = 64; i < bytes.size(); ++i) {
                x = x * 1103515245u + 12345u;
                bytes[i] = static_cast<char>(x >> 24);
            }
            break;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const char* damageName(Damage d) {
    switch (d) {
        case Damage::Empty: return "empty";
        case Damage::CutInHalf: return "cut";
        case Damage::BodyGarbled: return "garbled";
    }
    return "";
}

class DamagedAsset : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedAsset, TheGamePlaysOnAndNamesTheFile) {
    const Damaged& d = GetParam();
    const fault::ResourcesCopy copy;
    damage(copy.file(d.file), d.damage);
    std::unique_ptr<sprout::GlView> gl;
    monkey::Options o = fault::tourOptions();
    o.searchPaths = {copy.dir()};
    if (d.gl) {
        sprout::GlView::Options g;
        g.headless = true;
        gl = sprout::GlView::create(g);
        if (!gl) GTEST_SKIP() << "no GL context here";
        o.renderer = &gl->renderer();
    }
    // Drawing costs: a little past the moment the file was asked for is enough.
    const fault::Tour t = fault::runTour(o, d.gl ? d.file : "");
    EXPECT_TRUE(t.result.ok) << monkey::report(t.result);
    EXPECT_NE(t.log.find(d.file), std::string::npos) << "the log never names " << d.file << "\n" << t.log;
}

// How a case shows in test listings: the file and the damage, never a byte
// dump (which holds a pointer and so changes from build to build).
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.file << ", " << damageName(d.damage); }

INSTANTIATE_TEST_SUITE_P(Sample, DamagedAsset, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<Damaged>& info) {
                             return testName(info.param.file) + "_" + damageName(info.param.damage);
                         });

}  // namespace
