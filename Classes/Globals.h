#pragma once
// The two flags that outlive every screen.

// Sound on (1) or off (0); the sound toggle of every screen writes it.
extern int music;
// The view-squeeze percentage the host sent last (ScaleMyView).
extern float ScalePixels;
