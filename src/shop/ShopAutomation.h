#pragma once

// The automation command of the premium shop: `store` presets how the sandbox store answers the
// next purchase, and reports the confirm sheet on screen.
namespace ShopAutomation {
void Register();
}
