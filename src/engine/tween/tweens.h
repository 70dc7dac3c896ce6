// Everything of the tween library in one include.
#pragma once

#include "engine/tween/ease.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/value_tween.h"
