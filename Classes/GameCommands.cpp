/*
 * Registers four commands with the scripted runner, each as an action plus a check that sets an
 * error text when the arguments are wrong. The host and setting actions read the first argument
 * untested, so they depend on their check having passed. host and message go through the host
 * callbacks and then run one frame; setting writes to the store and state reports the running
 * screen, both without running a frame.
 */
#include "GameCommands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "HostCallbacks.h"
#include "ScreenState.h"
#include "base/trace.h"
#include "director/director.h"
#include "platform/script_runner.h"
#include "services/settings_store.h"

using namespace sprout;

namespace {

// The match is exact, including case. A new callback needs a place here and in the error text of
// the check below, or the command turns it down.
bool isCallbackName(const std::string& name) {
    return name == "ScaleMyView" || name == "saveShareCallback" || name == "isAdColonyAdAvailable" ||
           name == "AdColonyVideoShown" || name == "message";
}

// Everything after the first word of the line's arguments.
std::string afterFirstWord(const ScriptLine& line) {
    if (line.args.empty()) return {};
    const std::string& rest = line.rest;
    // Cuts the line's text instead of joining the split arguments, so blanks inside the value
    // survive: "title  two  words" gives "two  words" with both inner blanks.
    std::size_t at = rest.find(line.args.front());
    if (at == std::string::npos) return {};
    at += line.args.front().size();
    while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
    return rest.substr(at);
}

void writeSetting(const std::string& key, const std::string& value) {
    SettingsStore& store = SettingsStore::instance();
    if (value == "true" || value == "false") {
        store.setBool(key, value == "true");
    } else {
        char* end = nullptr;
        // strtol reports overflow through errno but never resets it to 0, so an old error would
        // otherwise make a good number look out of range.
        errno = 0;
        const long whole = std::strtol(value.c_str(), &end, 10);
        double number = 0.0;
        // The whole text must be consumed and fit an int. 42 is stored as an int; 1.5 stops at the
        // dot and 3000000000 is too large, so both go on to parseNumber, and what that declines is
        // stored as text.
        if (!value.empty() && *end == '\0' && errno == 0 && whole >= INT_MIN && whole <= INT_MAX)
            store.setInt(key, static_cast<int>(whole));
        else if (ScriptRunner::parseNumber(value, number))
            store.setFloat(key, static_cast<float>(number));
        else
            store.setString(key, value);
    }
    store.flush();
}

}  // namespace

void addGameCommands(ScriptRunner& runner) {
    runner.addCommand(
        "host",
        [](ScriptRunner& r, const ScriptLine& line, std::string&) {
            // A name without an argument passes an empty string on.
            host_callbacks::call(line.args.front(), afterFirstWord(line));
            r.runFrames(1);
            return true;
        },
        [](ScriptRunner&, const ScriptLine& line, std::string& error) {
            if (line.args.empty() || !isCallbackName(line.args.front())) {
                error = "\"host\" takes a callback name: ScaleMyView, saveShareCallback, isAdColonyAdAvailable, "
                        "AdColonyVideoShown or message";
                return false;
            }
            return true;
        });

    runner.addCommand(
        "message",
        [](ScriptRunner& r, const ScriptLine& line, std::string&) {
            // Takes the whole rest, not the split arguments, because JSON may contain blanks.
            host_callbacks::message(line.rest);
            r.runFrames(1);
            return true;
        },
        [](ScriptRunner&, const ScriptLine& line, std::string& error) {
            if (line.rest.empty()) {
                error = "\"message\" takes the message's JSON text";
                return false;
            }
            return true;
        });

    runner.addCommand(
        "setting",
        [](ScriptRunner&, const ScriptLine& line, std::string&) {
            writeSetting(line.args.front(), afterFirstWord(line));
            return true;
        },
        [](ScriptRunner&, const ScriptLine& line, std::string& error) {
            // More than two words are fine: the extra ones belong to the value.
            if (line.args.size() < 2) {
                error = "\"setting\" takes a key and a value";
                return false;
            }
            return true;
        });

    runner.addCommand(
        "state",
        [](ScriptRunner&, const ScriptLine&, std::string&) {
            const Scene* running = Director::instance().getRunningScene();
            const DescribedScreen* screen = describedScreenOf(running);
            // Without a described screen the pointer is null, and the trace entry gets an empty
            // name.
            trace::emit("state", screen ? screen->screenClass() : "", runningScreenState());
            return true;
        },
        [](ScriptRunner&, const ScriptLine& line, std::string& error) {
            if (!line.args.empty()) {
                error = "\"state\" takes no arguments";
                return false;
            }
            return true;
        });
}
