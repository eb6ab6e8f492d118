#include "gui/worker_bodies.h"

WorkerBodies &worker_bodies() {
  static WorkerBodies bodies;
  return bodies;
}
