/*
 * Supplies the teeth screen with two constant records, one per patient, holding file names,
 * positions, random ranges and behaviour switches. The tables at the top of the file are reached
 * through Rows, which keeps a pointer and a count and copies nothing, so a table must live as long
 * as the record that points at it; constants at namespace scope do. Adding a row to a table
 * changes how many nodes the screen builds, because its loops run to the count.
 */
#include "TeethPatients.h"

namespace teeth {

namespace {

// Tooth numbers are 1-based while this table is 0-based: row i is tooth i + 1. The first 8 rows
// are the upper teeth, so tooth 9, the first lower one, is {364, 442}. Inserting a row would shift
// the tooth numbers used in the patient's record.
constexpr Vec2 kGirlTeeth[] = {{353, 505}, {403, 510}, {453, 510}, {509, 506}, {570, 504}, {625, 507},
                               {674, 509}, {711, 507}, {364, 442}, {413, 439}, {464, 437}, {512, 435},
                               {564, 433}, {614, 435}, {664, 440}, {710, 447}};

// The third value multiplies the screen's uniform scale; the 0 in the first row selects the plain
// x and y factors and does not mean an invisible bubble.
constexpr Bubble kGirlBubbles[] = {
    {322, 470, 0},    {364, 510, 0.6f}, {371, 456, 0.8f}, {403, 477, 0.5f}, {409, 531, 0.7f},
    {409, 418, 0.5f}, {448, 485, 0.7f}, {458, 426, 0.9f}, {481, 526, 1},    {489, 466, 0.5f},
    {512, 426, 0.7f}, {556, 466, 1},    {547, 526, 0.5f}, {597, 523, 0.8f}, {667, 513, 1},
    {613, 481, 0.6f}, {622, 429, 0.8f}, {548, 392, 1},    {660, 454, 0.6f}, {703, 464, 0.8f},
    {692, 416, 0.6f}, {743, 495, 0.5f}, {459, 383, 0.8f}, {360, 408, 0.6f}, {748, 435, 0.7f},
};

// Twenty teeth, ten to a row, so tooth 11 at {313, 438} opens the lower row. The black teeth lie
// over numbers 3, 5 and 7, which are rows 2, 4 and 6 here.
constexpr Vec2 kBoyTeeth[] = {{305, 536}, {342, 530}, {389, 522}, {448, 515}, {512, 512}, {580, 515}, {642, 528},
                              {694, 538}, {736, 552}, {765, 558}, {313, 438}, {345, 430}, {389, 423}, {446, 419},
                              {513, 422}, {578, 431}, {644, 443}, {698, 455}, {736, 465}, {771, 477}};

// Nineteen highlights, ten upper and nine lower. They are not paired one to one with the twenty
// teeth.
constexpr Vec2 kBoyWhiteTeeth[] = {{299, 545}, {324, 555}, {397, 524}, {455, 526}, {511, 528}, {583, 523}, {643, 538},
                                   {692, 550}, {741, 573}, {774, 574}, {304, 430}, {332, 411}, {398, 413}, {457, 408},
                                   {516, 439}, {584, 426}, {654, 427}, {708, 443}, {744, 455}};

// Three bubbles have factor 0 here: the first and the last two.
constexpr Bubble kBoyBubbles[] = {
    {296, 539, 0},    {341, 552, 0.6f}, {360, 499, 0.8f}, {410, 491, 0.5f}, {396, 543, 0.7f},
    {434, 517, 0.5f}, {454, 536, 0.7f}, {461, 467, 0.9f}, {523, 508, 1},    {562, 532, 0.5f},
    {589, 488, 0.7f}, {631, 528, 1},    {689, 551, 0.5f}, {699, 502, 0.8f}, {750, 544, 1},
    {777, 483, 0.6f}, {735, 472, 0.8f}, {673, 465, 1},    {615, 462, 0.6f}, {613, 435, 0.8f},
    {557, 451, 0.6f}, {570, 421, 0.5f}, {507, 438, 0.8f}, {458, 415, 0.6f}, {406, 443, 0.7f},
    {362, 440, 0.5f}, {299, 456, 0.9f}, {544, 424, 0.5f}, {411, 413, 0.8f}, {724, 447, 0.6f},
    {332, 424, 0.7f}, {585, 550, 0},    {482, 545, 0},
};

}  // namespace

const Patient& girl() {
    // Built once, at the first call; later calls return the same object. Values are matched to
    // fields by position, so their order must follow the declaration of Patient. The dot and germ
    // draws yield tooth numbers: the largest result here is 15, from mask(15), which stays within
    // the 16 teeth. The empty white-tooth table has count 0, so no highlights are built.
    static const Patient p{
        flow::ScreenId::Dent_View,
        "demo2.png",
        "LIPS1_IPAD.png",
        {-40000, 250},
        {-40000, 200},
        "girlwaterani%d_ipad.png",
        {"LIPS2_IPAD.png", "LIPS3_IPAD.png", "LIPS4_IPAD.png"},
        8,
        "teeth%d_up.png",
        "teeth%d_dwn.png",
        kGirlTeeth,
        0,
        "",
        "",
        {},
        6,
        "black_teeth%d.png",
        {{571, 504}, {710, 448}, {465, 438}},
        {5, 16, 11},
        {{571, 508}, {711, 449}, {460, 440}},
        {{449, 425}, {602, 524}, {541, 519}, {587, 423}, {663, 455}, {418, 465}},
        {1, 3},
        {mod(5), mod(11), mod(15)},
        {mod(5), mod(11), mod(15), mask(15)},
        {mask(15), mod(10), mod(5)},
        kGirlBubbles,
        "black_dot4.png",
        {"braces_btn1.png", "braces_btn2.png"},
        {527, 498},
        {534, 436},
        "teeth_thumb%d.png",
        "extrateeth_%d.png",
        300,
        /*locksPliers*/ false,
        /*panelOpenReturnsPliers*/ true,
        /*parkProbeAtEveryTouchEnd*/ false,
        /*dotRemoverTakesProbe*/ false,
        /*waterReleaseStopsAll*/ true,
        /*blackDot5MissPauses*/ true,
    };
    return p;
}

const Patient& boy() {
    // The largest dot or germ draw is mod(19), giving at most 18 of the 20 teeth. A wider draw
    // than the number of teeth would ask for a tooth that does not exist.
    static const Patient p{
        flow::ScreenId::Dent_View_Boy,
        "normal-lips.png1.png",
        "LIPS1_IPAD_boy.png",
        {-40000, 220},
        {-400000, 200},
        "boywaterani%d_ipad.png",
        {"LIPS2_IPAD_boy.png", "LIPS3_IPAD_boy.png", "LIPS4_IPAD_boy.png"},
        10,
        "teeth%d_up_boy.png",
        "teeth%d_dwn_boy.png",
        kBoyTeeth,
        10,
        "teeth%d_up_white_boy.png",
        "teeth%d_dwn_white_boy.png",
        kBoyWhiteTeeth,
        // The shelf's sockets are opaque, so the task arrows must be drawn over
        // it: at z 6 the shelf comes before the navigation menu, as on the
        // girl's screen.
        6,
        "boy_black_teeth%d.png",
        {{389, 522}, {514, 512}, {643, 527}},
        {3, 5, 7},
        {{384, 519}, {513, 509}, {644, 525}},
        {{375, 496}, {611, 454}, {599, 535}, {715, 523}, {515, 447}, {397, 459}},
        {0, 4},
        {mask(7), mod(14), mod(18)},
        {mod(7), mod(19), mod(12), mod(3)},
        {mod(6), mod(18), mod(9)},
        kBoyBubbles,
        "largeBrush copy.png",
        {"up_boy.png", "dwn_boy.png"},
        {532, 535},
        {540, 456},
        "thumb%d.png",
        "extra_teeth_boy%d.png",
        370,
        /*locksPliers*/ true,
        /*panelOpenReturnsPliers*/ false,
        /*parkProbeAtEveryTouchEnd*/ true,
        /*dotRemoverTakesProbe*/ true,
        /*waterReleaseStopsAll*/ false,
        /*blackDot5MissPauses*/ false,
    };
    return p;
}

}  // namespace teeth
