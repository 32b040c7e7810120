// The beep of a refused action. Every refusal goes through this one function
// so that tests can count them.
#pragma once

using RefusalBeepObserver = void (*)();

// MessageBeep(0), or the installed observer instead.
void RefusalBeep();
// Installs an observer (null: the real beep again); answers the one before.
RefusalBeepObserver SetRefusalBeepObserver(RefusalBeepObserver observer);
