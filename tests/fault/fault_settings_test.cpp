// The settings file and the writable directory going wrong under the real
// game: a damaged settings file (the game starts afresh, keeps the damaged file
// aside and writes a good one); something other than a file of ours planted as
// the settings or the config file (a named pipe, a link to /dev/zero or to
// someone's JSON, a file too large: never waited for, never followed, never
// read whole); temp files of saves that a kill interrupted (ours removed at
// launch, everyone else's left alone); and a writable directory that cannot
// be made (the game plays on; sharing says it failed and opens no share sheet).

#include <gtest/gtest.h>

#include <jansson.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// ---------------------------------------------------------------- planted in place of the settings or the config

enum class Plant { Fifo, DevZeroLink, JsonLink, Huge, Json };

struct Planted {
    const char* name;
    const char* file;  // "settings.json" or "game_config.json"
    Plant plant;
    const char* logs;  // what the log must say
    int trackers;      // tracker registrations the launch makes
};

const Planted kPlanted[] = {
    {"settings_fifo", "settings.json", Plant::Fifo, "settings.json is a named pipe", 0},
    {"settings_dev_zero_link", "settings.json", Plant::DevZeroLink, "settings.json is a symbolic link; not followed", 0},
    {"settings_json_link", "settings.json", Plant::JsonLink, "settings.json is a symbolic link; not followed", 0},
    {"settings_huge", "settings.json", Plant::Huge, "settings.json is larger than 1048576 bytes", 0},
    {"config_fifo", "game_config.json", Plant::Fifo, "game_config.json is a named pipe", 0},
    {"config_dev_zero_link", "game_config.json", Plant::DevZeroLink, "game_config.json is a symbolic link", 0},
    {"config_json_link", "game_config.json", Plant::JsonLink, "game_config.json is a symbolic link", 0},
    {"config_huge", "game_config.json", Plant::Huge, "game_config.json is larger than 1048576 bytes", 0},
    // The same JSON as a plain file is read: the link rows above are not
    // silent for want of a usable id.
    {"config_file", "game_config.json", Plant::Json, "", 1},
};

// Someone else's JSON: a tracking id and a key the game never writes.
const std::string kForeignJson = R"({"analytics_tracking_id": "UA-planted-1", "planted": true, "Scale_Ratio": 3})";

// Sets an environment variable aside for the life of the object.
class WithoutEnv {
public:
    explicit WithoutEnv(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        ::unsetenv(name);
    }
    ~WithoutEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// True when a thread of this process sleeps in the kernel waiting for the
// other end of a named pipe (an open that blocks for want of a writer).
bool aThreadWaitsOnAPipe() {
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "wchan");
        std::string where;
        if (std::getline(in, where) && where == "wait_for_partner") return true;
    }
    return false;
}

// While a run lasts: whenever a thread waits on the named pipe, it is opened
// for writing (which lets the waiting reader go on) and the wait is reported.
class PipeWatch {
public:
    explicit PipeWatch(std::string fifo) : fifo_(std::move(fifo)) {
        if (fifo_.empty()) return;
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_);
            while (!cv_.wait_for(lock, std::chrono::milliseconds(20), [this] { return ended_; })) {
                if (!aThreadWaitsOnAPipe()) continue;
                waited_ = true;
                const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    (void)!::write(fd, "{}", 2);
                    ::close(fd);
                }
            }
        });
    }
    ~PipeWatch() { end(); }
    // True when the run had to be let go.
    bool end() {
        {
            std::lock_guard<std::mutex> lock(m_);
            ended_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        return waited_;
    }

private:
    std::string fifo_;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool ended_ = false;
    bool waited_ = false;
};

class PlantedFile : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedFile, IsNeverWaitedForFollowedOrReadWholeAndTheGamePlaysOn) {
    const Planted& p = GetParam();
    const WithoutEnv noId("SPROUT_ANALYTICS_ID");
    const WithoutEnv noConfig("SPROUT_CONFIG");
    sprout::testing::TempDir dir, elsewhere;
    const fs::path planted = fs::path(dir.path()) / p.file;
    const fs::path target = fs::path(elsewhere.path()) / "theirs.json";
    writeFile(target, kForeignJson);
    switch (p.plant) {
        case Plant::Fifo: ASSERT_EQ(::mkfifo(planted.c_str(), 0644), 0); break;
        case Plant::DevZeroLink: fs::create_symlink("/dev/zero", planted); break;
        case Plant::JsonLink: fs::create_symlink(target, planted); break;
        case Plant::Huge: writeFile(planted, "{\"planted\": \"" + std::string(2u << 20, 'x') + "\"}"); break;
        case Plant::Json: writeFile(planted, kForeignJson); break;
    }

