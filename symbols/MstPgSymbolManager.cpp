#include "symbols/MstPgSymbolManager.h"
