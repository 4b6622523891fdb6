#pragma once
// The two patients of the teeth screen as data: everything in which the girl's
// screen (`Dent_View`) and the boy's (`Dent_View_Boy`) differ. The screen itself
// (TeethScreen.h) is one implementation that reads one of these tables.
//
// Positions are design points (1024 x 768, origin bottom left); they are scaled
// by the screen's fx and fy when placed.

#include <array>
#include <cstdint>

#include "TeethExits.h"
#include "base/geometry.h"

namespace teeth {

// How a fresh 32-bit random value becomes a choice: "r mod n" or "r and n".
struct Draw {
    enum Kind : std::uint8_t { Mod, Mask };
    Kind kind;
    std::uint32_t n;
    constexpr int apply(std::uint32_t r) const {
        return static_cast<int>(kind == Mod ? r % n : (r & n));
    }
};
constexpr Draw mod(std::uint32_t n) { return {Draw::Mod, n}; }
constexpr Draw mask(std::uint32_t n) { return {Draw::Mask, n}; }

// One foam bubble: where it sits and its size factor k (scale s * k). A factor
// of 0 keeps the plain fx, fy scale.
struct Bubble {
    float x, y, k;
};

using sprout::Vec2;

// Shared by both patients.
struct Common {
    // Where the tooth panel's six choices stand and how long each takes to grow.
    static constexpr std::array<Vec2, 6> kThumbnailAt{{{412, 577}, {621, 578}, {415, 430},
                                                       {627, 431}, {418, 294}, {631, 295}}};
    static constexpr std::array<float, 6> kThumbnailGrow{{0.5f, 0.56f, 0.6f, 0.62f, 0.7f, 0.72f}};
};

struct GirlPatient {
    static constexpr const char* kClassName = "Dent_View";
    static constexpr const char* kClosedMouth = "demo2.png";
    static constexpr const char* kOpenMouth = "LIPS1_IPAD.png";
    static constexpr Vec2 kSoundButtonAt{-40000, 250};
    static constexpr Vec2 kSettingsButtonAt{-40000, 200};
    static constexpr const char* kWaterFrame = "girlwaterani%d_ipad.png";
    static constexpr std::array<const char*, 3> kLips{{"LIPS2_IPAD.png", "LIPS3_IPAD.png", "LIPS4_IPAD.png"}};

    // Upper row left to right, then the lower row.
    static constexpr int kUpperTeeth = 8;
    static constexpr const char* kUpperTooth = "teeth%d_up.png";
    static constexpr const char* kLowerTooth = "teeth%d_dwn.png";
    static constexpr std::array<Vec2, 16> kTeethAt{{{353, 505}, {403, 510}, {453, 510}, {509, 506},
                                                    {570, 504}, {625, 507}, {674, 509}, {711, 507},
                                                    {364, 442}, {413, 439}, {464, 437}, {512, 435},
                                                    {564, 433}, {614, 435}, {664, 440}, {710, 447}}};
    // The boy's enamel highlights; the girl has none.
    static constexpr int kUpperWhiteTeeth = 0;
    static constexpr const char* kUpperWhiteTooth = "";
    static constexpr const char* kLowerWhiteTooth = "";
    static constexpr std::array<Vec2, 0> kWhiteTeethAt{};

    static constexpr int kShelfZ = 6;
    static constexpr const char* kBlackTooth = "black_teeth%d.png";
    static constexpr std::array<Vec2, 3> kBlackTeethAt{{{571, 504}, {710, 448}, {465, 438}}};
    // Tooth numbers under black teeth 1, 2, 3.
    static constexpr std::array<int, 3> kBlackToothOver{{5, 16, 11}};
    // Hit areas of black teeth 1, 2, 3.
    static constexpr std::array<Vec2, 3> kBlackToothProbeAt{{{571, 508}, {711, 449}, {460, 440}}};

