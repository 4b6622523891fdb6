// Where the engine looks for the game's Resources/ by default: beside the folder
// of its own binary (so a build tree or an installed tree works from any working
// directory and wherever it was moved), unless SPROUT_RESOURCES names a folder.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_utils.h"
#include "support/temp_dir.h"

using sprout::FileUtils;

namespace {

bool isFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sets or clears an environment variable for one test; puts it back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
        else ::unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

// Runs in another working directory; goes back after.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir) {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf)) old_ = buf;
        EXPECT_EQ(::chdir(dir.c_str()), 0);
    }
    ~ScopedCwd() {
        if (!old_.empty()) {
            EXPECT_EQ(::chdir(old_.c_str()), 0);
        }
    }

private:
    std::string old_;
};

TEST(ResourcesDir, TheBinaryFolderHoldsThisProgram) {
    const std::string dir = FileUtils::binaryDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(isFile(dir + "engine_core_tests")) << dir;
}

TEST(ResourcesDir, FoundBesideTheBinaryFromAnyWorkingDirectory) {
    const ScopedEnv env("SPROUT_RESOURCES", nullptr);
    char buf[PATH_MAX];
    const std::string build = FileUtils::binaryDir() + "../Resources";
    if (!::realpath(build.c_str(), buf)) GTEST_SKIP() << "the build's Resources/ is not made";
    const std::string expected = std::string(buf) + "/";

    const sprout::testing::TempDir elsewhere;
    const ScopedCwd cwd(elsewhere.path());
    EXPECT_EQ(FileUtils::defaultResourcesDir(), expected);
    EXPECT_TRUE(isFile(expected + "manifest.tsv"));
}

TEST(ResourcesDir, TheEnvironmentVariableWinsWhenSet) {
    const std::string beside = [] {
        const ScopedEnv env("SPROUT_RESOURCES", nullptr);
        return FileUtils::defaultResourcesDir();
    }();
    const struct {
        const char* value;
        std::string expected;
    } cases[] = {
        {"/no/such/folder", "/no/such/folder/"},
        {"/no/such/folder/", "/no/such/folder/"},
        {"relative/res", "relative/res/"},
        {"", beside},  // empty: as if unset
    };
    for (const auto& c : cases) {
        const ScopedEnv env("SPROUT_RESOURCES", c.value);
        EXPECT_EQ(FileUtils::defaultResourcesDir(), c.expected) << "SPROUT_RESOURCES=\"" << c.value << "\"";
    }
}

}  // namespace
