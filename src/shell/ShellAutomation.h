#pragma once

// Registers the shell's debug operations with the automation driver (the cheat panel's additions,
// the progress reset). Idempotent.
class ShellAutomation {
public:
    static void Register();
};
