/*
 * Scales a graphic's own alpha by that of its fade groups.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::AlphaAt(gameObject); }
