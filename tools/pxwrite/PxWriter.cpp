#include "tools/pxwrite/PxWriter.h"
