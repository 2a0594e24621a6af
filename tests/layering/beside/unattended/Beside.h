#pragma once

// A deliberate include of the layer beside this one, for the layering check's own test.
#include "shell/AppDelegate.h"
