#pragma once
// The teeth screen that patient selection opens for each patient. While the
// teeth screens themselves are not part of the build, a plain stand-in per
// patient takes their place: the patient on the waiting-room background, and
// the back key to patient selection.

namespace sprout {
class Scene;
}

namespace teeth_screens {

// The girl's teeth screen (Dent_View).
sprout::Scene* girlScene();
// The boy's teeth screen (Dent_View_Boy).
sprout::Scene* boyScene();
// True while the stand-ins are in use.
bool usingStandIns();

}  // namespace teeth_screens
