/*
 * Turns touches into dental work. A touch that lands on a tool raises that tool's flag; moves then
 * go to the first held tool, which follows the finger. Except for the braces, which use their own
 * boxes, the tools place one shared tool_probe at their working tip, and what it meets is treated
 * a little at a time, either on each move or from scheduled callbacks that go on while the finger
 * rests. The end of the touch sends the tool home and parks the probe.
 */
#include "TeethScreen.h"

#include "ScreenCommon.h"
#include "TeethScreenParts.h"
#include "actions/action.h"
#include "base/random.h"
#include "director/director.h"
#include "render/particle_system.h"
#include "render/render_texture.h"

using namespace sprout;
using namespace teeth::parts;

namespace teeth {

// ------------------------------------------------------------ the tools
//
// In the order a touch tests them: a touch that begins picks up every tool it
// lands on; a move drives the first tool held and a touch end releases it
// (one at most).

const TeethScreen::Tool TeethScreen::kTools[10] = {
    {&TeethScreen::brush_tool, &TeethScreen::brush_active, 1, 1, nullptr, &TeethScreen::takeBrush,
     &TeethScreen::moveBrush, &TeethScreen::dropBrush, &TeethScreen::letGoBrush},
    {&TeethScreen::shower_tool, &TeethScreen::shower_state, 1, 3, nullptr, &TeethScreen::takeShower,
     &TeethScreen::moveShower, &TeethScreen::dropShower, nullptr},
    {&TeethScreen::cavity_tool, &TeethScreen::cavity_tool_active, 1, 1, nullptr, &TeethScreen::takeDrill,
     &TeethScreen::moveDrill, &TeethScreen::dropDrill, &TeethScreen::letGoDrill},
    {&TeethScreen::germs_tool, &TeethScreen::germs_tool_active, 1, 1, nullptr, &TeethScreen::takeGermRemover,
     &TeethScreen::moveGermRemover, &TeethScreen::dropGermRemover, &TeethScreen::letGoGermRemover},
    {&TeethScreen::black_dot_tool, &TeethScreen::black_dot_tool_active, 1, 1, nullptr,
     &TeethScreen::takeBlackDotRemover, &TeethScreen::moveBlackDotRemover, &TeethScreen::dropBlackDotRemover,
     &TeethScreen::letGoBlackDotRemover},
    {&TeethScreen::red_dot_tool, &TeethScreen::red_dot_tool_active, 1, 1, nullptr, &TeethScreen::takeRedDotRemover,
     &TeethScreen::moveRedDotRemover, &TeethScreen::dropRedDotRemover, &TeethScreen::letGoRedDotRemover},
    {&TeethScreen::black_dent_tool, &TeethScreen::black_dent_tool_active, 1, 1, nullptr, &TeethScreen::takePliers,
     &TeethScreen::movePliers, &TeethScreen::dropPliers, &TeethScreen::letGoPliers},
    {&TeethScreen::water_remover_tool, &TeethScreen::water_remover_state, 1, 3, nullptr,
     &TeethScreen::takeWaterRemover, &TeethScreen::moveWaterRemover, &TeethScreen::dropWaterRemover, nullptr},
    {&TeethScreen::braces_upper_tool, &TeethScreen::braces_state, 1, 1, nullptr, &TeethScreen::takeUpperBraces,
     &TeethScreen::moveUpperBraces, &TeethScreen::dropUpperBraces, nullptr},
    {&TeethScreen::braces_lower_tool, &TeethScreen::braces_state, 2, 2, &TeethScreen::lowerBracesReady,
     &TeethScreen::takeLowerBraces, &TeethScreen::moveLowerBraces, &TeethScreen::dropLowerBraces, nullptr},
};

// Two values count as held because a flag can be more than on or off. The shower goes from 0 to 1
// when first taken, to 2 when dropped and to 3 on later pick-ups, so 1 and 3 are held. The two
// braces share one flag, where 1 means the upper and 2 the lower.
bool TeethScreen::held(const Tool& tool) const {
    const int flag = this->*tool.flag;
    return flag == tool.heldA || flag == tool.heldB;
}

// ------------------------------------------------------------- touches

void TeethScreen::onTouchesBegan(const TouchSet& touches) {
    guide_->touched();
    // Stored before anything else: the hit tests below read it, and so do the shower and the
    // suction when they work out their drag offset.
    touch_location = screen::touchPoint(touches);

    // The way out is tested before any tool; the rest of this touch still runs here.
    if (next_view_button->boundingBox().contains(touch_location))
        screen::leave(patient_.id, flow::Trigger::NextView, true);
    for (const Tool& tool : kTools) {
        if (tool.ready && !(this->*tool.ready)()) continue;
        if (!(this->*tool.sprite)->boundingBox().contains(touch_location)) continue;
        pickUp();
        (this->*tool.pickUp)();
    }
}

void TeethScreen::onTouchesMoved(const TouchSet& touches) {
    touch_location = screen::touchPoint(touches);
    move_location = touch_location;
    // Just the front touch is handed on. An empty set gives null, and moveDrill then falls back to
    // touch_location for both ends of its stroke.
    const Touch* touch = touches.empty() ? nullptr : touches.front();
    for (const Tool& tool : kTools) {
        if (!held(tool)) continue;
        (this->*tool.move)(touch);
        break;
    }
    // The done cue comes with the very move that treated the last target.
    guide_->check(guideNow());
}

void TeethScreen::onTouchesEnded(const TouchSet& touches) {
    touch_location = screen::touchPoint(touches);
    if (patient_.parkProbeAtEveryTouchEnd) tool_probe->setPosition(kParked);
    // Set by the brush at its first foam contact in a touch. Clearing it here lets the next stroke
    // start the sound again.
    if (effects_resumed) {
        effects_resumed = false;
        audioEngine().stopAllEffects();
    }
    // A tool dropped low near the tray flies back faster.
    tool_return_time = touch_location.y <= yAt(300.f) ? 0.25f : 0.5f;
    for (const Tool& tool : kTools) {
        if (!held(tool)) continue;
        sendHintAway();
        (this->*tool.release)();
        tool_probe->setPosition(kParked);
        break;
    }
    showWayOut();
}

// Puts held tools back to their shelf look without flying them home. The flags stay as they are,
// so held() still says yes until other code clears them, and tools without a letGo function, such
// as the shower and the braces, are passed over.
void TeethScreen::letGoOfHeldTools() {
    // The dot removers' frame callbacks stop whichever is held.
    unschedule(&TeethScreen::dot_remove);
    unschedule(&TeethScreen::red_remove);
    for (const Tool& tool : kTools)
        if (tool.letGo && held(tool)) (this->*tool.letGo)();
}

// Common to every tool, and run before its own take function. Stopping the hint's actions first
// keeps a second pick-up from stacking another endless pulse on the first; the pulse and the
// half-second slide then run side by side.
void TeethScreen::pickUp() {
    hint_sprite->stopAllActions();
    hint_sprite->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, s()), ScaleTo::create(0.5f, screen::scaled(1.1, s())))));
    hint_sprite->runAction(MoveTo::create(0.5f, at(kHintShown)));
    mouth_sprite->setTexture(patient_.openMouth);
    mouth_sprite->setZOrder(1);
}

