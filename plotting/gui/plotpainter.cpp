#include "plotpainter.h"
