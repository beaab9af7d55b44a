#include "formcontrols.h"