void TeethScreen::sendHintAway() {
    hint_sprite->stopAllActions();
    hint_sprite->runAction(MoveTo::create(0.5f, at(kHintAtRest)));
}

// Stopping the actions first ends endless frame loops and shakes, which would otherwise run on
// during the flight. tool_return_time must already be set; onTouchesEnded does that before it
// calls a release function. The home position is in layout points, and at() turns it into window
// points.
void TeethScreen::sendToolHome(Sprite* tool, Vec2 home) {
    tool->stopAllActions();
    tool->runAction(MoveTo::create(tool_return_time, at(home)));
}

// ---------------------------------------------------------------- drill

void TeethScreen::takeDrill() {
    play_cavity_sound = true;
    cavity_tool_active = 1;
}

void TeethScreen::dropDrill() {
    sendToolHome(cavity_tool, {517.f, 135.f});
    audioEngine().stopAllEffects();
    closeMouth();
    cavity_tool->setRotation(0.f);
    cavity_tool_active = 0;
}

void TeethScreen::letGoDrill() { cavity_tool->setRotation(0.f); }

// Works every visible cavity under the tip in one pass. Each move takes 5 off the opacity, so a
// cavity at 255 is clear after 51 moves, and the next move that touches it finds 0 and bursts it.
void TeethScreen::moveDrill(const Touch* touch) {
    cavity_tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(-75.f, 110.f));
    const Vec2 cur = touch ? touch->getLocation() : touch_location;
    const Vec2 prev = touch ? touch->getPreviousLocation() : touch_location;

    // The drill sounds while its tip drills any cavity: the loop is resumed or
    // paused once, after every visible cavity has been worked.
    bool anyVisible = false;
    bool drilling = false;
    for (int i = 0; i < 6; ++i) {
        Sprite* cavity = cavities[i];
        if (!cavity->isVisible()) continue;
        anyVisible = true;
        if (!probeMeets(cavity)) continue;
        play_effects();
        if (cavity->getOpacity() > 0) {
            drilling = true;
            // Texture points are screen points while it stands at the centre.
            paint_texture->setPosition(at(512.f, 384.f));
            const BlendFunc blend{gl::ONE, gl::ONE_MINUS_SRC_ALPHA};
            paint_texture->setBlendFunc(blend);
            paint_brush->setBlendFunc(blend);
            // Opacity is an unsigned byte, so the floor at 0 matters: 3 minus 5 would wrap round
            // to 254.
            cavity->setOpacity(static_cast<std::uint8_t>(cavity->getOpacity() > 5 ? cavity->getOpacity() - 5 : 0));
            drillStroke(cur, prev);
        } else {
            burstCavity(i);
        }
    }
    // A burst does not count as drilling, so the loop pauses on that move unless another cavity is
    // still fading. With no cavity visible on entry the sound is left as it is.
    if (drilling) {
        audioEngine().resumeEffect(cavity_effect_id);
    } else if (anyVisible) {
        audioEngine().pauseEffect(cavity_effect_id);
    }
}

