/*
 * Parses the tab-separated manifest and the name list, and opens pictures, sounds and particle
 * files with libspng, FFmpeg and libplist to see that their contents can be used. check_asset ties
 * the parts together: it derives the kind from the extension, looks for the file, its manifest row
 * and the row's kind, and then hands the path to the check of that kind. A check stops at the
 * first problem it meets, so the order of its steps decides which reason is reported. Nothing is
 * kept between calls except FFmpeg's process-wide log level, which check_sound sets to quiet.
 */
#include "assets_check.h"

#include <spng.h>
#include <plist/plist.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace sprout::testing::assets {
namespace {

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file still counts as read: `out` becomes empty and the result is true, so a caller
    // that cares tests for it, as check_particle does.
    out = s.str();
    return true;
}

bool is_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool parse_int(const std::string& s, int& out) {
    // With nine digits at most, the largest value is 999999999, which fits a 32-bit int. Signs and
    // spaces are refused, and `out` is left untouched on failure.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

struct SpngFree {
    void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};
struct PlistFree {
    void operator()(void* p) const { plist_free(static_cast<plist_t>(p)); }
};

}  // namespace

Manifest read_manifest(const std::string& path, std::vector<std::string>& errors) {
    Manifest rows;
    std::ifstream in(path);
    if (!in) {
        errors.push_back("cannot read " + path);
        return rows;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in an error is the line's real place in the
        // file.
        ++number;
        if (number == 1 || trim(line).empty()) continue;  // header
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream s(line);
        while (std::getline(s, cell, '\t')) cells.push_back(cell);
        ManifestRow row;
        // Name, kind, width and height are required; the fifth cell, the role, may be absent. A
        // row enters the map after both sizes have parsed, and a later row with the same name
        // replaces the earlier one.
        if (cells.size() < 4 || !parse_int(cells[2], row.width) ||
            !parse_int(cells[3], row.height)) {
            errors.push_back("manifest line " + std::to_string(number) + " does not parse: " +
                             line);
            continue;
        }
        row.kind = cells[1];
        row.role = cells.size() > 4 ? cells[4] : "";
        rows[cells[0]] = row;
    }
    return rows;
}

std::vector<std::string> read_name_list(const std::string& path, std::string& error) {
    std::vector<std::string> names;
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return names;
    }
    std::string line;
    while (std::getline(in, line)) {
        const std::string name = trim(line);
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

std::string kind_of(const std::string& name) {
    // The match is case-sensitive: "a.png" is a picture, "a.PNG" has no kind.
    if (ends_with(name, ".png")) return "picture";
    if (ends_with(name, ".mp3") || ends_with(name, ".m4a")) return "sound";
    if (ends_with(name, ".plist")) return "particle";
    return "";
}

std::string check_png(const std::string& path, int width, int height) {
    std::string bytes;
    if (!read_file(path, bytes)) return "cannot be read";
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) return "out of memory";
    spng_set_image_limits(ctx.get(), 16384, 16384);
    // libspng reads from this buffer without copying it, so `bytes` is declared before `ctx` and
    // outlives it.
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr ihdr{};
    if (int err = spng_get_ihdr(ctx.get(), &ihdr)) {
        return std::string("is not a PNG (") + spng_strerror(err) + ")";
    }
    if (static_cast<int>(ihdr.width) != width || static_cast<int>(ihdr.height) != height) {
        return "is " + std::to_string(ihdr.width) + "x" + std::to_string(ihdr.height) +
               ", the manifest says " + std::to_string(width) + "x" + std::to_string(height);
    }
    size_t size = 0;
    if (int err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) {
        return std::string("does not decode (") + spng_strerror(err) + ")";
    }
    // A 5x3 picture needs 5 * 3 * 4 = 60 bytes as RGBA8. Decoding the pixels finds damage that a
    // readable header hides.
    std::vector<unsigned char> pixels(size);
    if (int err = spng_decode_image(ctx.get(), pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0)) {
        return std::string("does not decode (") + spng_strerror(err) + ")";
    }
    return "";
}

