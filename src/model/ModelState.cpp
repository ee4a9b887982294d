/*
 * Assigns zeros through the modelState reference, so the per-variable names stay bound.
 */
#include "model/ModelState.h"

void ClearModelState() {
    modelState = {};
}
