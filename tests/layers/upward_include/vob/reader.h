// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A reader that reaches up into the engine: the layer check must refuse it.
#include "engine/host.h"
