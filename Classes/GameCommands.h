#pragma once
// The game's own commands for the scripted runner:
//
//   host NAME [ARG]     a native callback of the host, then a frame
//                       (e.g. "host ScaleMyView 88", "host isAdColonyAdAvailable")
//   message JSON        a host message for the message bridge, then a frame
//   setting KEY VALUE   the host writing the shared settings store (true/false
//                       as a bool, a whole number as an int, another number as
//                       a float, anything else as text), then a flush
//   state               the running screen's state to the trace (kind "state")

namespace sprout {
class ScriptRunner;
}

void addGameCommands(sprout::ScriptRunner& runner);
