#pragma once

// Every money view-model, for callers that use several.
#include "moneyactions.h"
#include "moneyscreenstate.h"
#include "moneypagestate.h"
#include "schemestate.h"
#include "checkstates.h"
#include "ordermoneystate.h"
