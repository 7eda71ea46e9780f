#include <stdio.h>
#include <vokm.h>

typedef struct {
  int id;
  float position[3];
  float mass;
} Particle;

int main(void) {
  const Particle particles[2] = {{1, {1, 2, 3}, 0.5f}, {2, {4, 5, 6}, 2.0f}};
  float positions[2][3];

  VokResult status = vokmExtract_va_32f(particles[0].position, sizeof(Particle), sizeof(float),
                                        positions[0], 3, 2);
  if (status != vokOk) return 1;

  for (int k = 0; k < 2; ++k) {
    printf("(%g, %g, %g)\n", positions[k][0], positions[k][1], positions[k][2]);
  }
  return 0;
}