void TeethScreen::drillStroke(Vec2 cur, Vec2 prev) {
    // Stamps one point apart, from the tip back toward where the tip was at the
    // previous event; all of them one batch in the texture.
    paint_texture->begin();
    const float d = cur.distance(prev);
    const Vec2 tip = tool_probe->getPosition();
    const Vec2 back = prev - cur;
    // With d = 4 the stamps fall at 0, 1/4, 1/2 and 3/4 of the way back; the far end itself is
    // left out. When the finger has not moved, d is 0, the loop does not run, and the division by
    // d is not reached.
    for (int k = 0; static_cast<float>(k) < d; ++k) {
        paint_brush->setPosition(tip + back * (static_cast<float>(k) / d));
        paint_texture->drawNode(paint_brush);
    }
    paint_texture->end();
}

// Replaces a cleared cavity with flying pieces. The pieces are put on its spot before they jump,
// and hiding the cavity is what makes moveDrill skip it from then on.
void TeethScreen::burstCavity(int i) {
    reset();
    paint_texture->setPosition(kParked);
    paint_brush->setPosition(kParked);
    const Vec2 where = cavities[i]->getPosition();
    for (Sprite* piece : cavity_pieces) piece->setPosition(where);
    cavities[i]->setVisible(false);
    cavities[i]->setOpacity(0);
    // Pieces 1 to 5 jump off the bottom of the window, each to its own spot.
    for (int k = 0; k < 5; ++k) {
        // Masking with 1023 gives 0 to 1023, the width of a layout whose centre is at 512; the
        // remainder by 400 gives 0 to 399. The target y of -200 lies below the window.
        const auto x = static_cast<float>(sprout::random().nextU32() & 1023u);
        const auto height = static_cast<float>(sprout::random().nextU32() % 400u);
        cavity_pieces[k]->runAction(
            Sequence::create(Show::create(), JumpTo::create(1.5f, at(x, -200.f), height * y_factor, 1)));
    }
    addSparkle("cavity_star.plist", tool_probe->getPosition());
}

