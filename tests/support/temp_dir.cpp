/*
 * Makes a fresh folder for each object and removes it with its contents on destruction.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sprout::testing {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sprout-test-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = p ? std::string(p) : std::string("/tmp");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The shared fallback folder must never be deleted.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

}  // namespace sprout::testing
