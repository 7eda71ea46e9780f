/* Rotates the positions of particles that lie inside an array of structs, where they already are:
 * the object stride is the size of the struct, so nothing is copied out first. */
#include <stdio.h>
#include <vokm.h>

typedef struct {
  int id;
  float position[3];
  float mass;
} Particle;

int main(void) {
  /* A quarter turn about the z axis, row by row. */
  const float rotation[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  const Particle before[3] = {{1, {1, 0, 0}, 0.5f}, {2, {0, 2, 0}, 2.0f}, {3, {1, 2, 3}, 1.0f}};
  Particle after[3] = {{1, {0}, 0.5f}, {2, {0}, 2.0f}, {3, {0}, 1.0f}};

  /* dst[k] = rotation * src2[k] for each of the 3 particles. */
  VokResult status = vokmMul_mva_32f(rotation[0], sizeof rotation[0], sizeof(float), 3, 3,
                                     before[0].position, sizeof(Particle), sizeof(float), 3,
                                     after[0].position, sizeof(Particle), sizeof(float), 3);
  if (status != vokOk) {
    fprintf(stderr, "vokmMul_mva_32f failed with status %d\n", (int)status);
    return 1;
  }

  for (int k = 0; k < 3; ++k) {
    printf("particle %d: (%g, %g, %g) -> (%g, %g, %g)\n", after[k].id, before[k].position[0],
           before[k].position[1], before[k].position[2], after[k].position[0], after[k].position[1],
           after[k].position[2]);
  }
  return 0;
}