// ---------------------------------------------------------------- brush

void TeethScreen::takeBrush() {
    play_brush_sound = true;
    brush_in_hand->setPosition(brush_tool->getPosition());
    brush_tool->setVisible(false);
    brush_active = 1;
}

void TeethScreen::dropBrush() {
    sendToolHome(brush_tool, {536.f, 126.f});
    audioEngine().stopAllEffects();
    audioEngine().stopEffect(brush_effect_id);
    letGoBrush();
    brush_active = 0;
}

// Shown on the shelf again instead of staying in the hand.
void TeethScreen::letGoBrush() {
    brush_tool->setVisible(true);
    brush_in_hand->setPosition(at(53600.f, 126000.f));
}

// The shelf sprite is hidden but still follows the finger, so on release it reappears there and
// flies home from that point. Opacity goes up by 5 a move: a bubble at 0 needs 51 moves to reach
// 255, and only then does the next bubble under the head start.
void TeethScreen::moveBrush(const Touch*) {
    brush_tool->setVisible(false);
    brush_tool->setPosition(touch_location);
    brush_in_hand->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(30.f, 140.f));
    // Foam grows on one bubble per movement: the first under the head not yet full.
    for (Sprite* bubble : bubbles) {
        if (!probeMeets(bubble)) continue;
        if (!effects_resumed) {
            effects_resumed = true;
            play_effects();
            audioEngine().resumeAllEffects();
        }
        if (bubble->getOpacity() != 255) {
            bubble->setOpacity(static_cast<std::uint8_t>(bubble->getOpacity() < 250 ? bubble->getOpacity() + 5 : 255));
            return;
        }
    }
}

// --------------------------------------------------- shower and suction

void TeethScreen::takeShower() {
    play_shower_sound = true;
    touch_start = touch_location;
    // Remembers where the tool was grabbed, so it keeps that distance from the finger instead of
    // jumping to it: a tool whose position is 40 points left of the touch stays 40 points left.
    drag_offset = shower_tool->getPosition() - touch_start;
    shower_state = shower_state == 0 ? 1 : 3;
    // Water rises by the clock, five ticks a second while the shower is held, not by movement.
    schedule(&TeethScreen::water_anim_start, 0.2f);
}

void TeethScreen::dropShower() {
    bool foamGone = true;
    for (const Sprite* bubble : bubbles) foamGone = foamGone && bubble->getOpacity() == 0;
    if (foamGone) closeMouth();
    audioEngine().stopAllEffects();
    audioEngine().stopEffect(shower_effect_id);
    shower_state = 2;
    sendToolHome(shower_tool, {280.f, -50.f});
    // Held on into another task (a second finger changed it): it leaves the shelf to that task's tool.
    if (task_number != 3) shower_tool->setScale(0.f);
    unschedule(&TeethScreen::water_anim_start);
    shower_particles->setPosition(kParked);
}

// Follows the drag, then applies the ceiling, then places the jet. The height test uses the spray
// point worked out before the ceiling: dragged to y 310 the spray is at 630, the tool is put back
// to 280, and when 630 passes the patient's limit the probe and jet are set again from the tool,
// the probe now at 600.
void TeethScreen::moveShower(const Touch*) {
    shower_tool->setScale(s());
    drag_position = move_location + drag_offset;
    shower_tool->setPosition(drag_position);
    const Vec2 spray = shower_tool->getPosition() + at(315.f, 320.f);
    tool_probe->setPosition(spray);
    shower_particles->setPosition(shower_tool->getPosition() + at(320.f, 310.f));
    // The shower never rises above its ceiling, whatever the grab offset.
    if (shower_tool->getPositionY() > yAt(300.f))
        shower_tool->setPosition(Vec2(touch_location.x - 160.f * x_factor, yAt(280.f)));
    if (spray.y > yAt(patient_.sprayAbove)) {
        play_effects();
        audioEngine().resumeAllEffects();
        tool_probe->setPosition(shower_tool->getPosition() + at(315.f, 320.f));
        shower_particles->setPosition(shower_tool->getPosition() + at(320.f, 310.f));
    } else {
        audioEngine().pauseAllEffects();
        shower_particles->setPosition(kParked);
    }
    // Unlike the brush, which feeds one bubble per move, the spray rinses every bubble it meets, 5
    // off the opacity at a time.
    for (Sprite* bubble : bubbles)
        if (probeMeets(bubble))
            bubble->setOpacity(static_cast<std::uint8_t>(bubble->getOpacity() > 5 ? bubble->getOpacity() - 5 : 0));
}

