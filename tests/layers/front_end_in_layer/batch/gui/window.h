// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A front end inside a layer's folder may include that layer.
#include "batch/list.h"
