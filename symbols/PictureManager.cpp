#include "symbols/PictureManager.h"
