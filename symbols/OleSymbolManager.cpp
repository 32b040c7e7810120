#include "symbols/OleSymbolManager.h"
