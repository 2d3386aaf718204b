// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

namespace Shell {

FontWarmUp::FontWarmUp() = default;

FontWarmUp::~FontWarmUp() = default;

void FontWarmUp::Wait() {}

} // namespace Shell
