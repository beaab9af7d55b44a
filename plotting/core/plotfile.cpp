#include "plotfile.h"
