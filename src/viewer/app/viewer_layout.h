#pragma once
// Small text helpers of the viewer's screens.

#include "screen/text_columns.h"
