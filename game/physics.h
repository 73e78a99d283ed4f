// The particle and link engine: packed tables of point masses and springy
// links, one step of motion with wall bounces, the link solver and breaking.
#pragma once

#include "game/vecmath.h"

#include <stdint.h>

#define MAX_PARTICLES 16384
#define MAX_LINKS 16384
#define PARTICLE_LIMIT 10000 // add_particle refuses while more than this many exist
#define LIFE_PERMANENT 10000 // a life of this or more never counts down
#define LINK_INTACT 10000
#define LINK_BROKEN -1
#define SOLVER_PASSES 8
#define MAX_WALL_BOUNCES 10    // crossings resolved per particle per step
#define WALL_SKIN 0.01f        // a bounced particle is put back this far inside
#define COLLIDE_SOUND_MIN 0.2f // impulse length above which an impact is heard

// The link solver and the contact test have an SSE branch and a plain one
// that give the same bits. QUAMBREL_PLAIN_FLOATS builds the plain one where
// SSE is at hand too, so that the desktop can check it against the other.
#if defined(__SSE2__) && !defined(QUAMBREL_PLAIN_FLOATS)
#define GAME_SSE 1
#else
#define GAME_SSE 0
#endif

// Velocities are world units per 20 ms step; gravity is a velocity change per step.
struct Particle {
    Vec3 pos;
    Vec3 prev_pos; // before the latest move: start of the path tested against the walls
    Vec3 vel;
    float mass;       // never 0: requests of 0 or less are stored as 0.001
    float damping;    // velocity factor per step
    float gravity;    // subtracted from vel.y every step
    float bounce;     // multiple of the contact impulse removed at a contact
    float friction;   // tangential to normal impulse ratio allowed at a contact
    int32_t block;    // owning block, -1 for none
    int32_t life;     // steps left; LIFE_PERMANENT or more never expires
    int32_t collides; // 1 = kept inside the well
};

struct Link {
    int32_t a, b;    // particle indices
    int32_t state;   // LINK_INTACT, or LINK_BROKEN until removed
    int32_t owner;   // block whose body it belongs to, -1 for glue; recorded only, not renumbered
    float rest;      // length when made, world units
    float stiffness; // fraction of the length error corrected per solver pass
    float squash_limit;  // shortening at which the strain reaches 1
    float stretch_limit; // lengthening at which the strain reaches 1
};

// Values copied into every particle and link when it is made.
struct ParticleType {
    float damping, gravity, bounce, friction;
    int32_t collides;
};

struct LinkType {
    float stiffness, squash_limit, stretch_limit;
};

#define NORMAL_GRAVITY 0.001f // particle gravity outside No grav mode

// Entries 0..count-1 are in use and stay packed: removal moves the last entry
// into the freed slot and renumbers every reference to it.
extern Particle g_particles[MAX_PARTICLES];
extern int32_t g_particle_count;
extern Link g_links[MAX_LINKS];
extern int32_t g_link_count;

extern ParticleType g_particle_params;
extern LinkType g_link_params;

// The well: (4,22), (16,22), (16,0), (4,0), top-left first, clockwise. Its
// walls in test order are top, right, bottom, left.
extern Vec3 g_well_corners[4];

// Shared parameters and both block body shapes; restores normal gravity.
void init_physics_tables();
// Sets the well corners to the game's well.
void set_game_well();

// Returns the new index, or -1 when more than PARTICLE_LIMIT particles exist.
// vel may be null (at rest).
int32_t add_particle(const Vec3 &pos, const Vec3 *vel, float mass, int32_t owner, int32_t life);
// Removes the particle and its links; the last particle moves into its slot.
void remove_particle(int32_t i);
// Counts lives down and removes particles whose life fell below 0.
void expire_particles();
// Each particle's links are kept in lists beside the tables by add_particle,
// add_link, remove_link and remove_particle (and emptied with the tables).
// Code that writes g_particles or g_links otherwise (a saved world put back)
// rebuilds them.
void rebuild_link_lists();
// 1 when the lists hold every link at both its ends and nothing else.
int link_lists_consistent();
// Returns the new index, or -1 when refused: an end out of range, a pair
// already linked, two particles at one place, or a full table.
int32_t add_link(int32_t a, int32_t b, int32_t owner);
void remove_link(int32_t i);

// Gravity and damping for all, then motion with wall collisions.
void integrate_particles();
void collide_wall(int32_t i);
// The path a -> b against the well's walls in order; 1 at the first crossing.
int cross_well_wall(Vec3 *hit, Vec3 *normal, float *t, const Vec3 &a, const Vec3 &b);
// Turns v into the contact impulse against unit normal n with friction f:
// its normal part plus a tangential part limited to f times the normal part.
void bounce_velocity(Vec3 *v, const Vec3 &n, float f);
// Eight Jacobi passes correcting velocities so links keep their rest lengths.
void solve_links();
// Marks links strained past their limits as broken and removes them.
void update_link_strain();
