#include "qtmetrics.h"
