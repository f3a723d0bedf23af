// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A layer file that reaches into the front end inside its own folder: the
// layer check must refuse it.
#include "batch/gui/window.h"
