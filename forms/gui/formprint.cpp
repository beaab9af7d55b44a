#include "formprint.h"
