#pragma once

// The money texts live in the Qt-Core-only library `textformat`.
#include "ui/format/moneyformat.h"
