// The shell tests' fixture: the program started in the test's own process.
#pragma once

#include "support/ShellProgram.h"