std::string check_sound(const std::string& path) {
    av_log_set_level(AV_LOG_QUIET);  // the reasons below say what went wrong
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) {
        return "is not a sound file FFmpeg can open";
    }
    // Closes `fmt` on every return from here on; a failed open has already freed the context
    // itself. free_dec below is declared later, so the decoder is released before the container.
    std::unique_ptr<AVFormatContext*, void (*)(AVFormatContext**)> close_fmt(
        &fmt, [](AVFormatContext** f) { avformat_close_input(f); });
    if (avformat_find_stream_info(fmt, nullptr) < 0) return "has no readable stream";
    const int index = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return "has no audio stream";
    const AVStream* stream = fmt->streams[index];
    const AVCodecID want = ends_with(path, ".mp3") ? AV_CODEC_ID_MP3 : AV_CODEC_ID_AAC;
    if (stream->codecpar->codec_id != want) {
        return std::string("holds ") + avcodec_get_name(stream->codecpar->codec_id) +
               ", its name promises " + avcodec_get_name(want);
    }
    // A stream's duration counts time_base units: 44100 units of 1/44100 make 1 second. FFmpeg
    // marks an unknown duration with a negative value, so the container's own is tried next, and
    // if that is unknown too the test below refuses the file.
    const double seconds = stream->duration > 0 ? stream->duration * av_q2d(stream->time_base)
                                                : fmt->duration / double(AV_TIME_BASE);
    if (!(seconds > 0)) return "has no length";

    // Decode until the first samples come out: the header alone does not prove the data.
    const AVCodec* codec = avcodec_find_decoder(want);
    if (!codec) return "no decoder for its codec";
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext*, void (*)(AVCodecContext**)> free_dec(
        &dec, [](AVCodecContext** c) { avcodec_free_context(c); });
    if (!dec || avcodec_parameters_to_context(dec, stream->codecpar) < 0 ||
        avcodec_open2(dec, codec, nullptr) < 0) {
        return "its decoder does not open";
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    long samples = 0;
    // A decoder may take in several packets before it gives a frame, so up to 64 are tried, those
    // of other streams included. av_read_frame stands last in the condition, so no further packet
    // is read once samples have come out.
    for (int packets = 0; samples == 0 && packets < 64 && av_read_frame(fmt, packet) >= 0;
         ++packets) {
        if (packet->stream_index == index && avcodec_send_packet(dec, packet) >= 0) {
            while (avcodec_receive_frame(dec, frame) >= 0) samples += frame->nb_samples;
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (samples == 0) return "decodes to no samples";
    return "";
}

std::string check_particle(const std::string& path, const std::string& resources_dir) {
    std::string text;
    if (!read_file(path, text)) return "cannot be read";
    if (text.empty()) return "is empty";
    plist_t root = nullptr;
    plist_from_memory(text.data(), static_cast<uint32_t>(text.size()), &root);
    // Owns the whole tree; the nodes looked up below belong to it and are not freed on their own.
    std::unique_ptr<void, PlistFree> hold(root);
    if (!root) return "is not a property list";
    if (plist_get_node_type(root) != PLIST_DICT) return "is not a dictionary";
    plist_t max = plist_dict_get_item(root, "maxParticles");
    double count = 0;
    // The number may be stored as a real or as an integer. A node of another type leaves `count`
    // at 0, which is refused below.
    if (max && plist_get_node_type(max) == PLIST_REAL) plist_get_real_val(max, &count);
    if (max && plist_get_node_type(max) == PLIST_UINT) {
        uint64_t v = 0;
        plist_get_uint_val(max, &v);
        count = double(v);
    }
    if (!(count > 0)) return "has no positive maxParticles";
    plist_t tex = plist_dict_get_item(root, "textureFileName");
    // The texture is optional: a missing, non-string or empty name passes.
    if (tex && plist_get_node_type(tex) == PLIST_STRING) {
        char* value = nullptr;
        plist_get_string_val(tex, &value);
        const std::string texture = value ? value : "";
        std::free(value);
        if (!texture.empty() && !is_file(resources_dir + "/" + texture)) {
            return "names the texture \"" + texture + "\", which is not in Resources/";
        }
    }
    return "";
}

std::string check_asset(const std::string& resources_dir, const std::string& name,
                        const Manifest& manifest) {
    const std::string path = resources_dir + "/" + name;
    const std::string kind = kind_of(name);
    // Extension, presence, manifest row, then kind: a file that is both absent and unlisted is
    // reported as missing.
    if (kind.empty()) return "has no known extension (.png, .mp3, .m4a, .plist)";
    if (!is_file(path)) return "is missing from Resources/";
    const auto row = manifest.find(name);
    if (row == manifest.end()) return "is not listed in manifest.tsv";
    if (row->second.kind != kind) {
        return "is listed as a " + row->second.kind + ", its name says " + kind;
    }
    if (kind == "picture") return check_png(path, row->second.width, row->second.height);
    if (kind == "sound") return check_sound(path);
    // kind_of has three non-empty answers and two are handled above, so what is left is a particle
    // file.
    return check_particle(path, resources_dir);
}

}  // namespace sprout::testing::assets
