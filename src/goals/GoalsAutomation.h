#pragma once

// Debug operations of the goals for the automation driver's `call`.
namespace GoalsAutomation {
void Register();
}
