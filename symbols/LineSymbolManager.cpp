#include "symbols/LineSymbolManager.h"
