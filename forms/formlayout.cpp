#include "formlayout.h"