    monkey::Options o = shortPlay(dir.path() + "/");
    std::string log;
    o.onLog = [&log](std::string_view line) { log.append(line).push_back('\n'); };
    PipeWatch watch(p.plant == Plant::Fifo ? planted.string() : std::string());
    const monkey::Result r = monkey::run(o);
    EXPECT_FALSE(watch.end()) << "the launch waited on the named pipe";
    EXPECT_TRUE(r.ok) << monkey::report(r);
    EXPECT_NE(log.find(p.logs), std::string::npos) << log;
    const auto calls = r.figures.hostCalls.find("setTrackerWithTrackingId");
    EXPECT_EQ(calls == r.figures.hostCalls.end() ? 0 : calls->second, p.trackers) << log;
    EXPECT_EQ(readFile(target), kForeignJson) << "a link's target is never written";

    if (std::string(p.file) != "settings.json") return;
    // The game's own settings file now, with nothing of what was planted.
    const fs::path settings = fs::path(dir.path()) / "settings.json";
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(settings))) << log;
    const std::string saved = readFile(settings);
    EXPECT_NE(saved.find("Ad_Gravity_Bottom"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("planted"), std::string::npos) << saved;
    // What was planted waits beside it, as it was (a link stays a link).
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("settings.json.", 0) != 0) continue;
        const fs::file_status st = fs::symlink_status(e.path());
        switch (p.plant) {
            case Plant::Fifo: aside += fs::is_fifo(st); break;
            case Plant::DevZeroLink: aside += fs::is_symlink(st) && fs::read_symlink(e.path()) == "/dev/zero"; break;
            case Plant::JsonLink: aside += fs::is_symlink(st) && fs::read_symlink(e.path()) == target; break;
            default: aside += fs::is_regular_file(st) && fs::file_size(e.path()) > (2u << 20); break;
        }
    }
    EXPECT_EQ(aside, 1) << log;
}

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedFile, ::testing::ValuesIn(kPlanted),
                         [](const ::testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- temps that a kill left behind

TEST(StaleTemps, OursAreRemovedAtLaunchAndEveryoneElsesAreLeftAlone) {
    sprout::testing::TempDir base;
    const fs::path dir = fs::path(base.path()) / "writable";
    fs::create_directory(dir);
    const fs::path outside = fs::path(base.path()) / "outside.txt";
    writeFile(outside, "theirs");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);

    // Left by saves of settings and of the share picture that a kill cut short.
    const std::vector<fs::path> ours = {dir / "settings.json.tmp-A1b2C3", dir / "Image_Save.png.tmp-Zz9Yy8"};
    // Not ours to remove: a temp a save may still be writing, names that only
    // look alike, a folder, a link (its target untouched), and a temp of
    // ours in another folder.
    const std::vector<fs::path> kept = {
        dir / "settings.json.tmp-Young1", dir / "settings.json.tmp-abc",   dir / "settings.json.tmp-abcdef.bak",
        dir / "notes.json.tmp-abcdef",    dir / "Image_Save.png.tmp-D1rect", dir / "Image_Save.png.tmp-L1nk00",
        fs::path(base.path()) / "settings.json.tmp-Q1w2E3"};
    for (const fs::path& f : ours) writeFile(f, "half a save");
    for (const fs::path& f : kept) {
        if (f.filename() == "Image_Save.png.tmp-D1rect") fs::create_directory(f);
        else if (f.filename() == "Image_Save.png.tmp-L1nk00") fs::create_symlink(outside, f);
        else writeFile(f, "someone's");
    }
    for (const fs::path& f : ours) fs::last_write_time(f, hourAgo);
    for (const fs::path& f : kept) {
        if (f.filename() == "settings.json.tmp-Young1") continue;
        if (fs::is_symlink(fs::symlink_status(f))) {
            const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), old, AT_SYMLINK_NOFOLLOW), 0);
        } else {
            fs::last_write_time(f, hourAgo);
        }
    }

    monkey::Options o = shortPlay(dir.string() + "/");
    o.steps = 20;
    std::string log;
    o.onLog = [&log](std::string_view line) { log.append(line).push_back('\n'); };
    const monkey::Result r = monkey::run(o);
    EXPECT_TRUE(r.ok) << monkey::report(r);
    for (const fs::path& f : ours) EXPECT_FALSE(fs::exists(fs::symlink_status(f))) << f << "\n" << log;
    for (const fs::path& f : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(f))) << f << "\n" << log;
    EXPECT_EQ(readFile(outside), "theirs");
    EXPECT_TRUE(fs::is_regular_file(dir / "settings.json")) << log;
}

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
