#pragma once
// The common words live with the dictionary format in the viewer library.
#include "viewer/common_words.h"