void TeethScreen::water_anim_start(float) {
    // Every tooth under the spray point lifts the water by one frame.
    for (int n = 1; n <= kWaterTeeth; ++n) {
        if (!probeMeets(tooth(n))) continue;
        water_sprite->setVisible(true);
        if (water_frame < kWaterFrames) {
            ++water_frame;
            setWaterFrame();
        }
    }
    // Checked here too, because the water can reach its goal while the finger rests and no move
    // event comes.
    guide_->check(guideNow());
}

void TeethScreen::takeWaterRemover() {
    water_remover_effect_id = audioEngine().playEffect("WATER_REMOVER.mp3", true);
    touch_start = touch_location;
    drag_offset = water_remover_tool->getPosition() - touch_start;
    water_remover_state = water_remover_state == 0 ? 1 : 3;
    schedule(&TeethScreen::suck_water, 0.2f);
}

void TeethScreen::dropWaterRemover() {
    sendToolHome(water_remover_tool, {740.f, -50.f});
    closeMouth();
    if (patient_.waterReleaseStopsAll) audioEngine().stopAllEffects();
    audioEngine().stopEffect(water_remover_effect_id);
    water_remover_state = 2;
    if (task_number != 8) water_remover_tool->setScale(0.f);
    unschedule(&TeethScreen::suck_water);
}

void TeethScreen::moveWaterRemover(const Touch*) {
    water_remover_tool->setScale(s());
    drag_position = move_location + drag_offset;
    water_remover_tool->setPosition(drag_position);
    tool_probe->setPosition(water_remover_tool->getPosition() + at(-250.f, 350.f));
    if (water_remover_tool->getPositionY() > yAt(300.f)) water_remover_tool->setPosition(at(606.f, 250.f));
}

// Undoes the shower's work by one frame for each tooth under the probe. water_frame must be at
// least 1 on entry and stays so: from 2, two teeth take it to 1, then to 0, where it is put back
// to 1 and the water is hidden. Further ticks repeat that last step with no change.
void TeethScreen::suck_water(float) {
    for (int n = 1; n <= kWaterTeeth; ++n) {
        if (!probeMeets(tooth(n))) continue;
        if (--water_frame == 0) {
            water_frame = 1;
            water_sprite->setVisible(false);
        }
        setWaterFrame();
    }
    guide_->check(guideNow());
}

// ---------------------------------------------------------------- germs

void TeethScreen::takeGermRemover() {
    play_germs_sound = true;
    germs_tool_active = 1;
    germs_tool->setRotation(-90.f);
    germs_tool->runAction(RepeatForever::create(Animate::create(germ_remover_frames_.get())));
}

void TeethScreen::dropGermRemover() {
    sendToolHome(germs_tool, {517.f, 135.f});
    audioEngine().stopAllEffects();
    audioEngine().stopEffect(germ_kill_effect_id);
    audioEngine().stopEffect(germs_effect_id);
    closeMouth();
    germs_tool->setTexture("germs_remover_btn1.png");
    germs_tool->setRotation(0.f);
    germs_tool_active = 0;
}

void TeethScreen::letGoGermRemover() {
    germs_tool->setRotation(0.f);
    germs_tool->setTexture("germs_remover_btn1.png");
}

