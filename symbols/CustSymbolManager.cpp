#include "symbols/CustSymbolManager.h"