    static constexpr std::array<Vec2, 6> kCavityAt{
        {{449, 425}, {602, 524}, {541, 519}, {587, 423}, {663, 455}, {418, 465}}};
    // Cavity variant 0 shows these two (0-based).
    static constexpr std::array<int, 2> kCavityVariant0{{1, 3}};

    static constexpr std::array<Draw, 3> kBlackDotDraws{{mod(5), mod(11), mod(15)}};
    static constexpr std::array<Draw, 4> kRedDotDraws{{mod(5), mod(11), mod(15), mask(15)}};
    static constexpr std::array<Draw, 3> kGermDraws{{mask(15), mod(10), mod(5)}};

    static constexpr std::array<Bubble, 25> kBubbles{{
        {322, 470, 0},   {364, 510, 0.6f}, {371, 456, 0.8f}, {403, 477, 0.5f}, {409, 531, 0.7f},
        {409, 418, 0.5f}, {448, 485, 0.7f}, {458, 426, 0.9f}, {481, 526, 1},    {489, 466, 0.5f},
        {512, 426, 0.7f}, {556, 466, 1},    {547, 526, 0.5f}, {597, 523, 0.8f}, {667, 513, 1},
        {613, 481, 0.6f}, {622, 429, 0.8f}, {548, 392, 1},    {660, 454, 0.6f}, {703, 464, 0.8f},
        {692, 416, 0.6f}, {743, 495, 0.5f}, {459, 383, 0.8f}, {360, 408, 0.6f}, {748, 435, 0.7f},
    }};

    static constexpr const char* kToolProbe = "black_dot4.png";
    static constexpr std::array<const char*, 2> kBraces{{"braces_btn1.png", "braces_btn2.png"}};
    static constexpr Vec2 kUpperBracesFitAt{527, 498};
    static constexpr Vec2 kLowerBracesFitAt{534, 436};
    static constexpr const char* kThumbnail = "teeth_thumb%d.png";
    static constexpr const char* kExtraTooth = "extrateeth_%d.png";

    // The spray works while its point is above this height.
    static constexpr float kSprayAbove = 300;

    // Behaviour that differs.
    static constexpr bool kLocksPliers = false;             // `pliers_locked`
    static constexpr bool kPanelOpenReturnsPliers = true;   // else the panel's closing does
    static constexpr bool kParkProbeAtEveryTouchEnd = false;
    static constexpr bool kDotRemoverTakesProbe = false;    // probe to (517, 135) at pick-up
    static constexpr bool kWaterReleaseStopsAll = true;
    static constexpr bool kBlackDot5MissPauses = true;

    static sprout::Scene* tongueScreen() { return girlTongueScreen(); }
};

struct BoyPatient {
    static constexpr const char* kClassName = "Dent_View_Boy";
    static constexpr const char* kClosedMouth = "normal-lips.png1.png";
    static constexpr const char* kOpenMouth = "LIPS1_IPAD_boy.png";
    static constexpr Vec2 kSoundButtonAt{-40000, 220};
    static constexpr Vec2 kSettingsButtonAt{-400000, 200};
    static constexpr const char* kWaterFrame = "boywaterani%d_ipad.png";
    static constexpr std::array<const char*, 3> kLips{
        {"LIPS2_IPAD_boy.png", "LIPS3_IPAD_boy.png", "LIPS4_IPAD_boy.png"}};

    static constexpr int kUpperTeeth = 10;
    static constexpr const char* kUpperTooth = "teeth%d_up_boy.png";
    static constexpr const char* kLowerTooth = "teeth%d_dwn_boy.png";
    static constexpr std::array<Vec2, 20> kTeethAt{{{305, 536}, {342, 530}, {389, 522}, {448, 515},
                                                    {512, 512}, {580, 515}, {642, 528}, {694, 538},
                                                    {736, 552}, {765, 558}, {313, 438}, {345, 430},
                                                    {389, 423}, {446, 419}, {513, 422}, {578, 431},
                                                    {644, 443}, {698, 455}, {736, 465}, {771, 477}}};
    static constexpr int kUpperWhiteTeeth = 10;
    static constexpr const char* kUpperWhiteTooth = "teeth%d_up_white_boy.png";
    static constexpr const char* kLowerWhiteTooth = "teeth%d_dwn_white_boy.png";
    static constexpr std::array<Vec2, 19> kWhiteTeethAt{{{299, 545}, {324, 555}, {397, 524}, {455, 526},
                                                         {511, 528}, {583, 523}, {643, 538}, {692, 550},
                                                         {741, 573}, {774, 574}, {304, 430}, {332, 411},
                                                         {398, 413}, {457, 408}, {516, 439}, {584, 426},
                                                         {654, 427}, {708, 443}, {744, 455}}};

