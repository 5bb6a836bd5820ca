#pragma once
#include "engine/core/Math.h"

class Button;
class ProblemReportPanel;
class Transform;

// The "Report a problem" link of the settings panel and the form it opens.
class ProblemReportPanelBuilder {
public:
    // The form, resting one screen below `canvas`; build it after the panel it opens from.
    static ProblemReportPanel* Build(Transform& canvas);
    // The quiet link that opens it, on a card.
    static Button* BuildLink(Transform& card, Vector2 position);
};
