#include "quivarform.h"
