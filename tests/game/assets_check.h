#pragma once
// Checks that a built asset is what the game expects: listed in Resources/manifest.tsv,
// of the kind its name says, and sound as a file (a PNG of the listed size that decodes,
// a sound FFmpeg can open and decode, a particle property list that parses and whose
// texture is there). Every check returns an empty string when the asset is fine and a
// short reason otherwise, so a test can list every broken asset at once.
#include <map>
#include <string>
#include <vector>

namespace sprout::testing::assets {

struct ManifestRow {
    std::string kind;  // "picture", "sound" or "particle"
    int width = 0;
    int height = 0;
    std::string role;
};
using Manifest = std::map<std::string, ManifestRow>;

// Reads manifest.tsv (a header line, then name, kind, width, height, role separated by
// tabs). Rows that do not parse are reported in `errors`, one reason each.
Manifest read_manifest(const std::string& path, std::vector<std::string>& errors);

// One name per line; blank lines and surrounding spaces are ignored. Empty when the
// file cannot be read (reported in `error`).
std::vector<std::string> read_name_list(const std::string& path, std::string& error);

// "picture", "sound" or "particle" from the file name's extension; "" if none of them.
std::string kind_of(const std::string& name);

std::string check_png(const std::string& path, int width, int height);
std::string check_sound(const std::string& path);
std::string check_particle(const std::string& path, const std::string& resources_dir);

// The whole check of one listed asset in `resources_dir`: present, in the manifest with
// the kind its extension says, and passing the check of its kind.
std::string check_asset(const std::string& resources_dir, const std::string& name,
                        const Manifest& manifest);

}  // namespace sprout::testing::assets
