// The settings store: typed values, durable flushes, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/log.h"
#include "services/settings_store.h"
#include "support/temp_dir.h"

using namespace sprout;
using sprout::testing::TempDir;

namespace {

// Writes settings through file backends in a temporary folder and reads them back with new ones,
// so that the file and not a backend's memory is what gets checked. A set stores a value, flush
// writes the file and reports whether that worked, and SettingsStore adds typed reads with a
// default. The store is a singleton: tests that install a backend take it out again with
// setBackend(nullptr). The readText helper returns the whole file for comparison, or an empty
// string if it cannot be opened.
std::string readText(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(Settings, ValuesSurviveAFlushAndAReload) {
    TempDir dir;
    const std::string path = dir.file("settings.json");
    {
        FileSettingsBackend b(path);
        b.set("Scale_Ratio", 0.9f);
        b.set("Ad_Gravity_Bottom", true);
        b.set("count", 42);
        b.set("ratio", 0.1 + 0.2);
        b.set("name", std::string("a \"quoted\" name"));
        ASSERT_TRUE(b.flush());
    }
    FileSettingsBackend again(path);
    SettingsStore& s = SettingsStore::instance();
    s.setBackend(std::make_unique<FileSettingsBackend>(path));
    EXPECT_FLOAT_EQ(s.getFloat("Scale_Ratio"), 0.9f);
    EXPECT_TRUE(s.getBool("Ad_Gravity_Bottom"));
    EXPECT_EQ(s.getInt("count"), 42);
    EXPECT_DOUBLE_EQ(s.getDouble("ratio"), 0.1 + 0.2);
    EXPECT_EQ(s.getString("name"), "a \"quoted\" name");
    EXPECT_EQ(s.getInt("missing", 7), 7);
    s.setBackend(nullptr);
}

TEST(Settings, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        // A std::string with an explicit length, since the garbage case ends in two zero bytes
        // that a C string would drop.
        std::string content;
    } cases[] = {
        {"cut short", "{\n  \"Scale_Ratio\": 0.9,\n  \"Ad_Gra"},
        {"not an object", "[1, 2, 3]"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("settings.json");
        // The temporary stream closes at the end of this statement, so the backend below finds the
        // complete file.
        std::ofstream(path, std::ios::binary) << c.content;
        LogCapture logs;
        FileSettingsBackend b(path);
        EXPECT_FALSE(b.get("Scale_Ratio").has_value()) << c.what;
        EXPECT_TRUE(logs.contains("damaged")) << c.what << ": " << logs.text();
        // The damaged file was kept beside, not lost.
        int aside = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().find("settings.json.corrupt-") == 0) ++aside;
        EXPECT_EQ(aside, 1) << c.what;
        // And the store works from there on.
        b.set("Scale_Ratio", 1.0f);
        ASSERT_TRUE(b.flush()) << c.what;
        FileSettingsBackend again(path);
        ASSERT_TRUE(again.get("Scale_Ratio").has_value()) << c.what;
    }
}

TEST(Settings, AFlushIsAllOrNothing) {
    TempDir dir;
    const std::string path = dir.file("settings.json");
    FileSettingsBackend b(path);
    b.set("a", 1);
    ASSERT_TRUE(b.flush());
    const std::string before = readText(path);
    // A file in a folder that does not exist cannot be written: the flush says so.
    FileSettingsBackend c(dir.file("gone/settings.json"));
    c.set("a", 2);
    LogCapture logs;
    EXPECT_FALSE(c.flush());
    EXPECT_TRUE(logs.contains("settings.json"));
    // Writing the good file again replaces it whole, leaving no temp files.
    b.set("a", 3);
    ASSERT_TRUE(b.flush());
    EXPECT_NE(readText(path), before);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) { (void)e; ++files; }
    // Only settings.json may be left: a temp file, or a "gone" folder made by the failed flush,
    // would raise the count to 2.
    EXPECT_EQ(files, 1);
}

TEST(Settings, ConversionsBetweenTypesAreSafe) {
    SettingsStore& s = SettingsStore::instance();
    s.setBackend(std::make_unique<MemorySettingsBackend>());
    s.setString("n", "12.5");
    EXPECT_FLOAT_EQ(s.getFloat("n"), 12.5f);
    s.setString("bad", "pony");
    // Text that is not a number gives the caller's default rather than 0.
    EXPECT_EQ(s.getInt("bad", -1), -1);
    s.setDouble("huge", 1e300);
    // 1e300 does not fit an int and a plain cast would be undefined behaviour, so the default 3
    // comes back.
    EXPECT_EQ(s.getInt("huge", 3), 3);
    s.setInt("flag", 1);
    EXPECT_TRUE(s.getBool("flag"));
    s.setBackend(nullptr);
}

}  // namespace
