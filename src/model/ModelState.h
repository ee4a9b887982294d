// The program-wide model state: the current dosing, the nine parameters of the compartment
// model, the selected parameter set and two flags. Units: mg, mg/h, litres, per minute.
#pragma once

#include <cstdint>

// The simulated patient's weight: doses and rates per kg are given for this patient.
inline constexpr double kPatientWeightKg = 70.0;

// Every model variable, once: its type and name. The struct that holds them, their
// program-wide names, the reset, the snapshot, its bitwise comparison and the guard are all
// made from this list, so a new variable is added here alone.
#define TENAVEX_MODEL_VARIABLES(X)                                                                \
    X(double, dose)       /* mg, the bolus a run starts with (central concentration dose / v1) */ \
    X(double, inf_rate)   /* mg/h into the central compartment */                                 \
    X(double, v1)         /* l, central (plasma) volume */                                        \
    X(double, v2)         /* l, peripheral ("Deep") volume */                                     \
    X(double, v3)         /* l, effect-site volume; 0 means no effect site */                     \
    X(double, k10)        /* 1/min, elimination from the central compartment */                   \
    X(double, k12)        /* 1/min, central to peripheral */                                      \
    X(double, k21)        /* 1/min, peripheral to central */                                      \
    X(double, k20)        /* 1/min, elimination from the peripheral compartment */                \
    X(double, k1e)        /* 1/min, central to effect site */                                     \
    X(double, ke0)        /* 1/min, out of the effect site */                                     \
    X(uint8_t, dataset)   /* the selected parameter set (see DataSets.h) */                       \
    X(uint8_t, logscale)  /* 1: the train-of-four curve is drawn on a logarithmic scale */        \
    X(uint8_t, effect_on) /* 1: runs integrate the effect site as a third equation */

// The model variables together, each zero as at the start of the program.
struct TModelState {
#define TENAVEX_MODEL_MEMBER(type, name) type name = 0;
    TENAVEX_MODEL_VARIABLES(TENAVEX_MODEL_MEMBER)
#undef TENAVEX_MODEL_MEMBER
};

// The model variables of the one program state (protocols/ProgramState.h).
extern TModelState& modelState;

// Each variable under its own name, program-wide: a reference into the model state of the one
// program state (protocols/ProgramState.h).
// A type and a name, which a declaration cannot take in parentheses.
#define TENAVEX_MODEL_NAME(type, name) extern type& name;  // NOLINT(bugprone-macro-parentheses)
TENAVEX_MODEL_VARIABLES(TENAVEX_MODEL_NAME)
#undef TENAVEX_MODEL_NAME

// Puts every variable back to zero, as at the start of the program (for tests).
void ClearModelState();
