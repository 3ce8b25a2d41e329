// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/shared_conditions.hpp"

namespace response {

void SharedConditions::setTexts(const ConditionTexts& texts) {
    // Equal texts return without emitting, so writing back texts just received causes no further
    // changed().
    if (texts == texts_) {
        return;
    }
    texts_ = texts;
    Q_EMIT changed();
}

} // namespace response
