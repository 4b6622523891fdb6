#pragma once
// FFmpeg's functions the decoder uses, loaded with the first decode instead of
// at program start. FFmpeg's libraries pull in some 150 more (codecs, network,
// video acceleration) that the dynamic loader would otherwise map and relocate
// before the first frame; the first decode runs on the audio engine's own
// thread, so loading them there costs the frame thread nothing. A build that
// links FFmpeg statically (the browser's) fills the table from the link.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace sprout::audio {

// X(library, function) for every function the decoder calls.
#define SPROUT_FFMPEG_FUNCTIONS(X)                                                                             \
    X(avutil, av_channel_layout_check)                                                                        \
    X(avutil, av_channel_layout_compare)                                                                      \
    X(avutil, av_channel_layout_copy)                                                                         \
    X(avutil, av_channel_layout_default)                                                                      \
    X(avutil, av_channel_layout_uninit)                                                                       \
    X(avutil, av_frame_alloc)                                                                                 \
    X(avutil, av_frame_free)                                                                                  \
    X(avutil, av_frame_unref)                                                                                 \
    X(avutil, av_free)                                                                                        \
    X(avutil, av_freep)                                                                                       \
    X(avutil, av_log_set_level)                                                                               \
    X(avutil, av_malloc)                                                                                      \
    X(avutil, av_rescale_q)                                                                                   \
    X(avutil, av_strdup)                                                                                      \
    X(avutil, av_strerror)                                                                                    \
    X(swresample, swr_alloc_set_opts2)                                                                        \
    X(swresample, swr_convert)                                                                                \
    X(swresample, swr_free)                                                                                   \
    X(swresample, swr_get_out_samples)                                                                        \
    X(swresample, swr_init)                                                                                   \
    X(swresample, swr_set_matrix)                                                                             \
    X(avcodec, av_packet_alloc)                                                                               \
    X(avcodec, av_packet_free)                                                                                \
    X(avcodec, av_packet_unref)                                                                               \
    X(avcodec, avcodec_alloc_context3)                                                                        \
    X(avcodec, avcodec_find_decoder)                                                                          \
    X(avcodec, avcodec_free_context)                                                                          \
    X(avcodec, avcodec_get_name)                                                                              \
    X(avcodec, avcodec_open2)                                                                                 \
    X(avcodec, avcodec_parameters_to_context)                                                                 \
    X(avcodec, avcodec_receive_frame)                                                                         \
    X(avcodec, avcodec_send_packet)                                                                           \
    X(avformat, av_find_best_stream)                                                                          \
    X(avformat, av_find_input_format)                                                                         \
    X(avformat, av_read_frame)                                                                                \
    X(avformat, avformat_alloc_context)                                                                       \
    X(avformat, avformat_close_input)                                                                         \
    X(avformat, avformat_find_stream_info)                                                                    \
    X(avformat, avformat_open_input)                                                                          \
    X(avformat, avio_alloc_context)                                                                           \
    X(avformat, avio_context_free)

struct FFmpeg {
#define SPROUT_FFMPEG_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
    SPROUT_FFMPEG_FUNCTIONS(SPROUT_FFMPEG_POINTER)
#undef SPROUT_FFMPEG_POINTER
};

// The functions, loaded on the first call (any thread; later calls return at
// once). Null when a library or a function cannot be had: one log line then
// says which, and every sound plays as silence.
const FFmpeg* ffmpeg();

}  // namespace sprout::audio