// Checks the germs in a fixed order: blue, green, purple. One met with opacity left loses 5; one
// already at 0 is killed, which parks it out of the probe's reach, grows its plop and sets a timer
// to shrink it after half a second.
void TeethScreen::moveGermRemover(const Touch*) {
    germs_tool->setScale(s());
    germs_tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(-10.f, 160.f));

    struct Germ {
        Sprite* germ;
        Sprite* plop;
        int tooth;
    };
    const Germ germs[3] = {{blue_germ, blue_plop, blue_germ_tooth},
                           {green_germ, green_plop, green_germ_tooth},
                           {purple_germ, purple_plop, purple_germ_tooth}};
    for (const Germ& g : germs) {
        // Tooth 0 means this germ takes no part.
        if (g.tooth == 0) continue;
        if (!probeMeets(g.germ)) {
            audioEngine().pauseEffect(germs_effect_id);
            continue;
        }
        play_effects();
        audioEngine().resumeAllEffects();
        if (g.germ->getOpacity() != 0) {
            // A fading germ ends the event: the germs after it are not looked at.
            g.germ->setOpacity(static_cast<std::uint8_t>(g.germ->getOpacity() > 5 ? g.germ->getOpacity() - 5 : 0));
            // Returning also keeps a miss on a later germ from pausing the loop that was just
            // resumed.
            return;
        }
        germ_kill_effect_id = audioEngine().playEffect("GERMS_KILLING_FOR_DENT.mp3", false);
        g.germ->setPosition(kParked);
        g.germ->setOpacity(0);
        g.plop->runAction(ScaleTo::create(0.1f, s()));
        addSparkle("cavity_star.plist", tool_probe->getPosition());
        scheduleOnce(&TeethScreen::germ_plop_hide, 0.5f);
    }
}

void TeethScreen::germ_plop_hide(float) {
    // Every plop goes, not only the last one shown.
    if (blue_germ_tooth) blue_plop->setScale(0.f);
    if (green_germ_tooth) green_plop->setScale(0.f);
    if (purple_germ_tooth) purple_plop->setScale(0.f);
}

// ---------------------------------------------------------------- pliers

void TeethScreen::takePliers() {
    black_dent_tool_anim->setPosition(black_dent_tool->getPosition());
    black_dent_tool->setVisible(false);
    black_dent_tool_active = 1;
    // The release leaves it running: one animation at a time, not one more per pick-up.
    black_dent_tool_anim->stopAllActions();
    black_dent_tool_anim->runAction(RepeatForever::create(Animate::create(pliers_frames_.get())));
}

void TeethScreen::dropPliers() {
    sendToolHome(black_dent_tool, {517.f, 135.f});
    closeMouth();
    letGoPliers();
    black_dent_tool_active = 0;
}

// Shown on the shelf again instead of staying in the hand.
void TeethScreen::letGoPliers() {
    black_dent_tool->setVisible(true);
    black_dent_tool_anim->setPosition(kParked);
}

// Moves the pliers until the probe reaches a black tooth still to be replaced, then hands over to
// the panel. Clearing the held flag there means later moves do nothing and the touch end does not
// send the pliers home.
void TeethScreen::movePliers(const Touch*) {
    if (patient_.locksPliers) {
        // Locked since a tooth was reached: for these patients moves are ignored until other code
        // clears the lock.
        if (pliers_locked == 1) return;
    }
    black_dent_tool->setPosition(touch_location);
    black_dent_tool->setVisible(false);
    black_dent_tool_anim->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(10.f, 110.f));

    int* const replaced[3] = {&black_tooth1_replaced, &black_tooth2_replaced, &black_tooth3_replaced};
    Sprite* const areas[3] = {black_tooth1_probe, black_tooth2_probe, black_tooth3_probe};
    for (int i = 0; i < 3; ++i) {
        if (!black_teeth[i]->isVisible() || *replaced[i] != 0) continue;
        if (!probeMeets(areas[i])) continue;
        // Reached: the transparent backdrop keeps new touches from the screen
        // until the panel has come and gone.
        panel_background_menu->setPosition(centre());
        if (i == 0 && black_teeth_variant != 0) {
            // Frozen rather than removed: this and every later animation of the
            // in-hand pliers stay still.
            Director::instance().getActionManager().pauseTarget(black_dent_tool_anim);
        } else {
            black_dent_tool_anim->stopAllActions();
        }
        black_dent_tool_anim->setTexture(kPliersFrames[0]);
        black_dent_tool_active = 0;
        if (patient_.locksPliers) pliers_locked = 1;
        replaced_tooth_number = patient_.blackToothOver[i];
        schedule(&TeethScreen::wait, 1.0f);
    }
}

