// The settings file and the writable directory going wrong under the real
// game: a damaged settings file (the game starts afresh, keeps the damaged file
// aside and writes a good one), and a writable directory that cannot be made
// (the game plays on; sharing says it failed and opens no share sheet).

#include <gtest/gtest.h>

#include <jansson.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "HostCallbacks.h"
#include "fault_support.h"
#include "platform/gl_view.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The way forward to patient selection and back, with the host telling of an
// advertisement on the way: every settings write the game makes.
monkey::Options shortPlay(const std::string& writable) {
    monkey::Options o;
    o.seed = 4;
    o.steps = 400;
    o.story = 1.0;
    o.patients = monkey::Patients::Girl;
    o.writableDir = writable;
    o.fileSettings = true;
    return o;
}

struct Damaged {
    const char* name;
    std::string bytes;
    bool directory;     // settings.json is a folder
    const char* logs;   // what the log must say
    bool movedAside;    // the damaged file is kept beside the new one
};

const Damaged kDamaged[] = {
    {"empty", "", false, "is damaged", true},
    {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12), false, "is damaged", true},
    {"cut", R"({"Scale_Ratio": 0.9, "Ad_Gravity_Bot)", false, "is damaged", true},
    {"array", "[1, 2, 3]", false, "not an object", true},
    {"duplicate_keys", R"({"Scale_Ratio": 1.0, "Scale_Ratio": 2.0})", false, "is damaged", true},
    {"nul_inside", std::string("{\"Scale_Ratio\": 1\0.0}", 21), false, "is damaged", true},
    {"unsupported_values", R"({"Scale_Ratio": [1], "Ad_Gravity_Bottom": {"x": 1}, "isAdColonyAdAvailable": null})", false,
     "ignoring \"Scale_Ratio\"", false},
    {"a_folder", "", true, "settings", true},
};

class DamagedSettings : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSettings, TheGameStartsAfreshKeepsTheDamagedFileAndWritesAGoodOne) {
    const Damaged& d = GetParam();
    sprout::testing::TempDir dir;
    const fs::path file = fs::path(dir.path()) / "settings.json";
    if (d.directory) {
        fs::create_directory(file);
        writeFile(file / "inside.txt", "kept");
    } else {
        writeFile(file, d.bytes);
    }
    monkey::Options o = shortPlay(dir.path() + "/");
    std::string log;
    o.onLog = [&log](std::string_view line) { log.append(line).push_back('\n'); };
    bool told = false;
    o.extraCheck = [&told]() -> std::string {
        if (!told) host_callbacks::isAdColonyAdAvailable();
        told = true;
        return "";
    };
    const monkey::Result r = monkey::run(o);
    EXPECT_TRUE(r.ok) << monkey::report(r);
    EXPECT_NE(log.find(d.logs), std::string::npos) << log;

    // A good file now, with the launch values and the host's news.
    ASSERT_TRUE(fs::is_regular_file(file)) << log;
    json_error_t err;
    json_t* root = json_load_file(file.c_str(), JSON_REJECT_DUPLICATES, &err);
    ASSERT_TRUE(root && json_is_object(root)) << readFile(file);
    EXPECT_TRUE(json_is_false(json_object_get(root, "Ad_Gravity_Bottom"))) << readFile(file);
    EXPECT_DOUBLE_EQ(json_number_value(json_object_get(root, "Scale_Ratio")), 1.0) << readFile(file);
    EXPECT_TRUE(json_is_true(json_object_get(root, "isAdColonyAdAvailable"))) << readFile(file);
    json_decref(root);

    // Nothing of the damaged file is lost: it waits beside the new one.
    if (!d.movedAside) return;
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.json.corrupt-", 0) != 0) continue;
        kept = d.directory ? readFile(e.path() / "inside.txt") == "kept" : readFile(e.path()) == d.bytes;
    }
    EXPECT_TRUE(kept) << log;
}

// Listings show the case by name, not as a byte dump holding pointers.
void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSettings, ::testing::ValuesIn(kDamaged),
                         [](const ::testing::TestParamInfo<Damaged>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- an unwritable writable directory

struct Sharing {
    monkey::Result result;
    std::string log;
    bool pictureSaved = false;
};

// The tour's share on the home screen, drawn with GL so that the picture can
// be made, into `writable`.
Sharing shareInto(const std::string& writable, sprout::GlView& gl) {
    Sharing s;
    monkey::Options o = fault::tourOptions();
    o.writableDir = writable;
    o.fileSettings = true;
    o.renderer = &gl.renderer();
    o.onLog = [&s](std::string_view line) { s.log.append(line).push_back('\n'); };
    // Home (the share), patient selection, then a little of the teeth screen.
    int frames = 0;
    o.extraCheck = [&frames]() -> std::string {
        ++frames;
        return "";
    };
    o.done = [&frames] { return frames > 700; };
    s.result = monkey::run(o);
    std::error_code ec;
    s.pictureSaved = fs::exists(fs::path(writable) / "Image_Save.png", ec);
    return s;
}

TEST(UnwritableDirectory, SharingSaysItFailedAndOpensNoShareSheet) {
    sprout::GlView::Options g;
    g.headless = true;
    std::unique_ptr<sprout::GlView> gl = sprout::GlView::create(g);
    if (!gl) GTEST_SKIP() << "no GL context here";

    // Where it works, the picture is saved and the share sheet opens.
    sprout::testing::TempDir good;
    const Sharing ok = shareInto(good.path() + "/", *gl);
    ASSERT_TRUE(ok.result.ok) << monkey::report(ok.result);
    EXPECT_TRUE(ok.pictureSaved);
    EXPECT_EQ(ok.result.figures.hostCalls.count("SaveImageAndroidJNI"), 1u) << monkey::report(ok.result);

    // The writable "directory" lies under a plain file: it can never be made
    // (whoever runs the test, root included).
    sprout::testing::TempDir base;
    writeFile(fs::path(base.path()) / "a_file", "not a folder");
    const std::string writable = base.path() + "/a_file/dentist/";
    const Sharing bad = shareInto(writable, *gl);
    EXPECT_TRUE(bad.result.ok) << monkey::report(bad.result);
    EXPECT_FALSE(bad.pictureSaved);
    EXPECT_EQ(bad.result.figures.hostCalls.count("SaveImageAndroidJNI"), 0u) << monkey::report(bad.result);
    EXPECT_NE(bad.log.find("could not be saved"), std::string::npos) << bad.log;
    // The game went on past the share to the teeth screen.
    EXPECT_GE(bad.result.figures.visits.count("Dent_View"), 1u) << monkey::report(bad.result);
}

}  // namespace