    // The shelf's sockets are opaque, so the task arrows must be drawn over it: at
    // z 6, the shelf comes before the navigation menu, as on the girl's screen.
    static constexpr int kShelfZ = 6;
    static constexpr const char* kBlackTooth = "boy_black_teeth%d.png";
    static constexpr std::array<Vec2, 3> kBlackTeethAt{{{389, 522}, {514, 512}, {643, 527}}};
    static constexpr std::array<int, 3> kBlackToothOver{{3, 5, 7}};
    static constexpr std::array<Vec2, 3> kBlackToothProbeAt{{{384, 519}, {513, 509}, {644, 525}}};

    static constexpr std::array<Vec2, 6> kCavityAt{
        {{375, 496}, {611, 454}, {599, 535}, {715, 523}, {515, 447}, {397, 459}}};
    static constexpr std::array<int, 2> kCavityVariant0{{0, 4}};

    static constexpr std::array<Draw, 3> kBlackDotDraws{{mask(7), mod(14), mod(18)}};
    static constexpr std::array<Draw, 4> kRedDotDraws{{mod(7), mod(19), mod(12), mod(3)}};
    static constexpr std::array<Draw, 3> kGermDraws{{mod(6), mod(18), mod(9)}};

    static constexpr std::array<Bubble, 33> kBubbles{{
        {296, 539, 0},    {341, 552, 0.6f}, {360, 499, 0.8f}, {410, 491, 0.5f}, {396, 543, 0.7f},
        {434, 517, 0.5f}, {454, 536, 0.7f}, {461, 467, 0.9f}, {523, 508, 1},    {562, 532, 0.5f},
        {589, 488, 0.7f}, {631, 528, 1},    {689, 551, 0.5f}, {699, 502, 0.8f}, {750, 544, 1},
        {777, 483, 0.6f}, {735, 472, 0.8f}, {673, 465, 1},    {615, 462, 0.6f}, {613, 435, 0.8f},
        {557, 451, 0.6f}, {570, 421, 0.5f}, {507, 438, 0.8f}, {458, 415, 0.6f}, {406, 443, 0.7f},
        {362, 440, 0.5f}, {299, 456, 0.9f}, {544, 424, 0.5f}, {411, 413, 0.8f}, {724, 447, 0.6f},
        {332, 424, 0.7f}, {585, 550, 0},    {482, 545, 0},
    }};

    static constexpr const char* kToolProbe = "largeBrush copy.png";
    static constexpr std::array<const char*, 2> kBraces{{"up_boy.png", "dwn_boy.png"}};
    static constexpr Vec2 kUpperBracesFitAt{532, 535};
    static constexpr Vec2 kLowerBracesFitAt{540, 456};
    static constexpr const char* kThumbnail = "thumb%d.png";
    static constexpr const char* kExtraTooth = "extra_teeth_boy%d.png";

    static constexpr float kSprayAbove = 370;

    static constexpr bool kLocksPliers = true;
    static constexpr bool kPanelOpenReturnsPliers = false;
    static constexpr bool kParkProbeAtEveryTouchEnd = true;
    static constexpr bool kDotRemoverTakesProbe = true;
    static constexpr bool kWaterReleaseStopsAll = false;
    static constexpr bool kBlackDot5MissPauses = false;

    static sprout::Scene* tongueScreen() { return boyTongueScreen(); }
};

}  // namespace teeth
