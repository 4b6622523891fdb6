/*
 * Gives the two shared flags their storage and starting values.
 */
#include "Globals.h"

int music = 1;
float ScalePixels = 100.0f;