// ----------------------------------------------------------------- dots

void TeethScreen::takeBlackDotRemover() {
    if (patient_.dotRemoverTakesProbe) tool_probe->setPosition(at(517.f, 135.f));
    play_black_dot_sound = true;
    black_dot_tool_active = 1;
    black_dot_tool->setRotation(-90.f);
}

void TeethScreen::takeRedDotRemover() {
    if (patient_.dotRemoverTakesProbe) tool_probe->setPosition(at(517.f, 135.f));
    play_red_dot_sound = true;
    red_dot_tool_active = 1;
    red_dot_tool->setRotation(-90.f);
}

void TeethScreen::dropBlackDotRemover() {
    sendToolHome(black_dot_tool, {517.f, 135.f});
    audioEngine().stopAllEffects();
    audioEngine().stopEffect(black_dot_effect_id);
    closeMouth();
    letGoBlackDotRemover();
    unschedule(&TeethScreen::dot_remove);
    black_dot_tool_active = 0;
}

void TeethScreen::dropRedDotRemover() {
    sendToolHome(red_dot_tool, {517.f, 135.f});
    audioEngine().stopAllEffects();
    audioEngine().stopEffect(red_dot_effect_id);
    closeMouth();
    letGoRedDotRemover();
    unschedule(&TeethScreen::red_remove);
    red_dot_tool_active = 0;
}

void TeethScreen::letGoBlackDotRemover() {
    black_dot_tool->setRotation(0.f);
    black_dot_tool->setTexture("blackdot_remover_btn1.png");
}

void TeethScreen::letGoRedDotRemover() {
    red_dot_tool->setRotation(0.f);
    red_dot_tool->setTexture("reddot_remover1.png");
}

// Shared by both dot removers; black picks which callback to schedule. Old actions are stopped
// first since each move adds two endless ones, the frames and the shake. The move itself fades
// nothing: the callback does, so dots go on fading while the finger rests.
void TeethScreen::moveDotRemover(Sprite* tool, Animation* frames, bool black) {
    tool->stopAllActions();
    tool->runAction(RepeatForever::create(Animate::create(frames)));
    // A sideways shake of 5 about the finger, restarted from every new point.
    tool->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(0.5f, touch_location + Vec2(5.f * x_factor, 0.f)), MoveTo::create(0.5f, touch_location))));
    tool->setScale(s());
    tool->setPosition(touch_location);
    tool_probe->setPosition(touch_location + at(-10.f, 160.f));
    // Interval 0 asks for a call on every frame, so a dot at 255 is clear after 51 frames of
    // contact.
    if (black) schedule(&TeethScreen::dot_remove, 0.f);
    else schedule(&TeethScreen::red_remove, 0.f);
}

void TeethScreen::moveBlackDotRemover(const Touch*) {
    moveDotRemover(black_dot_tool, black_dot_frames_.get(), true);
}

void TeethScreen::moveRedDotRemover(const Touch*) { moveDotRemover(red_dot_tool, red_dot_frames_.get(), false); }

// The order counts: removeDots has a separate sound rule for index 2, which is black_dot5 here.
void TeethScreen::dot_remove(float) {
    Sprite* const dots[3] = {black_dot1, black_dot3, black_dot5};
    const int on[3] = {black_dot1_tooth, black_dot3_tooth, black_dot5_tooth};
    removeDots(dots, on, 3, true);
}

