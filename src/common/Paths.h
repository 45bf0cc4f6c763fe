#pragma once
// The program folder lives in the platform layer; kept here for the screens that include it from common.
#include "platform/Paths.h"
