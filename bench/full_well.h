// The heaviest well play can produce, shared by the benchmarks: 63 settled
// normal blocks and a controlled piece of three, saved once so that each
// timing can start again from the same state.
#pragma once

// Builds the well with the default settings on 8 colours and lets it settle;
// the drop timer is held off so that no piece is released. Saves it.
void build_full_well();
// Puts back the well as build_full_well saved it.
void restore_full_well();
// Dresses the settled well for drawing: every fourth block energized with
// lightning, floating points and a combo, the counters of a long game, and a
// drop timer at which the outline shows.
void dress_full_well_for_drawing();