// The order decides which red dot goes first when the tip meets several, as only one fades per
// call.
void TeethScreen::red_remove(float) {
    Sprite* const dots[4] = {red_dot1, red_dot3, red_dot2, red_dot4};
    const int on[4] = {red_dot1_tooth, red_dot3_tooth, red_dot2_tooth, red_dot4_tooth};
    removeDots(dots, on, 4, false);
}

// One frame of work for either colour. Entries whose tooth is 0 are skipped. A dot met with
// opacity left loses 5; one already at 0 is parked away from the probe with a sparkle. Each black
// dot can resume or pause the sound, so the last one to do so settles whether it plays on.
void TeethScreen::removeDots(Sprite* const* dots, const int* teethOf, int count, bool black) {
    for (int i = 0; i < count; ++i) {
        if (teethOf[i] == 0) continue;
        Sprite* dot = dots[i];
        if (!probeMeets(dot)) {
            // The boy's last black dot lets the sound run on a miss.
            const bool pauses = !black || i != 2 || patient_.blackDot5MissPauses;
            if (pauses) audioEngine().pauseAllEffects();
            continue;
        }
        play_effects();
        audioEngine().resumeAllEffects();
        if (dot->getOpacity() != 0) {
            dot->setOpacity(static_cast<std::uint8_t>(dot->getOpacity() > 5 ? dot->getOpacity() - 5 : 0));
            if (black) continue;  // black dots under the tip fade together
            return;               // a red dot fades alone
        }
        dot->setPosition(kParked);
        dot->setOpacity(0);
        addSparkle("cavity_star.plist", tool_probe->getPosition());
        // The callback stops once a black dot is gone, and the next move schedules it again; the
        // loop still finishes the dots left in this call.
        if (black) unschedule(&TeethScreen::dot_remove);
    }
    guide_->check(guideNow());
}

// --------------------------------------------------------------- braces

// The lower braces follow the upper ones.
bool TeethScreen::lowerBracesReady() const { return braces_progress == 1; }

void TeethScreen::takeUpperBraces() {
    screen::playButtonSound();
    braces_state = 1;
}

void TeethScreen::takeLowerBraces() {
    screen::playButtonSound();
    braces_state = 2;
}

void TeethScreen::dropUpperBraces() {
    braces_state = 0;
    // Progress above 0 means the upper braces are fitted, so they stay where they are.
    if (braces_progress == 0) sendToolHome(braces_upper_tool, {504.f, 157.f});
}

void TeethScreen::dropLowerBraces() {
    braces_state = 3;
    if (braces_progress == 1) sendToolHome(braces_lower_tool, {504.f, 80.f});
}

// Box against box, without the probe: as soon as the braces overlap tooth 5 they snap to the
// patient's fitting position and progress goes to 1, which frees the lower braces. The flag stays
// at 1 until the finger lifts, but further moves then stop at the first line.
void TeethScreen::moveUpperBraces(const Touch*) {
    if (braces_progress != 0) return;  // fitted, they stay
    braces_upper_tool->setPosition(touch_location);
    if (!braces_upper_tool->boundingBox().intersects(tooth(5)->boundingBox())) return;
    braces_progress = 1;
    braces_upper_tool->setPosition(at(patient_.upperBracesFitAt));
    audioEngine().playEffect("braces.mp3", false);
    addSparkle("brace_particle.plist", at(543.f, 505.f));
}

// Mirror of the upper fit, against tooth 13 and only at progress 1. Fitting sets progress to 2, so
// later moves and the release leave the braces in place, and it raises teeth_done in the same
// step.
void TeethScreen::moveLowerBraces(const Touch*) {
    if (braces_progress != 1) return;
    braces_lower_tool->setPosition(touch_location);
    if (!braces_lower_tool->boundingBox().intersects(tooth(13)->boundingBox())) return;
    teeth_done = 1;
    braces_progress = 2;
    braces_lower_tool->setPosition(at(patient_.lowerBracesFitAt));
    audioEngine().playEffect("braces.mp3", false);
    addSparkle("brace_particle.plist", at(543.f, 505.f));
}

}  // namespace teeth
